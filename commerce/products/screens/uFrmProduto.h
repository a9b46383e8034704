// TfrmProduto ("Produtos"): the product catalogue of one stock location as a list/edit screen,
// with the tabs "Dados" (identity, prices, stock figures, composition, complements, suggested
// price, loyalty points), "Tributário" (taxation rule, NCM, CEST, ANP, medicine data), the
// online-sales tab (department, picture, dimensions) and "Fornecedores". Side buttons open the
// related screens; those of screens not built yet stay hidden until their screen registers
// itself (RegistrarBotaoProduto).
#pragma once

#include "image_header.h"

#include <optional>
#include <vector>

#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "uDmProduto.h"
#include "uFrmGridPadrao.h"

class TfrmProduto;
class TfrmKitProduto;
class TfrmTabelaProduto;
class TfrmListaCompra;
class TfrmProdutoPromocao;
class TfrmProdutoSerie;

// The tax registrations the fiscal tab reads: the taxation and IBS/CBS rules, the NCM and CEST
// tables with their pickers, and the ICMS code check of the company's regime. Installed by the
// tax registrations; until then the default reads no rule, finds no NCM or CEST, accepts no
// ICMS code and says its pickers are not available, so a product of goods is saved only when
// the company allows products without fiscal data.
class IDadosFiscaisProduto {
public:
    virtual ~IDadosFiscaisProduto() = default;
    // Fills `regras` (columns of table 26) with the rules of the state, of the kind `tipo` when
    // it is not empty ("Servico"); false when they cannot be read.
    virtual bool BuscarTributacoes(const std::string& uf, const std::string& tipo, qv::MemTable& regras) = 0;
    // Fills `regras` (columns of table 159) with every IBS/CBS rule.
    virtual bool BuscarTributacoesIBS(qv::MemTable& regras) = 0;
    virtual bool NcmCadastrado(const std::string& ncm) = 0;
    virtual bool CestCadastrado(const std::string& cest) = 0;
    // The ICMS code (origin digit first) fits the company's regime.
    virtual bool CstValidoRegime(const std::string& cst) = 0;
    // The ICMS code as the regime takes it (the typed code, or with the origin the typed code
    // lacks where only that form is valid); empty when it does not fit.
    virtual std::string CstNoRegime(const std::string& cst) { return CstValidoRegime(cst) ? cst : std::string(); }
    virtual bool SelecionarNcm(QWidget* dono, std::string& codigo) = 0;
    virtual bool SelecionarCest(QWidget* dono, const std::string& ncm, std::string& codigo) = 0;
    // The CEST codes the official table lists for a product's NCM (empty: none); nothing when
    // the list cannot be read.
    virtual std::optional<std::vector<std::string>> CestsDoNcm(const std::string& ncm)
    {
        (void)ncm;
        return std::nullopt;
    }
};
void DefinirDadosFiscaisProduto(std::shared_ptr<IDadosFiscaisProduto> dados);

// A side button whose screen comes with another part of the program ("btnMovimentacao",
// "btnAjusteEstoque", "btnImportarPlanilha", "btnExportarBalanca", "btnXmlPrecoSugerido",
// "btnImportarXmlProduto", "btnSincronizacaoIntegracao", "btnTransferirEstoque"): registered, it
// is shown (edition rules permitting) and runs with the screen and the selected product's
// reference. Unregistered buttons stay hidden.
using TAcaoBotaoProduto = std::function<void(TfrmProduto& tela, std::int32_t produto)>;
void RegistrarBotaoProduto(const std::string& botao, TAcaoBotaoProduto acao);

// The edition label of the pictures form ("Solvanta Simples" hides more of the screen); set by
// the program at start.
void DefinirRotuloEdicaoProduto(std::function<QString()> rotulo);

class TfrmProduto : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr std::int64_t kTamanhoMaximoImagem = 102400;
    // A product picture is a small photo: larger ones are refused before they are decoded.
    static constexpr qv::ImageLimits kLimitesImagem{4096, 4096ull * 4096};

    explicit TfrmProduto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmProduto() override;

    std::unique_ptr<TDmProduto> DmProduto;
    std::unique_ptr<TDmProduto> DmProdutoValidaCodigoBarras;
    bool FCarregandoEstoque = false;

    // ---- inputs (named after the fields they show) ----
    QTabWidget* tbcDados;
    QWidget *tbiDados, *tbiTributario, *tbiEcommerce, *tbiFornecedores;
    QComboBox *cbxStatus, *cbxTipoProduto, *cbxTipoItemSped, *cbxPossuiNumeroSerie;
    QLineEdit *edtReferencia, *edtDataCadastro, *edtDescricao, *edtUnidade, *edtCodigoBarras, *edtEan, *edtEan_Tributado,
        *edtCusto, *edtVenda, *edtMargemPreco, *edtPrecoPromocao, *edtDiasValidade, *edtEstoque_Minimo, *edtComissao,
        *edtPrateleira, *edtEstoque, *edtEstoque_Inventario, *edtData_Inventario, *edtCustoUltimaCompra, *edtCustoMedio,
        *edtUltimoReajustePreco, *edtUltimoReajusteCusto, *edtComposicao;
    QFrame *grpPrecoSugerido, *grpComposicao, *grpComplementos, *grpPontos;
    QLineEdit *edtPrecoSugerido, *edtInicioVigenciaPrecoSugerido, *edtFimVigenciaPrecoSugerido, *edtEspecificacaoGeral;
    QLineEdit *edtProduto_Ref_Substituto, *edtQuantidade_Substituto, *edtDescricao_Substituto;
    QLineEdit *edtPontos_Credito, *edtPontos_Debito;
    QLabel *lblPontos_Credito, *lblPontos_Debito, *lblComposicao;
    QCheckBox* chkconsiderar_pontos_padrao;
    QTableView* lvwProdutoComplemento;
    TBotaoComando btnInserirComplemento, btnExcluirComplemento;
    // fiscal tab
    QComboBox *cbxTributacao, *cbxTributacaoIBS;
    QLineEdit *edtNcm, *edtCest, *edtRegistroMapa;
    QLabel* lblNcmObrigatorio;
    TBotaoComando btnTributarioNcm, btnTributarioCest;
    QLineEdit *edtBC_ST_Ret, *edtICMS_ST_Ret, *edtAliq_ST_Ret, *edtICMS_Substituto, *edtBC_FCP_ST_Ret, *edtFCP_ST_Ret,
        *edtAliq_FCP_ST_Ret, *edtICMS_Efetivo;
    QLineEdit *edtpercentual_GLP_Petroleo, *edtpercentual_GLP_GN_Nacional, *edtpercentual_GLP_GN_Importado,
        *edtvalor_KG_GLP, *edtCodigo_Anp;
    QCheckBox* chkMedicamento;
    QComboBox *cbxTipoMedicamento, *cbxRefBaseCalculoSTMedicamento;
    QLineEdit *edtCodigoAnvisa, *edtValorTabelaMedicamento, *edtPrecoMaximoConsumidor;
    QLineEdit *edtValorUnit_IBS_MonoRet, *edtValorUnit_CBS_MonoRet;
    QFrame *lytTributacaoProduto, *lytTributacaoServico, *lytTributacaoIbs;
    QLineEdit* edtTributarioCst_Icms;
    // online sales
    QCheckBox *chkapresentaECommerce, *chkproduto_Destaque;
    QLineEdit *edtDepartamento, *edtObs, *edtInfProduto, *edtFichaTecnica, *edtPeso, *edtComprimento, *edtLargura,
        *edtDiametro, *edtMarca, *edtModelo, *edtFormato;
    TBotaoComando btnDepartamento, btnAdicionarImagem, btnExcluirImagem;
    QListWidget* lvwImagens;
    // suppliers
    QTableView* lvwProdutoFornecedor;
    TBotaoComando btnInserirFornecedor, btnExcluirFornecedor;
    // stock location of the list, total stock overlay
    QComboBox* cbxEstoqueConsulta;
    QLabel* lblEstoqueConsulta;
    QFrame* rtgEstoqueTotal;
    QLabel* lblQuantidadeEstoqueTotal;
    QTableView* lvwEstoqueTotal;
    TBotaoComando btnFecharEstoqueTotal;
    // side buttons, by name
    std::map<std::string, TBotaoComando> BotoesLaterais;

    // ---- handlers ----
    void cbxEstoqueConsultaChange();
    void CarregarEstoques();
    void edtCustoExit();                 // and edtVenda: the margin
    // the money inputs and their fields (no negative amount)
    std::vector<std::pair<QLineEdit*, std::string>> CamposValor() const;
    QObject* FAvisoNegativo = nullptr;   // sees a minus typed in a money input
    void ValidarCodigoBarras();          // on leaving the bar code, minimum stock or "Especificação Geral"
    void edtProduto_Ref_SubstitutoExit();
    void btnProduto_Ref_SubstitutoClick();
    void btnInserirComplementoClick();
    void btnExcluirComplementoClick();
    void btnInserirFornecedorClick();
    void btnExcluirFornecedorClick();
    void btnDepartamentoClick();
    void btnTributarioNcmClick();
    void btnTributarioCestClick();
    void chkMedicamentoClick();
    void chkconsiderar_pontos_padraoClick();
    void cbxTipoItemSpedChange();
    void SelecionarTributacao();
    // Pictures. The file comes from the file dialog, or from `arquivo` when given (tests).
    void btnAdicionarImagemClick(const QString& arquivo = {});
    void btnExcluirImagemClick();
    void CarregarImagens(const std::string& filtro);
    void btnEstoqueTotalClick();
    void btnFecharEstoqueTotalClick();
    void btnDuplicarClick();
    void btnTransferirEstoqueClick();
    void btnProdutoSerieClick();
    void btnPromocaoClick();
    // A list screen of the side buttons, created once and shown modally.
    template <class Tela> void AbrirLista(QPointer<Tela>& tela);

    QPointer<TfrmKitProduto> frmKitProduto;
    QPointer<TfrmTabelaProduto> frmTabelaProduto;
    QPointer<TfrmListaCompra> frmListaCompra;
    QPointer<TfrmProdutoPromocao> frmProdutoPromocao;
    QPointer<TfrmProdutoSerie> frmProdutoSerie;

    // The product kind from the item type; the rule lists for the item type.
    void AplicarTipoItem();
    void CarregarTributacoes();
    // The fiscal data check (shows its own messages).
    bool ValidarDadosFiscais();
    // The refusal of a chosen goods rule without the ICMS of the company's state; empty otherwise.
    std::string RegraSemIcmsDoEstado();
    bool ValidarNcm();
    bool ValidarCest();
    // The product chosen by a side button: its reference, or 0 after the selection message.
    std::int32_t ProdutoSelecionado();

    qv::MemTable& Tributacoes() { return *FTributacoes; }
    qv::MemTable& TributacoesIBS() { return *FTributacoesIBS; }
    qv::MemTable* Imagens() { return DmProduto->RTabela(3, TDmProduto::kTabelaImagens, false); }
    qv::MemTable* Complementos() { return DmProduto->RTabela(10, TDmProduto::kTabelaComplemento, false); }
    qv::MemTable* Fornecedores() { return DmProduto->RTabela(7, TDmProduto::kTabelaFornecedor, false); }

    void AtualizarDados() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    std::string ValidarGravacao() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

private:
    void montarDados();
    void montarTributario();
    void montarEcommerce();
    void montarFornecedores();
    void montarBotoesLaterais();
    void aplicarEdicao();
    bool gravar(bool inclusao);
    void definirRecursoEstoque();
    void selecionarComposicao(const nlohmann::json& linha);
    void limparComposicao();
    void atualizarPontos();
    void atualizarMedicamento();
    void marcarCampo(const char* campo, QCheckBox* chk);
    std::string texto(QLineEdit* e) const;
    bool edicaoPM() const;
    bool solvantaSimples() const;

    std::unique_ptr<qv::MemTable> FTributacoes, FTributacoesIBS;
    TBindSource* bdsPadraoAux2;
    bool FCarregandoTributacao = false;
};
