// Build step that makes the installer: packs a folder (the installed tree) into a zip archive
// whose one top folder has the folder's name, then writes the installer as the bare installer
// program followed by that archive.
//
//   EmpacotarInstalador <bare installer> <tree folder> <zip to write> <installer to write>
#include <exception>
#include <filesystem>
#include <iostream>

#include "uPacoteInstalador.h"
#include "zip_write.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "uso: EmpacotarInstalador <instalador sem pacote> <pasta> <zip> <instalador>\n";
        return 2;
    }
    try {
        const std::filesystem::path pasta(argv[2]);
        qv::writeZip(argv[3], qv::zipItemsOfFolder(pasta, pasta.filename().string() + "/"));
        TPacoteInstalador::Anexar(argv[1], argv[3], argv[4]);
    } catch (const std::exception& e) {
        // the build step fails with the reason on its output
        std::cerr << "EmpacotarInstalador: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
