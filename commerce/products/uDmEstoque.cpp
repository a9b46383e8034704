/*
 * Answers stock questions from one of two sources, the local cache or the server, and keeps that
 * cache up to date. A refresh runs from SincronizarPDV through SincronizarCache to BaixarCache,
 * which pulls a route page by page and checks each row before handing the page to the local base.
 * Server answers come through ExecutarRequisicao and are picked apart with Membro and Inteiro, so
 * a malformed answer ends in an exception, not in a wrong number. Local readers of locations,
 * serials and balances beyond location 1 first go through ValidarSaldosLocais, which refuses a
 * cache whose balances were never confirmed. The refresh state is shared by the whole process and
 * guarded by one recursive mutex.
 */
#include "uDmEstoque.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "number_format.h"
#include "text.h"
#include "uConfigG.h"
#include "uConsultaProdutos.h"
#include "uDMPrincipal.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uIdentidadePrograma.h"
#include "uJsonRegistro.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"
#include "uServidorStatus.h"

namespace {

using Json = nlohmann::json;

// With no configuration loaded this yields a default-built record that lives as long as the
// process, so callers can read fields without testing for null.
const TConfigG& Sessao()
{
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

// The blank keeps the end of the title and the start of the file name from forming a match
// together. Title "Caixa" with file "pdv.exe" gives "CAIXA PDV.EXE": AppPDV is then true while
// TituloAplicacaoPDV, which looks at the title alone, is false.
std::string TextoPrograma()
{
    const TIdentidadePrograma id = IdentidadePrograma();
    return qv::toUpperAscii(id.TituloAplicacao + " " + id.NomeArquivo);
}

// Being noreturn, it can end a branch that would otherwise have to return a value, as in the catch
// blocks of ConsultarSaldo and ConsultarSeries.
[[noreturn]] void Falha(const std::string& texto) { throw std::runtime_error(texto); }

// The process-wide state of the cache refresh.
std::recursive_mutex& SecaoCritica()
{
    // Recursive, so that a nested call on the refreshing thread gets in and is turned away by
    // gSincronizando instead of blocking on itself.
    static std::recursive_mutex m;
    return m;
}
// These four are read and written under SecaoCritica. The client and the time mean something only
// while gSincronizou is true.
bool gSincronizando = false;
std::int32_t gUltimoCliente = 0;
TDateTime gUltimaSincronizacao = 0;
bool gSincronizou = false;

TDateTime Agora() { return TDmEstoque::Relogio ? TDmEstoque::Relogio() : qv::now(); }

// Finds a member by its exact name first and then without regard to case, so "referencia" also
// answers for "Referencia". Null means that the value is not an object or has no such member; a
// member holding JSON null is still returned, and callers rely on that difference.
const Json* Membro(const Json& obj, const std::string& nome)
{
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(nome);
    if (it != obj.end()) return &*it;
    const std::string procurado = qv::toLowerAscii(nome);
    for (auto i = obj.begin(); i != obj.end(); ++i)
        if (qv::toLowerAscii(i.key()) == procurado) return &*i;
    return nullptr;
}

// Accepts JSON integers alone: 5 passes, while 5.0, "5" and a missing member give false and leave
// n untouched.
bool Inteiro(const Json* v, std::int64_t& n)
{
    if (!v || !v->is_number_integer()) return false;
    n = v->get<std::int64_t>();
    return true;
}

// An ISO 8601 date-time of the cache: UTC unless it carries an offset; local time out.
std::optional<TDateTime> LerMomentoServidor(std::string texto)
{
    // A blank between date and time becomes the "T" of ISO 8601. The sign of an offset is searched
    // from that "T" on, because the hyphens of the date would otherwise pass for one. A time of
    // "10:00:00" without zone gets a "Z"; "10:00:00-03:00" stays as it came.
    const std::size_t branco = texto.find(' ');
    if (branco != std::string::npos) texto[branco] = 'T';
    const std::size_t t = texto.find('T');
    const bool temZona = !texto.empty() && (texto.back() == 'Z' || texto.back() == 'z' ||
                                            (t != std::string::npos && texto.find_first_of("+-", t) != std::string::npos));
    if (!temZona && t != std::string::npos) texto += 'Z';
    return qv::fromIso8601(texto, false);
}

bool EhEnvelope(const Json& r) { return r.is_array(); }

// Writes one JSON value into field f of the row being edited. Null clears the field; other values
// are converted by the type of the field, and a number or date that cannot be read raises with the
// field's name, which stops the pull before this page is applied.
void PreencherCampo(qv::MemTable& t, int f, const Json& v)
{
    using qv::FieldType;
    if (v.is_null()) {
        t.field(f).clear();
        return;
    }
    // Strings are taken without their quotes and other values as their JSON text, so 12 and "12"
    // both reach the parser as 12.
    const std::string texto = v.is_string() ? v.get<std::string>() : v.dump();
    switch (t.fieldDef(f).type) {
    case FieldType::Integer: {
        const std::optional<long long> n = qv::parseInt64(texto);
        if (!n) Falha("Valor invalido no cache: " + t.fieldDef(f).name);
        t.field(f).setAsInteger(*n);
        break;
    }
    case FieldType::Double:
    case FieldType::Money: {
        double d = 0;
        // A JSON number is used directly; a text goes through LerNumeroTexto, and one it cannot
        // read raises.
        if (v.is_number()) d = v.get<double>();
        else if (auto lido = qv::resposta::LerNumeroTexto(texto)) d = *lido;
        else Falha("Valor invalido no cache: " + t.fieldDef(f).name);
        if (t.fieldDef(f).type == FieldType::Money) t.field(f).setAsCurrency(Currency::fromDouble(d));
        else t.field(f).setAsFloat(d);
        break;
    }
    case FieldType::DateTime: {
        const std::optional<TDateTime> m = LerMomentoServidor(texto);
        if (!m) Falha("Data invalida no cache: " + t.fieldDef(f).name);
        t.field(f).setAsDateTime(*m);
        break;
    }
    case FieldType::Boolean:
        // Texts other than "true" and "1" count as false, as do numbers other than 1; nothing is
        // raised here.
        t.field(f).setAsBoolean(v.is_boolean() ? v.get<bool>() : (texto == "true" || texto == "1"));
        break;
    default: t.field(f).setAsString(texto); break;
    }
}

} // namespace

std::function<TDateTime()> TDmEstoque::Relogio;

bool AppNFCe() { return TextoPrograma().find("NFCE") != std::string::npos; }

bool AppPDV() { return TextoPrograma().find("PDV") != std::string::npos; }
bool TituloAplicacaoPDV() { return qv::toUpperAscii(IdentidadePrograma().TituloAplicacao).find("PDV") != std::string::npos; }

TDmEstoque::TDmEstoque(QObject* parent) : TDmBase("Adm", parent) {}

void TDmEstoque::EsquecerUltimaSincronizacao()
{
    // Waits for a refresh running on another thread, so that its closing assignments cannot bring
    // back what is being forgotten.
    std::lock_guard<std::recursive_mutex> g(SecaoCritica());
    gSincronizou = false;
    gUltimoCliente = 0;
    gUltimaSincronizacao = 0;
}

// Another thread that arrives during a refresh waits for the lock, then usually finds the refresh
// recent and returns true without a second pull. Failures are logged and answered with false,
// never thrown, so callers can go on with the rows already mirrored.
bool TDmEstoque::SincronizarPDV(bool AForcar)
{
    // A program that keeps no cache has nothing to refresh, which counts as success. NFC-e is
    // tested apart because its name may contain "PDV" as well.
    if (AppNFCe() || !AppPDV()) return true;
    std::lock_guard<std::recursive_mutex> g(SecaoCritica());
    if (gSincronizando) return false;
    const std::int32_t cliente = Sessao().RefCliente;
    // TDateTime counts days, so 60 seconds are 60/86400. A call 45 seconds after a success for the
    // same company returns at once; a change of company or a failed first refresh does not. The
    // time is taken after the pull, so the minute runs from its end.
    if (!AForcar && gSincronizou && cliente == gUltimoCliente && Agora() - gUltimaSincronizacao < 60.0 / 86400.0)
        return true;
    gSincronizando = true;
    bool resultado = false;
    try {
        // A module of its own does the work, so the slots of whichever module the caller is using
        // are not touched.
        TDmEstoque temporario;
        resultado = temporario.SincronizarCache();
        if (resultado) {
            gSincronizou = true;
            gUltimoCliente = cliente;
            gUltimaSincronizacao = Agora();
        }
    } catch (const std::exception& e) {
        resultado = false;
        TFuncoesApoioSistema::GravarLogLocal(std::string("Sincronizacao de estoques: ") + e.what());
    } catch (...) {
        resultado = false;
        TFuncoesApoioSistema::GravarLogLocal("Sincronizacao de estoques: erro desconhecido");
    }
    // Reached on every path because both catch blocks fall through to it. If the flag stayed true,
    // later refreshes would all answer false.
    gSincronizando = false;
    return resultado;
}

// Creates the three local tables once per object. The flag is set after the last one, so a failure
// part way raises that table's message and the next call tries all of them again.
void TDmEstoque::PrepararCache()
{
    if (FCachePreparado) return;
    struct Passo {
        std::int32_t tabela, slot;
        const char* erro;
    };
    static const Passo passos[] = {
        {kTabelaEstoque, 1, "Nao foi possivel preparar o cadastro local de estoques."},
        {kTabelaSaldo, 2, "Nao foi possivel preparar os saldos locais de estoque."},
        {kTabelaSerie, 3, "Nao foi possivel preparar as series locais de estoque."},
    };
    for (const Passo& p : passos) {
        bool ok = false;
        try {
            ok = CriarTabelaLocal(p.tabela, p.slot, "Referencia", "ultalteracao", false);
        } catch (...) {
            ok = false;
        }
        if (!ok) Falha(p.erro);
    }
    FCachePreparado = true;
}

bool TDmEstoque::SincronizarCache()
{
    // The tables come before the online test, so they exist even when the server is away and the
    // pull is skipped.
    PrepararCache();
    if (!ServidorOnline(Sessao().RefCliente, false)) return false;
    const TDateTime m183 = BaixarCache("EstoqueCache", 1, kTabelaEstoque);
    const TDateTime m184 = BaixarCache("ProdutoEstoqueCache", 2, kTabelaSaldo);
    const TDateTime m61 = BaixarCache("ProdutoSerieCache", 3, kTabelaSerie);
    // Nothing is confirmed until the three pulls are through: an exception in the last leaves the
    // old moments standing, and the next refresh asks again from there. Balances are confirmed
    // last because theirs is the mark that ValidarSaldosLocais tests.
    ConfirmarCacheLocal(kTabelaEstoque, m183);
    ConfirmarCacheLocal(kTabelaSerie, m61);
    ConfirmarCacheLocal(kTabelaSaldo, m184);
    return true;
}

// Pages are applied as they arrive, but the moment is only returned: SincronizarCache confirms it.
// A pull broken on page 3 therefore leaves pages 1 and 2 written and is repeated from the previous
// moment.
TDateTime TDmEstoque::BaixarCache(const std::string& Rota, std::int32_t Slot, std::int32_t Tabela)
{
    const TDateTime ultimo = MomentoCacheLocal(Tabela);
    std::string filtro = "databasecliente=" + std::to_string(Sessao().RefCliente) + "&PaginacaoNumeroRegistros=500";
    // Without an earlier moment the condition is left out and the whole route is pulled; with one,
    // just the rows changed since then are asked for.
    if (ultimo > qv::encodeDate(1900, 1, 1))
        filtro += "&ultalteracao=" + qv::formatDateTime("yyyy-mm-dd hh:nn:ss", ultimo);

    // Opened for its field definitions: the page table is built from them, so the local structure
    // decides which members a row must carry.
    std::unique_ptr<qv::MemTable> estrutura = AbrirConsultaLocal(Tabela, {}, "", true);
    if (!estrutura) Falha("Estrutura do cache indisponivel.");
    qv::MemTable pagina;
    for (const qv::FieldDef& d : estrutura->fieldDefs()) pagina.addField(d.name, d.type, d.size, d.displayLabel);
    pagina.open();

    TDateTime momento = 0;
    // The highest reference seen so far, kept across pages and not reset for each one.
    std::int64_t maior = 0;
    for (int numero = 1;; ++numero) {
        const Json r = ExecutarRequisicao("GET", Rota + "/" + filtro + "&PaginacaoPaginaAtual=" + std::to_string(numero));
        if (!EhEnvelope(r)) Falha("Envelope de cache invalido.");
        if (r.size() != 2) Falha("Envelope de cache incompleto.");
        const Json* fim = Membro(r[0], "PaginaFim");
        const std::string paginaFim = fim && fim->is_string() ? fim->get<std::string>() : std::string();
        // Anything but a plain "S" or "N" is refused, since the loop has no other way to know
        // whether to ask for another page.
        if (paginaFim != "S" && paginaFim != "N") Falha("Paginacao de cache invalida.");
        if (numero == 1) {
            const Json* dh = Membro(r[0], "DataHoraServidor");
            const std::optional<TDateTime> m =
                dh && dh->is_string() ? LerMomentoServidor(dh->get<std::string>()) : std::nullopt;
            if (!m) Falha("Data e hora do servidor invalidas no cache.");
            // The first page's clock is used because rows changed while later pages are being read
            // must fall after the moment and come again next time. Two seconds are taken off as a
            // margin: 10:00:00 is kept as 09:59:58.
            momento = *m - 2.0 / 86400.0;
        }
        const Json* lista = Membro(r[1], "Lista");
        if (!lista || !lista->is_array()) Falha("Envelope de cache invalido.");
        // An empty page that announces more would keep the loop asking without end.
        if (paginaFim == "N" && lista->empty()) Falha("Paginacao de cache sem progresso.");

        pagina.emptyTable();
        for (const Json& e : *lista) {
            std::int64_t ref = 0;
            // References must rise strictly through the whole pull. If page 1 ends at 740, a page
            // 2 that starts at 740 or lower means rows were repeated or shifted between requests,
            // and the pull stops. Zero and negative references fail the same test.
            if (!Inteiro(Membro(e, "Referencia"), ref) || ref <= maior)
                Falha("Referencias fora de ordem na sincronizacao.");
            maior = ref;
            pagina.append();
            for (int f = 0; f < pagina.fieldCount(); ++f) {
                const Json* v = Membro(e, pagina.fieldDef(f).name);
                // A missing member is an error, while a null one just clears the field. The
                // half-filled row is cancelled before raising.
                if (!v) {
                    pagina.cancel();
                    Falha("Campo ausente no cache: " + pagina.fieldDef(f).name);
                }
                PreencherCampo(pagina, f, *v);
            }
            pagina.post();
        }
        AplicarPaginaCacheLocal(&pagina, Slot, Tabela);
        if (paginaFim == "S") break;
    }
    return momento;
}

// Tells "never synchronised" apart from "no balance": without this test an empty table would read
// as zero stock everywhere. It also prepares the tables, so local readers can call it first.
void TDmEstoque::ValidarSaldosLocais()
{
    PrepararCache();
    if (!CacheLocalSincronizado(kTabelaSaldo))
        Falha("Saldos locais ainda nao sincronizados. Atualize os cadastros com o servidor online.");
}

// Returns rows of the mirror reduced to three members. Deleted rows are left out in both modes,
// and statuses are compared exactly as written. The list is never empty: when no row passes the
// filters it raises.
nlohmann::json TDmEstoque::ListarEstoquesLocais(bool ASomenteAtivos)
{
    ValidarSaldosLocais();
    std::unique_ptr<qv::MemTable> t;
    try {
        t = AbrirConsultaLocal(kTabelaEstoque, {}, "Referencia");
    } catch (const std::exception&) {
        t.reset();
    }
    if (!t) Falha("Cadastro local de estoques indisponivel.");
    Json lista = Json::array();
    for (t->first(); !t->eof(); t->next()) {
        const std::int64_t ref = t->field("Referencia").asInteger();
        const std::string status = t->field("Status").asString();
        if (ref <= 0 || status == "Excluido") continue;
        if (ASomenteAtivos && status != "Ativo") continue;
        lista.push_back({{"Referencia", ref}, {"Descricao", t->field("Descricao").asString()}, {"Status", status}});
    }
    if (lista.empty()) Falha("Cadastro local de estoques vazio. Sincronize os cadastros.");
    return lista;
}

// "PUT" is sent as PUT and any other method text as GET. The resource goes through
// UTF8EncodeFiltro whole, so callers pass it unencoded. The call waits for the answer and returns
// parsed JSON; checking its shape is left to the caller.
nlohmann::json TDmEstoque::ExecutarRequisicao(const std::string& Metodo, const std::string& Recurso, const Json* Corpo)
{
    if (!DmPrincipal) Falha("Erro na operacao de estoque. HTTP 0: servidor nao configurado");
    qv::rest::TRestRequisicao req;
    req.Metodo = Metodo == "PUT" ? qv::rest::TMetodo::Put : qv::rest::TMetodo::Get;
    req.Recurso = TFuncoesApoio::UTF8EncodeFiltro(Recurso);
    if (Corpo) {
        req.ComCorpo = true;
        // Characters outside 32..127 go escaped; the text is sent as UTF-8.
        req.Corpo = Corpo->dump(-1, ' ', true);
        req.TipoConteudo = "application/json; charset=utf-8";
    }
    UltimoRecurso = req.Recurso;
    const qv::rest::TRestResposta r = DmPrincipal->RClient(Servico)->Executar(req);
    // Status 0 means that no HTTP answer came, so the text of the failure takes the place of the
    // body. The message carries at most 300 bytes of either.
    if (r.Status != 200 && r.Status != 201) {
        const std::string corpo = r.Status == 0 ? r.TextoFalha : r.Corpo;
        Falha("Erro na operacao de estoque. HTTP " + std::to_string(r.Status) + ": " + corpo.substr(0, 300));
    }
    // Parsing without exceptions yields a discarded value for bad JSON, which becomes the module's
    // own message on the next line.
    Json j = Json::parse(r.Corpo, nullptr, false);
    if (r.Corpo.empty() || j.is_discarded()) Falha("Resposta vazia ou invalida na operacao de estoque.");
    return j;
}

nlohmann::json TDmEstoque::Buscar(bool ASomenteAtivos)
{
    // A fixed list holding location 1, built without touching cache or server.
    if (AppNFCe()) return Json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}}});
    if (TFuncoesAdicionais::AppBaseLocal()) {
        // A failed refresh is logged by the sync; the locations last mirrored are listed.
        SincronizarPDV(false);
        return ListarEstoquesLocais(ASomenteAtivos);
    }
    // Server rows are returned whole, with whatever members they carry, unlike the three-member
    // rows of the local list. One bad row rejects the entire list.
    const Json r = ExecutarRequisicao("GET", "Estoque/" + std::to_string(Sessao().RefCliente));
    if (!r.is_array()) Falha("Lista de estoques invalida.");
    Json lista = Json::array();
    for (const Json& e : r) {
        if (!e.is_object()) Falha("Cadastro de estoque invalido.");
        std::int64_t ref = 0;
        if (!Inteiro(Membro(e, "Referencia"), ref) || ref <= 0) Falha("Cadastro de estoque sem referencia valida.");
        const Json* st = Membro(e, "Status");
        if (!st || !st->is_string()) Falha("Cadastro de estoque sem status.");
        // Case is ignored here: "Ativo" and "ATIVO" both pass.
        if (ASomenteAtivos && qv::toUpperAscii(st->get<std::string>()) != "ATIVO") continue;
        lista.push_back(e);
    }
    return lista;
}

// The balance of one product at one location; location 0 is taken as 1. Local base mode reads
// location 1 from the product row itself and the others from the balance table, while the server
// is asked by one route for any location.
double TDmEstoque::ConsultarSaldo(std::int32_t AProdutoRef, std::int32_t AEstoqueRef)
{
    if (AProdutoRef <= 0) Falha("Produto nao informado.");
    if (AEstoqueRef < 0) Falha("Estoque invalido.");
    if (AEstoqueRef == 0) AEstoqueRef = 1;
    if (TFuncoesAdicionais::AppBaseLocal()) {
        // Location 1 does not need the balance table, so it can be answered before the stock cache
        // was ever synchronised.
        if (AEstoqueRef > 1) ValidarSaldosLocais();
        // Opens a local query and replaces any standard exception with the message given for that
        // table.
        auto consulta = [&](std::int32_t tabela, std::vector<std::pair<std::string, qv::Value>> igual,
                            const char* indisponivel) {
            try {
                return AbrirConsultaLocal(tabela, igual, "");
            } catch (const std::exception&) {
                Falha(indisponivel);
            }
        };
        if (AEstoqueRef == 1) {
            auto p = consulta(kTabelaProduto, {{"Referencia", qv::Value::integer(AProdutoRef)}},
                              "Cadastro local de produtos indisponivel.");
            if (p->isEmpty()) Falha("Produto nao encontrado na base local.");
            return p->field("Estoque").asFloat();
        }
        // Product and location are looked up first so that a missing balance row can be read as
        // zero: it then means no stock, not an unknown reference.
        auto p = consulta(kTabelaProduto, {{"Referencia", qv::Value::integer(AProdutoRef)}},
                          "Cadastro local de produtos indisponivel.");
        if (p->isEmpty()) Falha("Produto nao encontrado na base local.");
        auto e = consulta(kTabelaEstoque, {{"Referencia", qv::Value::integer(AEstoqueRef)}},
                          "Cadastro local de estoques indisponivel.");
        if (e->isEmpty()) Falha("Estoque nao encontrado na base local.");
        auto s = consulta(kTabelaSaldo,
                          {{"Produto_Ref", qv::Value::integer(AProdutoRef)}, {"Estoque_Ref", qv::Value::integer(AEstoqueRef)}},
                          "Saldos locais indisponiveis.");
        if (s->isEmpty()) return 0;
        // Two rows for the same pair leave no way to tell which is right, so neither is used nor
        // are they added up.
        if (s->recordCount() > 1) Falha("Saldo duplicado para produto/estoque na base local.");
        return s->field("Estoque").asFloat();
    }
    const Json r = ExecutarRequisicao("GET", "ProdutoEstoque/" + std::to_string(AProdutoRef) + "/" +
                                                 std::to_string(AEstoqueRef) + "/" +
                                                 std::to_string(Sessao().RefCliente));
    if (!r.is_object()) Falha("Resposta de saldo invalida.");
    std::int64_t n = 0;
    // The answer must name the product and the location asked for; a balance of another pair is
    // refused even when it is a valid number.
    if (!Inteiro(Membro(r, "Produto_Ref"), n) || n != AProdutoRef) Falha("O saldo retornado pertence a outro produto.");
    if (!Inteiro(Membro(r, "Estoque_Ref"), n) || n != AEstoqueRef) Falha("O saldo retornado pertence a outro estoque.");
    const Json* saldo = Membro(r, "Estoque");
    if (!saldo || !saldo->is_number()) Falha("Saldo nao informado pelo servidor.");
    return saldo->get<double>();
}

std::unique_ptr<qv::MemTable> TDmEstoque::ConsultarSeries(std::int32_t AProdutoRef, std::int32_t AEstoqueRef,
                                                          const std::string& ASerie)
{
    // Balances and serials are confirmed separately, so both marks are tested. An empty result
    // then means that the product has no such serials there.
    if (AProdutoRef <= 0) Falha("Produto nao informado para consultar series.");
    if (AEstoqueRef < 0) Falha("Estoque invalido.");
    ValidarSaldosLocais();
    if (!CacheLocalSincronizado(kTabelaSerie))
        Falha("Series locais ainda nao sincronizadas. Atualize com o servidor online.");
    // Location 0 is searched as 1. An empty serial adds no condition and brings the serials of the
    // product at that location.
    std::vector<std::pair<std::string, qv::Value>> igual{{"Produto_Ref", qv::Value::integer(AProdutoRef)},
                                                         {"Estoque_Ref", qv::Value::integer(AEstoqueRef == 0 ? 1 : AEstoqueRef)}};
    // The serial is a bound value, never SQL text.
    if (!ASerie.empty()) igual.emplace_back("Serie", qv::Value::text(ASerie));
    try {
        return AbrirConsultaLocal(kTabelaSerie, igual, "Serie");
    } catch (const std::exception&) {
        Falha("Series locais indisponiveis.");
    }
}

// Gathers the balances first and writes to ADados after the last page, so a failed read leaves the
// product table as it was. Location 1 or lower returns at once and the rows keep the balance they
// came with. On success the cursor ends on the first row.
void TDmEstoque::PreencherSaldos(qv::MemTable& ADados, std::int32_t AEstoqueRef)
{
    if (AEstoqueRef <= 1) return;
    if (AppNFCe()) Falha("NFCe utiliza somente o estoque 1.");
    std::map<std::int64_t, double> saldos;
    // emplace refuses a product already in the map, which turns a repeated product, even on
    // different pages, into an error instead of a silent overwrite.
    auto guardar = [&](std::int64_t produto, double saldo) {
        if (!saldos.emplace(produto, saldo).second)
            Falha("Saldo duplicado para o produto " + std::to_string(produto) + " no estoque " +
                  std::to_string(AEstoqueRef) + ".");
    };
    if (TFuncoesAdicionais::AppBaseLocal()) {
        ValidarSaldosLocais();
        std::unique_ptr<qv::MemTable> t;
        try {
            t = AbrirConsultaLocal(kTabelaSaldo, {{"Estoque_Ref", qv::Value::integer(AEstoqueRef)}}, "");
        } catch (const std::exception&) {
            Falha("Saldos locais indisponiveis.");
        }
        for (t->first(); !t->eof(); t->next()) guardar(t->field("Produto_Ref").asInteger(), t->field("Estoque").asFloat());
    } else {
        for (int pagina = 1;; ++pagina) {
            const Json r = ExecutarRequisicao(
                "GET", "ProdutoEstoqueCache/databasecliente=" + std::to_string(Sessao().RefCliente) +
                           "&estoque_ref=" + std::to_string(AEstoqueRef) + "&PaginacaoPaginaAtual=" +
                           std::to_string(pagina) + "&PaginacaoNumeroRegistros=500");
            if (!r.is_array()) Falha("Resposta de saldos invalida.");
            if (r.size() != 2) Falha("Envelope de saldos invalido.");
            const Json* fim = Membro(r[0], "PaginaFim");
            // Anything but "S" counts as not last. The loop then ends with a later "S" or raises
            // on an empty page.
            const bool ultima = fim && fim->is_string() && fim->get<std::string>() == "S";
            const Json* lista = Membro(r[1], "Lista");
            if (!lista || !lista->is_array()) Falha("Resposta de saldos invalida.");
            for (const Json& e : *lista) {
                std::int64_t produto = 0, estoque = 0;
                if (!Inteiro(Membro(e, "Produto_Ref"), produto)) Falha("Resposta de saldos invalida.");
                if (!Inteiro(Membro(e, "Estoque_Ref"), estoque) || estoque != AEstoqueRef)
                    Falha("Resposta de saldos de outro estoque.");
                const Json* s = Membro(e, "Estoque");
                // A balance that is missing or not a number is taken as 0, but the product still
                // counts as seen for the duplicate test.
                guardar(produto, s && s->is_number() ? s->get<double>() : 0.0);
            }
            if (ultima) break;
            if (lista->empty()) Falha("Paginacao de saldos sem progresso.");
        }
    }
    const int fEstoque = ADados.fieldIndex("Estoque"), fTotal = ADados.fieldIndex("EstoqueTotal"),
              fRef = ADados.fieldIndex("Referencia");
    if (fEstoque < 0 || fRef < 0) Falha("Tabela de produtos sem saldo ou referencia.");
    for (ADados.first(); !ADados.eof(); ADados.next()) {
        auto it = saldos.find(ADados.value(fRef).asInteger());
        // A product without a balance at this location gets 0, so the figure of location 1 does
        // not stay in the row. With balances {7: 3.5}, product 7 shows 3.5 and product 8 shows 0.
        const double saldo = it == saldos.end() ? 0.0 : it->second;
        ADados.edit();
        ADados.setValue(fEstoque, qv::Value::number(saldo));
        if (fTotal >= 0) ADados.setValue(fTotal, qv::Value::number(saldo));
        ADados.post();
    }
    ADados.first();
}

// Stamps company, user and versions onto the caller's object before sending, and those stay there
// even when the save fails. Failures raise; the method does not return false.
bool TDmEstoque::Salvar(TClassEstoque& AEstoque)
{
    const TConfigG& s = Sessao();
    AEstoque.BaseDadosCliente = s.RefCliente;
    AEstoque.LoginUsuario_Ref = s.RefUsuario;
    AEstoque.VersaoDB = s.VersaoDB;
    AEstoque.VersaoSistema = VersaoLocal();
    const Json corpo = Json::parse(qv::registro::ParaJson(AEstoque, false));
    const Json r = ExecutarRequisicao("PUT", "Estoque/" + std::to_string(s.RefCliente), &corpo);
    if (!r.is_object()) Falha("Resposta de gravacao invalida.");
    const Json* ok = Membro(r, "Sucesso");
    // A 200 answer is not enough: "Sucesso" must be the JSON boolean true.
    if (!ok || !ok->is_boolean() || !ok->get<bool>()) Falha("O servidor nao confirmou a gravacao do estoque.");
    std::int64_t ref = 0;
    if (!Inteiro(Membro(r, "Referencia"), ref) || ref <= 0)
        Falha("O servidor nao retornou a referencia do estoque gravado.");
    // An update must come back with its own reference: sending 12 and receiving 13 raises. An
    // insert, sent with 0, takes the reference from the answer, and the object then stands for the
    // stored location.
    if (AEstoque.Referencia > 0 && AEstoque.Referencia != ref) Falha("Referencia divergente na gravacao do estoque.");
    AEstoque.Referencia = static_cast<std::int32_t>(ref);
    return true;
}
