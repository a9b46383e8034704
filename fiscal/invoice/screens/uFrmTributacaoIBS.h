// TfrmTributacaoIBS ("Tributação", "Cadastro Tributação IBS/CBS"): the IBS/CBS rules with their
// IBS rate rows per state ("IBS por Estado", one TFrmTributacaoIBSEstadoFrame each). Rows added
// or ticked and removed stay on the screen until the rule is saved; "Cancelar" brings back the
// saved rows. Before saving, every row must name one of the 27 states, once, with percentages
// that are numbers of 0 or more.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uDmTributacaoIBS.h"
#include "uFrmGridPadrao.h"

// One editable state row.
class TFrmTributacaoIBSEstadoFrame : public QFrame {
    Q_OBJECT
public:
    TFrmTributacaoIBSEstadoFrame(QWidget* parent, QPixmap sim, QPixmap nao);
    QComboBox* cbxEstado;
    QLineEdit *edtAliquota, *edtReducaoBase, *edtDiferimento;
    TLabelClicavel* imgCheck;

    void Iniciar(std::int32_t Referencia, const std::string& Estado, double Diferimento, double ReducaoBase, double Aliquota);
    bool Check() const { return FCheck; }
    std::int32_t GetReferencia() const { return FReferencia; }
    void SetReferencia(std::int32_t r) { FReferencia = r; }
    void SCheck();
    void NCheck();
    void imgCheckClick() { FCheck ? NCheck() : SCheck(); }

private:
    std::int32_t FReferencia = 0;   // the server's key, or a negative screen sequence for a new row
    bool FCheck = false;
    QPixmap sim_, nao_;
};

struct TTributacaoIBSEstadoFrame {
    std::int32_t Referencia = 0;
    TFrmTributacaoIBSEstadoFrame* Frame = nullptr;
};

class TfrmTributacaoIBS : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmTributacaoIBS(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmTributacaoIBS() override;

    std::unique_ptr<TDmTributacaoIBS> DmTributacaoIBS;
    std::vector<std::unique_ptr<TTributacaoIBSEstadoFrame>> ListaTributacaoIBSEstadoFrame;
    std::int32_t Sequencia = -1;

    QLineEdit* edtDescricao;
    QListWidget* lbxEstados;
    QLabel* lblCarregando;
    QWidget* lytPrincipalEdicao;
    TLabelClicavel *lblbtnFiscalTributacao_ItemInserir, *lblbtnFiscalTributacao_ItemExcluir;

    // "Inserir": an empty row with the next negative reference.
    void lblbtnFiscalTributacao_ItemInserirClickClick();
    // "Excluir": the ticked rows leave the screen; saved ones are deleted when the rule is saved.
    void lblbtnFiscalTributacao_ItemExcluirClick();
    void AdicionarEstadoFrame(std::int32_t Referencia, const std::string& Estado, double Diferimento, double ReducaoBase,
                              double Aliquota);
    void CarregarEstados();
    void LimparEstados();
    TTributacaoIBSEstadoFrame* LocalizarEstadoFrame(QListWidgetItem* item);
    // Writes the rows of the rule and deletes the removed ones; false with the failures named.
    bool GravarEstados(std::int32_t TributacaoIBS);
    // The saved rows removed on the screen, deleted on the server when the rule is saved.
    const std::vector<std::pair<std::int32_t, std::string>>& EstadosExcluidos() const { return FEstadosExcluidos; }

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override { return GravarTributacaoIBS(); }
    bool GravarAlteracao() override { return GravarTributacaoIBS(); }
    bool ExcluirRegistro() override;
    bool CancelarEdicao() override;
    std::string ValidarGravacao() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }

private:
    bool GravarTributacaoIBS();
    void ExibirAguarde();
    void OcultarAguarde();
    std::int32_t ReferenciaRegra() const;

    std::vector<std::pair<std::int32_t, std::string>> FEstadosExcluidos;
};
