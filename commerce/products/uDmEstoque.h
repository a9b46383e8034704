// TDmEstoque: stock locations, balances and serials, and the point of sale's stock cache (the
// local copy of locations, balances and serials: tables 183, 184 and 61 of the local base).
//
// Which source answers depends on the program (one upper-cased text: the application title, a
// blank and the program's file name): AppNFCe ("NFCE" in it) works with location 1 only; the
// cache is refreshed only by a point of sale ("PDV" in it, not NFC-e); local base mode reads the
// cache, any other program asks the server. Every reader raises std::runtime_error with a
// Portuguese text that the caller shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "classEstoque.h"
#include "datetime.h"
#include "uDMBase.h"

// The program works with stock location 1 only ("NFCE" in its title or file name).
bool AppNFCe();
// "PDV" in the program's title or file name.
bool AppPDV();
// The application title alone names the point of sale ("PDV").
bool TituloAplicacaoPDV();

class TDmEstoque : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaEstoque = 183;
    static constexpr int kTabelaSaldo = 184;
    static constexpr int kTabelaSerie = 61;
    static constexpr int kTabelaProduto = 17;

    explicit TDmEstoque(QObject* parent = nullptr);

    // Refreshes the stock cache when the program is a point of sale; serialised process-wide
    // (a nested call on the refreshing thread answers false at once). Unless forced, a refresh
    // for the same company less than 60 seconds after the last successful one is skipped.
    static bool SincronizarPDV(bool AForcar);
    // The clock of the 60-second rule (tests replace it; empty: the local clock).
    static std::function<TDateTime()> Relogio;
    // Forgets the last refresh (tests).
    static void EsquecerUltimaSincronizacao();

    // Prepares the cache tables and pulls the three cache routes; false when the server does
    // not answer. The moments are confirmed only after all three pulls succeeded.
    bool SincronizarCache();
    void PrepararCache();
    // Pulls one cache route page by page into its local table; the server's time of the first
    // page less 2 seconds.
    TDateTime BaixarCache(const std::string& Rota, std::int32_t Slot, std::int32_t Tabela);
    void ValidarSaldosLocais();
    nlohmann::json ListarEstoquesLocais(bool ASomenteAtivos);
    // The module's own request: GET or PUT of a resource on this module's service; HTTP 200
    // and 201 give the answer's JSON, anything else raises.
    nlohmann::json ExecutarRequisicao(const std::string& Metodo, const std::string& Recurso,
                                      const nlohmann::json* Corpo = nullptr);

    // The stock locations: [{"Referencia","Descricao","Status"}...].
    nlohmann::json Buscar(bool ASomenteAtivos);
    double ConsultarSaldo(std::int32_t AProdutoRef, std::int32_t AEstoqueRef);
    // The serial rows of a product at a location, from the cache only, in serial order.
    std::unique_ptr<qv::MemTable> ConsultarSeries(std::int32_t AProdutoRef, std::int32_t AEstoqueRef,
                                                  const std::string& ASerie);
    // Writes each product's balance at the location into "Estoque" (and "EstoqueTotal").
    void PreencherSaldos(qv::MemTable& ADados, std::int32_t AEstoqueRef);
    // Inserts (reference 0) or updates a location on the server.
    bool Salvar(TClassEstoque& AEstoque);

private:
    bool FCachePreparado = false;
};
