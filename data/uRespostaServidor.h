// Reading the server's answers: how an answer text is classed (rows, no rows, refused, process,
// notice, key) and how a JSON answer becomes rows of an in-memory table. No network here.
//
// The answer text T is the answer's JSON value written back as compact JSON (a string answer
// keeps its double quotes); see TRestResposta::TextoJson.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mem_table.h"

namespace qv::resposta {

// "erro" (any letter case) at the start of a word: "Erro ao gravar", "ERRO:", "ErroSemMsg!",
// "Erros"; not inside a word ("Terror", "Ferro", "xErRo" in Base64).
bool ContemPalavraErro(std::string_view texto);

bool ContemSemRegistros(std::string_view T);  // "Sem registros!" or "Sem registro(s)!"

enum class TClasseLeitura { Linhas, SemLinhas, ErroSemMsg, Falha };

// A read's answer: empty -> failure; "Sem registros!" -> no rows; "ErroSemMsg!" -> failure
// without message; any "{" -> rows; an error word -> failure; anything else -> rows.
TClasseLeitura ClassificarLeitura(std::string_view T);

// The server's error object: T starts with {"error":
bool ObjetoErro(std::string_view T);

// A write or action answer that refuses: the error object, an object with a member "error" or
// "erro", or a string answer (or a text that is no JSON) holding an error word. Values inside
// records are not looked at.
bool RespostaRecusada(std::string_view T);

bool ContemEstoqueEmAndamento(std::string_view T);  // "ESTOQUE EM ANDAMENTO", any letter case
bool ContemProcesso(std::string_view T);            // "|Processo"

// The notice after "|Msg:", without the text's last character (the closing quote).
std::optional<std::string> Aviso(std::string_view T);

// The whole number between the first ":" and the first "}" of T (blanks and thousands
// separators dropped); 0 when that piece is no whole number or either mark is missing.
std::int32_t NumeroEntreDoisPontosEChave(std::string_view T);

// A key the server answered that is no key of ours: beyond a 32-bit key (4294967297, 1e20), or a
// number that is not a whole number written as one (1.5, "1.5", "1.234", " 42 "). The text names
// the member it came in and what it held.
class EChaveForaDoIntervalo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key of an accepted insert: from an object, its member "referencia" or "id" (letter case
// ignored), else its only member, else its first whole-number member; from a string answer or
// a bare number, the plain digits between its first ":" and first "}" (nothing else there: a
// fraction or blanks are no key) or the number; 0 when none (a member that holds no number).
// A member's value is read by the one reader of the answers' numbers: a JSON whole number, a
// JSON number without fraction, or a text of digits. Raises EChaveForaDoIntervalo for any other
// number and for one out of range (never read as another key).
std::int32_t ChaveInclusao(std::string_view T);

// The id of an action answer that holds "{id:" (0 when none).
std::int32_t RetornoId(std::string_view T);

// The response-to-dataset adapter. Closes the table; when it has no columns, makes one per
// member of the answer's objects; opens it empty when it has columns; appends one row per
// object of a JSON array (an object alone gives one row), each member filling the column of
// the same name (letter case ignored; members without a column dropped). A body that is no JSON
// array or object leaves the table open and empty (or closed when it has no columns).
// Numbers go through the one reader of the answers' numbers: an integer column takes a whole
// number (a JSON number without fraction, or a text of a sign and digits), a real column a finite
// number, a money column an amount that money holds (a text read exactly); a text is read with a
// full stop and nothing around it ("NaN", "inf", " 42 ", "1,5" are no numbers), and an empty
// text is an empty value in all three.
// Throws std::runtime_error naming the member, in Portuguese, when a value does not fit its column.
void CarregarJsonEmTabela(std::string_view corpo, qv::MemTable& tabela);

// A read's answer body parsed once (within the JSON limits) for both its class and its rows, where
// TemJson, ClassificarLeitura and CarregarJsonEmTabela would each go over it again. The rows of an
// array of flat objects are read straight from the text, without building its document.
class TCorpoLeitura {
public:
    explicit TCorpoLeitura(std::string_view corpo);
    ~TCorpoLeitura();
    TCorpoLeitura(const TCorpoLeitura&) = delete;
    TCorpoLeitura& operator=(const TCorpoLeitura&) = delete;

    bool TemJson() const;
    // ClassificarLeitura of the body when it holds JSON, of an empty text otherwise.
    TClasseLeitura Classe() const;
    // CarregarJsonEmTabela of the body.
    void CarregarEm(qv::MemTable& tabela) const;

    struct Lido;

private:
    std::string_view corpo_;
    std::unique_ptr<Lido> lido_;
};

// A number sent as text, written with a full stop ("12.5", "-3", "1e3"), read the same whatever
// the process locale by the strict number reader; blanks around are allowed. Nothing when the
// text holds anything else ("NaN", "inf" included) or the value is out of the double range.
std::optional<double> LerNumeroTexto(std::string_view texto);

// A date-time member ("yyyy-mm-ddThh:mm:ss[.zzz][Z|+hh:mm]" or with a blank for "T").
std::optional<double> LerDataHoraJson(std::string_view texto);

} // namespace qv::resposta
