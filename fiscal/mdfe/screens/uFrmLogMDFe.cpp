/*
 * Fills a modal list with one coloured card per log row read through the dialog's own TDmMDFe.
 * Open calls Carregar, which empties the list, runs the query and, if it succeeds, lets
 * CarregarLista walk the result and hand rows to AdicionarLog. The card widgets sit in lbLogMDFe
 * while ListaLogMDFeFrame keeps plain pointers to them, so the two are filled and emptied
 * together. Closing goes through reject, from a key or from the Fechar label.
 */
#include "uFrmLogMDFe.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "datetime.h"
#include "uExibirMensagem.h"

TFrmLogMDFeFrame::TFrmLogMDFeFrame(QWidget* pai) : QFrame(pai)
{
    // The style sheets set in Iniciar and setarErro select QFrame#rtgCampo, so the card loses its
    // background and border if this name changes.
    setObjectName(QStringLiteral("rtgCampo"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 6);
    // Stacks a small caption over an empty value label and returns the value label for Iniciar to
    // fill. The message column alone gets stretch 1, so it takes the spare width.
    auto coluna = [&](const QString& titulo, const char* nome, int esticar) {
        auto* v = new QVBoxLayout();
        auto* t = new QLabel(titulo, this);
        t->setStyleSheet(QStringLiteral("color:white;font-size:9px;"));
        auto* valor = new QLabel(this);
        valor->setObjectName(QString::fromLatin1(nome));
        valor->setWordWrap(true);
        valor->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
        valor->setMinimumWidth(60);
        v->addWidget(t);
        v->addWidget(valor);
        l->addLayout(v, esticar);
        return valor;
    };
    edtcstat = coluna(QStringLiteral("Cod. Sefaz"), "edtcstat", 0);
    edtDataHora = coluna(QStringLiteral("Data Hora"), "edtDataHora", 0);
    edtMensagem = coluna(QStringLiteral("Mensagem"), "edtMensagem", 1);
}

void TFrmLogMDFeFrame::Iniciar(std::int32_t Referencia, std::int32_t, TDateTime DataHora, const std::string& Mensagem, int cStat)
{
    FReferencia = Referencia;
    setProperty("qvReferencia", Referencia);
    edtcstat->setText(QString::number(cStat));
    edtMensagem->setText(QString::fromStdString(Mensagem));
    // In this mask mm is the month and nn the minutes.
    edtDataHora->setText(QString::fromStdString(qv::formatDateTime("dd/mm/yyyy hh:nn:ss", DataHora)));
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{background:#16A085;border:1px solid #1E90FF;border-radius:4px;}"));
    setMinimumHeight(56);
}

void TFrmLogMDFeFrame::setarErro(const std::string& Mensagem)
{
    // setGraphicsEffect takes ownership and deletes the previous effect, so repeated calls do not
    // pile up. An empty Mensagem leaves the text already on the card.
    auto* efeito = new QGraphicsOpacityEffect(this);
    efeito->setOpacity(0.4);
    setGraphicsEffect(efeito);
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{background:#FF0000;border-radius:4px;}"));
    if (!Mensagem.empty()) edtMensagem->setText(QString::fromStdString(Mensagem));
}

TfrmLogMDFe::TfrmLogMDFe(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TfrmLogMDFe"));
    setWindowTitle(QStringLiteral("LogMDFe"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    auto* migalha = new QLabel(QStringLiteral("Início  >>  Opção  >>  Log MDFe"), this);
    v->addWidget(migalha);
    auto* botoes = new QHBoxLayout();
    for (const char* b : {"Inserir", "Alterar", "Excluir", "OK"}) {
        auto* semAcao = new TLabelClicavel(QString::fromUtf8(b), this);
        semAcao->setEnabled(false);   // no action on this screen
        botoes->addWidget(semAcao);
    }
    botoes->addStretch(1);
    btnCancelar = new TLabelClicavel(QStringLiteral("Fechar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnCancelar);
    v->addLayout(botoes);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    lblAguarde->hide();
    v->addWidget(lblAguarde);
    lbLogMDFe = new QListWidget(this);
    lbLogMDFe->setObjectName(QStringLiteral("lbLogMDFe"));
    lbLogMDFe->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(lbLogMDFe, 1);
    DmLogMDFe = std::make_unique<TDmMDFe>();
    connect(btnCancelar, &TLabelClicavel::clicked, this, &QDialog::reject);
}

// The body runs before QObject deletes the child widgets, so lbLogMDFe is still valid here.
TfrmLogMDFe::~TfrmLogMDFe() { LimparLista(); }

void TfrmLogMDFe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmLogMDFe::LimparLista()
{
    // These pointers do not own the cards, and they would dangle if kept after the list below
    // drops its items.
    ListaLogMDFeFrame.clear();
    lbLogMDFe->clear();   // the items own nothing; the cards are the list's item widgets
}

void TfrmLogMDFe::AdicionarLog(std::int32_t Referencia, std::int32_t MDFe_Ref, TDateTime DataHora, const std::string& Mensagem,
                               int cStat)
{
    auto* item = new QListWidgetItem();
    item->setFlags(Qt::NoItemFlags);
    item->setData(Qt::UserRole, Referencia);
    auto* card = new TFrmLogMDFeFrame(lbLogMDFe);
    card->Iniciar(Referencia, MDFe_Ref, DataHora, Mensagem, cStat);
    // The item has no text of its own, so its row height comes from the card, measured after
    // Iniciar has set the texts: a hint of 60 gives a row of 66.
    item->setSizeHint(QSize(0, card->sizeHint().height() + 6));
    lbLogMDFe->addItem(item);
    // The item must already belong to the list, otherwise there is no row to attach the card to.
    // From here the list disposes of both.
    lbLogMDFe->setItemWidget(item, card);
    ListaLogMDFeFrame.push_back({Referencia, card});
}

void TfrmLogMDFe::CarregarLista()
{
    qv::MemTable& t = DmLogMDFe->Tabela(5);
    if (!t.active()) return;
    try {
        for (t.first(); !t.eof(); t.next()) {
            const std::int32_t ref = static_cast<std::int32_t>(t.field("Referencia").asInteger());
            // Rows without a positive key get no card; continue still runs t.next(), so the loop
            // moves on.
            if (ref <= 0) continue;
            AdicionarLog(ref, static_cast<std::int32_t>(t.field("MDFe_Ref").asInteger()), t.field("DataHora").asDateTime(),
                         t.field("Mensagem").asString(), static_cast<int>(t.field("cStat").asInteger()));
        }
        t.first();
    } catch (const std::exception& e) {
        // The rows after the one that failed are not shown either: the list is said to be partial.
        TExibirMensagem::Exibir(this, "Alerta#O log do MDF-e não foi exibido por completo: <S1>", {e.what()});
    }
}

void TfrmLogMDFe::Carregar(std::int32_t MDFe)
{
    lblAguarde->show();
    // The query runs in this same thread, so pending events are handled first to let a visible
    // dialog paint the notice.
    QApplication::processEvents();
    LimparLista();
    // The list was emptied beforehand, so a failed query leaves it blank instead of showing
    // another manifest's log. Manifest 42 is asked for as "id=42".
    if (DmLogMDFe->BuscarLog("id=" + std::to_string(MDFe))) CarregarLista();
    lblAguarde->hide();
    QApplication::processEvents();
}

void TfrmLogMDFe::Open(std::int32_t MDFe)
{
    // Loading comes first because exec blocks until the dialog is closed.
    Carregar(MDFe);
    exec();
}
