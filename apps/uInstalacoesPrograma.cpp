#include "uInstalacoesPrograma.h"

#include "RegistroProvedores.h"
#include "uAvisoEstornoRoravIdero.h"
#include "uCobrancaParcelaPix.h"
#include "uDmComanda.h"
#include "uGanchosRelatorios.h"
#include "uIdentidadePrograma.h"
#include "uInstalarFiscalOffline.h"
#include "uRegistroTelas.h"
#ifdef QUORVEL_VENDA_OFFLINE
#include "uEnviadorFilaOffline.h"
#include "uFormulariosGlobais.h"
#include "uFrmPrincipalPDV.h"
#include "uGravacaoVendaPDV.h"
#include "uLoginOfflineLocal.h"
#endif

void InstalarImplementacoesPrograma()
{
    // Who the program is, before anything asks (the point of sale is told by its title).
    DefinirIdentidadePrograma({QUORVEL_PROGRAMA, QUORVEL_TITULO});
    nfse::RegistrarProvedoresNFSe();
    // The print preview, the template choice and the opener of generated PDFs, from the start:
    // the cash closing and the other previewed printouts come before any report screen opens.
    InstalarGanchosRelatorios();
    RegistrarTelasComuns();
    // The back office's screens, pickers and commands. The point of sale carries the same
    // screens behind its own (the quote screen, the customer screen's history, the product and
    // invoice look-ups) and gets the same implementations; the back office's menu entries are
    // simply not part of its menu.
    RegistrarTelasRetaguarda();
#ifdef QUORVEL_VENDA_OFFLINE
    RegistrarTelasPDV();
#endif
    // The records' access to comandas (the point of sale's too).
    InstalarComandaRegistro();
    // The installments' PIX charge (the point of sale's too).
    InstalarCobrancaParcelaPix();
    // The warning to refund a payment-service charge after a delete or a fiscal cancellation.
    InstalarAvisoEstornoRoravIdero();
    // Cash sessions, their sales and movements kept in the local base while the server is away,
    // and sent to it once it answers.
    InstalarFechamentoCaixaOffline();
#ifdef QUORVEL_VENDA_OFFLINE
    // The offline base: login without the server, the first load of the local tables (the
    // main window starts it) and customers registered while the server does not answer.
    InstalarBaseOfflinePDV([] { return frmPrincipalBase && !frmPrincipalBase->GetFecharSistema() && !AplicacaoTerminada(); });
    // The sale wizard's "Gravar" saves on the server or, when it does not answer, in the local
    // base with its queue row.
    InstalarGravacaoVendaPDV();
    // Sales kept while the server did not answer are sent once the local base is open (the
    // login opens it); the main block takes the sender away at the end.
    InstalarEnviadorFilaOffline();
#endif
}
