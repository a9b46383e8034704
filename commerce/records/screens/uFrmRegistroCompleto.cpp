/*
 * Builds the records screen: an installment list, a wizard of tabs for the record being entered, a
 * side panel of totals, a column of commands and a pop-up menu of record kinds. Starting a new
 * record applies a kind to the tabs, then the advance button, F2 or a click on a tab runs a
 * MudarPara* step that prepares the tab before it is shown. The customer, header, items,
 * installments and invoice live in hosted screens; this one carries values between them and
 * recomputes the total in CalculoValorTotal. The items and installments tabs come from factories
 * and can be absent, hence the null checks around them. Commands are plugged in by name through
 * RegistrarComandoRegistro, and should be registered before a screen is built, because their
 * buttons are shown or hidden during construction.
 */
#include "uFrmRegistroCompleto.h"

#include "ucmdPadrao.h"
#include "uCensoImplementacoes.h"

#include "decimal.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "text.h"
#include "text_values.h"
#include "uCamposTela.h"
#include "uConfigG.h"
#include "uDmGerarRelatorio.h"
#include "uDmMinhaEmpresa.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFormulariosGlobais.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uComandosRegistro.h"
#include "uExecucaoProducao.h"
#include "uLoading.h"
#include "uPainelRegistro.h"
#include "uRegistroEstoqueSelecao.h"

using namespace qv::registro;

namespace {

// The command table is a static local to the function, built at the first call. A registration
// that runs while another source file's globals are being initialised therefore finds it ready,
// which a plain global would not guarantee.
std::map<std::string, TComandoRegistro>& comandos()
{
    static std::map<std::string, TComandoRegistro> c;
    return c;
}

// Holds the one import function, built at first use like the command table. It starts empty, and
// the readers test it before calling, since calling an empty std::function throws.
std::function<void(TfrmRegistroCompleto&)>& importacaoOrcamento()
{
    static std::function<void(TfrmRegistroCompleto&)> f;
    return f;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }
// Trims as well as uppercasing, so that stored codes such as " Ativo" compare equal to "ATIVO" in
// the tests below.
std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// Gives zero for a null, closed or empty table and for a field the table lacks, so that
// CalculoValorTotal can read the invoice's amount even when no record is loaded.
Currency moedaCampo(qv::MemTable* t, const char* nome)
{
    if (!t || !t->active() || t->isEmpty() || !TemCampo(t, nome)) return Currency();
    return t->field(nome).asCurrency();
}

// The form right an accessory command needs beyond the records' own: issuing invoices makes them,
// and a split or a recipe executed writes its own form's rows.
struct TDireitoComando {
    // botao must be spelled as the button's object name, because comandoPermitido matches it
    // against the same key that the command table and BotoesAcessorios use.
    const char* botao;
    const char* formulario;
    TDireitoFormulario direito;
};
// A button with no row here needs nothing more than what its own command asks. Several rows for
// one button would all have to be held, since comandoPermitido goes through the whole table.
const TDireitoComando kDireitosComandos[] = {
    {"btnEmitirNotaFiscal", "NotaFiscal", TDireitoFormulario::Inserir},
    {"btnExecutarPgto", "Registro", TDireitoFormulario::Editar},   // settling or reopening changes the record
    {"btnEmissaoMultiplaNF", "NotaFiscal", TDireitoFormulario::Inserir},
    {"btnExecutarDesmembramento", "Desmembramento", TDireitoFormulario::Inserir},
    {"btnExecutarReceita", "Receita", TDireitoFormulario::Inserir},
};

// The accessory commands other parts of the program bring, in the column's order (button, label,
// caption), between the slip and payment commands and the invoice one.
struct TAcessorio {
    const char* botao;
    const char* rotulo;
    const char* texto;
};
// The order of the rows is the order of the buttons in the column. The start-up check at the end
// also walks this table, so a button added here is both drawn and checked.
const TAcessorio kAcessorios[] = {
    {"btnFechamentoConta", "lblbtnFechamentoConta", "Fechamento de Conta"},
    {"btnRemessaRetornoBoletos", "lblbtnRemessaRetornoBoletos", "Remessa/Retorno Boletos"},
    {"btnDuplicarRegistro", "lblbtnDuplicarRegistro", "Duplicar Registro Selecionado"},
    {"btnDataEntrega", "lblDataEntrega", "Exec./Rec. Data Entrega"},
    {"btnImprimirEtiqueta", "lblbtnImprimirEtiqueta", "Imprimir Etiqueta"},
    {"btnExecutarDesmembramento", "lblbtnExecutarDesmembramento", "Executar Desmembramento"},
    {"btnExecutarReceita", "lblbtnExecutarReceita", "Executar Receita"},
    {"btnEntregaItens", "lblbtnEntregaItens", "Controle de Entrega"},
    {"btnEmissaoMultiplaNF", "lblbtnEmissaoMultiplaNF", "Emissão Múltipla de Nota Fiscal"},
    {"btnImportarRegistrosClinica", "lblbtnEmissaoRegistroClinica", "Importar Registros Clínica"},
};

// Whether the user holds what the command needs; when not, says which right lacks.
bool comandoPermitido(QWidget* tela, const std::string& botao)
{
    // Stops at the first right that is lacking, so at most one refusal is given per click.
    // MudarParaNotaFiscal calls this too, under the invoice button's name, so that reaching the
    // tab by the wizard needs the same right as the command.
    for (const TDireitoComando& d : kDireitosComandos)
        if (botao == d.botao && !ConferirDireito(tela, d.formulario, d.direito)) return false;
    return true;
}

} // namespace

// A second registration for the same button replaces the first. Screens already built look the
// command up again at each click and so run the new one, but a button hidden for lack of a command
// stays hidden in them.
void RegistrarComandoRegistro(const std::string& botao, TComandoRegistro acao) { comandos()[botao] = std::move(acao); }
// Unlike the commands, this can be registered after a screen is built: the menu asks whether an
// importer exists each time it opens.
void RegistrarImportacaoOrcamento(std::function<void(TfrmRegistroCompleto&)> importar) { importacaoOrcamento() = std::move(importar); }

int TfrmRegistroCompleto::IntervaloPrimeiraEsperaMs = 2000;
int TfrmRegistroCompleto::IntervaloEsperaMs = 5000;
std::function<int()> TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento;

// ---------------------------------------------------------------- set-up

TfrmRegistroCompleto::TfrmRegistroCompleto(QWidget* owner) : TfrmGridPadrao(owner, TModoCriacao::Create)
{
    setObjectName(QStringLiteral("frmRegistroCompleto"));
    // Counts milliseconds from the first call, not from the creation of the screen. The timer is
    // static, so the screens share one time base, and the first reading is about 0.
    Relogio = [] {
        static QElapsedTimer t;
        if (!t.isValid()) t.start();
        return t.elapsed();
    };
    TotaisPagina = {};
    // The widgets have to exist before the lines that follow: Configurar receives tbcDados, and
    // definirSufixo writes to the suffix label created there.
    montarTela();

    // The list: installments of every kind (or of one side, by the user's financial role).
    TConfigG* cfg = GetConfig();
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    DmRegistroCompletoValida = std::make_unique<TDmRegistroCompleto>();
    Configurar(DmRegistroCompleto.get(), TDmRegistroCompleto::kTabelaRegistro, 1,
               RecursoBuscaRegistros(cfg ? cfg->Operador_Financeiro : std::string()), "Registro", true, true, true, tbcDados);
    isTabelaRegistro = true;
    ApresentarTitulo(QStringLiteral("Registros"));
    lblFrmPadraoTitulo->setStyleSheet(QStringLiteral("color: #FFD700;"));
    // Comes after the title got its colour, because definirSufixo copies the title's style sheet
    // to the suffix.
    definirSufixo({});
    AtivarPaginacao(50);
    try {
        CarregarFiltros("Registro", false, false);
    } catch (const std::exception&) {
        // The search panel keeps its default fields when the filter rows cannot be read.
    }

    // The hosted screens, each created once; their layouts move into the tabs.
    fEmpresa = new TfrmEmpresa(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    // The screen object itself stays hidden and goes on owning its data and handlers; just its
    // main layout is moved into the tab. The destructor gives the layout back.
    fEmpresa->hide();
    HospedarRolavel(tabEmpresa, fEmpresa->lytPrincipal);   // the customer list scrolls; the other tabs keep the window
    fEmpresa->lytPrincipal->setProperty("telaHospedada", true);
    fEmpresa->setProperty("telaHospedada", true);
    // Lets this screen's eventFilter see Enter in the customer list and advance the wizard.
    fEmpresa->lvwListagem->installEventFilter(this);
    LimparEmpresaSelecionada();
    fRegistroComplemento = new TfrmRegistroComplemento(this);
    fRegistroComplemento->hide();
    HospedarRolavel(tabComplemento, fRegistroComplemento->lytPrincipal);
    fRegistroComplemento->lytPrincipal->setProperty("telaHospedada", true);
    fRegistroComplemento->setProperty("telaHospedada", true);
    fRegistroComplemento->RepasseFrmPadrao(this);
    // Connected before the first SetEstoqueReferencia. The items tab does not exist at that
    // moment, which AoAlterarEstoque allows for with its null check.
    fRegistroComplemento->OnEstoqueChange = [this] { Executar(nullptr, [&] { AoAlterarEstoque(); }); };
    fRegistroComplemento->SetEstoqueReferencia(1);
    // The header screen must already exist here, since both factories receive it. A factory that
    // is not set leaves its pointer null, and the wizard then goes around that tab.
    const TFabricaAbasRegistro& fabrica = FabricaAbasRegistro();
    if (fabrica.Itens) fRegistroProduto = fabrica.Itens(this, fRegistroComplemento);
    if (fabrica.Parcelas) fRegistroParcela = fabrica.Parcelas(this, fRegistroComplemento);
    for (auto [aba, widget] : {std::pair{tabProduto, fRegistroProduto ? fRegistroProduto->Principal() : nullptr},
                               {tabParcela, fRegistroParcela ? fRegistroParcela->Principal() : nullptr}})
        if (widget) {
            // Only widgets that exist are placed: a missing tab gives a null pointer in the list
            // above and is passed over.
            aba->layout()->addWidget(widget);
            widget->setProperty("telaHospedada", true);
        }
    fRegistroNotaFiscal = CriarAbaNotaFiscal(this);
    if (QWidget* nota = fRegistroNotaFiscal->Principal()) {
        tabNotaFiscal->layout()->addWidget(nota);
        nota->setProperty("telaHospedada", true);
    }
    // The invoice tab starts hidden and is revealed by MudarParaNotaFiscal, once the model is
    // known and the user's right has been checked.
    tbcDados->setTabVisible(tbcDados->indexOf(tabNotaFiscal), false);
    tbcDados->setTabVisible(tbcDados->indexOf(tabProduto), static_cast<bool>(fRegistroProduto));
    tbcDados->setTabVisible(tbcDados->indexOf(tabParcela), static_cast<bool>(fRegistroParcela));

    DmGerarRelatorio = std::make_unique<TDmGerarRelatorio>();
    ImprimirArquivoLocal = [this](const std::string& arquivo) { DmGerarRelatorio->ImprimirRelatorioLocal(arquivo, false); };
    // Ticking a row, or all rows at once, arrives here from the list's controller and leads to the
    // page totals and then to the state of the payment buttons.
    Controlador()->FModificadoCheckItem = [this](TListViewPadrao* lvw, QListWidgetItem* it, const std::string& lista, bool m) {
        AoModificarCheckItem(lvw, it, lista, m);
    };

    // Accessory commands by company and edition; the others stay hidden until registered.
    const TVisibilidadeAcessorios vis = VisibilidadeAcessorios(cfg ? cfg->RefCliente : 0, QUORVEL_EDICAO,
                                                               Imagens ? Imagens->RotuloEdicao().toStdString() : std::string());
    // Kept as a property on the entry because the decision is needed again each time the menu
    // opens, where it is combined with whether an importer is registered.
    rtgImportarOrcamento->setProperty("visivelEdicao", vis.ImportarOrcamento);
    // This pass can only take buttons away. montarComandos has already shown those with a
    // registered command, so a button needs both a command and the edition's permission to remain.
    // The recipe button, for example, also needs ExecucaoProducaoInstalada to be true.
    for (auto [botao, visivel] : {std::pair{"btnFechamentoConta", vis.FechamentoConta}, {"btnDuplicarRegistro", vis.Duplicar},
                                  {"btnDataEntrega", vis.DataEntrega}, {"btnImprimirEtiqueta", vis.Etiqueta},
                                  {"btnExecutarDesmembramento", vis.Desmembramento && ExecucaoProducaoInstalada()},
                                  {"btnExecutarReceita", vis.Receita && ExecucaoProducaoInstalada()},
                                  {"btnImportarRegistrosClinica", vis.ImportarClinica},
                                  {"btnEntregaItens", vis.ControleEntrega},
                                  {"btnEmissaoMultiplaNF", vis.EmissaoMultipla && EmissaoMultiplaNotaFiscalInstalada()}})
        if (!visivel) ExibirComando(BotoesAcessorios[botao], false, 85);
    // Issuing an invoice needs the invoice tab; without one the command stays hidden.
    if (!fRegistroNotaFiscal->Principal()) ExibirComando(BotoesAcessorios["btnEmitirNotaFiscal"], false, 85);

    // The save and insert of this screen run its own steps first.
    disconnect(lblbtnInserir, &TLabelClicavel::clicked, this, nullptr);
    // The click connected by the base class is removed first; with both connections in place one
    // click would run the plain insert and this screen's insert.
    connect(lblbtnInserir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnInserir, [&] { btnInserirRegistroClick(); }); });
    disconnect(lblbtnGravar, &TLabelClicavel::clicked, this, nullptr);
    // As with the insert, this replaces the base connection, so that one click gives one save.
    connect(lblbtnGravar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnGravarRegistroClick(); }); });

    TimerEsperaProcesso = new QTimer(this);
    // Fires once per start, so each further wait has to be started again explicitly and two runs
    // of the handler cannot pile up.
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [&] { TimerEsperaProcessoTimer(); }); });
    // Fills the side panel with its first values. All three flags are false, so no reorganising of
    // installments is requested.
    CalculoValorTotal(false, false, false);
}

// Takes apart what the base class and Qt would otherwise destroy in the wrong order. The layouts
// go back to their screens first, then the tab objects are released while the header screen they
// were given is still alive, and the base destructor deletes the remaining child widgets
// afterwards.
TfrmRegistroCompleto::~TfrmRegistroCompleto()
{
    // The hosted layouts belong to their screens; the tabs must not delete them twice.
    for (QObject* o : {static_cast<QObject*>(fEmpresa.data()), static_cast<QObject*>(fRegistroComplemento.data())})
        if (auto* f = qobject_cast<TfrmPadrao*>(o)) f->lytPrincipal->setParent(f);
    fRegistroProduto.reset();
    fRegistroParcela.reset();
    fRegistroNotaFiscal.reset();
    // The floating menu lives on the main window while it is open.
    if (rtgMenuNovoRegistro && !isAncestorOf(rtgMenuNovoRegistro)) delete rtgMenuNovoRegistro;
    // A report still being waited for has the loading overlay up, and the timer that would have
    // removed it dies with this screen, so the overlay is closed here.
    if (RefProcessoRelatorio != 0 && TimerEsperaProcesso->isActive()) TLoading::Hide();
}

// The order matters: the tabs come before the side panel, so that the panel stands to their right,
// and the commands come before the menu. No data is read at this stage.
void TfrmRegistroCompleto::montarTela()
{
    // Title suffix beside "Registros".
    lblFrmPadraoTitulo2 = rotulo(rtgFrmPadraoTitulo, "lblFrmPadraoTitulo2");
    if (auto* lay = qobject_cast<QBoxLayout*>(rtgFrmPadraoTitulo->layout())) {
        const int i = lay->indexOf(lblFrmPadraoTitulo);
        // When the title is not found in the layout, indexOf gives -1 and the suffix goes to the
        // end; otherwise it stands directly after the title.
        lay->insertWidget(i >= 0 ? i + 1 : lay->count(), lblFrmPadraoTitulo2);
        // Title and suffix side by side, the rest of the strip after them.
        lay->setStretchFactor(lblFrmPadraoTitulo, 0);
        // Maximum keeps both labels from growing beyond their text, so the stretch added after
        // them takes the free width and the suffix stays next to the title.
        lblFrmPadraoTitulo->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        lblFrmPadraoTitulo2->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        lay->addStretch(1);
    }

    // Edit area: the wizard's tabs and the side panel.
    auto* h = new QHBoxLayout(AreaEdicao());
    h->setContentsMargins(0, 0, 0, 0);
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    auto aba = [&](QWidget*& w, const char* nome, const QString& texto) { w = AdicionarAbaRegistro(tbcDados, nome, texto); };
    aba(tabEmpresa, "tabEmpresa", QStringLiteral("Cliente"));
    aba(tabProduto, "tabProduto", QStringLiteral("Produtos"));
    aba(tabComplemento, "tabComplemento", QStringLiteral("Complemento"));
    aba(tabParcela, "tabParcela", QStringLiteral("Parcelas"));
    aba(tabNotaFiscal, "tabNotaFiscal", QStringLiteral("Nota Fiscal"));
    h->addWidget(tbcDados, 1);
    // A tab the user picks himself (a click on it, a key) is prepared as "Avançar" prepares it.
    connect(tbcDados, &QTabWidget::currentChanged, this, [this](int) {
        // The signal tells just the new tab, so the one being left is kept in FAbaAtual. It is
        // updated on every change, also those made by the program, or the next click would report
        // the wrong previous tab. FMostrandoAba is true while selecionarAba switches tabs, which
        // keeps the preparation from running again from within itself.
        QWidget* anterior = FAbaAtual;
        FAbaAtual = tbcDados->currentWidget();
        if (!FMostrandoAba) Executar(nullptr, [&] { AbaEscolhida(anterior); });
    });
    montarLateral(AreaEdicao());
    h->addWidget(rtgLateral);
    montarComandos();
    montarMenu();
}

// Builds the panel from top to bottom: stock selectors, totals, details of the record and the
// advance button. The labels are filled later by CalculoValorTotal and mostrarTotais.
void TfrmRegistroCompleto::montarLateral(QWidget* pai)
{
    rtgLateral = new QFrame(pai);
    rtgLateral->setObjectName(QStringLiteral("rtgLateral"));
    rtgLateral->setFixedWidth(250);
    rtgLateral->setStyleSheet(QStringLiteral("#rtgLateral { background: #FFB8860B; }"));
    auto* v = new QVBoxLayout(rtgLateral);
    v->setContentsMargins(6, 6, 6, 6);
    lblEstoqueRegistro = rotulo(rtgLateral, "lblEstoqueRegistro", QStringLiteral("Estoque: 1 - Principal"));
    cbxEstoqueRegistro = new QComboBox(rtgLateral);
    cbxEstoqueRegistro->setObjectName(QStringLiteral("cbxEstoqueRegistro"));
    cbxEstoqueRegistro->setEditable(false);
    cbxEstoqueRegistro->setMinimumHeight(24);
    // The activated signal is emitted for a choice made by the user, not when the program refills
    // the combo. CarregarSeletorEstoque can therefore reload it without starting a stock change.
    connect(cbxEstoqueRegistro, &QComboBox::activated, this, [this](int) { Executar(nullptr, [&] { cbxEstoqueRegistroChange(); }); });
    lblEstoqueDestino = rotulo(rtgLateral, "lblEstoqueDestino", QStringLiteral("Estoque destino"));
    cbxEstoqueDestino = new QComboBox(rtgLateral);
    cbxEstoqueDestino->setObjectName(QStringLiteral("cbxEstoqueDestino"));
    cbxEstoqueDestino->setMinimumHeight(24);
    // The destination has a meaning just for an internal transfer; IniciarTransferenciaEstoque
    // decides whether the combo or the label is shown.
    lblEstoqueDestino->hide();
    cbxEstoqueDestino->hide();
    v->addWidget(lblEstoqueRegistro);
    v->addWidget(cbxEstoqueRegistro);
    v->addWidget(lblEstoqueDestino);
    v->addWidget(cbxEstoqueDestino);

    auto* grade = new QGridLayout();
    int linha = 0;
    auto total = [&](QLabel*& l, const char* nome, const QString& texto) {
        l = AdicionarTotalLateral(grade, linha, rtgLateral, nome, texto);
    };
    total(lblSubTotal, "lblSubTotal", QStringLiteral("Sub Total"));
    total(lblDesconto, "lblDesconto", QStringLiteral("Desconto"));
    total(lblDescontoFinanceiro, "lblDescontoFinanceiro", QStringLiteral("Desc. Financeiro"));
    total(lblJuros, "lblJuros", QStringLiteral("Juros"));
    total(lblFreteDesp, "lblFreteDesp", QStringLiteral("Frete/Desp"));
    total(lblImpostos, "lblImpostos", QStringLiteral("Impostos"));
    total(lblTotal, "lblTotal", QStringLiteral("Total"));
    total(lblVolumes, "lblVolumes", QStringLiteral("Volumes"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    // Volumes is a count, so it starts as "0" and not in the two-decimal form of the amounts.
    lblVolumes->setText(QStringLiteral("0"));
    v->addLayout(grade);
    // The list holds the addresses of the member pointers, so the loop creates each label and
    // stores it in its member in one go. Word wrap keeps long names within the panel's 250 pixels.
    for (auto [l, nome] : {std::pair{&lblLateralReferencia, "lblLateralReferencia"}, {&lblLateralData, "lblLateralData"},
                           {&lblLateralVendedor, "lblLateralVendedor"}, {&lblLateralTipoComissao, "lblLateralTipoComissao"},
                           {&lblLateralTipoVenda, "lblLateralTipoVenda"}, {&lblLateralValorImpostos, "lblLateralValorImpostos"},
                           {&lblLateralValorTotalImpostos, "lblLateralValorTotalImpostos"}}) {
        *l = rotulo(rtgLateral, nome);
        (*l)->setWordWrap(true);
        v->addWidget(*l);
    }
    v->addStretch();
    lblLateralAvancar = AdicionarBotaoAvancar(rtgLateral, rtgLateralAvancar, "#2980B9");
    connect(lblLateralAvancar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblLateralAvancarClick(); }); });
}

void TfrmRegistroCompleto::montarComandos()
{
    auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout());
    // Many commands share the column: tighter spacing keeps the page totals on a 720-pixel screen.
    if (vc) vc->setSpacing(3);
    // Creates a button, puts it in front of the column's last item and records it in
    // BotoesAcessorios under its object name. Buttons thus stand in the order of these calls, and
    // later code can find them by name without a member of their own.
    auto botao = [&](QFrame*& r, TLabelClicavel*& l, const char* nr, const char* nl, const char* texto) {
        auto b = CriarBotaoComando(pnlComandos, QString::fromLatin1(nr), QString::fromLatin1(nl), QString::fromUtf8(texto));
        r = b.rtg;
        l = b.lbl;
        if (vc) vc->insertWidget(vc->count() - 1, r);
        BotoesAcessorios[nr] = r;
    };
    botao(btnGerarBoleto, lblbtnGerarBoleto, "btnGerarBoleto", "lblbtnGerarBoleto", "Gerar Boleto");
    botao(btnExecutarPgto, lblbtnExecutarPgto, "btnExecutarPgto", "lblbtnExecutarPgto", "Executar Pgto");
    // Accessory commands other parts of the program bring: hidden until registered.
    std::vector<std::pair<std::string, TLabelClicavel*>> acessorios{{"btnGerarBoleto", lblbtnGerarBoleto},
                                                                     {"btnExecutarPgto", lblbtnExecutarPgto}};
    // Captions of up to three lines ("Executar Pgto Multiplo", "Duplicar Registro Selecionado") fit the button;
    // a button as tall as two of those lines, so that the commands and the page totals stand in the
    // column of a 720-pixel screen.
    auto letraMenor = [](QFrame* r, TLabelClicavel* l) {
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("QLabel{color:white;font-size:9px;}QLabel:disabled{color:#eeeeee;}"));
        r->setMinimumHeight(26);
    };
    letraMenor(btnGerarBoleto, lblbtnGerarBoleto);
    letraMenor(btnExecutarPgto, lblbtnExecutarPgto);
    // These buttons have no member pointers: the frame is reached through BotoesAcessorios and the
    // label through the acessorios list, which the connection loop below uses.
    auto acessorio = [&](const char* nr, const char* nl, const char* texto) {
        QFrame* r = nullptr;
        TLabelClicavel* l = nullptr;
        botao(r, l, nr, nl, texto);
        letraMenor(r, l);
        acessorios.emplace_back(nr, l);
    };
    for (const TAcessorio& a : kAcessorios) acessorio(a.botao, a.rotulo, a.texto);
    botao(btnEmitirNotaFiscal, lblbtnEmitirNotaFiscal, "btnEmitirNotaFiscal", "lblbtnEmitirNotaFiscal", "Emitir Nota Fiscal");
    letraMenor(btnEmitirNotaFiscal, lblbtnEmitirNotaFiscal);
    acessorios.emplace_back("btnEmitirNotaFiscal", lblbtnEmitirNotaFiscal);
    // Printing is not added to the acessorios list: its handler belongs to this screen, so the
    // button shows without any registration.
    botao(btnImprimir, lblbtnImprimir, "btnImprimir", "lblbtnImprimir", "Imprimir Pedido");
    letraMenor(btnImprimir, lblbtnImprimir);
    connect(lblbtnImprimir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnImprimir, [&] { btnImprimirClick(); }); });
    for (auto [n, lbl] : acessorios) {
        const auto it = comandos().find(n);
        // An entry holding an empty function counts as not registered, so no button is shown that
        // would do nothing when clicked.
        ExibirComando(BotoesAcessorios[n], it != comandos().end() && it->second, 85);
        // The command is looked up again at the click and not captured, so a replacement
        // registered later is the one that runs. The user's right is also asked at that moment,
        // before the command starts.
        connect(lbl, &TLabelClicavel::clicked, this, [this, n, lbl] {
            Executar(lbl, [&] {
                const auto c = comandos().find(n);
                if (c != comandos().end() && c->second && comandoPermitido(this, n)) c->second(*this);
            });
        });
    }

    // Page totals of the ticked rows, under the commands.
    lblCredito = rotulo(pnlComandos, "lblCredito", QStringLiteral("Crédito 0,00"));
    lblDebito = rotulo(pnlComandos, "lblDebito", QStringLiteral("Débito 0,00"));
    lblSaldo = rotulo(pnlComandos, "lblSaldo", QStringLiteral("Saldo 0,00"));
    lblAlertaTotalizacao = rotulo(pnlComandos, "lblAlertaTotalizacao", QStringLiteral("Alerta : Totalização somente da Página Atual."));
    lblAlertaTotalizacao->setStyleSheet(QStringLiteral("color: #A01631;"));
    lblAlertaTotalizacao->hide();
    for (QLabel* l : {lblCredito, lblDebito, lblSaldo, lblAlertaTotalizacao}) {
        l->setWordWrap(true);
        l->setMaximumWidth(110);
        // Added at the end, not before the last item as the buttons are, which puts the totals
        // below the whole group of commands.
        if (vc) vc->addWidget(l);
    }
    for (TLabelClicavel* l : {lblbtnGerarBoleto, lblbtnExecutarPgto, lblbtnEmitirNotaFiscal, lblbtnImprimir}) l->setWordWrap(true);
    // Resize events of the column reach pnlComandosResize through this filter.
    pnlComandos->installEventFilter(this);
}

// Builds the menu once, hidden, with an entry for each record kind. AbrirMenuNovoRegistro places
// and animates the entries; nothing here depends on the window's size.
void TfrmRegistroCompleto::montarMenu()
{
    rtgMenuNovoRegistro = new QFrame(lytPrincipal);
    rtgMenuNovoRegistro->setObjectName(QStringLiteral("rtgMenuNovoRegistro"));
    rtgMenuNovoRegistro->setAttribute(Qt::WA_TranslucentBackground);
    rtgMenuNovoRegistro->hide();
    // The label covers the whole 230 by 34 frame, so the entire entry is clickable. The radius of
    // 17 is half the height, which makes the ends fully round.
    auto entrada = [&](const char* nome, const QString& texto, std::function<void()> acao, QRgb cor) {
        auto* f = new QFrame(rtgMenuNovoRegistro);
        f->setObjectName(QString::fromLatin1(nome));
        f->setFixedSize(230, 34);
        f->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 17px; }").arg(f->objectName(), CorCss(cor)));
        auto* l = new TLabelClicavel(texto, f);
        l->setObjectName(QStringLiteral("lbl") + f->objectName());
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(0, 0, 230, 34);
        connect(l, &TLabelClicavel::clicked, this, [this, acao] { Executar(nullptr, acao); });
        return f;
    };
    // The cancel entry is left out of EntradasMenu: it stays over the insert button while the
    // others rise from it.
    rtgRegPlus = entrada("rtgRegPlus", QStringLiteral("Cancelar"), [this] { rtgRegPlusClick(); }, 0xFFE67E22);
    // These names are paired by position with TiposRegistro(). A kind added or moved there needs
    // the same change here, and the table must not grow beyond the nine names, since the index is
    // not checked.
    const char* nomes[] = {"rtgNovaVenda",       "rtgNovaCompra",       "rtgNovaContaReceber",
                           "rtgNovaContaPagar",  "rtgNovaDevolEntrada", "rtgNovaDevolSaida",
                           "rtgNovaTransfEntrada", "rtgNovaTransfSaida", "rtgNovaPerda"};
    int i = 0;
    for (const TTipoRegistroDef& t : TiposRegistro()) {
        // The key is copied into a string that the click handler then owns.
        const std::string chave = t.Chave;
        EntradasMenu.push_back(entrada(nomes[i++], QString::fromUtf8(t.Menu), [this, chave] { NovoRegistro(chave); }, 0xFF16A085));
        // True right after the first kind was added, so the import entry takes the second place in
        // the menu.
        if (i == 1) {
            rtgImportarOrcamento = entrada("rtgImportarOrcamento", QStringLiteral("Importar Orçamento"), [this] {
                if (importacaoOrcamento()) importacaoOrcamento()(*this);
            }, 0xFF2980B9);
            EntradasMenu.push_back(rtgImportarOrcamento);
        }
    }
}

// Copies the title's current style along with the text, so that the suffix always has the title's
// colour, whatever it is when the kind changes.
void TfrmRegistroCompleto::definirSufixo(const QString& sufixo)
{
    lblFrmPadraoTitulo2->setText(sufixo);
    lblFrmPadraoTitulo2->setStyleSheet(lblFrmPadraoTitulo->styleSheet());
}

// True guarantees that fRegistroProduto is not null. CalculoValorTotal and MudarParaProduto rely
// on this when they use the items tab without a check of their own.
bool TfrmRegistroCompleto::AbaProdutosVisivel() const
{
    return fRegistroProduto && tbcDados->isTabVisible(tbcDados->indexOf(tabProduto));
}

bool TfrmRegistroCompleto::AbaNotaFiscalVisivel() const { return fRegistroNotaFiscal && fRegistroNotaFiscal->Visivel(); }

// A kind that asks for the items tab still does not get it when the items factory supplied none;
// the wizard then goes from the customer to the complement.
void TfrmRegistroCompleto::definirAbaProdutos(bool visivel)
{
    tbcDados->setTabVisible(tbcDados->indexOf(tabProduto), visivel && fRegistroProduto);
}

// An internal transfer begins its insertion before the window is shown, so once the base class has
// done its own showing steps the edit area is turned on again and the waiting panel is hidden.
void TfrmRegistroCompleto::FormShow()
{
    TfrmGridPadrao::FormShow();
    if (FTransferenciaEstoqueInterna && isEmInsersao) {
        AlternarModoEdicao(true, false, tbcDados);
        rtgAguarde->hide();
    }
}

// Reacts to the two events it cares about and still hands them to the base class, so the widgets
// receive them as usual. Key_Return is the main Enter key; the one on the numeric keypad has
// another code in Qt.
bool TfrmRegistroCompleto::eventFilter(QObject* o, QEvent* e)
{
    if (o == pnlComandos && e->type() == QEvent::Resize) pnlComandosResize();
    if (fEmpresa && o == fEmpresa->lvwListagem && e->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
        // Enter in the customer list advances, as the button does (its errors shown the same way).
        Executar(nullptr, [this] { lblLateralAvancarClick(); });
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmRegistroCompleto::keyReleaseEvent(QKeyEvent* e)
{
    // F2 advances just while a record is being inserted or edited, and is consumed there. At other
    // times it goes to the base class like any other key.
    if (e->key() == Qt::Key_F2 && (isEmInsersao || isEmEdicao)) {
        Executar(nullptr, [&] { lblLateralAvancarClick(); });
        return;
    }
    TfrmGridPadrao::keyReleaseEvent(e);
}

void TfrmRegistroCompleto::pnlComandosResize()
{
    // The step is at 820 pixels: a column of 819 gives a width of 60, one of 820 gives 100. Hidden
    // buttons are passed over so that a resize does not touch their state.
    const int largura = pnlComandos->width() < 820 ? 60 : 100;
    for (QFrame* b : {btnGerarBoleto, btnExecutarPgto, btnEmitirNotaFiscal, btnImprimir})
        if (BotaoMostrado(b)) AjustarBotaoComando(b, true, largura);
}

// ---------------------------------------------------------------- kinds

void TfrmRegistroCompleto::aplicarTipo(const TTipoRegistroDef& tipo)
{
    // The kind must reach both tabs together: TipoRegistroAtual and ModeloRegistroAtual later read
    // it back from the installments tab and prefer it to what the record's table holds.
    if (fRegistroParcela) fRegistroParcela->SetTipoModelo(tipo.TipoRegistro, tipo.ModeloRegistro);
    if (fRegistroProduto) fRegistroProduto->SetTipoModelo(tipo.TipoRegistro, tipo.ModeloRegistro);
    definirAbaProdutos(tipo.AbaProdutos);
    definirSufixo(QString::fromUtf8(tipo.Sufixo));
}

// Turns an insertion already begun into one of the given kind. An unknown key leaves everything as
// it was. The stock goes back to location 1, so a caller that wants another one has to set it
// after this call, as IniciarTransferenciaEstoque does.
void TfrmRegistroCompleto::NovoRegistro(const std::string& Chave)
{
    const TTipoRegistroDef* tipo = TipoPorChave(Chave);
    if (!tipo) return;
    fRegistroComplemento->SetEstoqueReferencia(1);
    FecharMenuNovoRegistro();
    // Undoes what an earlier loss record left behind: its flag and the hidden advance button.
    setisPerdaProduto(false);
    rtgLateralAvancar->show();
    fRegistroComplemento->cbxFase->hide();
    aplicarTipo(*tipo);
    // Sellers are kept just for a sale. For other kinds both combos are emptied, with their typed
    // text too when they are editable, so that no seller from the previous record is carried over.
    if (Chave != "Venda") {
        for (QComboBox* c : {fRegistroComplemento->cbxVendedor, fRegistroComplemento->cbxVendedorAuxiliar}) {
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText({});
        }
    } else {
        // The phase combo is shown for a sale, and then only if there are phases to choose from.
        fRegistroComplemento->cbxFase->setVisible(fRegistroComplemento->cbxFase->count() > 0);
    }
    // A loss has no customer to choose, so the program takes the first step itself and then puts
    // in the default customer. That comes after the advance, because advancing applies whichever
    // customer the list happened to be on. The table is put in edit state first, as its field is
    // about to be written.
    if (Chave == "Perda") {
        lblLateralAvancarClick();
        fRegistroComplemento->SetDescricao("Perda de Produto");
        CalculoValorTotal(false, true, true);
        carregarEmpresa(EmpresaPadrao);
        qv::MemTable* t = DataSet();
        if (t && t->state() != qv::MemTable::State::Insert && t->state() != qv::MemTable::State::Edit) t->edit();
        if (t && TemCampo(t, "Empresa_Ref")) t->field("Empresa_Ref").setAsInteger(EmpresaPadrao);
        setisPerdaProduto(true);
        rtgLateralAvancar->hide();
    }
    const auto perfil = PerfilMovimentacao(tipo->ModeloRegistro);
    // The movement profile has to be set before CarregarSeletorEstoque, which reads it to decide
    // whether the stock combo can be changed.
    fRegistroComplemento->SetPerfilMovimentacao(perfil.first, perfil.second);
    if (fRegistroParcela) fRegistroParcela->AtualizarTiposDocumento();
    CarregarSeletorEstoque();
    // With the items tab shown, CalculoValorTotal overwrites the header value with the sum of the
    // items, so typing it is allowed just for kinds without items.
    fRegistroComplemento->edtValor->setEnabled(!AbaProdutosVisivel());
    // "D" records show the bank and the account class; for the other kinds both combos are hidden.
    const bool pagar = std::string(tipo->TipoRegistro) == "D";
    fRegistroComplemento->cbxBanco->setVisible(pagar);
    fRegistroComplemento->cbxClassificacaoConta->setVisible(pagar);
}

// Places the entries and animates them from the insert button. The menu is moved onto the main
// window so that it can cover it whole, which is why the destructor has to check whether it still
// belongs to this screen.
void TfrmRegistroCompleto::AbrirMenuNovoRegistro()
{
    QWidget* janela = JanelaPrincipal() ? JanelaPrincipal() : window();
    rtgMenuNovoRegistro->setParent(janela);
    rtgMenuNovoRegistro->setGeometry(0, 0, janela->width(), janela->height());
    const QPoint base = btnInserir->mapTo(janela, QPoint(0, 0));
    // Keeps the button's copy inside the window: in one 720 pixels high the vertical position is
    // at most 680.
    const int x = std::max(0, base.x()), yPlus = std::clamp(base.y(), 0, std::max(0, janela->height() - 40));
    rtgRegPlus->move(x, yPlus);
    const bool orcamento = rtgImportarOrcamento->property("visivelEdicao").toBool() && static_cast<bool>(importacaoOrcamento());
    // Returns the entries to the button and hides them, so that what a previous opening left, such
    // as an import entry no longer offered, does not show.
    for (QFrame* f : EntradasMenu) {
        f->move(x, yPlus);
        f->hide();
    }
    rtgMenuNovoRegistro->show();
    rtgMenuNovoRegistro->raise();
    // The animations of the last opening are stopped and deleted before new ones are made;
    // otherwise an old one could still be moving an entry that a new one also moves.
    for (QPropertyAnimation* a : animacoes_) a->stop();
    qDeleteAll(animacoes_);
    animacoes_.clear();
    // The entries rise from the button in a column that stops at the top of the screen's own
    // area (the window's header stays uncovered) and goes on in the next column to the right.
    const int topo = std::clamp(lytPrincipal->mapTo(janela, QPoint(0, 0)).y(), 0, yPlus);
    int alvo = yPlus, coluna = x;
    for (QFrame* f : EntradasMenu) {
        if (f == rtgImportarOrcamento && !orcamento) continue;
        // Entries are 34 high, so each stands 36 above the last. With the button at 400 and the
        // top limit at 300 they go to 364 and 328; the third would be at 292, so it starts the
        // next column, 234 to the right, again at 364.
        alvo -= f->height() + 2;
        // The second condition is true once the column has an entry. Without it, a space too low
        // for even one entry would push each of them into a new column; as it is, the entry stays
        // and its end position is held at the top limit.
        if (alvo < topo && alvo + f->height() + 2 < yPlus) {
            coluna += f->width() + 4;
            alvo = yPlus - f->height() - 2;
        }
        f->show();
        auto* a = new QPropertyAnimation(f, "pos", this);
        a->setDuration(200);
        a->setStartValue(QPoint(x, yPlus));
        a->setEndValue(QPoint(coluna, std::max(topo, alvo)));
        a->setEasingCurve(QEasingCurve::OutCubic);
        animacoes_.push_back(a);
    }
    for (QPropertyAnimation* a : animacoes_) a->start();
}

// Does nothing when the menu is not visible, so NovoRegistro can call it whether the kind was
// picked in the menu or given by code.
void TfrmRegistroCompleto::FecharMenuNovoRegistro()
{
    if (!rtgMenuNovoRegistro->isVisible()) return;
    for (QPropertyAnimation* a : animacoes_) {
        a->stop();
        a->setStartValue(a->targetObject() ? static_cast<QWidget*>(a->targetObject())->pos() : QPoint());
        a->setEndValue(rtgRegPlus->pos());
        a->setDuration(150);
        a->start();
    }
    rtgMenuNovoRegistro->hide();
}

void TfrmRegistroCompleto::rtgRegPlusClick()
{
    FecharMenuNovoRegistro();
    // The insertion was begun before the menu opened, so cancelling the menu has to cancel the
    // insertion as well.
    btnCancelarClick(nullptr);
}

// Begins a stock transfer between locations of the same company, without the kind menu. An origin
// of zero or less becomes location 1. False means the insertion did not start and nothing further
// was prepared.
bool TfrmRegistroCompleto::IniciarTransferenciaEstoque(std::int32_t AEstoqueOrigem)
{
    FTransferenciaEstoqueInterna = true;
    FEstoqueOrigemTransferencia = AEstoqueOrigem > 0 ? AEstoqueOrigem : 1;
    btnInserirRegistroClick();
    if (!isEmInsersao) return false;
    NovoRegistro("TransferênciaS");
    // Set after NovoRegistro, which puts the stock back to 1. The header, the items tab and
    // FEstoqueProdutos get the same value, so AoAlterarEstoque finds no difference to pass on.
    fRegistroComplemento->SetEstoqueReferencia(FEstoqueOrigemTransferencia);
    if (fRegistroProduto) fRegistroProduto->SetEstoqueReferencia(FEstoqueOrigemTransferencia, false);
    FEstoqueProdutos = FEstoqueOrigemTransferencia;
    CarregarSeletorEstoque();
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoqueDestino, lblEstoqueDestino, FEstoqueOrigemTransferencia, true);
    cbxEstoqueDestino->setEnabled(true);
    // With more than one choice the combo is shown; with one or none the label takes its place.
    const bool escolha = cbxEstoqueDestino->count() > 1;
    cbxEstoqueDestino->setVisible(escolha);
    lblEstoqueDestino->setText(QStringLiteral("Estoque destino"));
    lblEstoqueDestino->setVisible(!escolha);
    for (int i = 0; i < cbxEstoqueDestino->count(); ++i) {
        // Signals are blocked while the choices are tried out, so that each trial is not announced
        // as a change.
        QSignalBlocker b(cbxEstoqueDestino);
        cbxEstoqueDestino->setCurrentIndex(i);
        std::int32_t ref = 0;
        try {
            ref = TRegistroEstoqueSelecao::Referencia(cbxEstoqueDestino);
        } catch (const std::exception&) {
            // a choice without a stock reference is skipped
            TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroCompleto (estoque destino)");
        }
        // Stops at the first choice that differs from the origin: with references 1, 2 and 3 and
        // origin 1, the combo is left on 2.
        if (ref != FEstoqueOrigemTransferencia) break;
    }
    // Replaces the suffix that aplicarTipo wrote for the ordinary outgoing transfer, so it has to
    // come after NovoRegistro.
    definirSufixo(QString::fromUtf8(kSufixoTransferenciaInterna));
    return true;
}

// Shows the screen as a window of its own and keeps the caller waiting until the transfer is saved
// or the window closed. True means saved; closing the window without a save gives false.
bool TfrmRegistroCompleto::ExecutarTransferenciaEstoque(std::int32_t AEstoqueOrigem)
{
    // Cleared first, because the waiting loop ends as soon as this is true and a save made earlier
    // would end it at once.
    FGravado = false;
    if (!IniciarTransferenciaEstoque(AEstoqueOrigem)) return false;
    // Qt hides a widget when its window flags change, and a new modality takes effect at the next
    // showing, so both are set before show().
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    resize(1280, 720);
    show();
    while (isVisible() && !FGravado) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    hide();
    return FGravado;
}

std::int32_t TfrmRegistroCompleto::estoqueDestino() const
{
    // isVisible is also false when a parent is hidden, so the number of choices is tested as well.
    // With no real choice the origin itself is returned, which the caller can take as having no
    // separate destination.
    if (!cbxEstoqueDestino->isVisible() && cbxEstoqueDestino->count() <= 1) return FEstoqueOrigemTransferencia;
    return TRegistroEstoqueSelecao::Referencia(cbxEstoqueDestino);
}

void TfrmRegistroCompleto::CarregarSeletorEstoque()
{
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoqueRegistro, lblEstoqueRegistro, fRegistroComplemento->RetornoEstoqueReferencia(),
                                      true);
    // Changing the stock makes sense just for a record that moves stock, and while the header is
    // open for editing, which is read from the description input being enabled.
    cbxEstoqueRegistro->setEnabled(qv::toUpperAscii(fRegistroComplemento->RetornoMovimentaEstoque()) == "SIM" &&
                                   fRegistroComplemento->edtDescricao->isEnabled());
}

// Runs when the header reports a new stock or movement profile. The items tab is told just when
// the stock differs from the one last passed on, so a change of profile alone does not disturb the
// items.
void TfrmRegistroCompleto::AoAlterarEstoque()
{
    const std::int32_t estoque = fRegistroComplemento->RetornoEstoqueReferencia();
    if (estoque != FEstoqueProdutos) {
        if (fRegistroProduto) fRegistroProduto->SetEstoqueReferencia(estoque, false);
        FEstoqueProdutos = estoque;
    }
    cbxEstoqueRegistro->setEnabled(qv::toUpperAscii(fRegistroComplemento->RetornoMovimentaEstoque()) == "SIM" &&
                                   fRegistroComplemento->edtDescricao->isEnabled());
}

void TfrmRegistroCompleto::cbxEstoqueRegistroChange()
{
    const std::int32_t anterior = fRegistroComplemento->RetornoEstoqueReferencia();
    try {
        const std::int32_t escolhido = TRegistroEstoqueSelecao::Referencia(cbxEstoqueRegistro);
        // The items tab is asked first and can refuse by throwing. The header then gets its former
        // stock back and the combo is reloaded to show it, so the three agree again before the
        // message appears.
        if (fRegistroProduto) fRegistroProduto->SetEstoqueReferencia(escolhido, true);
        fRegistroComplemento->SetEstoqueReferencia(escolhido);
    } catch (const std::exception& e) {
        fRegistroComplemento->SetEstoqueReferencia(anterior);
        CarregarSeletorEstoque();
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {e.what()});
    }
}

// ---------------------------------------------------------------- totals

Currency TfrmRegistroCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor)
{
    // Gives zero while the header screen does not exist, since the amounts below are read from it.
    if (!fRegistroComplemento) return Currency();
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    lblLateralReferencia->setText(QStringLiteral("Ref.Pedido : ") +
                                  QString::number(fRegistroParcela ? fRegistroParcela->RetornoParcelaRef() : 0));
    lblLateralData->setText(QStringLiteral("Data Emissão : ") + c.edtDataEmissao->date().toString(QStringLiteral("dd/MM/yyyy")));
    lblLateralVendedor->setText(QStringLiteral("   Vendedor : ") + c.cbxVendedor->currentText());
    lblLateralTipoComissao->setText(QStringLiteral("Tipo Comissão : ") + Q(c.RetornoTipoComissao()));
    lblLateralTipoVenda->setText(QStringLiteral("Tipo Venda : ") + Q(fRegistroProduto ? fRegistroProduto->TipoTributacao() : std::string()));

    TEntradaTotalRegistro e;
    const bool itens = AbaProdutosVisivel();
    // The base amount comes from the items when their tab is shown, otherwise from the value typed
    // in the header.
    e.Produtos = itens ? fRegistroProduto->ValorTotalProdutos() : c.RetornoValor();
    if (itens) {
        // The header's value follows the items' sub total, in whole cents as shown.
        c.SetValor(qv::roundCents(e.Produtos));
        // The discount limits in the header depend on the items, so the minimum total is renewed
        // at each calculation, before the discount is read below.
        c.SetValorMinimoTotal(fRegistroProduto->ValorMinimoTotal(), IsReorganizarAlterarValor);
    }
    e.Desconto = c.RetornoDesconto();
    e.DescontoFinanceiro = c.RetornoDescontoFinanceiro();
    e.Juros = c.RetornoJuros();
    e.Frete = c.RetornoFrete();
    e.Despesas = c.RetornoDespesas();
    e.AbaNotaFiscalVisivel = AbaNotaFiscalVisivel();
    e.TotalNotaFiscal = fRegistroNotaFiscal ? fRegistroNotaFiscal->ValorTotal() : Currency();
    qv::MemTable* t = DataSet();
    e.NotaFiscal_Ref = static_cast<std::int32_t>(InteiroCampo(t, "NotaFiscal_Ref"));
    e.NotaFiscalValorOriginal = moedaCampo(t, "ValorOriginal");
    // This is still the total of the previous calculation. It has to be taken before mostrarTotais
    // replaces it, so that the calculation can compare the old total with the new one.
    e.TotalExibido = TotalAtual;
    e.IsReorganizar = IsReorganizar;
    e.IsReorganizarAlterarValor = IsReorganizarAlterarValor;
    const TResultadoTotalRegistro r = CalcularTotalRegistro(e);
    // Stored before mostrarTotais, which shows it as the volumes; without an items tab it is 0.
    QuantidadeAtual = itens ? fRegistroProduto->QuantidadeTotal() : 0;
    mostrarTotais(r);
    if (fRegistroParcela) {
        // The installments are adjusted after the totals are stored. The result decides which of
        // the two steps runs: the sharing of the invoice's taxes, the new split of the amount,
        // both or neither.
        if (r.RatearImpostosNF) fRegistroParcela->ReorganizarParcelasImpostosNF(r.Impostos);
        if (r.ReorganizarParcelas) fRegistroParcela->ReorganizarParcelas(SomenteValores, r.Parcelamento);
    }
    // The estimate of ST and IPI is the items tab's; shown for sales only.
    const bool estimativa = fRegistroParcela && fRegistroParcela->TipoRegistro() == "C" && !AbaNotaFiscalVisivel() &&
                            GetConfig() && GetConfig()->CalcularImpostosVenda;
    lblLateralValorImpostos->setVisible(estimativa);
    lblLateralValorTotalImpostos->setVisible(estimativa);
    return TotalAtual;
}

void TfrmRegistroCompleto::mostrarTotais(const TResultadoTotalRegistro& r)
{
    // Besides writing the labels this stores the figures: TotalAtual is what CalculoValorTotal
    // returns, and what the next calculation takes as the total shown before.
    SubTotalAtual = r.Produtos;
    TotalAtual = r.Total;
    lblSubTotal->setText(Q(dinheiro(r.Produtos)));
    lblDesconto->setText(Q(dinheiro(r.Desconto)));
    lblDescontoFinanceiro->setText(Q(dinheiro(r.DescontoFinanceiro)));
    lblJuros->setText(Q(dinheiro(r.Juros)));
    lblFreteDesp->setText(Q(dinheiro(r.FreteDespesas)));
    lblImpostos->setText(Q(dinheiro(r.Impostos)));
    lblTotal->setText(Q(dinheiro(r.Total)));
    lblVolumes->setText(QString::number(QuantidadeAtual));
}

// ---------------------------------------------------------------- wizard

namespace {

// Copies the customer's row into a plain structure, so the values stay valid when the table moves
// on. Without a row the structure keeps its defaults, and the callers take a Referencia of 0 as no
// customer.
TEmpresaSelecionada empresaDaLinha(qv::MemTable* t)
{
    TEmpresaSelecionada e;
    if (!t || !t->active() || t->isEmpty()) return e;
    e.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
    e.RazaoSocial = TextoCampo(t, "RazaoSocial");
    e.TabelaProduto_Ref = static_cast<std::int32_t>(InteiroCampo(t, "TabelaProduto_Ref"));
    e.Vendedor_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Vendedor_Ref"));
    e.Status = TextoCampo(t, "Status");
    e.StatusVendedor = TextoCampo(t, "StatusVendedor");
    e.DiaVencimentoFiado = TextoCampo(t, "DiaVencimentoFiado");
    e.TipoDocumentoPadrao = TextoCampo(t, "TipoDocumentoPadrao");
    e.PrazoVencimentoPadrao = TextoCampo(t, "PrazoVencimentoPadrao");
    e.LimiteCredito = TemCampo(t, "LimiteCredito") ? t->field("LimiteCredito").asCurrency() : Currency();
    return e;
}

// The invoice a record takes: none for a record without items, a service invoice for services;
// a sale made at the counter (the counter checkout, the point of sale) to a consumer is an NFC-e
// (model 65), a company buying there (a CNPJ) gets its NF-e (model 55) as any other sale.
std::string modeloNotaDoRegistro(qv::MemTable* registro, qv::MemTable* cliente, bool itens)
{
    if (!itens) return "SS";
    if (TextoCampo(registro, "TipoTributacao") == "Serviço") return "SE";
    const std::string origem = maiusculas(TextoCampo(registro, "Origem"));
    const bool balcao = maiusculas(TextoCampo(registro, "TipoRegistro")) == "C" && (origem == "VENDA" || origem == "PDV");
    // Counts digits only, so the number may be stored with its punctuation: 14 digits are a CNPJ,
    // while a person's CPF has 11. A missing customer row counts as a consumer.
    const bool empresa = cliente && cliente->active() && !cliente->isEmpty() &&
                         qv::digitsOnly(TextoCampo(cliente, "Cnpj")).size() == 14;
    // A "C" record from the PDV gives "65" for a consumer and "55" for a buyer with a CNPJ. A
    // purchase gives "55" whatever its origin, because balcao is then false.
    return balcao && !empresa ? "65" : "55";
}

} // namespace

// Decides by the program's name or its executable's file name containing "PDV" in any letter case,
// so renaming the executable can change how the customer is remembered.
bool TfrmRegistroCompleto::EhModoPdv() const
{
    const QString nome = QApplication::applicationName() + QLatin1Char(' ') +
                         QFileInfo(QApplication::applicationFilePath()).fileName();
    return nome.toUpper().contains(QStringLiteral("PDV"));
}

TEmpresaSelecionada TfrmRegistroCompleto::EmpresaAtual() const
{
    // At the point of sale the remembered customer wins over the list's current row, which may
    // have moved since the choice. Elsewhere the current row is the customer.
    if (EhModoPdv() && FEmpresaSelecionada.Referencia > 0) return FEmpresaSelecionada;
    return empresaDaLinha(fEmpresa ? fEmpresa->DataSet() : nullptr);
}

std::int32_t TfrmRegistroCompleto::RetornoEmpresaCodigo() const { return EmpresaAtual().Referencia; }

void TfrmRegistroCompleto::LimparEmpresaSelecionada() { FEmpresaSelecionada = {}; }

// Remembers the chosen customer in the point of sale mode; in other modes it does nothing.
void TfrmRegistroCompleto::GuardarEmpresaSelecionada()
{
    qv::MemTable* t = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (!EhModoPdv() || !t || !t->active() || t->isEmpty()) return;
    // The list item the user chose: its tag, else its first value read as a number.
    std::int32_t ref = 0;
    if (QListWidgetItem* it = fEmpresa->lvwListagem->currentItem()) {
        ref = TListViewPadrao::TagItem(it);
        if (ref <= 0) {
            bool ok = false;
            ref = TListViewPadrao::ValorItem(it, QStringLiteral("T01")).toInt(&ok);
            if (!ok) ref = 0;
        }
    }
    // The list's item and the table's row can differ, so the table is moved to the chosen one
    // first. If that row is not loaded, the customer remembered before is kept and the wrong one
    // is not stored.
    if (ref > 0 && ref != InteiroCampo(t, "Referencia") && !MoverParaInteiro(t, "Referencia", ref)) return;
    FEmpresaSelecionada = empresaDaLinha(t);
}

// Brings the customer table back to the remembered customer, or to the one stored in the record
// when none is remembered. The loaded rows are tried first and the customer is read again just
// when absent from them.
void TfrmRegistroCompleto::RestaurarEmpresaSelecionada()
{
    if (!EhModoPdv()) return;
    const bool vazio = FEmpresaSelecionada.Referencia <= 0;
    std::int32_t ref = FEmpresaSelecionada.Referencia;
    if (vazio && InteiroCampo(DataSet(), "Empresa_Ref") > 0) ref = static_cast<std::int32_t>(InteiroCampo(DataSet(), "Empresa_Ref"));
    qv::MemTable* t = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (ref <= 0 || !t || !t->active()) return;
    if (InteiroCampo(t, "Referencia") != ref && !MoverParaInteiro(t, "Referencia", ref)) carregarEmpresa(ref);
    // A customer taken from the record is remembered from here on, so later calls no longer depend
    // on the record's field.
    if (vazio) GuardarEmpresaSelecionada();
}

std::string TfrmRegistroCompleto::TipoRegistroAtual() const
{
    // The installments tab has the kind as soon as NovoRegistro applies it, when the record's
    // table may not hold it yet; the table serves for the rest.
    if (fRegistroParcela && !fRegistroParcela->TipoRegistro().empty()) return fRegistroParcela->TipoRegistro();
    return TextoCampo(DataSet(), "TipoRegistro");
}

std::string TfrmRegistroCompleto::ModeloRegistroAtual() const
{
    if (fRegistroParcela && !fRegistroParcela->ModeloRegistro().empty()) return fRegistroParcela->ModeloRegistro();
    return TextoCampo(DataSet(), "ModeloRegistro");
}

void TfrmRegistroCompleto::aplicarRegraVendedor()
{
    const TEmpresaSelecionada e = EmpresaAtual();
    const std::int32_t vendedor = e.Vendedor_Ref;
    const bool venda = TipoRegistroAtual() == "C" && ModeloRegistroAtual() == "IT";
    // A customer with an active seller of its own fixes the seller of a sale, and the combo is
    // locked. In other cases the combo is released, or a lock from the previous customer would
    // remain, and the seller already chosen is kept.
    if (vendedor > 0 && maiusculas(e.StatusVendedor) == "ATIVO" && venda) {
        fRegistroComplemento->SetVendedorRef(vendedor);
        fRegistroComplemento->cbxVendedor->setEnabled(false);
    } else {
        fRegistroComplemento->cbxVendedor->setEnabled(true);
    }
}

void TfrmRegistroCompleto::selecionarAba(QWidget* aba)
{
    // The tab change signal runs inside setCurrentWidget, so the flag must be true during that
    // call and false after it. Clearing it in a destructor does so even if the call throws; a flag
    // left true would make later clicks on tabs skip their preparation.
    struct Guarda {
        bool& b;
        ~Guarda() { b = false; }
    } guarda{FMostrandoAba = true};
    tbcDados->setCurrentWidget(aba);
}

void TfrmRegistroCompleto::mostrarAba(QWidget* aba, const QString& rotulo)
{
    selecionarAba(aba);
    rtgLateralAvancar->setStyleSheet(
        QStringLiteral("#rtgLateralAvancar { background: #B8860B; border: 2px solid white; border-radius: 4px; }"));
    lblLateralAvancar->setText(rotulo);
}

// The button, F2 and Enter in the customer list all come here. The path is customer, items if the
// kind has them, complement, installments, then the invoice if its tab is already shown; from the
// last step it returns to the customer.
void TfrmRegistroCompleto::lblLateralAvancarClick()
{
    // While the NF-e calculation is pending, advancing is ignored, so the tab cannot be left under
    // it by this route.
    if (FCalculandoNFe55) return;
    if (!AplicarEmpresaSelecionada(tbcDados->currentWidget() == tabEmpresa)) return;
    qv::MemTable* t = DataSet();
    const bool itens = AbaProdutosVisivel(), nota = AbaNotaFiscalVisivel();
    QWidget* atual = tbcDados->currentWidget();
    // Worked out after the customer has been applied, because the model depends on that customer's
    // CNPJ.
    const std::string modeloNota = modeloNotaDoRegistro(t, fEmpresa ? fEmpresa->DataSet() : nullptr, itens);
    if (atual == tabEmpresa) {
        if (itens) MudarParaProduto();
        else MudarParaComplemento();
    } else if (atual == tabProduto) {
        MudarParaComplemento();
    } else if (atual == tabComplemento) {
        if (fRegistroParcela) MudarParaParcela();
        else MudarParaEmpresa();
    } else if (atual == tabParcela) {
        if (nota) MudarParaNotaFiscal(modeloNota);
        else MudarParaEmpresa();
    } else {
        MudarParaEmpresa();
    }
}

void TfrmRegistroCompleto::AbaEscolhida(QWidget* anterior)
{
    // Outside insertion and editing the tabs are just looked at, so nothing is prepared or
    // written.
    if (!isEmInsersao && !isEmEdicao) return;
    QWidget* aba = tbcDados->currentWidget();
    // Leaving the customer tab by a click has to pass the same test as the button: an inactive
    // customer brings the user back to the list.
    if (anterior == tabEmpresa && aba != tabEmpresa && !AplicarEmpresaSelecionada(true)) {
        MudarParaEmpresa();
        return;
    }
    if (aba == tabEmpresa) MudarParaEmpresa();
    else if (aba == tabProduto) MudarParaProduto();
    else if (aba == tabComplemento) MudarParaComplemento();
    else if (aba == tabParcela) MudarParaParcela();
    // the invoice tab is only shown by its own computation, which has prepared it
}

// Passes the chosen customer to the record, the header, the seller rule and the installments.
// False means the customer was refused and the wizard must stay. The argument tells whether the
// customer tab is being left, which is when the choice is taken from the list at the point of
// sale.
bool TfrmRegistroCompleto::AplicarEmpresaSelecionada(bool saindoDaEmpresa)
{
    if (EhModoPdv()) {
        if (saindoDaEmpresa) GuardarEmpresaSelecionada();
        else RestaurarEmpresaSelecionada();
    }
    const TEmpresaSelecionada e = EmpresaAtual();
    const std::int32_t empresa = e.Referencia;
    qv::MemTable* t = DataSet();
    // With the record open for saving, its table is put in edit state and the customer is written
    // to it. Otherwise only the customer's price table is passed to the header and the items.
    if (AbaNotaFiscalVisivel() || btnGravar->isEnabled()) {
        if (t && t->active() && t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
        if (maiusculas(e.Status) == "INATIVO") {
            TExibirMensagem::Exibir(this, "Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.");
            return false;
        }
        // Written just when a customer is chosen, so having none selected does not erase the one
        // stored in the record.
        if (t && t->active() && empresa > 0 && TemCampo(t, "Empresa_Ref")) t->field("Empresa_Ref").setAsInteger(empresa);
    } else {
        const std::int32_t tabela = e.TabelaProduto_Ref;
        // The header's answer tells the items tab whether to refresh for this price table.
        const bool atualizar = fRegistroComplemento->SetTabelaProdutoRef(tabela);
        if (fRegistroProduto) fRegistroProduto->SetTabelaProdutoRef(empresa, tabela, atualizar);
    }
    fRegistroComplemento->SetEmpresaRef(empresa);
    aplicarRegraVendedor();
    if (fRegistroParcela)
        fRegistroParcela->SetEmpresa(e.RazaoSocial, e.TipoDocumentoPadrao, e.PrazoVencimentoPadrao, e.DiaVencimentoFiado);
    return true;
}

void TfrmRegistroCompleto::MudarParaEmpresa()
{
    mostrarAba(tabEmpresa, QStringLiteral("Avançar"));
    if (fEmpresa) fEmpresa->lvwListagem->setFocus();
}

void TfrmRegistroCompleto::MudarParaProduto()
{
    // The stock is brought up to date before the items are shown, since the header may have
    // changed it since the last visit.
    AoAlterarEstoque();
    CarregarSeletorEstoque();
    // A kind without items goes straight on to the installments, or to the complement when there
    // are none.
    if (!AbaProdutosVisivel()) {
        if (fRegistroParcela) MudarParaParcela();
        else MudarParaComplemento();
        return;
    }
    const TEmpresaSelecionada e = EmpresaAtual();
    fRegistroProduto->SetNomeEmpresa(e.RazaoSocial);
    if (!EhModoPdv()) fRegistroProduto->BuscarTabelaProduto(e.TabelaProduto_Ref);
    mostrarAba(tabProduto, QStringLiteral("Avançar"));
    fRegistroProduto->Focar();
}

void TfrmRegistroCompleto::MudarParaComplemento()
{
    RestaurarEmpresaSelecionada();
    fRegistroComplemento->SetNomeEmpresa(EmpresaAtual().RazaoSocial);
    qv::MemTable* t = DataSet();
    // The external freight is looked up just for a record that has no invoice yet and does not
    // come from a transfer.
    if (InteiroCampo(t, "NotaFiscal_Ref") < 1 && maiusculas(TextoCampo(t, "Origem")) != "TRANSFERENCIA")
        fRegistroComplemento->SetarFreteExterno(TipoRegistroAtual(), ModeloRegistroAtual(),
                                                static_cast<std::int32_t>(InteiroCampo(t, "VinculadoRegistro_Ref")));
    fRegistroComplemento->SetEmpresaRef(RetornoEmpresaCodigo());
    aplicarRegraVendedor();
    mostrarAba(tabComplemento, QStringLiteral("Avançar"));
    // A disabled input cannot take the focus, so the seller gets it when the description is
    // locked.
    if (fRegistroComplemento->edtDescricao->isEnabled()) fRegistroComplemento->edtDescricao->setFocus();
    else fRegistroComplemento->cbxVendedor->setFocus();
}

void TfrmRegistroCompleto::MudarParaParcela()
{
    if (!fRegistroParcela) {
        MudarParaEmpresa();
        return;
    }
    const TEmpresaSelecionada e = EmpresaAtual();
    // Given again although AplicarEmpresaSelecionada does it too, because a click from another tab
    // leads here without passing through that method.
    fRegistroParcela->SetEmpresa(e.RazaoSocial, e.TipoDocumentoPadrao, e.PrazoVencimentoPadrao, e.DiaVencimentoFiado);
    // The caption says what the button will do next: on to the invoice when its tab is shown,
    // otherwise back to the customer, as lblLateralAvancarClick decides.
    mostrarAba(tabParcela, AbaNotaFiscalVisivel() ? QStringLiteral("Avançar") : QStringLiteral("Retornar"));
    if (fRegistroProduto) fRegistroProduto->AdicionarLinhaProduto();
    fRegistroParcela->Focar();
}

// Shows the invoice tab and starts its calculation a moment later, so that the loading overlay can
// be painted first. Model 55 waits on a timer and blocks the advance button meanwhile; the other
// models run at the next turn of the event loop.
void TfrmRegistroCompleto::MudarParaNotaFiscal(const std::string& FModeloNF)
{
    // A second request while a calculation is pending is dropped.
    if (FCalculandoNFe55 || !fRegistroNotaFiscal) return;
    if (!comandoPermitido(this, "btnEmitirNotaFiscal")) return;   // the invoice tab issues it
    FCalculoNFe55Falhou = false;
    modeloNFCalculo_ = FModeloNF;
    QWidget* sobre = parentWidget() ? parentWidget() : this;
    const bool nfe55 = FModeloNF == "55";
    if (nfe55) {
        if (!FTimerCalculoNFe55) {
            FTimerCalculoNFe55 = new QTimer(this);
            FTimerCalculoNFe55->setSingleShot(true);
            // A timer runs from the event loop, so these 50 milliseconds let the overlay and the
            // tab be drawn before the calculation occupies the thread.
            FTimerCalculoNFe55->setInterval(50);
            connect(FTimerCalculoNFe55, &QTimer::timeout, this, [this] { Executar(nullptr, [&] { CalcularNotaFiscal55(); }); });
        }
        FCalculandoNFe55 = true;
        // Counts as failed until proven otherwise: CalcularNotaFiscal55 clears this just after a
        // calculation that succeeded, so one that never ran is not taken for a good one.
        FCalculoNFe55Falhou = true;
    }
    try {
        TLoading::Show(sobre, QStringLiteral("Calculando Nota Fiscal"));
        fRegistroNotaFiscal->Mostrar();
        tbcDados->setTabVisible(tbcDados->indexOf(tabNotaFiscal), true);
        mostrarAba(tabNotaFiscal, QStringLiteral("Retornar"));
    } catch (...) {
        // Without this a failure to show the tab would leave the overlay up and the advance button
        // blocked for good. The error goes on to Executar.
        FCalculandoNFe55 = false;
        TLoading::Hide();
        throw;
    }
    if (nfe55) {
        FTimerCalculoNFe55->start();
        return;
    }
    // Other models: the same steps on the user-interface thread once the overlay is painted
    // (the invoice tab's widgets are never touched from another thread).
    QPointer<TfrmRegistroCompleto> eu = this;
    QTimer::singleShot(0, this, [eu] {
        // The screen may have been closed before the call arrives.
        if (!eu) return;
        std::string erro;
        try {
            qv::MemTable* t = eu->DataSet();
            eu->fRegistroNotaFiscal->Calcular(eu->TipoRegistroAtual(), eu->ModeloRegistroAtual(), eu->modeloNFCalculo_,
                                              static_cast<std::int32_t>(InteiroCampo(t, "Empresa_Ref")),
                                              static_cast<std::int32_t>(InteiroCampo(t, "Transportadora_Ref")));
        } catch (const std::exception& e) {
            erro = e.what();
        }
        // The error is kept in a string and shown after the overlay is gone, so the message is not
        // covered by it.
        TLoading::Hide();
        if (!erro.empty()) {
            eu->HabilitarPaineis(true);
            TExibirMensagem::Exibir(eu.data(), "Alerta#<S1>", {"Erro ao calcular a nota fiscal: " + erro});
        }
    });
}

void TfrmRegistroCompleto::encerrarCalculoNota()
{
    TLoading::Hide();
    FCalculandoNFe55 = false;
}

void TfrmRegistroCompleto::CalcularNotaFiscal55()
{
    FTimerCalculoNFe55->stop();
    std::string erro;
    // Calculates just if the invoice tab is still the one in view. If the user moved away during
    // the wait, the calculation is left out and the failure mark stays set.
    if (AbaNotaFiscalVisivel() && tbcDados->currentWidget() == tabNotaFiscal) {
        try {
            qv::MemTable* t = DataSet();
            fRegistroNotaFiscal->Calcular(TipoRegistroAtual(), ModeloRegistroAtual(), "55",
                                          static_cast<std::int32_t>(InteiroCampo(t, "Empresa_Ref")),
                                          static_cast<std::int32_t>(InteiroCampo(t, "Transportadora_Ref")));
            FCalculoNFe55Falhou = false;
        } catch (const std::exception& e) {
            erro = e.what();
        }
    }
    // Done on both outcomes, and before the message, so that the overlay is gone and the advance
    // button works again.
    encerrarCalculoNota();
    if (!erro.empty()) {
        // Goes back to the installments, with the button offering to advance, so the user can mend
        // the data and try again.
        mostrarAba(tabParcela, QStringLiteral("Avançar"));
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Erro ao calcular a nota fiscal: " + erro});
    }
}

void TfrmRegistroCompleto::carregarEmpresa(std::int32_t referencia) { CarregarEmpresaRegistro(fEmpresa, referencia); }

// ---------------------------------------------------------------- list

void TfrmRegistroCompleto::AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista)
{
    TfrmGridPadrao::AoPintarItemSelecionado(lvw, item, lista);
    if (lista != "lvwListagem" || !item) return;
    // Translates a field name into the name of the list's object that shows it. The result is
    // empty for a field the grid does not show, which is why it is tested before use.
    auto objeto = [&](const char* campo) { return Q(RetornarCampoGrid(campo, lista)); };
    const QString executado = TListViewPadrao::ValorItem(item, objeto("Executado"));
    if (!objeto("Executado").isEmpty()) TListViewPadrao::SetFonteObjeto(item, objeto("Executado"), executado == QStringLiteral("Sim") ? 20 : 10);
    // A row that is not settled shows no payment date, even if its record carries one.
    if (executado != QStringLiteral("Sim") && !objeto("Pagamento").isEmpty())
        TListViewPadrao::SetValorItem(item, objeto("Pagamento"), {});
    const QString vencimento = TListViewPadrao::ValorItem(item, objeto("Vencimento"));
    const std::uint32_t cor = CorLinhaRegistro(executado.toStdString(), vencimento.toStdString(), qv::now());
    // Zero means that no colour applies, so the row keeps the one the base class gave it.
    if (cor == 0) return;
    static const char* campos[] = {"Referencia",  "DataCadastro",     "Descricao",     "Banco_Desc",      "NumeroParcela",
                                   "Parcela_Ref", "Vencimento",       "Empresa_Razao", "Executado",       "TipoDocumento_Desc",
                                   "PlanoContas_Desc", "Pagamento",   "TipoRegistro",  "DataEntrega",     "ModeloRegistro",
                                   "ValorTotal",  "NotaFiscal_Status", "NotaFiscal_Numero", "Vendedor_Nome", "BoletoGerado",
                                   "Origem",      "Orcamento_Ref",    "OrdemCompra_Ref"};
    for (const char* c : campos)
        if (const QString o = objeto(c); !o.isEmpty()) TListViewPadrao::SetCorObjeto(item, o, cor);
}

void TfrmRegistroCompleto::AoSelecionarItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista)
{
    TfrmGridPadrao::AoSelecionarItem(lvw, item, lista);
    if (lista != "lvwListagem") return;
    btnExecutarPgto->setEnabled(true);
    auto valor = [&](QListWidgetItem* it, const char* campo) {
        return TListViewPadrao::ValorItem(it, Q(RetornarCampoGrid(campo, lista))).toStdString();
    };
    // Sets the buttons for a single row: a settled one offers to undo the payment, an open one to
    // make it. A row that does not move finances has both payment and slip disabled.
    auto pagamentoSimples = [&](QListWidgetItem* it) {
        const bool executado = valor(it, "Executado") == "Sim";
        lblbtnExecutarPgto->setText(executado ? QStringLiteral("Recuperar Pgto") : QStringLiteral("Executar Pgto"));
        btnExecutarPgto->setStyleSheet(QStringLiteral("background: %1;").arg(CorCss(executado ? 0xFFE67E22 : 0xFF16A085)));
        // An empty value counts as yes, so a row without this mark can still be settled.
        const std::string mf = maiusculas(valor(it, "MovimentaFinanceiro"));
        const bool financeiro = mf.empty() || mf == "SIM";
        btnExecutarPgto->setEnabled(financeiro);
        btnGerarBoleto->setEnabled(financeiro);
        // A closing row (origin "TRANSFERENCIA") is undone by the same button.
        if (auto* f = BotoesAcessorios["btnFechamentoConta"]->findChild<TLabelClicavel*>(QStringLiteral("lblbtnFechamentoConta")))
            f->setText(maiusculas(valor(it, "Origem")) == "TRANSFERENCIA" ? QStringLiteral("Rec. Fechamento de Conta")
                                                                            : QStringLiteral("Fechamento de Conta"));
    };
    // No ticked amounts, so the row clicked decides alone. Once ticks add up to something, the
    // whole set of ticked rows decides instead.
    if (item && TotaisPagina.Zerado()) {
        pagamentoSimples(item);
        return;
    }
    std::vector<TLinhaSelecionada> marcadas;
    for (int i = 0; lvw && i < lvw->count(); ++i) {
        QListWidgetItem* it = lvw->item(i);
        if (TListViewPadrao::CheckItem(it) != QStringLiteral("S")) continue;
        TLinhaSelecionada l;
        l.Referencia = TListViewPadrao::TagItem(it);
        l.TipoRegistro = valor(it, "TipoRegistro");
        l.Executado = valor(it, "Executado");
        l.MovimentaFinanceiro = valor(it, "MovimentaFinanceiro");
        l.Empresa_Razao = valor(it, "Empresa_Razao");
        l.ModeloRegistro = valor(it, "ModeloRegistro");
        l.NotaFiscal_Numero = valor(it, "NotaFiscal_Numero");
        l.BoletoGerado = valor(it, "BoletoGerado");
        l.Origem = valor(it, "Origem");
        marcadas.push_back(l);
    }
    // The ticked rows are judged together, and the outcome is kept in members for the commands to
    // read, such as whether the customers differ and whether a closing is allowed.
    const TResultadoSelecao r = AvaliarSelecao(marcadas);
    EmpresaDiferente = r.EmpresaDiferente;
    OrigemTransferencia = r.OrigemTransferencia;
    ListaRegistrosSelecionados = r.Selecionados;
    PermiteFechamento = r.PermiteFechamento;
    if (auto* f = BotoesAcessorios["btnFechamentoConta"]->findChild<TLabelClicavel*>(QStringLiteral("lblbtnFechamentoConta")))
        f->setText(QStringLiteral("Fechamento de Conta"));
    if (r.PagamentoMultiplo) {
        lblbtnExecutarPgto->setText(QStringLiteral("Executar Pgto Multiplo"));
        btnExecutarPgto->setStyleSheet(QStringLiteral("background: %1;").arg(CorCss(0xFFE67E22)));
    } else {
        btnExecutarPgto->setEnabled(false);
    }
    // Nothing selectable was ticked, so the buttons go back to following the current row.
    if (ListaRegistrosSelecionados.empty() && item) {
        pagamentoSimples(item);
        btnExecutarPgto->setEnabled(true);
    }
}

void TfrmRegistroCompleto::SomarCheckItem(const std::string& Sinal, const std::string& Tipo, Currency Valor)
{
    TotaisPagina.Somar(Sinal, Tipo, Valor);
    lblCredito->setText(QStringLiteral("Crédito ") + Q(dinheiro(TotaisPagina.Credito)));
    lblDebito->setText(QStringLiteral("Débito ") + Q(dinheiro(TotaisPagina.Debito)));
    lblSaldo->setText(QStringLiteral("Saldo ") + Q(dinheiro(TotaisPagina.Saldo())));
    // Totals back at zero are taken as nothing ticked, so the list of selected records is emptied
    // with them.
    if (TotaisPagina.Zerado()) ListaRegistrosSelecionados.clear();
    // The sums cover just the page in view, so with paging the warning accompanies any total that
    // is not zero.
    if (lytPagina->isVisible() || FPaginacao) lblAlertaTotalizacao->setVisible(!TotaisPagina.Zerado());
}

// With an item, that row alone is added or subtracted. Without one, all rows were ticked or
// unticked at once and the totals are built anew.
void TfrmRegistroCompleto::AoModificarCheckItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista, bool marcado)
{
    auto valorTotal = [&](QListWidgetItem* it) {
        const std::string texto = TListViewPadrao::ValorItem(it, Q(RetornarCampoGrid("ValorTotal", lista))).toStdString();
        // The list shows amounts grouped by thousands ("1.234,56"); one beyond what an amount
        // holds counts as 0 in the shown sum (the records keep theirs).
        return TFuncoesApoio::LerValorDigitado(texto).value_or(Currency());
    };
    auto tipo = [&](QListWidgetItem* it) {
        return TListViewPadrao::ValorItem(it, Q(RetornarCampoGrid("TipoRegistro", lista))).toStdString();
    };
    if (item) {
        SomarCheckItem(marcado ? "+" : "-", tipo(item), valorTotal(item));
    } else {
        // Started from zero, otherwise rows ticked one by one before would be counted twice.
        TotaisPagina = {};
        if (marcado) {
            for (int i = 0; lvw && i < lvw->count(); ++i) SomarCheckItem("+", tipo(lvw->item(i)), valorTotal(lvw->item(i)));
        } else {
            // Subtracting nothing leaves the totals at zero but makes SomarCheckItem rewrite the
            // labels, hide the warning and empty the list of selected records.
            SomarCheckItem("-", "C", Currency());
        }
    }
    // Comes last, because AoSelecionarItem looks at the totals just updated to choose between one
    // row and several.
    AoSelecionarItem(lvw, item ? item : (lvw ? lvw->currentItem() : nullptr), lista);
}

std::string TfrmRegistroCompleto::RetornarFiltroTabela(const std::string& filtroServidor, const std::string&)
{
    return CampoOrdemPesquisa(filtroServidor);
}

// Reloads what may have been changed in other screens: the header's lists, the document types and
// the default customer, which NovoRegistro uses for a loss.
void TfrmRegistroCompleto::AtualizarDados()
{
    fRegistroComplemento->AtualizarDados();
    if (fRegistroParcela) fRegistroParcela->AtualizarTiposDocumento();
    // The own company's default customer; a failed read keeps the previous one.
    try {
        TDmMinhaEmpresa dm;
        if (dm.Buscar("")) {
            qv::MemTable& t = dm.Tabela();
            if (t.active() && !t.isEmpty() && TemCampo(&t, "EmpresaPadrao"))
                EmpresaPadrao = static_cast<std::int32_t>(InteiroCampo(&t, "EmpresaPadrao"));
        }
    } catch (const std::exception&) {
        // the read showed its message; the previous default customer stays
        TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroCompleto (empresa padrão)");
    }
}

namespace {
// The start-up check of installed implementations asks for the command of every button the
// screen shows among its commands (the slip's and the payment's among them).
[[maybe_unused]] const bool kCensoComandos = RegistrarGanchosPorNome(
    "RegistrarComandoRegistro",
    [] {
        // The three buttons built outside kAcessorios are listed by hand, so another one made that
        // way has to be added here. Printing is absent because it takes no registered command.
        std::vector<std::string> botoes{"btnGerarBoleto", "btnExecutarPgto", "btnEmitirNotaFiscal"};
        for (const TAcessorio& a : kAcessorios) botoes.emplace_back(a.botao);
        return botoes;
    }(),
    [](const std::string& nome) {
        // The same test that decides whether the button is shown, made when the check runs and not
        // when this line is initialised, so registrations from other source files count whatever
        // their order.
        const auto it = comandos().find(nome);
        return it != comandos().end() && static_cast<bool>(it->second);
    });
// "Importar Orçamento" (the quote picker), and the main window's progress of an update in course
// (the functions that must wait for it say so).
[[maybe_unused]] const bool kCensoImportacao =
    RegistrarGancho("RegistrarImportacaoOrcamento", [] { return static_cast<bool>(importacaoOrcamento()); });
// Reads the function when it is asked, so it may be installed at any time before the check.
[[maybe_unused]] const bool kCensoProgresso = RegistrarGancho("TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento", [] {
    return static_cast<bool>(TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento);
});
} // namespace
