/*
 * Answers the record screen's fiscal operations by handing issue and PDF requests to a data module
 * made for that one call, so nothing is kept from one request to the next. For the PDF, `Servico`
 * chooses between the service and the goods module. A failure comes back as false with a text in
 * `Erro`, which stays untouched on success. One shared instance is registered for the program.
 */
#include "uDmRegistroFiscalServico.h"
#include "uDmRegistroFiscal.h"

#include "uAbasRegistro.h"
#include "uEmissaoFiscalRegistro.h"
#include "uFrmLogNFe.h"

#include <memory>
#include <string>


namespace {

class TEmissaoFiscalRegistro : public IEmissaoFiscal {
public:
    bool EnviarNotaFiscal(std::int32_t RegistroRef, std::string& Erro) override
    {
        TDmRegistroFiscal dm;
        if (dm.EnviarNotaFiscalFSC(std::to_string(RegistroRef))) return true;
        // The goods module keeps the message of its own attempt, so it has to be read from the
        // same instance that sent the invoice.
        Erro = dm.UltimaMensagemEmissao();
        return false;
    }
    bool EnviarNotaFiscalServico(std::int32_t RegistroRef, std::string& Erro) override
    {
        TDmRegistroFiscalServico dm;
        if (dm.EnviarNotaFiscalServicoFSC(std::to_string(RegistroRef))) return true;
        Erro = "A nota fiscal de serviço não foi autorizada; veja o log da nota.";
        return false;
    }
    void EnviarEmail(std::int32_t RegistroRef, bool Servico) override
    {
        // The server sends to the address the invoice carries; the screen never waits on it.
        EnviarEmailDaNotaSemEsperar(RegistroRef, Servico);
    }
    bool GerarPDF(std::int32_t RegistroRef, bool Servico, std::string& Erro) override
    {
        bool ok = false;
        if (Servico) {
            TDmRegistroFiscalServico dm;
            ok = dm.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(RegistroRef), true);
        } else {
            TDmRegistroFiscal dm;
            ok = dm.GerarPDFNotaFiscalFSCNovo(std::to_string(RegistroRef), true);
        }
        if (!ok) Erro = "O PDF da nota fiscal não foi gerado.";
        return ok;
    }
    void AbrirLogNFe(QWidget* Dono, std::int32_t RegistroRef) override
    {
        TfrmLogNFe log(Dono);
        log.RegistroOpen(RegistroRef, false);
    }
};

} // namespace

void InstalarEmissaoFiscalRegistro() { DefinirEmissaoFiscal(std::make_shared<TEmissaoFiscalRegistro>()); }
