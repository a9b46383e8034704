// The fiscal back end that asks the application server to issue or import a document: one
// request to a route of the "Rel" service per operation, judged by the answer text. It signs and
// transmits nothing itself and keeps no client between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uNFCeFiscalBackend.h"

class TNFCeFiscalClientBackend : public INFCeFiscalBackend {
public:
    explicit TNFCeFiscalClientBackend(std::int32_t ARefCliente);

    bool EmitirNormal(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) override;
    bool EmitirOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) override;
    bool ImportarOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) override;

    // The last NFC-e number the server knows for a series and model; true only above 0.
    bool BuscarUltimaSequenciaNFCe(const std::string& ASerie, const std::string& AModelo, std::int32_t& ANumero);
    // The server-status check of the company's main service.
    bool ServidorDisponivel();

    // The success text of an issue.
    static constexpr const char* kTextoSucesso = "Nota Fiscal enviada com sucesso";
    // The answer without its double quotes, trimmed.
    static std::string LimparResposta(const std::string& resposta);

private:
    bool ExecutarGet(const std::string& Resource, std::string& AContent, std::string& AErro);
    bool ExecutarPost(const std::string& Resource, const std::string& ABodyContent, std::string& AContent,
                      std::string& AErro);
    bool executar(bool post, const std::string& Resource, const std::string& corpo, std::string& AContent,
                  std::string& AErro);
    bool emitir(const std::string& rota, TNFCeFiscalResponse& AResponse);

    std::int32_t FRefCliente = 0;
};

// The back end the fiscal data module creates for each issue (the REST one unless a test or a
// later part installs another factory; an empty function puts the REST one back).
using TFabricaBackendFiscal = std::function<std::shared_ptr<INFCeFiscalBackend>(std::int32_t RefCliente)>;
std::shared_ptr<INFCeFiscalBackend> CriarBackendFiscal(std::int32_t RefCliente);
void DefinirFabricaBackendFiscal(TFabricaBackendFiscal fabrica);
