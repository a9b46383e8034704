/*
 * Searches the history of generated remittance files and exports a chosen one. A search turns the
 * account, number and period inputs into a filter string, keeps it with the page offset at zero
 * and loads one page into the grid. The page buttons move the offset and load again with the kept
 * filter, so inputs edited after a search take effect only at the next search. Three vectors run
 * parallel to the grid rows and give the export its id, file name and availability.
 */
#include "uFrmRemessasGeradas.h"
#include "uDialogoArquivo.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>

#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "uComponentes.h"
#include "uDmBanco.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"

namespace {

// A function-local static, so a chooser can be installed before any dialog exists; it is shared by
// every instance of the screen.
TFrmRemessasGeradas::TEscolherDestino& escolherDestino()
{
    static TFrmRemessasGeradas::TEscolherDestino e;
    return e;
}

std::string dialogoSalvar(QWidget* dono, const std::string& proposto)
{
    return Std(EscolherArquivo(dono, TDialogoArquivo::Salvar, QStringLiteral("Exportar arquivo remessa"),
                               {QStringLiteral("Remessa (*.rem)"), QStringLiteral("Todos os arquivos (*)")}, QStr(proposto)));
}

// Year-first text for the query, unlike the dd/MM/yyyy shown in the date edits: 05/03/2024 goes
// out as 2024-03-05.
std::string iso(const QDate& d) { return Std(d.toString(QStringLiteral("yyyy-MM-dd"))); }

// The text is passed as the <S1> argument and not joined to the template, so an exception's
// message never becomes part of it.
void alerta(QWidget* dono, const std::string& texto) { TExibirMensagem::Exibir(dono, "Alerta#<S1>", {texto}); }

} // namespace

void TFrmRemessasGeradas::DefinirEscolherDestino(TEscolherDestino escolher) { escolherDestino() = std::move(escolher); }

TFrmRemessasGeradas::TFrmRemessasGeradas(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmRemessasGeradas"));
    setWindowTitle(QStringLiteral("Consultar arquivos de remessa gerados"));
    resize(1120, 650);
    if (owner) setStyleSheet(owner->window()->styleSheet());
    FLista = new TDmRepositorioRemessaBoleto(this);
    FArquivo = new TDmRepositorioRemessaBoleto(this);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout();
    auto* titulo = new QLabel(QStringLiteral("Consultar arquivos de remessa gerados"), this);
    titulo->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14px; }"));
    topo->addWidget(titulo, 0, 0, 1, 7);
    topo->addWidget(new QLabel(QStringLiteral("Banco / conta"), this), 1, 0);
    FBanco = new QComboBox(this);
    FBanco->setObjectName(QStringLiteral("FBanco"));
    FBanco->setMinimumWidth(320);
    topo->addWidget(FBanco, 2, 0);
    topo->addWidget(new QLabel(QStringLiteral("Numero remessa"), this), 1, 1);
    FNumero = new QLineEdit(this);
    FNumero->setObjectName(QStringLiteral("FNumero"));
    FNumero->setMaximumWidth(120);
    topo->addWidget(FNumero, 2, 1);
    FPeriodo = new QCheckBox(QStringLiteral("Periodo de geracao"), this);
    FPeriodo->setObjectName(QStringLiteral("FPeriodo"));
    FPeriodo->setChecked(true);
    topo->addWidget(FPeriodo, 1, 2, 1, 2);
    // The default period runs from the first of the current month to today: opened on 17 May, it
    // covers 1 to 17 May.
    const QDate hoje = QDate::currentDate();
    FInicial = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    FInicial->setObjectName(QStringLiteral("FInicial"));
    FFinal = new QDateEdit(hoje, this);
    FFinal->setObjectName(QStringLiteral("FFinal"));
    for (QDateEdit* d : {FInicial, FFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    topo->addWidget(FInicial, 2, 2);
    topo->addWidget(FFinal, 2, 3);
    FPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    FPesquisar->setObjectName(QStringLiteral("FPesquisar"));
    topo->addWidget(FPesquisar, 2, 4);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("FStatus"));
    topo->addWidget(FStatus, 3, 0, 1, 7);
    topo->setColumnStretch(6, 1);
    raiz->addLayout(topo);

    FGrid = new QTableWidget(0, 9, this);
    FGrid->setObjectName(QStringLiteral("FGrid"));
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Data/hora"), QStringLiteral("Banco/Conta"), QStringLiteral("Agencia"),
                                      QStringLiteral("Conta"), QStringLiteral("Remessa"), QStringLiteral("Usuario"),
                                      QStringLiteral("Arquivo"), QStringLiteral("Bytes"), QStringLiteral("Disponivel")});
    // One width for each of the nine columns. The column count, the header labels, this loop and
    // the cells built in CarregarPagina must change together.
    const int larguras[] = {145, 220, 95, 115, 85, 160, 190, 80, 85};
    for (int i = 0; i < 9; ++i) FGrid->setColumnWidth(i, larguras[i]);
    FGrid->verticalHeader()->setVisible(false);
    raiz->addWidget(FGrid, 1);

    auto* rodape = new QHBoxLayout();
    FAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    FProxima = new QPushButton(QStringLiteral("Proxima"), this);
    FExportar = new QPushButton(QStringLiteral("Exportar arquivo"), this);
    FFechar = new QPushButton(QStringLiteral("Fechar"), this);
    FAnterior->setObjectName(QStringLiteral("FAnterior"));
    FProxima->setObjectName(QStringLiteral("FProxima"));
    FExportar->setObjectName(QStringLiteral("FExportar"));
    FFechar->setObjectName(QStringLiteral("FFechar"));
    // These three stay disabled until CarregarPagina has rows or a page to move to; the
    // constructor itself runs no search.
    for (QPushButton* b : {FAnterior, FProxima, FExportar}) {
        b->setEnabled(false);
        rodape->addWidget(b);
    }
    rodape->addStretch(1);
    rodape->addWidget(FFechar);
    raiz->addLayout(rodape);

    // The button and the member pointer are captured by value because the connected lambda
    // outlives this constructor. The four actions run through ExecutarHandler, while Fechar goes
    // straight to reject().
    auto ligar = [this](QPushButton* b, void (TFrmRemessasGeradas::*metodo)()) {
        connect(b, &QPushButton::clicked, this, [this, b, metodo] { ExecutarHandler(this, b, [&] { (this->*metodo)(); }); });
    };
    ligar(FPesquisar, &TFrmRemessasGeradas::PesquisarClick);
    ligar(FAnterior, &TFrmRemessasGeradas::AnteriorClick);
    ligar(FProxima, &TFrmRemessasGeradas::ProximaClick);
    ligar(FExportar, &TFrmRemessasGeradas::ExportarClick);
    connect(FFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The accounts issuing slips through remittance files (no web integration).
    FBanco->addItem(QStringLiteral("Todos"));
    TDmBanco bancos;
    if (bancos.Buscar("status=ativo&emissaoboletoativa=S")) {
        qv::MemTable& t = bancos.Tabela();
        for (t.first(); !t.eof(); t.next()) {
            if (qv::trim(t.field("descricao").asString()).empty() || !qv::trim(t.field("clientID").asString()).empty()) continue;
            // The reference must stay ahead of the first colon, because PesquisarClick reads it
            // back from the item text; a colon inside the description does no harm.
            FBanco->addItem(QStr(t.field("referencia").asString() + ": " + t.field("descricao").asString() + " / " +
                                 t.field("agencia").asString() + " / " + t.field("conta").asString()));
        }
    }
    FBanco->setCurrentIndex(0);
}

// Checks every input before FFiltro and FInicio change, so a refused search leaves the page on
// screen and its filter as they were.
void TFrmRemessasGeradas::PesquisarClick()
{
    if (FBanco->currentIndex() < 0) {
        alerta(this, "Selecione um banco/conta da lista ou Todos.");
        return;
    }
    // Zero goes into the filter when the field is blank, which is why a typed zero is refused
    // below instead of passing for a blank field.
    std::int64_t numero = 0;
    const std::string digitado = qv::trim(Std(FNumero->text()));
    if (!digitado.empty()) {
        const auto n = qv::parseInt64(digitado);
        // The digit test also turns away signed text such as "+15", whatever the parser makes of
        // it.
        if (!n || *n <= 0 || digitado.find_first_not_of("0123456789") != std::string::npos) {
            alerta(this, "Informe um numero de remessa valido.");
            return;
        }
        numero = *n;
    }
    const std::string banco =
        FBanco->currentIndex() == 0 ? std::string("0") : qv::trim(Std(FBanco->currentText().section(QLatin1Char(':'), 0, 0)));
    std::string filtro = "banco=" + banco + "&numremessa=" + std::to_string(numero);
    if (FPeriodo->isChecked()) {
        // Equal dates pass, so a single day can be searched.
        if (FInicial->date() > FFinal->date()) {
            alerta(this, "Data inicial maior que a data final.");
            return;
        }
        filtro += "&datainicial=" + iso(FInicial->date()) + "&datafinal=" + iso(FFinal->date());
    }
    // Kept without the offset, which CarregarPagina appends on each load; a new search starts
    // again at the first page.
    FFiltro = filtro;
    FInicio = 0;
    CarregarPagina();
}

// Empties the grid and its three vectors before asking for data, so a failed query leaves an empty
// page with nothing to export instead of old rows under a new filter.
void TFrmRemessasGeradas::CarregarPagina()
{
    FGrid->setRowCount(0);
    FIds.clear();
    FNomes.clear();
    FDisponiveis.clear();
    FExportar->setEnabled(false);
    FProxima->setEnabled(false);
    // Set before the query so that, after a failed load of a later page, the user can still step
    // back.
    FAnterior->setEnabled(FInicio > 0);
    FStatus->clear();
    try {
        // A false result is reported in the status line alone; an exception also raises an alert
        // with its text.
        if (!FLista->ConsultarArquivos(FFiltro + "&inicio=" + std::to_string(FInicio))) {
            FStatus->setText(QStringLiteral("Consulta nao concluida. Verifique a conexao e tente novamente."));
            return;
        }
        qv::MemTable& t = FLista->Tabela();
        int linhas = 0;
        for (t.first(); !t.eof(); t.next()) {
            // A row without a positive reference gets neither a grid line nor a vector entry, so
            // both sides keep the same index.
            if (t.field("referencia").asInteger() <= 0) continue;
            FGrid->insertRow(linhas);
            const std::string disponivel = t.field("disponivel").asString();
            const QString celulas[] = {
                QStr(qv::formatDateTime("dd/mm/yyyy hh:nn:ss", t.field("data").asDateTime())),
                QStr(t.field("bancoNumero").asString() + " - " + t.field("bancoDescricao").asString()),
                QStr(t.field("agencia").asString()),
                QStr(t.field("conta").asString()),
                QStr(t.field("numeroRemessa").asString()),
                QStr(t.field("usuarioNome").asString()),
                QStr(t.field("nomeArquivo").asString()),
                QStr(t.field("tamanho").asString()),
                disponivel == "S" ? QStringLiteral("Sim") : QStringLiteral("Nao")};
            for (int c = 0; c < 9; ++c) FGrid->setItem(linhas, c, new QTableWidgetItem(celulas[c]));
            // Filled in the same pass as the grid line. ExportarClick uses the grid row as index
            // here, so the grid must not be sorted without reordering these vectors too.
            FIds.push_back(static_cast<std::int32_t>(t.field("referencia").asInteger()));
            FNomes.push_back(t.field("nomeArquivo").asString());
            FDisponiveis.push_back(disponivel == "S");
            ++linhas;
        }
        FAnterior->setEnabled(FInicio > 0);
        // A full page is taken as a sign that more may follow: 200 rows enable the button, 137 do
        // not. With exactly 200 records in all, the second page comes up empty and says so.
        FProxima->setEnabled(linhas == kPagina);
        FExportar->setEnabled(linhas > 0);
        // The offset counts rows, not pages: 400 / 200 + 1 shows page 3.
        FStatus->setText(QStringLiteral("Pagina %1 - %2 arquivo(s)").arg(FInicio / kPagina + 1).arg(linhas));
        if (linhas == 0) {
            FStatus->setText(QStringLiteral("Nenhum registro foi encontrado."));
            alerta(this, "Nenhum registro foi encontrado.");
        } else {
            FGrid->selectRow(0);
        }
    } catch (const std::exception& e) {
        FStatus->setText(QStringLiteral("Nao foi possivel concluir a consulta."));
        alerta(this, e.what());
    }
}

void TFrmRemessasGeradas::AnteriorClick()
{
    // Keeps the offset from going below zero: 200 goes back to 0, and 0 stays where it is.
    if (FInicio < kPagina) return;
    FInicio -= kPagina;
    CarregarPagina();
}

void TFrmRemessasGeradas::ProximaClick()
{
    // Has no limit of its own; it relies on the button being enabled only after a full page.
    FInicio += kPagina;
    CarregarPagina();
}

void TFrmRemessasGeradas::ExportarClick()
{
    const int linha = FGrid->currentRow();
    // currentRow() is -1 when nothing is selected.
    if (linha < 0 || linha >= static_cast<int>(FIds.size())) return;
    if (!FDisponiveis[static_cast<std::size_t>(linha)]) {
        alerta(this, "Arquivo original indisponivel neste historico. A remessa nao sera regenerada.");
        return;
    }
    // filename() drops any directory in the stored name, so "envio/CB01.rem" is proposed as
    // "CB01.rem".
    const std::string proposto = std::filesystem::path(FNomes[static_cast<std::size_t>(linha)]).filename().string();
    const std::string destino = escolherDestino() ? escolherDestino()(this, proposto) : dialogoSalvar(this, proposto);
    // A blank destination means the user cancelled; nothing has been changed yet.
    if (qv::trim(destino).empty()) return;
    FExportar->setEnabled(false);
    try {
        // The status line changes only if this call returns; a failure arrives as an exception and
        // is shown as an alert.
        FArquivo->ExportarArquivo(FIds[static_cast<std::size_t>(linha)], destino);
        FStatus->setText(QStr("Arquivo exportado: " + destino));
    } catch (const std::exception& e) {
        alerta(this, e.what());
    }
    // Reached after success and failure alike, so a failed export can be tried again.
    FExportar->setEnabled(FGrid->rowCount() > 0);
}
