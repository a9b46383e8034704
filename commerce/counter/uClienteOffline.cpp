/*
 * Queues customers registered without a connection and later hands them to the server.
 * GravarClienteOffline numbers the customer and its addresses from a counter file, writes one JSON
 * file per customer and then fills the local look-up cache. TEnvioClientesOffline::EnviarAntes
 * sends those files in number order and keeps each server key in ClienteOfflineMapa, from which
 * PrepararVenda replaces local customer numbers in a sale. Saving and sending share a named mutex
 * per company, so the queue folder has one user at a time.
 */
#include "uClienteOffline.h"
#include "json_limits.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "classRegistroCompleto.h"
#include "number_format.h"
#include "paths.h"
#include "text.h"
#include "uConfigG.h"
#include "uBaseLocal.h"
#include "uEspelhoLocal.h"
#include "uFuncoesApoio.h"
#include "uJsonRegistro.h"
#include "uLocalRegistroStore.h"

using qv::registro::CampoRegistro;
using qv::registro::ListaObjetosBase;
using qv::registro::TipoCampo;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// Queue files are written with a byte order mark, which has to go before a number is parsed or a
// body is sent.
std::string semBom(std::string texto)
{
    if (texto.rfind(kBom, 0) == 0) texto.erase(0, kBom.size());
    return texto;
}

// Lists are found by property name through the descriptor, so this code works on TClassBase alone;
// an unknown name or a property that is no list gives nullptr.
ListaObjetosBase* lista(TClassBase& o, const char* propriedade)
{
    const CampoRegistro* c = o.Descritor().BuscarPropriedade(propriedade);
    if (!c || c->tipo != TipoCampo::Lista) return nullptr;
    return c->lista->obter(c->endereco(o));
}

// A property that is missing or of another type is skipped silently; the type check must come
// before Ref, which reads the field as a string.
void definirTexto(TClassBase& o, const char* propriedade, const std::string& valor)
{
    if (const CampoRegistro* c = o.Descritor().BuscarPropriedade(propriedade); c && c->tipo == TipoCampo::Texto)
        c->Ref<std::string>(o) = valor;
}

void definirInteiro(TClassBase& o, const char* propriedade, std::int32_t valor)
{
    if (const CampoRegistro* c = o.Descritor().BuscarPropriedade(propriedade); c && c->tipo == TipoCampo::Integer)
        c->Ref<std::int32_t>(o) = valor;
}

// The single company of the aggregate, or nullptr.
TClassBase* empresaUnica(TClassBase& agregado)
{
    ListaObjetosBase* empresas = lista(agregado, "ListaEmpresa");
    if (!empresas || empresas->Count() != 1) return nullptr;
    return empresas->ItemBase(0);
}

// "cliente-<number>.json" -> number; 0 for any other name.
std::int64_t numeroDoArquivo(const std::filesystem::path& p)
{
    const std::string nome = p.filename().string();
    const std::string prefixo = "cliente-", sufixo = ".json";
    // The size test comes first so that the middle part has at least one character:
    // "cliente-.json" gives 0, "cliente-12.json" gives 12.
    if (nome.size() <= prefixo.size() + sufixo.size() || nome.rfind(prefixo, 0) != 0 ||
        nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
        return 0;
    const std::string meio = nome.substr(prefixo.size(), nome.size() - prefixo.size() - sufixo.size());
    if (meio.empty() || !std::all_of(meio.begin(), meio.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return 0;
    auto n = qv::parseInt64(meio);
    return n ? *n : 0;
}

// Looks for any .json file, not only customer files, because any queued file shows that local
// numbers may already have been given out.
bool haArquivosNaFila(const std::filesystem::path& pasta)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pasta, ec))
        if (e.path().extension() == ".json") return true;
    return false;
}

} // namespace

// Maps a local customer number to its server key. The primary key allows one server key per local
// number.
void CriarMapaClientesOffline(qv::SqliteDatabase& db)
{
    db.execute("CREATE TABLE IF NOT EXISTS ClienteOfflineMapa (numero INTEGER PRIMARY KEY,"
               " referenciaservidor INTEGER NOT NULL, datacadastro DATETIME)");
}

std::filesystem::path PastaFilaClientes()
{
    const TConfigG* sessao = GetConfig();
    // Without a session the company is 0, which the overload below refuses with an exception.
    return PastaFilaClientes(sessao ? sessao->RefCliente : 0);
}

std::filesystem::path PastaFilaClientes(std::int32_t refCliente)
{
    if (refCliente <= 0) throw std::runtime_error("Empresa nao identificada para gravacao local.");
    const std::filesystem::path pasta =
        qv::paths::userProfileDir() / ".Brenvik" / "TVVendaOffline" / std::to_string(refCliente);
    std::filesystem::create_directories(pasta);
    return pasta;
}

std::filesystem::path ArquivoCliente(const std::filesystem::path& pasta, std::int64_t numero)
{
    return pasta / ("cliente-" + std::to_string(numero) + ".json");
}

void GravarArquivoAtomico(const std::filesystem::path& arquivo, const std::string& texto)
{
    qv::writeFileAtomically(arquivo, kBom + texto);
}

std::unique_ptr<qv::NamedMutex> AbrirMutexFila(std::int32_t refCliente)
{
    // "Local\" limits the name to the Windows session. The lock is tried without waiting, so a
    // busy queue gives an error at once instead of holding up the caller.
    auto m = std::make_unique<qv::NamedMutex>("Local\\TVVendaOffline_" + std::to_string(refCliente));
    if (!m->lock(std::chrono::milliseconds(0))) throw std::runtime_error("Fila local em uso. Aguarde e tente novamente.");
    return m;
}

// Gives the next local number; the caller must hold the queue mutex, or two callers could read the
// same counter. The file holds the last number given, so the first call on an empty folder returns
// kInicioNumeroLocal + 1.
std::int32_t ProximoNumeroLocal(const std::filesystem::path& pasta)
{
    const std::filesystem::path contador = pasta / "sequencia.txt";
    std::int64_t atual = kInicioNumeroLocal;
    if (std::filesystem::exists(contador)) {
        auto n = qv::parseInt64(qv::trim(semBom(qv::readWholeFile(contador))));
        if (!n) throw std::runtime_error("Contador local invalido; nao remover a fila local.");
        atual = *n;
    } else if (haArquivosNaFila(pasta)) {
        // Starting again from the beginning with files still queued could give a number twice, so
        // a lost counter stops new registrations.
        throw std::runtime_error("Contador local ausente; restaure o backup completo da fila.");
    }
    if (atual < kInicioNumeroLocal || atual > kMaiorContadorLocal)
        throw std::runtime_error("Contador local fora da faixa permitida.");
    // The new value is stored before it is returned: a failure afterwards wastes a number but does
    // not give it out again.
    GravarArquivoAtomico(contador, std::to_string(atual + 1));
    return static_cast<std::int32_t>(atual + 1);
}

// Returns false with the reason in AErro when the customer could not be queued. Once its file is
// written the result is true, even if the cache fails.
bool GravarClienteOffline(TClassBase* ACliente, std::int32_t& AReferencia, std::string& AErro)
{
    AErro.clear();
    AReferencia = 0;
    try {
        TClassBase* empresa = ACliente ? empresaUnica(*ACliente) : nullptr;
        if (!empresa) throw std::runtime_error("Informe um cliente para cadastro local.");
        const TConfigG* sessao = GetConfig();
        if (!sessao || sessao->ReferenciaLogin < 1)
            throw std::runtime_error("Login online inicial necessario antes do cadastro offline.");
        const std::filesystem::path pasta = PastaFilaClientes(sessao->RefCliente);
        auto trava = AbrirMutexFila(sessao->RefCliente);

        const std::int32_t n = ProximoNumeroLocal(pasta);
        AReferencia = n;
        TClassBase& a = *ACliente;
        a.BaseDadosCliente = sessao->RefCliente;
        // EnviarAntes reads this login back from the file to build the request key, so it must be
        // set before the JSON is written.
        a.ReferenciaLogin = sessao->ReferenciaLogin;
        a.ReferenciaLocal = n;
        a.LoginUsuario_Ref = sessao->RefUsuario;
        a.VersaoDB = sessao->VersaoDB;
        a.VersaoSistema = TFuncoesApoio::VersaoExe();
        a.isProcesso = "N";
        a.Referencia = n;
        empresa->Referencia = n;
        empresa->BaseDadosCliente = sessao->RefCliente;
        empresa->ReferenciaLogin = sessao->ReferenciaLogin;
        empresa->ReferenciaLocal = n;
        definirTexto(*empresa, "Status", "Ativo");
        if (ListaObjetosBase* enderecos = lista(a, "ListaEmpresaEndereco"))
            for (std::size_t i = 0; i < enderecos->Count(); ++i)
                if (TClassBase* e = enderecos->ItemBase(i)) {
                    // Addresses draw from the same counter as customers: a customer numbered n
                    // with two addresses uses n, n + 1 and n + 2, so gaps between customer files
                    // are normal.
                    e->Referencia = ProximoNumeroLocal(pasta);
                    definirInteiro(*e, "Empresa_Ref", n);
                    e->BaseDadosCliente = sessao->RefCliente;
                }
        const std::filesystem::path arquivo = ArquivoCliente(pasta, n);
        // If the counter was set back, this refuses the number instead of overwriting a customer
        // still in the queue.
        if (std::filesystem::exists(arquivo)) throw std::runtime_error("Identidade local ja utilizada.");
        // Written after all references are set, as this file is what the sender reads; the mutex
        // is released when this block ends.
        GravarArquivoAtomico(arquivo, qv::registro::ParaJson(a, false));
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
    try {
        GravarCacheClienteLocal(*ACliente);
    } catch (const std::exception& e) {
        // The customer is in its own file, which the sender reads; the look-up cache only speeds
        // the search and is written again with the next save or load of customers.
        TFuncoesApoio::GravarLogLocal(std::string("TVVenda cliente salvo; cache pendente: ") + e.what());
    }
    return true;
}

void GravarCacheClienteLocal(TClassBase& ACliente)
{
    const TConfigG* sessao = GetConfig();
    TClassBase* empresa = empresaUnica(ACliente);
    if (!empresa || !sessao || empresa->BaseDadosCliente != sessao->RefCliente)
        throw std::runtime_error("Cadastro local invalido ou de outra empresa.");
    TBaseLocal* base = GetBaseLocal();
    if (!base || !base->Aberta()) throw std::runtime_error("Base de dados local nao aberta.");
    // The earlier test compares the customer with the session, this one the open database with the
    // session; together they keep a customer out of another company's database.
    if (base->RefCliente() != sessao->RefCliente) throw std::runtime_error("Cadastro local invalido ou de outra empresa.");
    qv::SqliteDatabase& db = base->Conexao();
    TLocalRegistroStore store(db);
    std::string erro;
    std::int32_t ref = 0;
    // The customer and its addresses are committed together; a refused address throws before the
    // commit is reached.
    qv::SqliteTransaction tx(db, true);
    if (!store.SalvarCadastroCliente(TLocalRegistroStore::kEmpresa, empresa, erro, ref)) throw std::runtime_error(erro);
    if (ListaObjetosBase* enderecos = lista(ACliente, "ListaEmpresaEndereco"))
        for (std::size_t i = 0; i < enderecos->Count(); ++i)
            if (TClassBase* e = enderecos->ItemBase(i))
                if (!store.SalvarCadastroCliente(TLocalRegistroStore::kEmpresaEndereco, e, erro, ref))
                    throw std::runtime_error(erro);
    tx.commit();
}

// ---------------------------------------------------------------------------------------------

std::int32_t TEnvioClientesOffline::ChaveServidor(qv::SqliteDatabase& conexao, std::int64_t numero)
{
    // Created here too, so a look-up works on a database where no customer was ever sent; 0 means
    // no key is kept.
    CriarMapaClientesOffline(conexao);
    auto st = conexao.prepare("SELECT referenciaservidor FROM ClienteOfflineMapa WHERE numero = ?");
    st.bind(1, numero);
    return st.step() ? static_cast<std::int32_t>(st.columnInt64(0)) : 0;
}

// Sends the queued customers ahead of the sales that refer to them. False stops with the reason in
// erro; customers already sent keep their keys, since each has its own transaction.
bool TEnvioClientesOffline::EnviarAntes(qv::SqliteDatabase& conexao, QNetworkAccessManager& rede,
                                        const TAcessoServidor& acesso, std::int32_t refCliente,
                                        TResultadoEnvio& resultado, std::string& erro,
                                        const std::atomic<bool>* parar)
{
    const std::filesystem::path pasta = pasta_.empty() ? PastaFilaClientes(refCliente) : pasta_;
    CriarMapaClientesOffline(conexao);
    // Not while a customer is being queued: its sales wait for a later round.
    std::unique_ptr<qv::NamedMutex> trava;
    try {
        trava = AbrirMutexFila(refCliente);
    } catch (const std::exception&) {
        // A busy queue is no error: PrepararVenda puts off the sales whose customer has no server
        // key yet.
        return true;
    }
    std::vector<std::pair<std::int64_t, std::filesystem::path>> arquivos;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pasta, ec))
        if (const std::int64_t n = numeroDoArquivo(e.path()); n > 0) arquivos.emplace_back(n, e.path());
    // Sorts by number, not by file name, which would place "cliente-10" before "cliente-9".
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& [n, arquivo] : arquivos) {
        if (parar && parar->load()) {
            erro = kTextoRequisicaoInterrompida;
            return false;
        }
        // A customer whose key is kept already: only its file was left behind.
        if (ChaveServidor(conexao, n) > 0) {
            // This happens when an earlier round stopped between keeping the key and removing the
            // file; sending again would repeat a finished registration.
            std::filesystem::remove(arquivo);
            continue;
        }
        const std::string corpo = semBom(qv::readWholeFile(arquivo));
        const nlohmann::json agregado = qv::parseJsonOrDiscarded(corpo);
        // The JSON is parsed only to find the login, whatever the case of its name; the body goes
        // out as the file holds it, less the byte order mark.
        std::int64_t login = 0;
        if (!agregado.is_discarded() && agregado.is_object())
            for (auto it = agregado.begin(); it != agregado.end(); ++it)
                if (qv::toLowerAscii(it.key()) == "referencialogin" && it->is_number_integer()) login = it->get<std::int64_t>();
        const std::string chave = std::to_string(login) + "-" + std::to_string(n);
        // Login and local number form the key, so a repeated attempt for the same file uses the
        // same address.
        const TRespostaHttp r = ExecutarRequisicao(rede, acesso, "PUT", "ImportarClienteOffline/" + chave, corpo, parar);
        std::string motivo;
        const std::int32_t referencia = ChaveRespostaEnvio(r, motivo);
        if (referencia <= 0) {
            // Customers go in number order: the rest waits for a later round.
            erro = "Cliente local " + std::to_string(n) + " nao enviado: " + motivo;
            return false;
        }
        // The server key and the marking of the local copies are stored in one transaction, so the
        // copies are not given up without a key to replace them.
        conexao.transaction([&] {
            auto st = conexao.prepare("INSERT INTO ClienteOfflineMapa (numero, referenciaservidor, datacadastro) VALUES (?, ?, ?)");
            st.bindAll(n, referencia, TextoMomento(qv::now()));
            st.execute();
            // The local copies give way to the server's, which the mirror brings.
            for (const auto& [tabela, condicao] :
                 {std::pair<std::int32_t, const char*>{TLocalRegistroStore::kEmpresa, "referencia = ?"},
                  {TLocalRegistroStore::kEmpresaEndereco, "empresa_ref = ?"}})
                if (conexao.tableExists(NomeTabelaLocal(tabela))) {
                    auto up = conexao.prepare("UPDATE " + qv::quoteIdentifier(NomeTabelaLocal(tabela)) +
                                              " SET status = 'Excluido' WHERE " + condicao);
                    up.bind(1, n);
                    up.execute();
                }
        });
        // Removed only once its key is kept.
        std::filesystem::remove(arquivo);
        // Counts only customers sent in this round, not files left behind by an earlier one.
        ++resultado.ClientesEnviados;
    }
    return true;
}

// Replaces local customer numbers in a sale by server keys. The text is assigned only at the end,
// so a sale that is put off keeps its original JSON.
void TEnvioClientesOffline::PrepararVenda(qv::SqliteDatabase& conexao, std::string& registroCompletoJson)
{
    auto venda = qv::registro::RegistroCompletoDeJson(registroCompletoJson);
    bool mudou = false;
    auto trocar = [&](std::int32_t& empresa) {
        // References below the local range are already server keys and stay as they are, including
        // 0.
        if (empresa < kPrimeiraReferenciaLocal) return;
        const std::int32_t chave = ChaveServidor(conexao, empresa);
        // One customer without a key puts off the whole sale, even if other references were
        // already replaced in the object.
        if (chave <= 0) throw EEnvioAdiado("Cliente local " + std::to_string(empresa) + " ainda nao enviado ao servidor.");
        empresa = chave;
        mudou = true;
    };
    for (std::size_t i = 0; i < venda->ListaRegistro->Count(); ++i)
        if (TClassRegistro* p = (*venda->ListaRegistro)[i]) trocar(p->Empresa_Ref);
    // The invoice headers carry their own customer reference and must change along with the
    // installments, or the sale would name two different customers.
    for (std::size_t i = 0; i < venda->ListaRNotaFiscal->Count(); ++i)
        if (TClassRNotaFiscal* nf = (*venda->ListaRNotaFiscal)[i]) trocar(nf->Empresa_Ref);
    // A sale without local customers keeps its text exactly, without being written anew from the
    // object.
    if (mudou) registroCompletoJson = venda->ParaJson();
}
