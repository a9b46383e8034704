// ServidorLocal: the stand-in application server as a program.
//
//   ServidorLocal [--dados <folder>] [--porta <n>] [--endereco <host>]
//
// Serves until SIGINT or SIGTERM. On first start it prints where the demo credentials are.
#ifdef QUORVEL_SERVIDOR_RELATORIOS
#include "report_routes.h"

#include <QGuiApplication>
#endif
#include "number_format.h"

#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "charges_routes.h"
#include "commerce_routes.h"
#include "dashboard_routes.h"
#include "finance_routes.h"
#include "fiscal_routes.h"
#include "mdfe_routes.h"
#include "customer_routes.h"
#include "exchange_routes.h"
#include "fiscal_registry_routes.h"
#include "import_routes.h"
#include "integration_routes.h"
#include "online_order_routes.h"
#include "product_routes.h"
#include "production_routes.h"
#include "cash_offline_routes.h"
#include "offline_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "taxfile_routes.h"
#include "integration_routes.h"

namespace {

void usage()
{
    std::cerr << "Uso: ServidorLocal [--dados <pasta>] [--porta <n>] [--endereco <host>]\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Every file and folder the server makes holds company data: its owner's only, whichever
    // layer writes it.
    ::umask(077);
    // A shop's clients, and whoever else connects, are not held to the usual 1,024 open files:
    // the server caps its connections below what it may open.
    const std::uint64_t openFiles = qv::server::raiseOpenFileLimit();
    // Every worker thread would get an allocator arena of its own, each keeping what its largest
    // request left; a few arenas shared by the workers bound what the process holds.
    ::mallopt(M_ARENA_MAX, 8);
    qv::server::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--dados")
            options.dataDir = value();
        else if (arg == "--porta") {
            std::string text = value();
            std::optional<int> port = qv::parseInt32(text);
            if (!port || *port < 0 || *port > 65535) {
                std::cerr << "Porta invalida: " << text << "\n";
                return 2;
            }
            options.port = *port;
        }
        else if (arg == "--endereco")
            options.host = value();
        else {
            usage();
            return 2;
        }
    }
    // The signals are taken by sigwait on this thread; the server's threads inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        qv::server::Server server(options);
        qv::server::registerShellRoutes(server);
        qv::server::registerIntegrationRoutes(server);
        // The simulated platforms hand sample orders to the program (nothing leaves the machine).
        qv::server::registerOnlineOrderRoutes(server)->setDemo(true);
        qv::server::registerDashboardRoutes(server);
        qv::server::registerFinanceRoutes(server);
        qv::server::registerFiscalRoutes(server);
        qv::server::registerProductRoutes(server);
        qv::server::registerProductionRoutes(server);
#ifdef QUORVEL_SERVIDOR_RELATORIOS
        // Reports are drawn through the printing foundation: fonts need an application object
        // (offscreen: the server shows nothing).
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QGuiApplication qtApp(qtArgc, qtArgv);
        qv::server::registerReportRoutes(server);
#endif
        qv::server::registerOfflineRoutes(server);
        qv::server::registerCashOfflineRoutes(server);
        qv::server::registerCommerceRoutes(server);
        qv::server::registerImportRoutes(server);
        qv::server::registerChargesRoutes(server);
        qv::server::registerCustomerRoutes(server);
        qv::server::registerExchangeRoutes(server);
        qv::server::registerFiscalRegistryRoutes(server);
        qv::server::registerMDFeRoutes(server);
        qv::server::registerTaxFileRoutes(server);
        server.start();
        if (server.firstStart())
            std::cout << "Primeira execução: empresa de demonstração e usuário administrador criados.\n";
        for (const std::string& aviso : server.notices()) std::cout << aviso << "\n";
        std::cout << "Credenciais de demonstração (somente o dono pode ler): " << server.credentialsFile().string()
                  << "\n";
        if (server.host() != "127.0.0.1" && server.host() != "localhost" && server.host() != "::1")
            std::cout << "Atenção: servindo HTTP sem TLS em " << server.host() << ", fora da máquina local.\n";
        for (const char* s : {"Adm", "Rel", "Int", "Cnf"})
            std::cout << "Serviço " << s << ": " << server.baseUrl(s) << "\n";
        std::cout << "Conexões abertas ao mesmo tempo: até " << qv::server::connectionLimit(options) << " (limite de arquivos abertos: "
                  << openFiles << ")\n";
        std::cout.flush();
        int signal = 0;
        sigwait(&signals, &signal);
        std::cout << "Encerrando.\n";
        std::cout.flush();
        server.stop();
        std::cout << "Servidor encerrado.\n";
    } catch (const std::exception& e) {
        std::cerr << "ServidorLocal: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
