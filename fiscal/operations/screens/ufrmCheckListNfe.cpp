/*
 * Runs the checks one after another and shows each outcome twice: as coloured lines in the list
 * and as the colour of the check's label. CornerButton1Click drives the run; each Verificar method
 * does its own query, writes its own log lines and returns only pass or fail, from which the click
 * handler paints the label and adds the time taken. A leading "*" in the procedure text is what
 * marks a log line as failed. The internet address, its time limit and the Mostrar hook are
 * statics shared by every instance of the form.
 */
#include "ufrmCheckListNfe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTime>
#include <QVBoxLayout>

#include <exception>

#include "uComandosTela.h"
#include "uDmRegistroFiscal.h"
#include "uFuncoesApoioSistema.h"
#include "uFuncoesApoioTela.h"

namespace {

const char* const kEnderecoInternetPadrao = "https://www.nfe.fazenda.gov.br/";

// Set by DefinirEnderecoInternet; empty: the setting is read.
std::string& enderecoDefinido()
{
    static std::string e;
    return e;
}

// The setting "NFE" / "EnderecoInternet" of this user's Configuracao.ini; blank: the default.
std::string enderecoInternet()
{
    if (!enderecoDefinido().empty()) return enderecoDefinido();
    std::string e;
    try {
        e = TFuncoesApoioSistema::ResgatarConfiguracao("NFE", "EnderecoInternet");
    } catch (const std::exception&) {
        e.clear();   // an unreadable settings file: the default
    }
    // One byte above the space character is enough to accept the setting, so a value of only
    // spaces, tabs or line ends falls through to the default. The text is returned untrimmed;
    // VerificarConexaoInternet trims it.
    for (unsigned char c : e)
        if (c > ' ') return e;
    return kEnderecoInternetPadrao;
}

// Returning a reference to the static lets DefinirTempoLimiteInternet assign through the same
// function that the check reads. Ten seconds apply until then.
std::chrono::milliseconds& tempoLimiteInternet()
{
    static std::chrono::milliseconds t{10000};
    return t;
}

bool emBranco(const std::string& s)
{
    // The bytes are read as unsigned so that accented UTF-8 letters, whose bytes are 128 or more,
    // count as text and not as negative values below the space.
    for (unsigned char c : s)
        if (c > ' ') return false;
    return true;
}

// The procedure of a failure line: "*" and the item's text.
std::string falha(const QLabel* item)
{
    std::string r = "*";
    r += item->text().toStdString();
    return r;
}

QString horaLocal(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }   // the Brazilian time form

} // namespace

void TfrmCheckListNfe::DefinirEnderecoInternet(const std::string& endereco) { enderecoDefinido() = endereco; }
std::string TfrmCheckListNfe::EnderecoInternet() { return enderecoInternet(); }
void TfrmCheckListNfe::DefinirTempoLimiteInternet(std::chrono::milliseconds tempo) { tempoLimiteInternet() = tempo; }

// The reference is to the stored function itself, so assigning to Mostrar() replaces how later
// forms are shown.
std::function<void(TfrmCheckListNfe&)>& TfrmCheckListNfe::Mostrar()
{
    static std::function<void(TfrmCheckListNfe&)> f = [](TfrmCheckListNfe& t) { t.exec(); };
    return f;
}

TfrmCheckListNfe::TfrmCheckListNfe(QWidget* parent)
    : QDialog(parent), DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>())
{
    setObjectName(QStringLiteral("frmCheckListNfe"));
    setWindowTitle(QStringLiteral("Check List Nfe"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto item = [&](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
        return l;
    };
    Label1 = item("Label1");
    Label2 = item("Label2");
    Label3 = item("Label3");
    Label4 = item("Label4");
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Procedimento"), QStringLiteral("Resultado")});
    ListView1->setRootIsDecorated(false);
    ListView1->header()->resizeSection(0, 240);
    v->addWidget(ListView1, 1);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setTextFormat(Qt::PlainText);
    v->addWidget(Label7);
    auto* b = new QHBoxLayout;
    CornerButton1 = new QPushButton(QStringLiteral("Iniciar Verificação"), this);
    CornerButton1->setObjectName(QStringLiteral("CornerButton1"));
    CornerButton2 = new QPushButton(QStringLiteral("Fechar"), this);
    CornerButton2->setObjectName(QStringLiteral("CornerButton2"));
    b->addStretch();
    b->addWidget(CornerButton1);
    b->addWidget(CornerButton2);
    v->addLayout(b);
    // Server answers and setting values could contain markup; with plain text the labels show
    // characters such as "<" as they are.
    for (QLabel* l : {Label1, Label2, Label3, Label4}) l->setTextFormat(Qt::PlainText);
    connect(CornerButton1, &QPushButton::clicked, this, [this] { CornerButton1Click(); });
    connect(CornerButton2, &QPushButton::clicked, this, &QDialog::accept);
    // Limpar writes to the labels, the list and Label7, so it can run only after all of them have
    // been created.
    Limpar();
    resize(760, 480);
}

TfrmCheckListNfe::~TfrmCheckListNfe() = default;

void TfrmCheckListNfe::Open()
{
    Limpar();
    Mostrar()(*this);
}

void TfrmCheckListNfe::pintar(QLabel* l, unsigned cor)
{
    // Only the WindowText role changes, the same role CorTexto reads back. fromRgba keeps the
    // alpha byte, so a colour constant needs its leading FF to be visible.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(cor));
    l->setPalette(p);
}

unsigned TfrmCheckListNfe::CorTexto(const QLabel* l) { return l->palette().color(QPalette::WindowText).rgba(); }

void TfrmCheckListNfe::Limpar()
{
    // The titles are written afresh because a run appends the elapsed time to them; without this a
    // second run would log and show titles that still carry the first run's time.
    Label1->setText(QStringLiteral("Conexão com Internet"));
    Label2->setText(QStringLiteral("Instalação do Certificado"));
    Label3->setText(QStringLiteral("Conexão com a SEFAZ"));
    Label4->setText(QStringLiteral("Cadastro da Empresa na SEFAZ"));
    for (QLabel* l : {Label1, Label2, Label3, Label4}) pintar(l, kAzul);
    ListView1->clear();
    Label7->setText(QStringLiteral("..."));
}

void TfrmCheckListNfe::bloquear(bool sim)
{
    // The checks let pending events through between steps, so a second click on the start button
    // could begin a run inside the current one if the buttons stayed enabled.
    CornerButton1->setEnabled(!sim);
    CornerButton2->setEnabled(!sim);
    ListView1->setEnabled(!sim);
}

void TfrmCheckListNfe::AdicionaLog(const std::string& Procedimento, const std::string& Resultado)
{
    auto* it = new QTreeWidgetItem(ListView1);
    it->setText(0, QString::fromStdString(Procedimento));
    // The "*" decides both colour and form: passed lines get the current time before the result,
    // failed ones show the result alone.
    const bool falha = !Procedimento.empty() && Procedimento[0] == '*';
    it->setText(1, falha ? QString::fromStdString(Resultado)
                         : horaLocal(QTime::currentTime()) + QStringLiteral(" - ") + QString::fromStdString(Resultado));
    const QColor cor = QColor::fromRgba(falha ? kVermelho : kVerde);
    it->setForeground(0, cor);
    it->setForeground(1, cor);
}

std::vector<std::string> TfrmCheckListNfe::AjustarLinhasMemo(const std::string& Texto)
{
    // Counted in characters, not bytes (the answers are UTF-8).
    const QString t = QString::fromStdString(Texto);
    std::vector<std::string> linhas;
    QString buffer;
    for (QChar c : t) {
        buffer += c;
        // For example, 150 letters give lines of 65, 65 and 20. The test is for exactly 65, so 70
        // leading spaces followed by 100 letters pass that size while still blank and come out as
        // one line of 170.
        if (buffer.size() == 65 && !buffer.trimmed().isEmpty()) {
            linhas.push_back(buffer.toStdString());
            buffer.clear();
        }
    }
    if (!buffer.trimmed().isEmpty()) linhas.push_back(buffer.toStdString());
    return linhas;
}

void TfrmCheckListNfe::falhaServidor(QLabel* item, const std::string& resumo, const std::string& resposta)
{
    // The summary comes first under the item's name; the pieces of the full answer follow with a
    // bare "*", so they stay red and read as its continuation.
    AdicionaLog(falha(item), resumo);
    for (const std::string& l : AjustarLinhasMemo(resposta))
        if (!emBranco(l)) AdicionaLog("*", l);
}

bool TfrmCheckListNfe::VerificarConexaoInternet()
{
    try {
        const QUrl url(QString::fromStdString(enderecoInternet()).trimmed(), QUrl::StrictMode);
        const QString esquema = url.scheme().toLower();
        bool ok = false;
        if (url.isValid() && !url.host().isEmpty() && (esquema == QLatin1String("https") || esquema == QLatin1String("http"))) {
            const TFuncoesApoioTela::TRespostaHttp r = TFuncoesApoioTela::ObterHttp(url, tempoLimiteInternet());
            // Any HTTP status counts as connected, even 404 or 500: an answer of any kind proves
            // the network was reached. Only a timeout or status 0 fails.
            ok = !r.Esgotado && r.Status != 0;
        }
        if (ok)
            AdicionaLog(Label1->text().toStdString(), "Internet conectada.");
        else
            AdicionaLog(falha(Label1), "Internet não conectada.");
        return ok;
    } catch (const std::exception& e) {
        AdicionaLog(falha(Label1), std::string("Internet não conectada: ") + e.what());
        return false;
    }
}

bool TfrmCheckListNfe::VerificarCertificado()
{
    try {
        const std::string r = DmRegistroFiscal->VerificarCertificado();
        if (r.find("corretamente") != std::string::npos) {
            AdicionaLog(Label2->text().toStdString(), r);
            return true;
        }
        falhaServidor(Label2, "Erro na validação do certificado.", r);
    } catch (const std::exception& e) {
        // An exception is logged like a refusal and turned into false, so it never leaves the
        // check and the remaining steps still run.
        falhaServidor(Label2, "Erro na validação do certificado.", e.what());
    }
    return false;
}

bool TfrmCheckListNfe::VerificarConexaoSEFAZ()
{
    try {
        const std::string r = DmRegistroFiscal->VerificarConexaoSEFAZ("55");
        // rfind with position 0 tests only the start of the answer: "107 ..." passes, while a 107
        // further inside the text does not.
        if (r.rfind("107", 0) == 0) {
            AdicionaLog(Label3->text().toStdString(), r);
            return true;
        }
        falhaServidor(Label3, "Não foi possível conectar na SEFAZ", r);
    } catch (const std::exception& e) {
        falhaServidor(Label3, "Não foi possível conectar na SEFAZ", e.what());
    }
    return false;
}

bool TfrmCheckListNfe::VerificarCadastro()
{
    try {
        const std::string r = DmRegistroFiscal->VerificarCadastroSEFAZ("55");
        // Two codes pass here, again only at the start of the answer; any other answer is listed
        // in full under the failure summary.
        if (r.rfind("111", 0) == 0 || r.rfind("112", 0) == 0) {
            AdicionaLog(Label4->text().toStdString(), r);
            return true;
        }
        falhaServidor(Label4, "Não foi possível conectar na SEFAZ", r);
    } catch (const std::exception& e) {
        falhaServidor(Label4, "Não foi possível conectar na SEFAZ", e.what());
    }
    return false;
}

void TfrmCheckListNfe::CornerButton1Click()
{
    Limpar();
    bloquear(true);
    Label7->setText(QStringLiteral("Iniciando Verificação..."));
    // The checks block this thread, so the pending paint events are handled here, or the new
    // status text would not appear before the work starts.
    QApplication::processEvents();
    struct Passo {
        QLabel* item;
        const char* status;
        bool (TfrmCheckListNfe::*verificar)();
    };
    // Each row ties a label to its status text and its check. The row order is the order of the
    // run, and a failed row does not stop the later ones.
    const Passo passos[] = {
        {Label1, "Verificando Conexão com Internet...", &TfrmCheckListNfe::VerificarConexaoInternet},
        {Label2, "Verificando Instalação do Certificado...", &TfrmCheckListNfe::VerificarCertificado},
        {Label3, "Verificando Conexão com a SEFAZ...", &TfrmCheckListNfe::VerificarConexaoSEFAZ},
        {Label4, "Verificando Cadastro da Empresa na SEFAZ...", &TfrmCheckListNfe::VerificarCadastro},
    };
    for (const Passo& p : passos) {
        Label7->setText(QString::fromUtf8(p.status));
        QApplication::processEvents();
        QElapsedTimer relogio;
        relogio.start();
        const bool ok = (this->*p.verificar)();
        pintar(p.item, ok ? kVerde : kVermelho);
        // The title is extended only after the check has returned, because the check logs the
        // label's text as its procedure name. Elapsed milliseconds are shown as a time of day
        // counted from midnight: 2500 ms reads "00:00:02", dropping the fraction.
        p.item->setText(p.item->text() + QStringLiteral(" - ") + horaLocal(QTime::fromMSecsSinceStartOfDay(static_cast<int>(relogio.elapsed()))));
    }
    Label7->setText(QStringLiteral("Verificação Concluída"));
    bloquear(false);
}

void RegistrarCheckListNfe()
{
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Check List NFe"), [](QWidget* dono) {
        // The form lives on the stack for one use; this works because Open does not return until
        // the modal dialog is closed.
        TfrmCheckListNfe f(dono);
        f.Open();
    }});
}
