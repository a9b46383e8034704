// TFuncoesApoio: text masks, validators of Brazilian document numbers, e-mail and phone,
// text cleaning for server filters, text case, and conversions of texts to dates, numbers
// and amounts. Static methods only, no state. Regional settings come from an explicit format
// object (pt-BR unless another is given), never from the process locale.
//
// The handlers that act on edit controls while the user types or leaves a field live with
// the screens; the text work they share is here (FormatarMascaraEdicao, FormatarMascaraHash,
// MyFormatar on a text).
#pragma once

#include <optional>
#include <string>

#include "currency.h"
#include "datetime.h"
#include "number_format.h"
#include "uFuncoesApoioSistema.h"

enum class TFormato {
    CNPJ,
    CPF,
    CARD_VALIDATE,
    InscricaoEstadual,
    CNPJorCPF,
    TelefoneFixo,
    Celular,
    Personalizado,
    CARD_NUMBER,
    Valor,
    Money,
    CEP,
    Dt,
    Peso,
    OnlyNumber,
    DATA,
    CELULARorTELEFONEFIXO
};

class TFuncoesApoio : public TFuncoesApoioSistema {
public:
    using FormatoRegional = qv::NumberFormat;

    // ---- Patterns ----
    // Edit-mask pattern ("999.999.999-99;0"): "9" a digit position, "A" a letter-or-digit
    // position, any other character a separator; the value fills the positions in order
    // (unfilled positions become blanks, extra characters are dropped).
    static std::string FormatarMascaraEdicao(const std::string& Valor, const std::string& Mascara);
    // Hash pattern: "#" takes the next character of the value, every other character is copied;
    // ends right after the value's last character placed; an empty value gives "".
    static std::string FormatarMascaraHash(const std::string& Valor, const std::string& Mascara);
    // Picture formats "#,##0.00", "#,##0.000", "#0": the amount rounded half away from zero to
    // the picture's decimals, with the regional separators.
    static std::string FormatarValor(const std::string& Mascara, Currency Valor, const FormatoRegional& fmt = qv::formatBR());
    static std::string FormatarValor(const std::string& Mascara, double Valor, const FormatoRegional& fmt = qv::formatBR());

    // ---- Text masks ----
    static std::string MascaraCnpjCpf(const std::string& Str);
    static std::string MascaraTelefoneStr(const std::string& Str);
    // The text of an edit control formatted by Formato (what the control shows afterwards).
    static std::string MyFormatar(const std::string& Texto, TFormato Formato, const std::string& Extra,
                                  const FormatoRegional& fmt = qv::formatBR());
    static std::string MyMaskMoneyCasual(const std::string& Str);
    static std::string FormatarMoeda(const std::string& Mascara, double Valor, const FormatoRegional& fmt = qv::formatBR());
    static std::string StrCurrStr(const std::string& Str, const FormatoRegional& fmt = qv::formatBR());

    // ---- Validators (empty input is valid; malformed input is invalid, never an error) ----
    static bool ValidaCNPJ(const std::string& ACNPJ);
    static bool ValidaCPF(const std::string& CPF);
    static bool ValidaEmail(const std::string& Str);
    static bool ValidaTelefone(const std::string& Telefone);

    // ---- Text cleaning ----
    static std::string SoNumero(const std::string& Texto);
    static std::string SoNumero_Inteiro(const std::string& St);
    static std::string MySomenteNumero(const std::string& str);
    static std::string RetirarMascara(const std::string& Texto);
    static std::string RetirarMascaraCnpjCpf(const std::string& Texto);
    static std::string RetirarEspacoAMais(const std::string& Str);
    static std::string PrimeiraMinuscula(const std::string& Texto);
    // Written the session's way (formaCampo of GetConfig()); the trimmed text when there is
    // no session configuration.
    static std::string TratarString(const std::string& Texto);
    // Tipo: 0 upper case, 1 lower case, 2 first letter of each word upper case, other as typed.
    static std::string TratarStringForcada(const std::string& Texto, int Tipo);
    static std::string TratarStringCompleto(const std::string& Texto);
    static std::string UsarTag(const std::string& Str);
    static std::string UTF8EncodeFiltro(const std::string& Filtro);
    static std::string CompletaZerosNumero(const std::string& St, int Tamanho);

    // ---- Conversions ----
    // Regional date ("dd/mm/yyyy" or "dd/mm/yy"); failure gives 01/01/1900.
    static TDateTime STR_Date(const std::string& Str);
    // Regional date and optional time; failure gives 01/01/1900 00:00:00.
    static TDateTime STR_DateTime(const std::string& Str);
    // Strict regional number (no thousands separators); failure gives 0.
    static double STR_FLOAT(const std::string& St, const FormatoRegional& fmt = qv::formatBR());
    // The digits only (a minus sign is lost); none or out of range gives 0.
    static int STR_Int(const std::string& Str);
    // The first "." taken as the decimal separator; throws EConvertError when no amount.
    static Currency StringToCurrency(const std::string& Str, const FormatoRegional& fmt = qv::formatBR());
    // The refusal of a text typed into an amount, rate or quantity input that is no number
    // (qv::parseTypedNumber reads what is one), naming the input by its caption when given.
    static std::string RecusaNumeroDigitado(const std::string& Legenda, const std::string& Texto);
    // A number typed into an amount, rate or quantity input (or shown in one, "1.234,56") as an
    // exact decimal: blank is 0; nothing when qv::parseTypedNumber reads no number ("24.95") or an
    // amount cannot hold it. The caller refuses with RecusaNumeroDigitado.
    static std::optional<Currency> LerValorDigitado(const std::string& Texto);
    // "10%" of ProdutosTotal, or the value itself, rounded to two decimals.
    static double RetornarValorPercentual(const std::string& Str, double ProdutosTotal);
    static std::string MySQLInternalDateToStr(TDateTime F);
    static std::string MySQLInternalDateTimeToStr(TDateTime F);
    // "yyyy-mm-dd..." ; 0 when any part is zero or on any error.
    static TDateTime MySQLInternalStrToDate(const std::string& S);
    // "yyyy-mm-ddThh:nn..." written as "dd/mm/yyyy hh:nn:00"; throws EConvertError.
    static std::string JSONFormatDate(const std::string& JSONDate);
    // A UTC date-time in local time by the system's time-zone rules; unchanged on failure.
    static TDateTime TransformaDataHoraZonaLocal(TDateTime UTCDateTime);
};
