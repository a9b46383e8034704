// NFS-e documents through the readers of the ABRASF-variant families that read with code of their
// own (EloTech to Tecnos), each input read through the provider of a city of one such class
// (picked by the input's bytes), as the component's document list reads it.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (the fiscal, XML and
// conversion errors) and leaves the list as it was; a read that ends appends exactly one entry.
#include "apoio_nfse_fuzz.h"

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

fuzz::CidadesNFSe& Ambiente()
{
    static fuzz::CidadesNFSe a = [] {
        std::string tabela = "[4106902]\r\nNome=Curitiba\r\nUF=PR\r\n";
        std::vector<int> cidades;
        int cidade = 9400001;
        for (const auto& f : kFamilias) {
            tabela += "[" + std::to_string(cidade) + "]\r\nNome=X\r\nUF=SP\r\nProvedor=" + f[0] + "\r\nVersao=" + f[1] +
                      "\r\nParams=" + f[2] + "\r\n";
            cidades.push_back(cidade++);
        }
        return fuzz::CidadesNFSe(tabela, cidades, {{"CidadesISSGoiania.txt", "208707;Goiania;GO\r\n"}});
    }();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    Ambiente().LerNumaCidade(std::string(fuzz::Texto(dados, tamanho)));
    return 0;
}
