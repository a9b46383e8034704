/*
 * Runs one fiscal request against a back end and reports the outcome in a response object. The two
 * public issue routines each build a request and pass it to a shared helper, which calls the
 * dispatcher and copies the message out. Nothing is kept between calls.
 */
#include "uNFCeFiscalBackend.h"

#include <exception>

bool ExecutarOperacaoFiscal(INFCeFiscalBackend* Backend, const TNFCeFiscalRequest* Request, TNFCeFiscalResponse* Response)
{
    if (!Response) return false;
    *Response = TNFCeFiscalResponse{};
    if (!Backend) {
        Response->Mensagem = "Backend fiscal nao informado";
        return false;
    }
    if (!Request) {
        Response->Mensagem = "Requisicao fiscal nao informada";
        return false;
    }
    bool resultado = false;
    try {
        switch (Request->Operacao) {
        case TNFCeFiscalOperacao::nfoEmitirNormal: resultado = Backend->EmitirNormal(*Request, *Response); break;
        case TNFCeFiscalOperacao::nfoEmitirOffline: resultado = Backend->EmitirOffline(*Request, *Response); break;
        case TNFCeFiscalOperacao::nfoImportarOffline: resultado = Backend->ImportarOffline(*Request, *Response); break;
        // An unknown operation fails without a message, since no back end was called to supply
        // one.
        default: resultado = false; break;
        }
    } catch (const std::exception& e) {
        // Only these two fields are overwritten; whatever else the operation had filled in before
        // throwing stays in the response.
        Response->Sucesso = false;
        Response->Mensagem = e.what();
        return false;
    }
    // The returned value wins over anything the back end wrote to Sucesso itself.
    Response->Sucesso = resultado;
    return resultado;
}

namespace {

// An exception that the dispatcher lets through leaves Mensagem empty, because it is cleared first
// and filled only after the call; the unique pointers still free both objects.
bool emitir(INFCeFiscalBackend* Backend, const TNFCeFiscalRequest& req, std::string& Mensagem)
{
    Mensagem.clear();
    auto request = std::make_unique<TNFCeFiscalRequest>(req);
    auto response = std::make_unique<TNFCeFiscalResponse>();
    const bool r = ExecutarOperacaoFiscal(Backend, request.get(), response.get());
    Mensagem = response->Mensagem;
    return r;
}

} // namespace

bool EmitirNotaFiscalNormal(INFCeFiscalBackend* Backend, std::int32_t Referencia, std::int32_t RefCliente,
                            std::string& Mensagem)
{
    TNFCeFiscalRequest req;
    req.Operacao = TNFCeFiscalOperacao::nfoEmitirNormal;
    req.Referencia = Referencia;
    req.RefCliente = RefCliente;
    return emitir(Backend, req, Mensagem);
}

bool EmitirNotaFiscalOffline(INFCeFiscalBackend* Backend, std::int32_t Referencia, std::int32_t SomarNumero,
                             std::int32_t RefCliente, std::string& Mensagem)
{
    TNFCeFiscalRequest req;
    req.Operacao = TNFCeFiscalOperacao::nfoEmitirOffline;
    req.Referencia = Referencia;
    req.SomarNumero = SomarNumero;
    req.RefCliente = RefCliente;
    return emitir(Backend, req, Mensagem);
}
