// TfrmImportacaoXmlFrame: one item row of the purchase import. It shows the item as the supplier
// wrote it beside the catalogue product it stands for (linked: green) or none yet (not linked:
// red, "Cadastrar Produto" shown), its entry CFOP and its taxation fields.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uImportacaoXmlRegras.h"

class TFrmImportacaoXml;

class TfrmImportacaoXmlFrame : public QFrame {
    Q_OBJECT
public:
    TfrmImportacaoXmlFrame(QWidget* pai, TFrmImportacaoXml* tela);

    // Sets the row up: reference (the item's position + 1), linked or not, the load values, the
    // linked product's code, description, taxation and item type.
    void Iniciar(int Referencia, bool Importar, const importacao::TValoresItem& Valores, const std::string& Codigo,
                 const std::string& Descricao, const std::string& Tributacao, const std::string& TipoItem);
    int GetReferencia() const { return FReferencia; }
    bool getImportar() const { return FImportar; }
    void SetImportar(bool Importar);
    double Desconto() const { return FDesconto; }

    // Product choice: shown (the search button) or silent (a typed code). A cancelled pick puts
    // back the code the row had.
    void BuscarProduto(bool Mostrar);
    void edtCodigoSistemaExit();
    void edtQuantidadeExit();
    // The entry CFOP: selects the equal entry or the first of the same CFOP; none clears it.
    void SetarCfop(const std::string& Cfop);
    void cbxCfopChange();
    bool AplicarTributacao(int Tributacao);
    void RestaurarTributacaoXml();
    // The row's taxation chosen by hand (a not linked row): shown, or located silently.
    void BuscarTributacao(bool Mostrar);
    // The row's CFOP choices and their taxation references (parallel lists).
    void DefinirCfops(const std::vector<std::string>& Cfops, const std::vector<std::string>& Tributacoes);

    // What the row holds, for the save and the product builders.
    importacao::TLinhaItem Linha() const;

    // The hidden combo box, a child of `pai`, whose size the rows' combo boxes take: sized to a
    // minimum length of contents (six characters and an icon).
    static QComboBox* NovoModeloCombo(QWidget* pai);

    QLineEdit *edtCodigoXml, *edtDescricaoXml, *edtCodigoSistema, *edtDescricaoSistema, *edtUnidade, *edtQuantidade,
        *edtValorUnitario, *edtValorTotal, *edtSerie, *edtFabricacao, *edtValidade, *edtTributacao, *edtCfopXml;
    QLabel *edtQuantXml, *edtValorUnitarioXml, *edtNcm, *edtCest, *edtCstIcms, *edtValorIcms, *edtValorIcmsSt, *edtCstIpi,
        *edtValorIpi, *edtCstPis, *edtValorPis, *edtCstCofins, *edtValorCofins, *lblMensagem;
    QToolButton *btnEditProduto_Ref, *btnEditTributacao;
    QComboBox *cbxTipoItem, *cbxCfop;
    std::vector<std::string> cbxCfopTributacao;
    TBotaoComando btnProdCadastrar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pintar();
    void produtoEscolhido(const std::string& Codigo, std::optional<std::string> Ncm, std::optional<std::string> Cest);
    void limparProduto();

    TFrmImportacaoXml* FFrmImportacao;
    int FReferencia = 0;
    bool FImportar = true;
    double FDesconto = 0;
    bool FAplicandoCfop = false;
    // The product whose NCM and CEST were last compared with the item's: the same product taken
    // again (Enter, then leaving the code box) tells nothing new.
    std::string FProdutoComparado;
    // The taxation fields as first shown.
    std::string IcmsAnt, FTributacaoXml, FCstIcmsXml, FValorIcmsXml, FValorIcmsStXml, FCstPisXml, FValorPisXml,
        FCstCofinsXml, FValorCofinsXml;
};
