// The local mirror of server tables on one SQLite connection: tables "TabelaDef_<id>" made and
// upgraded from the table dictionary, the upsert of a page of server rows (one transaction per
// page: a page is applied whole or not at all), the control table "VersaoTabela" with the moment
// of each table's last synchronisation, and the cache-page operations built on them.
//
// One TEspelhoLocal per connection and thread; it keeps the prepared upserts between pages.
// Only dictionary names reach SQL text (quoted); every value is a bound parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datetime.h"
#include "mem_table.h"
#include "sqlite_db.h"

// References from this one up belong to rows made on this machine (offline sales, customers
// registered offline): the mirror never writes a server row into that range, so a server key
// can never overwrite a local row that has not reached the server yet.
inline constexpr std::int64_t kPrimeiraReferenciaLocal = 1000000001;

// "TabelaDef_<id>".
std::string NomeTabelaLocal(std::int32_t DefDBTabela);
// Whether the table has a stored (not virtual) field of that name (NomeNaClasse or NomeCampo,
// letter case ignored).
bool TabelaPossuiCampo(std::int32_t DefDBTabela, const std::string& nome);
// The deleted-rows condition of the table's mirror (SQL text made only of its own column name):
// the status compared with "Excluido" without regard to case; empty for a table without status.
std::string FiltroExcluido(std::int32_t DefDBTabela);

// Moments as the mirror stores them: "yyyy-mm-dd hh:nn:ss.zzz" (and read back from that, from
// "yyyy-mm-dd[Thh:nn[:ss[.zzz]]]" with an optional zone, whose digits are kept as they stand).
std::string TextoMomento(TDateTime momento);
// The same text written into `texto` (with a closing NUL); its length.
inline constexpr std::size_t kTamanhoMomento = 40;
std::size_t EscreverMomento(TDateTime momento, char (&texto)[kTamanhoMomento]);
std::optional<TDateTime> LerMomento(std::string_view texto);
// "yyyy-mm-dd hh:nn:ss", the form of the change keys sent to the server.
std::string TextoChaveAlteracao(TDateTime momento);
// 1 January 1900: a moment after it counts as set.
TDateTime MomentoMinimo();

// A control-table row.
struct TVersaoTabela {
    std::int64_t referencia = 0;
    std::string tabela;
    TDateTime ultimaAtualizacao = 0;  // 0 while never synchronised (a null reads as 0)
    bool ultimaAtualizacaoNula = true;
    std::string VersaoDB;
};

class TEspelhoLocal {
public:
    explicit TEspelhoLocal(qv::SqliteDatabase& db);

    // How messages and log lines leave (defaults: the message routine and the local log). A worker
    // thread sets them to hand the texts to the user-interface thread.
    std::function<void(const std::string& texto, const std::vector<std::string>& subs)> Mensagem;
    std::function<void(const std::string& linha)> Log;
    // The server's clock (default: the local clock plus the session's DifDataHoraServidor).
    std::function<TDateTime()> RelogioServidor;
    // The program version written with each moment (default: TFuncoesApoio::VersaoExe()).
    std::function<std::string()> VersaoPrograma;

    qv::SqliteDatabase& Db() { return db_; }

    // ---- schema
    bool TabelaLocalExiste(std::int32_t DefDBTabela);
    // Creates the table with one column per dictionary field that has a column, and its unique
    // index on "referencia". False (no message) when the statement fails; false with a message
    // for a table id without fields.
    bool CriarTabela(std::int32_t DefDBTabela, const std::string& IndexadoPor);
    // Adds the columns a newer dictionary brings and the unique "referencia" index (rows that an
    // older mirror held twice keep their last copy). Errors are logged and shown, never raised.
    void SqlAtualiza(std::int32_t DefDBTabela, const std::string& NomeTabela, const std::string& IndexadoPor);
    // Creates when missing, then upgrades.
    void GarantirTabela(std::int32_t DefDBTabela, const std::string& IndexadoPor);
    // The CREATE statement and the statement that adds one field's column ("" when the field
    // gets no column).
    std::string SqlCriarTabela(std::int32_t DefDBTabela);
    std::string SqlAlterarTabelaSQLite(std::int32_t DefDBTabela, const std::string& NomeNaClasse);

    // ---- reading the mirror
    // Fills `destino` (columns made from the dictionary when it has none) with the rows of the
    // mirror: `igualdades` are column = value tests joined by AND (columns must be the table's),
    // `semLinhas` gives the columns only, `aplicarFiltroExcluido` leaves deleted rows out, and
    // `ordem` (a column of the table, or empty) orders them. Throws on an unknown column or a
    // database error.
    void CarregarTabela(std::int32_t DefDBTabela, qv::MemTable& destino,
                        const std::vector<std::pair<std::string, qv::Value>>& igualdades = {},
                        const std::string& ordem = {}, bool aplicarFiltroExcluido = false, bool semLinhas = false);
    // Every row of the named columns (letter case ignored), deleted rows included, as texts
    // (null as empty), in stored order; `visitar` answers false to stop. Throws on an unknown
    // column or a database error.
    void PercorrerColunas(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                          const std::function<bool(const std::vector<std::string>&)>& visitar);
    // Sets one column of the rows matching `igualdades` (column = value tests joined by AND, at
    // least one; columns must be the table's) with bound values; how many rows changed. Throws on
    // an unknown column, no test or a database error.
    int AtualizarColuna(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                        const std::vector<std::pair<std::string, qv::Value>>& igualdades);
    // The rows whose column (a column of the table) holds one of `valores` and that pass the
    // `igualdades` (column = value tests joined by AND, as CarregarTabela's), deleted rows
    // included, in as few reads as SQLite's limit of bound values allows; stored order within
    // each read. Throws like CarregarTabela.
    void CarregarTabelaEm(std::int32_t DefDBTabela, qv::MemTable& destino, const std::string& coluna,
                          const std::vector<qv::Value>& valores,
                          const std::vector<std::pair<std::string, qv::Value>>& igualdades = {});
    // A new open table with the matching rows (see CarregarTabela, deleted rows included).
    std::unique_ptr<qv::MemTable> AbrirConsultaLocal(std::int32_t DefDBTabela,
                                                     const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                                     const std::string& ordem, bool semLinhas = false);

    // ---- synchronisation
    // Writes the page into the mirror in one transaction: a row whose Referencia is in the mirror
    // is overwritten by the server's values, any other is inserted; rows without a positive
    // Referencia, or with one in the local range (kPrimeiraReferenciaLocal up), are skipped. Returns 0 when the page failed (nothing of it written; with
    // `estrita` the error is raised instead) or when `RetornarMomento` is false; otherwise the
    // latest ultimaAlteracao met (from M), or, not strict or for a table without ultimaAlteracao,
    // the server's clock when none was met. `progresso` (position, total) is called per row.
    TDateTime Sincronizar(const qv::MemTable& pagina, std::int32_t DefDBTabela, TDateTime M, bool RetornarMomento,
                          bool estrita, const std::function<void(int, int)>& progresso = {});
    // Pages of a read whose table moment is written only after its last page (the first load,
    // the background read) may be committed without waiting for the disk: a power cut can then
    // lose only the last pages of a read whose moment was not written, which the next read asks
    // for again (the log keeps commits in order, so a moment never survives without its rows).
    // The connection's own level is back in force after each page, and the next commit at that
    // level (the moment's, a sale's) reaches the disk with every page before it. Such pages do
    // not copy the log into the base either: the next commit at the connection's level copies
    // it once for all of them.
    bool PaginasSemEsperarDisco = false;

    // The control row of the table name, inserted when missing; nothing on any error.
    std::optional<TVersaoTabela> AbrirVersaoTabela(const std::string& NomeTabela);
    // Stores the moment and the program version when the moment is later than the stored one.
    // An error reading the stored moment is raised; one of the update is ignored.
    void GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento);

    // ---- cache pages
    TDateTime MomentoCacheLocal(std::int32_t DefDBTabela);
    bool CacheLocalSincronizado(std::int32_t DefDBTabela);
    void AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t DefDBTabela);
    void ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento);

    // ---- offline delete
    // Sets the mirror row's status to "excluido"; false when the table has no status or no row.
    bool MarcarExcluido(std::int32_t DefDBTabela, std::int64_t referencia);

private:
    void acrescentarLinhas(qv::SqliteStatement& st, qv::MemTable& destino);
    // How a page value is bound, by the dictionary type of its column.
    enum class Vinculo : std::uint8_t { Texto, Inteiro, Moeda, Real, Logico, Momento, Binario };
    static Vinculo VinculoDe(const std::string& tipo);
    static void vincular(qv::SqliteStatement& st, int indice, Vinculo tipo, const qv::Value& v);
    struct Coluna {
        std::string nome;        // column
        std::string classe;      // NomeNaClasse: the page field
        std::string tipo;        // dictionary type
        Vinculo vinculo = Vinculo::Texto;
    };
    struct Upsert {
        std::vector<Coluna> colunas;
        std::unique_ptr<qv::SqliteStatement> stmt;
        // The page fields of each column (-1 when the page lacks it), found for the last page's
        // field names and kept while the pages keep them.
        std::vector<std::string> camposPagina;
        std::vector<int> origem;
        int iRef = -1, iAlt = -1;
    };
    const std::vector<Coluna>& colunasSincronizadas(std::int32_t DefDBTabela);
    Upsert& upsert(std::int32_t DefDBTabela);
    void mensagem(const std::string& texto, const std::vector<std::string>& subs = {});
    void log(const std::string& linha);
    TDateTime relogio();

    qv::SqliteDatabase& db_;
    std::map<std::int32_t, std::vector<Coluna>> colunas_;
    std::map<std::int32_t, Upsert> upserts_;
};
