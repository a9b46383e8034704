// NFS-e documents of the municipal own layouts (XML, JSON and fixed-width text), each input read through the
// provider of one city of every own-layout family, as the component's document list reads it.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (the fiscal, XML, JSON
// and conversion errors) and leaves the list as it was; a read that ends appends exactly one entry.
#include "apoio_fuzz.h"

#include <FscNFSeX.h>
#include <FscNFSeXNotasFiscais.h>
#include <RegistroProvedores.h>
#include <atomic_file.h>
#include <paths.h>

#include <memory>
#include <stdexcept>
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

struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> componente;
    std::vector<int> cidades;
    Ambiente()
    {
        std::string tabela = "[3550308]\r\nNome=Sao Paulo\r\nUF=SP\r\n";
        int cidade = 9400001;
        for (const auto& f : kFamilias) {
            tabela += "[" + std::to_string(cidade) + "]\r\nNome=X\r\nUF=SP\r\nProvedor=" + f[0] + "\r\nVersao=" + f[1] + "\r\n";
            cidades.push_back(cidade++);
        }
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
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
        fuzz::Exigir(a.componente->Provider() != nullptr, "cidade de família própria sem provedor");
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
