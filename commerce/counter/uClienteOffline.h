// Customers registered while no new customer may reach the server directly: the sales
// application always, and the point of sale in local-base mode while the server does not answer.
// The customer aggregate (a company list with exactly one company and its addresses) gets a local
// identity from a per-company counter, is queued as one JSON file in a per-company folder and is
// written into the local mirror so that it can be used at once. The sender of the outbound queue
// sends the queued customers before the sales and removes each file once the server's key for it
// is kept.
//
// The aggregate is read through its field list: it must have the list properties "ListaEmpresa"
// and "ListaEmpresaEndereco"; the company a text property "Status", the addresses an integer
// property "Empresa_Ref". Any record class so made serves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "classBase.h"
#include "named_mutex.h"
#include "uEnviadorFilaOffline.h"

// Local numbers: the counter starts at 1,000,000,000; the first number handed out is one above.
inline constexpr std::int64_t kInicioNumeroLocal = 1000000000;
inline constexpr std::int64_t kMaiorContadorLocal = 2147483645;

// "<user profile>/.Brenvik/TVVendaOffline/<company>/" (made when missing); raises "Empresa nao
// identificada para gravacao local." for a company not above 0. Without an argument: the
// session's company.
std::filesystem::path PastaFilaClientes();
std::filesystem::path PastaFilaClientes(std::int32_t refCliente);
// "cliente-<number>.json" in the folder.
std::filesystem::path ArquivoCliente(const std::filesystem::path& pasta, std::int64_t numero);
// The text as UTF-8 after the byte order mark, through a temporary file that then replaces the
// target in one move written through to disk; a failure raises the system error.
void GravarArquivoAtomico(const std::filesystem::path& arquivo, const std::string& texto);
// The queue's lock for the company ("Local\TVVendaOffline_<n>"), tried without waiting; raises
// "Fila local em uso. Aguarde e tente novamente." when another holds it.
std::unique_ptr<qv::NamedMutex> AbrirMutexFila(std::int32_t refCliente);
// The next local number of the folder's counter (see the rules in the source); raises the texts.
std::int32_t ProximoNumeroLocal(const std::filesystem::path& pasta);

// Queues a new customer; AReferencia is its local number. False with AErro when refused.
bool GravarClienteOffline(TClassBase* ACliente, std::int32_t& AReferencia, std::string& AErro);
// Writes the customer and its addresses into the local mirror tables 7 and 8 (one transaction);
// raises "Cadastro local invalido ou de outra empresa." or the store's error.
void GravarCacheClienteLocal(TClassBase& ACliente);

// The map local customer number -> server key ("ClienteOfflineMapa"), when missing.
void CriarMapaClientesOffline(qv::SqliteDatabase& db);

// What the sender does first in each round: the company's queued customers, in number order,
// each sent once ("ImportarClienteOffline/<login>-<number>"); the map local number -> server key
// kept in the local base ("ClienteOfflineMapa") before the file is removed; and each sale's local
// customer references replaced by the server's keys before the sale is sent. A sale whose
// customer has not reached the server yet waits, in its turn, for a later round ("Cliente local
// <n> ainda nao enviado ao servidor.").
class TEnvioClientesOffline final : public IEnvioAntesDasVendas {
public:
    // `pasta`: the queue folder; empty: the company's (PastaFilaClientes of the round's company).
    explicit TEnvioClientesOffline(std::filesystem::path pasta) : pasta_(std::move(pasta)) {}
    bool EnviarAntes(qv::SqliteDatabase& conexao, QNetworkAccessManager& rede, const TAcessoServidor& acesso,
                     std::int32_t refCliente, TResultadoEnvio& resultado, std::string& erro,
                     const std::atomic<bool>* parar) override;
    void PrepararVenda(qv::SqliteDatabase& conexao, std::string& registroCompletoJson) override;

    // The server's key of a local customer number; 0 when it has none yet.
    static std::int32_t ChaveServidor(qv::SqliteDatabase& conexao, std::int64_t numero);

private:
    std::filesystem::path pasta_;
};
