// Spreadsheet exchange of registrations (products, companies): a fixed layout of numbered
// columns with their captions, the export of a server answer under the caption row, and the
// import read in blocks of accepted rows, each row turned into the JSON of its record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mem_table.h"
#include "spreadsheet.h"

// How a cell becomes a record field (and, on export, whether the column is written as a number).
enum class TConversaoPlanilha {
    TextoLimpo,     // LimparTextoPlanilha
    SoDigitos,      // cleaned, then only the digits (SoNumero_Inteiro)
    Float,          // a number cell's number; a text cell through STR_FLOAT
    Inteiro,        // the raw text through STR_INT
    Money,          // cleaned, then STR_FLOAT, kept to four decimals
    TextoCru,       // the raw cell text, nothing removed
};

struct TColunaPlanilha {
    const char* Titulo;          // caption of row 1
    const char* CampoExportar;   // column of the server's export answer (letter case ignored)
    const char* CampoRegistro;   // field of the row record
    TConversaoPlanilha Conversao;
};

using TLayoutPlanilha = std::vector<TColunaPlanilha>;

// Trims blanks and control characters at both ends; "{", "}", "\", "[", "]", the double and the
// single quote and the carriage return become one blank each; the result is trimmed again.
std::string LimparTextoPlanilha(const std::string& Texto);

// The value of one cell as its column converts it (a JSON string or number).
nlohmann::json ValorCelulaPlanilha(const qv::SheetCell& Celula, TConversaoPlanilha Conversao);

// The record JSON of one sheet row: one member per column of the layout, by its record field.
nlohmann::json LinhaPlanilhaJson(const qv::Sheet& Folha, std::int32_t Linha, const TLayoutPlanilha& Layout);

// The accepted rows of a sheet in blocks: rows from 2 to the last used row, in order; rows the
// predicate refuses (blank rows, rows without the key columns) are passed over without ending
// anything; each block holds the next `Tamanho` accepted rows, and an empty block means the
// sheet is over.
class TLotesPlanilha {
public:
    using TAceitaLinha = std::function<bool(const qv::Sheet&, std::int32_t linha)>;

    TLotesPlanilha(qv::Sheet Folha, TAceitaLinha Aceita, std::size_t Tamanho = 200);

    std::vector<std::int32_t> ProximoLote();
    const qv::Sheet& Folha() const { return folha_; }
    // The next row to look at and the last used row (progress).
    std::int32_t LinhaAtual() const { return proxima_; }
    std::int32_t UltimaLinha() const { return folha_.lastRow(); }

private:
    qv::Sheet folha_;
    TAceitaLinha aceita_;
    std::size_t tamanho_;
    std::int32_t proxima_ = 2;
};

// "12 a 15, 18, 20 a 30": the row numbers (ascending) as ranges, for messages.
std::string DescreverLinhas(const std::vector<std::int32_t>& Linhas);

// Writes the caption row and then one row per answer row the predicate accepts, in answer
// order, with no gaps: number columns (Float, Inteiro, Money) as numbers, every other column as
// text (codes keep their leading zeros). Throws qv::SpreadsheetError (the file and the reason)
// or std::runtime_error naming an answer column that is missing.
void GravarPlanilhaLayout(qv::MemTable& Resposta, const TLayoutPlanilha& Layout,
                          const std::function<bool(qv::MemTable&)>& AceitaLinha, const std::filesystem::path& Arquivo);
