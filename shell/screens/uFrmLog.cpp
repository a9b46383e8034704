/*
 * Displays system log entries as coloured frames, either those of one record or the deletions of a
 * table within a date range. Both queries follow the same path: show the waiting state, empty the
 * list, read through DmLog, add one frame per row and end the waiting state. The frames share the
 * viewer's data module and call back MostrarDados to show an entry's JSON in the panel below the
 * list. Open loads a record and then blocks in a local event loop until the window closes.
 */
#include "uFrmLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "datetime.h"
#include "text.h"
#include "uBindSource.h"
#include "uDMLog.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"

namespace {

// Fill of a frame by action (compared without regard to letter case); empty: unchanged.
QString corAcao(const std::string& acao)
{
    // Trimming and lower-casing make " Incluir " and "INCLUIR" the same action.
    const std::string a = qv::toLowerAscii(qv::trim(acao));
    if (a == "incluir") return QStringLiteral("#16A085");
    if (a == "alterar") return QStringLiteral("#E67E22");
    if (a == "excluir") return QStringLiteral("#A01631");
    return {};
}

// Adds a colour swatch and its caption to the layout. The constructor passes the same colour codes
// that corAcao returns, so a change there has to be repeated in the legend.
QLabel* legenda(QWidget* pai, QHBoxLayout* l, const QString& cor, const QString& texto)
{
    auto* q = new QLabel(pai);
    q->setFixedSize(14, 14);
    q->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(cor));
    auto* t = new QLabel(texto, pai);
    l->addWidget(q);
    l->addWidget(t);
    return t;
}

// The query takes yyyy-MM-dd, whereas the date fields display dd/MM/yyyy.
std::string textoData(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

} // namespace

// ---------------------------------------------------------------- entry frame

TFrmLogFrame::TFrmLogFrame(QWidget* parent) : QFrame(parent)
{
    // Iniciar's style sheet selects the frame by this name; with another name the action colour
    // would not be applied.
    setObjectName(QStringLiteral("FrmLogFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 6, 10, 6);
    auto* textos = new QVBoxLayout();
    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblDescricao->setWordWrap(true);
    lblUsuario = new QLabel(this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblDataHora = new QLabel(this);
    lblDataHora->setObjectName(QStringLiteral("lblDataHora"));
    textos->addWidget(lblDescricao);
    textos->addWidget(lblUsuario);
    textos->addWidget(lblDataHora);
    l->addLayout(textos, 1);
    auto b = CriarBotaoComando(this, QStringLiteral("btnBuscarDados"), QStringLiteral("lblBuscarDados"),
                               QStringLiteral("Buscar Dados"));
    btnBuscarDados = b.rtg;
    lblBuscarDados = b.lbl;
    AjustarBotaoComando(btnBuscarDados, true, 110);
    l->addWidget(btnBuscarDados, 0, Qt::AlignVCenter);
    connect(lblBuscarDados, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblBuscarDados, [this] { btnBuscarDadosClick(); }); });
}

TFrmLogFrame::~TFrmLogFrame() = default;

void TFrmLogFrame::Iniciar(std::int32_t Referencia, const std::string& Acao, TfrmLog* Viewer, TDmLog* Dm,
                           const QString& DataHora, const std::string& Descricao, const std::string& Login,
                           const std::string& Usuario)
{
    FReferencia = Referencia;
    FrmLog = Viewer;
    // A frame made by the viewer borrows the viewer's data module. Without one it creates its own,
    // which dmProprio_ frees together with the frame, so DmLog itself never has to be deleted
    // here.
    if (Dm) {
        DmLog = Dm;
    } else {
        dmProprio_ = std::make_unique<TDmLog>();
        DmLog = dmProprio_.get();
    }
    lblDescricao->setText(QString::fromStdString(Descricao));
    lblUsuario->setText(QStringLiteral("%1 (%2)").arg(QString::fromStdString(Usuario), QString::fromStdString(Login)));
    lblDataHora->setText(DataHora);
    const QString cor = corAcao(Acao);
    // An unknown action keeps the default look and the button as the constructor set it.
    if (!cor.isEmpty()) {
        setStyleSheet(QStringLiteral("QFrame#FrmLogFrame { background: %1; border-radius: 6px; }"
                                     "QFrame#FrmLogFrame QLabel { color: white; }")
                          .arg(cor));
        // The flag is false only for a deletion, compared with the same trimming and lower-casing
        // as in corAcao.
        AjustarBotaoComando(btnBuscarDados, qv::toLowerAscii(qv::trim(Acao)) != "excluir", 110);
    }
}

// Fetches the stored data of this entry by its log reference and hands it to the viewer. A read
// that returns false and one that throws end in the same message.
void TFrmLogFrame::btnBuscarDadosClick()
{
    if (!DmLog) return;
    bool lido = false;
    try {
        lido = DmLog->LogSistemaJson("id=" + std::to_string(FReferencia));
    } catch (...) {
        lido = false;
    }
    if (!lido) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao buscar os dados para o Log selecionado.");
        return;
    }
    qv::MemTable* t = DmLog->RTabela(2, 162, true);
    std::string json;
    // If one of these checks fails, json stays empty and the length test below answers with the
    // "no data" message.
    if (t && t->active() && !t->isEmpty() && t->fieldCount() > 0) {
        t->first();
        json = qv::trim(t->value(0).asString());
    }
    // Ten characters or fewer hold no record ("{}", "[]", "null"...).
    if (QString::fromStdString(json).size() <= 10) {
        TExibirMensagem::Exibir(this, "Alerta#O Log selecionado não possui dados referentes à inclusão/alteração.");
        return;
    }
    // A frame started without a viewer has nowhere to show the data.
    if (FrmLog) FrmLog->MostrarDados(QString::fromStdString(json));
}

// ---------------------------------------------------------------- viewer

TfrmLog::TfrmLog(QWidget* owner) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Log"));
    // Makes this a separate window even though it has an owner; a plain child widget would be
    // drawn inside the owner.
    setWindowFlags(Qt::Dialog);
    resize(820, 600);
    ApresentarTitulo(QStringLiteral("Log do Sistema"));
    // Owned through the Qt parent, so it outlives the destructor body, where limpar discards the
    // frames that use it.
    DmLog = new TDmLog(this);

    auto* filtro = new QWidget(lytPrincipal);
    auto* lf = new QHBoxLayout(filtro);
    lf->setContentsMargins(8, 4, 8, 4);
    lf->addWidget(new QLabel(QStringLiteral("Filtro por data de exclusão:"), filtro));
    edtDataInicial = new QDateEdit(filtro);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataInicial->setCalendarPopup(true);
    edtDataFinal = new QDateEdit(filtro);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    edtDataFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataFinal->setCalendarPopup(true);
    lf->addWidget(edtDataInicial);
    lf->addWidget(new QLabel(QStringLiteral("a"), filtro));
    lf->addWidget(edtDataFinal);
    auto c = CriarBotaoComando(filtro, QStringLiteral("btnConsultarExclusao"), QStringLiteral("lblConsultarExclusao"),
                               QStringLiteral("Consultar Exclusão"));
    btnConsultarExclusao = c.rtg;
    lblConsultarExclusao = c.lbl;
    AjustarBotaoComando(btnConsultarExclusao, true, 140);
    lf->addWidget(btnConsultarExclusao);
    lf->addStretch(1);
    lytPrincipalLayout->addWidget(filtro);

    auto* legendas = new QWidget(lytPrincipal);
    auto* ll = new QHBoxLayout(legendas);
    ll->setContentsMargins(8, 0, 8, 0);
    legenda(legendas, ll, QStringLiteral("#16A085"), QStringLiteral("Inclusão"));
    legenda(legendas, ll, QStringLiteral("#E67E22"), QStringLiteral("Alteração"));
    legenda(legendas, ll, QStringLiteral("#A01631"), QStringLiteral("Exclusão"));
    ll->addStretch(1);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), legendas);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setVisible(false);
    ll->addWidget(lblAguarde);
    lytPrincipalLayout->addWidget(legendas);

    lstLog = new QListWidget(lytPrincipal);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    // The rows cannot be selected; the entries are operated through the button inside each frame.
    lstLog->setSelectionMode(QAbstractItemView::NoSelection);
    lstLog->setSpacing(3);
    lytPrincipalLayout->addWidget(lstLog, 1);

    pnlDados = new QFrame(lytPrincipal);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    auto* ld = new QVBoxLayout(pnlDados);
    auto* titulo = new QLabel(QStringLiteral("Dados"), pnlDados);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ld->addWidget(titulo);
    memDados = new QPlainTextEdit(pnlDados);
    memDados->setObjectName(QStringLiteral("memDados"));
    memDados->setReadOnly(true);
    ld->addWidget(memDados, 1);
    lblFecharDados = new TLabelClicavel(QStringLiteral("Fechar"), pnlDados);
    lblFecharDados->setObjectName(QStringLiteral("lblFecharDados"));
    lblFecharDados->setCursor(Qt::PointingHandCursor);
    ld->addWidget(lblFecharDados, 0, Qt::AlignRight);
    // Opened by MostrarDados and closed by lblFecharDados or by limpar.
    pnlDados->setVisible(false);
    lytPrincipalLayout->addWidget(pnlDados, 1);

    auto* rodape = new QWidget(lytPrincipal);
    auto* lr = new QHBoxLayout(rodape);
    lr->addStretch(1);
    auto f = CriarBotaoComando(rodape, QStringLiteral("btnFechar"), QStringLiteral("lblFechar"), QStringLiteral("Fechar"),
                               0xFFE67E22);
    btnFechar = f.rtg;
    lblFechar = f.lbl;
    lr->addWidget(btnFechar);
    lytPrincipalLayout->addWidget(rodape);

    connect(lblConsultarExclusao, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblConsultarExclusao, [this] { btnConsultarExclusaoClick(); }); });
    connect(lblFechar, &TLabelClicavel::clicked, this, [this] { Fechar(); });
    connect(lblFecharDados, &TLabelClicavel::clicked, this, [this] { pnlDados->setVisible(false); });
}

TfrmLog::~TfrmLog() { limpar(); }

// Calls come in pairs, true before a read and false after it. Both callers catch what Buscar
// throws, so that a failed read does not leave the list dimmed.
void TfrmLog::aguardar(bool sim)
{
    lblAguarde->setVisible(sim);
    if (sim) {
        auto* efeito = new QGraphicsOpacityEffect(lstLog);
        efeito->setOpacity(0.4);
        // The list takes ownership of the effect and deletes it when another one, or nullptr, is
        // set.
        lstLog->setGraphicsEffect(efeito);
        // Lets "Aguarde..." and the dimming be painted before the read holds up the event loop.
        // User input is excluded, so a second click cannot start another query in the middle of
        // this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        lstLog->setGraphicsEffect(nullptr);
    }
}

void TfrmLog::limpar()
{
    pnlDados->setVisible(false);
    lstLog->clear();   // the item widgets (frames) go with their items
    // The vector holds plain pointers to the frames, so it must be emptied whenever the list is.
    ListaLogFrame.clear();
}

// Appends one frame for each row of the last query without clearing first; the callers run limpar
// before the read.
void TfrmLog::adicionarLinhas()
{
    qv::MemTable* t = DmLog->RTabela(1, 29, true);
    if (!t || !t->active()) return;
    int naoMostradas = 0;
    std::string motivo;
    for (t->first(); !t->eof(); t->next()) {
        // The try covers a single row, so one that cannot be converted is counted and the loop
        // goes on with the next.
        try {
            const std::int32_t ref = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
            if (ref <= 0) continue;
            const std::string acao = TextoCampo(t, "acao");
            std::string descricao = TextoCampo(t, "descricao");
            // A deletion's description gains the reference of the record it concerned: with
            // valorRef 15, the line "Referencia: 15" is added.
            if (qv::toLowerAscii(qv::trim(acao)) == "excluir")
                descricao += "\r\nReferencia: " + std::to_string(InteiroCampo(t, "valorRef"));
            QString quando;
            // A missing column or a null value leaves the date label empty instead of failing the
            // row.
            const int i = t->fieldIndex("dataHora");
            if (i >= 0 && !t->value(i).isNull()) quando = QString::fromStdString(qv::formatDateTimeBR(t->value(i).asDateTime()));
            // Passing lstLog to the constructor already inserts the item at the end, so no addItem
            // follows.
            auto* item = new QListWidgetItem(lstLog);
            auto* frame = new TFrmLogFrame(lstLog);
            frame->Iniciar(ref, acao, this, DmLog, quando, descricao, TextoCampo(t, "loginUsuario_email"),
                           TextoCampo(t, "loginUsuario_Desc"));
            // Taken after Iniciar, because the texts determine the height the frame asks for; the
            // list sizes a row by its item's hint, not by the widget in it.
            item->setSizeHint(frame->sizeHint());
            item->setFlags(Qt::ItemIsEnabled);
            lstLog->setItemWidget(item, frame);
            ListaLogFrame.push_back({ref, frame});
        } catch (const std::exception& e) {
            // The other entries are still shown; the message below says how many are not.
            ++naoMostradas;
            motivo = e.what();
        }
    }
    // One message after the loop covers the failures together: with three failed rows it carries
    // the count 3 and the reason of the last.
    if (naoMostradas > 0)
        TExibirMensagem::Exibir(this, "Alerta#<S1> entrada(s) do histórico não puderam ser mostradas (<S2>). As demais "
                                      "estão na lista.",
                                {std::to_string(naoMostradas), motivo});
}

// Loads the history of one record. If the read fails, the list stays empty, since limpar has
// already run.
void TfrmLog::CarregarRegistro(std::int32_t Referencia, const std::string& Tabela)
{
    // Remembered for btnConsultarExclusaoClick, which queries the deletions of this same table.
    FTabela = Tabela;
    // Both ends start at today, so the deletion query covers the current day until the user widens
    // it.
    edtDataInicial->setDate(QDate::currentDate());
    edtDataFinal->setDate(QDate::currentDate());
    aguardar(true);
    limpar();
    bool lido = false;
    try {
        lido = DmLog->Buscar("id=" + std::to_string(Referencia) + "&tabela=" + Tabela);
    } catch (...) {
        lido = false;
    }
    if (lido) adicionarLinhas();
    aguardar(false);
}

void TfrmLog::Open(std::int32_t Referencia, const std::string& Tabela)
{
    CarregarRegistro(Referencia, Tabela);
    // Set before show, because a change of modality does not take effect on a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop laco;
    // Closing and destruction both end the wait. The loop object is local, so its connections
    // vanish with it and do not pile up when Open runs again.
    connect(this, &TfrmLog::fechado, &laco, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &laco, &QEventLoop::quit);
    // If the window was already closed while being shown, fechado has been emitted and nothing
    // would end the loop any more.
    if (isVisible()) laco.exec();
}

// Replaces the record's history with the deletions in the chosen range. It depends on FTabela, so
// CarregarRegistro has to have run first.
void TfrmLog::btnConsultarExclusaoClick()
{
    aguardar(true);
    limpar();
    bool lido = false;
    try {
        lido = DmLog->Buscar("acao=excluir&tabela=" + FTabela + "&datai=" + textoData(edtDataInicial) +
                             "&dataf=" + textoData(edtDataFinal));
    } catch (...) {
        lido = false;
    }
    if (lido) adicionarLinhas();
    aguardar(false);
}

void TfrmLog::MostrarDados(const QString& Json)
{
    // Set as plain text, so markup inside the logged values is shown literally and not rendered.
    memDados->setPlainText(Json);
    pnlDados->setVisible(true);
}

// Goes through close(), so closeEvent runs and releases Open's loop; merely hiding the window
// would not.
void TfrmLog::Fechar() { close(); }

// Escape and both Enter keys close the window; other keys get the base screen's handling.
void TfrmLog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Fechar();
        return;
    }
    TfrmPadrao::keyPressEvent(e);
}

void TfrmLog::closeEvent(QCloseEvent* e)
{
    TfrmPadrao::closeEvent(e);
    emit fechado();   // ends Open's modal wait
}
