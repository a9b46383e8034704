/*
 * Translates references in both directions through one JSON document held in memory and mirrored
 * on disk. The constructor takes the lock first and then loads and checks the document, so the
 * other methods can rely on its entries being in range and unique. Local is the one method that
 * adds entries and saves; Remoto just searches. ConverterCadastro passes incoming records through
 * Local, while ConverterVendaParaNode and ValidarTabela go through Remoto and never create an
 * entry. FCompacto selects the numbering: per entity from 1, or one shared count from 1000000000.
 */
#include "uNodeReferencias.h"

#include <charconv>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "atomic_file.h"
#include "json_limits.h"
#include "paths.h"
#include "text.h"
#include "uJsonAscii.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::int32_t kMaior = std::numeric_limits<std::int32_t>::max();
// Greatest integer accepted from the server. In the non-compact form every number made here lies
// above it, so a value alone tells a server number (42) from a made one (1000000000).
constexpr std::int64_t kLimiteNumerico = 999999999;

[[noreturn]] void falhar(const std::string& texto) { throw std::runtime_error(texto); }

// A member's value read through its text (numbers as written, null as empty).
std::string comoTexto(const Json& v)
{
    // Taken without dump(), which would add quotes and make "2" differ from 2 for the callers that
    // compare texts.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// The whole text as a decimal integer, or nothing (also when no 64-bit integer holds it).
std::optional<std::int64_t> lerInteiro(const std::string& s)
{
    // The longest 64-bit value, -9223372036854775808, has 20 characters. A 20-digit positive
    // number passes this test and is refused by from_chars below as out of range.
    if (s.empty() || s.size() > 20) return std::nullopt;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    // Blanks and a plus sign are refused here, so callers that accept blanks around a number trim
    // it first.
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return valor;
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 8-4-4-4-12 hexadecimal digits (what parses as a GUID once put in braces).
bool ehUuid(const std::string& s)
{
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // 32 digits and 4 hyphens make the 36 characters; these are the places of the hyphens.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
        } else if (!hex(s[i])) {
            return false;
        }
    }
    return true;
}

const Json* membro(const Json& o, const char* nome)
{
    // The name must match exactly, letter case included. The pointer leads into the object itself
    // and holds only until members are added or removed.
    auto it = o.find(nome);
    return it == o.end() ? nullptr : &*it;
}

// A member's text; empty when the item has no such member.
std::string textoDoMembro(const Json& o, const char* nome)
{
    const Json* m = membro(o, nome);
    return m ? comoTexto(*m) : std::string();
}

// Sale members that are left out of the JSON when null or zero, where other references stay as
// they are. A value they do have is written as text, even when it is a number.
const char* const kOpcionais[] = {"vendedor_ref", "empresa_ref", "tributacaoibs_ref", "seriemodelo_ref"};

bool opcional(const std::string& minusculo)
{
    for (const char* o : kOpcionais)
        if (minusculo == o) return true;
    return false;
}

} // namespace

std::string TNodeReferencias::NormalizarEntidade(const std::string& Entidade)
{
    const std::string e = qv::toLowerAscii(Entidade);
    // Several names share one entity, so a record met as "cliente" and later as "empresa" finds
    // the same entry instead of getting a second number.
    if (e == "cliente" || e == "cadastrounico") return "empresa";
    if (e == "cfopsmn") return "cfop_seriemodelo";
    if (e == "tributacaoibsestado") return "tributacaoibs_estado";
    if (e == "tributacaoibsmunicipio") return "tributacaoibs_municipio";
    return e;
}

std::string TNodeReferencias::NormalizarServidor(const std::string& Servidor)
{
    std::string s = qv::toLowerAscii(qv::trim(Servidor));
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

std::string TNodeReferencias::EntidadeDoCampo(const std::string& Campo)
{
    const std::string c = qv::toLowerAscii(Campo);
    if (c == "produto_ref" || c == "produto_ref_estoque") return "produto";
    if (c == "vendedor_ref" || c == "vendedorref" || c == "vendedorauxiliar_ref") return "vendedor";
    if (c == "empresa_ref" || c == "cliente_ref" || c == "sacariaempresa_ref" || c == "descargaempresa_ref" ||
        c == "balancaempresa_ref")
        return "empresa";
    if (c == "empresa_enderecoentrega_ref" || c == "empresa_endereco_ref") return "endereco";
    if (c == "seriemodelo_ref" || c == "cfop_seriemodelo_ref") return "cfop_seriemodelo";
    static const std::set<std::string> simples{
        "usuario_ref",  "tipodocumento_ref", "banco_ref",      "estoque_ref",     "planocontas_ref",  "centrocusto_ref",
        "tabelaproduto_ref", "fretetipo_ref", "rota_ref",      "integracao_ref",  "tributacao_ref",   "tributacaoibs_ref",
        "cfop_ref",     "transportadora_ref", "veiculo_ref",   "intermediador_ref"};
    // These entities are the member's name without its last four characters: "banco_ref" gives
    // "banco".
    if (simples.count(c)) return c.substr(0, c.size() - 4);
    return {};
}

TNodeReferencias::TNodeReferencias(const std::string& Servidor, std::int32_t Base) : FBase(Base)
{
    if (Base <= 0) falhar("Base Node nao informada.");
    FServidor = NormalizarServidor(Servidor);
    if (FServidor.empty()) falhar("Servidor Node nao informado.");
    const std::string base = std::to_string(Base);
    FArquivo = qv::paths::userProfileDir() / ".Brenvik" / ("NodeReferencias_" + base + ".json");
    // File and lock are named by the base alone. Two servers with the same base therefore meet in
    // one file, and the check of "servidor" below refuses the second.
    FMutex = std::make_unique<qv::NamedMutex>("Local\\TalvoraNodeReferencias_" + base);
    // A lock whose holder ended is released by the system: taken as a free one.
    if (!FMutex->lock(std::chrono::milliseconds(5000))) falhar("Mapa Node em uso por outro processo. Tente novamente.");
    FTravado = true;
    // One below the first number of the non-compact form, so an empty map starts at 1000000000.
    FUltimo = 999999999;

    std::error_code ec;
    if (fs::exists(FArquivo, ec)) {
        // Read within the JSON layer's limits: a file beyond its size is refused by its size
        // alone, one nested beyond its depth reads as corrupt.
        std::string bytes = qv::readWholeFile(FArquivo, qv::JsonLimits{}.maxBytes);
        // salvar puts this byte-order mark at the start of the file; it is cut off before parsing.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
        FDocumento = qv::parseOrderedJsonOrDiscarded(bytes);
        if (FDocumento.is_discarded() || !FDocumento.is_object())
            falhar("Mapa Node corrompido. Restaure o backup; nao recrie os IDs.");
        // Read as text, so 2 and "2" both mean compact. Without the member, or with another value,
        // the map keeps the shared count from 1000000000.
        const Json* formato = membro(FDocumento, "formato");
        FCompacto = formato && qv::trim(comoTexto(*formato)) == "2";
        for (const char* nome : {"servidor", "base", "itens"}) {
            const Json* m = membro(FDocumento, nome);
            if (!m || m->is_null()) falhar(std::string("Mapa Node invalido: campo ") + nome);
        }
        // A base written as 7 or as "7" is accepted alike; a text that is no integer counts as a
        // different base.
        const auto baseLida = lerInteiro(qv::trim(comoTexto(FDocumento["base"])));
        if (comoTexto(FDocumento["servidor"]) != FServidor || !baseLida || *baseLida != Base)
            falhar("Mapa local pertence a outro servidor/base. Nao reutilizar os IDs.");
        if (!FDocumento["itens"].is_array()) falhar("Mapa Node sem itens.");
    } else {
        // A new map is compact and exists only in memory until Local saves its first entry.
        FCompacto = true;
        FDocumento = Json::object();
        FDocumento["formato"] = 2;
        FDocumento["servidor"] = FServidor;
        FDocumento["base"] = Base;
        FDocumento["itens"] = Json::array();
    }

    // In the compact form a local number may repeat across entities (empresa 1 and produto 1) but
    // not within one. In the other form it must be unique in the whole file. A remote reference is
    // unique per entity in both.
    std::set<std::string> locais, remotos;
    for (const Json& item : FDocumento["itens"]) {
        if (!item.is_object()) falhar("Mapa Node invalido.");
        const std::string entidade = textoDoMembro(item, "entidade");
        const std::string remoto = textoDoMembro(item, "remoto");
        // A missing or unreadable number becomes 0, which the range test below rejects. Local 5 is
        // valid in a compact map and invalid in the other form.
        const std::int64_t local = lerInteiro(qv::trim(textoDoMembro(item, "local"))).value_or(0);
        const bool valido = local > 0 && local <= kMaior && (FCompacto || local >= 1000000000);
        const std::string chaveLocal = FCompacto ? entidade + "|" + std::to_string(local) : std::to_string(local);
        if (!valido || !locais.insert(chaveLocal).second || !remotos.insert(entidade + "|" + remoto).second)
            falhar("Mapa Node com IDs invalidos ou duplicados.");
        if (local > FUltimo) FUltimo = static_cast<std::int32_t>(local);
    }
}

TNodeReferencias::~TNodeReferencias()
{
    if (FTravado && FMutex) FMutex->unlock();
}

void TNodeReferencias::salvar()
{
    // The folder may not exist before the first save.
    fs::create_directories(FArquivo.parent_path());
    qv::writeFileAtomically(FArquivo, "\xEF\xBB\xBF" + EscreverJsonAscii(FDocumento));
}

// Looks for the pair of entity and remote text, and makes an entry only when there is none. A
// returned number that came from a new entry is already on disk.
std::int32_t TNodeReferencias::Local(const std::string& Entidade, const std::string& Remoto)
{
    const std::string entidade = NormalizarEntidade(Entidade);
    const auto numero = lerInteiro(Remoto);
    if (numero) {
        if (*numero < 0 || *numero > kLimiteNumerico) falhar("Referencia numerica Node fora da faixa permitida.");
        // In the non-compact form server integers stand for themselves, since made numbers start
        // above them. Zero and integers of an unmapped entity also pass without an entry.
        if (!FCompacto || *numero == 0 || entidade.empty()) return static_cast<std::int32_t>(*numero);
    } else {
        if (entidade.empty()) falhar("Vinculo UUID sem entidade mapeada.");
        if (!ehUuid(Remoto)) falhar("Referencia Node deve ser UUID ou inteiro.");
    }
    Json& itens = FDocumento["itens"];
    std::int64_t maiorDaEntidade = 0;
    for (const Json& item : itens) {
        // Stored names are normalized too, so an entry kept under an alias is still found.
        const std::string e = NormalizarEntidade(textoDoMembro(item, "entidade"));
        if (e != entidade) continue;
        const std::int64_t local = lerInteiro(qv::trim(textoDoMembro(item, "local"))).value_or(0);
        if (textoDoMembro(item, "remoto") == Remoto) return static_cast<std::int32_t>(local);
        if (FCompacto) {
            if (local > maiorDaEntidade) maiorDaEntidade = local;
            // A server integer keeps its own value in the compact form. If a UUID of this entity
            // already got local 1, server number 1 would make 1 mean two records, so it is
            // refused.
            if (numero && local == *numero) falhar("Referencia numerica colide com UUID local: " + entidade);
        }
    }
    // Checked before adding one, as the next number must still fit 32 bits.
    if (FUltimo == kMaior) falhar("Limite de referencias locais atingido.");
    std::int64_t novo = 0;
    const std::int32_t ultimoAntes = FUltimo;
    if (!FCompacto) {
        novo = static_cast<std::int64_t>(FUltimo) + 1;
        FUltimo = static_cast<std::int32_t>(novo);
    } else if (numero) {
        novo = *numero;
    } else {
        if (maiorDaEntidade >= kMaior) falhar("Limite de referencias locais atingido.");
        // One above the entity's greatest number: after 1, 2 and 7 comes 8. Gaps are not filled.
        novo = maiorDaEntidade + 1;
    }
    Json item = Json::object();
    item["entidade"] = entidade;
    item["remoto"] = Remoto;
    item["local"] = novo;
    itens.push_back(std::move(item));
    // If the file can't be written, the entry and the counter are taken back. Otherwise memory
    // would hold a number that the disk doesn't, and a later run could give it to another record.
    try {
        salvar();
    } catch (...) {
        itens.erase(itens.size() - 1);
        FUltimo = ultimoAntes;
        throw;
    }
    if (novo > FUltimo) FUltimo = static_cast<std::int32_t>(novo);
    return static_cast<std::int32_t>(novo);
}

// Entries are searched before the fallbacks, so a mapped number always wins over being passed
// through as it stands.
std::string TNodeReferencias::Remoto(const std::string& Entidade, std::int32_t Local)
{
    if (Local == 0) return "0";
    const std::string entidade = NormalizarEntidade(Entidade);
    for (const Json& item : FDocumento["itens"])
        if (NormalizarEntidade(textoDoMembro(item, "entidade")) == entidade &&
            lerInteiro(qv::trim(textoDoMembro(item, "local"))).value_or(0) == Local)
            return textoDoMembro(item, "remoto");
    // Stock 1 is accepted without an entry, even in a compact map.
    if (entidade == "estoque" && Local == 1) return "1";
    // Every other non-zero number needs an entry in a compact map. In the other form 42 comes back
    // as "42", while 1000000000 without an entry raises.
    if (FCompacto || Local > kLimiteNumerico)
        falhar("Referencia local sem UUID correspondente: " + Entidade + ":" + std::to_string(Local));
    return std::to_string(Local);
}

// Calls Remoto just for its exception and drops the result. The table's cursor moves, and ends
// past the last row when all pass. Zero passes.
void TNodeReferencias::ValidarTabela(const std::string& Entidade, qv::MemTable& Dados)
{
    if (!Dados.active() || Dados.fieldIndex("Referencia") < 0) return;
    for (Dados.first(); !Dados.eof(); Dados.next()) {
        const std::int64_t ref = Dados.field("Referencia").asInteger();
        if (FCompacto || ref > kLimiteNumerico) Remoto(Entidade, static_cast<std::int32_t>(ref));
    }
}

// Converts the top-level members in place and leaves nested ones alone. Each unknown reference
// makes Local save the map, and entries made before a failure remain.
void TNodeReferencias::ConverterCadastro(const std::string& Entidade, Json& Registro, qv::MemTable* Dados)
{
    if (!Registro.is_object()) return;
    std::vector<std::string> nomes;
    for (auto it = Registro.begin(); it != Registro.end(); ++it) nomes.push_back(it.key());
    // Runs from the last member to the first, which decides who gets the lower number. With an
    // empty compact map and two new UUIDs in "empresa_ref" and then "cliente_ref", the latter gets
    // 1 and the former 2.
    for (auto n = nomes.rbegin(); n != nomes.rend(); ++n) {
        const std::string& nome = *n;
        Json& valor = Registro[nome];
        if (valor.is_null()) continue;
        int campo = -1;
        if (Dados) {
            campo = Dados->fieldIndex(nome);
            if (campo < 0) continue;
            // A blank text for an integer field becomes 0, whether or not the field is a
            // reference. For a reference, Local would otherwise raise, as a blank is neither an
            // integer nor a UUID.
            if (Dados->fieldDef(campo).type == qv::FieldType::Integer && valor.is_string() && qv::trim(valor.get<std::string>()).empty())
                valor = 0;
        }
        const std::string minusculo = qv::toLowerAscii(nome);
        std::string entidade;
        // "referencia" is the record's own key and belongs to the caller's entity. Other names
        // need "_ref" anywhere in them, which lets "produto_ref_estoque" through.
        if (minusculo == "referencia") entidade = Entidade;
        else if (minusculo.find("_ref") != std::string::npos) entidade = EntidadeDoCampo(nome);
        else continue;
        const std::string texto = comoTexto(valor);
        try {
            valor = Local(entidade, texto);
        } catch (const std::exception& e) {
            // Local knows nothing of the member, so its name and value are added to the error
            // here.
            falhar("Campo " + nome + ", valor " + texto + ": " + e.what());
        }
    }
}

std::string TNodeReferencias::ConverterVendaParaNode(const std::string& JSONLocal)
{
    Json venda = qv::parseOrderedJsonOrDiscarded(JSONLocal);
    if (venda.is_discarded() || !venda.is_object()) falhar("JSON da venda invalido.");
    // Rewrites one node in place and calls itself for the nodes below, hence the std::function
    // instead of a plain lambda.
    std::function<void(Json&)> reescrever = [&](Json& no) {
        if (no.is_array()) {
            for (Json& e : no) reescrever(e);
            return;
        }
        if (!no.is_object()) return;
        // Names are collected and erased after the loop, because erasing a member while walking
        // the object would invalidate the iterator.
        std::vector<std::string> remover;
        for (auto it = no.begin(); it != no.end(); ++it) {
            const std::string& nome = it.key();
            Json& valor = it.value();
            const std::string minusculo = qv::toLowerAscii(nome);
            if (minusculo == "datapagamento") {
                if (valor.is_null() || (valor.is_string() && qv::trim(valor.get<std::string>()).empty()))
                    remover.push_back(nome);
                continue;
            }
            if (valor.is_object() || valor.is_array()) {
                reescrever(valor);
                continue;
            }
            if (minusculo.size() < 4 || minusculo.compare(minusculo.size() - 4, 4, "_ref") != 0) continue;
            const bool ehOpcional = opcional(minusculo);
            if (valor.is_null()) {
                if (ehOpcional) remover.push_back(nome);
                continue;
            }
            std::optional<std::int64_t> numero;
            if (valor.is_number_integer()) numero = valor.get<std::int64_t>();
            else if (valor.is_string()) numero = lerInteiro(qv::trim(valor.get<std::string>()));
            // Remoto takes 32 bits, so a larger number must stop here rather than be cut into
            // another record's number. A fraction such as 5.0 is not an integer either.
            if (!numero || *numero > kMaior || *numero < std::numeric_limits<std::int32_t>::min())
                falhar("Venda local contem referencia nao inteira: " + nome);
            const std::string entidade = NormalizarEntidade(EntidadeDoCampo(nome));
            if (ehOpcional) {
                if (*numero < 0) falhar("Referencia negativa na venda local: " + nome);
                if (*numero == 0) remover.push_back(nome);
                else valor = Remoto(entidade, static_cast<std::int32_t>(*numero));
                continue;
            }
            if (*numero == 0) continue;
            // A number is looked up if the map is compact and the entity is known, or if it lies
            // above the server's range. Other numbers are sent unchanged.
            const bool precisa = (FCompacto && !entidade.empty()) || *numero > kLimiteNumerico;
            if (!precisa) continue;
            // A number this large can only have been made here, and without an entity its entry
            // can't be found.
            if (entidade.empty()) falhar("Vinculo de venda sem mapeamento: " + nome);
            const std::string remoto = Remoto(entidade, static_cast<std::int32_t>(*numero));
            // Restores the JSON type: "15" goes out as the number 15, a UUID as text.
            const auto remotoNumero = lerInteiro(remoto);
            if (remotoNumero) valor = *remotoNumero;
            else valor = remoto;
        }
        for (const std::string& n : remover) no.erase(n);
    };
    reescrever(venda);
    return EscreverJsonAscii(venda);
}
