// TfrmVendedor ("Cadastro Vendedor"): salespeople. A system user may be linked to one salesperson
// only; when the logged-in user's own salesperson is saved (linked before the edit or now), the
// session takes up its name and price multiplier at once.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <memory>

#include "uDmCadastrosSimples.h"
#include "uFrmGridPadrao.h"

class TfrmUsuario;

class TfrmVendedor : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmVendedor(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmVendedor() override;

    std::unique_ptr<TDmVendedor> DmVendedor;
    std::unique_ptr<TDmTipoCliente> DmTipoCliente;

    QComboBox *cbxStatus, *cbxTipoCliente, *cbxTipoComissao;
    QLineEdit *edtNome, *edtSobrenome, *edtComissao, *edtDataCadastro, *edtReferencia, *edtUsuario_Ref,
        *edtUsuario_Nome, *edtMultiplicadorPreco;
    TLabelClicavel* btnEditUsuario_Ref;

    // Picks a user from the users list.
    void btnEditUsuario_RefClick();
    // Looks the typed user code up (without showing the list).
    void edtUsuario_RefExit();
    // "Nenhum" and the customer types in the order read; the salesperson's type selected.
    void CarregarTiposCliente();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

private:
    void VincularUsuario(std::int64_t referencia, const std::string& nome);
    void VerificarUsuarioUnico();
    void AtualizarSessao();

    TfrmUsuario* frmUsuarioApoio = nullptr;
    std::int64_t FUsuario_Ref = 0;
};
