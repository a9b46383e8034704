// The certificate validity check's reading of the server's answers (the own-company record and
// the certificate check, fiscal/operations/uValidadeCertificadoLeitura.cpp).
// Promise: nothing raises; an expiry date is read only from a text that begins as the server's
// success text, and is a day after 1899-12-30; the warning for it is empty or names that day.
#include "apoio_fuzz.h"

#include <string>

#include "datetime.h"
#include "text.h"
#include "uValidadeCertificadoAviso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    try {
        const auto j = TValidadeCertificadoAviso::LerResposta(texto);
        std::string resultado(texto);
        if (j) {
            (void)TValidadeCertificadoAviso::Configurado(*j);
            resultado = TValidadeCertificadoAviso::Campo(*j, "Resultado");
        }
        TDateTime validade = 0;
        if (TValidadeCertificadoAviso::ValidadeResultado(resultado, validade)) {
            fuzz::Exigir(validade > 0, "validade de antes de 1899 aceita");
            fuzz::Exigir(qv::trim(resultado).rfind("Certificado instalado corretamente.", 0) == 0,
                         "validade lida de outro texto");
            const std::string aviso = TValidadeCertificadoAviso::Mensagem(validade, validade - 3);
            fuzz::Exigir(aviso.find(qv::formatDateBR(validade)) != std::string::npos, "aviso sem a data");
        } else {
            fuzz::Exigir(validade == 0, "validade deixada numa leitura recusada");
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
