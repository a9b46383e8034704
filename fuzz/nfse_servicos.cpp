// The NFS-e services table (a replacement file from outside), the Params text of its entries and
// the municipal code conversion.
// Promise: nothing raises; a key read back from the parsed table is one the text holds; the
// municipal conversion gives "-1" or seven digits.
#include "apoio_fuzz.h"

#include <string>
#include <vector>

#include <FscNFSeConversao.h>
#include <FscNFSeXConfigProvider.h>
#include <FscNFSeXServicos.h>

namespace {

// A few sections of each shape are enough to reach every branch of the readers; inputs the size
// of the whole table (about 190 KB) would only make each run thousands of times slower.
constexpr std::size_t kTamanhoMaximo = 4096;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::LimitarTamanho(argc, argv, kTamanhoMaximo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho > kTamanhoMaximo) return 0;   // an older corpus may still hold longer inputs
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
