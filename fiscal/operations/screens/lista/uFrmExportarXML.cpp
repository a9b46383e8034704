/*
 * Exports the stored XML of invoices to files, either for the row selected in the list or for a
 * period, with the PDF and an e-mail on request. A click clears the result lists and runs one of
 * the two exports; both write through gravar, which also collects the file names to attach.
 * Invoices that are left out with a reason go to the lists of ignored keys, missing XML and
 * missing PDF, which fimMensagem turns into the closing message. Errors not handled on the way
 * reach btnExportarClick, which shows them and enables the buttons again. The file question and
 * the way the dialog is shown are replaceable functions.
 */
#include "uFrmExportarXML.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "atomic_file.h"
#include "paths.h"
#include "uBindSource.h"
#include "uComandosTela.h"
#include "uDialogoArquivo.h"
#include "uDmCartaCorrecao.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroFiscal.h"
#include "uDmRegistroFiscalServico.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"
#include "uFrmGridPadrao.h"

namespace {

// An empty text is not a number here. exportarPeriodo relies on that to refuse a voided range in
// which no protocol digits were found, which would otherwise be written as "-Inut.xml".
bool soDigitos(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// An empty text counts as blank, because all_of holds for an empty range, and so do tabs and line
// breaks. The bytes are taken as unsigned since those of accented UTF-8 letters could otherwise be
// negative and pass for blanks.
bool emBranco(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

// The stored text's kind for an invoice.
std::string tipoXml(const std::string& status, const std::string& modelo)
{
    // The status is tested before the model, so a cancelled service invoice is also looked up as a
    // cancellation.
    if (status == "Cancelada") return "Retorno_Cancelamento";
    return modelo == "SE" ? "Retorno_NFSE" : "Retorno_NFE";
}

// Moves the table to its first record and returns its text. An inactive or empty table gives an
// empty text, which the callers treat as "no XML stored".
std::string primeiroXml(qv::MemTable& t)
{
    if (!t.active() || t.isEmpty()) return {};
    t.first();
    return TextoCampo(&t, "Xml");
}

bool exportavel(const std::string& status) { return status == "Emitida" || status == "Cancelada"; }

} // namespace

// Returns a reference to one function shared by the whole process, so assigning to it replaces the
// file dialog for later exports too. A replacement must return an empty text for "cancelled",
// since both exports stop on that.
TfrmExportarXML::TPerguntarArquivo& TfrmExportarXML::PerguntarArquivo()
{
    static TPerguntarArquivo f = [](QWidget* dono, const QString& proposto) {
        return EscolherArquivo(dono, TDialogoArquivo::Salvar, QStringLiteral("Exportar XML"),
                               {QStringLiteral("Arquivo XML (*.xml)")}, proposto);
    };
    return f;
}

// Replaceable in the same way: the default blocks in exec until the dialog is closed, while
// another function can work on the filled dialog directly.
std::function<void(TfrmExportarXML&)>& TfrmExportarXML::Mostrar()
{
    static std::function<void(TfrmExportarXML&)> f = [](TfrmExportarXML& t) { t.exec(); };
    return f;
}

TfrmExportarXML::TfrmExportarXML(QWidget* parent)
    : QDialog(parent),
      DmRepositorioXml(std::make_unique<TDmRepositorioXML>()),
      DmCartaCorrecao(std::make_unique<TDmCartaCorrecao>()),
      DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>())
{
    setObjectName(QStringLiteral("frmExportarXML"));
    setWindowTitle(QStringLiteral("Exportar XML"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Exportar XML"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    v->addWidget(titulo);

    auto* g = new QGridLayout;
    cbxTipoExportacao = new QComboBox(this);
    cbxTipoExportacao->setObjectName(QStringLiteral("cbxTipoExportacao"));
    // The positions matter: btnExportarClick and cbxTipoExportacaoChange test the index, 0 for the
    // current invoice and 1 for the period, so the entries cannot be reordered alone.
    cbxTipoExportacao->addItems({QStringLiteral("NF atual"), QStringLiteral("Por Período")});
    cbxModeloNf = new QComboBox(this);
    cbxModeloNf->setObjectName(QStringLiteral("cbxModeloNf"));
    cbxModeloNf->addItems({QStringLiteral("Todos"), QStringLiteral("55"), QStringLiteral("65"), QStringLiteral("SE")});
    edtDataInicial = new QDateEdit(this);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataInicial->setCalendarPopup(true);
    edtDataInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataFinal = new QDateEdit(this);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    edtDataFinal->setCalendarPopup(true);
    edtDataFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 0);
    g->addWidget(cbxTipoExportacao, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Modelo"), this), 0, 1);
    g->addWidget(cbxModeloNf, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 2, 0);
    g->addWidget(edtDataInicial, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), this), 2, 1);
    g->addWidget(edtDataFinal, 3, 1);
    v->addLayout(g);

    cbxDanfe = new QCheckBox(QStringLiteral("Exportar Danfe em PDF"), this);
    cbxDanfe->setObjectName(QStringLiteral("cbxDanfe"));
    chkEnviarEmailAnexo = new QCheckBox(QStringLiteral("Enviar por email"), this);
    chkEnviarEmailAnexo->setObjectName(QStringLiteral("chkEnviarEmailAnexo"));
    v->addWidget(cbxDanfe);
    v->addWidget(chkEnviarEmailAnexo);

    pgbProgresso = new QProgressBar(this);
    pgbProgresso->setObjectName(QStringLiteral("pgbProgresso"));
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    v->addWidget(pgbProgresso);
    v->addWidget(lblProgresso);
    // Hidden until exportarPeriodo shows them; a single invoice has no progress to report.
    pgbProgresso->hide();
    lblProgresso->hide();

    auto* b = new QHBoxLayout;
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    b->addStretch();
    b->addWidget(btnExportar);
    b->addWidget(btnCancelar);
    v->addStretch();
    v->addLayout(b);

    // Connected after the combo boxes are filled, so that adding their items does not run the
    // handler. The direct call below then sets the first state.
    connect(cbxTipoExportacao, &QComboBox::currentIndexChanged, this, [this] { cbxTipoExportacaoChange(); });
    connect(cbxModeloNf, &QComboBox::currentIndexChanged, this, [this] { cbxTipoExportacaoChange(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
    cbxTipoExportacaoChange();
    resize(420, 320);
}

// Defined here, where the headers of the data modules are included, because unique_ptr needs the
// complete type to destroy what it owns.
TfrmExportarXML::~TfrmExportarXML() = default;

void TfrmExportarXML::FormShow()
{
    // Both ends start at today, so a period export with untouched dates covers that single day.
    edtDataInicial->setDate(QDate::currentDate());
    edtDataFinal->setDate(QDate::currentDate());
}

void TfrmExportarXML::cbxTipoExportacaoChange()
{
    // The dates and the model only feed the filter of exportarPeriodo, so they are closed while
    // the current invoice is chosen.
    const bool periodo = cbxTipoExportacao->currentIndex() == 1;
    edtDataInicial->setEnabled(periodo);
    edtDataFinal->setEnabled(periodo);
    cbxModeloNf->setEnabled(periodo);
}

void TfrmExportarXML::habilitar(bool sim)
{
    btnExportar->setEnabled(sim);
    btnCancelar->setEnabled(sim);
    cbxDanfe->setEnabled(sim);
    cbxTipoExportacao->setEnabled(sim);
    if (!sim) {
        edtDataInicial->setEnabled(false);
        edtDataFinal->setEnabled(false);
        cbxModeloNf->setEnabled(false);
    }
}

void TfrmExportarXML::btnExportarClick()
{
    // The buttons must be off before the export starts: exportarPeriodo processes events between
    // invoices, and a second click on Exportar would start another run inside the first and clear
    // its lists.
    habilitar(false);
    // The dialog can export several times while it is open; without this a new closing message
    // would name the failures of the previous run.
    FListaArquivosEmail.clear();
    FIgnorados.clear();
    FSemDanfe.clear();
    FSemXml.clear();
    try {
        if (cbxTipoExportacao->currentIndex() == 0)
            exportarNotaAtual(cbxDanfe->isChecked());
        else
            exportarPeriodo(cbxDanfe->isChecked());
        // Reached only when the export did not throw, and skipped when no file was written.
        // EnviarEmail, if set, takes the place of the fiscal module's own mail.
        if (chkEnviarEmailAnexo->isChecked() && !FListaArquivosEmail.empty()) {
            if (EnviarEmail)
                EnviarEmail(FListaArquivosEmail);
            else
                DmRegistroFiscal->GerarEmailAnexo(FListaArquivosEmail, "Xml");
        }
    } catch (const std::exception& e) {
        // Exceptions end here because they must not pass through Qt's signal delivery. Files
        // written before the failure stay in the folder.
        TExibirMensagem::Exibir(this, std::string("Erro#") + e.what());
    }
    FListaArquivosEmail.clear();
    habilitar(true);
}

// Puts a UTF-8 byte order mark in front and ends each line with CR LF, whichever break the stored
// text used. "a\nb" becomes the mark, "a\r\n" and "b\r\n"; a last line without a break gets one,
// and an empty text gives the mark alone.
std::string TfrmExportarXML::ConteudoArquivo(const std::string& xml)
{
    std::string r = "\xEF\xBB\xBF";
    std::size_t i = 0;
    while (i < xml.size()) {
        std::size_t fim = xml.find_first_of("\r\n", i);
        if (fim == std::string::npos) {
            r.append(xml, i, std::string::npos);
            r += "\r\n";
            break;
        }
        r.append(xml, i, fim - i);
        r += "\r\n";
        // CR LF is one break and is skipped as two characters; a lone CR or LF as one. In "a\r\nb"
        // the break is found at 1 and the next line starts at 3. Skipping only one would add an
        // empty line after every CR LF.
        i = fim + ((xml[fim] == '\r' && fim + 1 < xml.size() && xml[fim + 1] == '\n') ? 2 : 1);
    }
    return r;
}

// Takes the protocol number as the file name by keeping the digits among the 20 characters after
// the tag, whose own length is the 7 added. With "135000000000001</nProt>" the window holds the 15
// digits and "</nPr", so only the number is left. The result may be empty, and the caller has to
// check it.
std::string TfrmExportarXML::NomeInutilizacao(const std::string& xml)
{
    const std::size_t p = xml.find("<nProt>");
    const std::size_t inicio = p == std::string::npos ? 6 : p + 7;
    std::string r;
    for (std::size_t i = inicio; i < std::min(xml.size(), inicio + 20); ++i)
        if (xml[i] >= '0' && xml[i] <= '9') r += xml[i];
    return r;
}

// The key becomes part of a file name, so besides its length of 44 it may hold digits only; no
// separator or dot can then change the folder.
bool TfrmExportarXML::ChaveValida(const std::string& chave) { return chave.size() == 44 && soDigitos(chave); }

// Returns true or throws, so callers need not test the result. Only a system_error is reworded for
// the user; any other exception passes unchanged. What happens next depends on the caller: an
// invoice that cannot be written ends the export, a voided range is just named in the closing
// message.
bool TfrmExportarXML::gravar(const std::filesystem::path& arquivo, const std::string& xml)
{
    try {
        qv::writeFileAtomically(arquivo, ConteudoArquivo(xml));
    } catch (const std::system_error&) {
        // The export stops here; the user is told which file and what to do.
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.string() +
                                 ". Verifique se a pasta escolhida existe e se o usuário pode gravar nela, e exporte de novo.");
    }
    const std::string nome = arquivo.string();
    // The same path can be written more than once, as with correction letters that share a file,
    // but it must be attached to the e-mail once.
    if (std::find(FListaArquivosEmail.begin(), FListaArquivosEmail.end(), nome) == FListaArquivosEmail.end())
        FListaArquivosEmail.push_back(nome);
    return true;
}

// False means that there was no key or no stored XML, which exportarPeriodo reports under the key.
// A file that cannot be written is not reported this way: gravar throws.
bool TfrmExportarXML::salvarXml(const std::filesystem::path& pasta, const std::string& tipo, const std::string& chave,
                                std::int32_t nota)
{
    DmRepositorioXml->Buscar("codnotafiscal=" + std::to_string(nota) + "&tipo=" + tipo);
    if (emBranco(chave)) return false;
    const std::string xml = primeiroXml(DmRepositorioXml->Tabela());
    if (emBranco(xml)) return false;
    return gravar(pasta / (chave + (tipo == "Retorno_Cancelamento" ? "-Canc.xml" : ".xml")), xml);
}

// Writes the correction letters of one invoice, all to the same path. The sequences are collected
// first, then sorted, and only then are their texts read one by one.
void TfrmExportarXML::exportarCartas(std::int32_t nota, const std::filesystem::path& arquivo)
{
    // A read that fails leaves the invoice's letters out: the end message names them.
    const std::string semCartas = "cartas de correção da nota " + std::to_string(nota) + " (não lidas do servidor)";
    if (!DmCartaCorrecao->Buscar("notafiscalref=" + std::to_string(nota))) {
        FSemXml.push_back(semCartas);
        return;
    }
    // The letters are read into a copy: the repository reads below use their own module.
    std::vector<std::int64_t> sequencias;
    qv::MemTable& cartas = DmCartaCorrecao->Tabela();
    for (cartas.first(); !cartas.eof(); cartas.next())
        if (InteiroCampo(&cartas, "StatusCorrecao") == 3) sequencias.push_back(InteiroCampo(&cartas, "SequenciaEvento"));
    // A later letter holds every correction of the earlier ones and replaces them: the letters
    // share one file, written in their order so that the one left is the latest, whatever order
    // the server listed them in.
    std::sort(sequencias.begin(), sequencias.end());
    // With the sequences listed as 2, 1, 3 the file is written for 1, 2 and 3 and ends up holding
    // 3. If the read of 3 fails, the text of 2 remains and the closing message names letter 3.
    for (std::int64_t seq : sequencias) {
        if (!DmRepositorioXml->Buscar("codnotafiscal=" + std::to_string(nota) + "&tipo=Retorno_CCe_" + std::to_string(seq))) {
            FSemXml.push_back("carta de correção " + std::to_string(seq) + " da nota " + std::to_string(nota) +
                              " (não lida do servidor)");
            continue;
        }
        const std::string xml = primeiroXml(DmRepositorioXml->Tabela());
        if (!emBranco(xml)) gravar(arquivo, xml);
    }
}

bool TfrmExportarXML::gerarPdf(const std::string& modelo, std::int32_t registro, const std::filesystem::path& pasta)
{
    // Appending an empty name leaves the folder with a trailing separator, so the text handed on
    // reads as a folder and not as a file.
    const std::string destino = (pasta / "").string();
    if (modelo == "SE") {
        TDmRegistroFiscalServico servico;
        return servico.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(registro), false, destino);
    }
    return DmRegistroFiscal->GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false, destino);
}

// Builds the closing text, with a heading for each list that has entries. An invoice may appear
// under two of them, for instance when neither its XML nor its PDF came out.
std::string TfrmExportarXML::fimMensagem() const
{
    std::string m = "Aviso#Exportação concluída";
    if (!FIgnorados.empty()) {
        m += "\rNão exportados (chave ou protocolo inválido):";
        for (const std::string& s : FIgnorados) m += "\r" + s;
    }
    // What was asked and did not come out is named, so that a partial export is never taken
    // for a whole one.
    if (!FSemXml.empty()) {
        m += "\rSem XML no repositório (não exportados):";
        for (const std::string& s : FSemXml) m += "\r" + s;
    }
    if (!FSemDanfe.empty()) {
        m += "\rSem DANFE (o PDF não foi gerado):";
        for (const std::string& s : FSemDanfe) m += "\r" + s;
    }
    return m;
}

void TfrmExportarXML::exportarNotaAtual(bool danfe)
{
    const TNotaExportarXML& n = NotaSelecionada;
    const std::string tipo = tipoXml(n.Status, n.Modelo);
    // Read before the user is asked for a file, but judged only after: a missing XML does not stop
    // the export, since the PDF and the letters may still come out.
    DmRepositorioXml->Buscar("codnotafiscal=" + std::to_string(n.Referencia) + "&tipo=" + tipo);
    const std::string xml = primeiroXml(DmRepositorioXml->Tabela());
    // Also the answer when the dialog was opened with no row to copy: the key is then blank.
    if (emBranco(n.Chave) || !exportavel(n.Status)) {
        TExibirMensagem::Exibir(this, "Alerta#A NF não foi emitida pelo sistema ou já foi Cancelada/Inutilizada. Exportação de XML abortada.");
        return;
    }
    if (!ChaveValida(n.Chave)) {
        FIgnorados.push_back(n.Chave);
        TExibirMensagem::Exibir(this, fimMensagem());
        return;
    }
    // The name only: the folder is the one the dialog opens in, where the user picks another.
    const QString proposto = QString::fromStdString(n.Chave + (n.Status == "Cancelada" ? "-Canc.xml" : ".xml"));
    const QString escolhido = PerguntarArquivo()(this, proposto);
    // Cancelling the file question ends the export quietly, with nothing written and no closing
    // message.
    if (escolhido.isEmpty()) return;
    const std::filesystem::path arquivo = qv::paths::fromText(escolhido.toStdString());
    if (!emBranco(xml))
        gravar(arquivo, xml);
    else
        FSemXml.push_back(n.Chave);
    if (danfe && !gerarPdf(n.Modelo, n.Registro_Ref, arquivo.parent_path())) FSemDanfe.push_back(n.Chave);
    std::string base = arquivo.string();
    // Drops the four characters of ".xml" so that the letters are named after the chosen file:
    // "nota.xml" gives "nota_110110-procEventoNFe.xml". The size is tested first because
    // subtracting from a shorter one would wrap around to a huge unsigned value.
    base.resize(base.size() >= 4 ? base.size() - 4 : 0);
    exportarCartas(n.Referencia, base + "_110110-procEventoNFe.xml");
    TExibirMensagem::Exibir(this, fimMensagem());
}

void TfrmExportarXML::exportarPeriodo(bool danfe)
{
    const QString escolhido = PerguntarArquivo()(this, QStringLiteral("Arquivos.xml"));
    if (escolhido.isEmpty()) return;
    // Only the folder of the answer is used. The proposed "Arquivos.xml" is never written; each
    // file is named after its key or protocol.
    const std::filesystem::path pasta = qv::paths::fromText(escolhido.toStdString()).parent_path();
    const std::string datai = edtDataInicial->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string dataf = edtDataFinal->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    std::string filtro = "datai=" + datai + "&dataf=" + dataf;
    const QString modelo = cbxModeloNf->currentText();
    if (modelo == QStringLiteral("55") || modelo == QStringLiteral("65")) filtro += "&modelo=" + modelo.toStdString();

    std::vector<std::int32_t> referencias;
    if (DmRegistroCompleto->BuscarReferenciaNF(filtro)) {
        // The references are copied out before the loop because BuscarNotaFiscal is read back from
        // this same memTable04; walking the table while loading invoices would lose the list.
        qv::MemTable& t = DmRegistroCompleto->memTable04;
        for (t.first(); !t.eof(); t.next())
            if (const std::int64_t r = InteiroCampo(&t, "Referencia"); r > 0) referencias.push_back(static_cast<std::int32_t>(r));
    }
    const int total = static_cast<int>(referencias.size());
    // The upper end is at least 1, since a QProgressBar whose range is 0 to 0 shows a busy
    // animation instead of an empty bar.
    pgbProgresso->setRange(0, std::max(total, 1));
    pgbProgresso->setValue(0);
    pgbProgresso->show();
    lblProgresso->show();
    int feitos = 0;
    for (std::int32_t ref : referencias) {
        ++feitos;
        pgbProgresso->setValue(feitos);
        lblProgresso->setText(QStringLiteral("%1 de %2").arg(feitos).arg(total));
        // Lets the bar and label repaint during the loop, which runs on the interface thread. It
        // also delivers user input, which is why the buttons were disabled first.
        QApplication::processEvents();
        if (AoAvancar) AoAvancar();
        // Each invoice is loaded again by its reference. A failed read is named and the loop goes
        // on, so one bad answer does not cost the rest of the period.
        if (!DmRegistroCompleto->BuscarNotaFiscal("id=" + std::to_string(ref))) {
            FSemXml.push_back("nota " + std::to_string(ref) + " (não lida do servidor)");
            continue;
        }
        qv::MemTable& t = DmRegistroCompleto->memTable04;
        if (t.isEmpty()) continue;
        t.first();
        TNotaExportarXML n;
        n.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "Referencia"));
        n.Status = TextoCampo(&t, "Status");
        n.Modelo = TextoCampo(&t, "Modelo");
        n.Chave = TextoCampo(&t, "Chave");
        n.Registro_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Registro_Ref"));
        // Invoices in another status, such as Pendente or Inutilizada, are not part of this export
        // and are passed over without a mention; an exportable one with a malformed key is named
        // below.
        if (n.Referencia < 1 || !exportavel(n.Status) || emBranco(n.Chave)) continue;
        if (!ChaveValida(n.Chave)) {
            FIgnorados.push_back(n.Chave);
            continue;
        }
        // A missing XML is noted and the PDF and letters are still tried. A write error throws out
        // of the loop instead, as the same folder would be used for the remaining invoices.
        if (!salvarXml(pasta, tipoXml(n.Status, n.Modelo), n.Chave, n.Referencia)) FSemXml.push_back(n.Chave);
        if (danfe && !gerarPdf(n.Modelo, n.Registro_Ref, pasta)) FSemDanfe.push_back(n.Chave);
        exportarCartas(n.Referencia, pasta / (n.Chave + "_110110-procEventoNFe.xml"));
    }
    // The voided ranges' names are read before the end message so that refusals are named there.
    std::vector<std::pair<std::string, std::string>> inutilizacoes;
    // Kept apart from the invoices: by now their files are written, and an error while reading the
    // voided ranges must not replace the message that reports on them.
    try {
        if (DmRepositorioXml->Buscar("datai=" + datai + "&dataf=" + dataf + "&tipo=Retorno_Inutilizacao")) {
            qv::MemTable& t = DmRepositorioXml->Tabela();
            for (t.first(); !t.eof(); t.next()) {
                const std::string xml = TextoCampo(&t, "Xml");
                if (emBranco(xml)) continue;
                const std::string nome = NomeInutilizacao(xml);
                // Without digits there is no usable file name, so the range is named by its Numero
                // field instead.
                if (!soDigitos(nome)) {
                    FIgnorados.push_back("inutilização " + TextoCampo(&t, "Numero"));
                    continue;
                }
                inutilizacoes.emplace_back(nome, xml);
            }
        }
    } catch (const std::exception& e) {
        FSemXml.push_back(std::string("inutilizações do período (não lidas: ") + e.what() + ")");
    }
    // Written before the end message, so that one that cannot be written is named there.
    for (const auto& [nome, xml] : inutilizacoes) {
        // One try for each file, so a range that cannot be written is reported and the next ones
        // are still attempted.
        try {
            gravar(pasta / (nome + "-Inut.xml"), xml);
        } catch (const std::exception& e) {
            FSemXml.push_back("inutilização " + nome + " (" + e.what() + ")");
        }
    }
    TExibirMensagem::Exibir(this, fimMensagem());
    pgbProgresso->hide();
    lblProgresso->hide();
}

// Adds the export to the commands of the "NotaFiscal" screen. The dialog lives on the stack for
// one call, and the selected row is copied into it before it is shown, so later moves in the list
// do not affect it.
void RegistrarExportarXML()
{
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Exportar XML"), [](QWidget* dono) {
        TfrmExportarXML f(dono);
        // An owner that is not a grid, or a grid without rows, leaves NotaSelecionada unfilled.
        // The current invoice is then refused with an alert, while the period export works without
        // it.
        if (auto* lista = qobject_cast<TfrmGridPadrao*>(dono)) {
            qv::MemTable* t = lista->DataSet();
            if (t && t->active() && !t->isEmpty()) {
                f.NotaSelecionada.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
                f.NotaSelecionada.Status = TextoCampo(t, "Status");
                f.NotaSelecionada.Modelo = TextoCampo(t, "Modelo");
                f.NotaSelecionada.Chave = TextoCampo(t, "Chave");
                f.NotaSelecionada.Registro_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Registro_Ref"));
            }
        }
        TfrmExportarXML::Mostrar()(f);
    }});
}
