// TfrmTributacao ("Tributação", "Cadastro Tributação"): the taxation rules. A goods rule keeps
// its ICMS treatment per destination state in items (the first, state MG with status "Inativo",
// is the basic item: its state is fixed and it cannot be removed) and its IPI, PIS and COFINS
// codes at rule level; a service rule holds ISS, the service PIS/COFINS and the withholdings.
// Typed codes are checked against the server's code tables for the company's regime; items
// added or removed stay on the screen until the rule is saved, and "Cancelar" brings the saved
// items back.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uDmTributacao.h"
#include "uFrmGridPadrao.h"
#include "uValidacaoFiscal.h"

class TfrmTributacao : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmTributacao(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmTributacao() override;

    std::unique_ptr<TDmTributacao> DmTributacao;
    std::unique_ptr<TDmTributacao_Item> DmTributacao_Item;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;

    QComboBox *cbxTipoTributacao, *cbxTributacao_ItemEstado, *cbxTributacao_ItemBaseDupla, *cbxTributacao_ItemDifalSimples,
        *cbxTributacao_ItemMvaOriginal, *cbxTributacao_ItemDeduzDesoneracao, *cbxTributacao_ItemMotivoDesoneracao,
        *cbxTributacao_ItemMvaAjustadaSimples;
    QLineEdit* edtDescricao;
    QTableView* lvwTributacao_Item;
    QWidget *lytProduto, *lytServico;
    TLabelClicavel *lblbtnFiscalTributacao_ItemInserir, *lblbtnFiscalTributacao_ItemExcluir;
    TLabelClicavel* btnDuplicarTributacao;
    TLabelClicavel* SearchEditButton1;   // revenue-nature search
    // An input of the screen by name ("edtCst_Ipi", "edtTributacao_ItemIcms").
    QLineEdit* Entrada(const QString& nome) const { return Comp<QLineEdit>(nome); }

    qv::MemTable& Itens() { return DmTributacao_Item->Tabela(); }
    // The saved items removed on the screen, deleted on the server when the rule is saved.
    const std::vector<std::int64_t>& ItensExcluidos() const { return FItensExcluidos; }

    // Checks the typed codes and enables the rates they govern; false when it showed a message
    // (or, with `mostrar` false, when a check failed).
    bool AjustarCamposTributarios(bool mostrar = true);
    // The revenue-nature look-up (shown, or the typed code checked silently); false when the
    // code was refused (its message shown).
    bool BuscarNaturezaReceita(bool Mostrar);
    // Writes the items of the rule (the removed ones deleted); false with the failed states
    // reported. The items written keep their server reference, so that saving again finishes.
    bool GravarItensTributacao(std::int32_t tributacao);

    void btnFiscalTributacao_ItemInserirClickClick();
    void btnFiscalTributacao_ItemExcluirClick();
    void btnDuplicarTributacaoClick();
    void cbxTipoTributacaoChangeTracking();
    void edtTributacao_ItemCst_IcmsExit();
    // The item list's row `linha` (0 = the first) becomes the item edited.
    void SelecionarItem(int linha);

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    bool GravarInclusao() override { return GravarTributacao(); }
    bool GravarAlteracao() override { return GravarTributacao(); }
    bool ExcluirRegistro() override;
    bool CancelarEdicao() override;
    std::string ValidarGravacao() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }

private:
    // The ICMS/PIS/COFINS code checks of the own company's regime, read again once it was saved.
    TValidacaoFiscal& Validacao();
    std::uint64_t FGeracaoValidacao = 0;
    bool Servico() const;
    bool GravarTributacao();
    void CarregarItens(std::int64_t tributacao);
    void ItensEmEdicao();
    void HabilitarTaxa(const char* campo, bool habilitar, bool item);
    bool Alerta(bool mostrar, const std::string& texto);
    std::string ValidarTaxasItem();

    std::vector<std::int64_t> FItensExcluidos;
    bool FAjustando = false;
};
