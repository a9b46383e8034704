// The seam between the fiscal data module and whatever issues its documents: the fiscal back-end
// interface with one operation per kind of request, the request and response objects (the
// offline package is the point of sale's, uOfflineTipos.h), the dispatcher that routes a request
// and turns every ordinary exception into a failed response, and the two issue routines the
// data module calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uOfflineTipos.h"

class TClassRegistroCompleto;

enum class TNFCeFiscalOperacao : int { nfoEmitirNormal = 0, nfoEmitirOffline = 1, nfoImportarOffline = 2 };

// What the caller asks; it owns nothing (the record and the package belong to the caller).
struct TNFCeFiscalRequest {
    TNFCeFiscalOperacao Operacao = TNFCeFiscalOperacao::nfoEmitirNormal;
    std::int32_t Referencia = 0;
    std::int32_t RefCliente = 0;
    std::int32_t RefProcesso = 0;
    std::int32_t SomarNumero = 0;
    const TClassRegistroCompleto* RegistroCompleto = nullptr;
    const TOfflineRegistroPackage* PacoteOffline = nullptr;
};

struct TNFCeFiscalResponse {
    bool Sucesso = false;
    std::string Mensagem;
    std::int32_t CStat = 0;
    bool RequerContingencia = false;
    bool EmitidaEmContingencia = false;
    bool Inutilizada = false;
    std::int32_t ReferenciaServidor = 0;
    std::string JsonRetorno;
};

// Held through a shared reference: the object is freed when the last holder lets go.
class INFCeFiscalBackend {
public:
    virtual ~INFCeFiscalBackend() = default;
    virtual bool EmitirNormal(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) = 0;
    virtual bool EmitirOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) = 0;
    virtual bool ImportarOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse) = 0;
};

// Resets the response, checks back end and request, runs the operation the request names and
// sets Sucesso from its result. A std::exception raised by the operation becomes Sucesso false
// with its message; anything else passes through. Without a response: false, nothing touched.
bool ExecutarOperacaoFiscal(INFCeFiscalBackend* Backend, const TNFCeFiscalRequest* Request,
                            TNFCeFiscalResponse* Response);

// The normal and offline issue of a record through the back end; Mensagem receives the
// response's message whatever the result.
bool EmitirNotaFiscalNormal(INFCeFiscalBackend* Backend, std::int32_t Referencia, std::int32_t RefCliente,
                            std::string& Mensagem);
bool EmitirNotaFiscalOffline(INFCeFiscalBackend* Backend, std::int32_t Referencia, std::int32_t SomarNumero,
                             std::int32_t RefCliente, std::string& Mensagem);
