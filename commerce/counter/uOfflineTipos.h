// The types of the local outbound queue: the state and operation of a row, the row in memory and
// the package that carries an offline sale (or an offline fiscal document) to the server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datetime.h"

enum class TOfflineStatus { osPendente = 0, osEnviando = 1, osSincronizado = 2, osErro = 3 };
enum class TOfflineOperacao { ooImportarRegistro = 0, ooImportarNFCe = 1, ooConfirmarNFCe = 2, ooEnviarTabela = 3 };

// The texts stored in the queue table; a value outside the enumeration gives the text of value 0.
std::string OfflineStatusToStr(TOfflineStatus s);
std::string OfflineOperacaoToStr(TOfflineOperacao o);
// Trimmed and compared without regard to letter case; anything else (empty included) is value 0.
TOfflineStatus StrToOfflineStatus(std::string_view texto);
TOfflineOperacao StrToOfflineOperacao(std::string_view texto);

// Tags of what a row carries.
inline constexpr const char* kTabelaRegistroOffline = "PDVRegistroOffline";
inline constexpr const char* kTabelaNFCeOffline = "NFCeOffline";

// One row of the queue in memory.
struct TOfflineQueueItem {
    std::int64_t IdLocal = 0;
    TOfflineOperacao Operacao = TOfflineOperacao::ooImportarRegistro;
    std::string Tabela;
    std::int32_t ReferenciaLocal = 0;
    std::int32_t ReferenciaServidor = 0;
    // The local number of the rows the payload stands for (a sale's "idLocal"; 0 for none),
    // indexed: the sender finds a newer row of the same number without reading payloads.
    std::int64_t ReferenciaVenda = 0;
    std::string PayloadJson;
    TOfflineStatus Status = TOfflineStatus::osPendente;
    std::int32_t Tentativas = 0;
    std::string UltimoErro;
    TDateTime DataCadastro = 0;
    TDateTime DataUltimaTentativa = 0;
};

// The payload of an offline sale or fiscal document, written as record JSON ("idLocal" to
// "dataEmissao", dates in ISO 8601).
struct TOfflineRegistroPackage {
    std::string IdLocal;                // the local reference of the stored record, as text
    std::int32_t RefCliente = 0;        // company
    std::int32_t ReferenciaLogin = 0;
    std::int32_t ReferenciaLocal = 0;
    std::int32_t ReferenciaServidor = 0;
    std::string Serie;
    std::int32_t Numero = 0;
    std::string Chave;
    std::string Protocolo;
    std::string StatusFiscal;
    std::string RegistroCompletoJson;   // the record aggregate's JSON
    std::string XmlNFCe;
    std::string LogJson;
    std::string RepositorioJson;
    TDateTime DataEmissao = 0;

    std::string ParaJson() const;
    // Throws std::runtime_error naming the member for a text that is not such a package.
    static TOfflineRegistroPackage DeJson(std::string_view texto);
};
