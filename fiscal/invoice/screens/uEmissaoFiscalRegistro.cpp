#include "uDmRegistroFiscalServico.h"
#include "uDmRegistroFiscal.h"

#include "uAbasRegistro.h"
#include "uEmissaoFiscalRegistro.h"
#include "uFrmLogNFe.h"

#include <memory>
#include <string>
#include <type_traits>

#include "uExibirMensagem.h"

namespace {

void avisarEmailNaoEnviado()
{
    TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uEmissaoFiscalRegistro"), "Aviso#<S1>",
                            {"Email não enviado, consulte o Log para mais detalhes"});
}

template <class Modulo>
void enviarEmailDepois(Modulo* dm, std::int32_t RegistroRef)
{
    auto fim = [dm](bool respondeu) {
        if (!respondeu || !TDmRegistroFiscal::EmailResolvido(dm->memTable01)) avisarEmailNaoEnviado();
        dm->deleteLater();
    };
    // Asked with both answers given, the read runs on the event loop and returns at once.
    if constexpr (std::is_same_v<Modulo, TDmRegistroFiscalServico>)
        dm->EnviarEmailNFSeFSC(std::to_string(RegistroRef), "", [fim] { fim(false); }, [fim] { fim(true); });
    else
        dm->EnviarEmailNFeFSC(std::to_string(RegistroRef), "", [fim] { fim(false); }, [fim] { fim(true); });
}

class TEmissaoFiscalRegistro : public IEmissaoFiscal {
public:
    bool EnviarNotaFiscal(std::int32_t RegistroRef, std::string& Erro) override
    {
        TDmRegistroFiscal dm;
        if (dm.EnviarNotaFiscalFSC(std::to_string(RegistroRef))) return true;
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
        // The server sends to the address the invoice carries. The module lives until the answer
        // comes (or the read limit ends the wait), then goes; the screen never waits on it.
        if (Servico) enviarEmailDepois(new TDmRegistroFiscalServico(), RegistroRef);
        else enviarEmailDepois(new TDmRegistroFiscal(), RegistroRef);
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
