// NFS-e documents through the readers of the ABRASF-variant families that read with code of their
// own (EloTech to Tecnos), each input read through the provider of one city of every such class,
// as the component's document list reads it.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (the fiscal, XML and
// conversion errors) and leaves the list as it was; a read that ends appends exactly one entry.
#include "apoio_fuzz.h"

#include <FscNFSeX.h>
#include <FscNFSeXNotasFiscais.h>
#include <RegistroProvedores.h>
#include <atomic_file.h>
#include <paths.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One city per class: provider, version and parameters of the services table.
const char* const kFamilias[][3] = {
    {"EloTech", "2.03", ""},       {"Ginfes", "3.00", ""},         {"Giss", "2.04", ""},
    {"Tecnos", "2.01", ""},        {"SiapNet", "2.00", ""},        {"SigCorp", "2.03", "FormatoData:NFSeDDMMAAAA"},
    {"SigCorp", "2.04", ""},       {"SpeedGov", "1.00", ""},       {"Publica", "1.00", ""},
    {"ISSFortaleza", "1.00", ""},  {"ISSGoiania", "2.00", ""},     {"ISSIntel", "1.00", ""},
    {"ISSNet", "1.00", ""},        {"ISSNet", "2.04", ""},         {"ISSNet", "1.01", "APIPropria:"},
    {"NFEletronica", "1.00", ""},  {"NFSeBrasil", "1.00", ""},
};

struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> componente;
    std::vector<int> cidades;
    Ambiente()
    {
        std::string tabela = "[4106902]\r\nNome=Curitiba\r\nUF=PR\r\n";
        int cidade = 9400001;
        for (const auto& f : kFamilias) {
            tabela += "[" + std::to_string(cidade) + "]\r\nNome=X\r\nUF=SP\r\nProvedor=" + f[0] + "\r\nVersao=" + f[1] +
                      "\r\nParams=" + f[2] + "\r\n";
            cidades.push_back(cidade++);
        }
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
        qv::writeFileAtomically(lugares.places().data / "CidadesISSGoiania.txt", "208707;Goiania;GO\r\n");
        nfse::RegistrarProvedoresNFSe();
        componente = std::make_unique<nfse::TFscNFSeX>();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static Ambiente a;
    const std::string texto(fuzz::Texto(dados, tamanho));
    for (int cidade : a.cidades) {
        a.componente->Configuracoes().Geral().SetCodigoMunicipio(cidade);
        fuzz::Exigir(a.componente->Provider() != nullptr, "cidade de família sem provedor");
        nfse::TNotasFiscais& lista = a.componente->NotasFiscais();
        lista.Clear();
        try {
            bool ok = lista.LoadFromString(texto);
            fuzz::Exigir(ok && lista.Count() == 1, "leitura terminada sem a nota na lista");
        } catch (const std::runtime_error&) {
            fuzz::Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
        } catch (const std::invalid_argument&) {
            fuzz::Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
        } catch (const std::exception& e) {
            fuzz::ExcecaoInesperada(e);
        }
    }
    return 0;
}
