#include "uExtrairTalvora.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "paths.h"
#include "uConfigG.h"
#include "uFrmPrincipalBase.h"
#include "uExibirMensagem.h"
#include "uExtracaoInstalacao.h"
#include "uFuncoesApoioSistema.h"
#include "uImagens.h"
#include "uMensagemInstalacao.h"
#include "uPacoteInstalador.h"

namespace fs = std::filesystem;

namespace {

void registrar(const std::string& texto)
{
    TFuncoesApoioSistema::GravarLogLocal("Instalador_Quorvel: " + texto);
}

} // namespace

TExtrairTalvora::TExtrairTalvora(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("ExtrairTalvora"));
    setWindowTitle(QStringLiteral("Splash"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A splash-type window does not end the program when closed unless told to.
    setAttribute(Qt::WA_QuitOnClose);
    setFixedSize(450, 280);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 450, 280);
    Image1->setScaledContents(true);
    Image1->setPixmap(TImagens::ImagemPadrao(0));
    auto* sombra = new QGraphicsDropShadowEffect(Image1);
    sombra->setOffset(3 * 0.7071, 3 * 0.7071);   // distance 3, direction 45
    sombra->setBlurRadius(0.2 * 30);
    sombra->setColor(QColor(0, 0, 0, static_cast<int>(0.6 * 255)));
    Image1->setGraphicsEffect(sombra);
    if (auto* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    ArquivoInstalador = qv::paths::executablePath();
    Esperar = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    IniciarPrograma = [](const QString& programa) { return QProcess::startDetached(programa, {}); };
    ProgramaAberto = &TExtrairTalvora::ProgramaEmExecucao;

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(2000);
    connect(Timer, &QTimer::timeout, this, &TExtrairTalvora::TimerTimer);
    FormCreate();
    Timer->start();
}

void TExtrairTalvora::FormCreate() { Iniciado = false; }

bool TExtrairTalvora::ProgramaEmExecucao(const fs::path& programa)
{
    std::error_code ec;
    const fs::path alvo = fs::weakly_canonical(programa, ec);
    if (ec) return false;
    const std::string deletado = " (deleted)";
    for (fs::directory_iterator it("/proc", ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code e;
        std::string exe = fs::read_symlink(it->path() / "exe", e).string();
        if (e) continue;   // another user's process, or one that just ended
        if (exe.size() > deletado.size() && exe.compare(exe.size() - deletado.size(), deletado.size(), deletado) == 0)
            exe.resize(exe.size() - deletado.size());
        if (fs::path(exe) == alvo) return true;
    }
    return false;
}

fs::path TExtrairTalvora::PastaInstalacao() { return qv::paths::allUsersProfileDir() / ".Brenvik"; }
fs::path TExtrairTalvora::RetaguardaInstalada() { return PastaInstalacao() / "Quorvel" / "Quorvel"; }
fs::path TExtrairTalvora::PdvInstalado() { return PastaInstalacao() / "Quorvel" / "Caixora"; }

void TExtrairTalvora::CreateShortcut(const std::string& FileName, const std::string& Parameters,
                                     const std::string& InitialDir, const std::string& ShortcutName,
                                     const std::string& ShortcutFolder, const std::string& Icone)
{
    TFuncoesApoioSistema::CreateShortcut(FileName, Parameters, InitialDir, ShortcutName, ShortcutFolder, Icone);
}

bool TExtrairTalvora::ExtrairArquivoZip(const fs::path& zip, const fs::path& pasta)
{
    return TExtracaoInstalacao::Extrair(zip, pasta, LimiteBytes);
}

void TExtrairTalvora::TimerTimer()
{
    if (Iniciado) {
        Timer->stop();
        close();
        return;
    }
    Iniciado = true;

    // Replacing the programs while one of them runs would leave two copies apart: the user closes
    // it first, or the installer ends without touching anything.
    struct Programa { fs::path arquivo; const char* nome; };
    for (const Programa& p : {Programa{RetaguardaInstalada(), "Quorvel"}, Programa{PdvInstalado(), "Caixora"}}) {
        while (ProgramaAberto && ProgramaAberto(p.arquivo)) {
            const int resposta = TExibirMensagem::Exibir(
                this, std::string("Confirma#O ") + p.nome +
                          " está aberto neste computador e precisa ser fechado para a instalação continuar. "
                          "Feche-o e clique em Sim para continuar, ou em Não para sair sem instalar.");
            if (resposta != mrSim) {
                registrar(std::string("instalação cancelada: ") + p.nome + " aberto");
                Timer->setInterval(0);
                return;
            }
        }
    }

    const fs::path pasta = PastaInstalacao();
    std::error_code ec;
    const fs::path arquivoTemporario = pasta / "Quorvel.zip";
    try {
        // The all-users folder of a new account may not exist yet: the whole path is made.
        CriarPastaInstalacao(pasta);
        TPacoteInstalador::Salvar(ArquivoInstalador, arquivoTemporario);
        if (Esperar) Esperar(2000);
        ExtrairArquivoZip(arquivoTemporario, pasta);
        fs::remove(arquivoTemporario);
    } catch (const std::exception& e) {
        fs::remove(arquivoTemporario, ec);
        registrar(std::string("erro:") + e.what());
        TExibirMensagem::Exibir(this, "Erro#erro: " + MensagemFalhaInstalacao(e, pasta));
    }

    // A shortcut only for a program that is installed (by this run or an earlier one): a failed
    // first installation leaves the desktop as it was. Each program keeps one shortcut: the one it
    // writes itself at its start gives way to the installer's, which the program replaces again.
    struct Atalho { fs::path programa; const char* nome; bool pontoVenda; };
    for (const Atalho& a : {Atalho{RetaguardaInstalada(), TFuncoesApoioSistema::kAtalhoInstaladorRetaguarda, false},
                            Atalho{PdvInstalado(), TFuncoesApoioSistema::kAtalhoInstaladorPDV, true}}) {
        if (!fs::is_regular_file(a.programa, ec)) {
            registrar(std::string("atalho \"") + a.nome + "\" não criado: " + a.programa.string() + " não está instalado");
            continue;
        }
        std::string icone;
        try {
            icone = TImagens::GravarIconePrograma(a.pontoVenda).string();
        } catch (const std::exception& e) {
            // a shortcut without its picture still starts the program
            registrar(std::string("ícone do atalho \"") + a.nome + "\" não gravado: " + e.what());
        }
        try {
            CreateShortcut(a.programa.string(), "", a.programa.parent_path().string(), a.nome, "", icone);
        } catch (const std::exception& e) {
            registrar(std::string("atalho \"") + a.nome + "\" não criado: " + e.what());
            continue;
        }
        const std::string proprio = TfrmPrincipalBase::NomeAtalho(EdicaoSistema(), a.pontoVenda);
        try {
            TFuncoesApoioSistema::RemoveShortcutOf(a.programa.string(), proprio);
        } catch (const std::exception& e) {
            // Two shortcuts for the program until its next start, which removes this one.
            registrar("atalho \"" + proprio + "\" não removido: " + e.what());
        }
    }

    const QString programa = QString::fromStdString(RetaguardaInstalada().string());
    if (!IniciarPrograma || !IniciarPrograma(programa))
        registrar("não foi possível iniciar " + RetaguardaInstalada().string());

    Timer->setInterval(4000);
}
