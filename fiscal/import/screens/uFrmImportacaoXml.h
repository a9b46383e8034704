// TFrmImportacaoXml ("Importação de XML"): turns one supplier document read from an XML file (an
// NF-e, or a carrier's CT-e) into a purchase record on the server: the header, one row per
// NF-e item linked to a catalogue product by the supplier's code (or registered on saving), the
// entry CFOPs, the installments and an optional purchase order, saved as one aggregate.
//
// Shown modally by its caller (the invoice list's "Importar Xml Entrada" command, the recipient
// manifestation screen through ImportarXmlManifestacao).
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uDocumentoImportacao.h"
#include "uFrmPadrao.h"
#include "uImportacaoXmlRegras.h"

class TDmImportacaoXml;
class TDmProduto;
class TDmCfop;
class TDmTributacao;
class TDmEmpresa;
class TDmTipoDocumento;
class TDmPlanoContas;
class TDmRegistroCompleto;
class TDmOrdemCompraCompleto;
class TfrmImportacaoXmlFrame;
class TFrmImportacaoXmlPagamentoFrame;
class TClassProduto;

// A taxation registration as a row applies it (read once per load or recomputation).
struct TTributacaoLida {
    std::int32_t Referencia = 0;
    std::string CstPis, CstCofins, CstIcms;
    double Pis = 0, Cofins = 0, Icms = 0;
};

struct TImportacaoXmlFrame {
    int Referencia = 0;
    TfrmImportacaoXmlFrame* Frame = nullptr;
};
struct TImportacaoXmlPagamentoFrame {
    int Referencia = 0;
    TFrmImportacaoXmlPagamentoFrame* Frame = nullptr;
};

class TFrmImportacaoXml : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmImportacaoXml(QWidget* owner = nullptr);
    ~TFrmImportacaoXml() override;

    // Opens the price update of a saved purchase (the default shows TFrmAtualizaPreco modally).
    static std::function<void(QWidget* dono, std::int32_t Registro)>& AbrirAtualizacaoPreco();
    // Whether the record of a returned invoice is already paid ("Executado" of its payment
    // execution, "ExecucaoPagamento/id=<record>"), installed by the program with the invoice
    // page's read: nothing when the read failed (or none is installed), and the referenced
    // invoice is then not taken.
    static std::function<std::optional<bool>(std::int32_t Registro)>& RegistroExecutado();
    // Opens the import modally, as the invoice list's command does.
    static void AbrirImportacao(QWidget* dono);

    // ---- loading
    void btnImportarClick();
    void ImportarXmlManifestacao(const std::string& Arquivo);
    bool NotaFiscalGravada();
    void ExibirAbas(bool Exibir);

    // ---- rows
    bool CarregarItens();   // true = failure
    void AdicionarItem(int Referencia, bool Importar, const importacao::TValoresItem& Valores, const std::string& Codigo,
                       const std::string& Descricao, const std::string& Tributacao, const std::string& TipoItem);
    TfrmImportacaoXmlFrame* LocalizarItem(int Referencia) const;
    // The combo box the rows' combo boxes take their size from, beside the rows; made once.
    QComboBox* ModeloComboLinha();
    QComboBox* FModeloComboLinha = nullptr;
    TFrmImportacaoXmlPagamentoFrame* LocalizarParcela(int Referencia) const;
    // The NF-e item a row stands for (the item at the row's reference - 1).
    const nfe::TDetCollectionItem& ItemDoFrame(const TfrmImportacaoXmlFrame& Frame) const;
    int IndiceFrame(const TfrmImportacaoXmlFrame* Frame) const;
    void IdentificarProdutos();
    // The rows' new products and links to the supplier's codes: "" when all were written, else
    // where it stopped and why.
    std::string GravarVinculosProdutos();
    // The supplier's reference as text ("" when not registered); false when the read failed.
    bool BuscarFornecedor(std::string& Referencia);
    // A product read by reference into the product module; false when none.
    bool LerProduto(const std::string& Codigo);
    // What a row shows of its linked product, taken from the product table's current row.
    struct TProdutoVinculado {
        std::string Descricao, TipoItem;
        std::int64_t Tributacao = 0;
    };
    static TProdutoVinculado ProdutoVinculado(qv::MemTable& Produto);
    // The products linked to a load's items, read in lists by reference (each kept as LerProduto
    // keeps it); a product the lists miss is not in the answer.
    std::map<std::int32_t, TProdutoVinculado> LerProdutosVinculados(const std::vector<std::int32_t>& Referencias);
    // The product table's current row kept for the entry CFOPs (FProdutosCfop).
    void GuardarProdutoCfop(qv::MemTable& Produto);
    TDmProduto& DmProdutoTela() { return *DmProduto; }
    qv::MemTable& TabelaProduto();
    // A taxation registration by reference (nullptr when none: the not-found message shown); kept
    // until the next load or recomputation of all rows.
    const TTributacaoLida* LerTributacao(std::int32_t Referencia);

    // ---- registering a product from a row (the overlay)
    void HabilitarTela(bool Habilitar);
    void CadastrarProdutoAtual(TfrmImportacaoXmlFrame* Frame);
    void lblbtnGravarClick();
    void lblbtnCancelarClick();
    void BuscarNcm();
    void BuscarCest();
    void BuscarTributacaoCadastro();
    TfrmImportacaoXmlFrame* fCadastro = nullptr;
    int LinCadastro = -1;
    QFrame* rtgEdicao;
    QLineEdit *edtCadDescricao, *edtCadUnidade, *edtCadCusto, *edtCadVenda, *edtCadNcm, *edtCadCest, *edtCadTributacao;
    QComboBox* cbxCadTipoItemSped;
    TBotaoComando btnCadGravar, btnCadCancelar;

    // ---- entry CFOPs
    bool PreencherCfopItens(int Item, bool isTipoOperacao);   // true = failure
    void cbxCfopDescricaoChange();
    void cbxTipoOperacaoChange();
    void cbxTipoNotaFiscalClosePopup();
    std::set<std::string> ListaCfopMensagem;

    // ---- installments
    bool CarregarParcelas();   // true = failure
    void AdicionarParcela(int Referencia, int NumeroParcela, const std::string& Conta, const std::string& TipoDocumento,
                          const std::string& Valor, TDateTime Vencimento);
    void lblbtnIncluirClick();
    void lblbtnReparcelarClick();
    void AjustarPagamento();
    // The installment's account picked in the chart of accounts' picker (where a new one is
    // registered without leaving the import): the accounts read again, the one chosen set.
    void EscolherClassificacaoConta(TFrmImportacaoXmlPagamentoFrame& parcela);
    bool ParcelasDiferentesTotal();
    bool ParcelaSemFormaPagamento() const;
    bool ParcelaSemConta() const;
    void PreencherTiposDocumento();
    void PreencherPlanoContas();
    // The screen is created once: a list left empty (a new shop registers its accounts, payment
    // forms and entry CFOPs while it stays open) is read again before a save refuses for it.
    void RelerCadastrosVazios();
    // What a new shop does when no entry CFOP serves the invoice ("Alerta#..."), naming the
    // codes its rows asked for.
    std::string MensagemSemCfopEntrada() const;
    std::vector<std::string> CfopsPedidos;   // entry CFOPs derived for the rows but not registered
    bool FAvisarSemCfop = true;              // the load says so; a save's re-read leaves it to the save
    Currency PagValorTotal;

    // ---- saving
    void btnGravarNFClick();
    void CarregarEstoques();
    bool MovimentaFinanceiro() const { return cbxMovimentacao->currentIndex() != 1; }
    bool CadastrarFornecedor();
    bool ItemSemCfop() const;
    bool ItemSemTributacao();
    // The linked products updated from the stored purchase's items: "" when all were, else the
    // products left as they were and why.
    std::string AtualizarProdutos();
    importacao::TEstadoImportacao Estado() const;
    bool IncluirRegistro();

    // ---- purchase order
    void btnEditOrdemCompra_RefClick();
    bool VincularOrdemCompra();
    Currency TotalOrdemCompra(std::int32_t Referencia);
    bool CompararOrdemCompra(std::int32_t Referencia);
    bool ResidualOC = false;

    // ---- referenced invoice of a return
    void btnEditNotaFiscal_RefClick();
    void ValidarNotaFiscalReferenciada();

    TDocumentoImportacao Documento;
    std::vector<TImportacaoXmlFrame> ListaImportacaoXmlFrame;
    std::vector<TImportacaoXmlPagamentoFrame> ListaImportacaoXmlPagamentoFrame;
    std::vector<std::string> TiposDocumento, LBanco, Contas;
    std::vector<std::string> LFormaNFe;   // parallel to TiposDocumento: each form's NF-e payment means ("15")
    // The payment form the note says it is paid by (its first tPag), "" when no form is of it.
    std::string FormaDaNota() const;
    std::int32_t FEstoqueReferencia = 1;
    bool FEstoquesCarregados = false;
    std::string vEmpresaNF;
    std::string vFornecedorCarga;   // the supplier's reference read when the rows were loaded
    std::int32_t CFOP_Ref = 0;
    std::string CFOP_Desc;
    std::string FAntCfop;
    bool isAtualizacaoCfopEntrada = false;
    std::vector<std::string> cbxCfopDescricaoTributacao;
    bool Gravado = false;

    QTabWidget* tabPrincipal;
    QWidget *tabListagem, *tabDados, *tabItens, *tabPagamento;
    TBotaoComando btnImportar, btnGravarNF, btnIncluir, btnReparcelar;
    QLineEdit *edtDataEmissao, *edtNumero, *edtNatOp, *edtModelo, *edtSerie, *edtValor, *edtEmpresa_Cnpj, *edtEmpresa_Razao,
        *edtDataEntrada, *edtDevolucao_Ref, *edtOrdemCompra_Ref, *edtTipoDocumentoNumParcela;
    QLabel *lblDevolucao_Ref, *lblEstoqueImportacao, *lblErrosOC, *lblCfopDescricao;
    QComboBox *cbxTipoNotaFiscal, *cbxCfopDescricao, *cbxTipoOperacao, *cbxMovimentacao, *cbxEstoqueImportacao,
        *cbxTipoDocumentoDescrIcao;
    QPlainTextEdit* MemoErrosOC;
    QWidget *btnEditNotaFiscal_Ref, *btnEditOrdemCompra_Ref;
    QVBoxLayout *lytItens, *lytParcelas;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void limparLinhas();
    // The tabs, each built by its own part (in this order, by the constructor).
    void criarAbaListagem();
    void criarAbaDados();
    void criarAbaItens();
    void criarAbaPagamento();
    void criarCadastro(QWidget* pai, QVBoxLayout* layout);
    void carregarCabecalho();
    std::string tipoOperacao() const;

    std::unique_ptr<TDmImportacaoXml> DmImportacaoXml;
    std::unique_ptr<TDmProduto> DmProduto;
    std::unique_ptr<TDmCfop> DmCfop;
    std::unique_ptr<TDmTributacao> DmTributacao;
    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::unique_ptr<TDmTipoDocumento> DmTipoDocumento;
    std::unique_ptr<TDmPlanoContas> DmPlanoContas;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmOrdemCompraCompleto> DmOrdemCompraCompleto;
    bool FGravando = false;
    // What the rows need of registrations, read once per load: taxations by reference and each
    // product's fuel code by code (refreshed by every product read).
    std::map<std::int32_t, std::optional<TTributacaoLida>> FTributacoes;
    struct TProdutoCfop {
        std::string Anp;
    };
    std::map<std::string, TProdutoCfop> FProdutosCfop;

    friend class TfrmImportacaoXmlFrame;
};
