#include "uRegistroTelas.h"

#include "uAbaNotaFiscalRegistro.h"
#include "uDmMinhaEmpresa.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmMovimentacaoProduto.h"
#include "uFrmPrincipalPDV.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmTipoCliente.h"
#include "uHostNotaFiscal.h"
#include "uLocalTablesConfig.h"
#include "uSeletorTabela.h"

void RegistrarTelasPDV()
{
    // The sale wizard's "Pedido" step: salespeople, carriers and freight types, the company and
    // cost-centre picks (the customer screen's picker, the cost-centre list).
    InstalarCadastrosComplemento();
    RegistrarSeletorTabela("Empresa", SelecionarEmpresa);
    RegistrarSeletoresCadastrosSimples();
    // The sale's invoice data (its hidden tab) and the return's payment check.
    InstalarAbaNotaFiscalRegistro();
    // The product look-up's "Movimento".
    InstalarMovimentacaoProduto();
    // The invoice data of a sale reloads the own company (its state) into the local base when
    // the local copy has none and the server answers.
    DefinirGarantirEmitenteLocal([](TDmMinhaEmpresa& dm) { return TLocalTablesConfig::GarantirEmitenteLocal(&dm); });
    // The menu's "Orçamento": the quote screen in its point-of-sale mode, keys routed to it.
    qv::pdv::TfrmPrincipal::DefinirTelaOrcamento(
        {ClasseTela<TfrmOrcamentoCompleto>("uFrmOrcamentoCompleto"), [](QWidget* tela, QObject*, int key) {
             if (auto* orcamento = qobject_cast<TfrmOrcamentoCompleto*>(tela)) orcamento->FormKeyUp(key);
         }});
}
