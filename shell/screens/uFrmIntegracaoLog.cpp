/*
 * Shows the log of one integration in a modal dialog, with a table above and the selected row's
 * message below. Open calls Carregar, which empties the dialog, reads the rows and fills the
 * table, and enters the modal loop only if the read succeeded. The message box has no loading code
 * of its own: it follows the table's current row, so selecting the first row also fills it.
 */
#include "uFrmIntegracaoLog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "datetime.h"
#include "uBindSource.h"
#include "uDmIntegracao.h"
#include "uFuncoesApoioSistema.h"

TfrmIntegracaoLog::TfrmIntegracaoLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmIntegracaoLog"));
    setWindowTitle(QStringLiteral("Log Integração"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    v->addWidget(lblTitulo);
    lvwLog = new QTableWidget(0, 4, this);
    lvwLog->setObjectName(QStringLiteral("lvwLog"));
    lvwLog->setHorizontalHeaderLabels(
        {QStringLiteral("Data/Hora"), QStringLiteral("Comando"), QStringLiteral("Tipo"), QStringLiteral("Mensagem")});
    lvwLog->horizontalHeader()->setStretchLastSection(true);
    lvwLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwLog->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(lvwLog, 1);
    memMensagem = new QPlainTextEdit(this);
    memMensagem->setObjectName(QStringLiteral("memMensagem"));
    memMensagem->setReadOnly(true);
    memMensagem->setMaximumHeight(110);
    v->addWidget(memMensagem);
    auto* rodape = new QHBoxLayout();
    rodape->addWidget(new QLabel(QStringLiteral("* Consulta Limitada aos 100 últimos logs gravados."), this));
    rodape->addStretch(1);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    rodape->addWidget(fechar);
    v->addLayout(rodape);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvwLog, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        // The row is -1 when the table is emptied, and the message box is then cleared too.
        QTableWidgetItem* m = linha >= 0 ? lvwLog->item(linha, 3) : nullptr;
        memMensagem->setPlainText(m ? m->text() : QString());
    });
    // The dialog reads through its own data module, not through that of the screen that opened it.
    DmIntegracao = std::make_unique<TDmIntegracao>();
}

TfrmIntegracaoLog::~TfrmIntegracaoLog() = default;

// False means that the read failed; an integration without log rows still returns true and leaves
// the table empty.
bool TfrmIntegracaoLog::Carregar(std::int32_t Integracao, const std::string& Titulo)
{
    lblTitulo->setText(QStringLiteral("* Log Integracao : ") + QString::fromStdString(Titulo));
    // The same dialog may be loaded repeatedly, so the previous integration's rows and message go
    // before the new read.
    lvwLog->setRowCount(0);
    memMensagem->clear();
    try {
        if (!DmIntegracao->BuscarLog("integracaoref=" + std::to_string(Integracao) + "&")) return false;
    } catch (const std::exception& e) {
        // The read showed its message; the caller opens no empty log in its place.
        TFuncoesApoioSistema::GravarLogLocal(std::string("Log da integração não lido: ") + e.what());
        return false;
    }
    qv::MemTable& t = DmIntegracao->TabelaLog();
    if (!t.active()) return true;
    for (t.first(); !t.eof(); t.next()) {
        if (InteiroCampo(&t, "referencia") <= 0) continue;
        const int r = lvwLog->rowCount();
        lvwLog->insertRow(r);
        // A null date gives an empty cell rather than a formatted default date.
        const qv::Value quando = t.field("DataHora").value();
        const std::string dataHora = quando.isNull() ? std::string() : qv::formatDateTimeBR(quando.asDateTime());
        int c = 0;
        // The order of this list must match the header labels, since c simply counts the columns
        // from 0 to 3.
        for (const std::string& s : {dataHora, TextoCampo(&t, "Comando"), TextoCampo(&t, "Tipo"), TextoCampo(&t, "Mensagem")})
            lvwLog->setItem(r, c++, new QTableWidgetItem(QString::fromStdString(s)));
    }
    // Fires currentCellChanged, which puts the first message in the box.
    if (lvwLog->rowCount() > 0) lvwLog->setCurrentCell(0, 0);
    return true;
}

void TfrmIntegracaoLog::Open(std::int32_t Integracao, const std::string& Titulo)
{
    if (!Carregar(Integracao, Titulo)) return;   // the failed read was said; an empty log would say "nothing happened"
    exec();
}
