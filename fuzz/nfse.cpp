// NFS-e documents through the three layout readers: the national standard (through the component's
// document list), ABRASF 1.x and ABRASF 2.x.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (the fiscal, XML and
// conversion errors) and leaves the list as it was; a read that ends appends exactly one entry
// holding the text as read under its kind.
#include "apoio_nfse_fuzz.h"

#include <FscNFSeX.h>
#include <FscNFSeXClass.h>
#include <FscNFSeXLeitorABRASFv1.h>
#include <FscNFSeXLeitorABRASFv2.h>
#include <FscNFSeXNotasFiscais.h>
#include <RegistroProvedores.h>
#include <paths.h>

#include <memory>
#include <stdexcept>

namespace {

template <class Leitor>
void lerCom(nfse::TFscNFSeX& c, std::string_view texto)
{
    nfse::TNFSe nota;
    Leitor leitor(c.Provider(), nota);
    leitor.IniParams = c.Configuracoes().Geral().PIniParams();
    leitor.Arquivo = std::string(texto);
    try {
        leitor.LerXml();
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static fuzz::ComponenteNFSe a(3304557);   // national layout
    nfse::TNotasFiscais& lista = a.componente->NotasFiscais();
    lista.Clear();
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    try {
        bool ok = lista.LoadFromString(std::string(texto));
        fuzz::Exigir(ok && lista.Count() == 1, "leitura terminada sem a nota na lista");
        const nfse::TNotaFiscal& n = lista.Items(0);
        fuzz::Exigir(!n.XmlNfse().empty() || !n.XmlRps.empty() || !n.XmlEspelho.empty(), "nota lida sem o seu texto");
    } catch (const std::runtime_error&) {
        fuzz::Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
    } catch (const std::invalid_argument&) {
        fuzz::Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    lerCom<nfse::TNFSeR_ABRASFv1>(*a.componente, texto);
    lerCom<nfse::TNFSeR_ABRASFv2>(*a.componente, texto);
    return 0;
}
