// The NFS-e services table (a replacement file from outside), the Params text of its entries and
// the municipal code conversion.
// Promise: nothing raises; a key read back from the parsed table is one the text holds; the
// municipal conversion gives "-1" or seven digits.
#include "apoio_fuzz.h"

#include <FscNFSeConversao.h>
#include <FscNFSeXConfigProvider.h>
#include <FscNFSeXServicos.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    try {
        auto tabela = nfse::TTabelaServicosNFSe::Analisar(texto);
        for (const std::string& secao : tabela->Secoes()) {
            fuzz::Exigir(tabela->TemSecao(secao), "seção listada e não encontrada");
            std::string params = tabela->Ler(secao, "Params");
            nfse::TFscNFSeXConfigParams p;
            p.SetAsString(params);
            for (const std::string& linha : p.Linhas()) {
                std::size_t igual = linha.find('=');
                if (igual == std::string::npos) continue;
                std::string nome = linha.substr(0, igual);
                if (!nome.empty() && nome.front() > ' ' && nome.back() > ' ')
                    fuzz::Exigir(p.TemParametro(nome), "parâmetro guardado e não encontrado");
            }
        }
        std::string ibge = nfse::CodMunicipioToCodIBGE(texto.substr(0, 40));
        fuzz::Exigir(ibge == "-1" || ibge.size() == 7, "código IBGE fora da forma");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
