// The clinic payments file of the record screen's import.
// Promise: any bytes are read without an exception; either an error naming a line and a field and
// no lines, or lines whose values are not negative and whose document has 11 or 14 digits.
#include "apoio_fuzz.h"

#include "uImportacaoClinica.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        const auto r = qv::registro::LerArquivoClinica(std::string(fuzz::Texto(dados, tamanho)));
        if (!r.Erro.empty()) {
            fuzz::Exigir(r.Linhas.empty() && r.Erro.rfind("Linha ", 0) == 0, "erro sem linha ou com linhas lidas: " + r.Erro);
            return 0;
        }
        for (const auto& l : r.Linhas) {
            fuzz::Exigir(l.Valor >= Currency(), "valor negativo");
            fuzz::Exigir(l.Documento.size() == 11 || l.Documento.size() == 14, "documento de tamanho inválido: " + l.Documento);
            qv::registro::MontarPagamentoClinica(l, 1);
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
