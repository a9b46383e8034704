/*
 * Loads one NF-e or CT-e, shows it on tabs for the user to complete, and saves it as a purchase
 * entry. ImportarXmlManifestacao fills the header, item rows, installments and entry CFOPs in that
 * order, since each step reads what earlier ones put on the screen. The widgets hold the working
 * data: Estado gathers them, and both the checks and the final record are built from it.
 * btnGravarNFClick runs the checks first, then writes supplier, products and links, and
 * IncluirRegistro stores the entry last. Small caches of products and taxations spare repeated
 * server reads while CFOPs are worked out.
 */
#include "uFrmImportacaoXml.h"

#include <algorithm>

#include "uValidadorValor.h"
#include "uDialogoArquivo.h"
#include "uApoioTelasImportacao.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QKeyEvent>
#include <QScrollArea>
#include <QShortcut>

#include "text.h"
#include "uArredondamentoFiscal.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmEmpresa.h"
#include "uDmImportacaoXml.h"
#include "uDmOrdemCompraCompleto.h"
#include "uDmPlanoContas.h"
#include "uDmProduto.h"
#include "uDmRegistroCompleto.h"
#include "FscNFeConversao.h"
#include "uDmTipoDocumento.h"
#include "uDmTributacao.h"
#include "uExibirMensagem.h"
#include "uFrmAtualizaPreco.h"
#include "uFrmImportacaoXmlPagamentoFrame.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImportacaoFornecedor.h"
#include "uImportacaoXmlProduto.h"
#include "uLoading.h"
#include "uOfertaCfopEntrada.h"
#include "uRegistroEstoqueSelecao.h"
#include "uCensoImplementacoes.h"
#include "uSeletorTabela.h"
#include "ufrmImportacaoXmlFrame.h"

using namespace importacao_telas;

// The opener is kept in a static that callers can replace through the returned reference.
// IncluirRegistro tests it before calling, so an emptied function skips the price screen.
std::function<void(QWidget*, std::int32_t)>& TFrmImportacaoXml::AbrirAtualizacaoPreco()
{
    static std::function<void(QWidget*, std::int32_t)> abrir = [](QWidget* dono, std::int32_t registro) {
        TFrmAtualizaPreco tela(dono);
        tela.Open(registro);
    };
    return abrir;
}

// Starts with no function installed. ValidarNotaFiscalReferenciada treats that like an answer of
// nullopt, meaning that execution could not be checked, and then refuses the referenced invoice.
std::function<std::optional<bool>(std::int32_t)>& TFrmImportacaoXml::RegistroExecutado()
{
    static std::function<std::optional<bool>(std::int32_t)> verificar;
    return verificar;
}

void TFrmImportacaoXml::AbrirImportacao(QWidget* dono)
{
    ExibirModalELiberar(new TFrmImportacaoXml(nullptr));
    (void)dono;
}

// Builds all tabs first, then sets the starting state, and only after that starts the reads and
// connects the lists. The read callbacks fill widgets and the starting state touches widgets of
// several tabs, so the building has to come first.
TFrmImportacaoXml::TFrmImportacaoXml(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TFrmImportacaoXml"));
    setWindowTitle(QStringLiteral("Importação de XML"));
    ApresentarTitulo(QStringLiteral("Importação de Nota Fiscal de Entrada"));
    DmImportacaoXml = std::make_unique<TDmImportacaoXml>();
    DmProduto = std::make_unique<TDmProduto>();
    DmCfop = std::make_unique<TDmCfop>();
    DmTributacao = std::make_unique<TDmTributacao>();
    DmEmpresa = std::make_unique<TDmEmpresa>();
    DmTipoDocumento = std::make_unique<TDmTipoDocumento>();
    DmPlanoContas = std::make_unique<TDmPlanoContas>();
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    DmOrdemCompraCompleto = std::make_unique<TDmOrdemCompraCompleto>();

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* topo = new QHBoxLayout();
    auto* caminho = new QLabel(QStringLiteral("Início >> Opção >> Importação de Nota Fiscal de Entrada"), corpo);
    caminho->setObjectName(QStringLiteral("lblCaminho"));
    topo->addWidget(caminho);
    topo->addStretch();
    btnGravarNF = CriarBotaoComando(corpo, QStringLiteral("btnGravarNF"), QStringLiteral("lblbtnGravarNF"),
                                    QStringLiteral("Gravar NF"), 0xFF16A085);
    topo->addWidget(btnGravarNF.rtg);
    v->addLayout(topo);
    connect(btnGravarNF.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnGravarNF.lbl, [this] { btnGravarNFClick(); }); });

    tabPrincipal = new QTabWidget(corpo);
    tabPrincipal->setObjectName(QStringLiteral("tabPrincipal"));
    v->addWidget(tabPrincipal, 1);

    criarAbaListagem();
    criarAbaDados();
    criarAbaItens();
    criarAbaPagamento();
    criarCadastro(corpo, v);
    // The tab positions are used as numbers elsewhere: 0 Importar, 1 Dados, 2 Itens, 3 Pagamento.
    // ExibirAbas and the payment checks depend on this order.
    tabPrincipal->addTab(tabListagem, QStringLiteral("Importar"));
    tabPrincipal->addTab(tabDados, QStringLiteral("Dados (F2)"));
    tabPrincipal->addTab(tabItens, QStringLiteral("Itens (F3)"));
    tabPrincipal->addTab(tabPagamento, QStringLiteral("Pagamento (F4)"));

    for (const auto& [tecla, aba] : {std::pair{Qt::Key_F2, tabDados}, std::pair{Qt::Key_F3, tabItens}, std::pair{Qt::Key_F4, tabPagamento}}) {
        auto* atalho = new QShortcut(QKeySequence(tecla), this);
        QWidget* alvo = aba;
        connect(atalho, &QShortcut::activated, this, [this, alvo] {
            const int i = tabPrincipal->indexOf(alvo);
            // The shortcut does nothing while its tab is hidden, which is before a document is
            // loaded, or while the tabs are disabled by the product registration panel.
            if (tabPrincipal->isTabVisible(i) && tabPrincipal->isEnabled()) tabPrincipal->setCurrentIndex(i);
        });
    }
    // Creation, in order.
    FEstoqueReferencia = 1;
    FEstoquesCarregados = false;
    cbxEstoqueImportacao->hide();
    cbxMovimentacao->setCurrentIndex(0);
    lblErrosOC->hide();
    MemoErrosOC->hide();
    MemoErrosOC->clear();
    ResidualOC = false;
    lblDevolucao_Ref->hide();
    edtDevolucao_Ref->hide();
    btnEditNotaFiscal_Ref->hide();
    ExibirAbas(false);
    // The payment forms and accounts arrive whenever the server answers; a failed read leaves
    // the lists empty.
    DmTipoDocumento->Buscar("", {}, [this] { PreencherTiposDocumento(); });
    // An empty list is not final: RelerCadastrosVazios reads both registrations again when the
    // user saves.
    DmPlanoContas->Buscar("tipoconta=Efetiva&", {}, [this] { PreencherPlanoContas(); });
    isAtualizacaoCfopEntrada = false;
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling
    // these lists in code does not run their handlers.
    connect(cbxCfopDescricao, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxCfopDescricaoChange(); }); });
    connect(cbxTipoOperacao, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxTipoOperacaoChange(); }); });
    connect(cbxTipoNotaFiscal, &QComboBox::activated, this,
            [this](int) { Executar(nullptr, [this] { cbxTipoNotaFiscalClosePopup(); }); });
    // Unlike the lists above, this one uses currentIndexChanged, which also fires for changes made
    // in code. Index 2 is "Somente financeiro", which moves no stock, so the stock choice is
    // disabled for it.
    connect(cbxMovimentacao, &QComboBox::currentIndexChanged, this, [this](int) {
        const bool ativo = FEstoquesCarregados && cbxMovimentacao->currentIndex() != 2;
        cbxEstoqueImportacao->setEnabled(ativo);
        lblEstoqueImportacao->setEnabled(ativo);
    });
    connect(cbxEstoqueImportacao, &QComboBox::activated, this, [this](int) {
        // A choice is ignored until CarregarEstoques has finished, so that a half-filled list
        // cannot change FEstoqueReferencia.
        if (FEstoquesCarregados) Executar(nullptr, [this] { FEstoqueReferencia = TRegistroEstoqueSelecao::Referencia(cbxEstoqueImportacao); });
    });
}

// The listing tab: the only one before a document is loaded.
void TFrmImportacaoXml::criarAbaListagem()
{
    tabListagem = new QWidget();
    auto* vl = new QVBoxLayout(tabListagem);
    vl->addStretch();
    auto* hl = new QHBoxLayout();
    hl->addStretch();
    btnImportar = CriarBotaoComando(tabListagem, QStringLiteral("btnImportar"), QStringLiteral("lblbtnImportar"),
                                    QStringLiteral("Importar Xml"), 0xFF2980B9);
    hl->addWidget(btnImportar.rtg);
    AjustarBotaoComando(btnImportar.rtg, true, 120);
    hl->addStretch();
    vl->addLayout(hl);
    vl->addStretch();
    connect(btnImportar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnImportar.lbl, [this] { btnImportarClick(); }); });
}

// "Dados (F2)": the document's header and what the entry does with it.
void TFrmImportacaoXml::criarAbaDados()
{
    tabDados = new QWidget();
    auto* gd = new QGridLayout(tabDados);
    int linha = 0;
    // Places a caption on grid row linha and its field on the row below, which is why linha
    // advances by 2 after each band. Fields start disabled, and the few that accept input are
    // enabled right after their call.
    auto campo = [&](QLineEdit*& e, const char* nome, const QString& titulo, int col, int span = 1) {
        gd->addWidget(new QLabel(titulo, tabDados), linha, col, 1, span);
        e = new QLineEdit(tabDados);
        e->setObjectName(QString::fromLatin1(nome));
        e->setEnabled(false);
        e->setMinimumWidth(80);
        gd->addWidget(e, linha + 1, col, 1, span);
    };
    // Same two-row placement as campo, but it returns the caption so that it can be enabled or
    // hidden with its list. The event filter installed here is what lets eventFilter limit the
    // keys.
    auto combo = [&](QComboBox*& c, const char* nome, const QString& titulo, int col, int span = 1) -> QLabel* {
        auto* l = new QLabel(titulo, tabDados);
        gd->addWidget(l, linha, col, 1, span);
        c = new QComboBox(tabDados);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(120);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        c->installEventFilter(this);
        gd->addWidget(c, linha + 1, col, 1, span);
        return l;
    };
    campo(edtDataEmissao, "edtDataEmissao", QStringLiteral("Data Emissão"), 0);
    campo(edtNumero, "edtNumero", QStringLiteral("Número"), 1);
    campo(edtModelo, "edtModelo", QStringLiteral("Modelo"), 2);
    campo(edtSerie, "edtSerie", QStringLiteral("Série"), 3);
    campo(edtValor, "edtValor", QStringLiteral("Valor"), 4);
    campo(edtDataEntrada, "edtDataEntrada", QStringLiteral("Data Entrada"), 5);
    edtDataEntrada->setEnabled(true);
    linha += 2;
    campo(edtNatOp, "edtNatOp", QStringLiteral("Natureza Operação"), 0, 2);
    campo(edtEmpresa_Cnpj, "edtEmpresa_Cnpj", QStringLiteral("Emitente"), 2);
    campo(edtEmpresa_Razao, "edtEmpresa_Razao", QString(), 3, 3);
    linha += 2;
    combo(cbxTipoNotaFiscal, "cbxTipoNotaFiscal", QStringLiteral("Tipo Nota Fiscal"), 0);
    cbxTipoNotaFiscal->addItems({QStringLiteral("Compra"), QStringLiteral("Devolução"), QStringLiteral("Transferência")});
    lblCfopDescricao = combo(cbxCfopDescricao, "cbxCfopDescricao", QStringLiteral("CFOP de Entrada"), 1, 2);
    combo(cbxTipoOperacao, "cbxTipoOperacao", QStringLiteral("Tipo de Operação"), 3, 2);
    campo(edtDevolucao_Ref, "edtDevolucao_Ref", QStringLiteral("Nota Fiscal Referenciada"), 5);
    // campo does not return its caption, so it is taken back from the grid. The position must
    // match the call above, column 5 on the current band, and be read before linha advances; on an
    // empty cell itemAtPosition gives null.
    lblDevolucao_Ref = qobject_cast<QLabel*>(gd->itemAtPosition(linha, 5)->widget());
    // Enabled but read-only: the number is not typed, it comes from the picker behind the "..."
    // button, which also validates it.
    edtDevolucao_Ref->setReadOnly(true);
    edtDevolucao_Ref->setEnabled(true);
    edtDevolucao_Ref->setMaxLength(9);
    btnEditNotaFiscal_Ref = new QToolButton(tabDados);
    btnEditNotaFiscal_Ref->setObjectName(QStringLiteral("btnEditNotaFiscal_Ref"));
    static_cast<QToolButton*>(btnEditNotaFiscal_Ref)->setText(QStringLiteral("..."));
    gd->addWidget(btnEditNotaFiscal_Ref, linha + 1, 6);
    connect(static_cast<QToolButton*>(btnEditNotaFiscal_Ref), &QToolButton::clicked, this,
            [this] { Executar(btnEditNotaFiscal_Ref, [this] { btnEditNotaFiscal_RefClick(); }); });
    linha += 2;
    combo(cbxMovimentacao, "cbxMovimentacao", QStringLiteral("Movimentação do registro"), 0, 2);
    cbxMovimentacao->addItems(
        {QStringLiteral("Estoque e financeiro"), QStringLiteral("Somente estoque"), QStringLiteral("Somente financeiro")});
    combo(cbxEstoqueImportacao, "cbxEstoqueImportacao", QStringLiteral("Estoque"), 2, 2);
    lblEstoqueImportacao = new QLabel(QStringLiteral("Estoque: 1"), tabDados);
    lblEstoqueImportacao->setObjectName(QStringLiteral("lblEstoqueImportacao"));
    gd->addWidget(lblEstoqueImportacao, linha + 1, 4);
    campo(edtOrdemCompra_Ref, "edtOrdemCompra_Ref", QStringLiteral("Vincular Ordem de Compra"), 5);
    edtOrdemCompra_Ref->setEnabled(true);
    edtOrdemCompra_Ref->setReadOnly(true);
    edtOrdemCompra_Ref->setMaxLength(9);
    btnEditOrdemCompra_Ref = new QToolButton(tabDados);
    btnEditOrdemCompra_Ref->setObjectName(QStringLiteral("btnEditOrdemCompra_Ref"));
    static_cast<QToolButton*>(btnEditOrdemCompra_Ref)->setText(QStringLiteral("..."));
    gd->addWidget(btnEditOrdemCompra_Ref, linha + 1, 6);
    connect(static_cast<QToolButton*>(btnEditOrdemCompra_Ref), &QToolButton::clicked, this,
            [this] { Executar(btnEditOrdemCompra_Ref, [this] { btnEditOrdemCompra_RefClick(); }); });
    linha += 2;
    lblErrosOC = new QLabel(QStringLiteral("Diferença Ordem de Compra/NF"), tabDados);
    gd->addWidget(lblErrosOC, linha, 0, 1, 7);
    MemoErrosOC = new QPlainTextEdit(tabDados);
    MemoErrosOC->setObjectName(QStringLiteral("MemoErrosOC"));
    MemoErrosOC->setReadOnly(true);
    gd->addWidget(MemoErrosOC, linha + 1, 0, 1, 7);
    gd->setRowStretch(linha + 2, 1);
    for (int c = 0; c < 6; ++c) gd->setColumnStretch(c, 1);
}

// "Itens (F3)".
void TFrmImportacaoXml::criarAbaItens()
{
    tabItens = new QWidget();
    auto* vi = new QVBoxLayout(tabItens);
    auto* legenda = new QLabel(QStringLiteral("<span style='color:#16A085'>&#9632;</span> Produto referenciado a um produto da base"
                                              "&nbsp;&nbsp;<span style='color:#A01631'>&#9632;</span> Não referenciado, será "
                                              "importado para base&nbsp;&nbsp;&nbsp;* Verifique se o CFOP de entrada está correto"),
                               tabItens);
    vi->addWidget(legenda);
    auto* rolagem = new QScrollArea(tabItens);
    rolagem->setObjectName(QStringLiteral("lstItens"));
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget();
    lytItens = new QVBoxLayout(conteudo);
    lytItens->setSpacing(5);
    // The closing stretch keeps the rows packed at the top. AdicionarItem inserts just before it,
    // so it has to stay the layout's last entry.
    lytItens->addStretch();
    rolagem->setWidget(conteudo);
    vi->addWidget(rolagem, 1);
}

// "Pagamento (F4)".
void TFrmImportacaoXml::criarAbaPagamento()
{
    tabPagamento = new QWidget();
    auto* vp = new QVBoxLayout(tabPagamento);
    auto* hp = new QHBoxLayout();
    hp->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), tabPagamento));
    cbxTipoDocumentoDescrIcao = new QComboBox(tabPagamento);
    cbxTipoDocumentoDescrIcao->setObjectName(QStringLiteral("cbxTipoDocumentoDescrIcao"));
    cbxTipoDocumentoDescrIcao->setMinimumWidth(200);
    cbxTipoDocumentoDescrIcao->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxTipoDocumentoDescrIcao->setMinimumContentsLength(12);
    hp->addWidget(cbxTipoDocumentoDescrIcao);
    hp->addWidget(new QLabel(QStringLiteral("Nº Parcelas"), tabPagamento));
    edtTipoDocumentoNumParcela = new QLineEdit(QStringLiteral("1"), tabPagamento);
    edtTipoDocumentoNumParcela->setObjectName(QStringLiteral("edtTipoDocumentoNumParcela"));
    edtTipoDocumentoNumParcela->setMaxLength(3);
    // This limits what can be typed but still lets the field be left empty, so both installment
    // buttons check the text again through LerNumeroParcelas.
    edtTipoDocumentoNumParcela->setValidator(new QIntValidator(0, 999, edtTipoDocumentoNumParcela));
    edtTipoDocumentoNumParcela->setMinimumWidth(50);
    edtTipoDocumentoNumParcela->setMaximumWidth(60);
    hp->addWidget(edtTipoDocumentoNumParcela);
    btnIncluir = CriarBotaoComando(tabPagamento, QStringLiteral("btnIncluir"), QStringLiteral("lblbtnIncluir"),
                                   QStringLiteral("Incluir Parcela"), 0xFF2980B9);
    hp->addWidget(btnIncluir.rtg);
    btnReparcelar = CriarBotaoComando(tabPagamento, QStringLiteral("btnReparcelar"), QStringLiteral("lblbtnReparcelar"),
                                      QStringLiteral("ReParcelar"), 0xFF2980B9);
    hp->addWidget(btnReparcelar.rtg);
    AjustarBotaoComando(btnIncluir.rtg, true, 120);
    AjustarBotaoComando(btnReparcelar.rtg, true, 100);
    hp->addStretch();
    vp->addLayout(hp);
    connect(btnIncluir.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnIncluir.lbl, [this] { lblbtnIncluirClick(); }); });
    connect(btnReparcelar.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnReparcelar.lbl, [this] { lblbtnReparcelarClick(); }); });
    auto* rolagemP = new QScrollArea(tabPagamento);
    rolagemP->setObjectName(QStringLiteral("lstParcelas"));
    rolagemP->setWidgetResizable(true);
    auto* conteudoP = new QWidget();
    lytParcelas = new QVBoxLayout(conteudoP);
    // As on the items tab, the stretch must stay last, because AdicionarParcela inserts before it.
    lytParcelas->addStretch();
    rolagemP->setWidget(conteudoP);
    vp->addWidget(rolagemP, 1);
}

TFrmImportacaoXml::~TFrmImportacaoXml() = default;

// ---------------------------------------------------------------- loading

void TFrmImportacaoXml::btnImportarClick()
{
    // A cancelled dialog gives an empty path, and whatever document is already loaded stays
    // untouched.
    const QString arquivo = EscolherArquivo(this, TDialogoArquivo::Abrir, QStringLiteral("Selecione a NFE"),
                                            {QStringLiteral("Arquivos XML (*.xml *.XML)"), QStringLiteral("Todos os arquivos (*)")});
    if (!arquivo.isEmpty()) ImportarXmlManifestacao(S(arquivo));
}

// The frames are deleted through the pointers in the lists, so the deletion comes before clear.
// Deleting a widget also takes it out of its layout, which leaves the stretch alone there.
void TFrmImportacaoXml::limparLinhas()
{
    for (auto& e : ListaImportacaoXmlFrame) delete e.Frame;
    ListaImportacaoXmlFrame.clear();
    for (auto& e : ListaImportacaoXmlPagamentoFrame) delete e.Frame;
    ListaImportacaoXmlPagamentoFrame.clear();
    PagValorTotal = Currency();
}

// Refusals come first, then the questions, then the loading steps. Old rows and caches are dropped
// before the file is read, so after an early return only the "Importar" tab is visible and no row
// belongs to another document.
void TFrmImportacaoXml::ImportarXmlManifestacao(const std::string& Arquivo)
{
    if (qv::trim(Arquivo).empty()) return;
    TCarregando carregando(this, QStringLiteral("Carregando XML..."));
    FEstoqueReferencia = 1;
    FEstoquesCarregados = false;
    cbxEstoqueImportacao->clear();
    // Rows of an earlier load never stay paired with this document's items.
    limparLinhas();
    // Both caches are emptied for the new document, so that its products and taxations are read
    // afresh from the registrations.
    FTributacoes.clear();
    FProdutosCfop.clear();
    ExibirAbas(false);
    const std::string erro = Documento.Carregar(Arquivo);
    if (!erro.empty()) {
        TExibirMensagem::Exibir(this, erro);
        return;
    }
    // Without a configuration an empty document number is passed, and the two checks below still
    // run.
    const TConfigG* cfg = GetConfig();
    if (const std::string recusa = Documento.MotivoRecusa(cfg ? cfg->CnpjCpf : std::string()); !recusa.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {recusa});
        return;
    }
    const std::vector<std::string> motivos = Documento.MotivosConfirmacao(cfg ? cfg->CnpjCpf : std::string());
    if (!motivos.empty()) {
        std::string texto;
        // All the reasons are joined into one question, so the user answers once; any answer but
        // yes ends the import.
        for (const std::string& m : motivos) texto += m + "\r";
        if (TExibirMensagem::Exibir(this, "Confirma#<S1>Deseja importar este XML mesmo assim?", {texto}) != mrSim) return;
    }
    // Asked before any row is built, and asked again at save time, since the same note may be
    // stored while this screen is open.
    if (NotaFiscalGravada()) {
        TExibirMensagem::Exibir(this, "Alerta#NF <S1> já está gravada. Exclua a NF <S2> para lançá-la novamente.",
                                {Documento.Numero(), Documento.Numero()});
        return;
    }
    // What the signature's check cannot reach here (an authority that could not be checked) is
    // said before the note is taken in, for the user to decide on, "Não" by default: a forger can
    // name any authority; nothing is stored before "Gravar NF".
    if (const std::string assinatura = Documento.AvisoAssinatura();
        !assinatura.empty() &&
        TExibirMensagem::Exibir(this, "Confirma#<S1>\rDeseja importar este XML mesmo assim?", {assinatura}) != mrSim)
        return;
    // A step that fails stops the load with the screen's tabs hidden, and says why.
    auto passo = [this](const std::function<bool()>& f) {
        // The result true means stop, the sense that CarregarItens, CarregarParcelas and
        // PreencherCfopItens also use. An abort passes through without a message, while any other
        // exception is shown and then stops the load.
        try {
            return f();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(this, "Alerta#O XML não foi carregado por completo: <S1>", {e.what()});
            return true;
        }
    };
    // The header goes first because BuscarFornecedor reads the issuer's number from
    // edtEmpresa_Cnpj, not from the document. The lambda answers false because filling the header
    // has no failure result other than an exception.
    if (passo([this] {
            carregarCabecalho();
            return false;
        }))
        return;
    if (passo([this] { return CarregarItens(); })) return;
    if (passo([this] { return CarregarParcelas(); })) return;
    // The wanted codes gathered for an earlier document would otherwise appear in this one's
    // message about missing CFOPs.
    CfopsPedidos.clear();
    // Runs after the item rows exist, since it works on their frames; -1 asks for all rows, and
    // false lets the list of operations be filled as well.
    if (passo([this] { return PreencherCfopItens(-1, false); })) return;
    CarregarEstoques();
    ExibirAbas(true);
    // Duplicates that do not add up to the note or fall due before it: shown on the payment tab
    // to be corrected before "Gravar NF".
    if (const std::string divergencia = importacao::DivergenciaParcelas(Documento); !divergencia.empty()) {
        tabPrincipal->setCurrentIndex(3);
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {divergencia});
    }
}

// The search is by number, but different issuers can use the same number, so a row counts just
// when its access key equals this document's. Note 123 of one supplier does not block note 123 of
// another, and an empty key matches nothing.
bool TFrmImportacaoXml::NotaFiscalGravada()
{
    if (!Documento.Carregado()) return false;
    if (!Ler([&] { return DmRegistroCompleto->BuscarNotaFiscal("numero=" + Documento.Numero() + "&"); })) return false;
    qv::MemTable& t = DmRegistroCompleto->TabelaNotaFiscal();
    if (!t.active()) return false;
    const std::string chave = Documento.Chave();
    for (t.first(); !t.eof(); t.next())
        if (t.fieldIndex("Chave") >= 0 && t.field("Chave").asString() == chave && !chave.empty()) return true;
    return false;
}

// Copies the header texts into the fields. edtEmpresa_Cnpj is more than display: the supplier
// searches and the supplier registration read it from there. The entry date starts as today and
// stays editable.
void TFrmImportacaoXml::carregarCabecalho()
{
    const TCabecalhoImportacao c = Documento.Cabecalho();
    edtDataEmissao->setText(Q(c.DataEmissao));
    edtNumero->setText(Q(c.Numero));
    edtNatOp->setText(Q(c.NatOp));
    edtModelo->setText(Q(c.Modelo));
    edtSerie->setText(Q(c.Serie));
    edtValor->setText(Q(c.Valor));
    edtEmpresa_Cnpj->setText(Q(c.Emitente));
    edtEmpresa_Razao->setText(Q(c.EmitenteRazao));
    edtDataEntrada->setText(Q(qv::formatDateBR(qv::today())));
}

// The "Importar" tab and the three document tabs exclude each other: with true, tabs 1 to 3 and
// the save button appear and "Dados" is selected; with false, just tab 0 remains.
void TFrmImportacaoXml::ExibirAbas(bool Exibir)
{
    tabPrincipal->setTabVisible(0, !Exibir);
    for (int i = 1; i <= 3; ++i) tabPrincipal->setTabVisible(i, Exibir);
    AjustarBotaoComando(btnGravarNF.rtg, Exibir);
    tabPrincipal->setCurrentIndex(Exibir ? 1 : 0);
}

// ---------------------------------------------------------------- rows

bool TFrmImportacaoXml::BuscarFornecedor(std::string& Referencia)
{
    // Works from the issuer shown in the header, so carregarCabecalho must have run. The digits
    // are searched as CNPJ and then as CPF when the first search has no usable row.
    Referencia.clear();
    const std::string digitos = TFuncoesApoio::RetirarMascaraCnpjCpf(S(edtEmpresa_Cnpj->text()));
    if (!Ler([&] { return DmEmpresa->Buscar("cnpj=" + digitos + "&"); })) return false;
    qv::MemTable* t = &DmEmpresa->Tabela();
    if (!TemLinha(*t) || t->field("Referencia").asInteger() < 1) {
        if (!Ler([&] { return DmEmpresa->Buscar("cpf=" + digitos + "&"); })) return true;
        t = &DmEmpresa->Tabela();
    }
    if (TemLinha(*t)) {
        t->first();
        if (t->field("Referencia").asInteger() > 0) Referencia = std::to_string(t->field("Referencia").asInteger());
    }
    return true;
}

qv::MemTable& TFrmImportacaoXml::TabelaProduto() { return *DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true); }

// A success means that the table stands on exactly the product asked for: the number returned is
// compared with the one requested. It also stores the product's fuel code, which
// PreencherCfopItens relies on when it calls this for a product not cached yet.
bool TFrmImportacaoXml::LerProduto(const std::string& Codigo)
{
    const std::int32_t ref = Inteiro(Codigo);
    if (ref < 1) return false;
    if (!Ler([&] { return DmProduto->Buscar("id=" + std::to_string(ref) + "&"); })) return false;
    qv::MemTable& t = TabelaProduto();
    if (!TemLinha(t)) return false;
    t.first();
    if (t.field("Referencia").asInteger() != ref) return false;
    GuardarProdutoCfop(t);
    return true;
}

// Keyed by the product number as text, the form in which PreencherCfopItens looks it up. Storing
// it on each product read spares that step another trip to the server.
void TFrmImportacaoXml::GuardarProdutoCfop(qv::MemTable& Produto)
{
    FProdutosCfop[std::to_string(Produto.field("Referencia").asInteger())] = {Produto.field("codigo_ANP").asString()};
}

// Copies the values out of the table at once, because the next search on the same table replaces
// its rows.
TFrmImportacaoXml::TProdutoVinculado TFrmImportacaoXml::ProdutoVinculado(qv::MemTable& Produto)
{
    return {Produto.field("Descricao").asString(), Produto.field("TipoItemSped").asString(),
            Produto.field("Tributacao_Ref").asInteger()};
}

// Reads many products with few calls. Numbers below 1 and repeats are dropped, so {0, 7, 7, 9}
// asks for 7 and 9 once. A list that fails leaves its products out of the result, and
// CarregarItens then tries those one by one.
std::map<std::int32_t, TFrmImportacaoXml::TProdutoVinculado>
TFrmImportacaoXml::LerProdutosVinculados(const std::vector<std::int32_t>& Referencias)
{
    std::map<std::int32_t, TProdutoVinculado> lidos;
    std::set<std::int32_t> vistos;
    std::vector<std::int64_t> lista;
    auto ler = [&] {
        if (lista.empty()) return;
        if (Ler([&] { return DmProduto->BuscarLista(lista); })) {
            qv::MemTable& t = TabelaProduto();
            if (t.active())
                for (t.first(); !t.eof(); t.next()) {
                    const std::int64_t ref = t.field("Referencia").asInteger();
                    // Just the numbers asked for are kept, whatever else the table holds.
                    if (!vistos.count(std::int32_t(ref))) continue;
                    GuardarProdutoCfop(t);
                    lidos[std::int32_t(ref)] = ProdutoVinculado(t);
                }
        }
        lista.clear();
    };
    for (const std::int32_t r : Referencias) {
        if (r < 1 || !vistos.insert(r).second) continue;
        lista.push_back(r);
        // A full list is sent at once and emptied. The call after the loop sends the remainder,
        // and it does nothing when the count was an exact multiple, because ler returns on an
        // empty list.
        if (lista.size() == TDmProduto::kProdutosPorLista) ler();
    }
    ler();
    return lidos;
}

// Answers from FTributacoes and reads the server once per number. A number not found or not read
// is stored as an empty entry, so its message is not repeated for each row that uses it. The
// pointer leads into the cache and is valid just until the cache is emptied, by a new import or by
// a recomputation of all rows.
const TTributacaoLida* TFrmImportacaoXml::LerTributacao(std::int32_t Referencia)
{
    auto it = FTributacoes.find(Referencia);
    if (it == FTributacoes.end()) {
        std::optional<TTributacaoLida> lida;
        if (Ler([&] { return DmTributacao->Buscar("id=" + std::to_string(Referencia) + "&"); })) {
            qv::MemTable& t = DmTributacao->Tabela();
            if (TemLinha(t) && (t.first(), t.field("Referencia").asInteger() > 0)) {
                TTributacaoLida r;
                r.Referencia = std::int32_t(t.field("Referencia").asInteger());
                r.CstPis = t.field("Cst_Pis_Ent").asString();
                r.Pis = t.field("Pis_Ent").asCurrency().toDouble();
                r.CstCofins = t.field("Cst_Cofins_Ent").asString();
                r.Cofins = t.field("Cofins_Ent").asCurrency().toDouble();
                r.CstIcms = t.field("Cst_Icms").asString();
                r.Icms = t.field("Icms").asCurrency().toDouble();
                lida = r;
            } else {
                TExibirMensagem::Exibir(this, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Tributação"});
            }
        }
        it = FTributacoes.emplace(Referencia, lida).first;
    }
    return it->second ? &*it->second : nullptr;
}

// False means that the load may go on, and a CT-e gives it too, since it has no item rows. The
// supplier found is kept in vFornecedorCarga, which VincularOrdemCompra later compares with the
// company of the purchase order.
bool TFrmImportacaoXml::CarregarItens()
{
    if (!Documento.IsNFe()) return false;
    BuscarFornecedor(vFornecedorCarga);
    const std::int32_t fornecedor = Inteiro(vFornecedorCarga);
    const nfe::TDetCollection& det = Documento.NFe().Det;
    // Every item's link first, then the linked products read in lists, not one read an item.
    std::vector<std::int32_t> vinculos(std::size_t(det.Count()), 0);
    // The supplier test sits in the loop condition: for an issuer not registered yet no link is
    // searched, and all rows stay at 0, meaning not linked.
    for (int i = 0; fornecedor > 0 && i < det.Count(); ++i) {
        // A failed link read leaves the row not linked; the row stays paired with its item.
        if (!DmImportacaoXml->xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(vFornecedorCarga, det.Items(i).Prod.cProd)))
            continue;
        qv::MemTable& v = DmImportacaoXml->Tabela();
        if (!TemLinha(v)) continue;
        v.first();
        if (v.field("Referencia").asInteger() > 0) vinculos[std::size_t(i)] = std::int32_t(v.field("Produto_Ref").asInteger());
    }
    const std::map<std::int32_t, TProdutoVinculado> lidos = LerProdutosVinculados(vinculos);
    for (int i = 0; i < det.Count(); ++i) {
        const nfe::TDetCollectionItem& item = det.Items(i);
        // These defaults describe a row still to be registered. They remain when the item has no
        // link, and also when it has one whose product could not be read.
        std::string codigo, descricao, tributacao, tipo = importacao::TiposItem()[0];
        bool importar = true;
        const std::int32_t produto = vinculos[std::size_t(i)];
        std::optional<TProdutoVinculado> p;
        // The product comes from the list read first; a linked product missing there gets one read
        // of its own.
        if (const auto lido = lidos.find(produto); lido != lidos.end()) p = lido->second;
        else if (produto != 0 && LerProduto(std::to_string(produto))) p = ProdutoVinculado(TabelaProduto());   // as before the lists
        if (p) {
            codigo = std::to_string(produto);
            descricao = p->Descricao;
            tributacao = p->Tributacao > 0 ? std::to_string(p->Tributacao) : std::string();
            tipo = p->TipoItem;
            importar = false;
        }
        // The position passed on counts from 1. The flag given to ValoresItem is true when the
        // linked product brings a taxation of its own.
        AdicionarItem(i + 1, importar, importacao::ValoresItem(item, !tributacao.empty()), codigo, descricao, tributacao, tipo);
    }
    return false;
}

void TFrmImportacaoXml::AdicionarItem(int Referencia, bool Importar, const importacao::TValoresItem& Valores,
                                      const std::string& Codigo, const std::string& Descricao, const std::string& Tributacao,
                                      const std::string& TipoItem)
{
    if (Referencia < 1) return;
    auto* f = new TfrmImportacaoXmlFrame(lytItens->parentWidget(), this);
    f->Iniciar(Referencia, Importar, Valores, Codigo, Descricao, Tributacao, TipoItem);
    // The last layout entry is the stretch, so the new row goes just before it. With 3 rows the
    // count is 4 and the index is 3, which puts the fourth row after the third.
    lytItens->insertWidget(lytItens->count() - 1, f);
    ListaImportacaoXmlFrame.push_back({Referencia, f});
}

// Built at the first request and handed out again afterwards, so that rows can share one model
// combo. Its parent is the container of the rows, so it lives as long as they can.
QComboBox* TFrmImportacaoXml::ModeloComboLinha()
{
    if (!FModeloComboLinha) FModeloComboLinha = TfrmImportacaoXmlFrame::NovoModeloCombo(lytItens->parentWidget());
    return FModeloComboLinha;
}

// Searches by the item's position in the note, not by its index in the list; null when no row has
// it.
TfrmImportacaoXmlFrame* TFrmImportacaoXml::LocalizarItem(int Referencia) const
{
    for (const auto& e : ListaImportacaoXmlFrame)
        if (e.Referencia == Referencia) return e.Frame;
    return nullptr;
}

TFrmImportacaoXmlPagamentoFrame* TFrmImportacaoXml::LocalizarParcela(int Referencia) const
{
    for (const auto& e : ListaImportacaoXmlPagamentoFrame)
        if (e.Referencia == Referencia) return e.Frame;
    return nullptr;
}

// Turns the row's position, counted from 1, into the index of Det, counted from 0. It reads the
// NF-e, so it is meant for rows that CarregarItens created.
const nfe::TDetCollectionItem& TFrmImportacaoXml::ItemDoFrame(const TfrmImportacaoXmlFrame& Frame) const
{
    return Documento.NFe().Det.Items(Frame.GetReferencia() - 1);
}

// Gives the index in the list, from 0, or -1 for a frame that is not there. This is the kind of
// number PreencherCfopItens compares with its Item argument, not the row's Referencia.
int TFrmImportacaoXml::IndiceFrame(const TfrmImportacaoXmlFrame* Frame) const
{
    for (std::size_t i = 0; i < ListaImportacaoXmlFrame.size(); ++i)
        if (ListaImportacaoXmlFrame[i].Frame == Frame) return int(i);
    return -1;
}

// Makes the rows agree with the links stored on the server. A linked row takes its product's
// description, taxation and type; a row without a link goes back to being registered, with those
// fields emptied. btnGravarNFClick calls it after GravarVinculosProdutos, when the links are
// already written.
void TFrmImportacaoXml::IdentificarProdutos()
{
    std::string fornecedor;
    if (!BuscarFornecedor(fornecedor)) return;
    for (const auto& e : ListaImportacaoXmlFrame) {
        TfrmImportacaoXmlFrame& f = *e.Frame;
        if (!DmImportacaoXml->xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(fornecedor, S(f.edtCodigoXml->text()))))
            continue;
        qv::MemTable& v = DmImportacaoXml->Tabela();
        // The comma places first() between the two tests: it runs just when there is a row, and
        // before Referencia is read from it.
        const bool vinculado = TemLinha(v) && (v.first(), v.field("Referencia").asInteger() > 0) && Inteiro(fornecedor) > 0;
        if (vinculado) {
            f.SetImportar(false);
            // A code already on the row wins over the linked one; the link fills it just when it
            // is empty.
            if (qv::trim(S(f.edtCodigoSistema->text())).empty())
                f.edtCodigoSistema->setText(QString::number(v.field("Produto_Ref").asInteger()));
            if (LerProduto(S(f.edtCodigoSistema->text()))) {
                qv::MemTable& p = TabelaProduto();
                f.edtDescricaoSistema->setText(Q(p.field("Descricao").asString()));
                f.edtTributacao->setText(QString::number(p.field("Tributacao_Ref").asInteger()));
                f.cbxTipoItem->setCurrentIndex(importacao::IndiceTipoItem(p.field("TipoItemSped").asString()));
            }
        } else {
            f.SetImportar(true);
            f.edtCodigoSistema->clear();
            f.edtDescricaoSistema->clear();
            f.edtTributacao->clear();
            f.cbxTipoItem->setCurrentIndex(0);
        }
    }
}

// A row with a product code gets a link if it has none; a row without a code has its product
// registered first and then linked. CadastrarFornecedor must have set vEmpresaNF. An empty answer
// means that the pass reached the end, and any other text names the row where it stopped.
std::string TFrmImportacaoXml::GravarVinculosProdutos()
{
    // A row whose product or link is not written would be saved without its product: the first
    // one names the stop, and what was written before it stays for the next save to match.
    std::string onde;
    try {
        for (const auto& e : ListaImportacaoXmlFrame) {
            TfrmImportacaoXmlFrame& f = *e.Frame;
            const std::string codigoXml = S(f.edtCodigoXml->text());
            const std::string codigo = qv::trim(S(f.edtCodigoSistema->text()));
            // Filled before the row's first server call, so that the returns and the catch can
            // tell which item stopped the pass.
            onde = "item " + std::to_string(f.GetReferencia()) + " (código " + qv::trim(codigoXml) + ")";
            TClassNotaFiscalRefProdCli vinculo;
            vinculo.Empresa_Ref = Inteiro(vEmpresaNF);
            vinculo.CodProdutoNf = codigoXml;
            if (!codigo.empty()) {
                if (!DmImportacaoXml->xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(vEmpresaNF, codigoXml))) continue;
                qv::MemTable& v = DmImportacaoXml->Tabela();
                if (TemLinha(v)) {
                    v.first();
                    // The link counts as present just when supplier, product and supplier code all
                    // agree. If the stored link points this code to product 8 and the row now says
                    // 9, a link to 9 is written.
                    if (v.field("Empresa_Ref").asInteger() == Inteiro(vEmpresaNF) &&
                        v.field("Produto_Ref").asInteger() == Inteiro(codigo) && v.field("CodProdutoNf").asString() == codigoXml)
                        continue;
                }
                vinculo.Produto_Ref = Inteiro(codigo);
                if (!DmImportacaoXml->IncluirNFRefProCli(vinculo)) return onde + ": o vínculo com o produto " + codigo + " não foi gravado";
            } else {
                TClassProduto produto;
                importacao::MontarProdutoNovo(produto, ItemDoFrame(f),
                                              importacao::LerNumero(S(f.edtQuantidade->text())).value_or(0),
                                              S(f.edtTributacao->text()), S(f.cbxTipoItem->currentText()), qv::now());
                if (!DmProduto->Incluir(produto)) return onde + ": o produto não foi cadastrado";
                vinculo.Produto_Ref = DmProduto->RefRetornoIncluir;
                // The row takes its new product, so that saving again links it instead of
                // registering it twice.
                f.edtCodigoSistema->setText(QString::number(vinculo.Produto_Ref));
                if (!DmImportacaoXml->IncluirNFRefProCli(vinculo))
                    return onde + ": o produto " + std::to_string(vinculo.Produto_Ref) + " foi cadastrado, mas o vínculo não foi gravado";
            }
        }
    } catch (const EAbort&) {
        // An abort goes up unchanged instead of becoming a stop message.
        throw;
    } catch (const std::exception& e) {
        return onde + ": " + e.what();
    }
    return {};
}

// ---------------------------------------------------------------- registering a product from a row

void TFrmImportacaoXml::criarCadastro(QWidget* pai, QVBoxLayout* layout)
{
    rtgEdicao = new QFrame(pai);
    rtgEdicao->setObjectName(QStringLiteral("rtgEdicao"));
    rtgEdicao->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(rtgEdicao);
    g->addWidget(new QLabel(QStringLiteral("<b>Dados</b>"), rtgEdicao), 0, 0, 1, 6);
    int coluna = 0;
    // Each field takes the column where the last one ended, so the order of the calls is the order
    // on screen, and adding one shifts everything after it.
    auto campo = [&](QLineEdit*& e, const char* nome, const QString& titulo, int span) {
        g->addWidget(new QLabel(titulo, rtgEdicao), 1, coluna, 1, span);
        e = new QLineEdit(rtgEdicao);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(70);
        g->addWidget(e, 2, coluna, 1, span);
        coluna += span;
    };
    // Adds a "..." button in the single column after the field just placed. The action is copied
    // into the connection, because the lambda outlives this call.
    auto busca = [&](const char* nome, std::function<void()> acao) {
        auto* b = new QToolButton(rtgEdicao);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        g->addWidget(b, 2, coluna++);
        connect(b, &QToolButton::clicked, this, [this, b, acao] { Executar(b, acao); });
    };
    campo(edtCadDescricao, "edtCadDescricao", QStringLiteral("Descrição"), 4);
    campo(edtCadUnidade, "edtCadUnidade", QStringLiteral("Unidade"), 1);
    campo(edtCadCusto, "edtCadCusto", QStringLiteral("Custo"), 1);
    campo(edtCadVenda, "edtCadVenda", QStringLiteral("Venda"), 1);
    for (QLineEdit* e : {edtCadCusto, edtCadVenda})
        e->setValidator(new TValidadorValor(e));
    g->addWidget(new QLabel(QStringLiteral("Tipo Item Produto"), rtgEdicao), 1, coluna, 1, 3);
    cbxCadTipoItemSped = new QComboBox(rtgEdicao);
    cbxCadTipoItemSped->setObjectName(QStringLiteral("cbxCadTipoItemSped"));
    cbxCadTipoItemSped->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxCadTipoItemSped->setMinimumContentsLength(12);
    for (const std::string& t : importacao::TiposItem()) cbxCadTipoItemSped->addItem(Q(t));
    g->addWidget(cbxCadTipoItemSped, 2, coluna, 1, 3);
    coluna += 3;
    campo(edtCadNcm, "edtCadNcm", QStringLiteral("Ncm"), 1);
    edtCadNcm->setMaxLength(8);
    edtCadNcm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCadNcm));
    busca("btnTributarioNcm", [this] { BuscarNcm(); });
    campo(edtCadCest, "edtCadCest", QStringLiteral("Cest"), 1);
    edtCadCest->setMaxLength(7);
    edtCadCest->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCadCest));
    busca("btnTributarioCest", [this] { BuscarCest(); });
    campo(edtCadTributacao, "edtCadTributacao", QStringLiteral("Tributação"), 1);
    busca("SearchEditCadTributacao", [this] { BuscarTributacaoCadastro(); });
    auto* botoes = new QHBoxLayout();
    botoes->addStretch();
    btnCadGravar = CriarBotaoComando(rtgEdicao, QStringLiteral("btnCadGravar"), QStringLiteral("lblbtnGravar"),
                                     QStringLiteral("Gravar"), 0xFF16A085);
    btnCadCancelar = CriarBotaoComando(rtgEdicao, QStringLiteral("btnCadCancelar"), QStringLiteral("lblbtnCancelar"),
                                       QStringLiteral("Cancelar"), 0xFFA01631);
    botoes->addWidget(btnCadGravar.rtg);
    botoes->addWidget(btnCadCancelar.rtg);
    // The buttons span all the columns used so far, so they must be added after the last field.
    // With the present calls coluna has reached 16 here.
    g->addLayout(botoes, 3, 0, 1, coluna);
    connect(btnCadGravar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnCadGravar.lbl, [this] { lblbtnGravarClick(); }); });
    connect(btnCadCancelar.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCadCancelar.lbl, [this] { lblbtnCancelarClick(); }); });
    layout->addWidget(rtgEdicao);
    rtgEdicao->hide();
}

// Blocks the tabs and the save button while the registration panel is open, so that rows cannot
// change or be saved under it. The tab shortcuts test the same enabled state.
void TFrmImportacaoXml::HabilitarTela(bool Habilitar)
{
    tabPrincipal->setEnabled(Habilitar);
    btnGravarNF.rtg->setEnabled(Habilitar);
}

// Opens the panel with the row's values; the sale price is not taken from the row and starts at
// 0,00. fCadastro points to the row until saving or cancelling ends the panel, and the screen
// stays blocked meanwhile.
void TFrmImportacaoXml::CadastrarProdutoAtual(TfrmImportacaoXmlFrame* Frame)
{
    if (!Frame) return;
    HabilitarTela(false);
    fCadastro = Frame;
    LinCadastro = IndiceFrame(Frame);
    edtCadDescricao->setText(Frame->edtDescricaoXml->text());
    edtCadUnidade->setText(Frame->edtUnidade->text());
    cbxCadTipoItemSped->setCurrentIndex(Frame->cbxTipoItem->currentIndex());
    edtCadCusto->setText(Frame->edtValorUnitario->text());
    edtCadVenda->setText(QStringLiteral("0,00"));
    edtCadNcm->setText(Frame->edtNcm->text());
    edtCadCest->setText(Frame->edtCest->text());
    edtCadTributacao->setText(Frame->edtTributacao->text());
    rtgEdicao->show();
    rtgEdicao->raise();
}

// The single way to close the panel: a successful save calls it as well, so the pointer, the index
// and the enabled state are reset together.
void TFrmImportacaoXml::lblbtnCancelarClick()
{
    rtgEdicao->hide();
    fCadastro = nullptr;
    LinCadastro = -1;
    HabilitarTela(true);
}

// Registers the product shown in the panel, links it to the supplier and copies the result back to
// the row. Amounts, taxation and supplier are checked first, and each of these refusals leaves the
// panel open with what was typed.
void TFrmImportacaoXml::lblbtnGravarClick()
{
    if (!fCadastro) return;
    // A price typed "24.95" is no amount: refused before anything is registered.
    for (const auto& [entrada, nome] : {std::pair<QLineEdit*, const char*>{edtCadCusto, "Custo"}, {edtCadVenda, "Venda"}})
        if (!qv::trim(S(entrada->text())).empty() && !importacao::LerNumero(S(entrada->text()))) {
            TExibirMensagem::Exibir(this, "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(nome, S(entrada->text())));
            entrada->setFocus();
            return;
        }
    if (qv::trim(S(edtCadTributacao->text())).empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A Tributação Não está definida para o produto"});
        return;
    }
    // The supplier is settled before the product is written, because the link needs its number.
    if (!CadastrarFornecedor() || Inteiro(vEmpresaNF) < 1) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível localizar ou cadastrar o fornecedor <S1>. O produto não foi cadastrado.",
                                {S(edtEmpresa_Cnpj->text())});
        return;
    }
    TfrmImportacaoXmlFrame& f = *fCadastro;
    const std::string tipo = S(cbxCadTipoItemSped->currentText());
    TClassProduto produto;
    importacao::MontarProdutoNovo(produto, ItemDoFrame(f), importacao::LerNumero(S(f.edtQuantidade->text())).value_or(0),
                                  S(edtCadTributacao->text()), tipo, qv::now());
    // The product is built from the note's item and then these fields overwrite it with what the
    // panel shows. The order matters: reversed, the item's values would replace the user's
    // corrections.
    produto.Descricao = S(edtCadDescricao->text());
    produto.Unidade = S(edtCadUnidade->text());
    produto.Custo = Currency::fromDouble(importacao::LerNumero(S(edtCadCusto->text())).value_or(0));
    produto.Venda = Currency::fromDouble(importacao::LerNumero(S(edtCadVenda->text())).value_or(0));
    produto.Ncm = S(edtCadNcm->text());
    produto.Cest = S(edtCadCest->text());
    if (!DmProduto->Incluir(produto)) return;   // the overlay stays open, the row unchanged
    TClassNotaFiscalRefProdCli vinculo;
    vinculo.Empresa_Ref = Inteiro(vEmpresaNF);
    vinculo.Produto_Ref = DmProduto->RefRetornoIncluir;
    vinculo.CodProdutoNf = S(f.edtCodigoXml->text());
    // A link not written here (the module said so) is written by the save: the row keeps the
    // new product's code, and the save links every coded row not linked yet.
    DmImportacaoXml->IncluirNFRefProCli(vinculo);
    f.edtCodigoSistema->setText(QString::number(DmProduto->RefRetornoIncluir));
    f.edtDescricaoSistema->setText(edtCadDescricao->text());
    f.edtUnidade->setText(edtCadUnidade->text());
    f.cbxTipoItem->setCurrentIndex(cbxCadTipoItemSped->currentIndex());
    f.edtNcm->setText(edtCadNcm->text());
    f.edtCest->setText(edtCadCest->text());
    f.edtTributacao->setText(edtCadTributacao->text());
    // The row now stands for a registered product, so it is no longer marked to be registered.
    f.SetImportar(false);
    lblbtnCancelarClick();
}

void TFrmImportacaoXml::BuscarNcm()
{
    nlohmann::json l;
    if (SelecionarLinhaTabela("Ncm", "NCM", this, "codigo", S(edtCadNcm->text()), l)) edtCadNcm->setText(Q(CampoLinhaTabela(l, "codigo")));
}

void TFrmImportacaoXml::BuscarCest()
{
    nlohmann::json l;
    // The search goes by the NCM in the panel, not by the CEST typed, and offers the CEST codes
    // for that NCM.
    if (SelecionarLinhaTabela("Cest", "CEST", this, "ncm", S(edtCadNcm->text()), l)) edtCadCest->setText(Q(CampoLinhaTabela(l, "codigo")));
}

void TFrmImportacaoXml::BuscarTributacaoCadastro()
{
    nlohmann::json l;
    // Shown for a pick (a code searches silently).
    if (SelecionarLinhaTabela("Tributacao", "Tributação", this, "referencia", "", l))
        edtCadTributacao->setText(Q(CampoLinhaTabela(l, "referencia")));
}

bool TFrmImportacaoXml::eventFilter(QObject* o, QEvent* e)
{
    // The header lists are stepped with the arrows and Enter only.
    if ((o == cbxTipoNotaFiscal || o == cbxTipoOperacao || o == cbxMovimentacao || o == cbxEstoqueImportacao) &&
        e->type() == QEvent::KeyPress) {
        // Answering true consumes the key, so typing a letter does not change the choice. The
        // entry CFOP list has the filter installed too but is not in the condition above, so it
        // takes all keys.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Return &&
            k != Qt::Key_Enter)
            return true;
    }
    return TfrmPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- entry CFOPs

std::string TFrmImportacaoXml::tipoOperacao() const { return S(cbxTipoOperacao->currentText()).substr(0, 3); }

// Works out the entry CFOP of all rows when Item is negative, or of the one row at that list
// index. A full pass also refills the CFOP list and, unless isTipoOperacao is true, the list of
// operations. That flag is set when the user has just chosen an operation, which rebuilding the
// list would lose. True means failure, with the message already shown.
bool TFrmImportacaoXml::PreencherCfopItens(int Item, bool isTipoOperacao)
{
    try {
        TDocumentoCfopEntrada doc;
        const std::string tipoNF = qv::trim(S(cbxTipoNotaFiscal->currentText()));
        doc.TipoNotaFiscal = tipoNF;
        if (Documento.IsNFe()) {
            doc.ModeloRegistro = importacao::ModeloRegistro(tipoNF);
            doc.ModeloNF = "55";
            doc.UFEmitente = Documento.NFe().Emit.EnderEmit.UF;
        } else {
            doc.ModeloRegistro = "SS";
            doc.ModeloNF = std::to_string(Documento.CTe().ide.modelo);
            doc.UFEmitente = Documento.EmitenteCTe().enderEmit.UF;
        }
        IOfertaCfopEntrada& oferta = OfertaCfopEntrada();
        std::vector<std::string> escolhas;
        if (Item < 0) {
            FTributacoes.clear();   // registrations are read again for a recomputation of all rows
            // On a full pass a CT-e leaves the entry CFOP open and locks the note type, and an
            // NF-e does the opposite. The lock on the CFOP may be lifted again at the end, once
            // the choices are known.
            cbxCfopDescricao->setEnabled(!Documento.IsNFe());
            lblCfopDescricao->setEnabled(!Documento.IsNFe());
            cbxTipoNotaFiscal->setEnabled(Documento.IsNFe());
        }
        escolhas = oferta.CfopsEntrada(doc);
        TContextoCfop contexto = oferta.ContextoItem(doc);
        // When the context for the items names no CFOPs, the document's general choices serve
        // instead.
        if (contexto.CfopsDisponiveis.empty()) contexto.CfopsDisponiveis = escolhas;
        // Holds one CFOP text per row in list order, including the rows not recomputed, so that
        // the majority is taken over the whole note.
        std::vector<std::string> tally;
        for (std::size_t i = 0; i < ListaImportacaoXmlFrame.size(); ++i) {
            TfrmImportacaoXmlFrame& f = *ListaImportacaoXmlFrame[i].Frame;
            if (Item < 0 || Item == int(i)) {
                const nfe::TDetCollectionItem& item = ItemDoFrame(f);
                // The entry CFOP follows the operation the note declares: the item's ICMS situation
                // and ST as the supplier gave them, whether or not the row is linked to a product
                // (the product's own situation is the one the shop sells it with) and whatever
                // taxation a CFOP put on the row. A linked product gives its fuel code when the
                // note has none.
                const std::string cst = importacao::CstIcmsItem(item.Imposto.ICMS);
                // An ANP code of 0 means that the note has none and becomes empty text, which lets
                // the linked product's code take its place further down.
                std::string anp = item.Prod.comb.cProdANP > 0 ? std::to_string(item.Prod.comb.cProdANP) : std::string();
                const Currency st = item.Imposto.ICMS.vICMSST;
                std::string produto = S(f.edtCodigoXml->text());
                // A row without a product code gives "0" here, and that value skips the product
                // read.
                const std::string codigo = std::to_string(Inteiro(S(f.edtCodigoSistema->text())));
                auto lido = FProdutosCfop.find(codigo);
                // The second find works because a successful LerProduto puts the product into
                // FProdutosCfop. A failed read leaves the iterator at the end, and the row goes on
                // with the supplier's code.
                if (lido == FProdutosCfop.end() && codigo != "0" && LerProduto(codigo)) lido = FProdutosCfop.find(codigo);
                if (lido != FProdutosCfop.end()) {
                    if (anp.empty()) anp = lido->second.Anp;
                    produto = codigo;
                }
                // The context is shared by all rows, so the row's own current CFOP must be set
                // before each call.
                contexto.CfopAtual = S(f.cbxCfop->currentText());
                const TResultadoCfop r = CfopRespectivo(cst, anp, qv::trim(S(f.cbxTipoItem->currentText())), produto, tipoNF,
                                                        tipoOperacao(), st, contexto, ListaCfopMensagem);
                for (const std::string& alerta : r.Alertas) {
                    TExibirMensagem::Exibir(this, alerta);
                    // "CFOP correspondente (2.403;) não existe...": the codes the row asked for.
                    const std::string marca = "CFOP correspondente (";
                    // Takes the codes out of the message between the mark and the closing
                    // parenthesis. For "(2.403;)" the list is "2.403;": the first pass gives
                    // "2.403" and moves to position 6, which ends the loop. Without a closing
                    // parenthesis the length is 0 and nothing is added.
                    if (const auto p = alerta.find(marca); p != std::string::npos) {
                        const auto fim = alerta.find(')', p);
                        std::string lista = alerta.substr(p + marca.size(), fim == std::string::npos ? 0 : fim - p - marca.size());
                        for (std::size_t a = 0, b; a < lista.size(); a = b + 1) {
                            b = lista.find(';', a);
                            if (b == std::string::npos) b = lista.size();
                            const std::string codigo = qv::trim(lista.substr(a, b - a));
                            // Several rows may ask for the same code; it is kept once, so the
                            // message about missing CFOPs does not repeat it.
                            if (!codigo.empty() && std::find(CfopsPedidos.begin(), CfopsPedidos.end(), codigo) == CfopsPedidos.end())
                                CfopsPedidos.push_back(codigo);
                        }
                    }
                }
                // A single row already has its list and can select in it. On a full pass the rows'
                // lists are filled only later, so the text is written as it is and also kept in a
                // property. The tally below reads that property, so the CFOP worked out is what
                // counts.
                if (Item >= 0) f.SetarCfop(r.Cfop);
                else f.cbxCfop->setEditText(Q(r.Cfop)), f.setProperty("cfopDerivado", Q(r.Cfop));
            }
            const QString texto = Item < 0 ? f.property("cfopDerivado").toString() : f.cbxCfop->currentText();
            tally.push_back(S(texto));
        }
        if (Item < 0) {
            cbxCfopDescricao->blockSignals(true);
            cbxCfopDescricao->clear();
            // Runs parallel to the entries of the list: position i holds the taxation of entry i,
            // or empty text when it has none. Blank choices are skipped for both, which keeps the
            // positions equal.
            cbxCfopDescricaoTributacao.clear();
            for (const std::string& e : escolhas) {
                if (qv::trim(e).empty()) continue;
                cbxCfopDescricao->addItem(Q(e));
                std::string tributacao;
                // The first seven characters of the entry serve as the code, the same cut
                // IncluirRegistro makes when it looks up the chosen CFOP.
                if (Ler([&] { return DmCfop->Buscar("codigo=" + e.substr(0, 7) + "&"); }) && TemLinha(DmCfop->Tabela())) {
                    DmCfop->Tabela().first();
                    const auto t = DmCfop->Tabela().field("Tributacao_Ref").asInteger();
                    if (t > 0) tributacao = std::to_string(t);
                }
                cbxCfopDescricaoTributacao.push_back(tributacao);
            }
            cbxCfopDescricao->blockSignals(false);
            std::vector<std::string> entradas;
            for (int i = 0; i < cbxCfopDescricao->count(); ++i) entradas.push_back(S(cbxCfopDescricao->itemText(i)));
            for (std::size_t i = 0; i < ListaImportacaoXmlFrame.size(); ++i) {
                TfrmImportacaoXmlFrame& f = *ListaImportacaoXmlFrame[i].Frame;
                // The row gets its list first and then selects in it. The tally is read back
                // afterwards, because what the row ended up with may differ from the text worked
                // out.
                f.DefinirCfops(entradas, cbxCfopDescricaoTributacao);
                f.SetarCfop(tally[i]);
                tally[i] = S(f.cbxCfop->currentText());
            }
            if (!isTipoOperacao) {
                cbxTipoOperacao->blockSignals(true);
                cbxTipoOperacao->clear();
                for (const std::string& t : oferta.TiposOperacao(doc))
                    if (!qv::trim(t).empty()) cbxTipoOperacao->addItem(Q(t));
                cbxTipoOperacao->setCurrentIndex(cbxTipoOperacao->count() > 0 ? 0 : -1);
                cbxTipoOperacao->blockSignals(false);
            }
        }
        const std::string maioria = importacao::CfopMaioria(tally);
        // While this is true cbxCfopDescricaoChange returns at once, so choosing the majority here
        // cannot rewrite the rows.
        isAtualizacaoCfopEntrada = true;
        std::vector<std::string> entradas;
        for (int i = 0; i < cbxCfopDescricao->count(); ++i) entradas.push_back(S(cbxCfopDescricao->itemText(i)));
        int indice = importacao::IndiceCfop(maioria, entradas);
        // A majority that is not among the entries falls back to the first one. With no entries
        // the index stays at -1 and the list shows its placeholder.
        if (indice < 0 && !entradas.empty()) indice = 0;
        cbxCfopDescricao->setCurrentIndex(indice);
        isAtualizacaoCfopEntrada = false;
        // Remembered as the previous choice: cbxCfopDescricaoChange uses it to tell which rows
        // follow the header.
        FAntCfop = S(cbxCfopDescricao->currentText());
        if (Documento.IsNFe()) {
            // For an NF-e the CFOPs are worked out from the items, so the header list is opened
            // just when the chosen entry is reported as repeated among the entries, or when there
            // is none.
            const bool variantes = importacao::CfopRepetido(FAntCfop, entradas);
            // With no entry CFOP at all the choice is not hidden away disabled: it says so, and
            // the save names what to register.
            cbxCfopDescricao->setEnabled(variantes || entradas.empty());
            lblCfopDescricao->setEnabled(variantes || entradas.empty());
            cbxCfopDescricao->setPlaceholderText(entradas.empty() ? QStringLiteral("Nenhum CFOP de entrada cadastrado") : QString());
            if (entradas.empty() && Item < 0 && FAvisarSemCfop) TExibirMensagem::Exibir(this, MensagemSemCfopEntrada());
        }
        if (cbxTipoOperacao->currentIndex() >= cbxTipoOperacao->count()) {
            cbxTipoOperacao->blockSignals(true);
            cbxTipoOperacao->setCurrentIndex(0);
            cbxTipoOperacao->blockSignals(false);
        }
        return false;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Os CFOPs dos itens não foram preenchidos: <S1>", {e.what()});
        return true;
    }
}

std::string TFrmImportacaoXml::MensagemSemCfopEntrada() const
{
    // With the codes 2.403 and 1.102 gathered, the message contains ": os itens pedem 2.403,
    // 1.102"; with none gathered that part is left out.
    std::string codigos;
    for (const std::string& c : CfopsPedidos) codigos += (codigos.empty() ? "" : ", ") + c;
    return "Alerta#Nenhum CFOP de entrada cadastrado serve a esta nota (" + qv::trim(S(cbxTipoNotaFiscal->currentText())) +
           ", modelo " + (Documento.IsNFe() ? std::string("55") : std::to_string(Documento.CTe().ide.modelo)) + ")" +
           (codigos.empty() ? std::string() : ": os itens pedem " + codigos) +
           ". Cadastre o CFOP de entrada em Configurações, botão \"CFOP\" (com a série do modelo da nota), e clique em \"Gravar\" de novo.";
}

// Called at the start of a save, so that someone who has just registered a missing payment form,
// account or CFOP can save again without reloading the XML. Just the lists that are still empty
// are read, so choices already made are kept.
void TFrmImportacaoXml::RelerCadastrosVazios()
{
    bool releu = false;
    if (TiposDocumento.empty() && Ler([&] { return DmTipoDocumento->Buscar(""); })) {
        PreencherTiposDocumento();
        releu = true;
    }
    if (Contas.empty() && Ler([&] { return DmPlanoContas->Buscar("tipoconta=Efetiva&"); })) {
        PreencherPlanoContas();
        releu = true;
    }
    // The installment rows hold their own copies of the choices, so they must be given the new
    // lists.
    if (releu)
        for (const auto& e : ListaImportacaoXmlPagamentoFrame) e.Frame->DefinirListas(Contas, TiposDocumento);
    if (cbxCfopDescricao->count() == 0 && !ListaImportacaoXmlFrame.empty()) {
        // The messages already shown and the codes asked for stay: only the registrations are new.
        isAtualizacaoCfopEntrada = false;
        // Turns off the message about missing CFOPs for this pass, because btnGravarNFClick shows
        // it itself if the list is still empty.
        FAvisarSemCfop = false;
        PreencherCfopItens(-1, false);
        FAvisarSemCfop = true;
    }
}

void TFrmImportacaoXml::cbxCfopDescricaoChange()
{
    if (isAtualizacaoCfopEntrada || cbxCfopDescricao->currentIndex() < 0) return;
    const std::string nova = S(cbxCfopDescricao->currentText());
    if (!qv::trim(FAntCfop).empty()) {
        isAtualizacaoCfopEntrada = true;
        for (const auto& e : ListaImportacaoXmlFrame)
            if (importacao::CodigoCfop(S(e.Frame->cbxCfop->currentText())) == importacao::CodigoCfop(FAntCfop))
                e.Frame->SetarCfop(nova);
        isAtualizacaoCfopEntrada = false;
    }
    FAntCfop = nova;
}

void TFrmImportacaoXml::cbxTipoOperacaoChange()
{
    // Messages already shown and codes already asked for belong to the former operation. Clearing
    // them lets the recomputation report again; the operation list is kept because the user has
    // just chosen from it.
    ListaCfopMensagem.clear();
    CfopsPedidos.clear();
    PreencherCfopItens(-1, true);
}

void TFrmImportacaoXml::cbxTipoNotaFiscalClosePopup()
{
    TCarregando carregando(this, QStringLiteral("Atualizando..."));
    try {
        ListaCfopMensagem.clear();
        CfopsPedidos.clear();
        // The choices depend on the note type, so here the operations are rebuilt as well.
        PreencherCfopItens(-1, false);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // the items keep the CFOPs they had; the save checks them again
        TFuncoesApoioSistema::GravarLogFalha("TFrmImportacaoXml.cbxTipoNotaFiscalClosePopup");
    }
    // The referenced invoice belongs to returns just as they are chosen here. Estado reads whether
    // the field is hidden and sends 0 for other note types, so hiding it also drops its value from
    // the record.
    const bool devolucao = cbxTipoNotaFiscal->currentText() == QStringLiteral("Devolução");
    lblDevolucao_Ref->setVisible(devolucao);
    edtDevolucao_Ref->setVisible(devolucao);
    btnEditNotaFiscal_Ref->setVisible(devolucao);
}

// ---------------------------------------------------------------- installments

void TFrmImportacaoXml::PreencherTiposDocumento()
{
    // TiposDocumento, LBanco and LFormaNFe run in parallel: position i describes the same payment
    // form in all three. They are cleared together and filled together, and a row that is skipped
    // is skipped before any of them grows.
    TiposDocumento.clear();
    LBanco.clear();
    LFormaNFe.clear();
    cbxTipoDocumentoDescrIcao->clear();
    qv::MemTable& t = DmTipoDocumento->Tabela();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        const std::string cd = t.fieldIndex("CreditoDebito") >= 0 ? t.field("CreditoDebito").asString() : std::string();
        // Kept are the forms marked for debit, for both, or with no mark, since this entry is paid
        // and not received.
        if (cd != "Débito" && cd != "Todos" && !cd.empty()) continue;
        if (t.field("Referencia").asInteger() < 1) continue;
        // The number comes first in the text, as in "5 - Boleto", so the entry carries its own
        // reference.
        const std::string entrada = std::to_string(t.field("Referencia").asInteger()) + " - " + t.field("Descricao").asString();
        TiposDocumento.push_back(entrada);
        LBanco.push_back(t.fieldIndex("Banco_Ref") >= 0 ? std::to_string(t.field("Banco_Ref").asInteger()) : "0");
        LFormaNFe.push_back(t.fieldIndex("forma_Pgto_NFe") >= 0 ? qv::trim(t.field("forma_Pgto_NFe").asString()) : std::string());
        cbxTipoDocumentoDescrIcao->addItem(Q(entrada));
    }
    // The form the note is paid by, not the list's first: a note paid by bank slip is no cash bill.
    cbxTipoDocumentoDescrIcao->setCurrentIndex(cbxTipoDocumentoDescrIcao->findText(Q(FormaDaNota())));
}

// Takes the first payment of the NF-e and returns the first registered form with the same payment
// code. The text is empty for a CT-e, for a note without payments or when no form has the code,
// and the callers' findText then selects nothing.
std::string TFrmImportacaoXml::FormaDaNota() const
{
    if (!Documento.IsNFe() || Documento.NFe().pag.Count() == 0) return {};
    const std::string codigo = nfe::CodificarTipoPagamento(Documento.NFe().pag.Items(0).tPag);
    for (std::size_t i = 0; i < TiposDocumento.size() && i < LFormaNFe.size(); ++i)
        if (LFormaNFe[i] == codigo) return TiposDocumento[i];
    return {};
}

// The search already asks for "Efetiva" accounts, and the type is checked again here without
// regard to letter case. Of those, just accounts of type "Pagar" or with no type are offered.
void TFrmImportacaoXml::PreencherPlanoContas()
{
    Contas.clear();
    qv::MemTable& t = DmPlanoContas->Tabela();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        if (t.field("Referencia").asInteger() < 1) continue;
        if (qv::toLowerAscii(t.field("TipoConta").asString()) != "efetiva") continue;
        const std::string tipo = t.fieldIndex("Tipo") >= 0 ? t.field("Tipo").asString() : std::string();
        if (tipo != "Pagar" && !tipo.empty()) continue;
        Contas.push_back(std::to_string(t.field("Referencia").asInteger()) + " - " + t.field("Descricao").asString());
    }
}

// Adds one row for each initial installment and sums them into PagValorTotal, the amount the rows
// are later checked against. It does not remove rows, so limparLinhas must have run. False lets
// the load go on.
bool TFrmImportacaoXml::CarregarParcelas()
{
    PagValorTotal = Currency();
    const std::string forma = FormaDaNota();
    cbxTipoDocumentoDescrIcao->setCurrentIndex(cbxTipoDocumentoDescrIcao->findText(Q(forma)));
    for (const importacao::TParcela& p : importacao::ParcelasIniciais(Documento)) {
        AdicionarParcela(p.Numero, p.Numero, "", forma, importacao::TextoValor(p.Valor.toDouble()), p.Vencimento);
        PagValorTotal += p.Valor;
    }
    // A note's duplicates are held to what the note leaves to pay, not to their own sum.
    if (Documento.IsNFe() && Documento.NFe().Cobr.Dup.Count() > 0) PagValorTotal = importacao::ValorAPagar(Documento);
    return false;
}

void TFrmImportacaoXml::AdicionarParcela(int Referencia, int NumeroParcela, const std::string& Conta,
                                         const std::string& TipoDocumento, const std::string& Valor, TDateTime Vencimento)
{
    auto* f = new TFrmImportacaoXmlPagamentoFrame(lytParcelas->parentWidget(), this);
    f->Iniciar(Referencia, NumeroParcela, Contas, TiposDocumento, Conta, TipoDocumento, Valor, Vencimento);
    // Goes in before the layout's closing stretch, so that the installments stay in order of
    // creation.
    lytParcelas->insertWidget(lytParcelas->count() - 1, f);
    ListaImportacaoXmlPagamentoFrame.push_back({Referencia, f});
}

namespace {

// Copies the rows for IncluirParcelas. The value is left at its default because the caller writes
// the resulting values back to the rows. A due date that cannot be parsed becomes 0.
std::vector<importacao::TParcela> ParcelasDaTela(const std::vector<TImportacaoXmlPagamentoFrame>& lista)
{
    std::vector<importacao::TParcela> p;
    for (const auto& e : lista) {
        importacao::TParcela x;
        x.Numero = Inteiro(S(e.Frame->edtPagNumeroParcela->text()));
        x.Vencimento = qv::parseDateBR(S(e.Frame->edtPagVencimento->text())).value_or(0);
        x.FormaPagamento = S(e.Frame->cbxPagTipoDocumento->currentText());
        x.Conta = S(e.Frame->cbxPagClassificacaoConta->currentText());
        p.push_back(x);
    }
    return p;
}

} // namespace

void TFrmImportacaoXml::lblbtnIncluirClick()
{
    // The number is checked before any row changes.
    const auto n = importacao::LerNumeroParcelas(S(edtTipoDocumentoNumParcela->text()));
    if (!n) {
        TExibirMensagem::Exibir(this, "Alerta#Informe em \"Nº Parcelas\" um número inteiro de 1 a 999.");
        return;
    }
    std::vector<importacao::TParcela> parcelas = ParcelasDaTela(ListaImportacaoXmlPagamentoFrame);
    // Marks where the old rows end. Rows before it keep their frame and just get a new value,
    // while those from it on are created. With 1 row on screen and 3 installments after the call,
    // index 0 is refreshed and indexes 1 and 2 become new rows.
    const std::size_t existentes = parcelas.size();
    importacao::IncluirParcelas(parcelas, *n, PagValorTotal, S(cbxTipoDocumentoDescrIcao->currentText()), qv::today());
    for (std::size_t i = 0; i < existentes; ++i)
        ListaImportacaoXmlPagamentoFrame[i].Frame->edtPagValor->setText(Q(importacao::TextoValor(parcelas[i].Valor.toDouble())));
    for (std::size_t i = existentes; i < parcelas.size(); ++i)
        AdicionarParcela(parcelas[i].Numero, parcelas[i].Numero, "", parcelas[i].FormaPagamento,
                         importacao::TextoValor(parcelas[i].Valor.toDouble()), parcelas[i].Vencimento);
}

void TFrmImportacaoXml::lblbtnReparcelarClick()
{
    // Checked before the rows are deleted, so that an invalid number leaves the present
    // installments in place. After the deletion the include step starts from an empty list and the
    // whole total is divided anew.
    if (!importacao::LerNumeroParcelas(S(edtTipoDocumentoNumParcela->text()))) {
        TExibirMensagem::Exibir(this, "Alerta#Informe em \"Nº Parcelas\" um número inteiro de 1 a 999.");
        return;
    }
    for (auto& e : ListaImportacaoXmlPagamentoFrame) delete e.Frame;
    ListaImportacaoXmlPagamentoFrame.clear();
    lblbtnIncluirClick();
}

// Lets the user pick an account for one installment and then spreads it to the empty ones through
// AjustarPagamento. The installments' lists are refreshed in between, so the account has to be
// found again in the new list.
void TFrmImportacaoXml::EscolherClassificacaoConta(TFrmImportacaoXmlPagamentoFrame& parcela)
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("PlanoContas", "Classificação de Conta", this, "", "", linha)) return;
    const std::string ref = qv::trim(CampoLinhaTabela(linha, "referencia"));
    if (ref.empty() || ref == "0") return;
    // The account picked may be newer than the list loaded earlier, so the accounts are read again
    // before it is searched for.
    if (Ler([&] { return DmPlanoContas->Buscar("tipoconta=Efetiva&"); })) PreencherPlanoContas();
    for (const auto& e : ListaImportacaoXmlPagamentoFrame) e.Frame->DefinirListas(Contas, TiposDocumento);
    // The separator is part of what is compared: "7 - " matches account 7 and not "70 - ". rfind
    // with position 0 tests just the start of the text.
    const std::string prefixo = ref + " - ";
    int indice = -1;
    for (int i = 0; i < parcela.cbxPagClassificacaoConta->count() && indice < 0; ++i)
        if (S(parcela.cbxPagClassificacaoConta->itemText(i)).rfind(prefixo, 0) == 0) indice = i;
    if (indice < 0) {
        TExibirMensagem::Exibir(this, "Alerta#A classificação " + ref +
                                          " não é uma conta Efetiva de pagamento: escolha ou cadastre uma conta Efetiva do "
                                          "tipo Pagar.");
        return;
    }
    parcela.cbxPagClassificacaoConta->setCurrentIndex(indice);
    AjustarPagamento();
}

// Fills empty payment forms and accounts with the first one found above them. Forms "", A, "", B
// become "", A, A, B: an empty row before the first filled one stays empty, and B does not replace
// A as the value passed on. SetPreenchido runs for each row once its lists have been settled.
void TFrmImportacaoXml::AjustarPagamento()
{
    std::string forma, conta;
    for (const auto& e : ListaImportacaoXmlPagamentoFrame) {
        TFrmImportacaoXmlPagamentoFrame& f = *e.Frame;
        if (f.cbxPagTipoDocumento->currentText().isEmpty()) {
            if (!forma.empty()) f.cbxPagTipoDocumento->setCurrentIndex(f.cbxPagTipoDocumento->findText(Q(forma)));
        } else if (forma.empty()) {
            forma = S(f.cbxPagTipoDocumento->currentText());
        }
        if (f.cbxPagClassificacaoConta->currentText().isEmpty()) {
            if (!conta.empty()) f.cbxPagClassificacaoConta->setCurrentIndex(f.cbxPagClassificacaoConta->findText(Q(conta)));
        } else if (conta.empty()) {
            conta = S(f.cbxPagClassificacaoConta->currentText());
        }
        f.SetPreenchido();
    }
}

// True means that the save must stop, with the message shown and the payment tab selected. The
// values are compared with PagValorTotal first; when they agree, an NF-e also has its due dates
// compared with the issue date.
bool TFrmImportacaoXml::ParcelasDiferentesTotal()
{
    std::vector<std::string> valores;
    for (const auto& e : ListaImportacaoXmlPagamentoFrame) valores.push_back(S(e.Frame->edtPagValor->text()));
    std::string erro;
    if (importacao::ParcelasConferemTotal(valores, PagValorTotal, erro)) {
        // Due dates are checked only on a note, whose issue date the duplicates follow.
        if (!Documento.IsNFe()) return false;
        const std::string antes = importacao::ParcelaAntesDaEmissao(Estado().Parcelas, Documento.NFe().Ide.dEmi);
        if (antes.empty()) return false;
        tabPrincipal->setCurrentIndex(3);
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {antes});
        return true;
    }
    tabPrincipal->setCurrentIndex(3);
    // A text in erro describes a value that could not be compared; when it is empty the rows were
    // readable and simply do not add up to the total.
    if (!erro.empty()) TExibirMensagem::Exibir(this, "Alerta#" + erro);
    else
        TExibirMensagem::Exibir(this, "Alerta#Valor total das parcelas está diferente do valor total da nota.\rValor total da nota <S1>",
                                {importacao::TextoValor(PagValorTotal.toDouble())});
    return true;
}

// One installment without a form is enough to stop the save; the caller then tells a missing
// choice from an empty list of forms.
bool TFrmImportacaoXml::ParcelaSemFormaPagamento() const
{
    for (const auto& e : ListaImportacaoXmlPagamentoFrame)
        if (e.Frame->cbxPagTipoDocumento->currentText().isEmpty()) return true;
    return false;
}

// Same rule for the account of each installment.
bool TFrmImportacaoXml::ParcelaSemConta() const
{
    for (const auto& e : ListaImportacaoXmlPagamentoFrame)
        if (e.Frame->cbxPagClassificacaoConta->currentText().isEmpty()) return true;
    return false;
}

// ---------------------------------------------------------------- saving

void TFrmImportacaoXml::CarregarEstoques()
{
    // Held at false while the list is filled, so that the list's handlers ignore the changes. The
    // enabled state is then set by hand, since the handler of cbxMovimentacao did nothing in the
    // meantime.
    FEstoquesCarregados = false;
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoqueImportacao, lblEstoqueImportacao, FEstoqueReferencia,
                                      cbxMovimentacao->currentIndex() != 2);
    FEstoquesCarregados = true;
    const bool ativo = cbxMovimentacao->currentIndex() != 2;
    cbxEstoqueImportacao->setEnabled(ativo);
    lblEstoqueImportacao->setEnabled(ativo);
}

// A CFOP made up of blanks counts as missing.
bool TFrmImportacaoXml::ItemSemCfop() const
{
    for (const auto& e : ListaImportacaoXmlFrame)
        if (e.Frame->cbxCfop->currentText().trimmed().isEmpty()) return true;
    return false;
}

// Collects the supplier codes of all rows whose taxation is empty or zero, so that the user sees
// them in one message instead of one at each attempt.
bool TFrmImportacaoXml::ItemSemTributacao()
{
    std::string codigos;
    for (const auto& e : ListaImportacaoXmlFrame)
        if (Inteiro(S(e.Frame->edtTributacao->text())) == 0)
            codigos += (codigos.empty() ? "" : ", ") + qv::trim(S(e.Frame->edtCodigoXml->text()));
    if (codigos.empty()) return false;
    TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A Tributação Não está definida nos produtos : " + codigos});
    return true;
}

// A supplier that is found and has its Estado filled in is used as it is. One found without Estado
// is sent again with the note's data under its own number, and one not found is sent as new. On
// success vEmpresaNF holds the number for the links and the record.
bool TFrmImportacaoXml::CadastrarFornecedor()
{
    const std::string digitos = TFuncoesApoio::RetirarMascaraCnpjCpf(S(edtEmpresa_Cnpj->text()));
    if (!Ler([&] { return DmEmpresa->Buscar("cnpj=" + digitos + "&"); })) return false;
    qv::MemTable* t = &DmEmpresa->Tabela();
    if (!TemLinha(*t) || t->field("Referencia").asInteger() < 1) {
        if (Ler([&] { return DmEmpresa->Buscar("cpf=" + digitos + "&"); })) t = &DmEmpresa->Tabela();
    }
    vEmpresaNF.clear();
    bool completo = false;
    if (TemLinha(*t)) {
        t->first();
        if (t->field("Referencia").asInteger() > 0) vEmpresaNF = std::to_string(t->field("Referencia").asInteger());
        completo = t->fieldIndex("Estado") >= 0 && !qv::trim(t->field("Estado").asString()).empty();
    }
    if (!vEmpresaNF.empty() && completo) return true;

    TClassEmpresaCompleto emp;
    const std::string cnpj = S(edtEmpresa_Cnpj->text());
    if (Documento.IsNFe()) {
        const auto& emi = Documento.NFe().Emit;
        // The flag is true for an issuer document of fewer than 14 letters and digits, so an
        // 11-digit CPF gives true. For a CT-e, below, it is always false.
        importacao::MontarFornecedor(emp, cnpj, importacao::SoDigitosLetras(emi.CNPJCPF).size() < 14, emi.xNome, emi.IE,
                                     importacao::OptanteSimples(emi.CRT), emi.EnderEmit, qv::now());
    } else {
        const auto& emi = Documento.EmitenteCTe();
        importacao::MontarFornecedor(emp, cnpj, false, emi.xNome, emi.IE, importacao::OptanteSimples(emi.CRT), emi.enderEmit,
                                     qv::now());
    }
    // Giving the existing number makes this a completion of the registered supplier instead of a
    // second one.
    if (!vEmpresaNF.empty()) (*emp.ListaEmpresa)[0]->Referencia = Inteiro(vEmpresaNF);
    if (!DmEmpresa->Incluir(emp)) return false;
    vEmpresaNF = std::to_string(DmEmpresa->RefRetornoIncluir);
    return DmEmpresa->RefRetornoIncluir > 0;
}

// Refreshes each row's product from its item, reading the product whole before changing it. An
// empty answer means that all were updated. IncluirRegistro calls it after the entry is stored, so
// a stop here goes into the final message and does not undo the entry.
std::string TFrmImportacaoXml::AtualizarProdutos()
{
    // The pass stops at the first product not updated; it and the ones after it are named.
    std::vector<std::string> codigos;
    for (const auto& e : ListaImportacaoXmlFrame)
        if (const std::string c = qv::trim(S(e.Frame->edtCodigoSistema->text())); !c.empty()) codigos.push_back(c);
    std::size_t i = 0;
    // Counts on i being the number of products already written. With codes 10, 11 and 12 and a
    // failure at 11, i is 1 and the text is "11, 12" followed by the reason. The codes were
    // gathered with the same test for empty as the loop below, so both run in step.
    auto faltam = [&](const std::string& motivo) {
        std::string r;
        for (std::size_t k = i; k < codigos.size(); ++k) r += (r.empty() ? "" : ", ") + codigos[k];
        return r + " (" + motivo + ")";
    };
    try {
        for (const auto& e : ListaImportacaoXmlFrame) {
            TfrmImportacaoXmlFrame& f = *e.Frame;
            const std::string codigo = qv::trim(S(f.edtCodigoSistema->text()));
            if (codigo.empty()) continue;
            if (!LerProduto(codigo)) return faltam("o produto " + codigo + " não foi lido");
            TBindSource fonte;
            fonte.SetDataSet(&TabelaProduto());
            TClassProduto produto;
            Controlador()->CarregarObjeto(produto, TDmProduto::kTabelaProduto, &fonte);
            importacao::AtualizarProdutoDoItem(produto, ItemDoFrame(f), importacao::LerNumero(S(f.edtQuantidade->text())).value_or(0));
            if (!DmProduto->Alterar(produto, "Importação XML >> Atualizar")) return faltam("o produto " + codigo + " não foi gravado");
            ++i;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        return faltam(e.what());
    }
    return {};
}

// Takes a copy of what the screen holds, in the form the import rules work with. It changes
// nothing, so it is used for the due date check, for the trial build before saving and for the
// final record.
importacao::TEstadoImportacao TFrmImportacaoXml::Estado() const
{
    importacao::TEstadoImportacao e;
    e.TipoNotaFiscal = S(cbxTipoNotaFiscal->currentText());
    e.Movimentacao = cbxMovimentacao->currentIndex();
    e.EstoqueReferencia = FEstoqueReferencia;
    e.EmpresaNF = vEmpresaNF;
    // An entry date that cannot be parsed falls back to today here; btnGravarNFClick refuses such
    // a date before it builds the record.
    e.DataEntrada = qv::dateOf(qv::parseDateBR(qv::trim(S(edtDataEntrada->text()))).value_or(qv::today()));
    // Asks isHidden and not isVisible because the field is not visible while another tab is open;
    // isHidden tells whether it was hidden on purpose, as it is for anything but a return.
    e.DevolucaoRef = !edtDevolucao_Ref->isHidden() ? Inteiro(S(edtDevolucao_Ref->text())) : 0;
    e.OrdemCompraRef = Inteiro(S(edtOrdemCompra_Ref->text()));
    // These two are filled by IncluirRegistro just before the final build; in earlier calls they
    // hold whatever was there before.
    e.CfopRef = CFOP_Ref;
    e.CfopDesc = CFOP_Desc;
    e.TiposDocumento = TiposDocumento;
    e.LBanco = LBanco;
    for (const auto& x : ListaImportacaoXmlFrame) e.Itens.push_back(x.Frame->Linha());
    for (const auto& x : ListaImportacaoXmlPagamentoFrame) {
        importacao::TLinhaParcela p;
        p.Numero = S(x.Frame->edtPagNumeroParcela->text());
        p.Vencimento = S(x.Frame->edtPagVencimento->text());
        p.Valor = S(x.Frame->edtPagValor->text());
        p.FormaPagamento = S(x.Frame->cbxPagTipoDocumento->currentText());
        p.Conta = S(x.Frame->cbxPagClassificacaoConta->currentText());
        e.Parcelas.push_back(p);
    }
    return e;
}

// Everything that can refuse the save is asked first, and nothing is written until the trial build
// has passed. Then come supplier, products with links, and the entry, in that order, since each
// needs the number created by the one before. If a product step stops, what is already written
// stays, and the next save finds it by the codes on the rows.
void TFrmImportacaoXml::btnGravarNFClick()
{
    // A second click during a save returns here, before it can start writing the same note.
    if (FGravando) return;
    // The stock list may not be loaded yet; the choice is read from it next, so it is loaded
    // first.
    if (!FEstoquesCarregados) CarregarEstoques();
    FEstoqueReferencia = TRegistroEstoqueSelecao::Referencia(cbxEstoqueImportacao);
    FGravando = true;
    // Resets FGravando on each of the many returns below and on exceptions. Without it one refused
    // save would block all later ones.
    struct TFim {
        bool& f;
        ~TFim() { f = false; }
    } fim{FGravando};
    TCarregando carregando(this, QStringLiteral("Gravando..."));
    RelerCadastrosVazios();
    // Installments are checked only when the entry moves the financial side. The total is compared
    // first, then the payment forms, then the accounts.
    if (MovimentaFinanceiro()) {
        if (ParcelasDiferentesTotal()) return;
        if (ParcelaSemFormaPagamento()) {
            if (TiposDocumento.empty())
                TExibirMensagem::Exibir(this, "Alerta#Nenhuma forma de pagamento de débito cadastrada para as parcelas. Cadastre-a em Configurações, botão \"Formas de Pagamento\" (Crédito/Débito \"Débito\" ou \"Todos\"), e clique em \"Gravar\" de novo.");
            else
                TExibirMensagem::Exibir(this, "Alerta#Exite(m) parcela(s) sem forma de pagamento: escolha o \"Tipo Documento\" de cada parcela em vermelho.");
            return;
        }
        if (ParcelaSemConta()) {
            if (Contas.empty())
                TExibirMensagem::Exibir(this, "Alerta#Nenhuma classificação de conta de pagamento cadastrada para as parcelas. Cadastre uma conta Efetiva do tipo Pagar em Configurações, botão \"Classificação de Conta\", e clique em \"Gravar\" de novo.");
            else
                TExibirMensagem::Exibir(this, "Alerta#Exite(m) parcela(s) sem classificação de conta: escolha a \"Classificação de Conta\" de cada parcela em vermelho.");
            return;
        }
    }
    // Comes before the check for rows without a CFOP, because with no entry CFOP registered the
    // rows cannot have one, and this message says what has to be registered.
    if (Documento.IsNFe() && cbxCfopDescricao->count() == 0) {
        TExibirMensagem::Exibir(this, MensagemSemCfopEntrada());
        return;
    }
    if (ItemSemCfop()) {
        TExibirMensagem::Exibir(this, "Alerta#Exite(m) Cfop(s) não definidos nos produtos");
        return;
    }
    if (cbxCfopDescricao->currentText().trimmed().isEmpty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum Cfop encontrado para este modelo de NF");
        return;
    }
    // Repeats the question asked at load time, because the note may have been stored since then.
    if (NotaFiscalGravada()) {
        TExibirMensagem::Exibir(this, "Alerta#NF <S1> já está gravada. Exclua a NF <S2> para lançá-la novamente.",
                                {Documento.Numero(), Documento.Numero()});
        return;
    }
    if (ItemSemTributacao()) return;
    if (!qv::parseDateBR(qv::trim(S(edtDataEntrada->text())))) {
        TExibirMensagem::Exibir(this, "Alerta#<S1> não é uma data válida para \"Data Entrada\".", {S(edtDataEntrada->text())});
        return;
    }
    // The rows are read as the record will be built before anything is written, so that an
    // amount or date that is not one stops the save with nothing written.
    try {
        // A trial build whose result is dropped: it is run for the exceptions it raises.
        // IncluirRegistro builds the record again later, when the supplier number and the product
        // codes are known.
        importacao::MontarRegistroCompleto(Documento, Estado(), qv::now());
    } catch (const std::runtime_error& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return;
    }
    // Without the supplier the records would point at no company: the save stops.
    if (!CadastrarFornecedor() || Inteiro(vEmpresaNF) < 1) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível localizar ou cadastrar o fornecedor <S1>. A NF não foi gravada.",
                                {S(edtEmpresa_Cnpj->text())});
        return;
    }
    if (const std::string parada = GravarVinculosProdutos(); !parada.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#A NF não foi gravada: <S1>. Os produtos já cadastrados ficam; grave de novo para continuar.",
                                {parada});
        return;
    }
    // Brings the rows in line with the links just written, so that the record is built from
    // products that exist.
    IdentificarProdutos();
    IncluirRegistro();
}

// Stores the entry, then runs what depends on it: product update, purchase order, price screen and
// the final message. A refusal by Incluir returns false and leaves the screen open; after the
// entry is stored, a product that cannot be updated is just reported.
bool TFrmImportacaoXml::IncluirRegistro()
{
    lytPrincipal->setEnabled(false);
    // Enables the panel again on every way out, including the exceptions rethrown below.
    struct TReativar {
        QWidget* w;
        ~TReativar() { w->setEnabled(true); }
    } reativar{lytPrincipal};
    try {
        // Must come before the build, because Estado copies CFOP_Ref and CFOP_Desc into the
        // record.
        if (Ler([&] { return DmCfop->Buscar("codigo=" + S(cbxCfopDescricao->currentText()).substr(0, 7) + "&"); }) &&
            TemLinha(DmCfop->Tabela())) {
            DmCfop->Tabela().first();
            CFOP_Ref = std::int32_t(DmCfop->Tabela().field("Referencia").asInteger());
            CFOP_Desc = DmCfop->Tabela().field("Descricao").asString();
        }
        auto registro = importacao::MontarRegistroCompleto(Documento, Estado(), qv::now());
        if (!DmRegistroCompleto->Incluir(*registro)) return false;
        // The number of the new entry is kept here, and the price screen is opened with it at the
        // end.
        const std::int32_t ref = DmRegistroCompleto->RefRetornoIncluir;
        // The products follow the invoice only once the purchase is stored.
        const std::string semAtualizar = Documento.IsNFe() ? AtualizarProdutos() : std::string();
        if (Documento.IsNFe()) {
            const std::int32_t ordem = Inteiro(S(edtOrdemCompra_Ref->text()));
            if (ordem > 0) {
                // The question appears just when CompararOrdemCompra found a smaller quantity in
                // the note than in the order. Any answer but yes turns the residue off, and the
                // order is executed in both cases.
                if (ResidualOC && TExibirMensagem::Exibir(this, "Confirma#Ordem de Compra não entregue totalmente.\rCriar outra "
                                                                "Ordem de Compra com o residuo?") != mrSim)
                    ResidualOC = false;
                DmOrdemCompraCompleto->ExecutarOrdemCompra(std::to_string(ordem), ResidualOC);
            }
            if (AbrirAtualizacaoPreco()) AbrirAtualizacaoPreco()(this, ref);
        }
        Gravado = true;
        // The summary says what the signature's check could not reach here.
        const std::string assinatura = Documento.AvisoAssinatura();
        const std::string depois = assinatura.empty() ? std::string() : "\r" + assinatura;
        if (semAtualizar.empty())
            TExibirMensagem::Exibir(this, "Aviso#Nota Fiscal importada com sucesso<S1>", {depois});
        else
            TExibirMensagem::Exibir(this, "Aviso#Nota Fiscal importada com sucesso\rProdutos não atualizados com os dados da nota: <S1>. "
                                          "Atualize-os no cadastro de produtos.<S2>", {semAtualizar, depois});
        close();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const ERecalculoEstoqueEmAndamento&) {
        return false;   // the data layer has said why; the screen stays as it is
    } catch (const std::exception& e) {
        // Adds what was being done to the message and passes the error on, so the caller's
        // handling still sees an exception.
        throw std::runtime_error(std::string("Erro ao incluir Nota Fiscal: ") + e.what());
    }
}

// ---------------------------------------------------------------- purchase order

void TFrmImportacaoXml::btnEditOrdemCompra_RefClick()
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("OrdemCompra", "Ordem de Compra", this, "referencia", S(edtOrdemCompra_Ref->text()), linha)) return;
    edtOrdemCompra_Ref->setText(Q(CampoLinhaTabela(linha, "referencia")));
    VincularOrdemCompra();
}

// Checks the chosen order step by step: it exists, it is not executed, it belongs to the note's
// supplier, its total agrees, and its items agree. The first three end the link, while a
// difference in total or items can be accepted by the user. A refusal at any step empties the
// order field, so the save does not use it.
bool TFrmImportacaoXml::VincularOrdemCompra()
{
    lblErrosOC->hide();
    MemoErrosOC->hide();
    MemoErrosOC->clear();
    // Undoes the link and hides the list of differences. It returns false so that each refusal can
    // be written as a single return.
    auto cancelar = [this] {
        edtOrdemCompra_Ref->clear();
        lblErrosOC->hide();
        MemoErrosOC->hide();
        MemoErrosOC->clear();
        return false;
    };
    const std::int32_t ordem = Inteiro(S(edtOrdemCompra_Ref->text()));
    if (!Ler([&] { return DmOrdemCompraCompleto->Buscar("id=" + std::to_string(ordem) + "&"); })) return cancelar();
    qv::MemTable& t = DmOrdemCompraCompleto->Tabela();
    if (!TemLinha(t) || (t.first(), t.field("Referencia").asInteger() < 1)) {
        TExibirMensagem::Exibir(this, "Alerta#Ordem de Compra vinculada não existe na base de dados.");
        return cancelar();
    }
    if (qv::toUpperAscii(t.field("Executado").asString()) == "SIM") {
        TExibirMensagem::Exibir(this, "Alerta#Ordem de Compra vinculada se encontra executada. Para emitir a Nota Fiscal ela não "
                                      "pode estar executada.");
        return cancelar();
    }
    // Compared with the supplier found when the XML was loaded. If the issuer was not registered
    // then, that text is empty and no order matches.
    if (std::to_string(t.field("Empresa_Ref").asInteger()) != vFornecedorCarga) {
        TExibirMensagem::Exibir(this, "Alerta#Ordem de Compra vinculada possui uma empresa diferente da encontrada no XML.");
        return cancelar();
    }
    // This call also fills the order's item table, which CompararOrdemCompra reads further down
    // without searching again, so it has to come first.
    const Currency totalOC = TotalOrdemCompra(ordem);
    // Just the products' total of an NF-e is compared, since the order's total is without taxes; a
    // CT-e counts as zero.
    const Currency totalNF = Documento.IsNFe() ? Documento.NFe().Total.ICMSTot.vProd : Currency();
    if (fiscal::ArredondarMoeda2(totalOC) != fiscal::ArredondarMoeda2(totalNF)) {
        if (TExibirMensagem::Exibir(this,
                                    "Confirma#O valor da NF está diferente do valor da Ordem de Compra selecionada.\rValor da "
                                    "O.C.(sem impostos): <S1> / Valor da NF(Total dos Produtos): <S2>\rDeseja liberar a importação?",
                                    {importacao::TextoValor(totalOC.toDouble()), importacao::TextoValor(totalNF.toDouble())}) != mrSim)
            return cancelar();
    }
    if (!CompararOrdemCompra(ordem)) {
        lblErrosOC->show();
        MemoErrosOC->show();
        if (TExibirMensagem::Exibir(this, "Confirma#Existe diferença entre os itens da O.C. e do XML.\rDeseja proseguir?") != mrSim)
            return cancelar();
    }
    return true;
}

// Adds up ValorTotal of the order's items. The table stays loaded afterwards and is the one
// CompararOrdemCompra walks through.
Currency TFrmImportacaoXml::TotalOrdemCompra(std::int32_t Referencia)
{
    if (Referencia < 1) return {};
    if (!Ler([&] { return DmOrdemCompraCompleto->BuscarItem("codordemcompra=" + std::to_string(Referencia) + "&"); })) return {};
    Currency total;
    qv::MemTable& t = DmOrdemCompraCompleto->TabelaItem();
    if (!t.active()) return total;
    for (t.first(); !t.eof(); t.next()) total += t.field("ValorTotal").asCurrency();
    return total;
}

// Compares the order's items, already loaded by TotalOrdemCompra, with the rows in both
// directions. Each difference becomes a line in MemoErrosOC, and true means that there was none.
// ResidualOC is worked out anew each time.
bool TFrmImportacaoXml::CompararOrdemCompra(std::int32_t)
{
    MemoErrosOC->clear();
    ResidualOC = false;
    std::vector<std::string> linhas;
    std::vector<std::int64_t> produtosOC;
    qv::MemTable& t = DmOrdemCompraCompleto->TabelaItem();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            const std::int64_t produto = t.field("Produto_Ref").asInteger();
            if (produto < 1) continue;
            produtosOC.push_back(produto);
            const TfrmImportacaoXmlFrame* achado = nullptr;
            // The first row with the product is the one compared; later rows with the same product
            // are not added to it.
            for (const auto& e : ListaImportacaoXmlFrame)
                if (Inteiro(S(e.Frame->edtCodigoSistema->text())) == produto) {
                    achado = e.Frame;
                    break;
                }
            if (!achado) {
                linhas.push_back("O Produto " + std::to_string(produto) + " está na Ordem de Compra mas Não está no XML.");
                continue;
            }
            const std::string codigo = S(achado->edtCodigoSistema->text());
            const double qOC = t.field("Quantidade").asFloat();
            const double qNF = importacao::LerNumero(S(achado->edtQuantidade->text())).value_or(0);
            if (qOC != qNF) {
                linhas.push_back("A quantidade do Produto " + codigo + " está diferente entre a Ordem de Compra: " +
                                 importacao::TextoNumero(qOC) + " e o XML: " + importacao::TextoNumero(qNF));
                // Just a shortage leaves something to deliver. With 10 ordered and 8 in the note
                // the line is added and ResidualOC becomes true; with 12 in the note the line is
                // added and ResidualOC is left as it was.
                if (qNF < qOC) ResidualOC = true;
            }
            const double pOC = t.field("ValorUnitario").asFloat();
            const double pNF = importacao::LerNumero(S(achado->edtValorUnitario->text())).value_or(0);
            if (pOC != pNF)
                linhas.push_back("O valor unitário do Produto " + codigo + " está diferente entre a Ordem de Compra: " +
                                 importacao::TextoValor(pOC) + " e o XML: " + importacao::TextoValor(pNF));
        }
    // The opposite direction: rows whose product the order does not have. A row without a product
    // code counts as 0, which is never in produtosOC, so it is listed too.
    for (const auto& e : ListaImportacaoXmlFrame) {
        const std::int64_t produto = Inteiro(S(e.Frame->edtCodigoSistema->text()));
        if (std::find(produtosOC.begin(), produtosOC.end(), produto) == produtosOC.end())
            linhas.push_back("O Produto " + S(e.Frame->edtCodigoSistema->text()) + " está no XML mas não está na Ordem de Compra.");
    }
    for (const std::string& l : linhas) MemoErrosOC->appendPlainText(Q(l));
    return linhas.empty();
}

// ---------------------------------------------------------------- referenced invoice

void TFrmImportacaoXml::btnEditNotaFiscal_RefClick()
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("NotaFiscal", "Nota Fiscal", this, "numero", S(edtDevolucao_Ref->text()), linha)) return;
    // The search is by invoice number, but the field receives the record's Referencia, which is
    // what the validation and the record use.
    edtDevolucao_Ref->setText(Q(CampoLinhaTabela(linha, "Referencia")));
    ValidarNotaFiscalReferenciada();
}

// The invoice stays linked only when it is found, belongs to a stored entry and that entry is
// known not to be executed. In the other cases the field is emptied, so that Estado sends no
// reference.
void TFrmImportacaoXml::ValidarNotaFiscalReferenciada()
{
    const std::int32_t id = Inteiro(S(edtDevolucao_Ref->text()));
    bool valida = Ler([&] { return DmRegistroCompleto->BuscarNotaFiscalDevolucao("id=" + std::to_string(id) + "&"); });
    qv::MemTable& t = DmRegistroCompleto->TabelaNotaFiscalDevolucao();
    if (!valida || !TemLinha(t) || (t.first(), t.field("Registro_Ref").asInteger() < 1)) {
        TExibirMensagem::Exibir(this, "Alerta#NF vinculada não existe na base de dados ou não possui a mesma empresa.");
        edtDevolucao_Ref->clear();
        return;
    }
    // Three answers are possible: executed, not executed, or not known. The last one also stands
    // for the case where no checker is installed.
    const std::optional<bool> executado =
        RegistroExecutado() ? RegistroExecutado()(std::int32_t(t.field("Registro_Ref").asInteger())) : std::nullopt;
    if (!executado) {
        // The payment could not be checked (the read said why), so the invoice is not taken.
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível verificar o pagamento do registro da NF vinculada. A NF não "
                                      "foi vinculada; tente vinculá-la novamente.");
        edtDevolucao_Ref->clear();
    } else if (*executado) {
        TExibirMensagem::Exibir(this, "Alerta#Registro da NF vinculada se encontra executado. Para emitir Nota Fiscal de "
                                      "Devolução ele não pode estar executado.");
        edtDevolucao_Ref->clear();
    }
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Ncm");
// The constants exist for their initializers: each call runs as the program starts and declares a
// picker name that this screen passes to SelecionarLinhaTabela.
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("Cest");
[[maybe_unused]] const bool kSeletorUsado2 = DeclararSeletorUsado("Tributacao");
[[maybe_unused]] const bool kSeletorUsado3 = DeclararSeletorUsado("OrdemCompra");
[[maybe_unused]] const bool kSeletorUsado4 = DeclararSeletorUsado("NotaFiscal");
[[maybe_unused]] const bool kSeletorUsado5 = DeclararSeletorUsado("PlanoContas");
} // namespace

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCensoExecutado =
    RegistrarGancho("TFrmImportacaoXml::RegistroExecutado", [] { return static_cast<bool>(TFrmImportacaoXml::RegistroExecutado()); });
} // namespace
