#include "cash_offline_routes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "currency.h"
#include "finance_routes.h"
#include "json_limits.h"
#include "json_member.h"
#include "number_format.h"
#include "record_aggregate.h"
#include "row_access.h"
#include "server.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Local references from this one up are the point of sale's own (not yet the server's).
constexpr std::int64_t kFirstLocalReference = 1000000001;

class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A packet naming a session, movement or sale of another user than the one logged in.
class OtherCashier : public std::runtime_error {
public:
    explicit OtherCashier(std::int64_t owner)
        : std::runtime_error("Fechamento de caixa do usuário " + std::to_string(owner) +
                             " não pode ser enviado por outro usuário: entre no caixa com o login desse usuário para"
                             " enviá-lo")
    {
    }
    OtherCashier(std::int64_t owner, std::int64_t sale)
        : std::runtime_error("Venda " + std::to_string(sale) + " é do usuário " + std::to_string(owner) +
                             " e não pode entrar no fechamento de caixa de outro usuário: entre no caixa com o login"
                             " desse usuário para enviá-la")
    {
    }
};

const Json& required(const Json& packet, const char* name)
{
    const Json* m = memberNoCase(packet, name);
    if (!m || m->is_null())
        throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " ausente");
    return *m;
}

std::int64_t requiredInteger(const Json& packet, const char* name)
{
    const Json& m = required(packet, name);
    if (m.is_number_integer())
        return m.get<std::int64_t>();
    // A packet written for a server of its own references may carry them as texts of digits.
    if (m.is_string()) {
        const std::string t = qv::trim(m.get<std::string>());
        if (!t.empty() && t.size() <= 18 && t.find_first_not_of("0123456789") == std::string::npos)
            return std::stoll(t);
    }
    throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " nao e um inteiro");
}

std::string requiredText(const Json& packet, const char* name)
{
    const Json& m = required(packet, name);
    if (!m.is_string())
        throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " nao e um texto");
    return m.get<std::string>();
}

// A moment of the packet ("yyyy-mm-ddThh:nn:ss.zzzZ", written as stored) as a record moment;
// nothing for the zero date.
std::optional<std::string> requiredMoment(const Json& packet, const char* name)
{
    std::string t = requiredText(packet, name);
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T')
        throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " nao e uma data");
    if (!t.empty() && t.back() == 'Z')
        t.pop_back();
    if (t.compare(0, 4, "1900") < 0)
        return std::nullopt;
    return t;
}

// An array carried as a JSON text.
Json requiredArrayText(const Json& packet, const char* name)
{
    const std::string text = requiredText(packet, name);
    Json a = qv::parseJsonOrDiscarded(text);
    if (a.is_discarded() || !a.is_array())
        throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " nao e uma lista JSON");
    for (const Json& e : a)
        if (!e.is_object())
            throw PacketError(std::string("Pacote de fechamento invalido: membro ") + name + " com item que nao e objeto");
    return a;
}

Json nullable(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// The change fund of the session: an amount of 0 or more; nothing when a packet queued by an
// older point of sale does not carry it.
std::optional<Currency> optionalOpeningAmount(const Json& packet)
{
    const Json* m = memberNoCase(packet, "valorAbertura");
    if (!m || m->is_null())
        return std::nullopt;
    const std::optional<Currency> amount = changeFundOf(*m);
    if (!amount)
        throw PacketError("Pacote de fechamento invalido: membro valorAbertura deve ser um numero de 0,00 ou mais, em centavos");
    return amount;
}

void ensureLinkTable(RecordStore& store)
{
    store.withDatabase([](SqliteDatabase& db) {
        db.execute("CREATE TABLE IF NOT EXISTS cash_pending_links (company INTEGER NOT NULL, session INTEGER NOT NULL,"
                   " login INTEGER NOT NULL, local INTEGER NOT NULL, PRIMARY KEY (company, session, login, local))");
    });
}

// A sale imported under a login and local reference: its first installment's reference, and the
// cashier its rows name (`usuario_Ref`; 0: none).
struct NamedSale {
    std::int64_t ref = 0;
    std::int64_t cashier = 0;
};

std::optional<NamedSale> saleOf(RecordStore& store, std::int32_t company, std::int64_t login, std::int64_t local)
{
    const TableInfo& records = dictionaryTable("registro");
    std::optional<NamedSale> found;
    for (const Json& row : liveRows(store, company, records,
                                    {equalsInteger(dictionaryMember(records, "ReferenciaLogin"), login),
                                     equalsInteger(dictionaryMember(records, "ReferenciaLocal"), local)})) {
        std::int64_t ref = integer(row, "parcela_Ref");
        if (ref <= 0)
            ref = integer(row, "referencia");
        if (!found)
            found = NamedSale{};
        if (!found->ref || ref < found->ref)
            found->ref = ref;
        if (const std::int64_t cashier = integer(row, "usuario_Ref"); cashier > 0 && !found->cashier)
            found->cashier = cashier;
    }
    return found;
}

// The other user a sale belongs to, when it is not `user`'s: the cashier its rows name, or the
// user of a live cash session that counts it.
std::optional<std::int64_t> otherCashierOf(RecordStore& store, std::int32_t company, const NamedSale& sale, std::int64_t user)
{
    if (sale.cashier > 0 && sale.cashier != user)
        return sale.cashier;
    const TableInfo& items = dictionaryTable("FechamentoCaixa_Itens");
    const TableInfo& sessions = dictionaryTable("FechamentoCaixa");
    for (const Json& link : liveRows(store, company, items, {equalsInteger(dictionaryMember(items, "Cpr_Ref"), sale.ref)})) {
        const std::optional<Json> session = store.get(company, sessions, integer(link, "fechamentoCaixa_Ref"));
        if (!session || qv::toLowerAscii(qv::trim(textNoCase(*session, "status"))) == "excluido")
            continue;
        if (const std::int64_t owner = integer(*session, "usuario_Ref"); owner != user)
            return owner;
    }
    return std::nullopt;
}

} // namespace

void linkSaleToSession(RecordStore& store, const Author& author, std::int64_t session, std::int64_t sale)
{
    const TableInfo& items = dictionaryTable("FechamentoCaixa_Itens");
    if (!liveRows(store, author.company, items,
                  {equalsInteger(dictionaryMember(items, "FechamentoCaixa_Ref"), session),
                   equalsInteger(dictionaryMember(items, "Cpr_Ref"), sale)})
             .empty())
        return;
    store.insert(author, items, Json{{"fechamentoCaixa_Ref", session}, {"cpr_Ref", sale}, {"status", "Ativo"},
                                     {"ultimaAlteracao", RecordStore::nowRecord()}});
}

namespace {

// A session's own packet names the sale as one of its sales: that session counts it, and a link
// made before by the moment of the sale (it arrived first, and its cashier had another session
// of the same cash number open at that moment on the server) is taken away, so the sale is
// counted in one drawer only.
void linkSaleToNamingSession(RecordStore& store, const Author& author, std::int64_t session, std::int64_t sale)
{
    const TableInfo& items = dictionaryTable("FechamentoCaixa_Itens");
    for (const Json& row : liveRows(store, author.company, items, {equalsInteger(dictionaryMember(items, "Cpr_Ref"), sale)}))
        if (integer(row, "fechamentoCaixa_Ref") != session)
            store.markDeleted(author, items, integer(row, "referencia"));
    linkSaleToSession(store, author, session, sale);
}

Reply synchroniseSession(RequestContext& ctx)
{
    const std::int32_t company = ctx.principal.company;
    if (ctx.segments.empty() || qv::trim(ctx.segments[0]) != std::to_string(company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    Json packet;
    if (!ctx.jsonBody(packet))
        return RequestContext::notJsonBody();
    try {
        if (!packet.is_object())
            throw PacketError("Pacote de fechamento invalido: nao e um objeto JSON");
        if (requiredInteger(packet, "refCliente") != company)
            return Reply::error(403, "Empresa não confere com as credenciais");
        const std::int64_t localRef = requiredInteger(packet, "referenciaLocal");
        if (localRef <= 0)
            throw PacketError("Pacote de fechamento invalido: membro referenciaLocal sem valor");
        const std::int64_t serverRef = requiredInteger(packet, "referenciaServidor");
        const std::int64_t user = requiredInteger(packet, "usuarioRef");
        const std::string number = qv::trim(requiredText(packet, "numeroCaixa"));
        const std::string machine = qv::trim(requiredText(packet, "numeroMaquina"));
        const std::string open = qv::toUpperAscii(qv::trim(requiredText(packet, "aberto")));
        if (open != "S" && open != "N")
            throw PacketError("Pacote de fechamento invalido: membro aberto deve ser S ou N");
        const auto opening = requiredMoment(packet, "dataHoraAbertura");
        const auto closing = requiredMoment(packet, "dataHoraFechamento");
        const std::string status = requiredText(packet, "status");
        const auto changed = requiredMoment(packet, "ultimaAlteracao");
        const auto openingAmount = optionalOpeningAmount(packet);
        const Json items = requiredArrayText(packet, "itensJson");
        const Json movements = requiredArrayText(packet, "movimentosJson");
        for (const Json& m : movements) {
            requiredInteger(m, "ReferenciaLocal");
            requiredText(m, "Descricao");
            if (!required(m, "Valor").is_number())
                throw PacketError("Pacote de fechamento invalido: membro movimentosJson.Valor nao e um numero");
        }
        for (const Json& i : items) {
            requiredInteger(i, "ReferenciaLogin");
            requiredInteger(i, "ReferenciaLocalRegistro");
        }
        // One packet keeps the store's writer a bounded time, as one document does.
        if (const std::size_t rows = movements.size() + items.size(); rows > kMostDocumentRows)
            throw PacketError("Fechamento de caixa com " + qv::formatNumber(static_cast<long double>(rows), 0) +
                              " linhas (movimentos e vendas): o servidor recebe até " +
                              qv::formatNumber(static_cast<long double>(kMostDocumentRows), 0) +
                              " por envio. Nada dele foi gravado: feche este caixa e abra outro antes de mais" +
                              " movimentos, e peça ao suporte que envie este em partes.");

        // A packet writes the calling cashier's sessions and movements only: each of a session's
        // packets is sent under the login of the session's user.
        const std::int64_t caller = ctx.principal.user;
        if (user != caller)
            throw OtherCashier(user);
        for (const Json& m : movements)
            if (integer(m, "ReferenciaLocal") >= kFirstLocalReference && integer(m, "Usuario_Ref") != caller)
                throw OtherCashier(integer(m, "Usuario_Ref"));

        // A packet needs the rights of the rows it writes, as they are written online: the
        // cashier's own session as its opening and closing (any user, its own), its movements and
        // the links of its sales as the movements' route and the sales' import (the records'
        // insert right). Refused whole: nothing of it is written.
        const Callers recordsInsert = Callers::form("Registro", Right::Insert);
        if ((!movements.empty() || !items.empty()) && !ctx.server.holdsRight(ctx.principal, "Registro", Right::Insert)) {
            const std::string why = "Usuário sem permissão para gravar os movimentos e as vendas de um fechamento de caixa (" +
                                    recordsInsert.describe() + "): peça a liberação ao administrador";
            return Reply::json(Json{{"erro", why}, {"error", why}}, 403);
        }

        RecordStore& store = ctx.server.records();
        const Author author = ctx.author();
        const TableInfo& sessions = dictionaryTable("FechamentoCaixa");
        const TableInfo& cash = *findTableById(104);
        auto ownedByCaller = [&](const TableInfo& table, std::int64_t key) {
            const std::optional<Json> row = store.get(company, table, key);
            if (row && integer(*row, "usuario_Ref") != caller)
                throw OtherCashier(integer(*row, "usuario_Ref"));
            return row.has_value();
        };
        std::int64_t ref = 0;
        std::vector<std::string> notTaken;   // what of the packet was not written, and why
        store.batch([&] {
            notTaken.clear();
            ensureLinkTable(store);
            const std::string key = machine + "|" + std::to_string(localRef) + "|" + opening.value_or("");
            if (serverRef > 0 && ownedByCaller(sessions, serverRef))
                ref = serverRef;
            else if (auto known = importedUnder(store, author, "fechamentocaixa", key)) {
                ownedByCaller(sessions, *known);
                ref = *known;
            }
            Json row{{"aberto", open},
                     {"usuario_Ref", user},
                     {"dataHoraAbertura", nullable(opening)},
                     {"dataHoraFechamento", nullable(closing)},
                     {"status", status.empty() ? std::string("Ativo") : status},
                     {"numeroCaixa", number},
                     {"numeroMaquina", machine},
                     {"ultimaAlteracao", nullable(changed)}};
            if (openingAmount)
                row["valorAbertura"] = openingAmount->toDouble();
            if (ref > 0) {
                store.update(author, sessions, ref, row);
            } else {
                std::string name;
                if (auto u = store.get(company, dictionaryTable("usuario"), user))
                    name = textNoCase(*u, "nome").substr(0, 20);
                row["nome"] = name;
                row["suprimento"] = 0;
                row["sangria"] = 0;
                ref = store.insert(author, sessions, row);
                keepImportKey(store, author, "fechamentocaixa", key, ref);
            }
            for (const Json& m : movements) {
                const std::int64_t local = integer(m, "ReferenciaLocal");
                if (local < kFirstLocalReference) {
                    // Stored online: the server has it already, unless it was deleted since.
                    if (!liveRows(store, company, cash, {equalsInteger("referencia", local)}).empty())
                        ownedByCaller(cash, local);
                    else
                        notTaken.push_back("movimento " + std::to_string(local) + " (" + textNoCase(m, "Descricao") +
                                           ") não existe mais no servidor: foi excluído depois de gravado, e não é gravado de novo");
                    continue;
                }
                const std::string movementKey = machine + "|" + std::to_string(local);
                Json mv{{"descricao", textNoCase(m, "Descricao")},
                        {"valor", m.at("Valor")},
                        {"caixa_NFCe", textNoCase(m, "Caixa_NFCe")},
                        {"usuario_Ref", integer(m, "Usuario_Ref")},
                        {"dataCadastro", textNoCase(m, "DataCadastro").substr(0, 23)},
                        {"ultimaAlteracao", textNoCase(m, "UltimaAlteracao").substr(0, 23)},
                        {"status", "Ativo"},
                        {"obs", textNoCase(m, "Obs")}};
                if (auto known = importedUnder(store, author, "registrocaixa", movementKey)) {
                    ownedByCaller(cash, *known);
                    store.update(author, cash, *known, mv);
                } else
                    keepImportKey(store, author, "registrocaixa", movementKey, store.insert(author, cash, mv));
            }
            for (const Json& i : items) {
                const std::int64_t login = integer(i, "ReferenciaLogin");
                const std::int64_t local = integer(i, "ReferenciaLocalRegistro");
                if (local <= 0) {
                    notTaken.push_back("venda " + std::to_string(integer(i, "ReferenciaLocal")) +
                                       " do caixa sem a referência local do registro: não é vinculada ao caixa");
                    continue;
                }
                if (auto sale = saleOf(store, company, login, local)) {
                    // Only the cashier's own sales join its session.
                    if (auto other = otherCashierOf(store, company, *sale, caller))
                        throw OtherCashier(*other, sale->ref);
                    linkSaleToNamingSession(store, author, ref, sale->ref);
                    continue;
                }
                store.withDatabase([&](SqliteDatabase& db) {
                    auto st = db.prepare("INSERT OR IGNORE INTO cash_pending_links (company, session, login, local)"
                                         " VALUES (?, ?, ?, ?)");
                    st.bindAll(company, ref, login, local);
                    st.execute();
                });
            }
            if (open == "N")
                keepSessionPayments(store, company, ref);
        });
        Json answer{{"referencia", ref}};
        if (!notTaken.empty()) {
            std::string text = "Fechamento de caixa gravado; não gravados: ";
            for (std::size_t k = 0; k < notTaken.size(); ++k)
                text += (k ? "; " : "") + notTaken[k];
            answer["mensagem"] = text + ".";
        }
        return Reply::json(answer);
    } catch (const OtherCashier& e) {
        return Reply::json(Json{{"erro", e.what()}, {"error", e.what()}}, 403);
    } catch (const PacketError& e) {
        return Reply::json(Json{{"erro", e.what()}}, 400);
    } catch (const AggregateError& e) {
        return Reply::json(Json{{"erro", e.what()}}, 400);
    }
}

} // namespace

void resolvePendingCashLinks(RecordStore& store, const Author& author, std::int64_t importedSale)
{
    ensureLinkTable(store);
    struct Pending {
        std::int64_t session, login, local;
    };
    std::vector<Pending> pending;
    store.withDatabase([&](SqliteDatabase& db) {
        auto st = db.prepare("SELECT session, login, local FROM cash_pending_links WHERE company = ?");
        st.bind(1, author.company);
        while (st.step())
            pending.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2)});
    });
    const TableInfo& sessions = dictionaryTable("FechamentoCaixa");
    for (const Pending& p : pending) {
        auto sale = saleOf(store, author.company, p.login, p.local);
        if (!sale)
            continue;
        // The sale the caller has just stored is its own when its rows name nobody.
        if (sale->ref == importedSale && !sale->cashier)
            sale->cashier = author.user;
        // A session named another cashier's sale before it arrived: the link is not made (the
        // sale stays in its own cashier's session) and goes, as the packet would have been
        // refused had the sale been there.
        const std::optional<Json> session = store.get(author.company, sessions, p.session);
        if (session && !otherCashierOf(store, author.company, *sale, integer(*session, "usuario_Ref")))
            linkSaleToNamingSession(store, author, p.session, sale->ref);
        store.withDatabase([&](SqliteDatabase& db) {
            auto st = db.prepare("DELETE FROM cash_pending_links WHERE company = ? AND session = ? AND login = ? AND local = ?");
            st.bindAll(author.company, p.session, p.login, p.local);
            st.execute();
        });
    }
}

void registerCashOfflineRoutes(Server& server)
{
    server.addRoute("POST", "SincronizarFechamentoCaixaOffline", Callers::anyUser(), synchroniseSession, {.services = {"Adm"}});
}

} // namespace qv::server
