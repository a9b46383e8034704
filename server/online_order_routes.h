// The online orders of the sales platforms, as the stand-in simulates them: a platform per
// configured integration that hands over the orders queued for it, its phases, options and
// cancellation reasons, its status rows and its answers to validation and login. Nothing leaves
// the machine. The order list ("Vendas"), the order log ("VendasLog") and the acknowledgement of
// an alert ("VendasLogAlertaOk") are on every service; the platform actions on "Int".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server.h"

namespace qv::server {

// One payment row of an order (the rows of one order share its key).
struct OnlineOrderPayment {
    std::string method;      // "metodoPagamento"
    std::int64_t amount = 0; // value x 10,000 ("valorACobrar", also the row's total)
    std::int64_t change = 0; // "trocoPara" x 10,000
    std::int64_t freight = 0, expense = 0;
};

// One item of an order.
struct OnlineOrderItem {
    std::int64_t product = 0;
    std::string description;
    double quantity = 1;
    std::int64_t unitPrice = 0;   // x 10,000
    std::string note;
};

struct OnlineOrder {
    std::int64_t integration = 0;   // the integration the platform belongs to
    std::int32_t company = 0;       // whose integration (0: the first company fetching that integration)
    std::string platformOrderId;    // "idPedido"
    std::string customer;           // "empresa_Razao"
    std::int64_t customerRef = 0;
    std::string document;
    std::string deliveryType;       // "tipoEntregaPedido"
    std::string status = "Novo";    // "statusVenda"
    std::string note;
    std::vector<OnlineOrderPayment> payments;
    std::vector<OnlineOrderItem> items;   // stored as the record's items
    std::string alertKind;          // raised when the order arrives ("" none)
    std::string alertText;
    std::int64_t paymentType = 0;   // "tipoDocumento_Ref"
};

// The platforms behind the "Int" routes, and what tests queue for them.
class OnlineOrderSimulator {
public:
    // Demonstration mode (the program, not the tests): a fetch of an integration with nothing
    // queued hands over a sample order at the first fetch and then at every tenth, and an
    // integration without phases of its own gets a sample phase list.
    void setDemo(bool on);

    // ---- test interface
    void queueOrder(OnlineOrder order);
    // An alert on an order already fetched, by its platform order id; the new log row's key.
    std::int64_t queueAlert(const std::string& platformOrderId, const std::string& kind, const std::string& text);
    // Rows {variavel, valor, funcao, tipoEntregaPedido} answered by "BuscarFasesIntegracao".
    void setPhases(std::int64_t integration, std::vector<nlohmann::json> rows);
    // Rows {variavel, valor} answered by "IntegracaoOpcaoFases" for a phase function.
    void setOptions(std::int64_t integration, const std::string& function, std::vector<nlohmann::json> rows);
    // Rows {variavel, valor} answered by "CancelarPedidoIntegracao" with "Opcoes".
    void setReasons(std::int64_t integration, std::vector<nlohmann::json> rows);
    // Rows {tipoStatus, operacao, status, codigos, mensagemTitulo, ...} of "IntegracaoStatus".
    void setStatusRows(std::int64_t integration, std::vector<nlohmann::json> rows);
    void setValidation(std::int64_t integration, std::string answer);
    // Every platform action received, as "<route> <filter pairs>" (keys lower-cased).
    std::vector<std::string> actions() const;
    void clearActions();
    // The order's state as the platform keeps it.
    std::string orderStatus(const std::string& platformOrderId) const;
    std::int64_t orderKey(const std::string& platformOrderId) const;

    // ---- used by the routes
    Reply handle(RequestContext& ctx, const std::string& route);

private:
    // Every order and log row belongs to the company that fetched it: integration references are
    // per company, so another company's integration of the same number never reaches them.
    struct Stored {
        std::int32_t company = 0;
        OnlineOrder order;
        std::int64_t key = 0;         // the order's record reference ("parcela_Ref")
        std::vector<std::int64_t> rows;   // the payment rows' references, in order
        std::int64_t alertLog = 0;    // the pending alert's log row (0 none)
        std::string alertKind, alertText;
    };
    struct LogRow {
        std::int32_t company = 0;
        std::int64_t ref = 0, order = 0;
        std::string text, status, kind;
        std::string when;
    };
    // The order of that platform id; a company of 0 (the test interface) finds any company's.
    Stored* find(std::int32_t company, const std::string& id);
    const Stored* find(std::int32_t company, const std::string& id) const;
    std::int64_t addLog(Stored& s, const std::string& text, const std::string& kind);
    nlohmann::json orderRows(const Stored& s) const;

    mutable std::mutex mutex_;
    std::vector<OnlineOrder> queued_;
    std::vector<Stored> orders_;
    std::vector<LogRow> log_;
    std::map<std::int64_t, std::vector<nlohmann::json>> phases_, reasons_, status_;
    std::map<std::pair<std::int64_t, std::string>, std::vector<nlohmann::json>> options_;
    std::map<std::int64_t, std::string> validation_;
    std::vector<std::string> actions_;
    std::int64_t nextLog_ = 1;
    bool demo_ = false;
    std::map<std::pair<std::int32_t, std::int64_t>, int> fetches_;   // fetches by (company, integration): the demo's pace
};

// Registers the order routes and the platform actions; the simulator stays with the server.
std::shared_ptr<OnlineOrderSimulator> registerOnlineOrderRoutes(Server& server);

} // namespace qv::server
