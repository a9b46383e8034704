// TfrmRegistroProduto: the items tab of a commercial record: one editable list of item lines with
// a single edit row under it. Each host (record screen, invoice screen, counter sale) creates one
// and moves its lytPrincipal into its items tab. The tab owns the lines while a record is edited;
// the host reads its running totals, loads or clears the lines, shows them read-only and at save
// time asks for the item list (PreencherRegistroProduto).
//
// Every line operation takes the line out of the running totals before its values change and puts
// it back after; then the host's CalculoValorTotal runs. The totals are money and can be checked
// against a full re-sum (ConferirTotais). The line rules are those of uItensRegistro.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "classRegistroCompleto.h"
#include "currency.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"
#include "uItensRegistro.h"
#include "uLinhaObjeto.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDmConfiguracao;
class TDmEmpresa;
class TDmEstoque;
class TDmTributacao;
class TDmKitProduto;
class TDmKitProduto_Item;
class TDmProdutoSerie;
class TDmRegistroCompleto;
class TfrmKitProduto;
class TfrmProdutoSerie;
class TfrmRegistroComplemento;
class TfrmRegistroProdutoConsulta;
class QTableView;
class TMemTableModel;
namespace qv { class MemTable; }

class TfrmRegistroProduto : public TfrmPadrao {
    Q_OBJECT
public:
    // Counter-sale callbacks: (Item, ForcarConsultaReferencia) and (Texto).
    using TProcAdicionaProdutoEditVenda = std::function<void(int Item, bool ForcarConsultaReferencia)>;
    using TProcAdicionaTextoVenda = std::function<void(const std::string& Texto)>;

    explicit TfrmRegistroProduto(QWidget* owner = nullptr);
    ~TfrmRegistroProduto() override;

    // ---- links to the host and the header tab
    void RepasseFrmPadrao(TfrmPadrao* Funcao) { FfrmPadrao = Funcao; }
    void RepasseFrmRegistroComplemento(TfrmRegistroComplemento* Funcao) { FfrmregistroComplemento = Funcao; }

    // ---- loading, clearing, viewing
    void AtualizarDados() override;
    void Zerar();
    // Loads (RegistroRef above 0) or re-processes the lines in the table: renumbered from 1, lines
    // without product dropped, recomputed, totals rebuilt, an empty line at the end.
    bool Carregar(std::int32_t RegistroRef, bool isNotaFiscal);
    void SetVisualizar(bool Visualizar);
    void SetNomeEmpresa(const std::string& nome);
    void VisualizarVendas();

    // ---- lines
    // Product entry by the code box (code, bar code, scale label); true once found.
    bool LocalizarProdutoLinha(bool ForcarConsultaReferencia, double Quantidade);
    // The code the last product found by the code box was found by, as typed (a bar code, a
    // reference, the product code of a scale label); empty when the last entry found none.
    const std::string& CodigoLocalizado() const { return FCodigoLocalizado; }
    // The computation of the current line (leaving quantity, price or discount).
    void edtQuantidadeExit();
    void AdicionarLinhaProduto();
    void LimparLinha();
    // "Excluir Produto" (throws when the insurance share cannot move to another valued line).
    void btnExcluirEndClick();
    void CornerButton1Click();
    // Applies a typed text to quantity ("Quantidade"), price ("ValorUnitario") or item discount
    // ("DescontoItem") of the current line and computes it; a text that is no number is refused
    // with a message and the line stays as it was.
    bool DigitarValorLinha(const std::string& Campo, const std::string& Texto);

    // ---- totals
    void AjusteTotalProdutos(const std::string& Tipo);
    double ValorTotalProdutos() const { return FTotais.Produtos.toDouble(); }
    double ValorTotalQuantidade() const { return FTotais.Quantidade.toDouble(); }
    double ValorTotalDesconto() const { return FTotais.Desconto.toDouble(); }
    double ValorTotalAcressimo() const { return FTotais.Acressimo.toDouble(); }
    double GetQuantidadeTotalProdutos() const { return FTotais.Quantidade.toDouble(); }
    double RetornaValorMinimoTotal() const { return FTotais.ValorMinimo.toDouble(); }
    const qv::registro::TTotaisItens& Totais() const { return FTotais; }
    // The running totals as a full re-sum of the lines gives them.
    qv::registro::TTotaisItens SomarLinhas();
    bool ConferirTotais() { return SomarLinhas() == FTotais; }
    std::int32_t RetornaSequencialProduto() const { return FItemSequencial; }
    double RetornoRentabilidadeItem();
    double RetornoRentabilidadeTotal() const;
    void PreencherRegistroProduto(TClassRegistroCompleto& ClassRegistroCompleto);

    // ---- prices, kits, serials, stock, tax data
    void BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool isPDV);
    void SetTabelaProdutoRef(std::int32_t TabelaProdutoRef, std::int32_t Empresa_Ref, bool AtualizarPrecos);
    void ConsultarKitProduto(const std::string& Linha);
    // Adds a kit's lines, all or none: false (with a message) when the kit could not be added.
    bool CarregarKitProduto(const std::string& RefKit, double Quant);
    // Throws std::runtime_error with the text when the location is refused (the location stays).
    void SetEstoqueReferencia(std::int32_t AEstoqueRef, bool ValidarItens);
    void ValidarItensEstoque(std::int32_t AEstoqueRef);
    std::int32_t RetornoEstoqueReferencia() const { return FEstoqueReferencia; }
    std::string RetornoTipoTributacao() const { return TipoTributacao; }
    double RetornoImpostos(std::int32_t Empresa_Ref);
    void PreencherTributacaoLinha();
    // The customer whose kind (contributor or final consumer) the tax data follows.
    void CarregarEmpresaApoio(std::int32_t Empresa_Ref);
    // Positions the tax-rule table on the rule of the state; nothing when there is none.
    qv::MemTable* BuscarTributacao(std::int32_t Tributacao, const std::string& Estado);
    void SelecionarSerieItem();
    void ValidarSerieItem();

    // ---- imports and counter-sale entry points
    bool ImportarComanda(std::int32_t NumeroComanda);
    void ImportarItensOrcamento(qv::MemTable& TabItensOrcamento);
    void ImportarItensOrdemCompra(qv::MemTable& TabItensOrdemCompra);
    void RepasseFuncaoAdicionaProdutoNFce(TProcAdicionaProdutoEditVenda Funcao);
    void RepasseFuncaoPreencheProdutoNFce(TProcAdicionaProdutoEditVenda Funcao) { FProcPreencheProdutoNFCe = std::move(Funcao); }
    void RepasseFuncaoAdicionaTextoNFce(TProcAdicionaTextoVenda Funcao) { FProcAdicionaTextoNFCe = std::move(Funcao); }
    void SetarProdutoNFCe(const std::string& Linha);
    void AbrirConsultaProdutoNfCe(double Quant);
    bool SetarCancelamentoNFCe(std::int32_t ItemSequencial);
    void SetDescontoItem(Currency Valor);
    void SetAcressimoItem(Currency Valor);
    void AdicionarProdutoConsulta(int Item, bool ForcarConsultaReferencia);
    void AbrirConsultaProduto();
    void FecharConsultaProduto();
    int NivelInclusaoVenda() const { return FNivelInclusaoVenda; }

    // ---- the item table
    qv::MemTable& TabelaItens();

    // ---- state read and set by the hosts
    std::string TipoRegistro, ModeloRegistro;
    std::string TipoTributacao;
    bool AchouProduto = false;
    bool isNFCe = false;
    bool LiberarCasasValorUnitario = false;
    bool EntrarDadosAuxiliares = false;
    bool IsCodigoBalanca = false;
    double FQuantidadeAtual = 1.0;
    std::string FCodigoLocalizado;

    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmProdutoSerie> DmProdutoSerie;
    std::unique_ptr<TDmEstoque> DmEstoque;
    std::unique_ptr<TDmKitProduto> DmKitProduto;
    std::unique_ptr<TDmKitProduto_Item> DmKitProdutoItem;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    std::unique_ptr<TDmTributacao> DmTributacao;
    std::unique_ptr<TDmEmpresa> DmEmpresa;
    TfrmRegistroProdutoConsulta* fProdutoConsulta = nullptr;

    // ---- controls
    QWidget *lytEdicao, *rtgProdutoConsulta, *lytProdutoConsulta, *rtgDadosAuxiliares, *rtgImportarComanda;
    QLineEdit *edtProduto, *edtProduto_Desc, *edtQuantidade, *edtValorUnitario, *edtValorTotal, *edtSerie,
        *edtDescontoItem, *edtCaminhao, *edtNumeroPedido, *edtNumeroItemPedido, *edtObs, *edtNumeroComanda;
    QDateEdit *edtDataFabricacao, *edtDataValidade, *edtDataEngarrafamento;
    QPushButton *CornerButton1, *btnExcluirEnd, *btnImportarComanda, *btnDadosAuxiliares;
    QLabel *lblTitulo, *lblTotais;
    TLabelClicavel* imgConfiguracao;
    QTimer* TimerConsultaProduto;   // the look-up filters by the typed text when it ticks (1 s after the last key)
    QTableView* lvwRegistroItem;
    TMemTableModel* mdlRegistroItem = nullptr;
    QWidget* pnlCabecalhoItem;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The screen, built part by part (in this order, by the constructor).
    void criarLista();
    void criarPainelConsulta();
    void criarPainelComanda();
    void criarPainelDadosAuxiliares();
    void criarLinhaEdicao();
    void criarTabelaItens();
    void ligarEventos();
    void lytEdicaoResize();
    void IrParaLinhaVazia();
    void CalcularHost(bool a, bool b, bool c);
    void MostrarLinha();
    void AtualizarLista();
    void FocoDepois(QWidget* w);
    qv::registro::TValoresTotalizados ValoresAtuais();
    double QuantidadeProdutoOutrasLinhas(std::int32_t Produto, std::int32_t ItemSequencial);
    bool Bloqueia() const;
    bool IncluirItensKit(const std::string& RefKit, double Quant);
    qv::MemTable* ClienteApoio();
    std::int32_t FEmpresaApoio = 0;
    std::set<std::string> FTributacoesRelidas;
    TMapaLinhaObjeto FMapa;

    qv::registro::TTotaisItens FTotais;
    std::int32_t FItemSequencial = 1;
    std::int32_t FEstoqueReferencia = 1;
    int FNivelInclusaoVenda = 0;
    bool FAdicionaProdutoAutomaticamente = false;
    std::string FSerieAoEntrar;
    bool FSelecionandoSerie = false;
    std::string AntTipoRegistro;
    std::int32_t AntTabelaProduto_Ref = 0;
    TfrmPadrao* FfrmPadrao = nullptr;
    TfrmRegistroComplemento* FfrmregistroComplemento = nullptr;
    TfrmProdutoSerie* frmProdutoSerie = nullptr;
    TfrmKitProduto* frmKitProduto = nullptr;
    TProcAdicionaProdutoEditVenda FProcAdicionaProdutoNFCe, FProcPreencheProdutoNFCe;
    TProcAdicionaTextoVenda FProcAdicionaTextoNFCe;
    std::vector<std::pair<QWidget*, QLabel*>> FRotulos;   // the caption over each input of the edit row
};
