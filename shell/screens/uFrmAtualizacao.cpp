/*
 * Fetches an installer, checks its signature and hands over to it before the program ends.
 * DownloadAtualizacao drives everything in a fixed order, and each step that fails shows its
 * reason and returns false, so later steps can rely on the earlier ones. Both transfers go through
 * baixar, and only the installer's reports to the progress bar. The launch goes through a
 * replaceable function, and the end of the program through the common terminate hook.
 */
#include "uFrmAtualizacao.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include <sys/stat.h>

#include "atomic_file.h"
#include "number_format.h"
#include "paths.h"
#include "signature.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFuncoesApoio.h"
#include "uBaixarArquivo.h"
#include "uRestCliente.h"

namespace fs = std::filesystem;

namespace {
constexpr int kTempoLimiteMs = 60000;   // no byte for this long ends the download
// The ull suffix makes the product 64-bit: 2147483648 is one more than a 32-bit int can hold.
constexpr std::uint64_t kLimiteBytes = 2ull * 1024 * 1024 * 1024;   // an installer is far smaller

// An edition not listed here, an empty one included, gets the last name instead of an error.
const char* nomeInstalador(const std::string& edicao)
{
    if (edicao == "TV") return "Instalador_Talvora";
    if (edicao == "QV") return "Instalador_Quorvel";
    if (edicao == "PM") return "Instalador_Pelmar";
    return "Instalador_Solvanta";
}
} // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the launcher
// for the whole process. The default starts the program detached because it has to keep running
// after this one ends.
std::function<bool(const std::string&)>& TfrmAtualizacao::IniciarInstalador()
{
    static std::function<bool(const std::string&)> f = [](const std::string& programa) {
        return QProcess::startDetached(QString::fromStdString(programa), {});
    };
    return f;
}

TfrmAtualizacao::TfrmAtualizacao(QWidget* owner) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Atualização"));
    ApresentarTitulo(QStringLiteral("Atualização"));
    auto* corpo = new QWidget(lytPrincipal);
    auto* l = new QVBoxLayout(corpo);
    lblDownload = new QLabel(QStringLiteral("Download em andamento..."), corpo);
    lblDownload->setObjectName(QStringLiteral("lblDownload"));
    lblNomeArquivo = new QLabel(QStringLiteral("Nome Arquivo"), corpo);
    lblNomeArquivo->setObjectName(QStringLiteral("lblNomeArquivo"));
    ProgressBarAtualizacao = new QProgressBar(corpo);
    ProgressBarAtualizacao->setObjectName(QStringLiteral("ProgressBarAtualizacao"));
    ProgressBarAtualizacao->setRange(0, 100);
    ProgressBarAtualizacao->setValue(0);
    lblBaixado = new QLabel(QStringLiteral("0"), corpo);
    lblBaixado->setObjectName(QStringLiteral("lblBaixado"));
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // could not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(lblDownload), static_cast<QWidget*>(lblNomeArquivo),
                       static_cast<QWidget*>(ProgressBarAtualizacao), static_cast<QWidget*>(lblBaixado)})
        l->addWidget(w);
    l->addStretch(1);
    lytPrincipalLayout->addWidget(corpo, 1);
}

std::string TfrmAtualizacao::EnderecoInstalador(const std::string& edicao)
{
    std::string site = TFuncoesApoio::ResgatarConfiguracao("ATUALIZACAO", "Site" + edicao);
    if (site.empty()) return {};
    // A site ending in "/app" or in "/app/" gives the same address, "/app/download/" plus the
    // name.
    if (site.back() != '/') site += '/';
    return site + "download/" + nomeInstalador(edicao);
}

QString TfrmAtualizacao::TextoMegabytes(std::int64_t bytes)
{
    // Always a decimal comma, whatever the process locale says.
    return QString::fromStdString(qv::formatFixed(static_cast<long double>(bytes) / 1024.0L / 1024.0L, 3)) +
           QStringLiteral(" MBs");
}

void TfrmAtualizacao::AtualizarProgresso(std::int64_t recebidos, std::int64_t total)
{
    if (total > 0) {
        ProgressBarAtualizacao->setRange(0, 1000);
        // The bar counts in thousandths: 512 of 2048 bytes gives 250. Multiplying before dividing
        // matters, as the integer division 512 / 2048 alone would be 0.
        ProgressBarAtualizacao->setValue(static_cast<int>(recebidos * 1000 / total));
    } else {
        ProgressBarAtualizacao->setRange(0, 0);   // size not known: busy
    }
    // With an unknown size, total may be 0 or negative; taking the larger value shows the received
    // amount on both sides instead.
    lblBaixado->setText(TextoMegabytes(recebidos) + QStringLiteral(" de ") + TextoMegabytes(std::max(total, recebidos)));
}

bool TfrmAtualizacao::baixar(const std::string& endereco, const std::string& destino, std::string* memoria,
                             std::string& erro)
{
    qv::rest::TBaixarArquivoOpcoes opcoes;
    opcoes.TempoLimiteMs = kTempoLimiteMs;
    opcoes.LimiteBytes = kLimiteBytes;
    // A null memoria means the installer itself, written to destino. Otherwise destino is ignored
    // and the content is returned in memoria.
    if (!memoria) {
        opcoes.Progresso = [this](std::int64_t recebidos, std::int64_t total) { AtualizarProgresso(recebidos, total); };
        return qv::rest::BaixarArquivo(endereco, destino, erro, opcoes);
    }
    // A small answer (the signature) read through a file of its own beside the download.
    const fs::path temporario = qv::paths::dataDir() / "atualizacao" / "assinatura.baixada";
    const bool ok = qv::rest::BaixarArquivo(endereco, temporario, erro, opcoes);
    if (ok) *memoria = qv::readWholeFile(temporario);
    std::error_code ec;
    // Runs after a failed download too, and the error_code form keeps a failed removal from
    // throwing. The folder already exists because DownloadAtualizacao creates it first.
    fs::remove(temporario, ec);
    return ok;
}

bool TfrmAtualizacao::DownloadAtualizacao(const std::string& Endereco)
{
    // 1.-3. the file's name (last path segment) and its place; an earlier download goes
    QString nome = QString::fromStdString(Endereco);
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The query is cut before the last segment is taken, since a slash inside it would otherwise
    // be chosen: "/download/App?x=a/b" gives "App". Backslashes were turned into slashes above, so
    // the name holds no separator of either kind.
    nome = nome.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
    // An address ending in a slash gives an empty name, and the dot test refuses "." and "..",
    // which name folders.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('.'))) {
        TExibirMensagem::Exibir(this, "Alerta#Endereço de atualização inválido: <S1>", {Endereco});
        return false;
    }
    lblNomeArquivo->setText(nome);
    lblDownload->setText(QStringLiteral("Download em andamento..."));
    const fs::path pasta = qv::paths::dataDir() / "atualizacao";
    fs::create_directories(pasta);
    const fs::path destino = pasta / nome.toStdString();
    const fs::path parcial = pasta / (nome.toStdString() + ".parcial");
    ArquivoAtualizacao = destino.string();
    std::error_code ec;
    fs::remove(destino, ec);
    fs::remove(parcial, ec);
    // Lets the new texts be painted before the transfer starts; user input is held back so that no
    // click is handled in the middle of these steps.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // 4. the download and its signature
    std::string erro, assinatura;
    // The signature is requested only when the installer arrived, so erro describes the transfer
    // that failed.
    const bool baixou = baixar(Endereco, parcial.string(), nullptr, erro) &&
                        baixar(Endereco + ".sig", std::string(), &assinatura, erro);
    if (!baixou) {
        fs::remove(parcial, ec);
        lblDownload->setText(QStringLiteral("Falha no download."));
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível baixar a atualização. <S1>", {erro});
        return false;
    }
    lblDownload->setText(QStringLiteral("Download concluído!"));

    // 5. nothing runs unless the publisher signed it
    std::string chave;
    const std::string arquivoChave = TFuncoesApoio::ResgatarConfiguracao("ATUALIZACAO", "ChavePublica");
    try {
        if (!arquivoChave.empty()) chave = qv::readWholeFile(qv::paths::fromText(arquivoChave));
    } catch (...) {
        chave.clear();
    }
    // A key that is not configured and one that cannot be read both end up empty here, and an
    // empty key refuses the update before any verification is tried.
    if (chave.empty() || !qv::verifyFileSignature(parcial, assinatura, chave, erro)) {
        fs::remove(parcial, ec);
        TExibirMensagem::Exibir(this, "Alerta#A atualização baixada não passou na verificação de assinatura e foi apagada. <S1>",
                                {chave.empty() ? std::string("chave pública do editor não configurada") : erro});
        return false;
    }
    // Both names are in the same folder, so this is a plain rename, not a copy between file
    // systems.
    fs::rename(parcial, destino, ec);
    if (ec) {
        fs::remove(parcial, ec);
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível preparar a atualização. <S1>", {ec.message()});
        return false;
    }
    ::chmod(destino.c_str(), 0700);

    // 6. install and restart
    TExibirMensagem::Exibir(this, "Aviso#Atualização baixada com sucesso. A aplicação será instalada e reiniciada.");
    // An empty launcher counts as a failed start. The verified file stays on disk in that case,
    // and the message gives its path.
    if (!IniciarInstalador() || !IniciarInstalador()(destino.string())) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível iniciar o instalador <S1>.", {destino.string()});
        return false;
    }
    // Reached only once the installer has started. The default hook merely queues the exit, so the
    // caller still receives true.
    TerminarAplicacao();
    return true;
}
