/*
 * Serves the bank-slip, remittance, bank-return and simulated payment endpoints, which
 * registerChargesRoutes attaches to the server with the right each one needs. Slips live in the
 * record store: issueTitle creates or refreshes a title, makeRemittance numbers titles into a bank
 * file, loadReturn reads the bank's answer without writing, and executeReturn or cancelReturn then
 * applies one row of it. Two title members, the charge and cancellation remittance numbers, carry
 * a slip's state between these steps. Payment charges stay outside the store, in one mutex-guarded
 * service per data folder that is saved to a JSON file.
 */
#include "charges_routes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "base64.h"
#include "cnab_remittance.h"
#include "cnab_return.h"
#include "filter_expression.h"
#include "hash.h"
#include "currency.h"
#include "json_member.h"
#include "row_access.h"
#include "route_path.h"
#include "server.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Answered with status 403 when the company segment of the path is not the caller's own.
const char* const kOtherCompany = "Empresa não confere com as credenciais";

// "yyyy-mm-dd" as the stored date-time text, or nothing.
std::optional<std::string> isoDate(const std::string& s)
{
    // Length and dashes come first, so the digit loop and the substr calls below can index the
    // text without going out of range.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    // Positions 4 and 7 are the dashes just tested; the other eight must be digits, or std::stoi
    // below could throw or accept a sign or a space.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!isAsciiDigit(s[i]))
            return std::nullopt;
    const int m = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    // The added midnight gives the same text form that loadReturn puts on the dates it reports.
    return s + "T00:00:00.000";
}

// Title rows. A title points to its installment by "registro_Ref" and to its bank account by
// "banco_Ref".
const TableInfo& titles() { return requiredTable("boleto"); }

// The account's remittance layout ("layoutBoleto"): "0" the 400 positions, "1" the 240 ones;
// left empty, 400 for the banks whose 400-position layout is written here and 240 for the others.
bool remittanceIn400(const Json& account)
{
    // A filled-in layout other than "0" means 240. The bank is looked at only when the setting is
    // blank, so an explicit "0" on a bank without a 400-position writer still returns true here,
    // and makeRemittance refuses it.
    const std::string layout = qv::trim(textNoCase(account, "layoutBoleto"));
    if (layout.empty())
        return cnab400Bank(textNoCase(account, "numero"));
    return layout == "0";
}
// Installment rows, the debts that slips collect. "executado" = "Sim" marks one as settled and
// "status" = "Excluido", in any letter case, marks one as removed.
const TableInfo& installments() { return requiredTable("registro"); }

// The date (yyyy-mm-dd) of a title's record, the document date its slip prints from (Sicredi's
// year): its "dataCadastro", else its "data"; empty when the record is gone.
std::string titleRecordDate(RecordStore& store, std::int32_t company, const Json& title)
{
    auto row = store.get(company, installments(), integer(title, "registro_Ref"));
    if (!row)
        return {};
    // The stored value is a date with a time, so the first 10 characters are kept. An empty text
    // passes through substr as empty, without throwing.
    const std::string date = textNoCase(*row, "dataCadastro");
    return (date.empty() ? textNoCase(*row, "data") : date).substr(0, 10);
}

// The instalment a title's record holds ("numeroParcela"), as the slip prints and composes it; 1
// when the record has none.
int titleInstallment(RecordStore& store, std::int32_t company, const Json& title)
{
    auto row = store.get(company, installments(), integer(title, "registro_Ref"));
    // A missing row and a number outside 1 to 999 both end as 1, so the slip always gets a number
    // of at most three digits. Number 12 stays 12; 0 and 1000 become 1.
    const std::int64_t n = row ? integer(*row, "numeroParcela") : 0;
    return n >= 1 && n <= 999 ? static_cast<int>(n) : 1;
}

// The account's agency digit as the program's slip reads it: "digitoAG", else "digitoAgencia".
std::string agencyDigitOf(const Json& account)
{
    const std::string d = textNoCase(account, "digitoAG");
    return d.empty() ? textNoCase(account, "digitoAgencia") : d;
}

// The own company's CNPJ or CPF, as the slip's beneficiary carries it.
std::string ownCompanyDocument(RecordStore& store, std::int32_t company)
{
    // The loop returns on its first pass: the first live own-company row is the one used, the same
    // choice makeRemittance makes, and the text is empty when there is none.
    for (const Json& m : liveRows(store, company, requiredTable("minhaempresa"), {}))
        return textNoCase(m, "cnpjCpf");
    return {};
}

// The account an installment's slips go to: its own, or, when it was made before its payment form
// had one, the payment form's account now (0: none).
std::int64_t slipAccount(RecordStore& store, std::int32_t company, const Json& installment)
{
    const std::int64_t own = integer(installment, "banco_Ref");
    if (own > 0)
        return own;
    // The installment's own account wins. For example, with "banco_Ref" 0 and payment form 3,
    // whose "banco_Ref" is 8, the slip goes to account 8. The page completer for
    // "emissaoBoletoAtiva" repeats this rule in bulk, so the two must change together.
    const std::int64_t form = integer(installment, "tipoDocumento_Ref");
    auto f = form > 0 ? store.get(company, requiredTable("tipodocumento"), form) : std::nullopt;
    // A negative reference on the payment form is raised to 0, so callers have a single value to
    // test for "no account".
    return f ? std::max<std::int64_t>(integer(*f, "banco_Ref"), 0) : 0;
}

Reply readTitles(RequestContext& ctx)
{
    // The screens send short lower-case keys, and these are renamed to the title's columns before
    // the generic read. A key not in the list passes on unchanged, for readRecords to handle.
    Pairs filter;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "registroref") filter.emplace_back("registro_Ref", v);
        else if (k == "bancoref") filter.emplace_back("banco_Ref", v);
        else if (k == "empresaref") filter.emplace_back("empresa_Ref", v);
        else if (k == "remessacobranca") filter.emplace_back("numeroRemessa_Cobranca", v);
        else if (k == "remessacancelamento") filter.emplace_back("numeroRemessa_Cancelamento", v);
        else if (k == "verificarboletoemitido") continue;   // every title of the account answers it
        else filter.emplace_back(k, v);
    }
    return ctx.server.readRecords(ctx, titles(), filter);
}

// POST BoletoRemessa / BoletoRemessaAsaas / BoletoNossoNumero: the named members of a title.
Reply updateTitle(RequestContext& ctx, std::initializer_list<const char*> members)
{
    // Only members on the caller's list are copied from the body, so each route can change its own
    // columns and nothing else. A listed member that the body lacks is left out of the change and
    // keeps its stored value, and the name stored is the list's spelling, whatever letter case the
    // body used.
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const std::int64_t ref = integer(body, "referencia");
    if (ref <= 0)
        return Reply::error(400, "Boleto sem referência");
    Json change = Json::object();
    for (const char* m : members)
        if (const Json* v = memberNoCase(body, m))
            change[m] = *v;
    // A false result from update is taken as "no such title" and answered with the reference that
    // was asked for.
    if (!ctx.server.records().update(ctx.author(), titles(), ref, change))
        return Reply::error(400, "Boleto não encontrado: " + std::to_string(ref));
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// The installment's latest title still active (cancellation number 0), or nothing.
std::optional<Json> activeTitle(RecordStore& store, std::int32_t company, std::int64_t installment)
{
    // The last row read wins, and only then is its cancellation number tested. When the latest
    // title is cancelled the answer is nothing, even if an earlier title of the installment still
    // has 0. Any non-zero number, including -1, ends a title's active life.
    std::optional<Json> last;
    for (Json& t : liveRows(store, company, titles(), {equalsInteger("registro_Ref", installment)}))
        last = std::move(t);
    if (last && integer(*last, "numeroRemessa_Cancelamento") == 0)
        return last;
    return std::nullopt;
}

// Where the stand-in says an Asaas title's PDF is: an https address of a reserved name that no
// machine answers (the stand-in makes no charge at Asaas).
const char* const kAsaasPdf = "https://asaas.servidor-local.invalid/b/pdf/";

// First refuses an installment that already has an active title, SecondCopy refuses one that has
// none, and Asaas does whichever of the two fits.
enum class Issue { First, SecondCopy, Asaas };

// GET GerarBoletoFSC[2Via]/<installment>/<company>/<due yyyy-mm-dd>/<interest>, and
// GerarBoletoAsaas/... (one route for the first issue and the second copy).
Reply issueTitle(RequestContext& ctx, Issue kind)
{
    // All four path segments are checked before the store is touched: a positive installment, the
    // caller's company, a due date and interest of zero or more.
    const auto installment = positiveReference(pathSegment(ctx, 0));
    if (!installment)
        return Reply::error(400, "Parcela inválida: " + pathSegment(ctx, 0));
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, kOtherCompany);
    const auto due = isoDate(pathSegment(ctx, 2));
    if (!due)
        return Reply::error(400, "Vencimento inválido: " + pathSegment(ctx, 2));
    const auto interest = parseDecimal(pathSegment(ctx, 3));
    if (!interest || *interest < 0)
        return Reply::error(400, "Juros inválidos: " + pathSegment(ctx, 3));
    RecordStore& store = ctx.server.records();
    const Author author = ctx.author();
    std::int64_t title = 0;
    // The lambda given to batch returns nothing, so a refusal is left in this text and turned into
    // a reply afterwards. Each refusal returns before the first write of its path, so a refused
    // request changes no row.
    std::string refused;
    store.batch([&] {
        auto row = store.get(author.company, installments(), *installment);
        if (!row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido") {
            refused = "Parcela não encontrada: " + std::to_string(*installment);
            return;
        }
        if (qv::toLowerAscii(textNoCase(*row, "executado")) == "sim") {
            refused = "Parcela já executada: " + std::to_string(*installment);
            return;
        }
        // The slip's value is the installment's total plus the interest in the path, added as
        // Currency rather than as doubles. A total of 150.25 with interest 1.10 gives 151.35.
        const Currency value = Currency::fromDouble(number(*row, "valorTotal")) + Currency::fromDouble(*interest);
        const std::string now = RecordStore::nowRecord();
        // An Asaas request becomes a second copy when an active title exists, so asking twice for
        // the same installment refreshes one title instead of creating two.
        const bool secondCopy = kind == Issue::SecondCopy ||
                                (kind == Issue::Asaas && activeTitle(store, author.company, *installment).has_value());
        if (secondCopy) {
            auto active = activeTitle(store, author.company, *installment);
            if (!active) {
                refused = "Boleto ativo não encontrado para a parcela " + std::to_string(*installment);
                return;
            }
            title = integer(*active, "referencia");
            // A second copy keeps the title's row, its "nosso número" and its remittance numbers;
            // only the due date, the value and the print time change. The bank can therefore still
            // match its return to the same title.
            store.update(author, titles(), title, Json{{"vencimento", *due}, {"valor", value.toDouble()}, {"dataImpressao", now}});
            return;
        }
        if (activeTitle(store, author.company, *installment)) {
            refused = "A parcela já tem boleto ativo: emita a segunda via";
            return;
        }
        // The account is settled before anything is written. An installment with no account of its
        // own and none through its payment form is refused here, while no number has yet been
        // taken.
        const std::int64_t bank = slipAccount(store, author.company, *row);
        auto account = bank > 0 ? store.get(author.company, requiredTable("banco"), bank) : std::nullopt;
        if (!account) {
            refused = "Parcela sem conta bancária para o boleto";
            return;
        }
        // When the account came from the payment form it is written to the installment now, so a
        // later change to that form no longer moves this installment to another account.
        if (integer(*row, "banco_Ref") != bank)   // the title's account becomes the installment's
            store.update(author, installments(), *installment,
                         Json{{"banco_Ref", bank}, {"banco_Desc", textNoCase(*account, "descricao")}});
        // The account's next "nosso número", taken in this transaction.
        const std::int64_t ourNumber = integer(*account, "nossoNumero") + 1;
        store.update(author, requiredTable("banco"), bank, Json{{"nossoNumero", ourNumber}});
        // Both remittance numbers start at 0. activeTitle reads a cancellation number of 0 as
        // active, and makeRemittance reads the pair 0 and 0 as a title still to be sent to the
        // bank.
        title = store.insert(author, titles(),
                             Json{{"registro_Ref", *installment}, {"banco_Ref", bank},
                                  {"banco_Desc", textNoCase(*account, "descricao")}, {"nossoNumero", std::to_string(ourNumber)},
                                  {"valor", value.toDouble()}, {"vencimento", *due}, {"dataImpressao", now},
                                  {"empresa_Ref", integer(*row, "empresa_Ref")},
                                  {"empresa_Razao", textNoCase(*row, "empresa_Razao")}, {"status", "Ativo"},
                                  {"numeroRemessa_Cobranca", 0}, {"numeroRemessa_Cancelamento", 0}});
        // The id is built from the title's reference, which exists only after the insert, so it
        // takes a second write. Title 15 gets "pay_local_15".
        if (kind == Issue::Asaas) {
            const std::string id = "pay_local_" + std::to_string(title);
            store.update(author, titles(), title, Json{{"asaas_Id", id}, {"asaas_Pdf", kAsaasPdf + id}});
        }
        // "Sim" is the exact text that the "boletoemitido" filter compares with; a different
        // spelling here would make issued installments show up as not issued.
        store.update(author, installments(), *installment, Json{{"boletoGerado", "Sim"}});
    });
    if (!refused.empty())
        return Reply::error(400, refused);
    return Reply::text("{id:" + std::to_string(title) + "}");
}

// POST ExecutarRetornoBoletoFSC: settles the installment a return paid. A second execution of
// the same installment changes nothing.
Reply executeReturn(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const std::int64_t installment = integer(body, "registro_Ref");
    if (installment <= 0)
        return Reply::error(400, "Parcela inválida");
    // The checks and both updates share one batch, so an installment and its title are settled
    // together.
    RecordStore& store = ctx.server.records();
    const Author author = ctx.author();
    std::string refused;
    store.batch([&] {
        auto row = store.get(author.company, installments(), installment);
        if (!row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido") {
            refused = "Parcela não encontrada: " + std::to_string(installment);
            return;
        }
        // An installment already settled leaves without a refusal, so the reply is the same
        // success as the first time, and the payment date stored first is kept.
        if (qv::toLowerAscii(textNoCase(*row, "executado")) == "sim")
            return;
        const std::string paid = textNoCase(body, "dataPagamento");
        // The same received date goes to the installment as "pagamento" and to the title as
        // "dataPagamento". reversalStatus later reads the installment's copy to say which
        // settlement the bank undid.
        store.update(author, installments(), installment, Json{{"executado", "Sim"}, {"pagamento", paid}});
        // An installment without an active title is still settled; only the title's part is
        // skipped.
        if (auto t = activeTitle(store, author.company, installment))
            store.update(author, titles(), integer(*t, "referencia"), Json{{"dataPagamento", paid}, {"status", "Pago"}});
    });
    if (!refused.empty())
        return Reply::error(400, refused);
    return Reply::text("{id:" + std::to_string(installment) + "}");
}

// POST CancelarRetornoBoletoFSC: the bank reported the installment's title cancelled.
Reply cancelReturn(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const std::int64_t installment = integer(body, "registro_Ref");
    const std::string ourNumber = textNoCase(body, "nossoNumero");
    RecordStore& store = ctx.server.records();
    // An installment may have had several titles, so the "nosso número" picks the one meant. It is
    // compared as text, and the first match is changed and ends the search.
    for (const Json& t : liveRows(store, ctx.principal.company, titles(), {equalsInteger("registro_Ref", installment)})) {
        if (textNoCase(t, "nossoNumero") != ourNumber)
            continue;
        Json change{{"status", "Cancelado"}};
        // The non-zero number is what makes activeTitle stop returning this title. A number
        // already there is kept, because it names the remittance that carried the cancellation.
        // The value -1 is also what makeRemittance looks for when it picks the write-offs of
        // titles sent earlier.
        if (integer(t, "numeroRemessa_Cancelamento") == 0)
            change["numeroRemessa_Cancelamento"] = -1;
        store.update(ctx.author(), titles(), integer(t, "referencia"), change);
        return Reply::text("{id:" + std::to_string(integer(t, "referencia")) + "}");
    }
    return Reply::error(400, "Boleto não encontrado: " + ourNumber);
}

// GET EnviarEmailBoletoFSC/<installment>/<company>: nothing is sent; the request is kept in the
// outbox folder of the data folder.
Reply mailTitle(RequestContext& ctx)
{
    const auto installment = positiveReference(pathSegment(ctx, 0));
    if (!installment)
        return Reply::readError("parcela inválida: " + pathSegment(ctx, 0));
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, kOtherCompany);
    // The latest title has to be active; a cancelled or missing one is answered as a read error
    // and no file is written.
    auto title = activeTitle(ctx.server.records(), ctx.principal.company, *installment);
    if (!title)
        return Reply::readError("boleto ativo não encontrado para a parcela " + std::to_string(*installment));
    const std::filesystem::path folder = ctx.server.dataDir() / "email_saida";
    createPrivateFolders(folder);
    // The name is made of company, title and installment, so a repeated request for the same title
    // goes to the same file name. Title 15 of installment 7 in company 1 gives
    // "boleto_1_15_7.json".
    const std::string name = "boleto_" + std::to_string(ctx.principal.company) + "_" + std::to_string(integer(*title, "referencia")) +
                             "_" + std::to_string(*installment) + ".json";
    writePrivateFile(folder / name, title->dump(2));
    return Reply::json(Json::array({Json{{"referencia", integer(*title, "referencia")}, {"resultado", "E-mail registrado"}}}));
}

// What the return row carries as received: the screens show it with the fee added back and
// settle the title at that sum, so it is what the payer paid less the fee. Where the layout
// states what the payer paid (240, segment U) that is the sum, whether the bank took its fee
// from the credit or debits it apart (Caixa); elsewhere the credit is paid less the fee.
Currency receivedLessFee(const CnabTitle& t)
{
    // A zero payerPaid means the layout did not state it. With 100.00 paid by the payer and a fee
    // of 2.50 the row carries 97.50; without that sum, the credited value is used as it came and
    // no fee is taken off here.
    return t.payerPaid > Currency() ? t.payerPaid - t.fee : t.paid;
}

// A date of the file (yyyy-mm-dd...) as the shop reads it, dd/mm/yyyy.
std::string dayMonthYear(const std::string& iso)
{
    // Text shorter than a full date is returned as it is, which also keeps the substr calls below
    // from throwing.
    if (iso.size() < 10)
        return iso;
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// What a rejection says: the movement and each motive the bank gives, in its table's words (a
// code its table lacks is shown as it came), and what the shop does about it.
std::string rejectionStatus(bool layout400, const std::string& bank, const CnabTitle& t)
{
    std::string motives;
    // Motives come as one string of two-character codes side by side, and a lone last character is
    // ignored. Blank and "00" pairs say nothing and are passed over, so "0300  " yields just code
    // "03".
    for (std::size_t i = 0; i + 1 < t.motives.size(); i += 2) {
        const std::string_view code = std::string_view(t.motives).substr(i, 2);
        if (code == "  " || code == "00")
            continue;
        // The motive is looked up by layout, bank and movement together, since the same two
        // characters may mean different things in each.
        const std::string_view text = cnabRejectionMotive(layout400, bank, t.movement, code);
        if (!motives.empty())
            motives += "; ";
        motives.append(code);
        motives += ' ';
        if (text.empty())
            motives += "(motivo fora da tabela do banco)";
        else
            motives.append(text);
    }
    return "Rejeitado pelo banco (ocorrência " + t.movement + ")" + (motives.empty() ? std::string(", sem motivo informado") : ": " + motives) +
           ". Corrija o boleto e envie-o em nova remessa.";
}

// What a reversal says: the bank's words for it and the settlement it undoes, the liquidation of
// this file's row or the installment's settlement in the system, for the shop to reopen.
std::string reversalStatus(bool layout400, const std::string& bank, const CnabTitle& t, const Json* title,
                           const std::optional<Json>& installment, const Json* earlierRow)
{
    // The sentence is built from the bank's side first and then takes one of four endings, tested
    // in this order: a liquidation in the same file, no such title, an installment not settled
    // here, and a settlement that the shop has to reopen.
    std::string s = "Estorno pelo banco (ocorrência " + t.movement;
    const std::string_view words = cnabReversal(layout400, bank, t.movement);
    if (!words.empty()) {
        s += ' ';
        s.append(words);
    }
    s += ")";
    if (t.paymentDate.size() >= 10)
        s += " em " + dayMonthYear(t.paymentDate);
    if (earlierRow) {
        // A const JSON object must already hold the key it is indexed by. That is met because
        // loadReturn puts "dataPagamento" in every row, as null when the bank gave no date, and
        // is_string below tells the two apart.
        const Json& paidOn = (*earlierRow)["dataPagamento"];
        return s + ": desfaz a liquidação da linha " + std::to_string(integer(*earlierRow, "linha")) + " deste arquivo" +
               (paidOn.is_string() ? " (" + dayMonthYear(paidOn.get<std::string>()) + ")" : std::string()) +
               ", que não deve ser executada.";
    }
    if (!title)
        return s + ": boleto não existe no sistema.";
    // The installment row may be absent even though the title exists; that case counts as not
    // settled and takes the next return, so the dereference further down is reached only with a
    // row.
    const bool executed = installment && qv::toLowerAscii(textNoCase(*installment, "executado")) == "sim";
    if (!executed)
        return s + ": a parcela " + std::to_string(integer(*title, "registro_Ref")) + " não está liquidada no sistema.";
    const std::string paidOn = textNoCase(*installment, "pagamento");
    return s + ": a liquidação da parcela " + std::to_string(integer(*title, "registro_Ref")) +
           (paidOn.size() >= 10 ? " de " + dayMonthYear(paidOn) : std::string()) +
           " foi desfeita pelo banco: reabra-a com \"Recuperar Pgto\" no registro.";
}

// POST CarregarRetornoBoletoFSC/ + {referencia: the account, arquivo: the return file in Base64}:
// one row per paid or written-off title of the file, with what executing it would do, and one per
// rejection, reversal, unknown code or detail without a title, saying what the bank said. A file
// that is not the account's, or not a well-formed return, is refused naming its line and field.
Reply loadReturn(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    // The account has to belong to the caller's company. It then fixes the bank, agency and number
    // that the readers compare the file with, and the set of titles a detail can match.
    const std::int64_t accountRef = integer(body, "referencia");
    RecordStore& store = ctx.server.records();
    auto account = accountRef > 0 ? store.get(ctx.principal.company, requiredTable("banco"), accountRef) : std::nullopt;
    if (!account)
        return Reply::text("Erro: conta bancária não encontrada: " + std::to_string(accountRef), 400);
    if (textNoCase(body, "nomeArquivo") == "Web")
        return Reply::text("Erro: retorno pela web não disponível no servidor local", 400);
    auto bytes = qv::tryBase64Decode(textNoCase(body, "arquivo"));
    if (!bytes || bytes->empty())
        return Reply::text("Erro: arquivo de retorno vazio ou não está em Base64", 400);
    const std::string firstLine = bytes->substr(0, bytes->find('\n'));
    // The layout is told from the first line alone: 400 characters, or 401 when the line ends in a
    // carriage return before the newline. Any other length goes to the 240 reader. The account's
    // "layoutBoleto" plays no part in this choice.
    const bool layout400 = firstLine.size() == 400 || (firstLine.size() == 401 && firstLine.back() == '\r');
    CnabAccount expected;
    expected.bank = textNoCase(*account, "numero");
    expected.agency = textNoCase(*account, "agencia");
    expected.account = textNoCase(*account, "conta");
    expected.beneficiary = textNoCase(*account, "convenio");
    // The agreement comes first and the code in the bank second, the same preference
    // makeRemittance uses for the beneficiary it writes in the file.
    if (expected.beneficiary.empty())
        expected.beneficiary = textNoCase(*account, "codigoNoBanco");
    std::vector<CnabTitle> read;
    try {
        read = layout400 ? readCnab400Return(*bytes, expected) : readCnab240Return(*bytes, expected);
    } catch (const CnabError& e) {
        return Reply::text(std::string("Erro: ") + e.what(), 400);
    }
    // Loaded once for the whole file. findTitle returns pointers into this vector and the composed
    // map keeps them too, so it must stay unchanged until the rows are built; it is const for
    // that.
    const std::vector<Json> accountTitles = liveRows(store, ctx.principal.company, titles(), {equalsInteger("banco_Ref", accountRef)});
    // A title is found by its number as the system keeps it, or else as the bank composes it in
    // its files (Banco do Brasil and Caixa put the convênio or the modality in front).
    std::map<std::string, const Json*> composed;
    bool composedBuilt = false;
    // Tries the stored number first, then the forms a bank composes from it. Stored numbers lose
    // their leading zeros before the comparison, so "000123" matches "123". If several titles
    // share a number, the last one read is returned.
    auto findTitle = [&](const std::string& ourNumber) -> const Json* {
        const Json* found = nullptr;
        for (const Json& a : accountTitles) {
            std::string n = textNoCase(a, "nossoNumero");
            // find_first_not_of gives npos for an empty or all-zero number; the min turns that
            // into the full length, so the text becomes empty instead of erase getting an odd
            // count.
            n.erase(0, std::min(n.find_first_not_of('0'), n.size()));
            if (n == ourNumber)
                found = &a;
        }
        if (found)
            return found;
        // Composing every title's number costs extra reads per title, so it waits for the first
        // number that has no direct match and is done at most once per request, even when the map
        // ends up empty.
        if (!composedBuilt) {
            composedBuilt = true;
            CnabSlipAccount slip;
            slip.bank = expected.bank;
            slip.agency = expected.agency;
            slip.agencyDigit = agencyDigitOf(*account);
            slip.account = expected.account;
            slip.accountDigit = textNoCase(*account, "digitoConta");
            slip.agreement = textNoCase(*account, "convenio");
            slip.beneficiaryCode = textNoCase(*account, "codigoNoBanco");
            slip.wallet = textNoCase(*account, "carteira");
            slip.subWallet = textNoCase(*account, "subcarteira");
            // The same test fills the like-named member in makeRemittance. The two should stay
            // equal, since numbers composed here have to match those that went out.
            slip.layout240 = integer(*account, "layoutBoleto") == 1;
            slip.companyDocument = ownCompanyDocument(store, ctx.principal.company);
            for (const Json& a : accountTitles) {
                // As the bank composes it, and, in a 240 return, as the remittance's segment P
                // named it (the number the slip prints, as the bank's layout places it).
                std::vector<std::string> forms{cnabComposedOurNumber(slip, textNoCase(a, "nossoNumero"))};
                if (!layout400)
                    forms.push_back(cnab240ComposedIdentification(slip, textNoCase(a, "nossoNumero"),
                                                                  titleRecordDate(store, ctx.principal.company, a),
                                                                  textNoCase(a, "vencimento").substr(0, 10),
                                                                  titleInstallment(store, ctx.principal.company, a)));
                // Zeros are stripped as for the stored numbers. A form that comes out empty is not
                // indexed, and where two titles compose to the same text the later one replaces
                // the earlier.
                for (std::string& c : forms) {
                    c.erase(0, std::min(c.find_first_not_of('0'), c.size()));
                    if (!c.empty())
                        composed[c] = &a;
                }
            }
        }
        const auto it = composed.find(ourNumber);
        return it == composed.end() ? nullptr : it->second;
    };
    Json rows = Json::array();
    // The rows of this file's liquidations by nosso número, so that a reversal later in the same
    // file names the row it undoes and keeps it from being executed.
    std::map<std::string, std::size_t> liquidatedRow;
    for (const CnabTitle& t : read) {
        const CnabMovement kind = layout400 ? cnab400Movement(expected.bank, t.movement) : cnab240Movement(expected.bank, t.movement);
        const bool paid = kind == CnabMovement::Liquidation;
        // Details that name no title, codes outside the bank's table, rejections and reversals
        // are listed with what they say, so that the user sees them; other movements (entry
        // confirmed, instructions accepted) settle nothing.
        std::string listed;
        // The order of the tests matters. A detail without a number is listed whatever its
        // movement is; only after that are informative movements dropped. Liquidations, write-offs
        // and reversals leave this text empty here and get their status further down.
        if (t.ourNumber.empty())
            listed = "Registro sem título (ocorrência " + t.movement + ")";
        else if (kind == CnabMovement::Unknown)
            listed = "Ocorrência desconhecida: " + t.movement;
        else if (kind == CnabMovement::Rejection)
            listed = rejectionStatus(layout400, expected.bank, t);
        else if (kind == CnabMovement::Information)
            continue;
        // An empty number skips the search: it could never name a title.
        const Json* title = t.ourNumber.empty() ? nullptr : findTitle(t.ourNumber);
        std::string status = "Boleto não existe no sistema";
        std::int64_t installment = 0;
        std::optional<Json> installmentRow;
        // The installment row is read afresh for each detail, so the status reflects what is
        // settled in the store now. Nothing in this method writes, so loading the same file again
        // before executing it gives the same rows.
        if (title) {
            installment = integer(*title, "registro_Ref");
            installmentRow = store.get(ctx.principal.company, installments(), installment);
            const bool executed = installmentRow && qv::toLowerAscii(textNoCase(*installmentRow, "executado")) == "sim";
            // The text "Boleto a executar" is compared literally in the reversal branch below, so
            // the two must be spelled the same. A write-off is reported as cancelled even when the
            // installment has been settled.
            status = kind == CnabMovement::WriteOff ? "Boleto cancelado" : executed ? "Boleto já executado" : "Boleto a executar";
        }
        if (kind == CnabMovement::Reversal && !t.ourNumber.empty()) {
            // A liquidation of this file still to execute is undone here; one executed already (the
            // file loaded before) is the installment's settlement, to be reopened.
            auto earlier = liquidatedRow.find(t.ourNumber);
            // Only a row still waiting to be executed can be undone inside the file. If its status
            // says it was already executed, the entry is set aside and reversalStatus talks about
            // the stored settlement instead.
            if (earlier != liquidatedRow.end() && textNoCase(rows[earlier->second], "status") != "Boleto a executar")
                earlier = liquidatedRow.end();
            // The pointer passed here refers into rows and is used only during the call, before
            // the push_back below can move anything.
            listed = reversalStatus(layout400, expected.bank, t, title, installmentRow,
                                    earlier == liquidatedRow.end() ? nullptr : &rows[earlier->second]);
            if (earlier != liquidatedRow.end()) {
                Json& undone = rows[earlier->second];
                undone["status"] = "Liquidação estornada neste arquivo (ocorrência " + t.movement + ", linha " +
                                   std::to_string(t.line) + ")";
                // Once undone, the liquidation is forgotten, so a second reversal of the same
                // number is not attached to it again. A new liquidation later in the file is
                // registered afresh.
                liquidatedRow.erase(earlier);
            }
        }
        if (!listed.empty())
            status = listed;
        // Taken before the push_back, so rows.size() is the index the new row is about to get.
        // With three rows present it stores 3, while that row's "referencia" shows 4. A
        // liquidation without a title is not registered, since there is nothing to execute.
        if (paid && title)
            liquidatedRow[t.ourNumber] = rows.size();
        // Dates the bank left out become JSON null rather than an empty text, and "registro_Ref"
        // is 0 when no title was found.
        rows.push_back(Json{{"referencia", static_cast<std::int64_t>(rows.size()) + 1},
                            {"nossoNumero", t.ourNumber},
                            {"empresa", title ? textNoCase(*title, "empresa_Razao") : std::string()},
                            {"banco", expected.bank},
                            {"agencia", expected.agency},
                            {"conta", expected.account},
                            {"valorOriginal", t.value.toDouble()},
                            {"desconto", t.discount.toDouble()},
                            {"juros", t.interest.toDouble()},
                            {"taxa", t.fee.toDouble()},
                            {"valorRecebido", receivedLessFee(t).toDouble()},
                            {"dataPagamento", t.paymentDate.empty() ? Json() : Json(t.paymentDate + "T00:00:00.000")},
                            {"dataCredito", t.creditDate.empty() ? Json() : Json(t.creditDate + "T00:00:00.000")},
                            {"dataVencimento", t.dueDate.empty() ? Json() : Json(t.dueDate + "T00:00:00.000")},
                            {"linha", t.line},
                            {"status", status},
                            {"registro_Ref", installment}});
    }
    if (rows.empty())
        return Reply::noRecords();
    return Reply::json(rows);
}

// GET GerarRemessaBoletoFSC/<title>;<title>;...;usuario=<user>;/<company>: the remittance of the
// chosen titles of one account in the FEBRABAN 240-position layout or the 400-position layout of
// Bradesco or Itaú (by the account's "layoutBoleto"; other banks have no 400 here), numbered from the account's
// "numeroRemessa". In one transaction: the account's number advances, entries get it as their
// "numeroRemessa_Cobranca" and titles cancelled in the system as their
// "numeroRemessa_Cancelamento", and the file is kept in "repositorioremessaboleto". Answer: the
// file record (Base64 content, name).
Reply makeRemittance(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, kOtherCompany);
    // The first segment mixes title references and the user in one list split by ";".
    // "12;15;usuario=3;" gives titles 12 and 15 and user 3. Empty pieces are skipped, a user that
    // is not a positive number becomes 0, and any other unreadable piece refuses the whole
    // request.
    std::vector<std::int64_t> chosen;
    std::int64_t user = 0;
    const std::string selection = ctx.segments.empty() ? std::string() : ctx.segments[0];
    std::size_t start = 0;
    while (start < selection.size()) {
        std::size_t end = selection.find(';', start);
        const std::string piece = selection.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? selection.size() : end + 1;
        if (piece.empty())
            continue;
        if (piece.rfind("usuario=", 0) == 0) {
            user = positiveReference(piece.substr(8)).value_or(0);
            continue;
        }
        auto ref = positiveReference(piece);
        if (!ref)
            return Reply::text("Erro: seleção inválida: " + piece, 400);
        chosen.push_back(*ref);
    }
    if (chosen.empty())
        return Reply::text("Erro: nenhum boleto selecionado para a remessa", 400);
    RecordStore& store = ctx.server.records();
    const Author author = ctx.author();
    Json answer;
    // Inside the batch every check reports by throwing invalid_argument, and the file text is
    // composed before the first update. A refusal therefore leaves the account's number and the
    // titles as they were, and its message becomes the 400 answer.
    try {
        store.batch([&] {
            std::vector<Json> rows;
            for (std::int64_t ref : chosen) {
                auto t = store.get(author.company, titles(), ref);
                if (!t)
                    throw std::invalid_argument("Boleto não encontrado: " + std::to_string(ref));
                rows.push_back(*t);
            }
            // The first chosen title decides the account. Every other title is compared with it in
            // the loop below, because a remittance belongs to one account.
            const std::int64_t bank = integer(rows.front(), "banco_Ref");
            auto account = store.get(author.company, requiredTable("banco"), bank);
            if (!account)
                throw std::invalid_argument("Conta bancária do boleto não encontrada");
            const std::string bankNumber = textNoCase(*account, "numero");
            const bool layout400 = remittanceIn400(*account);
            // The explicit 400 setting is checked against the bank here, since remittanceIn400
            // returns it without asking whether that bank has the layout.
            if (bankNumber.empty() || (layout400 && !cnab400Bank(bankNumber)))
                throw std::invalid_argument("Layout de remessa não disponível no servidor local");
            std::optional<Json> own;
            for (Json& m : liveRows(store, author.company, requiredTable("minhaempresa"), {}))
                if (!own)
                    own = std::move(m);
            CnabRemittance r;
            r.bank = bankNumber;
            r.bankName = textNoCase(*account, "descricao");
            r.companyDocument = own ? textNoCase(*own, "cnpjCpf") : std::string();
            r.companyName = own ? textNoCase(*own, "razaoSocial") : std::string();
            // The two beneficiary members have opposite preferences: this one takes the agreement
            // and falls back to the code in the bank, while beneficiaryCode below takes the code
            // and falls back to the agreement.
            r.beneficiary = textNoCase(*account, "convenio").empty() ? textNoCase(*account, "codigoNoBanco")
                                                                    : textNoCase(*account, "convenio");
            r.agency = textNoCase(*account, "agencia");
            r.agencyDigit = agencyDigitOf(*account);
            r.account = textNoCase(*account, "conta");
            r.accountDigit = textNoCase(*account, "digitoConta");
            const std::string wallet = textNoCase(*account, "carteira");
            // The 400 layout takes what stands before the slash and the 240 layout takes one
            // character. "17/019" gives "17" in the first and "1" in the second; without a slash
            // the 400 layout gets the whole text. walletText keeps the setting uncut.
            r.wallet = layout400 ? wallet.substr(0, wallet.find('/')) : wallet.substr(0, 1);
            r.walletText = wallet;
            r.codeInBank = textNoCase(*account, "codigoNoBanco");
            r.subWallet = textNoCase(*account, "subcarteira");
            r.layout240 = integer(*account, "layoutBoleto") == 1;
            r.transmissionCode = textNoCase(*account, "codigoTransmissao");
            r.species = textNoCase(*account, "especieDocumento");
            r.agreement = textNoCase(*account, "convenio");
            r.beneficiaryCode = textNoCase(*account, "codigoNoBanco").empty() ? r.agreement
                                                                              : textNoCase(*account, "codigoNoBanco");
            // The next number is only computed here. It reaches the account after the file has
            // been composed, so a refused remittance leaves no gap in the sequence.
            r.number = integer(*account, "numeroRemessa") + 1;
            const std::string now = RecordStore::nowRecord();
            r.date = now.substr(0, 10);
            // Takes the digits around the separators of the stored moment: a time of 14:03:07
            // becomes "140307".
            r.time = now.substr(11, 2) + now.substr(14, 2) + now.substr(17, 2);
            // Remembers which column each title's number must go to. Entries are added together
            // with r.titles, so a title skipped in the loop is neither in the file nor stamped.
            std::vector<std::pair<std::int64_t, bool>> marks;   // title, write-off
            for (const Json& t : rows) {
                const std::int64_t ref = integer(t, "referencia");
                // Tested before the title's state, so a title of another account stops the
                // remittance even if it would have been skipped.
                if (integer(t, "banco_Ref") != bank)
                    throw std::invalid_argument("Boletos de contas diferentes na mesma remessa: " + std::to_string(ref));
                const std::int64_t entry = integer(t, "numeroRemessa_Cobranca"), cancel = integer(t, "numeroRemessa_Cancelamento");
                CnabRemittanceTitle rt;
                // The pair of numbers gives the state. 0 and 0 is an entry still to send; 5 and -1
                // was sent in remittance 5 and waits for its write-off; 5 and 0, 5 and 6, or 0 and
                // -1 have nothing to send and are passed over without an error.
                if (entry == 0 && cancel == 0)
                    rt.writeOff = false;
                else if (entry > 0 && cancel == -1)
                    rt.writeOff = true;
                else
                    continue;   // cancelled before it was ever sent, or already in a remittance
                rt.ourNumber = textNoCase(t, "nossoNumero");
                // The document number sent to the bank is the installment's reference, not the
                // title's.
                rt.document = std::to_string(integer(t, "registro_Ref"));
                rt.dueDate = textNoCase(t, "vencimento").substr(0, 10);
                rt.issueDate = textNoCase(t, "dataImpressao").substr(0, 10);
                rt.documentDate = titleRecordDate(store, author.company, t);
                rt.installment = titleInstallment(store, author.company, t);
                rt.value = Currency::fromDouble(number(t, "valor"));
                auto payer = store.get(author.company, requiredTable("empresa"), integer(t, "empresa_Ref"));
                if (!payer)
                    throw std::invalid_argument("Pagador do boleto " + std::to_string(ref) + " não encontrado");
                // A payer with a "cnpj" is identified by it; the "cpf" is used when that is empty.
                rt.payerDocument = textNoCase(*payer, "cnpj").empty() ? textNoCase(*payer, "cpf") : textNoCase(*payer, "cnpj");
                rt.payerName = textNoCase(*payer, "razaoSocial");
                rt.payerAddress = textNoCase(*payer, "endereco");
                rt.payerDistrict = textNoCase(*payer, "bairro");
                rt.payerPostcode = textNoCase(*payer, "cep");
                rt.payerCity = textNoCase(*payer, "cidade");
                rt.payerState = textNoCase(*payer, "estado");
                // Interest, fine, discount and protest days are filled in for new entries only. A
                // write-off goes out with those members at their defaults.
                if (!rt.writeOff) {
                    // Registered as the slip states them, from the same settings of the account.
                    CnabAccountCharges charges;
                    charges.monthlyInterest = Currency::fromDouble(number(*account, "jurosMes"));
                    charges.fine = Currency::fromDouble(number(*account, "multa"));
                    charges.discount = Currency::fromDouble(number(*account, "descontoMes"));
                    charges.interestDays = static_cast<int>(integer(*account, "diasJuros"));
                    charges.discountDays = static_cast<int>(integer(*account, "diasDesconto"));
                    charges.discountKind = static_cast<int>(integer(*account, "tipoDesconto"));
                    applyAccountCharges(rt, charges);
                    rt.protestDays = static_cast<int>(integer(t, "diasProtesto"));
                }
                r.titles.push_back(rt);
                marks.emplace_back(ref, rt.writeOff);
            }
            // Reached when all the chosen titles were passed over; the account's number is not
            // spent on an empty file.
            if (r.titles.empty())
                throw std::invalid_argument("Nenhum boleto da seleção entra em remessa");
            const std::string file = layout400 ? writeCnab400Remittance(r) : writeCnab240Remittance(r);
            // From here on the writes begin: the account's number, the mark on each title sent,
            // then the stored copy of the file. They share the batch so that a title is not marked
            // as sent in a remittance that was not kept.
            store.update(author, requiredTable("banco"), bank, Json{{"numeroRemessa", r.number}});
            for (const auto& [ref, writeOff] : marks)
                store.update(author, titles(), ref,
                             Json{{writeOff ? "numeroRemessa_Cancelamento" : "numeroRemessa_Cobranca", r.number}});
            // Day, month, then the remittance number: number 12 made on 7 March gives
            // "CB070312.rem".
            const std::string name = "CB" + r.date.substr(8, 2) + r.date.substr(5, 2) + std::to_string(r.number) + ".rem";
            const std::string content = qv::base64Encode(file);
            // The size and the hash are those of the raw file, not of its Base64 text, so they can
            // be compared with the bytes the user saves.
            store.insert(author, requiredTable("repositorioremessaboleto"),
                         Json{{"data", now}, {"numeroRemessa", r.number}, {"banco_Ref", bank}, {"bancoNumero", bankNumber},
                              {"bancoDescricao", r.bankName}, {"agencia", r.agency}, {"conta", r.account},
                              {"usuario_Ref", user}, {"usuarioNome", author.userName}, {"nomeArquivo", name},
                              {"tamanho", static_cast<std::int64_t>(file.size())}, {"hashArquivo", qv::sha256Hex(file)},
                              {"remessaBase64", content}, {"disponivel", "S"}});
            answer = Json{{"arquivo", content}, {"nomeArquivo", name}, {"segmento", 0},
                          {"tamanho", static_cast<std::int64_t>(file.size())}};
        });
    } catch (const std::invalid_argument& e) {
        return Reply::text(std::string("Erro: ") + e.what(), 400);
    }
    return Reply::json(answer);
}

// GET RepositorioRemessaBoleto/<filter>: the history of generated remittances, newest first, in
// pages of 200 ("inicio" the offset). Keys: "banco" (0: all), "numremessa" (0: all),
// "datainicial"/"datafinal" (yyyy-mm-dd, on the generation moment), "id", and "conteudo=1" to
// bring the file itself; "consulta" is accepted.
Reply readRemittances(RequestContext& ctx)
{
    std::int64_t bank = 0, number = 0, id = 0, offset = 0;
    bool content = false;
    std::string from, to;
    for (const auto& [k, valor] : ctx.filter(0)) {
        const std::string& v = valor;   // clang 14 does not capture a structured binding
        // Reads a filter value of 1 to 12 digits. The length limit keeps std::stoll from
        // overflowing, and testing the digits first keeps it from throwing, so a bad value becomes
        // a read error that names its key.
        auto whole = [&](std::int64_t& out) {
            if (v.empty() || v.size() > 12 || !std::all_of(v.begin(), v.end(), isAsciiDigit))
                return false;
            out = std::stoll(v);
            return true;
        };
        bool ok = true;
        if (k == "banco") ok = whole(bank);
        else if (k == "numremessa") ok = whole(number);
        else if (k == "id") ok = whole(id);
        else if (k == "inicio") ok = whole(offset);
        else if (k == "conteudo") content = v == "1";
        else if (k == "datainicial") ok = isoDate(v).has_value(), from = v;
        else if (k == "datafinal") ok = isoDate(v).has_value(), to = v;
        else if (k == "consulta" || k == "databasecliente" || k == "versaodb" || k == "referencialogin") continue;
        else return Reply::readError("campo desconhecido: " + k);
        if (!ok)
            return Reply::readError("valor inválido para " + k + ": " + v);
    }
    std::vector<Json> rows = liveRows(ctx.server.records(), ctx.principal.company, requiredTable("repositorioremessaboleto"), {});
    // Newest first holds because the rows come oldest first. Paging by "inicio" depends on this
    // order staying the same from one call to the next.
    std::reverse(rows.begin(), rows.end());
    std::vector<Json> chosen;
    for (Json& r : rows) {
        const std::string day = textNoCase(r, "data").substr(0, 10);
        // Days are compared as text, which for yyyy-mm-dd gives calendar order. Both limits are
        // inclusive, because the stored moment was cut to its day. A numeric filter of 0 is not
        // applied.
        if ((id > 0 && integer(r, "referencia") != id) || (bank > 0 && integer(r, "banco_Ref") != bank) ||
            (number > 0 && integer(r, "numeroRemessa") != number) || (!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        // The file content is by far the largest member, so a history list leaves it out unless
        // "conteudo=1" asked for it.
        if (!content)
            r.erase("remessaBase64");
        chosen.push_back(std::move(r));
    }
    std::vector<std::string> page;
    // The offset counts rows after filtering. "inicio" 200 starts at the 201st match, and an
    // offset past the end gives an empty page.
    for (std::size_t i = static_cast<std::size_t>(offset); i < chosen.size() && page.size() < 200; ++i)
        page.push_back(chosen[i].dump());
    return Reply::rows(page);
}

// ---- the simulated payment service ------------------------------------------------------

struct PaymentCharge {
    // The key is the one the caller chose, and repeating it finds the same charge; the id is
    // numbered by the service. The status is "PENDENTE", "CANCELADA" or what
    // setPaymentChargeStatus put there, "PAGA" being the one asaasPixReturn reports as success.
    std::string key, id, status;
    std::int64_t cents = 0;
    std::string payload, expires;
};

// A reply prepared in advance, which paymentServiceRoute gives instead of its own. It is used
// "times" times before it leaves the queue, and a value of 0 or less is still used once, since the
// count is tested after serving.
struct CannedAnswer {
    int status = 200;
    std::string body, retryAfter;
    int times = 1;
};

// The mutex guards the members below it. It is not recursive, so saveCharges relies on its caller
// holding it and must not lock it again. "next" numbers charges and points of sale from one
// sequence.
struct PaymentService {
    std::filesystem::path file;   // the charges kept across restarts (no API key is written)
    std::mutex mutex;
    std::map<std::string, PaymentCharge> charges;       // by "<company>/<account>/<terminal>/<key>"
    std::map<std::string, nlohmann::json> terminals;    // by "<company>/<account>/<terminal>"
    std::deque<CannedAnswer> canned;
    std::int64_t next = 1;
};

// Guards the map and the first load of each service. It is released before a service's own mutex
// is taken, so the two locks are not held together.
std::mutex gServicesMutex;
// One service per data folder: a server restarted on the same folder finds its charges again.
std::map<std::string, std::shared_ptr<PaymentService>> gServices;

std::shared_ptr<PaymentService> paymentService(const Server& server)
{
    // The lock covers the reading of the file too, so two requests arriving first on the same
    // folder share one service instead of each loading its own. The map keeps a reference to it,
    // so a service lives until the process ends.
    std::lock_guard<std::mutex> lock(gServicesMutex);
    auto& s = gServices[server.dataDir().string()];
    if (!s) {
        s = std::make_shared<PaymentService>();
        s->file = server.dataDir() / "ServicoPagamento.json";
        std::error_code ec;
        if (std::filesystem::exists(s->file, ec)) {
            // Parsing with exceptions off turns a damaged file into a value that is not an object.
            // The service then starts with no charges, and the next save writes the file anew.
            const Json saved = Json::parse(qv::readWholeFile(s->file), nullptr, false);
            if (saved.is_object() && saved.contains("cobrancas") && saved["cobrancas"].is_object()) {
                for (const auto& [k, c] : saved["cobrancas"].items()) {
                    PaymentCharge ch;
                    ch.key = textNoCase(c, "chave");
                    ch.id = textNoCase(c, "id");
                    ch.status = textNoCase(c, "status");
                    ch.cents = integer(c, "valorCentavos");
                    ch.payload = textNoCase(c, "conteudo");
                    ch.expires = textNoCase(c, "expiraEm");
                    s->charges.emplace(k, ch);
                }
                // The counter is restored with the charges, so ids given after a restart do not
                // repeat earlier ones. A missing or negative value starts at 1.
                s->next = std::max<std::int64_t>(1, integer(saved, "proximo"));
            }
            if (saved.is_object() && saved.contains("caixas") && saved["caixas"].is_object())
                for (const auto& [k, t] : saved["caixas"].items())
                    s->terminals.emplace(k, t);
        }
    }
    return s;
}

// Writes the charges (called with the service's mutex held).
void saveCharges(PaymentService& s)
{
    Json charges = Json::object();
    for (const auto& [k, c] : s.charges)
        charges[k] = Json{{"chave", c.key}, {"id", c.id}, {"status", c.status}, {"valorCentavos", c.cents},
                          {"conteudo", c.payload}, {"expiraEm", c.expires}};
    Json terminals = Json::object();
    for (const auto& [k, t] : s.terminals) {
        Json kept = t;
        // The API key lives only in memory. After a restart a terminal is still listed as
        // configured, but "configurar" with an empty key finds no earlier one to reuse and asks
        // for it again.
        kept.erase("chaveAPI");
        terminals[k] = kept;
    }
    writePrivateFile(s.file, Json{{"cobrancas", charges}, {"caixas", terminals}, {"proximo", s.next}}.dump());
}

std::uint16_t crc16Ccitt(const std::string& data)
{
    // Bit-by-bit CRC, most significant bit first, starting from 0xFFFF with polynomial 0x1021 and
    // no final inversion. The usual test text "123456789" gives 0x29B1, which helps to check a
    // table-driven replacement.
    std::uint16_t crc = 0xFFFF;
    for (unsigned char c : data) {
        // The unsigned char in the loop matters: a signed byte above 127 would shift in ones and
        // spoil the high half.
        crc ^= static_cast<std::uint16_t>(c << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::string emvField(const std::string& id, const std::string& value)
{
    // One field is its id, its length in two digits and its value: id "54" with "10.50" gives
    // "540510.50". The length counts bytes, and a value has to stay under 100 of them to keep the
    // two digits.
    char len[8];
    std::snprintf(len, sizeof len, "%02zu", value.size());
    return id + len + value;
}

Json paymentError(const std::string& code, const std::string& message, bool repeat = false)
{
    // The errors made here leave "repetir" at false; a canned answer is the way to return one that
    // tells the caller to try again.
    return Json{{"erro", Json{{"codigo", code}, {"mensagem", message}, {"repetir", repeat}}}};
}

Json chargeAnswer(const PaymentCharge& c)
{
    // "referenciaExterna" carries the key the caller sent, not the longer map key with company,
    // account and terminal.
    return Json{{"status", c.status},
                {"id", c.id},
                {"valorCentavos", c.cents},
                {"referenciaExterna", c.key},
                {"qrCode", Json{{"conteudo", c.payload}}},
                {"expiraEm", c.expires}};
}

std::string isoIn(std::chrono::seconds ahead)
{
    // Formatted in UTC, which the final Z states. gmtime_r fills a local struct, so requests on
    // other threads do not overwrite each other's result.
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ahead);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool validTerminal(const std::string& t)
{
    // Letters, digits, "-" and "_" only, 1 to 64 characters. Leaving out "/" matters because the
    // terminal is one part of the slash-separated keys of both maps, and paymentTerminal matches
    // on the end of such a key.
    return !t.empty() && t.size() <= 64 && std::all_of(t.begin(), t.end(), [](char c) {
               return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
           });
}

// Whether the installments of a record use a payment form controlled by the service.
bool recordUsesService(RequestContext& ctx, std::int64_t record)
{
    RecordStore& store = ctx.server.records();
    const std::int32_t company = ctx.principal.company;
    // Reads the live installments whose "parcela_Ref" is the record, then the payment form of each
    // one. The first form whose "tipoControle" names the service ends the search; installments
    // without a form are passed over.
    ReadQuery q;
    q.deleted = false;
    q.conditions.push_back(equalsInteger("parcela_Ref", record));
    for (const std::string& text : store.read(company, installments(), q)) {
        const Json row = Json::parse(text);
        const std::int64_t form = integer(row, "tipoDocumento_Ref");
        if (form <= 0) continue;
        auto f = store.get(company, requiredTable("tipodocumento"), form);
        if (f && qv::toLowerAscii(qv::trim(textNoCase(*f, "tipoControle"))) == "rorav idero")
            return true;
    }
    return false;
}

// POST RoravIdero/<company>/<account>/<terminal>/<operation>
Reply paymentServiceRoute(RequestContext& ctx)
{
    // Queued answers come before every other check, even the company check, so whatever the next
    // request is it receives the queued reply. The inner block frees the mutex, which is taken
    // again further down.
    auto service = paymentService(ctx.server);
    {
        std::lock_guard<std::mutex> lock(service->mutex);
        if (!service->canned.empty()) {
            CannedAnswer& a = service->canned.front();
            // The reply is copied before the count drops, because "a" refers to the front element
            // and pop_front destroys it. A body that starts with "{" is sent as JSON and any other
            // as plain text.
            Reply r{a.status, a.body,
                    a.body.rfind("{", 0) == 0 ? "application/json; charset=utf-8" : "text/plain; charset=utf-8", {}};
            if (!a.retryAfter.empty()) r.headers.emplace_back("Retry-After", a.retryAfter);
            if (--a.times <= 0) service->canned.pop_front();
            return r;
        }
    }
    if (!companySegmentMatches(ctx, 0) || ctx.segments.size() < 4)
        return Reply::json(paymentError("ROTA", "Rota de cobranca invalida."), 403);
    const std::string account = pathSegment(ctx, 1), terminal = pathSegment(ctx, 2), op = pathSegment(ctx, 3);
    Json body;
    if (!ctx.jsonBody(body) || !body.is_object())
        return Reply::json(paymentError("CORPO", "Corpo invalido."), 400);
    // The company comes from the session and the rest from the path, so the same terminal name
    // under two companies or two accounts has separate settings and charges.
    const std::string prefix = std::to_string(ctx.principal.company) + "/" + account + "/" + terminal;

    // Answered before the account and terminal checks and without the service's mutex, because it
    // reads only the record store. A mode other than "registro" or a reference of 0 gives false
    // and an empty notice.
    if (op == "aviso-registro") {
        const std::int64_t ref = integer(body, "referencia");
        const bool uses = textNoCase(body, "modo") == "registro" && ref > 0 && recordUsesService(ctx, ref);
        std::string notice;
        if (uses)
            notice = "O registro " + std::to_string(ref) +
                     " tem parcelas pagas pela Rorav Idero. Estorne o pagamento pelo painel da loja antes de cobrar novamente.";
        return Reply::json(Json{{"tipoDocumentoRoravIdero", uses}, {"aviso", notice}});
    }
    const auto bank = positiveReference(account);
    if (!bank || !ctx.server.records().get(ctx.principal.company, requiredTable("banco"), *bank))
        return Reply::json(paymentError("CONTA", "Conta de recebimento nao encontrada."), 404);
    if (!validTerminal(terminal))
        return Reply::json(paymentError("CAIXA", "Caixa invalido."), 400);

    // Held to the end of the request. Looking up a key and adding its charge thus happen as one
    // step, and two simultaneous "criar" calls with one key cannot both add it.
    std::lock_guard<std::mutex> lock(service->mutex);
    if (op == "configuracao") {
        auto it = service->terminals.find(prefix);
        // A terminal never configured is a normal answer with "configurado" false, not an error.
        if (it == service->terminals.end())
            return Reply::json(Json{{"configurado", false}, {"ambiente", "TESTE"}, {"pontoDeVendaId", ""}, {"nome", ""}});
        Json out = it->second;
        // The API key is taken out of a copy, so the answer never carries it while the stored
        // settings keep it.
        out.erase("chaveAPI");
        return Reply::json(out);
    }
    if (op == "configurar") {
        const std::string env = textNoCase(body, "ambiente");
        if (env != "PRODUCAO" && env != "TESTE")
            return Reply::json(paymentError("AMBIENTE", "Ambiente invalido."), 400);
        auto old = service->terminals.find(prefix);
        std::string apiKey = textNoCase(body, "chaveAPI");
        // An empty key means "keep the one stored", but only while the environment stays the same;
        // moving between "TESTE" and "PRODUCAO" requires the new key.
        if (apiKey.empty() && old != service->terminals.end() && textNoCase(old->second, "ambiente") == env)
            apiKey = textNoCase(old->second, "chaveAPI");
        if (apiKey.empty())
            return Reply::json(paymentError("CHAVE", "Informe a chave de API do ambiente."), 400);
        std::string pdv = textNoCase(body, "pontoDeVendaId");
        // An activation code always yields a new point of sale, even when the body also names one.
        // With the counter at 4 the terminal becomes "pdv_4" and the next id made uses 5.
        if (!textNoCase(body, "codigoAtivacao").empty()) pdv = "pdv_" + std::to_string(service->next++);
        if (pdv.empty())
            return Reply::json(paymentError("ATIVACAO", "Informe o codigo de ativacao ou o ID do ponto de venda."), 400);
        service->terminals[prefix] = Json{{"configurado", true}, {"ambiente", env}, {"pontoDeVendaId", pdv},
                                          {"nome", textNoCase(body, "nome")}, {"chaveAPI", apiKey}};
        saveCharges(*service);
        return Reply::json(Json{{"configurado", true}, {"ambiente", env}, {"pontoDeVendaId", pdv}});
    }
    const std::string key = textNoCase(body, "chave");
    if (key.empty())
        return Reply::json(paymentError("CHAVE", "Chave ausente."), 400);
    // Looked up once for all the operations below. "criar" handles both outcomes, and the others
    // stop with 404 when the key has no charge.
    auto it = service->charges.find(prefix + "/" + key);
    if (op == "criar") {
        const Json* c = memberNoCase(body, "valorCentavos");
        // The value must be a JSON integer of cents from 1 to 9999999, that is 0.01 to 99999.99. A
        // decimal such as 10.5 is refused rather than rounded.
        if (!c || !c->is_number_integer() || c->get<std::int64_t>() < 1 || c->get<std::int64_t>() > 9999999)
            return Reply::json(paymentError("VALOR", "Valor invalido."), 400);
        const std::int64_t cents = c->get<std::int64_t>();
        // Repeating a key makes "criar" repeatable. The same key with 1050 cents twice gives one
        // charge and the same answer, whatever its status is by then; with 1100 the second time it
        // is refused with 409, since the key already stands for another sum.
        if (it != service->charges.end()) {
            if (it->second.cents != cents)
                return Reply::json(paymentError("CHAVE_REUTILIZADA", "Chave ja usada com outro valor."), 409);
            return Reply::json(chargeAnswer(it->second));
        }
        PaymentCharge ch;
        ch.key = key;
        ch.cents = cents;
        ch.id = "ri_" + std::to_string(service->next++);
        // A terminal the service has not activated charges nothing: the key ends unpaid, so the
        // terminal's next charge finds it over and starts a new one.
        if (auto t = service->terminals.find(prefix); t == service->terminals.end() || !t->second.value("configurado", false)) {
            ch.status = "CANCELADA";
            service->charges.emplace(prefix + "/" + key, ch);
            saveCharges(*service);
            return Reply::json(paymentError("CAIXA_NAO_ATIVADO", "Este caixa nao esta ativado na Rorav Idero. Ative-o em "
                                                                 "Configuracoes > Formas de Pagamento > Configurar Rorav Idero "
                                                                 "e cobre novamente."),
                               409);
        }
        // The payload is built from the id and the cents, so both must be set before it. Saving
        // precedes the answer, so a charge the caller knows of is already on disk.
        ch.status = "PENDENTE";
        ch.payload = pixPayload(ch.id, cents);
        ch.expires = isoIn(std::chrono::minutes(10));
        it = service->charges.emplace(prefix + "/" + key, ch).first;
        saveCharges(*service);
        return Reply::json(chargeAnswer(ch));
    }
    if (it == service->charges.end())
        return Reply::json(paymentError("NAO_ENCONTRADA", "Cobranca nao encontrada para a chave."), 404);
    if (op == "consultar" || op == "reconciliar")
        return Reply::json(chargeAnswer(it->second));
    if (op == "cancelar") {
        // Only a pending charge can be cancelled. A paid one keeps its status, and the caller
        // learns it from the answer, so the result of a cancel has to be read and not assumed.
        if (it->second.status == "PENDENTE") {
            it->second.status = "CANCELADA";
            saveCharges(*service);
        }
        return Reply::json(chargeAnswer(it->second));
    }
    return Reply::json(paymentError("OPERACAO", "Operacao desconhecida."), 404);
}

// The key of a charge of the simulated Asaas: "asaas/<company>/<id>".
std::string asaasKey(const RequestContext& ctx, const std::string& id)
{
    // The leading word keeps these charges apart from the terminals' ones in the shared map, whose
    // keys begin with a company number.
    return "asaas/" + std::to_string(ctx.principal.company) + "/" + id;
}

// GET GerarPagamentoPixAsaas/<amount, pt-BR>/<account>/<company>: "<id>;<payload>".
Reply asaasPixCharge(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 2))
        return Reply::error(403, kOtherCompany);
    // Turns the Brazilian form into a plain decimal: "1.234,56" loses its dot, its comma becomes a
    // dot, and "1234.56" is parsed.
    std::string digits;
    for (char c : pathSegment(ctx, 0)) {
        if (c == '.') continue;   // thousands groups
        digits += c == ',' ? '.' : c;
    }
    // The amount in exact decimals, within what a charge may carry (beyond it: refused, not a
    // failure of the server).
    std::optional<Currency> amount;
    // Text that cannot be parsed throws; the empty handler leaves amount without a value, and the
    // range test below then refuses it with the same message as a sum out of range.
    try {
        amount = Currency::parse(digits);
    } catch (const std::exception&) {
        // an amount that cannot be read is refused below as out of range
    }
    const bool inRange = amount && *amount > Currency() && *amount <= Currency::parse("999999999.99");
    const auto bank = positiveReference(pathSegment(ctx, 1));
    if (!inRange || !bank || !ctx.server.records().get(ctx.principal.company, requiredTable("banco"), *bank))
        return Reply::text("Erro: valor ou conta invalidos");
    // Currency's raw value counts ten-thousandths, so dividing by 100 gives cents: 1234.56 is
    // 12345600 raw and 123456 cents.
    const std::int64_t cents = amount->raw() / 100;
    auto service = paymentService(ctx.server);
    std::lock_guard<std::mutex> lock(service->mutex);
    PaymentCharge ch;
    ch.id = "pay_pix_" + std::to_string(service->next++);
    // No key comes from the caller on this route, so the generated id serves as both. Each call
    // makes a new charge, and repeating the request does not return the earlier one.
    ch.key = ch.id;
    ch.cents = cents;
    ch.status = "PENDENTE";
    ch.payload = pixPayload(ch.id, cents);
    // Kept under the company that made it: another company asking for the same id finds nothing.
    service->charges.emplace(asaasKey(ctx, ch.id), ch);
    saveCharges(*service);
    return Reply::text(ch.id + ";" + ch.payload);
}

// GET RetornoPagamentoPixAsaas/<id>/<account>/<company>: "SUCESSO" once paid.
Reply asaasPixReturn(RequestContext& ctx)
{
    if (!companySegmentMatches(ctx, 2))
        return Reply::error(403, kOtherCompany);
    auto service = paymentService(ctx.server);
    std::lock_guard<std::mutex> lock(service->mutex);
    // The id is searched under the caller's company only. The account segment of the path is not
    // used.
    auto it = service->charges.find(asaasKey(ctx, pathSegment(ctx, 0)));
    if (it == service->charges.end())
        return Reply::text("Erro: cobranca nao encontrada");
    // Any status other than "PAGA" reads as pending, a cancelled charge included. No route here
    // sets "PAGA"; it arrives through setPaymentChargeStatus.
    return Reply::text(it->second.status == "PAGA" ? "SUCESSO" : "PENDENTE");
}

// GET GerarPagamentoCartaoAsaas/<installment>/<company>/<card installments>: the installment's
// card link (an https address on a reserved name no machine answers).
Reply asaasCardLink(RequestContext& ctx)
{
    const auto installment = positiveReference(pathSegment(ctx, 0));
    if (!installment)
        return Reply::error(400, "Parcela inválida: " + pathSegment(ctx, 0));
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, kOtherCompany);
    const auto times = positiveReference(pathSegment(ctx, 2));
    // Card installments go from 1 to 24; zero and text that is not a positive number already fail
    // in positiveReference.
    if (!times || *times > 24)
        return Reply::error(400, "Número de parcelas inválido: " + pathSegment(ctx, 2));
    RecordStore& store = ctx.server.records();
    auto row = store.get(ctx.principal.company, installments(), *installment);
    if (!row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido")
        return Reply::error(400, "Parcela não encontrada: " + std::to_string(*installment));
    // The link is written once. A later request still answers success, but keeps the first link
    // and the number of card installments stored with it, even if it names another number.
    if (textNoCase(*row, "asaas_InvoiceUrl").empty())
        store.update(ctx.author(), installments(), *installment,
                     Json{{"asaas_InvoiceUrl", "https://asaas.servidor-local.invalid/i/inv_" + std::to_string(*installment)},
                          {"parcelasCartao", std::to_string(*times)}});
    return Reply::text("SUCESSO");
}

} // namespace

// Builds the text of a Pix QR code as nested fields made by emvField, closed by a checksum. It
// takes no lock and changes no state, so callers may use it while holding the service's mutex. For
// the id "ri_5" the inner field is "0504ri_5" and the outer one "62080504ri_5".
std::string pixPayload(const std::string& txid, std::int64_t cents)
{
    char amount[32];
    // Whole units and cents are printed from integers, so no floating-point rounding enters: 1050
    // gives "10.50" and 5 gives "0.05".
    std::snprintf(amount, sizeof amount, "%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
    // The last piece, "6304", is the checksum's own id and length. It has to be part of the text
    // the CRC is computed over, so it is joined before the call and only the four digits are added
    // after it.
    const std::string p = emvField("00", "01") +
                          emvField("26", emvField("00", "br.gov.bcb.pix") + emvField("01", "loja@servidor-local.invalid")) +
                          emvField("52", "0000") + emvField("53", "986") + emvField("54", amount) + emvField("58", "BR") +
                          emvField("59", "LOJA LOCAL") + emvField("60", "CURITIBA") + emvField("62", emvField("05", txid.substr(0, 25))) +
                          "6304";
    char crc[8];
    // Zero-padded to four upper-case hexadecimal digits, to agree with the length "04" already
    // written.
    std::snprintf(crc, sizeof crc, "%04X", crc16Ccitt(p));
    return p + crc;
}

// Sets a charge's status from outside the routes, for example to "PAGA". It accepts the caller's
// key or the service's id and changes the first match in map order, so a key used on two terminals
// is better named by its id. The status text is stored as given. Returns false when nothing
// matches.
bool setPaymentChargeStatus(Server& server, const std::string& key, const std::string& status)
{
    auto service = paymentService(server);
    std::lock_guard<std::mutex> lock(service->mutex);
    for (auto& [k, c] : service->charges)
        if (c.key == key || c.id == key) {
            c.status = status;
            saveCharges(*service);
            return true;
        }
    return false;
}

// Queues a reply for the coming requests to paymentServiceRoute, in the order added. With times 3
// it answers three requests and then gives way to the next one. An empty retryAfter sends no such
// header. The queue is kept in memory and not saved.
void queuePaymentServiceAnswer(Server& server, int status, const std::string& body, const std::string& retryAfter, int times)
{
    auto service = paymentService(server);
    std::lock_guard<std::mutex> lock(service->mutex);
    service->canned.push_back(CannedAnswer{status, body, retryAfter, times});
}

// A copy of the charges as a JSON array, in map-key order rather than the order of creation. It
// covers every company and includes the Pix charges, and is an empty array when there are none.
nlohmann::json paymentCharges(Server& server)
{
    auto service = paymentService(server);
    std::lock_guard<std::mutex> lock(service->mutex);
    Json out = Json::array();
    for (const auto& [k, c] : service->charges)
        out.push_back(Json{{"chave", c.key}, {"valorCentavos", c.cents}, {"status", c.status}, {"id", c.id}});
    return out;
}

// Marks a terminal as activated without an API key, so that "criar" makes pending charges for it.
// It replaces any earlier settings of that terminal, and is not written to disk until some later
// change saves the service.
void activatePaymentTerminal(Server& server, std::int32_t company, std::int64_t account, const std::string& terminal)
{
    auto service = paymentService(server);
    std::lock_guard<std::mutex> lock(service->mutex);
    service->terminals[std::to_string(company) + "/" + std::to_string(account) + "/" + terminal] =
        Json{{"configurado", true}, {"ambiente", "TESTE"}, {"pontoDeVendaId", "pdv_teste"}, {"nome", terminal}};
}

// Finds a terminal without knowing its company, by the end of its key. The slash at the front of
// the suffix keeps account 2 from matching account 12: "1/12/CX" does not end in "/2/CX". The
// first match is returned as stored, API key included, and JSON null when there is none.
nlohmann::json paymentTerminal(Server& server, std::int64_t account, const std::string& terminal)
{
    auto service = paymentService(server);
    std::lock_guard<std::mutex> lock(service->mutex);
    std::string suffix(1, '/');
    suffix.append(std::to_string(account)).append(1, '/').append(terminal);
    for (const auto& [k, t] : service->terminals)
        if (k.size() >= suffix.size() && k.compare(k.size() - suffix.size(), suffix.size(), suffix) == 0)
            return t;
    return nullptr;
}

namespace {

} // namespace

// The keys of the bank-slip screen's issue filter in the installments' reads (whatever route reads
// them, its rights checks kept): "datavenci"/"datavencf" (due date from/to), "banco" (the account's
// "<reference>:<name>" as its list shows it, or its reference) and "boletoemitido" ("N": no slip
// issued for it yet, "S": one issued); and each row says whether its account issues slips.
static void registerInstallmentFilterKeys(Server& server)
{
    // One handler serves both limits, and the key decides the direction. Capturing the bare
    // pointer works because it points to a string literal, which outlives the handler.
    for (const char* key : {"datavenci", "datavencf"})
        server.addFilterKey("registro", key, [key](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
            const bool upper = std::string(key) == "datavencf";
            const std::string literal = normaliseDateLiteral(v, upper);
            // Both tests are needed: isoDate checks the text as typed, and the length confirms
            // that normaliseDateLiteral gave a full date and time to compare with the column.
            if (!isoDate(v) || literal.size() != 19)
                return "data inválida em " + std::string(key) + ": " + v;
            SqlFragment c = fieldExpression(*installments().field("vencimento"));
            c.sql += upper ? " <= ?" : " >= ?";
            // The value travels as a bound parameter for the "?", never inside the SQL text; the
            // other two keys do the same.
            c.values.emplace_back(literal);
            conditions.push_back(std::move(c));
            return std::nullopt;
        });
    server.addFilterKey("registro", "banco", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        // Takes what stands before the first colon. "12:Loja" and "12" both give account 12, since
        // without a colon the whole text is used.
        const auto ref = positiveReference(qv::trim(v.substr(0, v.find(':'))));
        if (!ref)
            return "banco inválido: " + v;
        SqlFragment c = fieldExpression(*installments().field("banco_Ref"));
        c.sql += " = ?";
        c.values.emplace_back(*ref);
        conditions.push_back(std::move(c));
        return std::nullopt;
    });
    server.addFilterKey("registro", "boletoemitido", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        const std::string u = qv::toUpperAscii(qv::trim(v));
        if (u != "N" && u != "S")
            return "valor inválido para boletoemitido: " + v;
        SqlFragment c = fieldExpression(*installments().field("boletoGerado"));
        // In SQL a null compared with "<>" is neither true nor false, so installments that never
        // had a slip would be missing from "N". The coalesce turns null into an empty text, which
        // does differ from "Sim".
        c.sql = "coalesce(" + c.sql + ", '')" + (u == "N" ? " <> ?" : " = ?");
        c.values.emplace_back(std::string("Sim"));
        conditions.push_back(std::move(c));
        return std::nullopt;
    });
    // Whether the account each installment's slip is issued from issues slips: the document kinds
    // and the accounts the page points to are read once for the page.
    server.addPageCompleter("registro", PageMembers{{"banco_Ref", "tipoDocumento_Ref"}, {"emissaoBoletoAtiva"}}, [](RequestContext& ctx, std::vector<Json>& rows) {
        RecordStore& store = ctx.server.records();
        // Only rows without an account of their own need their payment form, and the set keeps
        // each form once, however many rows share it.
        std::set<std::int64_t> forms;
        for (const Json& row : rows)
            if (integer(row, "banco_Ref") <= 0)
                if (const std::int64_t form = integer(row, "tipoDocumento_Ref"); form > 0)
                    forms.insert(form);
        const std::map<std::int64_t, Json> formRows = store.getMany(ctx.principal.company, requiredTable("tipodocumento"), forms, {"banco_Ref"});
        // Runs parallel to rows, one entry per row in the same order, with 0 for a row that has no
        // account. The last loop relies on equal positions.
        std::vector<std::int64_t> accountOf;
        std::set<std::int64_t> accounts;
        for (const Json& row : rows) {
            std::int64_t bank = integer(row, "banco_Ref");
            if (bank <= 0) {
                auto f = formRows.find(integer(row, "tipoDocumento_Ref"));
                // The same fallback as slipAccount, so the flag shown describes the account that
                // issueTitle would use.
                bank = f == formRows.end() ? 0 : std::max<std::int64_t>(integer(f->second, "banco_Ref"), 0);
            }
            accountOf.push_back(bank);
            if (bank > 0)
                accounts.insert(bank);
        }
        const std::map<std::int64_t, Json> accountRows = store.getMany(ctx.principal.company, requiredTable("banco"), accounts, {"emissaoBoletoAtiva"});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto account = accountOf[i] > 0 ? accountRows.find(accountOf[i]) : accountRows.end();
            const Json* flag = account != accountRows.end() ? memberNoCase(account->second, "emissaoBoletoAtiva") : nullptr;
            // Written on every row, so the screen never finds it missing. The flag counts when
            // stored as true or as a non-zero number; no account, no member or a value of another
            // type gives false.
            rows[i]["emissaoBoletoAtiva"] =
                flag && ((flag->is_boolean() && flag->get<bool>()) || (flag->is_number() && flag->get<double>() != 0));
        }
    });
}

// Called to attach everything above to a server. The right follows what a handler does and not its
// HTTP verb: the GET routes that issue slips or make a remittance write rows and ask for Update,
// while loading a return is a POST that only reads and asks for Consult.
void registerChargesRoutes(Server& server)
{
    registerInstallmentFilterKeys(server);
    server.addRoute("GET", "Boleto", Callers::form("Registro", Right::Consult), readTitles);
    // This route and the one after it accept the same two members under different paths;
    // "BoletoNossoNumero" reuses the handler with its own pair.
    server.addRoute("POST", "BoletoRemessa", Callers::form("Registro", Right::Update), [](RequestContext& ctx) {
        return updateTitle(ctx, {"numeroRemessa_Cobranca", "numeroRemessa_Cancelamento"});
    });
    server.addRoute("POST", "BoletoRemessaAsaas", Callers::form("Registro", Right::Update), [](RequestContext& ctx) {
        return updateTitle(ctx, {"numeroRemessa_Cobranca", "numeroRemessa_Cancelamento"});
    });
    server.addRoute("POST", "BoletoNossoNumero",
                    Callers::form("Registro", Right::Update), [](RequestContext& ctx) { return updateTitle(ctx, {"nossoNumero", "digitoNossoNumero"}); });
    server.addRoute("GET", "GerarBoletoFSC", Callers::form("Registro", Right::Update), [](RequestContext& ctx) { return issueTitle(ctx, Issue::First); });
    server.addRoute("GET", "GerarBoletoFSC2Via", Callers::form("Registro", Right::Update), [](RequestContext& ctx) { return issueTitle(ctx, Issue::SecondCopy); });
    server.addRoute("GET", "GerarBoletoAsaas", Callers::form("Registro", Right::Update), [](RequestContext& ctx) { return issueTitle(ctx, Issue::Asaas); });
    server.addRoute("POST", "ExecutarRetornoBoletoFSC", Callers::form("Registro", Right::Update), executeReturn);
    server.addRoute("POST", "CancelarRetornoBoletoFSC", Callers::form("Registro", Right::Update), cancelReturn);
    server.addRoute("GET", "EnviarEmailBoletoFSC", Callers::form("Registro", Right::Consult), mailTitle);
    server.addRoute("GET", "GerarRemessaBoletoFSC", Callers::form("Registro", Right::Update), makeRemittance);
    server.addRoute("GET", "RepositorioRemessaBoleto", Callers::form("Registro", Right::Consult), readRemittances);
    server.addRoute("POST", "CarregarRetornoBoletoFSC", Callers::form("Registro", Right::Consult), loadReturn);
    // The payment routes from here are open to any user; each handler compares the company in the
    // path with the caller's. The card link is the exception and needs Update, because it writes
    // to the installment.
    server.addRoute("POST", "RoravIdero", Callers::anyUser(), paymentServiceRoute, RouteOptions{{"Adm"}});
    server.addRoute("GET", "GerarPagamentoPixAsaas", Callers::anyUser(), asaasPixCharge);
    server.addRoute("GET", "RetornoPagamentoPixAsaas", Callers::anyUser(), asaasPixReturn);
    server.addRoute("GET", "GerarPagamentoCartaoAsaas", Callers::form("Registro", Right::Update), asaasCardLink);
}

} // namespace qv::server
