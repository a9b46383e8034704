/*
 * Lets the user choose one report from a catalogue, set its filters in up to two panels and have
 * it produced as PDF or CSV by a process that is polled until it ends. The catalogue rows are
 * frames, and the frame whose Check() is on is the chosen report. Choosing it builds the panels
 * from memFiltro, whose current row drives both the creation and the reading of the filter
 * controls, so that row must be located first. Emission turns the controls into query conditions,
 * obtains a process reference, sends the order and starts the timer. A nonzero
 * RefProcessoRelatorio marks a wait in progress.
 */
#include "uFrmGerarRelatorio.h"
#include "uCensoImplementacoes.h"

#include "number_format.h"
#include "text.h"
#include "uEncaixeTela.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"
#include "uGanchosRelatorios.h"
#include "uImagens.h"
#include "uLoading.h"
#include "uRestCliente.h"
#include "ufrmFiltroAvancado.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The holder is a function-local static, created on first use, so it can be reached during static
// initialization whatever the order in which source files are initialized. An empty function means
// that no sender is registered.
TfrmGerarRelatorio::TEnviarEmail& envioEmail()
{
    static TfrmGerarRelatorio::TEnviarEmail e;
    return e;
}

QRgb corDestaque() { return TImagens::CorDestaqueEdicao(QUORVEL_EDICAO); }

// Builds a quoted query literal, doubling each single quote inside it: D'Avila becomes 'D''Avila'.
// Working byte by byte leaves UTF-8 letters intact, because the quote byte never occurs inside a
// multibyte sequence.
std::string citar(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Reads from the table's current row, so callers must position it first. A column that does not
// exist gives the same empty string as a blank one.
std::string campoTexto(qv::MemTable& t, const char* nome)
{
    int i = t.fieldIndex(nome);
    return i < 0 ? std::string() : t.value(i).asString();
}

// Accepts numbers that arrive as text: " 12 " gives 12. A missing column, a null or text that does
// not parse gives 0, which callers treat as "no reference" or "no filter number".
std::int64_t campoInteiro(qv::MemTable& t, const char* nome)
{
    int i = t.fieldIndex(nome);
    if (i < 0) return 0;
    const qv::Value v = t.value(i);
    if (v.kind() == qv::Value::Kind::Text) return qv::parseInt64(qv::trim(v.asString())).value_or(0);
    return v.isNull() ? 0 : v.asInteger();
}

// Text counts as true only when, trimmed and upper-cased, it is exactly TRUE, S or 1: " s " is
// true, while "Sim" is false. A missing column or a null is false, so a report without a readable
// permission is shown as blocked.
bool campoLogico(qv::MemTable& t, const char* nome)
{
    int i = t.fieldIndex(nome);
    if (i < 0) return false;
    const qv::Value v = t.value(i);
    if (v.kind() == qv::Value::Kind::Text) {
        std::string s = qv::toUpperAscii(qv::trim(v.asString()));
        return s == "TRUE" || s == "S" || s == "1";
    }
    return !v.isNull() && v.asBoolean();
}

// Locates the filter row whose description matches a combo's text (letter case ignored, the
// start of the text enough); the table stays where it was when none does.
void localizarFiltro(qv::MemTable& f, const QString& texto)
{
    // Without an open table or the column to search there is nothing to locate, and the cursor is
    // left alone.
    if (!f.active() || f.fieldIndex("descricao") < 0) return;
    qv::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    f.locate("descricao", qv::Value::text(Std(texto)), o);
}

} // namespace

// Milliseconds before the first look at the process and between later ones. Both are static and
// not constant, so a change affects every instance of the screen.
int TfrmGerarRelatorio::IntervaloInicialMs = 2000;
int TfrmGerarRelatorio::IntervaloMs = 5000;

// Replaces the one sender shared by all instances. The constructor decides from it whether the
// email box appears, so it has to be set before the screen is created.
void TfrmGerarRelatorio::DefinirEnvioEmail(TEnviarEmail enviar) { envioEmail() = std::move(enviar); }

namespace {
// The variable exists only so that its initializer runs the registration at start-up. The lambda
// looks at the sender when it is called, not when it is registered.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("TfrmGerarRelatorio::DefinirEnvioEmail", [] { return static_cast<bool>(envioEmail()); });
} // namespace

// ---------------------------------------------------------------- catalogue row

TFrmGerarRelatorioFrame::TFrmGerarRelatorioFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmGerarRelatorioFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rtgCampo = new QFrame(this);
    rtgCampo->setObjectName(QStringLiteral("rtgCampo"));
    l->addWidget(rtgCampo);
    auto* r = new QHBoxLayout(rtgCampo);
    imgCheck = new TLabelClicavel(QString(), rtgCampo);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setFixedSize(20, 20);
    imgCheck->setAlignment(Qt::AlignCenter);
    edtNome_Relatorio = new TLabelClicavel(QString(), rtgCampo);
    edtNome_Relatorio->setObjectName(QStringLiteral("edtNome_Relatorio"));
    edtSubSessao = new TLabelClicavel(QString(), rtgCampo);
    edtSubSessao->setObjectName(QStringLiteral("edtSubSessao"));
    edtSubSessao->setStyleSheet(QStringLiteral("color: #5D6D7E;"));
    imgBloq = new QLabel(QStringLiteral("bloqueado"), rtgCampo);
    imgBloq->setObjectName(QStringLiteral("imgBloq"));
    imgBloq->setStyleSheet(QStringLiteral("color: #A01631; font-size: 10px;"));
    r->addWidget(imgCheck);
    r->addWidget(edtNome_Relatorio, 1);
    r->addWidget(edtSubSessao);
    r->addWidget(imgBloq);
    // a click on the row's captions ticks the row, as on its box: they stay captions
    MarcarLigacao(edtNome_Relatorio);
    MarcarLigacao(edtSubSessao);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { imgCheckClick(); });
    connect(edtNome_Relatorio, &TLabelClicavel::clicked, this, [this] { Alternar(); });
    connect(edtSubSessao, &TLabelClicavel::clicked, this, [this] { Alternar(); });
}

// Fills a row after construction. Frm must not be null, since its two check images are read here.
// Permitir_Acesso false only shows the "bloqueado" mark: the row can still be chosen, and
// lblbtnGerarRelatorioClick is what refuses it.
void TFrmGerarRelatorioFrame::Iniciar(std::int32_t Referencia, const std::string& Descricao, const std::string& SubSessao,
                                      const std::string& TabelasFiltro, bool Favorito, bool Personalizado,
                                      bool Permitir_Acesso, bool Check, TfrmGerarRelatorio* Frm)
{
    FReferencia = Referencia;
    FTabelasFiltro = TabelasFiltro;
    FFavorito = Favorito;
    FPersonalizado = Personalizado;
    FPermitir_Acesso = Permitir_Acesso;
    FCheck = Check;
    FFrmGerarRelatorio = Frm;
    edtNome_Relatorio->setText(QStr(Descricao));
    edtSubSessao->setText(QStr(SubSessao));
    imgBloq->setVisible(!Permitir_Acesso);
    // The box image shows the favourite state, not the chosen state; FCheck is shown by the row's
    // colours in pintar().
    imgCheck->setPixmap(Favorito ? Frm->imgCheckSim->pixmap() : Frm->imgCheckNao->pixmap());
    pintar();
}

std::string TFrmGerarRelatorioFrame::GetDescricao() const { return Std(edtNome_Relatorio->text()); }
std::string TFrmGerarRelatorioFrame::GetSubSessao() const { return Std(edtSubSessao->text()); }

void TFrmGerarRelatorioFrame::pintar()
{
    // The chosen report stands out at a glance: a dark row with white writing (a pale tint on white
    // was hardly seen).
    rtgCampo->setStyleSheet(QStringLiteral("QFrame#rtgCampo { background: %1; border: %2px solid %3; border-radius: 4px; }")
                                .arg(FCheck ? QStringLiteral("#1F618D") : QStringLiteral("#FFFFFF"),
                                     FCheck ? QStringLiteral("2") : QStringLiteral("1"), CorCss(corDestaque())));
    edtNome_Relatorio->setStyleSheet(FCheck ? QStringLiteral("color: #FFFFFF; font-weight: bold;") : QString());
    edtSubSessao->setStyleSheet(FCheck ? QStringLiteral("color: #D6EAF8;") : QStringLiteral("color: #5D6D7E;"));
}

// Flips the chosen state after clearing the other rows, which keeps at most one row chosen. A
// second click on the chosen row clears it too, leaving no report selected.
void TFrmGerarRelatorioFrame::Alternar()
{
    if (FFrmGerarRelatorio) FFrmGerarRelatorio->DesmarcarTodos(FReferencia);
    FCheck = !FCheck;
    pintar();
}

void TFrmGerarRelatorioFrame::Desmarcar()
{
    FCheck = false;
    pintar();
}

// Toggles the favourite and saves it at once as S or N under the report's reference, where
// CarregarListaRelatorios reads it back. Removing the favourite does not change which report is
// chosen, and the list is not rebuilt, so under "Favoritos" the row stays until the next load.
void TFrmGerarRelatorioFrame::imgCheckClick()
{
    FFavorito = !FFavorito;
    imgCheck->setPixmap(FFavorito ? FFrmGerarRelatorio->imgCheckSim->pixmap() : FFrmGerarRelatorio->imgCheckNao->pixmap());
    TFuncoesApoioSistema::GravarConfiguracao("RELATORIO FAVORITO", std::to_string(FReferencia), FFavorito ? "S" : "N");
    // The tick is the row the user points at: ticking it also chooses the report (the others
    // are let go), so "Gerar" never answers that none was chosen right after a tick.
    if (FFavorito && !FCheck) Alternar();
}

// ---------------------------------------------------------------- screen

TfrmGerarRelatorio::TfrmGerarRelatorio(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    InstalarGanchosRelatorios();
    ApresentarTitulo(QStringLiteral("Relatórios"));
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo, 1);
    auto* h = new QHBoxLayout(corpo);

    // Left: sections and catalogue.
    auto* esquerda = new QFrame(corpo);
    esquerda->setObjectName(QStringLiteral("rtgListaRelatorios"));
    esquerda->setStyleSheet(QStringLiteral("QFrame#rtgListaRelatorios { border: 1px solid %1; }").arg(CorCss(corDestaque())));
    auto* v = new QVBoxLayout(esquerda);
    auto* lblTitulo = new QLabel(QStringLiteral("Relatórios"), esquerda);
    lblTitulo->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    v->addWidget(lblTitulo);
    v->addWidget(new QLabel(QStringLiteral("Seção Relatórios"), esquerda));
    cbxFiltroRelatorio = new QComboBox(esquerda);
    cbxFiltroRelatorio->setObjectName(QStringLiteral("cbxFiltroRelatorio"));
    v->addWidget(cbxFiltroRelatorio);
    lbRelatorios = new QListWidget(esquerda);
    lbRelatorios->setObjectName(QStringLiteral("lbRelatorios"));
    v->addWidget(lbRelatorios, 1);
    h->addWidget(esquerda, 2);

    auto* lateral = new QVBoxLayout();
    btnGerarRelatorio = CriarBotaoComando(corpo, QStringLiteral("btnGerarRelatorio"), QStringLiteral("lblbtnGerarRelatório"),
                                          QStringLiteral("Selecionar Relatório"));
    btnMostrarTodos = CriarBotaoComando(corpo, QStringLiteral("btnMostrarTodos"), QStringLiteral("lblbtnMostrarTodos"),
                                        QStringLiteral("Mostrar Todos"));
    btnMostrarPermitidos = CriarBotaoComando(corpo, QStringLiteral("btnMostrarPermitidos"),
                                             QStringLiteral("lblbtnMostrarPermitidos"), QStringLiteral("Mostrar Permitidos"));
    for (auto* b : {btnGerarRelatorio.rtg, btnMostrarTodos.rtg, btnMostrarPermitidos.rtg}) {
        AjustarBotaoComando(b, true, 160);
        lateral->addWidget(b);
    }
    lateral->addStretch(1);
    h->addLayout(lateral);

    // Emission panel.
    rtgGerarRelatorio = new QFrame(corpo);
    rtgGerarRelatorio->setObjectName(QStringLiteral("rtgGerarRelatorio"));
    rtgGerarRelatorio->setStyleSheet(QStringLiteral("QFrame#rtgGerarRelatorio { border: 1px solid %1; }").arg(CorCss(corDestaque())));
    rtgGerarRelatorio->setMinimumWidth(470);
    auto* e = new QVBoxLayout(rtgGerarRelatorio);
    lblTituloRelatorio = new QLabel(rtgGerarRelatorio);
    lblTituloRelatorio->setObjectName(QStringLiteral("lblTituloRelatorio"));
    lblTituloRelatorio->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    e->addWidget(lblTituloRelatorio);
    auto* botoes = new QHBoxLayout();
    btnGerarRelatorioBase = CriarBotaoComando(rtgGerarRelatorio, QStringLiteral("btnGerarRelatorioBase"),
                                              QStringLiteral("lblbtnGerarRelatorioBase"), QStringLiteral("Emitir Relatório"));
    btnCancelarRelatorioBase =
        CriarBotaoComando(rtgGerarRelatorio, QStringLiteral("btnCancelarRelatorioBase"),
                          QStringLiteral("lblbtnCancelarRelatorioBase"), QStringLiteral("Cancelar Emissão Relatório"), 0xFFA01631);
    for (auto* b : {btnGerarRelatorioBase.rtg, btnCancelarRelatorioBase.rtg}) {
        AjustarBotaoComando(b, true, 200);
        botoes->addWidget(b);
    }
    e->addLayout(botoes);
    lblDica = new QLabel(QStringLiteral("Escolha os campos de pesquisa e os valores do filtro."), rtgGerarRelatorio);
    lblDica->setStyleSheet(QStringLiteral("color: #5D6D7E;"));
    e->addWidget(lblDica);
    // Builds one filter panel and stores its two combos in the members passed by reference. The
    // letter ends every control name, which is how controle() later tells panel A from panel B.
    // Positions are fixed because the filter controls are created and deleted at run time beside
    // each combo, at y 26 for the first field and 58 for the second.
    auto painel = [&](const QString& letra, QComboBox*& c1, QComboBox*& c2) {
        auto* p = new QFrame(rtgGerarRelatorio);
        p->setObjectName("pnlPesquisa" + letra);
        p->setFixedSize(450, 92);
        auto* lbl = new QLabel(QStringLiteral("Campo pesquisa"), p);
        lbl->move(8, 4);
        c1 = new QComboBox(p);
        c1->setObjectName("cbxCampoPesquisa1" + letra);
        c1->setGeometry(8, 26, 136, 26);
        c2 = new QComboBox(p);
        c2->setObjectName("cbxCampoPesquisa2" + letra);
        c2->setGeometry(8, 58, 136, 26);
        // eventFilter swallows key presses on these combos, so their choice changes through the
        // list only.
        for (QComboBox* c : {c1, c2}) c->installEventFilter(this);
        const int campo1 = 1, campo2 = 2;
        // The letter and field number are captured by value because painel's arguments are gone
        // when the signal fires. The activated signal comes from a user's choice and not from
        // setCurrentIndex, which is why PrepararFiltros calls cbxCampoPesquisaChange itself.
        connect(c1, &QComboBox::activated, this, [this, letra, campo1] { Executar(nullptr, [&] { cbxCampoPesquisaChange(letra, campo1); }); });
        connect(c2, &QComboBox::activated, this, [this, letra, campo2] { Executar(nullptr, [&] { cbxCampoPesquisaChange(letra, campo2); }); });
        e->addWidget(p);
        return p;
    };
    pnlPesquisaA = painel(QStringLiteral("A"), cbxCampoPesquisa1A, cbxCampoPesquisa2A);
    pnlPesquisaB = painel(QStringLiteral("B"), cbxCampoPesquisa1B, cbxCampoPesquisa2B);
    ListBox1 = new QListWidget(rtgGerarRelatorio);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    auto* grupo = new QGroupBox(QStringLiteral("Tipo de Exportação"), rtgGerarRelatorio);
    auto* g = new QHBoxLayout(grupo);
    rbPDF = new QRadioButton(QStringLiteral("PDF"), grupo);
    rbPDF->setObjectName(QStringLiteral("rbPDF"));
    rbCSV = new QRadioButton(QStringLiteral("CSV"), grupo);
    rbCSV->setObjectName(QStringLiteral("rbCSV"));
    rbPDF->setChecked(true);
    g->addWidget(rbPDF);
    g->addWidget(rbCSV);
    e->addWidget(grupo);
    rtgFiltroAvancado = CriarBotaoComando(rtgGerarRelatorio, QStringLiteral("rtgFiltroAvancado"),
                                          QStringLiteral("lblFiltroAvancado"), QStringLiteral("Filtro Avançado"));
    AjustarBotaoComando(rtgFiltroAvancado.rtg, true, 150);
    e->addWidget(rtgFiltroAvancado.rtg);
    chkEnviarEmail = new QCheckBox(QStringLiteral("Enviar por email"), rtgGerarRelatorio);
    chkEnviarEmail->setObjectName(QStringLiteral("chkEnviarEmail"));
    e->addWidget(chkEnviarEmail);
    e->addStretch(1);
    h->addWidget(rtgGerarRelatorio, 3);

    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));

    // Handlers.
    connect(cbxFiltroRelatorio, &QComboBox::activated, this, [this] { Executar(nullptr, [&] { cbxFiltroRelatorioClosePopup(); }); });
    connect(btnGerarRelatorio.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnGerarRelatorio.lbl, [&] { lblbtnGerarRelatorioClick(); }); });
    connect(btnMostrarTodos.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblbtnMostrarTodosClick(); }); });
    connect(btnMostrarPermitidos.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(nullptr, [&] { lblbtnMostrarPermitidosClick(); }); });
    connect(btnGerarRelatorioBase.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnGerarRelatorioBase.lbl, [&] { lblbtnGerarRelatorioBaseClick(); }); });
    connect(btnCancelarRelatorioBase.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCancelarRelatorioBase.lbl, [&] { lblbtnCancelarRelatorioBaseClick(); }); });
    connect(rtgFiltroAvancado.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(rtgFiltroAvancado.lbl, [&] { lblFiltroAvancadoClick(); }); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { Executar(nullptr, [&] { ListBox1ItemClick(it); }); });
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [&] { TimerEsperaProcessoTimer(); }); });

    // FormCreate.
    rtgFiltroAvancado.rtg->hide();
    // Decided once, at construction: a sender registered later does not make the box appear on a
    // screen already open.
    chkEnviarEmail->setVisible(static_cast<bool>(envioEmail()));
    DmGerarRelatorio = new TDmGerarRelatorio(this);
    setFDmBase(DmGerarRelatorio);
    rtgGerarRelatorio->hide();
    // The reply can arrive after the screen has been destroyed; the guarded pointer turns it into
    // a no-op then. The sections are loaded from the reply, so the combo and the list stay empty
    // until it comes.
    QPointer<TfrmGerarRelatorio> eu = this;
    DmGerarRelatorio->Buscar("sessao=Relatorio&", [eu] { if (eu) eu->Executar(nullptr, [&] { eu->CarregarSessoes(); }); }, [] {});
}

TfrmGerarRelatorio::~TfrmGerarRelatorio()
{
    // The loading notice is shown over window() and not over this widget, so leaving during a wait
    // has to take it down here.
    if (RefProcessoRelatorio != 0) TLoading::Hide();
}

// Finds a filter control by its full name in either panel, or gives null. The search stops at
// direct children, and the names do not clash between panels because each ends in its panel's
// letter.
QWidget* TfrmGerarRelatorio::controle(const QString& nome) const
{
    for (QFrame* p : {pnlPesquisaA, pnlPesquisaB})
        if (auto* w = p->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly)) return w;
    return nullptr;
}

// Fills the section combo from the loaded catalogue. The positions matter elsewhere: index 0 is
// everything, index 1 the favourites, and from index 2 on come the sections, one entry for each
// distinct SubSessao in order of first appearance.
void TfrmGerarRelatorio::CarregarSessoes()
{
    cbxFiltroRelatorio->clear();
    cbxFiltroRelatorio->addItem(QStringLiteral("Todos"));
    cbxFiltroRelatorio->addItem(QStringLiteral("Favoritos"));
    qv::MemTable& cat = DmGerarRelatorio->Catalogo();
    std::vector<std::string> vistas;
    if (cat.active())
        for (cat.first(); !cat.eof(); cat.next()) {
            const std::string s = campoTexto(cat, "SubSessao");
            if (std::find(vistas.begin(), vistas.end(), s) != vistas.end()) continue;
            vistas.push_back(s);
            cbxFiltroRelatorio->addItem(QStr(s));
        }
    // Opens on the favourites when the previous list load recorded that at least one existed.
    // Setting the index in code does not emit activated, so the list is loaded explicitly
    // afterwards.
    cbxFiltroRelatorio->setCurrentIndex(
        TFuncoesApoioSistema::ResgatarConfiguracao("RELATORIO FAVORITO", "MARCADO") == "S" ? 1 : 0);
    CarregarListaRelatorios();
}

void TfrmGerarRelatorio::cbxFiltroRelatorioClosePopup()
{
    std::string texto = Std(cbxFiltroRelatorio->currentText());
    // Each of the two letters is replaced by a two-character code before the text is URL-encoded:
    // "Serviços" becomes "Servi!*os". The inner loop ends because neither code contains the letter
    // it replaces. The size of the UTF-8 string is used, since such a letter takes more than one
    // byte.
    for (auto [de, para] : {std::pair<const char*, const char*>{"ç", "!*"}, {"á", "!,"}})
        for (std::size_t p; (p = texto.find(de)) != std::string::npos;) texto.replace(p, std::string(de).size(), para);
    QPointer<TfrmGerarRelatorio> eu = this;
    auto depois = [eu] { if (eu) eu->Executar(nullptr, [&] { eu->CarregarListaRelatorios(); }); };
    if (cbxFiltroRelatorio->currentIndex() > 1)
        DmGerarRelatorio->Buscar("sessao=Relatorio&subsessao=" + qv::rest::CodificarComponente(texto) + "&", depois, [] {});
    else
        DmGerarRelatorio->Buscar("sessao=Relatorio&", depois, [] {});
}

// Rebuilds the visible list from the catalogue already in memory. The rows are copied first, then
// sorted and filtered, so neither step depends on the table's cursor. The rebuilt rows start
// unchosen, so a selection made before is lost.
void TfrmGerarRelatorio::CarregarListaRelatorios()
{
    qv::MemTable& cat = DmGerarRelatorio->Catalogo();
    bool algum = false;
    struct Linha {
        std::int32_t ref;
        std::string descricao, subSessao, tabelas;
        bool favorito, personalizado, permitido;
    };
    std::vector<Linha> linhas;
    if (cat.active())
        for (cat.first(); !cat.eof(); cat.next()) {
            Linha l{std::int32_t(campoInteiro(cat, "Referencia")), campoTexto(cat, "Descricao"), campoTexto(cat, "SubSessao"),
                    campoTexto(cat, "TabelasFiltro"), false, campoLogico(cat, "Personalizado"),
                    campoLogico(cat, "Permitir_Acesso")};
            l.favorito = TFuncoesApoioSistema::ResgatarConfiguracao("RELATORIO FAVORITO", std::to_string(l.ref)) == "S";
            algum = algum || l.favorito;
            linhas.push_back(std::move(l));
        }
    // Recorded from all the loaded rows, before the filters below, so that hiding blocked reports
    // does not affect it. CarregarSessoes reads it to pick the starting section.
    TFuncoesApoioSistema::GravarConfiguracao("RELATORIO FAVORITO", "MARCADO", algum ? "S" : "N");
    // Compares bytes, so upper-case letters come before lower-case ones and accented letters after
    // the plain ones. Equal descriptions keep their catalogue order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.descricao < b.descricao; });
    // The list of frame pointers is emptied before the widget is cleared, because clearing it
    // destroys the frames they point to.
    ListaGerarRelatorioFrame.clear();
    lbRelatorios->clear();
    for (const Linha& l : linhas) {
        // A reference that is missing or unreadable comes out as 0 and the row is left out: the
        // reference identifies the row in the favourites and in DesmarcarTodos.
        if (l.ref <= 0) continue;
        if (cbxFiltroRelatorio->currentIndex() == 1 && !l.favorito) continue;
        if (isMostrarPermitidos && !l.permitido) continue;
        AdicionarRelatorio(l.ref, l.descricao, l.subSessao, l.tabelas, l.favorito, l.personalizado, l.permitido);
    }
    // This sets only the list's own current row. It does not choose a report, since that depends
    // on the frame's check.
    if (lbRelatorios->count() > 0) lbRelatorios->setCurrentRow(0);
}

// Adds one row as a frame set over a list item. The list widget owns both, while
// ListaGerarRelatorioFrame keeps a plain pointer that is valid only until the next clear.
void TfrmGerarRelatorio::AdicionarRelatorio(std::int32_t Referencia, const std::string& Descricao,
                                            const std::string& SubSessao, const std::string& TabelasFiltro, bool Favorito,
                                            bool Personalizado, bool Permitir_Acesso)
{
    auto* item = new QListWidgetItem(lbRelatorios);
    // Leaving out the selectable flag keeps the list from drawing its own selection beside the one
    // the frames paint.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, Referencia);
    auto* f = new TFrmGerarRelatorioFrame(lbRelatorios);
    f->Iniciar(Referencia, Descricao, SubSessao, TabelasFiltro, Favorito, Personalizado, Permitir_Acesso, false, this);
    item->setSizeHint(QSize(100, 40));
    lbRelatorios->setItemWidget(item, f);
    ListaGerarRelatorioFrame.push_back({Referencia, f});
}

TFrmGerarRelatorioFrame* TfrmGerarRelatorio::BuscarFrame(std::int32_t Referencia) const
{
    for (const auto& h : ListaGerarRelatorioFrame)
        if (h.Referencia == Referencia) return h.Frame;
    return nullptr;
}

// Derives the choice from the frames instead of storing it, and gives null when no row is checked.
// Callers must handle the null.
TFrmGerarRelatorioFrame* TfrmGerarRelatorio::FrameSelecionado() const
{
    TFrmGerarRelatorioFrame* r = nullptr;
    for (const auto& h : ListaGerarRelatorioFrame)
        if (h.Frame->Check()) r = h.Frame;
    return r;
}

// The row to keep is not touched at all, so that Alternar can still flip its previous state.
void TfrmGerarRelatorio::DesmarcarTodos(std::int32_t manter)
{
    for (const auto& h : ListaGerarRelatorioFrame)
        if (h.Referencia != manter) h.Frame->Desmarcar();
}

// Locks or frees the catalogue side. It stays locked while the emission panel is open, so that
// FrameSelecionado() still gives the report the panel was built for.
void TfrmGerarRelatorio::HabilitarSelecao(bool habilitar)
{
    for (QWidget* w : {static_cast<QWidget*>(lbRelatorios), static_cast<QWidget*>(cbxFiltroRelatorio),
                       static_cast<QWidget*>(btnGerarRelatorio.rtg), static_cast<QWidget*>(btnMostrarTodos.rtg),
                       static_cast<QWidget*>(btnMostrarPermitidos.rtg)})
        w->setEnabled(habilitar);
}

// Works on the catalogue already loaded, with no new request; the section chosen in the combo
// still applies.
void TfrmGerarRelatorio::lblbtnMostrarTodosClick()
{
    isMostrarPermitidos = false;
    CarregarListaRelatorios();
}

void TfrmGerarRelatorio::lblbtnMostrarPermitidosClick()
{
    isMostrarPermitidos = true;
    CarregarListaRelatorios();
}

// Opens the emission panel for the chosen report. Both refusals come before any state is changed,
// so after a warning the catalogue remains usable.
void TfrmGerarRelatorio::lblbtnGerarRelatorioClick()
{
    TFrmGerarRelatorioFrame* f = FrameSelecionado();
    if (!f) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum relatório selecionado. Emissão Abortada");
        return;
    }
    if (!f->GetPermitir_Acesso()) {
        TExibirMensagem::Exibir(this, "Alerta#O relatório selecionado está bloqueado para este usuário. Emissão Abortada");
        return;
    }
    // What the previous report left behind is cleared before PrepararFiltros, which sets the table
    // number and prefix and shows the advanced button again only if this report has such a filter.
    // Clearing afterwards would undo that.
    FFiltroAvancado.clear();
    FDefTabela = 0;
    FPrefixoFiltroAvancado.clear();
    rtgFiltroAvancado.rtg->hide();
    HabilitarSelecao(false);
    isPesquisaA = isPesquisaB = false;
    NomeFuncaoFiltro.clear();
    SenderTEditFiltro = nullptr;
    lblTituloRelatorio->setText(QStr(f->GetDescricao()));
    PrepararFiltros(f->GetTabelasFiltro(), f->GetReferencia());
    rbPDF->setChecked(true);
    rtgGerarRelatorio->show();
}

// Splits the list at each "&" and drops blank pieces: "A a& &B b" gives "A a" and "B b". The loop
// condition allows i to equal the size, so a trailing "&" just yields an empty piece that is
// dropped, and an empty list gives no entries.
std::vector<std::string> TfrmGerarRelatorio::EntradasFiltro(const std::string& TabelasFiltro)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= TabelasFiltro.size()) {
        std::size_t j = TabelasFiltro.find('&', i);
        if (j == std::string::npos) j = TabelasFiltro.size();
        std::string e = qv::trim(TabelasFiltro.substr(i, j - i));
        if (!e.empty()) out.push_back(e);
        i = j + 1;
    }
    return out;
}

// An entry is a table name, optionally followed by a space and an alias: "CLIENTES C" gives
// "CLIENTES". With no space, find returns npos and substr keeps the whole text.
std::string TfrmGerarRelatorio::ExtrairNomeTabela(const std::string& entrada)
{
    std::string e = qv::trim(entrada);
    return e.substr(0, e.find(' '));
}

// Puts the entry's alias before the column: "CLIENTES C" with "Nome" gives "C.Nome". A column that
// already has a dot is returned as it is, and an entry without an alias gives an empty string.
std::string TfrmGerarRelatorio::CampoQualificado(const std::string& entrada, const std::string& coluna)
{
    if (coluna.find('.') != std::string::npos) return coluna;
    std::size_t b = entrada.find(' ');
    if (b == std::string::npos) return {};
    return qv::trim(entrada.substr(b + 1)) + "." + coluna;
}

// Deletes every kind of control the second field may have had. The names are the base, a "2" and
// the panel letter, so "rdb1" becomes "rdb12A" in panel A.
void TfrmGerarRelatorio::RemoverCamposSegundoFiltro(const QString& painel)
{
    for (const char* n : {"edtLocalizar2", "edtDataI2", "lblData2", "edtDataF2", "rdb12", "rdb22", "cbx2", "edtDataMI2"})
        if (QWidget* w = controle(QString::fromLatin1(n) + painel)) delete w;
}

// Builds the panels for a report. The filter table is read again for each entry and its cursor is
// moved by cbxCampoPesquisaChange, so each combo is filled completely before its first field is
// applied, and the second pass starts again from the first row.
void TfrmGerarRelatorio::PrepararFiltros(const std::string& TabelasFiltro, std::int32_t Referencia)
{
    pnlPesquisaA->hide();
    pnlPesquisaB->hide();
    RelatorioEmEmissao = Referencia;
    const auto entradas = EntradasFiltro(TabelasFiltro);
    for (std::size_t n = 0; n < entradas.size(); ++n) {
        try {
            DmGerarRelatorio->BuscarFiltroTabela(ExtrairNomeTabela(entradas[n]), Referencia);
        } catch (...) {
            // A failed read leaves the panel built from what the filter table holds.
        }
        // Entries after the second still have their filters read above, but there are only two
        // panels to show them in.
        if (n > 1) continue;
        const QString letra = n == 0 ? QStringLiteral("A") : QStringLiteral("B");
        QFrame* p = n == 0 ? pnlPesquisaA : pnlPesquisaB;
        QComboBox* c1 = n == 0 ? cbxCampoPesquisa1A : cbxCampoPesquisa1B;
        QComboBox* c2 = n == 0 ? cbxCampoPesquisa2A : cbxCampoPesquisa2B;
        bool& pesquisa = n == 0 ? isPesquisaA : isPesquisaB;
        p->setProperty("entrada", QStr(entradas[n]));
        p->show();
        qv::MemTable& f = DmGerarRelatorio->memFiltro;
        // A single row with neither table nor field counts as "no filters". The comma expression
        // moves to that row before reading it, and it runs only when the table is open and holds
        // exactly one record.
        const bool vazio = !f.active() || (f.recordCount() == 1 && (f.first(), qv::trim(campoTexto(f, "tabela")).empty()) &&
                                           qv::trim(campoTexto(f, "campoTabela")).empty());
        // In the first entry, a row described as FILTROAVANCADO is not a search field but a
        // carrier of settings: its NumeroFiltro is the table number for the editor and its Tipo
        // the prefix. A row with number 12 and type "C" sets FDefTabela to 12 and the prefix to
        // "C", and adds nothing to the combo.
        auto avancado = [&] {
            if (n != 0) return false;
            if (qv::toUpperAscii(campoTexto(f, "Descricao")) != "FILTROAVANCADO") return false;
            FDefTabela = std::int32_t(campoInteiro(f, "NumeroFiltro"));
            FPrefixoFiltroAvancado = campoTexto(f, "Tipo");
            rtgFiltroAvancado.rtg->show();
            return true;
        };
        c1->clear();
        if (vazio) {
            pesquisa = false;
            p->hide();
        } else {
            pesquisa = true;
            for (f.first(); !f.eof(); f.next()) {
                if (qv::trim(campoTexto(f, "campoTabela")).empty()) continue;
                if (avancado()) continue;
                // Filter number 1 goes to the first combo and higher numbers to the second. Rows
                // with 0, which is also what an unreadable number gives, appear in neither.
                if (campoInteiro(f, "NumeroFiltro") == 1) c1->addItem(QStr(campoTexto(f, "Descricao")));
            }
            if (c1->count() > 0) {
                c1->setCurrentIndex(0);
                cbxCampoPesquisaChange(letra, 1);
            }
        }
        c2->clear();
        if (!vazio) {
            for (f.first(); !f.eof(); f.next()) {
                if (n == 0) {
                    if (qv::trim(campoTexto(f, "campoTabela")).empty() ||
                        qv::toUpperAscii(campoTexto(f, "Descricao")) == "FILTROAVANCADO")
                        continue;
                }
                if (campoInteiro(f, "NumeroFiltro") > 1) c2->addItem(QStr(campoTexto(f, "Descricao")));
            }
            if (c2->count() > 0) {
                c2->setCurrentIndex(0);
                cbxCampoPesquisaChange(letra, 2);
            }
        }
        c2->setVisible(c2->count() > 0);
        // With no second field, CriarCampoFiltro is not run for it, so controls left from the
        // previous report must be removed here. Otherwise they would stay on the panel.
        if (c2->count() == 0) RemoverCamposSegundoFiltro(letra);
    }
}

// Moves the filter table to the row of the chosen field before creating its controls, since
// CriarCampoFiltro takes the type, texts and default from the current row. A name that matches no
// combo is ignored.
void TfrmGerarRelatorio::cbxCampoPesquisaChange(const QString& painel, int campo)
{
    auto* c = qobject_cast<QComboBox*>(controle("cbxCampoPesquisa" + QString::number(campo) + painel));
    if (!c) return;
    localizarFiltro(DmGerarRelatorio->memFiltro, c->currentText());
    ListBox1->hide();
    CriarCampoFiltro(painel, campo);
}

// Replaces the controls of one field with those its Tipo calls for; an unknown type leaves the
// field without any. The object names are what condicaoCampo later uses to find the values, so
// both must change together.
void TfrmGerarRelatorio::CriarCampoFiltro(const QString& painel, int campo)
{
    QFrame* p = painel == QStringLiteral("A") ? pnlPesquisaA : pnlPesquisaB;
    const QString n = campo == 1 ? QString() : QStringLiteral("2");
    // Deleted at once and not later, because the new controls may reuse the same names and
    // controle() must not find the old ones. This also ensures that a field has the controls of
    // one type only.
    for (const char* base : {"edtLocalizar", "edtDataI", "lblData", "edtDataF", "rdb1", "rdb2", "cbx", "edtDataMI"}) {
        const QString nome = campo == 1 ? QString::fromLatin1(base) + painel : QString::fromLatin1(base) + "2" + painel;
        if (QWidget* w = controle(nome)) delete w;
    }
    qv::MemTable& f = DmGerarRelatorio->memFiltro;
    const std::string tipo = campoTexto(f, "Tipo");
    const int y = campo == 1 ? 26 : 58;
    auto nome = [&](const char* base) { return QString::fromLatin1(base) + n + painel; };
    if (tipo == "String" || tipo == "Integer" || tipo == "TabelaS") {
        auto* e = new QLineEdit(p);
        e->setObjectName(nome("edtLocalizar"));
        e->setPlaceholderText(QStringLiteral("Localizar..."));
        e->setGeometry(155, y, 285, 26);
        // Limits typing to digits. Empty text is accepted as well, and condicaoCampo then adds no
        // condition.
        if (tipo == "Integer") e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->installEventFilter(this);
        NomeFuncaoFiltro = campoTexto(f, "Funcao");
        SenderTEditFiltro = e;
        // The suggestion list belongs to the emission frame and not to the panel, which is only 92
        // pixels high and would cut it off. Hence the sum of both offsets: an edit at y 26 in a
        // panel at y 120 puts the list at 26 + 120 + 26 = 172, with a height of 6 × 26 = 156.
        ListBox1->setParent(rtgGerarRelatorio);
        ListBox1->setGeometry(e->x() + p->x(), e->y() + p->y() + e->height(), e->width(), e->height() * 6);
        e->show();
    } else if (tipo == "DateTime") {
        auto* i = new QDateEdit(QDate::currentDate(), p);
        i->setObjectName(nome("edtDataI"));
        i->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        i->setGeometry(160, y, 100, 26);
        auto* l = new QLabel(QStringLiteral("a"), p);
        l->setObjectName(nome("lblData"));
        l->setGeometry(259, y, 23, 26);
        l->setAlignment(Qt::AlignCenter);
        auto* fim = new QDateEdit(QDate::currentDate().addDays(30), p);
        fim->setObjectName(nome("edtDataF"));
        fim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        fim->setGeometry(282, y, 100, 26);
        // the period as the user types it, not only through the arrows
        AceitarDataDigitada(i);
        AceitarDataDigitada(fim);
        for (QWidget* w : {static_cast<QWidget*>(i), static_cast<QWidget*>(l), static_cast<QWidget*>(fim)}) w->show();
    } else if (tipo == "DateTimeMes") {
        // Only the month and year are shown; the day underneath stays today's, and condicaoCampo
        // widens it to the whole month.
        auto* m = new QDateEdit(QDate::currentDate(), p);
        m->setObjectName(nome("edtDataMI"));
        m->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
        m->setGeometry(160, y, 100, 26);
        m->show();
    } else if (tipo == "Radio") {
        // Both fields' radio buttons have the same parent panel, and Qt makes sibling radio
        // buttons exclusive. The group confines that to this pair, so a choice in the second field
        // does not clear the one in the first.
        auto* grupo = new QButtonGroup(p);
        grupo->setObjectName("Filtro" + QString::number(campo) + painel);
        auto* r1 = new QRadioButton(QStr(campoTexto(f, "Texto1")), p);
        r1->setObjectName(nome("rdb1"));
        r1->setGeometry(168, y, 97, 26);
        auto* r2 = new QRadioButton(QStr(campoTexto(f, "Texto2")), p);
        r2->setObjectName(nome("rdb2"));
        r2->setGeometry(260, y, 97, 26);
        grupo->addButton(r1);
        grupo->addButton(r2);
        const std::string padrao = campoTexto(f, "PadraoFiltro");
        if (padrao.empty()) r1->setChecked(true);
        else {
            r1->setChecked(padrao == campoTexto(f, "Filtro1"));
            r2->setChecked(padrao == campoTexto(f, "Filtro2"));
        }
        r1->show();
        r2->show();
    } else if (tipo == "Combo" || tipo == "Tabela") {
        auto* c = new QComboBox(p);
        c->setObjectName(nome("cbx"));
        c->setGeometry(155, y, 285, 26);
        const std::string padrao = campoTexto(f, "PadraoFiltro");
        if (tipo == "Combo") {
            c->addItem(QStr(campoTexto(f, "Texto1")));
            c->addItem(QStr(campoTexto(f, "Texto2")));
            // A default that matches neither value leaves the first text selected, since adding to
            // an empty combo selects its first item.
            if (!padrao.empty() && padrao == campoTexto(f, "Filtro1")) c->setCurrentIndex(0);
            else if (!padrao.empty() && padrao == campoTexto(f, "Filtro2")) c->setCurrentIndex(1);
        } else {
            PreencherCbxFiltro(campoTexto(f, "FuncaoOpcoes"), c);
            // Starts on the first option, or on none when the list is empty, and then moves to the
            // default if its exact text is present. An empty default is excluded so that it cannot
            // pick a blank option.
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
            int i = c->findText(QStr(padrao));
            if (!padrao.empty() && i >= 0) c->setCurrentIndex(i);
        }
        c->show();
    }
}

bool TfrmGerarRelatorio::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // The field combos change only by choosing an item.
        if (qobject_cast<QComboBox*>(o) && o->objectName().startsWith(QStringLiteral("cbxCampoPesquisa"))) return true;
    }
    // Handled on release because by then the edit already contains the typed character, so the
    // search uses the current text. The event still goes on to the base class.
    if (e->type() == QEvent::KeyRelease) {
        if (auto* edt = qobject_cast<QLineEdit*>(o)) {
            int tecla = static_cast<QKeyEvent*>(e)->key();
            Executar(nullptr, [&] { AoSoltarTeclaFiltro(edt, tecla); });
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

// Arrow keys walk through the suggestions and copy the current one into the edit; other keys
// request new suggestions for the text. Enter is ignored, as is every key when the field has no
// search function.
void TfrmGerarRelatorio::AoSoltarTeclaFiltro(QLineEdit* edt, int tecla)
{
    if (NomeFuncaoFiltro.empty() || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) return;
    SenderTEditFiltro = edt;
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        int r = ListBox1->currentRow() + (tecla == Qt::Key_Up ? -1 : 1);
        // With no current row, currentRow() is -1: Down gives 0, and Up gives -2, which is raised
        // to 0. The inner max keeps the upper bound from falling to -1 on an empty list, since
        // clamp needs its bounds in order. The null check below then covers that empty case.
        r = std::clamp(r, 0, std::max(0, ListBox1->count() - 1));
        ListBox1->setCurrentRow(r);
        if (ListBox1->currentItem()) edt->setText(ListBox1->currentItem()->text());
        return;
    }
    // The request may outlast the screen, so the reply checks the guarded pointer before touching
    // it.
    QPointer<TfrmGerarRelatorio> eu = this;
    DmGerarRelatorio->OpcaoFiltro(NomeFuncaoFiltro, Std(edt->text()),
                                  [eu] { if (eu) eu->Executar(nullptr, [&] { eu->PreencherOpcoesFiltro(); }); }, [] {}, true);
}

void TfrmGerarRelatorio::PreencherOpcoesFiltro()
{
    ListBox1->clear();
    qv::MemTable& o = DmGerarRelatorio->memOpcaoFiltro;
    if (o.active())
        for (o.first(); !o.eof(); o.next()) ListBox1->addItem(QStr(campoTexto(o, "OPcao")));
    ListBox1->show();
    // The list overlaps widgets that share its parent, so it has to be brought to the front to be
    // seen and clicked.
    ListBox1->raise();
}

// Puts the suggestion in the edit that last asked for it. Setting the text in code raises no key
// event, so no new search starts and the list can stay hidden.
void TfrmGerarRelatorio::ListBox1ItemClick(QListWidgetItem* item)
{
    if (!item || !SenderTEditFiltro) return;
    SenderTEditFiltro->setText(item->text());
    SenderTEditFiltro->setFocus();
    ListBox1->hide();
}

// An advanced filter starts the emission at once, with no further click on the emit button. If the
// editor gives an empty filter, any earlier one is dropped and the panel is left open.
void TfrmGerarRelatorio::lblFiltroAvancadoClick()
{
    TfrmFiltroAvancado editor(this);
    if (FDefTabela <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Tabela não selecionada. Filtro não pode ser utilizado..");
        return;
    }
    editor.iniciar(FDefTabela, "TfrmGerarRelatorio", FPrefixoFiltroAvancado);
    FFiltroAvancado.clear();
    if (!editor.getFiltro().empty()) {
        FFiltroAvancado = editor.getFiltro();
        lblbtnGerarRelatorioBaseClick();
    }
}

// Turns one field's control into a condition, reading the row on which the caller has placed
// memFiltro. An empty result means that no condition is to be added, either because the field was
// left blank or because its choice went into the table's filter list.
std::string TfrmGerarRelatorio::condicaoCampo(const QString& painel, int campo, const std::string& entrada,
                                              TClassEmitirRelatorioTabela& tabela)
{
    qv::MemTable& f = DmGerarRelatorio->memFiltro;
    const QString n = campo == 1 ? QString() : QStringLiteral("2");
    auto w = [&](const char* base) { return controle(QString::fromLatin1(base) + n + painel); };
    const std::string tipo = campoTexto(f, "Tipo");
    // These two types give the chosen option with its table and field as a separate record, not as
    // query text. The prefix is the alias plus a dot: the entry "CLIENTES C" gives "C.".
    auto filtroTabela = [&](const std::string& opcao) {
        auto& ft = tabela.ListaClassEmitirRelatorioFiltroTabela->Add();
        ft.Tabela = campoTexto(f, "tabela");
        ft.Prefixo = qv::trim(entrada.substr(entrada.find(' ') == std::string::npos ? entrada.size() : entrada.find(' '))) + ".";
        ft.campoTabela = campoTexto(f, "campotabela");
        ft.opcao = opcao;
    };
    if (tipo == "Tabela") {
        if (auto* c = qobject_cast<QComboBox*>(w("cbx"))) filtroTabela(Std(c->currentText()));
        return {};
    }
    if (tipo == "TabelaS") {
        if (auto* e = qobject_cast<QLineEdit*>(w("edtLocalizar"))) filtroTabela(Std(e->text()));
        return {};
    }
    const std::string coluna = CampoQualificado(entrada, campoTexto(f, "CampoTabela"));
    // From here on the value is found by which control exists, not by type, which works because
    // CriarCampoFiltro leaves only one kind per field. A blank edit fails this test, finds none of
    // the other controls and ends in the empty result.
    if (auto* e = qobject_cast<QLineEdit*>(w("edtLocalizar")); e && !qv::trim(Std(e->text())).empty()) {
        const std::string t = Std(e->text());
        // Matches the text anywhere in the column: "ana" in C.Nome gives C.Nome like '%ana%'.
        if (tipo == "String") return coluna + " like " + citar("%" + t + "%");
        return coluna + " = " + t;
    }
    if (auto* r1 = qobject_cast<QRadioButton*>(w("rdb1")))
        return coluna + "=" + citar(r1->isChecked() ? campoTexto(f, "Filtro1") : campoTexto(f, "Filtro2"));
    if (auto* c = qobject_cast<QComboBox*>(w("cbx"))) return coluna + "=" + citar(Std(c->currentText()));
    auto* di = qobject_cast<QDateEdit*>(w("edtDataI"));
    auto* df = qobject_cast<QDateEdit*>(w("edtDataF"));
    // The end is taken to the last second of its day, so records made during that day are
    // included. A plain date would stop at its midnight.
    if (di && df)
        return coluna + " Between " + citar(Std(di->date().toString(QStringLiteral("yyyy-MM-dd"))) + " 00:00:00") + " AND " +
               citar(Std(df->date().toString(QStringLiteral("yyyy-MM-dd"))) + " 23:59:59");
    // The chosen month becomes its full range, with daysInMonth() handling short months and leap
    // years: February 2024 gives '2024-02-01 00:00:00' to '2024-02-29 23:59:59'.
    if (auto* m = qobject_cast<QDateEdit*>(w("edtDataMI"))) {
        QDate d = m->date();
        QDate ini(d.year(), d.month(), 1), fim(d.year(), d.month(), d.daysInMonth());
        return coluna + " Between " + citar(Std(ini.toString(QStringLiteral("yyyy-MM-dd"))) + " 00:00:00") + " AND " +
               citar(Std(fim.toString(QStringLiteral("yyyy-MM-dd"))) + " 23:59:59");
    }
    return {};
}

// Joins the conditions of one panel, each preceded by " AND ", so the result can be appended to a
// condition that already exists. With nothing filled in it is empty.
std::string TfrmGerarRelatorio::MontarFiltro(const QString& painel, const std::string& entrada,
                                             TClassEmitirRelatorioTabela& tabela)
{
    std::string primeira, segunda;
    // The advanced filter replaces the fields of panel A and is used up there, so it serves one
    // emission only. As panel A is handled first, the text is already empty when panel B comes,
    // and B's own fields are applied as usual.
    if (!FFiltroAvancado.empty()) {
        if (painel == QStringLiteral("A")) {
            primeira = FFiltroAvancado;
            FFiltroAvancado.clear();
        }
    } else {
        try {
            DmGerarRelatorio->BuscarFiltroTabela(ExtrairNomeTabela(entrada), RelatorioEmEmissao);
        } catch (...) {
            // the read showed its message; the panel is built from what the filter table holds
            TFuncoesApoioSistema::GravarLogFalha("TfrmGerarRelatorio (filtros da tabela)");
        }
        QComboBox* c1 = painel == QStringLiteral("A") ? cbxCampoPesquisa1A : cbxCampoPesquisa1B;
        QComboBox* c2 = painel == QStringLiteral("A") ? cbxCampoPesquisa2A : cbxCampoPesquisa2B;
        // The read above refills the table, so the row of the chosen field has to be located
        // again. The same is done before the second field, because both conditions read the
        // current row.
        localizarFiltro(DmGerarRelatorio->memFiltro, c1->currentText());
        primeira = condicaoCampo(painel, 1, entrada, tabela);
        if (c2->count() > 0) {
            localizarFiltro(DmGerarRelatorio->memFiltro, c2->currentText());
            segunda = condicaoCampo(painel, 2, entrada, tabela);
        }
    }
    std::string r;
    if (!primeira.empty()) r += " AND " + primeira;
    if (!segunda.empty()) r += " AND " + segunda;
    return r;
}

// Orders the report by a chosen search field. The filter table is read here as well, because
// MontarFiltro skips its own read when an advanced filter is in use.
std::string TfrmGerarRelatorio::MontarOrdem(const QString& painel, const std::string& entrada)
{
    std::string ordem;
    try {
        DmGerarRelatorio->BuscarFiltroTabela(ExtrairNomeTabela(entrada), RelatorioEmEmissao);
        qv::MemTable& f = DmGerarRelatorio->memFiltro;
        QComboBox* c1 = painel == QStringLiteral("A") ? cbxCampoPesquisa1A : cbxCampoPesquisa1B;
        QComboBox* c2 = painel == QStringLiteral("A") ? cbxCampoPesquisa2A : cbxCampoPesquisa2B;
        // Each call overwrites the order, so the second field wins when it qualifies. With
        // "C.Nome" and then "C.Cidade" the order is "C.Cidade"; if the second is of type Tabela or
        // TabelaS, or has no column, "C.Nome" remains.
        auto regra = [&](QComboBox* c) {
            if (!f.active() || f.isEmpty()) return;
            localizarFiltro(f, c->currentText());
            const std::string tipo = campoTexto(f, "tipo");
            if (tipo == "Tabela" || tipo == "TabelaS") return;
            std::string col = campoTexto(f, "campotabela");
            if (col.empty()) return;
            std::size_t b = entrada.find(' ');
            // Without an alias the column is kept unqualified here, whereas CampoQualificado gives
            // an empty string in that case.
            if (col.find('.') == std::string::npos && b != std::string::npos) col = qv::trim(entrada.substr(b + 1)) + "." + col;
            ordem = col;
        };
        regra(c1);
        if (c2->count() > 0) regra(c2);
    } catch (...) {
        // no order of the filter's fields: the report keeps the order of its own query
        return {};
    }
    return ordem;
}

// Undoes the three parts of a wait together: the notice, the disabled panel and the timer. Every
// end of an emission, good or bad, has to pass through it.
void TfrmGerarRelatorio::encerrarEspera()
{
    TLoading::Hide();
    rtgGerarRelatorio->setEnabled(true);
    TimerEsperaProcesso->stop();
}

// Starts an emission: opens a process, sends the order tied to its reference and leaves the timer
// to follow it. On success the notice stays up and the panel disabled until
// TimerEsperaProcessoTimer sees the end; each failure path must go through falha to release them.
void TfrmGerarRelatorio::lblbtnGerarRelatorioBaseClick()
{
    TFrmGerarRelatorioFrame* f = FrameSelecionado();
    if (!f) return;
    TLoading::Show(window(), QStringLiteral("Gerando Relatório..."));
    // Lets the notice be painted before the requests below keep this thread busy.
    QApplication::processEvents();
    rtgGerarRelatorio->setEnabled(false);
    // Returns the screen to the catalogue and clears the process reference, so that the destructor
    // and the timer no longer see a wait in progress.
    auto falha = [&](const TSubs& s = {}) {
        encerrarEspera();
        rtgGerarRelatorio->hide();
        HabilitarSelecao(true);
        RefProcessoRelatorio = 0;
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada", s);
    };
    TConfigG* cfg = GetConfig();
    TClassEmitirRelatorio o;
    o.BaseDadosCliente = cfg ? cfg->RefCliente : 0;
    o.Referencia_Ref = f->GetReferencia();
    o.Personalizado = f->GetPersonalizado();
    o.Csv = rbCSV->isChecked();
    // Login and local references joined by an underscore, for instance 12 and 3 as "12_3", or
    // "0_0" without a configuration. FVersao keeps the same text because the finished file is
    // fetched with it.
    o.versao = std::to_string(cfg ? cfg->ReferenciaLogin : 0) + "_" + std::to_string(cfg ? cfg->ReferenciaLocal : 0);
    FVersao = o.versao;
    // These values are kept for the timer, which needs them when the process ends and must not
    // depend on what the controls show by then.
    RelatorioEmEmissao = o.Referencia_Ref;
    PersonalizadoEmEmissao = o.Personalizado;
    CsvEmEmissao = o.Csv;
    TDmProcesso processo;
    try {
        if (!processo.Buscar("novoProcesso=S")) return falha({"Processo não iniciado."});
    } catch (...) {
        return falha({"Processo não iniciado."});
    }
    qv::MemTable& p = processo.memTable01;
    // A reply can arrive and still report a failure in its content, so a successful read is not
    // enough. The reference is checked as well, since a missing one reads as 0.
    if (qv::toUpperAscii(campoTexto(p, "conteudo")).find("ERRO") != std::string::npos) return falha();
    RefProcessoRelatorio = std::int32_t(campoInteiro(p, "referencia"));
    if (RefProcessoRelatorio < 1) return falha();
    o.Processo_Ref = RefProcessoRelatorio;
    const auto entradas = EntradasFiltro(f->GetTabelasFiltro());
    // Stops at two entries to match the panels. The index decides the letter in the same way as in
    // PrepararFiltros, so each table gets the values of its own panel.
    for (std::size_t i = 0; i < entradas.size() && i < 2; ++i) {
        const QString painel = i == 0 ? QStringLiteral("A") : QStringLiteral("B");
        auto& t = o.ListaClassEmitirRelatorioTabela->Add();
        t.Tabela = ExtrairNomeTabela(entradas[i]);
        // The constant condition gives the " AND ..." pieces something to attach to, and keeps the
        // filter valid when there are none.
        t.Filtro = "1=1 " + MontarFiltro(painel, entradas[i], t);
        t.Ordem = MontarOrdem(painel, entradas[i]);
    }
    if (!DmGerarRelatorio->EmitirRelatorio(o)) return falha();
    // A one-off first wait; the timer handler switches to the longer interval.
    TimerEsperaProcesso->start(IntervaloInicialMs);
}

// Looks at the process once and either finishes, fails or schedules another look. It stops itself
// first, so no second tick can enter while a request or a message box is running.
void TfrmGerarRelatorio::TimerEsperaProcessoTimer()
{
    TimerEsperaProcesso->setInterval(IntervaloMs);
    TimerEsperaProcesso->stop();
    if (RefProcessoRelatorio == 0) return;
    // Run before any message or file access, so the notice is already gone and the reference
    // cleared when a message box opens.
    auto parar = [&] {
        encerrarEspera();
        rtgGerarRelatorio->hide();
        HabilitarSelecao(true);
        RefProcessoRelatorio = 0;
    };
    TDmProcesso processo;
    bool lido = false;
    try {
        lido = processo.Buscar("id=" + std::to_string(RefProcessoRelatorio));
    } catch (...) {
        // an unread process is handled below as one without content
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarRelatorio (processo do relatório)");
    }
    qv::MemTable& p = processo.memTable01;
    const std::string conteudo = lido ? campoTexto(p, "conteudo") : std::string();
    // A failed read ends the wait just like an error in the content; it is not tried again.
    if (!lido || qv::toUpperAscii(conteudo).find("ERRO") != std::string::npos) {
        parar();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
        return;
    }
    // Both signs are needed: at 100 percent with the content still empty, the process is looked at
    // again on the next tick.
    if (campoInteiro(p, "percentual") == 100 && !conteudo.empty()) {
        parar();
        // The file's number is the report's reference plus an offset for its kind. Report 42 is
        // fetched as 42 for a plain PDF, 999042 for a customized PDF, 9000042 for a plain CSV and
        // 9999042 for a customized CSV.
        const std::int32_t deslocamento = CsvEmEmissao ? (PersonalizadoEmEmissao ? 9999000 : 9000000)
                                                       : (PersonalizadoEmEmissao ? 999000 : 0);
        const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(RelatorioEmEmissao + deslocamento, FVersao);
        std::error_code ec;
        // The error_code overload makes exists() report a failure as false instead of throwing.
        if (arquivo.empty() || !std::filesystem::exists(arquivo, ec)) {
            // When the fetch failed because the disk was full, this general message is left out.
            if (!DmGerarRelatorio->ResgateFaltouPorDiscoCheio())
                TExibirMensagem::Exibir(this, "Alerta#Erro Resgate arquivo relatório.");
            return;
        }
        if (chkEnviarEmail->isVisible() && chkEnviarEmail->isChecked() && envioEmail()) envioEmail()({arquivo}, "Relatório");
        if (CsvEmEmissao)
            TExibirMensagem::Exibir(this, "Aviso#Relatório gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).",
                                    {arquivo});
        else
            TDmGerarRelatorio::AbrirArquivo(arquivo);
        return;
    }
    // Reached only while the process is unfinished. start() without an argument uses the interval
    // set at the top, so later looks come every IntervaloMs.
    if (rtgGerarRelatorio->isVisible()) TimerEsperaProcesso->start();
}

// Goes back to the catalogue with the chosen row still checked. Choosing it again rebuilds the
// panels, so the values entered here are not kept.
void TfrmGerarRelatorio::lblbtnCancelarRelatorioBaseClick()
{
    HabilitarSelecao(true);
    rtgGerarRelatorio->hide();
}
