// Points this user's programs at a running stand-in server: writes the four base addresses and
// the service account, read from the server's credentials file, into group "SERVIDOR" of the
// per-user settings (the other groups and keys are kept; the file is made or kept owner-only,
// mode 0600, and no secret is printed). Used by scripts/run.
//
//   ConfigurarServidorLocal <credentials file> <base address, e.g. http://127.0.0.1:8087/api/>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "ini_file.h"
#include "uConfiguracaoProtegida.h"
#include "uFuncoesApoio.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s <arquivo de credenciais> <endereco base>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path arquivo = argv[1];
        std::string base = argv[2];
        if (base.empty() || base.back() != '/') base += '/';
        if (!std::filesystem::exists(arquivo)) {
            std::fprintf(stderr, "Arquivo de credenciais não encontrado: %s\n", arquivo.string().c_str());
            return 1;
        }
        const qv::IniFile ini = qv::IniFile::load(arquivo);
        const std::string usuario = ini.readString("ContaServico", "Usuario", "");
        const std::string senha = ini.readString("ContaServico", "Senha", "");
        if (usuario.empty() || senha.empty()) {
            std::fprintf(stderr, "A conta de serviço não está no arquivo de credenciais\n");
            return 1;
        }
        // The file gets the service password: readable by this user only, before it is written.
        ProtegerConfiguracaoUsuario();
        for (const char* servico : {"Adm", "Rel", "Int", "Cnf"})
            TFuncoesApoio::GravarConfiguracao("SERVIDOR", std::string("Endereco") + servico, base + servico + "/");
        TFuncoesApoio::GravarConfiguracao("SERVIDOR", "UsuarioServico", usuario);
        TFuncoesApoio::GravarConfiguracao("SERVIDOR", "SenhaServico", senha);
        std::printf("Configuracao.ini aponta para %s\n", base.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Erro: %s\n", e.what());
        return 1;
    }
}
