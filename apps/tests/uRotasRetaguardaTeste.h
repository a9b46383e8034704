// The stand-in's routes every back-office screen reads, for the tests that open the program's
// screens from its menu.
#pragma once

#include "charges_routes.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "exchange_routes.h"
#include "finance_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "import_routes.h"
#include "mdfe_routes.h"
#include "message_routes.h"
#include "offline_routes.h"
#include "product_routes.h"
#include "production_routes.h"
#include "report_routes.h"
#include "server.h"
#include "taxfile_routes.h"

// Passes the caller's server by reference through one registration call per included route header,
// so a single call gives a test the whole back-office set on that same object. It neither creates
// nor starts the server, and being inline it can be included by several test sources of one
// program without duplicate definitions.
inline void RegistrarRotasRetaguarda(qv::server::Server& s)
{
    // Including a route header registers nothing by itself, so a new group needs both its include
    // above and a call in this list.
    qv::server::registerFinanceRoutes(s);
    qv::server::registerFiscalRoutes(s);
    qv::server::registerProductRoutes(s);
    qv::server::registerProductionRoutes(s);
    qv::server::registerReportRoutes(s);
    qv::server::registerOfflineRoutes(s);
    qv::server::registerCommerceRoutes(s);
    qv::server::registerImportRoutes(s);
    qv::server::registerChargesRoutes(s);
    qv::server::registerCustomerRoutes(s);
    qv::server::registerExchangeRoutes(s);
    qv::server::registerFiscalRegistryRoutes(s);
    qv::server::registerMDFeRoutes(s);
    qv::server::registerMessageRoutes(s);
    qv::server::registerTaxFileRoutes(s);
}
