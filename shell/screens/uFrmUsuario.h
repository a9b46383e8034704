// TfrmUsuario: the users of the company ("Cadastro Usuário"), a paged list/edit screen with
// three tabs: "Dados" (the user), "Permissões" (one entry per form) and "Relatórios" (one
// entry per report right).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uFrmGridPadrao.h"

// Forward declarations are enough here because the header uses these types only through pointers
// and references; a source file that touches their members must include their own headers.
class TDmUsuario;
class TDmPermissaoFormulario;
class TDmPermissaoUsuario;
class TFrmUsuarioPermissoesFrame;
class TFrmUsuarioRelatoriosFrame;
class TClassUsuario;

// The struct has no destructor, so erasing an entry leaves its frame alive, and deleting a frame
// leaves the entry's pointer dangling. Entry and widget have to be dropped together.
struct TUsuarioPermissoesFrame {
    std::int32_t Referencia = 0;
    TFrmUsuarioPermissoesFrame* Frame = nullptr;
};
struct TUsuarioRelatoriosFrame {
    std::int32_t Referencia = 0;
    TFrmUsuarioRelatoriosFrame* Frame = nullptr;
};

// The overrides plug the users screen into the base form, while the two frame lists tie the rows
// of the permission and report tabs to their keys. Widgets, lists and data modules are public, so
// code outside the class can change this state too.
class TfrmUsuario : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmUsuario(QWidget* owner = nullptr);
    ~TfrmUsuario() override;

    // ---- data modules and state ----
    TDmUsuario* DmUsuario;
    // These pointers have no default value, so they must be assigned before anything reads them.
    TDmPermissaoFormulario* DMPermissaoFormulario;
    TDmPermissaoUsuario* DmPermissaoUsuario;
    bool SenhaAlterada = false;
    // The user's stored rights were read for the edit in course; a save is refused without them.
    bool PermissoesLidas = true;
    std::string FLoginOriginal;
    std::vector<TUsuarioPermissoesFrame> ListaUsuarioPermissoesFrame;
    std::vector<TUsuarioRelatoriosFrame> ListaUsuarioRelatoriosFrame;

    // ---- components ----
    QTabWidget* tbcDados;
    QComboBox *cbxStatus, *cbxoperador_financeiro, *cbxApresentaCustoLinha, *cbxoperador_NFCe;
    QCheckBox* chkAdministrador;
    QLineEdit *edtNomeVendedor, *edtDataCadastro, *edtLogin, *edtNome, *edtReferencia, *edtSenha, *edtSobrenome,
        *edtLimiteOrdemCompra;
    QWidget *tbiPermissoes, *tbiRelatorios;
    QListWidget *lstPermissoes, *lstRelatorios;
    TLabelClicavel *lblMarcarTodosPermissao, *lblDesmarcarTodosPermissao, *lblMarcarTodosRelatorio,
        *lblDesmarcarTodosRelatorio;

    // ---- the list/edit screen's hooks ----
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    void VincularCampos() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    // Yields an empty string whatever the form holds, so no text ever comes from this hook.
    std::string ValidarGravacao() override { return {}; }
    void btnExcluirClick(QObject* Sender) override;
    void AtualizarDados() override;

    // ---- own operations ----
    void CarregarFormularios();
    void CarregarPermissoes();
    void CarregarRelatorios();
    // The four bools run Excluir, Editar, Inserir, Consultar, the reverse of the order in which
    // the row shows its boxes. A swapped pair still compiles and would set the wrong right.
    void AdicionarPermissaoFrame(std::int32_t Usuario_Ref, bool Excluir, bool Editar, bool Inserir, bool Consultar,
                                 const std::string& Titulo, std::int32_t Formulario_Ref);
    // Tabela_Ref comes before Relatorio_Ref and both are plain integers, so a swap compiles
    // unnoticed.
    void AdicionarRelatorioFrame(std::int32_t Usuario_Ref, bool Marcado, const std::string& Tipo,
                                 const std::string& Nome, std::int32_t Tabela_Ref, std::int32_t Relatorio_Ref);
    TFrmUsuarioPermissoesFrame* BuscarPermissaoFrame(std::int32_t Formulario_Ref);
    TFrmUsuarioRelatoriosFrame* BuscarRelatorioFrame(std::int32_t Relatorio_Ref);
    void MontarObjetoUsuario(TClassUsuario& Usuario);
    bool GravarPermissoes();
    bool GravarRelatorios();
    void MarcarPermissoes(bool ligado);
    void MarcarRelatorios(bool ligado);

protected:
    // Qt calls this only for objects on which the filter was installed; returning true stops the
    // event from reaching its target.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarAbas();
    void edtLoginExit();
    std::int32_t referenciaLinha();
    bool masterLinha();
    std::int32_t proximaChave_ = 2;
};
