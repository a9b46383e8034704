// The local fiscal store: on a connection of its own to the company's local base, every mapped
// table answers to its server name ("Registro", "NotaFiscal", ...) and to its qualified forms
// ("main.Registro", "sv_<company>.Registro", "Solvanta.Registro") through writable views over the
// mirror tables "TabelaDef_<id>"; the fiscal log ("LogNFe") and the stored document XML
// ("RepositorioXml") are read and written there.
//
// The store never touches the program's shared connection: the aliases it attaches live on its
// own connection, so the sale save's BEGIN IMMEDIATE on the shared one is never locked out. Rows
// added through a view without a reference take the next one of the local range, which the
// mirror's synchronisation never writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite_db.h"

struct TNFCeTabelaLocalMap {
    std::int32_t DefDBTabela = 0;
    std::string NomeCompat;   // the server's name
    std::string NomeLocal;    // "TabelaDef_<id>"
    bool OutboxOnly = false;  // a table of records the terminal writes
};

class TNFCeLocalFiscalConnection {
public:
    // `arquivoBase`: the company's local base file (empty: the program's local base).
    explicit TNFCeLocalFiscalConnection(std::int32_t ARefCliente, std::filesystem::path arquivoBase = {});
    ~TNFCeLocalFiscalConnection();

    const std::vector<TNFCeTabelaLocalMap>& Mapa() const { return FMap; }
    // "sv_<company>".
    std::string NomeBaseServidor() const;

    // Opens the store's connection, makes every missing mirror from the dictionary, (re)makes the
    // views and their triggers, and attaches the base under "sv_<company>" and "Solvanta".
    // Throws on a failure of a view, table or trigger statement.
    void PrepararBaseCompatibilidade();
    // The prepared connection; throws std::logic_error before the preparation. Its statements run
    // one by one (the base is attached to itself: a transaction over every schema would wait
    // for its own lock).
    qv::SqliteDatabase& Conexao();
    qv::SqliteStatement CriarQuery(std::string_view sql);

    // The note of a record (the highest reference among the record's), with its number, series,
    // state, key and protocol; false when none.
    bool BuscarDadosNotaFiscalLocal(std::int32_t ARegistroRef, std::int32_t& ANotaFiscalRef, std::int32_t& ANumero,
                                    std::string& ASerie, std::string& AStatus, std::string& AChave,
                                    std::string& AProtocolo);
    // The newest stored XML of that type for the record's note.
    bool BuscarRepositorioXmlLocal(std::int32_t AReferencia, const std::string& ATipo, std::string& AXml);
    // The note's log rows [{"Mensagem","cStat"}] and stored XML [{"Tipo","Xml"}], in reference order.
    bool ExportarDiagnosticosJson(std::int32_t AReferencia, std::string& ALogsJson, std::string& ARepositoriosJson);
    // The newest log row of the note that is not a local issue error (else the newest of all).
    bool BuscarUltimoLogFiscalLocal(std::int32_t AReferencia, std::string& AMensagem, std::int32_t& ACStat);
    std::string BuscarUltimoLogLocal(std::int32_t AReferencia);
    // Appends a log row (message cut to 200 characters; skipped when the same row exists) or a
    // stored XML for the record's note; false when the record has no note.
    bool RegistrarLogLocal(std::int32_t AReferencia, const std::string& AMensagem, std::int32_t ACStat);
    bool RegistrarRepositorioLocal(std::int32_t AReferencia, const std::string& ATipo, const std::string& ATexto);

    // The local NFC-e numbering: refused on this local base ("Reserva de numero NFCe local
    // implementada somente para ABS.").
    bool AjustarNumeroNFCeAntesGravacao(std::int32_t ARefCfop, std::int32_t& ANumero, std::string& AErro);
    bool AtualizarUltimoNumeroNFCe(std::int32_t ARefCfop, std::int32_t ANumero, std::string& AErro);
    bool ReservarProximoNumeroNFCe(std::int32_t ARegistroRef, std::int32_t& ANumeroEmitido, std::int32_t& AUltimoNumero,
                                   bool& ANovaReserva, std::string& AErro);
    bool AtualizarTabelasLocaisAposEmissao(std::string& AErro);

    // The note's reference for a record: the note naming the record, else the record's own link.
    std::int32_t NotaDoRegistro(std::int32_t ARegistroRef);

private:
    void criarGatilhos(const TNFCeTabelaLocalMap& m);

    std::int32_t FRefCliente = 0;
    std::filesystem::path FArquivo;
    std::unique_ptr<qv::SqliteDatabase> FConn;
    std::vector<TNFCeTabelaLocalMap> FMap;
};
