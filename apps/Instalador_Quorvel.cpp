// Main block of the installer: shows the splash window, whose timer installs the programs
// carried inside this executable and then closes it, which ends the program.
#include <QApplication>
#include <clocale>
#include <memory>

#include "uApresentadorMensagemQt.h"
#include "uExibirMensagem.h"
#include "uExtrairTalvora.h"

int main(int argc, char** argv)
{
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
