// TfrmAtualizacao ("Atualização"): downloads the installer of a newer version with its progress,
// verifies it and, only when it verifies, starts it and ends the program.
//
// The file goes to <data folder>/atualizacao under a temporary name and takes its own name only
// after its detached signature (the address + ".sig": SHA-256 under the publisher's key) verifies
// against the publisher's public key, a PEM file named by the setting "ATUALIZACAO" /
// "ChavePublica". A download that fails or does not verify leaves nothing runnable behind. The
// address must be https (or http to this machine); TLS 1.2 or later with certificate checks.
#pragma once

#include <QLabel>
#include <QProgressBar>

#include <cstdint>
#include <functional>
#include <string>

#include "uFrmPadrao.h"

class TfrmAtualizacao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmAtualizacao(QWidget* owner = nullptr);

    // Downloads, verifies and (when it verifies) starts the installer; false when nothing was
    // started (the reason shown).
    bool DownloadAtualizacao(const std::string& Endereco);

    // Progress of the download ("0,000 MBs de 1,234 MBs").
    void AtualizarProgresso(std::int64_t recebidos, std::int64_t total);
    static QString TextoMegabytes(std::int64_t bytes);

    // The installer address of an edition: the edition's site (setting "ATUALIZACAO" /
    // "Site<edition>") + "download/" + the installer's name.
    static std::string EnderecoInstalador(const std::string& edicao);

    // Starts the verified installer (tests replace it): program path, no arguments, no shell.
    static std::function<bool(const std::string&)>& IniciarInstalador();

    std::string ArquivoAtualizacao;
    QLabel *lblDownload, *lblNomeArquivo, *lblBaixado;
    QProgressBar* ProgressBarAtualizacao;

private:
    bool baixar(const std::string& endereco, const std::string& destino, std::string* memoria, std::string& erro);
};
