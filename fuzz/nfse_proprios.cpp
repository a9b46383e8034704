// NFS-e documents of the municipal own layouts (XML, JSON and fixed-width text), each input read
// through the provider of a city of one own-layout family (picked by the input's bytes), as the
// component's document list reads it.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (the fiscal, XML, JSON
// and conversion errors) and leaves the list as it was; a read that ends appends exactly one entry.
#include "apoio_nfse_fuzz.h"

#include <string>
#include <vector>

namespace {

// One city per own-layout class (provider and version of the services table).
const char* const kFamilias[][2] = {
    {"ISSBarueri", "1.00"},
    {"ISSSaoPaulo", "1.00"},
    {"ISSSaoPaulo", "2.00"},
    {"Agili", "1.00"},
    {"Aspec", "1.00"},
    {"Bauhaus", "1.00"},
    {"eISS", "1.00"},
    {"XTRTecnologia", "1.00"},
    {"Giap", "1.00"},
    {"Balker", "1.00"},
    {"AssessorPublico", "1.00"},
    {"ISSMap", "1.00"},
    {"Smart4", "1.00"},
    {"Centi", "2.02"},
    {"ISSDSF", "1.00"},
    {"Conam", "1.00"},
    {"CTA", "2.00"},
    {"EL", "1.00"},
    {"eGoverneISS", "1.00"},
    {"Equiplano", "1.00"},
    {"WebFisco", "1.00"},
    {"GeisWeb", "1.01"},
    {"Governa", "1.00"},
    {"ISSCambe", "1.00"},
    {"ISSLencois", "1.00"},
    {"Prescon", "1.00"},
    {"RLZ", "1.00"},
    {"Siappa", "1.00"},
    {"Simple", "1.00"},
    {"SoftPlan", "1.00"},
    {"IPM", "1.00"},
    {"IPM", "2.04"},
    {"SigISS", "1.00"},
    {"SigISSWeb", "1.00"},
    {"SmarAPD", "1.00"},
    {"Infisc", "1.00"},
};

fuzz::CidadesNFSe& Ambiente()
{
    static fuzz::CidadesNFSe a = [] {
        std::string tabela = "[3550308]\r\nNome=Sao Paulo\r\nUF=SP\r\n";
        std::vector<int> cidades;
        int cidade = 9400001;
        for (const auto& f : kFamilias) {
            tabela += "[" + std::to_string(cidade) + "]\r\nNome=X\r\nUF=SP\r\nProvedor=" + f[0] + "\r\nVersao=" + f[1] + "\r\n";
            cidades.push_back(cidade++);
        }
        return fuzz::CidadesNFSe(tabela, cidades);
    }();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    Ambiente().LerNumaCidade(std::string(fuzz::Texto(dados, tamanho)));
    return 0;
}
