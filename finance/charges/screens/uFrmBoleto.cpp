/*
 * Runs the window that issues bank slips, builds remittance files and applies return files. An
 * installment enters as a list row with its own frame, and the commands act on the frames that are
 * checked, through the one DmBoleto they share, so a table it has loaded must be read before its
 * next search. Abrir shows the remittance and return tabs, EmitirBoleto shows the issue tab for
 * one installment, and GerarBoleto issues without showing the window. CarregarBancos must run
 * before the lists are loaded, because it decides which accounts are web-integrated and which bank
 * number belongs to a row of the return combo. Closing runs the registered refresh hook.
 */
#include "uFrmBoleto.h"
#include "uCensoImplementacoes.h"
#include "uDialogoArquivo.h"
#include "uCamposTela.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "number_format.h"
#include "text.h"
#include "uDmBanco.h"
#include "uDmBoleto.h"
#include "uDmEmpresa.h"
#include "uLoading.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmRemessasGeradas.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uSeletorTabela.h"

namespace {

// Holding the hook in a function-local static means it is built on first use, so a caller in
// another unit's static initialiser can set it without depending on initialisation order. An empty
// function means that the file dialog is used.
TFrmBoleto::TEscolherArquivoRetorno& escolherRetorno()
{
    static TFrmBoleto::TEscolherArquivoRetorno e;
    return e;
}

// Same first-use storage as the picker hook. It is empty until someone registers a refresh, and
// AtualizarListaRegistros tests for that before calling.
std::function<void()>& atualizarRegistros()
{
    static std::function<void()> f;
    return f;
}

std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

// Builds the date from year, month and day alone, so no time of day gets in. The period check on
// the return tab subtracts two of these values and relies on getting whole days.
TDateTime dataDe(const QDateEdit* e)
{
    const QDate d = e->date();
    return qv::encodeDate(d.year(), d.month(), d.day());
}

// The search filters take dates in this form: 5 March 2024 becomes 2024-03-05, whatever format the
// input displays.
std::string iso(const QDateEdit* e) { return Std(e->date().toString(QStringLiteral("yyyy-MM-dd"))); }

// The part before the # picks the kind of message box and the rest is the text, as in the
// "Confirma#" question asked before a cancellation.
void alerta(QWidget* dono, const char* texto) { TExibirMensagem::Exibir(dono, std::string("Alerta#") + texto); }

// Tests that the column exists first, so a result set that lacks it gives an empty string. The
// integer, money and date readers below follow the same rule and give zero, which lets one loading
// loop serve results with differing columns.
std::string texto(qv::MemTable& t, std::string_view c) { return t.fieldIndex(c) >= 0 ? t.field(c).asString() : std::string(); }
std::int32_t inteiro(qv::MemTable& t, std::string_view c)
{
    return t.fieldIndex(c) >= 0 ? static_cast<std::int32_t>(t.field(c).asInteger()) : 0;
}
Currency dinheiroDe(qv::MemTable& t, std::string_view c) { return t.fieldIndex(c) >= 0 ? t.field(c).asCurrency() : Currency(); }
TDateTime dataDe(qv::MemTable& t, std::string_view c) { return t.fieldIndex(c) >= 0 ? t.field(c).asDateTime() : 0; }

// Draws the colour as a 14 pixel left border, so one label carries both the swatch and its
// meaning.
QLabel* legenda(QWidget* pai, QRgb cor, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setStyleSheet(QStringLiteral("QLabel { border-left: 14px solid %1; padding-left: 4px; }").arg(CorCss(cor)));
    return l;
}

QComboBox* combo(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(false);
    c->setMinimumWidth(240);
    return c;
}

QDateEdit* novaData(QWidget* pai, const char* nome) { return CriarData(pai, nome); }


// A command of the screen's tabs, at its width.
TBotaoComando botao(QWidget* pai, const char* nome, const char* texto, int largura, QRgb cor = 0xFF2980B9)
{
    // The frame's object name is the label's name with "rtg" in front: btnEmitirBoleto sits inside
    // rtgbtnEmitirBoleto. Code here enables or hides a command through its rtg and connects clicks
    // or changes the caption through its lbl.
    TBotaoComando b = CriarBotaoComando(pai, QStringLiteral("rtg") + QString::fromLatin1(nome), QString::fromLatin1(nome),
                                        QString::fromUtf8(texto), cor);
    AjustarBotaoComando(b.rtg, true, largura);
    return b;
}

// A list of one choice at a time.
QListWidget* lista(QWidget* pai, const char* nome)
{
    auto* l = new QListWidget(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

} // namespace

void TFrmBoleto::DefinirEscolherArquivoRetorno(TEscolherArquivoRetorno escolher) { escolherRetorno() = std::move(escolher); }
void TFrmBoleto::DefinirAtualizarListaRegistros(std::function<void()> atualizar) { atualizarRegistros() = std::move(atualizar); }

namespace {
// Registers at static initialisation a test of whether the refresh hook is set. The lambda reads
// the hook when it is called, so a hook defined later is still seen. The constant exists just to
// make the registration run.
[[maybe_unused]] const bool kCenso0 =
    RegistrarGancho("TFrmBoleto::DefinirAtualizarListaRegistros", [] { return static_cast<bool>(atualizarRegistros()); });
} // namespace

// Does nothing while no refresh is registered, so the window also works where no list is waiting
// for it.
void TFrmBoleto::AtualizarListaRegistros()
{
    if (atualizarRegistros()) atualizarRegistros()();
}

// The order matters. The data modules come first because loading the banks uses DmBanco, the tabs
// must exist before ligarComandos connects their widgets, and prepararTela comes last because it
// fills the combos those tabs created. CreateSemLinkDireto is passed to the base, and DmBoleto is
// then handed over explicitly with setFDmBase.
TFrmBoleto::TFrmBoleto(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("FrmBoleto"));
    setWindowTitle(QStringLiteral("Gerenciamento de Boleto"));
    ApresentarTitulo(QStringLiteral("Gerenciamento de Boleto"));
    DmBoleto = new TDmBoleto(this);
    setFDmBase(DmBoleto);
    DmBanco = new TDmBanco(this);
    DmRegistro = new TDmRegistroCompleto(this);

    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), lytPrincipal);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setVisible(false);
    lytPrincipalLayout->addWidget(lblAguarde);
    tbcPrincipal = new QTabWidget(lytPrincipal);
    tbcPrincipal->setObjectName(QStringLiteral("tbcPrincipal"));
    lytPrincipalLayout->addWidget(tbcPrincipal, 1);
    criarAbaEmitir();
    criarAbaRemessa();
    criarAbaRetorno();
    ligarComandos();
    prepararTela();
}

// "Emissão Boleto": the slips to issue, their filter and commands.
void TFrmBoleto::criarAbaEmitir()
{
    tbiEmitir = new QWidget(tbcPrincipal);
    tbiEmitir->setObjectName(QStringLiteral("tbiEmitir"));
    auto* le = new QVBoxLayout(tbiEmitir);
    rtgFiltro = new QFrame(tbiEmitir);
    rtgFiltro->setObjectName(QStringLiteral("rtgFiltro"));
    rtgFiltro->setStyleSheet(QStringLiteral("QFrame#rtgFiltro { background-color: %1; }").arg(CorCss(0xFFD6EAF8)));
    auto* lf = new QHBoxLayout(rtgFiltro);
    cbxPeriodoFiltro = combo(rtgFiltro, "cbxPeriodoFiltro");
    cbxPeriodoFiltro->setMinimumWidth(110);
    cbxPeriodoFiltro->addItems({QStringLiteral("Vencimento"), QStringLiteral("Emissão")});
    edtFiltroInicial = novaData(rtgFiltro, "edtFiltroInicial");
    edtFiltroFinal = novaData(rtgFiltro, "edtFiltroFinal");
    cbxBancoFiltro = combo(rtgFiltro, "cbxBancoFiltro");
    btnExecutarFiltro = botao(rtgFiltro, "btnExecutarFiltro", "Executar Filtro", 110);
    btnMarcarTodos = botao(rtgFiltro, "btnMarcarTodos", "Marcar Todos", 100);
    btnDesmarcarTodos = botao(rtgFiltro, "btnDesmarcarTodos", "Desmarcar Todos", 120);
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which a plain braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxPeriodoFiltro, edtFiltroInicial, edtFiltroFinal, cbxBancoFiltro,
                                                       btnExecutarFiltro.rtg, btnMarcarTodos.rtg, btnDesmarcarTodos.rtg})
        lf->addWidget(w);
    lf->addStretch(1);
    le->addWidget(rtgFiltro);
    lbFiltro = lista(tbiEmitir, "lbFiltro");
    le->addWidget(lbFiltro, 1);
    auto* ce = new QHBoxLayout();
    btnEmitirBoleto = botao(tbiEmitir, "btnEmitirBoleto", "Emitir Boleto", 150, 0xFF16A085);
    btnCancelarBoleto = botao(tbiEmitir, "btnCancelarBoleto", "Cancelar Boleto", 130, 0xFFE67E22);
    btnRetornarEmitir = botao(tbiEmitir, "btnRetornarEmitir", "Retornar", 90);
    // This label is also state: isSegundaVia shows or hides it, and btnEmitirBoletoClick reads
    // that to decide whether it is issuing a second copy. Changing its visibility elsewhere would
    // change what gets issued.
    lblSegundaVia = new QLabel(QString::fromUtf8("Obs: A emissão da 2ª via pode incindir a \"taxa de emissão de 2ª via\" sobre o "
                                                 "valor total do boleto"),
                               tbiEmitir);
    lblSegundaVia->setObjectName(QStringLiteral("lblSegundaVia"));
    lblSegundaVia->setWordWrap(true);
    chkEnviarEmail = new QCheckBox(QStringLiteral("Enviar Boleto por e-mail"), tbiEmitir);
    chkEnviarEmail->setObjectName(QStringLiteral("chkEnviarEmail"));
    chkAbrirBoleto = new QCheckBox(QString::fromUtf8("Abrir Boleto após emissão"), tbiEmitir);
    chkAbrirBoleto->setObjectName(QStringLiteral("chkAbrirBoleto"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnEmitirBoleto.rtg, btnCancelarBoleto.rtg, chkEnviarEmail, chkAbrirBoleto})
        ce->addWidget(w);
    ce->addWidget(lblSegundaVia, 1);
    ce->addWidget(btnRetornarEmitir.rtg);
    le->addLayout(ce);
    tbcPrincipal->addTab(tbiEmitir, QStringLiteral("Emissão Boleto"));
}

// "Gerar Arquivo Remessa".
void TFrmBoleto::criarAbaRemessa()
{
    tbiRemessa = new QWidget(tbcPrincipal);
    tbiRemessa->setObjectName(QStringLiteral("tbiRemessa"));
    auto* lr = new QVBoxLayout(tbiRemessa);
    auto* fr = new QHBoxLayout();
    cbxRemessaBanco = combo(tbiRemessa, "cbxRemessaBanco");
    edtRemessaEmpresa_Ref = new QLineEdit(tbiRemessa);
    edtRemessaEmpresa_Ref->setObjectName(QStringLiteral("edtRemessaEmpresa_Ref"));
    edtRemessaEmpresa_Ref->setMaximumWidth(80);
    btnRemessaEmpresa = botao(tbiRemessa, "btnRemessaEmpresa", "...", 32);
    edtRemessaEmpresa_Razao = new QLineEdit(tbiRemessa);
    edtRemessaEmpresa_Razao->setObjectName(QStringLiteral("edtRemessaEmpresa_Razao"));
    // Read-only because the name follows the reference: it is filled by the company picker or by
    // the lookup made on leaving the reference input.
    edtRemessaEmpresa_Razao->setReadOnly(true);
    btnCarregarRemessa = botao(tbiRemessa, "btnCarregarRemessa", "Carregar", 90);
    fr->addWidget(new QLabel(QStringLiteral("Banco"), tbiRemessa));
    fr->addWidget(cbxRemessaBanco);
    fr->addWidget(new QLabel(QStringLiteral("Empresa"), tbiRemessa));
    fr->addWidget(edtRemessaEmpresa_Ref);
    fr->addWidget(btnRemessaEmpresa.rtg);
    fr->addWidget(edtRemessaEmpresa_Razao, 1);
    fr->addWidget(btnCarregarRemessa.rtg);
    lr->addLayout(fr);
    lbRemessa = lista(tbiRemessa, "lbRemessa");
    lr->addWidget(lbRemessa, 1);
    auto* gr = new QHBoxLayout();
    gr->addWidget(legenda(tbiRemessa, cores_boleto::kVerdeAgua, "Boleto para emissão"));
    gr->addWidget(legenda(tbiRemessa, cores_boleto::kLaranja, "Boleto para cancelamento"));
    gr->addWidget(new QLabel(QStringLiteral("[X] Entra no arquivo remessa"), tbiRemessa));
    gr->addWidget(new QLabel(QStringLiteral("[ ] Não entra no arquivo remessa"), tbiRemessa));
    gr->addStretch(1);
    lr->addLayout(gr);
    auto* cr = new QHBoxLayout();
    btnGerarRemessa = botao(tbiRemessa, "btnGerarRemessa", "Gerar Remessa", 130, 0xFF16A085);
    btnConsultarArquivos = botao(tbiRemessa, "btnConsultarArquivos", "Consultar arquivos gerados", 190);
    btnRetornarRemessa = botao(tbiRemessa, "btnRetornarRemessa", "Retornar", 90);
    cr->addWidget(btnGerarRemessa.rtg);
    cr->addWidget(btnConsultarArquivos.rtg);
    cr->addStretch(1);
    cr->addWidget(btnRetornarRemessa.rtg);
    lr->addLayout(cr);
    tbcPrincipal->addTab(tbiRemessa, QStringLiteral("Gerar Arquivo Remessa"));
}

// "Executar Arquivo de Retorno".
void TFrmBoleto::criarAbaRetorno()
{
    tbiRetorno = new QWidget(tbcPrincipal);
    tbiRetorno->setObjectName(QStringLiteral("tbiRetorno"));
    auto* lt = new QVBoxLayout(tbiRetorno);
    auto* ft = new QHBoxLayout();
    cbxRetornoBanco = combo(tbiRetorno, "cbxRetornoBanco");
    // The period applies to web-integrated accounts, so cbxRetornoBancoChange shows or hides this
    // whole group according to the selected bank.
    grpPeriodoRetorno = new QGroupBox(QString::fromUtf8("Filtro por data de pagamento:"), tbiRetorno);
    grpPeriodoRetorno->setObjectName(QStringLiteral("grpPeriodoRetorno"));
    auto* gp = new QHBoxLayout(grpPeriodoRetorno);
    edtFiltroPagamentoInicial = novaData(grpPeriodoRetorno, "edtFiltroPagamentoInicial");
    edtFiltroPagamentoFinal = novaData(grpPeriodoRetorno, "edtFiltroPagamentoFinal");
    gp->addWidget(edtFiltroPagamentoInicial);
    gp->addWidget(edtFiltroPagamentoFinal);
    btnCarregarArquivo = botao(tbiRetorno, "btnCarregarArquivo", "Carregar Arquivo", 130);
    ft->addWidget(new QLabel(QStringLiteral("Banco"), tbiRetorno));
    ft->addWidget(cbxRetornoBanco);
    ft->addWidget(grpPeriodoRetorno);
    ft->addWidget(btnCarregarArquivo.rtg);
    ft->addStretch(1);
    lt->addLayout(ft);
    lbRetorno = lista(tbiRetorno, "lbRetorno");
    lt->addWidget(lbRetorno, 1);
    auto* gt = new QHBoxLayout();
    lblTotalExecutar = new QLabel(QStringLiteral("Total a executar: 0,00"), tbiRetorno);
    lblTotalExecutar->setObjectName(QStringLiteral("lblTotalExecutar"));
    gt->addWidget(lblTotalExecutar);
    gt->addWidget(legenda(tbiRetorno, cores_boleto::kVerdeAgua, "Boleto a executar"));
    gt->addWidget(legenda(tbiRetorno, cores_boleto::kLaranja, "Boleto já executado"));
    gt->addWidget(legenda(tbiRetorno, cores_boleto::kVinho, "Boleto não existe no sistema"));
    gt->addWidget(legenda(tbiRetorno, cores_boleto::kOcre, "Boleto cancelado no banco"));
    gt->addStretch(1);
    lt->addLayout(gt);
    auto* ct = new QHBoxLayout();
    btnExecutarRetorno = botao(tbiRetorno, "btnExecutarRetorno", "Executar Retorno", 140, 0xFF16A085);
    btnRetornarRetorno = botao(tbiRetorno, "btnRetornarRetorno", "Retornar", 90);
    ct->addWidget(btnExecutarRetorno.rtg);
    ct->addStretch(1);
    ct->addWidget(btnRetornarRetorno.rtg);
    lt->addLayout(ct);
    tbcPrincipal->addTab(tbiRetorno, QStringLiteral("Executar Arquivo de Retorno"));
}

// The commands' and inputs' handlers.
void TFrmBoleto::ligarComandos()
{
    // Binds a command label to a method with the busy state around it. The label pointer is copied
    // into the lambda because b is a reference parameter that ends with this call.
    auto ligar = [this](TBotaoComando& b, void (TFrmBoleto::*metodo)()) {
        TLabelClicavel* l = b.lbl;
        connect(l, &TLabelClicavel::clicked, this, [this, l, metodo] {
            ExecutarHandler(this, l, [&] {
                ocupado(true);
                // The busy state has to be undone on both ways out. A failing command first gets
                // the tabs back to normal and then rethrows, so the exception still reaches
                // ExecutarHandler.
                try {
                    (this->*metodo)();
                } catch (...) {
                    ocupado(false);
                    throw;
                }
                ocupado(false);
            });
        });
    };
    ligar(btnExecutarFiltro, &TFrmBoleto::btnExecutarFiltroClick);
    ligar(btnMarcarTodos, &TFrmBoleto::btnMarcarTodosClick);
    ligar(btnDesmarcarTodos, &TFrmBoleto::btnDesmarcarTodosClick);
    ligar(btnEmitirBoleto, &TFrmBoleto::btnEmitirBoletoClick);
    ligar(btnCancelarBoleto, &TFrmBoleto::btnCancelarBoletoClick);
    ligar(btnRemessaEmpresa, &TFrmBoleto::btnRemessaEmpresaClick);
    ligar(btnCarregarRemessa, &TFrmBoleto::btnCarregarRemessaClick);
    ligar(btnGerarRemessa, &TFrmBoleto::btnGerarRemessaClick);
    ligar(btnConsultarArquivos, &TFrmBoleto::btnConsultarArquivosClick);
    ligar(btnCarregarArquivo, &TFrmBoleto::btnCarregarArquivoClick);
    ligar(btnExecutarRetorno, &TFrmBoleto::btnExecutarRetornoClick);
    // The three return commands skip the busy state and go straight to Retornar, which closes the
    // window.
    for (TBotaoComando* b : {&btnRetornarEmitir, &btnRetornarRemessa, &btnRetornarRetorno})
        connect(b->lbl, &TLabelClicavel::clicked, this, [this] { Retornar(); });
    // editingFinished fires on Enter as well as on loss of focus, so the lookup can run twice for
    // one entry. That is harmless because it starts afresh from the typed text.
    connect(edtRemessaEmpresa_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(this, nullptr, [&] { edtRemessaEmpresa_RefExit(); }); });
    // CarregarBancos has to block this signal while it fills the combo, since the handler looks
    // the item up in ListaBancoWeb and may search for the bank's last execution.
    connect(cbxRetornoBanco, &QComboBox::currentTextChanged, this,
            [this] { ExecutarHandler(this, nullptr, [&] { cbxRetornoBancoChange(); }); });
    connect(tbcPrincipal, &QTabWidget::currentChanged, this, [this](int i) {
        if (tbcPrincipal->widget(i) == tbiRemessa) cbxRemessaBanco->setFocus();
    });
}

// Creation, in the order the screen is prepared.
void TFrmBoleto::prepararTela()
{
    tbcPrincipal->setCurrentWidget(tbiEmitir);
    CarregarBancos();
    AjustarBotaoComando(btnGerarRemessa.rtg, true, 130);
    btnGerarRemessa.rtg->setEnabled(false);
    btnExecutarRetorno.rtg->setEnabled(false);
    lblTotalExecutar->setVisible(false);
    lblSegundaVia->setVisible(false);
    btnCancelarBoleto.rtg->setVisible(false);
}

TFrmBoleto::~TFrmBoleto() = default;

// ---- helpers --------------------------------------------------------------------------------

std::string TFrmBoleto::RefDoItem(const QString& item) { return qv::trim(Std(item.section(QLatin1Char(':'), 0, 0))); }

// Dims the tabs and shows the waiting label while a command runs. Qt deletes the installed effect
// when another one or null is set, so the effect created here needs no delete.
void TFrmBoleto::ocupado(bool sim)
{
    lblAguarde->setVisible(sim);
    if (sim) {
        auto* efeito = new QGraphicsOpacityEffect(tbcPrincipal);
        efeito->setOpacity(0.4);
        tbcPrincipal->setGraphicsEffect(efeito);
        // Lets the label and the dimming paint before the command blocks the thread. User input is
        // held back, so a second click cannot start another command from inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        tbcPrincipal->setGraphicsEffect(nullptr);
    }
}

// The list widget owns the frames and the vector holds bare pointers to them, so both must be
// emptied together. Clearing just the widget would leave the vector pointing at frames that are
// going away.
template <class F>
void TFrmBoleto::limpar(QListWidget* lista, std::vector<TBoletoFrameItem<F>>& itens)
{
    lista->clear();
    itens.clear();
}

// Appends to the widget and the vector in the same call, which keeps row n of the list equal to
// element n of the vector; btnEmitirBoletoClick relies on that to highlight the row it is
// processing. The returned frame belongs to the list and is still empty: the caller must run its
// Iniciar.
template <class F>
F* TFrmBoleto::adicionar(QListWidget* lista, std::vector<TBoletoFrameItem<F>>& itens, std::int32_t referencia)
{
    auto* item = new QListWidgetItem(lista);
    item->setData(Qt::UserRole, referencia);   // the item's tag finds its frame
    auto* f = new F(lista);
    // A first size for the empty frame. Callers set it again after Iniciar, when the content is in
    // place and the frame may need a different height.
    item->setSizeHint(f->sizeHint());
    lista->setItemWidget(item, f);
    itens.push_back({referencia, f});
    return f;
}

void TFrmBoleto::LimparListas()
{
    limpar(lbFiltro, ListaBoletoFrame);
    limpar(lbRemessa, ListaBoletoRemessaFrame);
    limpar(lbRetorno, ListaBoletoRetornoFrame);
}

bool TFrmBoleto::BancoNoFiltro(std::int32_t bancoRef) const
{
    const QString prefixo = QString::number(bancoRef) + QLatin1Char(':');
    for (int i = 1; i < cbxBancoFiltro->count(); ++i)
        if (cbxBancoFiltro->itemText(i).startsWith(prefixo)) return true;
    return false;
}

// Blocks the caller until the window is hidden or closed, by running the event loop in place.
// WaitForMoreEvents sleeps between events instead of spinning. With modal false it returns at once
// without showing anything, so showing the window is left to the caller.
void TFrmBoleto::mostrarModal(bool modal)
{
    if (!modal) return;
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// ---- banks ----------------------------------------------------------------------------------

void TFrmBoleto::CarregarBancos()
{
    if (!DmBanco->Buscar("status=ativo&emissaoboletoativa=S")) return;
    qv::MemTable& t = DmBanco->Tabela();
    if (t.isEmpty()) return;
    ListaBancoWeb.clear();
    ListaBancoNumero.clear();
    cbxBancoFiltro->clear();
    cbxBancoFiltro->addItem(QStringLiteral("Todos"));
    cbxRemessaBanco->clear();
    cbxRetornoBanco->clear();
    for (t.first(); !t.eof(); t.next()) {
        const std::string descricao = qv::trim(texto(t, "descricao"));
        if (descricao.empty()) continue;
        // An item is "reference:description", for example "12:Conta Principal". RefDoItem takes
        // back the part before the first colon, so a colon inside the description does no harm,
        // and ListaBancoWeb is searched by this whole text.
        const std::string item = qv::trim(texto(t, "referencia")) + ":" + descricao;
        cbxBancoFiltro->addItem(QStr(item));
        {
            // The first item added to an empty combo becomes current and would emit
            // currentTextChanged. At that moment the item is not yet in ListaBancoWeb, so a web
            // account would be taken for a file-based one.
            const QSignalBlocker quieto(cbxRetornoBanco);
            cbxRetornoBanco->addItem(QStr(item));
        }
        // A filled clientID marks the account as web-integrated. Such accounts go into
        // ListaBancoWeb and stay out of the remittance combo, while the return combo receives both
        // kinds.
        if (!qv::trim(texto(t, "clientID")).empty()) ListaBancoWeb.push_back(item);
        else cbxRemessaBanco->addItem(QStr(item));
        ListaBancoNumero.push_back(qv::trim(texto(t, "numero")));
    }
    if (cbxRemessaBanco->count() > 0) cbxRemessaBanco->setCurrentIndex(0);
    if (cbxRetornoBanco->count() > 0) {
        cbxRetornoBanco->setCurrentIndex(0);
        // Called by hand because index 0 is already current after the blocked inserts:
        // setCurrentIndex(0) changes nothing and emits no signal, and the period group would keep
        // its old visibility.
        cbxRetornoBancoChange();
    }
}

// ---- entry points ---------------------------------------------------------------------------

bool TFrmBoleto::qualifica(const TParcelaBoleto& p) const
{
    return p.TipoRegistro == "C" && p.ModeloRegistro != "PD" && p.EmissaoBoletoAtiva;
}

// Why an installment has no slip, in the words of the registration that is missing.
std::string TFrmBoleto::MotivoSemBoleto(const TParcelaBoleto& p)
{
    // The generic text covers what the user cannot cure in the account's registration: the wrong
    // type or model. Past this line the missing piece must be the account, so the two texts below
    // tell an absent account from one that is not set to issue.
    if (p.TipoRegistro != "C" || p.ModeloRegistro == "PD" || p.EmissaoBoletoAtiva)
        return "Nenhum registro para emissão de boleto localizado.";
    // No account reference means the payment method supplies none. The message quotes the method's
    // description when there is one and otherwise speaks of the installment's own.
    if (p.Banco_Ref <= 0) {
        const std::string forma = qv::trim(p.TipoDocumento_Desc).empty() ? std::string("da parcela")
                                                                          : "\"" + qv::trim(p.TipoDocumento_Desc) + "\"";
        return "A parcela não tem conta bancária que emita boleto. Cadastre a conta em \"Bancos\" com os dados de boleto "
               "(marque \"Ativado Emissão Boleto Bancário\" e preencha a aba \"Boleto\") e informe-a no campo \"Conta Recebimento\" da "
               "forma de pagamento " + forma + " em \"Configurações\" → \"Formas de Pagamento\".";
    }
    return "A conta \"" + qv::trim(p.Banco_Desc) + "\" da parcela não emite boleto. Em \"Bancos\", marque "
           "\"Ativado Emissão Boleto Bancário\" na conta e preencha a aba \"Boleto\".";
}

// checar is the row's initial check: true for a single installment, which the user has already
// chosen, and false for rows found by the filter, which the user picks from.
void TFrmBoleto::adicionarFrameEmissao(const TParcelaBoleto& p, bool checar)
{
    TfrmBoletoFrame* f = adicionar(lbFiltro, ListaBoletoFrame, p.Referencia);
    f->Iniciar(p, checar, DmBanco, DmBoleto);
    lbFiltro->item(lbFiltro->count() - 1)->setSizeHint(f->sizeHint());
}

// Switches the issue tab between first issue and second copy: caption, fee note and cancel
// command. A reference that does not parse, or a query that throws, gives the first-issue state.
void TFrmBoleto::isSegundaVia(const std::string& registro)
{
    bool segunda = false;
    try {
        const auto n = qv::parseInt32(qv::trim(registro));
        segunda = n && DmBoleto->isSegundaVia(*n);
    } catch (const std::exception&) {
        segunda = false;
    }
    btnEmitirBoleto.lbl->setText(segunda ? QString::fromUtf8("Emitir 2ª via Boleto") : QStringLiteral("Emitir Boleto"));
    lblSegundaVia->setVisible(segunda);
    btnCancelarBoleto.rtg->setVisible(segunda);
    chkEnviarEmail->setVisible(true);
    chkAbrirBoleto->setVisible(true);
}

// Opens the window for file work. Issuing is hidden and disabled, and the remittance tab is made
// current.
void TFrmBoleto::Abrir(bool modal)
{
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiEmitir), false);
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiRemessa), true);
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiRetorno), true);
    tbcPrincipal->setCurrentWidget(tbiRemessa);
    btnEmitirBoleto.rtg->setEnabled(false);
    btnCancelarBoleto.rtg->setEnabled(false);
    chkEnviarEmail->setVisible(false);
    chkAbrirBoleto->setVisible(false);
    mostrarModal(modal);
}

void TFrmBoleto::EmitirBoleto(const TParcelaBoleto& p, bool modal)
{
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiEmitir), true);
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiRemessa), false);
    tbcPrincipal->setTabVisible(tbcPrincipal->indexOf(tbiRetorno), false);
    tbcPrincipal->setCurrentWidget(tbiEmitir);
    limpar(lbFiltro, ListaBoletoFrame);
    if (qualifica(p)) {
        adicionarFrameEmissao(p, true);
        // Safe to take front() because the line above has just added the one row.
        isSegundaVia(std::to_string(ListaBoletoFrame.front().Frame->GetReferencia()));
    } else {
        alerta(this, MotivoSemBoleto(p).c_str());
    }
    rtgFiltro->setEnabled(true);
    mostrarModal(modal);
}

// Issues one installment without showing the window. isSegundaVia must come before the issue,
// since it sets the state that btnEmitirBoletoClick reads, and the lists are emptied afterwards so
// that the next call starts clean.
void TFrmBoleto::GerarBoleto(const TParcelaBoleto& p)
{
    limpar(lbFiltro, ListaBoletoFrame);
    if (qualifica(p)) {
        adicionarFrameEmissao(p, true);
        isSegundaVia(std::to_string(p.Referencia));
        // Goes through ExecutarHandler because no click is involved here, which gives this call
        // the same error route as the command itself.
        ExecutarHandler(this, btnEmitirBoleto.lbl, [&] { btnEmitirBoletoClick(); });
    } else {
        alerta(this, MotivoSemBoleto(p).c_str());
    }
    rtgFiltro->setEnabled(true);
    LimparListas();
}

// ---- issue ----------------------------------------------------------------------------------

void TFrmBoleto::btnExecutarFiltroClick()
{
    // Opening after issue is switched off for a new batch, so that many slips do not open a PDF
    // apiece unless the user ticks it again.
    chkAbrirBoleto->setChecked(false);
    TLoading::Show(this, QStringLiteral("Resgatando registros..."));
    limpar(lbFiltro, ListaBoletoFrame);
    try {
        // The period combo decides which pair of parameters is sent. For March 2024 by due date
        // the filter begins "datavenci=2024-03-01&datavencf=2024-03-31"; by issue date the names
        // are datai and dataf.
        std::string filtro = cbxPeriodoFiltro->currentText() == QStringLiteral("Vencimento")
                                 ? "datavenci=" + iso(edtFiltroInicial) + "&datavencf=" + iso(edtFiltroFinal)
                                 : "datai=" + iso(edtFiltroInicial) + "&dataf=" + iso(edtFiltroFinal);
        const std::string banco = qv::trim(Std(cbxBancoFiltro->currentText()));
        if (banco != "Todos" && !banco.empty()) filtro += "&banco=" + banco;
        filtro += "&executado=Não&boletoemitido=N";
        if (DmRegistro->Buscar(filtro)) {
            qv::MemTable& t = DmRegistro->Tabela();
            for (t.first(); !t.eof(); t.next()) {
                TParcelaBoleto p;
                p.Referencia = inteiro(t, "referencia");
                p.Empresa_Ref = inteiro(t, "empresa_Ref");
                p.Banco_Ref = inteiro(t, "banco_Ref");
                p.NumeroBanco = TFuncoesAdicionais::STR_INT(texto(t, "banco_Numero"));
                p.TipoRegistro = texto(t, "tipoRegistro");
                p.ModeloRegistro = texto(t, "modeloRegistro");
                p.Empresa_Razao = texto(t, "empresa_Razao");
                p.Descricao = texto(t, "descricao");
                p.Banco_Desc = texto(t, "banco_Desc");
                p.Executado = texto(t, "executado");
                p.Valor = dinheiroDe(t, "valor");
                p.Juros = dinheiroDe(t, "juros");
                p.Desconto = dinheiroDe(t, "desconto");
                p.Frete = dinheiroDe(t, "frete");
                p.Despesa = dinheiroDe(t, "despesa");
                p.TipoDocumento_Desc = texto(t, "tipoDocumento_Desc");
                p.Vencimento = dataDe(t, "vencimento");
                p.LinkPagamento = texto(t, "asaas_InvoiceUrl");
                // The row's own flag when the server sends it; else the account's, which the
                // bank list already holds only when it issues slips.
                const bool temFlag = t.fieldIndex("emissaoBoletoAtiva") >= 0 && !t.field("emissaoBoletoAtiva").isNull();
                p.EmissaoBoletoAtiva = temFlag ? t.field("emissaoBoletoAtiva").asBoolean() : BancoNoFiltro(p.Banco_Ref);
                // The tests run from cheap to costly: isSegundaVia is asked just for rows that
                // passed the others. Dropping issued slips here also means that one second-copy
                // flag is right for the whole filtered list.
                if (p.Referencia <= 0 || !qualifica(p) || !BancoNoFiltro(p.Banco_Ref) || DmBoleto->isSegundaVia(p.Referencia))
                    continue;
                adicionarFrameEmissao(p, false);
            }
        }
        if (!ListaBoletoFrame.empty()) isSegundaVia(std::to_string(ListaBoletoFrame.front().Frame->GetReferencia()));
        else alerta(this, "Nenhum registro para emissão de boleto localizado.");
    } catch (...) {
        // The loading panel must be hidden before the exception leaves, or it would stay over the
        // window.
        TLoading::Hide();
        throw;
    }
    TLoading::Hide();
}

void TFrmBoleto::btnMarcarTodosClick()
{
    // Leaves out rows whose check image is disabled, which the user could not tick by hand either.
    // Unchecking below needs no such test.
    for (auto& i : ListaBoletoFrame)
        if (i.Frame->imgCheck->isEnabled()) i.Frame->SCheck();
}

void TFrmBoleto::btnDesmarcarTodosClick()
{
    for (auto& i : ListaBoletoFrame) i.Frame->NCheck();
}

// Closes the issue tab to further commands once work has started. The tick boxes are disabled but
// keep their state, so the loop in btnEmitirBoletoClick can go on reading them.
void TFrmBoleto::desabilitarEmissao()
{
    btnEmitirBoleto.rtg->setEnabled(false);
    btnCancelarBoleto.rtg->setEnabled(false);
    lblSegundaVia->setVisible(false);
    chkEnviarEmail->setEnabled(false);
    chkAbrirBoleto->setEnabled(false);
    rtgFiltro->setEnabled(false);
}

void TFrmBoleto::btnEmitirBoletoClick()
{
    bool selecionado = false;
    // Read before the loop because desabilitarEmissao hides this label after the first row.
    // isHidden is used rather than isVisible because GerarBoleto runs with the window not shown:
    // there isVisible would be false even for a second copy, while isHidden reflects the label's
    // own setting.
    const bool segundaVia = !lblSegundaVia->isHidden();
    for (std::size_t i = 0; i < ListaBoletoFrame.size(); ++i) {
        TfrmBoletoFrame* f = ListaBoletoFrame[i].Frame;
        lbFiltro->setCurrentRow(static_cast<int>(i));
        // Repaints the highlighted row and the previous result between slips, while clicks wait
        // until the command ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (f->Check()) {
            selecionado = true;
            const bool asaas = f->GetNumeroBanco() == TfrmBoletoFrame::kAsaas;
            const double juros = f->GetJuros().toDouble();
            // The account's bank number selects the route, and the PDF step below must follow the
            // same choice. Interest and due date come from the frame, so they are the values the
            // row holds at this moment.
            const bool ok = asaas ? DmBoleto->GerarBoletoAsaas(f->GetReferencia(), segundaVia, juros, f->getVencimento())
                                  : DmBoleto->GerarBoletoFSC(f->GetReferencia(), segundaVia, juros, f->getVencimento());
            if (ok) {
                // Stays empty both when no PDF was asked for and when it was produced, so a
                // non-empty text means precisely that the PDF step failed.
                std::string motivo;
                if (chkAbrirBoleto->isChecked()) {
                    const std::string ref = std::to_string(f->GetReferencia());
                    const bool pdf = asaas ? DmBoleto->GerarPDFBoletoAsaas(ref, true) : DmBoleto->GerarPDFBoletoFSCNovo(ref, true);
                    if (!pdf) motivo = DmBoleto->MotivoFalhaPDF;
                }
                f->SetarEmissao();
                // The PDF's failure is not the issue's: the title stands and the reason is shown.
                if (!motivo.empty()) f->lblMensagem->setText(QStr("Boleto Emitido - PDF não gerado: " + motivo));
                if (chkEnviarEmail->isChecked()) f->EnviarEmail();
                if (i > 0) FAtualizaTelaTotal = true;
            } else {
                // A failure is written on its own row and the loop goes on, so one refused slip
                // does not hold up the rest.
                f->setarErro("Erro ao Gerar Boleto.");
            }
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Done after the first row, checked or not, so the commands are already closed while the
        // remaining rows are processed.
        if (i == 0) desabilitarEmissao();
    }
    if (!selecionado) alerta(this, "Selecione um boleto válido para processar.");
}

void TFrmBoleto::btnCancelarBoletoClick()
{
    bool cancelou = false;
    if (!ListaBoletoFrame.empty()) {
        // Cancelling acts on the first row alone. The command is visible for a second copy, which
        // is the single-installment case, so that row is the slip on screen.
        TfrmBoletoFrame* f = ListaBoletoFrame.front().Frame;
        if (f->Check() && TExibirMensagem::Exibir(this, "Confirma#Deseja realmente cancelar este boleto?") == mrSim) {
            const bool ok = f->GetNumeroBanco() == TfrmBoletoFrame::kAsaas ? DmBoleto->CancelarBoletoAsaas(f->GetReferencia())
                                                                          : DmBoleto->CancelarBoleto(f->GetReferencia());
            if (ok) {
                desabilitarEmissao();
                f->SetarCancelamento();
                cancelou = true;
            } else {
                f->setarErro("Erro ao Cancelar Boleto");
            }
        }
    }
    if (!cancelou) alerta(this, "Selecione um boleto válido para processar.");
}

// ---- remittance -----------------------------------------------------------------------------

void TFrmBoleto::btnRemessaEmpresaClick()
{
    edtRemessaEmpresa_Ref->setFocus();
    nlohmann::json linha;
    // Fills both inputs from the chosen row and leaves them as they were when nothing is chosen.
    // Setting text from code does not emit editingFinished, so this does not trigger the lookup
    // itself.
    if (SelecionarLinhaTabela("Empresa", "empresas", this, "", "", linha)) {
        edtRemessaEmpresa_Ref->setText(QStr(CampoLinhaTabela(linha, "referencia")));
        edtRemessaEmpresa_Razao->setText(QStr(CampoLinhaTabela(linha, "razaoSocial")));
    }
}

// Turns the typed reference into a company name. The name is cleared first, so a stale one cannot
// remain beside a new reference, and an invalid, zero, negative or unknown reference is cleared
// too, which means no company filter.
void TFrmBoleto::edtRemessaEmpresa_RefExit()
{
    const std::string digitado = qv::trim(Std(edtRemessaEmpresa_Ref->text()));
    const auto n = qv::parseInt32(digitado);
    edtRemessaEmpresa_Razao->clear();
    if (!n || *n <= 0) {
        edtRemessaEmpresa_Ref->clear();
        return;
    }
    TDmEmpresa empresas;
    bool achou = false;
    try {
        achou = empresas.Buscar("id=" + std::to_string(*n)) && !empresas.Tabela().isEmpty();
        if (achou) {
            empresas.Tabela().first();
            // The row returned must carry the reference that was asked for; a search that answers
            // with some other record counts as not found.
            achou = empresas.Tabela().field("referencia").asInteger() == *n;
        }
    } catch (const std::exception&) {
        achou = false;
    }
    if (achou) edtRemessaEmpresa_Razao->setText(QStr(empresas.Tabela().field("razaoSocial").asString()));
    else edtRemessaEmpresa_Ref->clear();
}

// Reloads from scratch: the list is emptied and generating is disabled first, so each early return
// leaves nothing to generate.
void TFrmBoleto::btnCarregarRemessaClick()
{
    limpar(lbRemessa, ListaBoletoRemessaFrame);
    btnGerarRemessa.rtg->setEnabled(false);
    if (cbxRemessaBanco->currentIndex() < 0) {
        alerta(this, "Selecione um banco para prosseguir");
        return;
    }
    const std::string item = qv::trim(Std(cbxRemessaBanco->currentText()));
    // The combo is filled without web accounts, so this is a second guard at the point of use,
    // should the way the combo is loaded change.
    if (std::find(ListaBancoWeb.begin(), ListaBancoWeb.end(), item) != ListaBancoWeb.end()) {
        alerta(this, "Este banco possui integração Web, não é possível gerar arquivo remessa.");
        return;
    }
    const std::string ref = RefDoItem(cbxRemessaBanco->currentText());
    const std::string empresa = qv::trim(Std(edtRemessaEmpresa_Ref->text()));
    // An empty company reference adds no parameter, so slips of any company are listed. With 3
    // typed the search ends in "&empresaref=3".
    const std::string porEmpresa = empresa.empty() ? std::string() : "&empresaref=" + empresa;
    // Two searches, one for slips still to be sent and one for cancellations still to be sent.
    // Both fill the same DmBoleto table, so the first result has to be listed before the second
    // search replaces it.
    if (DmBoleto->Buscar("bancoref=" + ref + "&remessacobranca=0" + porEmpresa)) CarregarListaRemessa();
    if (DmBoleto->Buscar("bancoref=" + ref + "&remessacancelamento=-1" + porEmpresa)) CarregarListaRemessa();
}

// Appends the current search result to the list without clearing it, because
// btnCarregarRemessaClick calls it up to twice per load. A first row without a positive reference
// is treated as no result.
void TFrmBoleto::CarregarListaRemessa()
{
    qv::MemTable& t = DmBoleto->Tabela();
    if (t.isEmpty()) return;
    t.first();
    if (inteiro(t, "referencia") <= 0) return;
    for (; !t.eof(); t.next()) {
        const std::int32_t cobranca = inteiro(t, "numeroRemessa_Cobranca"), cancelamento = inteiro(t, "numeroRemessa_Cancelamento");
        // Keeps slips waiting for a file. Charge 0 and cancellation 0 is a slip not yet sent;
        // charge 5 and cancellation -1 is one already sent whose cancellation is pending. Charge 5
        // with cancellation 0, or with cancellation 8, has nothing to send and is skipped.
        if (!((cobranca == 0 && cancelamento == 0) || (cobranca > 0 && cancelamento < 0))) continue;
        const std::int32_t ref = inteiro(t, "referencia");
        TDateTime emissao = dataDe(t, "dataImpressao");
        // A slip without a print date is given today's date, so the frame receives a real issue
        // date instead of zero.
        if (!(emissao > 0)) emissao = qv::today();
        TFrmBoletoRemessaFrame* f = adicionar(lbRemessa, ListaBoletoRemessaFrame, ref);
        f->Iniciar(ref, inteiro(t, "empresa_Ref"), DmBoleto, true, emissao, dataDe(t, "vencimento"), dinheiroDe(t, "valor"),
                   cobranca < 1 ? std::string() : std::to_string(cobranca), texto(t, "banco_Desc"), texto(t, "empresa_Razao"),
                   inteiro(t, "registro_Ref"), inteiro(t, "banco_Ref"));
        lbRemessa->item(lbRemessa->count() - 1)->setSizeHint(f->sizeHint());
    }
    btnGerarRemessa.rtg->setEnabled(true);
}

void TFrmBoleto::btnGerarRemessaClick()
{
    std::vector<std::string> titulos;
    for (auto& i : ListaBoletoRemessaFrame)
        if (i.Frame->Check()) titulos.push_back(std::to_string(i.Frame->GetReferencia()));
    if (titulos.empty()) {
        alerta(this, "Nenhum boleto foi selecionado.");
        return;
    }
    // A false result has two meanings. With RemessaCancelada set the screen stays silent, and
    // otherwise the error is shown. After success the list is loaded again, so that it reflects
    // the new remittance numbers.
    if (DmBoleto->GerarRemessaBoletoFSC(titulos)) {
        alerta(this, "Arquivo Remessa gerado com sucesso");
        btnCarregarRemessaClick();
    } else if (!DmBoleto->RemessaCancelada) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao atualizar Número Remessa do boleto\rEntre em contato com o suporte do sistema");
    }
}

void TFrmBoleto::btnConsultarArquivosClick()
{
    TFrmRemessasGeradas historico(this);
    historico.exec();
}

// ---- return ---------------------------------------------------------------------------------

void TFrmBoleto::cbxRetornoBancoChange()
{
    const std::string item = qv::trim(Std(cbxRetornoBanco->currentText()));
    // Compares the trimmed item text, the same form that CarregarBancos stored, so the two must be
    // built alike.
    const bool web = std::find(ListaBancoWeb.begin(), ListaBancoWeb.end(), item) != ListaBancoWeb.end();
    grpPeriodoRetorno->setVisible(web);
    if (web) CarregarPeriodoRetorno(RefDoItem(cbxRetornoBanco->currentText()));
}

// Suggests the period from the account's last execution up to today, or from yesterday when there
// is none. It searches with a TDmBanco of its own, which leaves the table held by the screen's
// DmBanco untouched.
void TFrmBoleto::CarregarPeriodoRetorno(const std::string& ref)
{
    TDmBanco banco;
    const QDate hoje = QDate::currentDate();
    QDate inicio = hoje.addDays(-1);
    if (banco.Buscar("id=" + ref) && !banco.Tabela().isEmpty()) {
        banco.Tabela().first();
        const TDateTime ultima = dataDe(banco.Tabela(), "ultimaExecucao");
        // Dates up to the end of 1901 stand for no execution. That includes the zero that dataDe
        // gives for a missing column, so the start stays at yesterday.
        if (ultima > qv::encodeDate(1901, 12, 31)) {
            const qv::DateParts p = qv::decodeDate(ultima);
            inicio = QDate(p.year, p.month, p.day);
        }
    }
    edtFiltroPagamentoInicial->setDate(inicio);
    edtFiltroPagamentoFinal->setDate(hoje);
}

// Loads the return of the selected bank, from a file or, for a web account, for the chosen period.
// The old list is dropped first, and the rows read are then checked for a usable reference before
// being listed.
void TFrmBoleto::btnCarregarArquivoClick()
{
    limpar(lbRetorno, ListaBoletoRetornoFrame);
    if (cbxRetornoBanco->currentIndex() < 0) {
        alerta(this, "Selecione um banco para prosseguir");
        return;
    }
    const std::string item = qv::trim(Std(cbxRetornoBanco->currentText()));
    const bool web = std::find(ListaBancoWeb.begin(), ListaBancoWeb.end(), item) != ListaBancoWeb.end();
    // Web accounts pass this fixed word in place of a path, since there is no file to choose.
    std::string arquivo = "Web";
    if (!web) {
        arquivo = escolherRetorno()
                      ? escolherRetorno()(this, std::string())
                      : Std(EscolherArquivo(this, TDialogoArquivo::Abrir, QStringLiteral("Selecione o Arquivo Retorno"),
                                            {QStringLiteral("Arquivos Retorno (*.ret *.txt)"),
                                             QStringLiteral("Todos os arquivos (*)")}));
        // An empty path means the choice was cancelled, and the command ends without a message.
        if (qv::trim(arquivo).empty()) return;
    }
    const int indice = cbxRetornoBanco->currentIndex();
    // Uses the index shared by the combo and ListaBancoNumero. The bound check gives an empty
    // number, which matches none of the special cases below, if the list is shorter.
    const std::string numero = indice < static_cast<int>(ListaBancoNumero.size()) ? ListaBancoNumero[static_cast<std::size_t>(indice)]
                                                                                   : std::string();
    const TDateTime inicial = dataDe(edtFiltroPagamentoInicial), final_ = dataDe(edtFiltroPagamentoFinal);
    // The difference is in whole days: from the 1st to the 3rd is 2 and passes, from the 1st to
    // the 4th is 3 and is refused.
    if (numero == "756" && final_ - inicial > 2) {
        TExibirMensagem::Exibir(this, "Alerta#O banco Sicoob só permite consultar um período máximo de 2 dias.\r"
                                      "Ajuste as datas de início e fim para fazer a consulta.");
        return;
    }
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(RefDoItem(cbxRetornoBanco->currentText()));
    bool ok;
    // The card payments come with the slips' return of a gateway account; when they fail (their
    // message shown) the slips still load, and the closing message says the cards are missing.
    bool cartoes = true;
    if (numero == "461") {
        // The three loading calls take the final date before the initial one, the reverse of the
        // order on screen. Both are TDateTime, so the compiler would not notice a swap.
        cartoes = DmBoleto->CarregarRetornoPagamentoCartaoAsaas(arquivo, ref, final_, inicial);
        ok = DmBoleto->CarregarRetornoBoletoAsaas(arquivo, ref, final_, inicial);
    } else {
        ok = DmBoleto->CarregarRetornoBoletoFSC(arquivo, ref, final_, inicial);
    }
    if (!ok) {
        btnExecutarRetorno.rtg->setEnabled(false);
        lblTotalExecutar->setVisible(false);
        alerta(this, "Erro ao carregar os boletos");
        return;
    }
    qv::MemTable& t = DmBoleto->TabelaRetorno();
    bool linhas = false;
    if (t.active())
        for (t.first(); !t.eof() && !linhas; t.next()) linhas = inteiro(t, "referencia") > 0;
    if (!linhas) {
        btnExecutarRetorno.rtg->setEnabled(false);
        lblTotalExecutar->setVisible(false);
        alerta(this, "Nenhum boleto executado encontrado");
        return;
    }
    CarregarListaRetorno();
    // AtualizarTotalExecutar both writes the total and tells whether there is work, so executing
    // is enabled just when some row is to be executed or cancelled.
    btnExecutarRetorno.rtg->setEnabled(AtualizarTotalExecutar());
    lblTotalExecutar->setVisible(true);
    alerta(this, cartoes ? "Boletos carregados com sucesso" : kMsgBoletosSemCartoes);
}

void TFrmBoleto::CarregarListaRetorno()
{
    qv::MemTable& t = DmBoleto->TabelaRetorno();
    for (t.first(); !t.eof(); t.next()) {
        const std::int32_t ref = inteiro(t, "referencia");
        // Rows without a positive reference get no frame, the same test that decided whether the
        // result held anything.
        if (ref <= 0) continue;
        TFrmBoletoRetornoFrame* f = adicionar(lbRetorno, ListaBoletoRetornoFrame, ref);
        f->Iniciar(ref, inteiro(t, "registro_Ref"), DmBoleto, true, dataDe(t, "dataVencimento"), dataDe(t, "dataPagamento"),
                   dinheiroDe(t, "valorRecebido"), dinheiroDe(t, "taxa"), dinheiroDe(t, "juros"), dinheiroDe(t, "desconto"),
                   dinheiroDe(t, "valorOriginal"), texto(t, "status"), texto(t, "nossoNumero"), texto(t, "empresa"),
                   texto(t, "conta"), texto(t, "agencia"), texto(t, "banco"));
        f->MostrarCredito(dataDe(t, "dataCredito"));
        lbRetorno->item(lbRetorno->count() - 1)->setSizeHint(f->sizeHint());
    }
}

// Recomputes the total from the frames, adding rows to execute and cancelled rows whether or not
// they are checked. The answer is kept apart from the amount, because rows worth zero in total are
// still work to do.
bool TFrmBoleto::AtualizarTotalExecutar()
{
    Currency total;
    bool algum = false;
    for (auto& i : ListaBoletoRetornoFrame) {
        const std::string& s = i.Frame->getStatus();
        if (TFrmBoletoRetornoFrame::AExecutar(s) || TFrmBoletoRetornoFrame::Cancelado(s)) {
            total += i.Frame->getValor();
            algum = true;
        }
    }
    lblTotalExecutar->setText(QStr("Total a executar: " + dinheiro(total)));
    return algum;
}

// Applies the checked rows in list order, paying or cancelling by status; a checked row with
// another status is passed over. The first failure marks its row and ends the command, so earlier
// rows stay applied and later ones are not attempted.
void TFrmBoleto::btnExecutarRetornoClick()
{
    for (auto& i : ListaBoletoRetornoFrame) {
        TFrmBoletoRetornoFrame* f = i.Frame;
        if (!f->Check()) continue;
        if (TFrmBoletoRetornoFrame::AExecutar(f->getStatus())) {
            if (DmBoleto->ExecutarRetornoBoletoFSC(f->getRegistroRef(), f->getPagamento(), f->getJuros(), f->getDesconto(),
                                                   f->getValor())) {
                f->SetarExecutado();
                // Records that installments have changed, so that the flag tells of it even if a
                // later row fails.
                FAtualizaTelaTotal = true;
            } else {
                f->SetarNaoExecutado();
                alerta(this, "Erro ao executar boleto");
                return;
            }
        } else if (TFrmBoletoRetornoFrame::Cancelado(f->getStatus())) {
            if (DmBoleto->CancelarRetornoBoletoFSC(f->getRegistroRef(), f->getNossoNumero())) {
                f->SetarCancelado();
                FAtualizaTelaTotal = true;
            } else {
                f->SetarNaoCancelado();
                alerta(this, "Erro ao executar boleto");
                return;
            }
        }
    }
    alerta(this, "Boletos executados com sucesso");
}

// ---- closing --------------------------------------------------------------------------------

void TFrmBoleto::Retornar()
{
    LimparListas();
    close();
}

// Runs the refresh hook for any way of closing the window, the return commands and the title bar
// alike, before the base class handles the event.
void TFrmBoleto::closeEvent(QCloseEvent* e)
{
    AtualizarListaRegistros();
    TfrmPadrao::closeEvent(e);
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Empresa");
} // namespace
