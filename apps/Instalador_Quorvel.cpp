// Main block of the installer: shows the splash window, whose timer installs the programs
// carried inside this executable and then closes it, which ends the program. "--help",
// "--version" and unknown options print and end without installing.
#include <QApplication>
#include <clocale>
#include <iostream>
#include <memory>

#include "uApresentadorMensagemQt.h"
#include "uExibirMensagem.h"
#include "uExtrairTalvora.h"
#include "uOpcoesInstalador.h"

#ifndef QUORVEL_VERSAO
#define QUORVEL_VERSAO ""
#endif

int main(int argc, char** argv)
{
    const TOpcoesInstalador opcoes = LerOpcoesInstalador(std::vector<std::string>(argv + 1, argv + argc));
    if (opcoes.Acao != TAcaoInstalador::Instalar) {
        std::string pasta = TExtrairTalvora::PastaInstalacao().string();
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
        const TRespostaOpcao r = RespostaOpcaoInstalador(opcoes, QUORVEL_VERSAO, pasta);
        (r.Saida == 0 ? std::cout : std::cerr) << r.Texto << std::flush;
        return r.Codigo;
    }

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Instalador_Quorvel"));
    TExtrairTalvora janela;
    TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorMensagemQt>(&janela));
    janela.show();
    const int codigo = app.exec();
    TExibirMensagem::DefinirApresentador(nullptr);
    return codigo;
}
