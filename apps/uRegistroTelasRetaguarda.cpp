#include "uRegistroTelas.h"

#include <memory>

#include "uAbaNotaFiscalRegistro.h"
#include "uEmissaoFiscalRegistro.h"
#include "uFrmCheque.h"
#include "uFrmNFEmissaoMultipla.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmImportacaoXml.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uVerificacaoRegistro.h"
#include "uFrmRegistroCompleto.h"
#include "uOfertaCfopEntradaAba.h"
#include "uSeletorTabela.h"
#include "uTelasCobranca.h"
#include "uTelasComanda.h"
#include "uTelasFinanceiro.h"
#include "uTelasFiscais.h"
#include "uTelasImportacao.h"
#include "uTelasArquivosFiscais.h"
#include "uTelasMDFe.h"
#include "uTelasProdutos.h"

namespace {
// The cheque screen's company picker, answered by the customer screen's picker.
class TSeletorEmpresaClientes : public ISeletorEmpresa {
public:
    bool Selecionar(QWidget* dono, const std::string& digitado, std::int32_t& referencia, std::string& razao) override
    {
        nlohmann::json linha;
        if (!SelecionarEmpresa(dono, "", "", linha)) return false;
        (void)digitado;
        referencia = static_cast<std::int32_t>(std::stol(CampoLinhaTabela(linha, "referencia")));
        razao = CampoLinhaTabela(linha, "RazaoSocial");
        return true;
    }
    bool Localizar(std::int32_t ref, std::string& razao) override
    {
        nlohmann::json linha;
        if (!SelecionarEmpresa(nullptr, "referencia", std::to_string(ref), linha)) return false;
        razao = CampoLinhaTabela(linha, "RazaoSocial");
        return true;
    }
};

} // namespace

void RegistrarTelasRetaguarda()
{
    RegistrarTelasFinanceiro();
    RegistrarTelasCobranca();
    RegistrarTelasProdutos();
    RegistrarTelasComanda();
    RegistrarTelasClientes();
    RegistrarTelasRegistros();
    RegistrarTelasDocumentos();   // quotes and purchase orders, and the record screen's quote import
    // The record screen issues, mails and prints its invoices through the fiscal module.
    InstalarEmissaoFiscalRegistro();
    // Its "Nota Fiscal" page.
    InstalarAbaNotaFiscalRegistro();
    RegistrarTelasFiscais();
    RegistrarTelasImportacao();
    // The purchase import's check of a returned invoice's record: the invoice page's read.
    TFrmImportacaoXml::RegistroExecutado() = [](std::int32_t Registro) -> std::optional<bool> {
        switch (ExecucaoPagamentoRegistro().Executado(Registro)) {
        case qv::registro::TLeitura::Sim: return true;
        case qv::registro::TLeitura::Nao: return false;
        case qv::registro::TLeitura::Falhou: break;
        }
        return std::nullopt;
    };
    // The invoice list ("Nota Fiscal" in the menu) and the invoice look-up of other screens.
    RegistrarTelaNotaFiscal();
    RegistrarEmissaoMultiplaNotaFiscal();   // the record screen's "Emissão Múltipla de Nota Fiscal"
    InstalarOfertaCfopEntradaAba();   // the purchase import's entry CFOPs from the invoice set-up
    RegistrarTelasMDFe();
    RegistrarTelasArquivosFiscais();
    DefinirSeletorEmpresa(std::make_shared<TSeletorEmpresaClientes>());
}
