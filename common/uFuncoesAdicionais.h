// TFuncoesAdicionais: turning numbers, dates and texts into one another, the system's
// two-decimal rounding, the running-program tests and the product taxation check.
//
// Every method is static (call it on the class or on any instance) and keeps no state. The
// regional settings are an explicit format object, the pt-BR one unless another is given;
// the process locale is never read. Texts are UTF-8; "character" means a Unicode character.
#pragma once

#include <stdexcept>
#include <string>

#include "datetime.h"
#include "number_format.h"

class TClassTributacao;
class TClassTributacao_Item;

// A text that cannot be read as the date, time or number asked for.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFuncoesAdicionais {
public:
    using Formato = qv::NumberFormat;

    // ---- Numbers to text ----
    // St rounded half away from zero to DECIMAIS decimals, decided by the first dropped decimal
    // (computed in extended precision), right-aligned in DIGITOS characters (DIGITOS + DECIMAIS - 2
    // when DECIMAIS is above 2). "0" (right-aligned) when the integer part has more digits than
    // the field, for NaN and infinities. A text longer than the field is not cut.
    static std::string xFLOAT_STR(double St, int DIGITOS, int DECIMAIS, const Formato& fmt = qv::formatBR());
    // xFLOAT_STR with the regional currency decimals.
    static std::string FLOAT_STR(double St, int DIGITOS, const Formato& fmt = qv::formatBR());
    // General form (up to 15 significant digits); exponent forms, NaN and infinities give "0".
    static std::string yFLOAT_STR(double St, const Formato& fmt = qv::formatBR());
    // Dot-decimal text with Digitos decimals whatever the settings ("1234.50").
    static std::string Numero(double F, int Digitos, const Formato& fmt = qv::formatBR());
    // General form with every character other than "+", "-", digits, "E" and "e" made ".".
    static std::string MySQLInternalFloatToStr(double F, const Formato& fmt = qv::formatBR());

    // ---- Text to numbers ----
    static std::string STR_LIMPA(const std::string& St, const Formato& fmt = qv::formatBR());
    static std::string SoNumero_FLOAT(const std::string& St, const Formato& fmt = qv::formatBR());
    // The tolerant reader: thousands separators and blanks dropped; exponent forms and
    // anything that is no number give 0.
    static double STR_FLOAT(const std::string& St, const Formato& fmt = qv::formatBR());
    static int STR_INT(const std::string& St, const Formato& fmt = qv::formatBR());
    // Reads dot-decimal (or any-separator) texts; failure gives 0.
    static long double MySQLInternalStrToFloat(const std::string& S, const Formato& fmt = qv::formatBR());
    // Letters (upper-cased) and digits of a 14- or 18-character text, digits only otherwise.
    static std::string SoNumero_Inteiro(const std::string& St);
    static std::string PreZeros(const std::string& S, int Tamanho);

    // ---- Dates ----
    // In the regional short date format; a value that is no valid date gives today's date.
    static std::string DATE_STR(TDateTime St, const Formato& fmt = qv::formatBR());
    // The next four give an empty text for a value that is no valid date-time.
    static std::string dataPreenche(TDateTime data);
    static std::string dataMesAno(TDateTime data);
    static std::string MySQLInternalDateToStr(TDateTime F);
    static std::string MySQLInternalDateTimeToStr(TDateTime F);
    // "yyyy-mm-dd hh:nn:ss" by fixed positions; throws EConvertError for an impossible date or time.
    static TDateTime MySQLInternalStrToDateTime(const std::string& S);
    // "yyyy-mm-ddThh:nn:ss..." ; empty text or any error gives 0.
    static TDateTime DataHoraXML(const std::string& Texto);

    // ---- Texts ----
    static std::string Preenche(const std::string& Texto, int Tamanho);
    static std::string STR_TAMANHO(bool Direita, const std::string& St, int Tamanho);
    static std::string AJUSTE_CPF_CNPJ(const std::string& CPF_CNPJ);
    // Plain ASCII line for free texts of fiscal documents.
    static std::string AjusteLinhaSemAcentos(const std::string& Linha);
    static std::string ResgatarTagXML(const std::string& Cabecalho, const std::string& XML);
    // Tam random digits or upper-case letters; -1 means a random length from 0 to 254.
    static std::string TextoAleatorio(int Tam);

    // ---- The running program (see uIdentidadePrograma.h) ----
    static bool AppTVVenda();
    static bool AppBaseLocal();

    // ---- Product taxation check ----
    // Every problem found, each message followed by "\r"; empty when none. Either record may be null.
    static std::string ValidarTributacaoProduto(const TClassTributacao* Tributacao,
                                                const TClassTributacao_Item* Tributacao_Item);
};

// The system's two-decimal rounding: STR_FLOAT(xFLOAT_STR(valor, 12, 2)).
double ArredondarDuasCasas(double valor);
