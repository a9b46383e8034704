// Local report service: generates a report on this machine from the local base, without the
// server (the point of sale while offline). A report is a pair of files "<name>.ini" (section
// "ListaDB": one query per data set, written for the server's database) and "<name>.fr3" (a
// template, platform/print). The queries are rewritten for SQLite (AdaptarSQL), run, bound to the
// template under their key names, and the prepared pages are saved as "<name><versao>.fp3".
//
// The queries run on a connection of their own: the local base opened read-only with TEMP views
// under the names the queries use (nothing is written into the user's base); an order being
// printed lives only in TEMP tables of that connection. Each query must be one read-only
// statement.
#pragma once

#include "classEmitirRelatorio.h"
#include "mem_table.h"
#include "sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TClassRegistroCompleto;

struct TTabelaMap {
    std::int32_t DefDBTabela = 0;
    std::string NomeCompat;  // the name report queries use
    std::string NomeLocal;   // "TabelaDef_<id>": the local mirror table
};

class TRelatorioLocalService {
public:
    // `baseLocal`: the local base file; empty: the company's "DadosLocal_<n>.db" in the per-user
    // folder. A missing file leaves only the order's tables (and empty results elsewhere).
    explicit TRelatorioLocalService(std::int32_t ARefCliente, std::filesystem::path baseLocal = {});
    ~TRelatorioLocalService();

    // Never throws: a failure is false with its text in AErro.
    bool Gerar(const TClassEmitirRelatorio& AObj, std::string& AArquivo, std::string& AErro);
    // Throws std::runtime_error("Pedido local nao identificado para impressao.") for a missing
    // order or a reference of 0 or less; otherwise as Gerar.
    bool GerarPedido(const TClassEmitirRelatorio& AObj, const TClassRegistroCompleto* APedido, std::int32_t AReferencia,
                     std::string& AArquivo, std::string& AErro);

    // Query rewriting for SQLite (public for tests).
    static std::string AdaptarSQL(const std::string& sql, std::int32_t refCliente, const std::vector<TTabelaMap>& mapa);
    static std::string ReescreverChamadas(const std::string& sql, const std::string& funcao);
    static std::vector<std::string> SepararArgumentos(const std::string& texto);
    // Built-in report name of a reference (7000000 and above first reduced by 7000000); "" when none.
    static std::string NomeRelatorioPadrao(std::int32_t referencia);
    // "<where-tabela>" placeholders replaced by the request's conditions; " order by " appended.
    static std::string AplicarFiltros(const std::string& sql, const TClassEmitirRelatorio& AObj);
    // 0 for null or unreadable; numbers as they are; texts read with decimal comma, then point.
    static double ValorNumerico(const qv::Value& v);

    const std::vector<TTabelaMap>& Mapa() const { return FMap; }
    // Report folders searched for "<name>.ini", in order.
    static std::vector<std::filesystem::path> PastasRelatorio();

private:
    void RegistrarTabela(std::int32_t id, const std::string& nome);
    void PrepararBase();
    void CarregarPedidoLocal();
    std::string LocalizarArquivosRelatorio(const TClassEmitirRelatorio& AObj, std::filesystem::path& pasta);
    std::unique_ptr<qv::MemTable> AbrirDataSet(const std::string& nome, const std::string& sql);
    bool gerar(const TClassEmitirRelatorio& AObj, std::string& AArquivo, std::string& AErro);

    qv::SqliteDatabase FConn;
    std::filesystem::path FBaseLocal;
    std::vector<TTabelaMap> FMap;
    std::int32_t FRefCliente = 0;
    const TClassRegistroCompleto* FPedido = nullptr;
    std::int32_t FPedidoReferencia = 0;
};
