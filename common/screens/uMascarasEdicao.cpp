/*
 * Turns typed text into the pictures the edit controls show: postal and tax codes, telephone
 * numbers, amounts and whole numbers. Each mask has a string form, ending in Texto, that does the
 * work, and a control form stamped out by QV_MASCARA_CONTROLE that reads the widget, calls the
 * string form and hands the result to DefinirTexto. The code masks strip separators, cut the text
 * to a maximum length and go through aplicar, so they can run again on their own output after each
 * key. The money and number masks parse the text and format it anew.
 */
#include "uMascarasEdicao.h"

#include <QComboBox>
#include <QLineEdit>

#include "number_format.h"
#include "uFuncoesAdicionais.h"

namespace {

std::string trim(const std::string& s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Each character of `chars` is dropped on its own, wherever it stands; `chars` is a set, not a
// word to look for.
std::string remover(std::string s, const std::string& chars)
{
    std::string out;
    for (char c : s)
        if (chars.find(c) == std::string::npos) out += c;
    return out;
}

std::string primeiros(const std::string& s, std::size_t n)
{
    return s.size() > n ? s.substr(0, n) : s;
}

// Compares ASCII ranges instead of calling std::isalnum, which may not be given a negative char;
// the bytes of an accented UTF-8 letter just answer false.
bool alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Pattern applied, blanks removed, cut right after the last letter or digit.
std::string aplicar(const std::string& valor, const std::string& mascara)
{
    std::string r = remover(TFuncoesApoio::FormatarMascaraEdicao(valor, mascara), " ");
    // `fim` ends one past the last letter or digit: "12345-" is cut to "12345", so a separator
    // does not come back right after the user deletes up to it. Without any letter or digit the
    // result is empty.
    std::size_t fim = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (alnum(r[i])) fim = i + 1;
    return r.substr(0, fim);
}

std::string digitos(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

double lerNumero(const std::string& s)
{
    auto v = qv::parseNumber(s);
    // The refusal is built with an empty input name, because a string function does not know which
    // input the text came from.
    if (!v) throw EConvertError(TFuncoesApoio::RecusaNumeroDigitado({}, s));
    return static_cast<double>(*v);
}

// An amount typed into a money input, in the picture the input shows; a text that is no amount
// stays as typed for the bound field's refusal to name it.
std::string comoMoeda(const std::string& t)
{
    const auto v = qv::parseTypedNumber(t);
    if (!v) return t;
    try {
        return TFuncoesApoio::FormatarValor("#,##0.00", Currency::fromLongDouble(*v));
    } catch (const CurrencyOverflow&) {
        return t;   // beyond what an amount holds: the field's reading refuses it
    }
}

} // namespace

std::string TFuncoesApoioTela::MascaraCepTexto(const std::string& s)
{
    // Letters and separators go before the cut, so the limit of eight counts digits alone and a
    // ninth digit is dropped.
    return aplicar(primeiros(digitos(trim(s)), 8), "99999-999;0");
}

std::string TFuncoesApoioTela::MascaraCfopTexto(const std::string& s)
{
    return aplicar(primeiros(remover(trim(s), ".-"), 6), "9.999-9;0");
}

std::string TFuncoesApoioTela::MascaraCnaeTexto(const std::string& s)
{
    return aplicar(primeiros(remover(trim(s), "/-"), 7), "9999-9/99;0");
}

std::string TFuncoesApoioTela::MascaraCnpjTexto(const std::string& s)
{
    // Only the separators are removed here, not the letters: the picture has letter-or-digit
    // places before its last two digits.
    return aplicar(primeiros(remover(trim(s), "./-"), 14), "AA.AAA.AAA/AAAA-99;0");
}

std::string TFuncoesApoioTela::MascaraCpfTexto(const std::string& s)
{
    return aplicar(primeiros(trim(remover(s, ".-")), 11), "999.999.999-99;0");
}

std::string TFuncoesApoioTela::MascaraTelefoneTexto(const std::string& s)
{
    std::string d = primeiros(digitos(trim(s)), 11);
    // Up to ten digits take the 4+4 picture and eleven take 5+4: "11987654321" becomes
    // "(11)98765-4321". The picture therefore changes as the eleventh digit is typed.
    return aplicar(d, d.size() <= 10 ? "(99)9999-9999;0" : "(99)99999-9999;0");
}

std::string TFuncoesApoioTela::MascaraCurrencyTexto(const std::string& s)
{
    return s.empty() ? std::string("0,00") : comoMoeda(s);
}

std::string TFuncoesApoioTela::MascaraCurrencyPercentualTexto(const std::string& s)
{
    std::string t = s.empty() ? "0,00" : s;
    // The percent sign is taken off before the number is read and put back after formatting: "5%"
    // is read as "5" and becomes "5,00%".
    auto p = t.find('%');
    bool tinha = p != std::string::npos;
    if (tinha) t.erase(p, 1);
    if (!qv::parseTypedNumber(trim(t))) return s;   // as typed, for the bound field's refusal
    const std::string r = comoMoeda(trim(t));
    return tinha ? r + "%" : r;
}

std::string TFuncoesApoioTela::MascaraCurrencyMobileTexto(const std::string& s)
{
    std::string t = s.empty() ? "0,00" : s;
    // The digits are read as cents wherever the separators stood, so each typed digit pushes the
    // others left: "1.234,5" becomes "12345" and then 123,45.
    t = remover(t, ".,");
    return TFuncoesApoio::FormatarValor("#,##0.00", lerNumero(t) / 100.0);
}

std::string TFuncoesApoioTela::MascaraDoubleTexto(const std::string& s)
{
    auto p = s.find('.');
    if (p == std::string::npos) p = s.find(',');
    // The places are counted before the separators are removed, then used to scale the bare
    // digits: "12,34" has two, so "1234" is divided by 100 and gives 12.34.
    std::size_t decimais = p == std::string::npos ? 0 : s.size() - p - 1;
    std::string t = s.empty() ? "0" : s;
    t = remover(t, ".,");
    double v = lerNumero(t);
    if (decimais == 1) v /= 10;
    else if (decimais == 2) v /= 100;
    else if (decimais == 3) v /= 1000;
    return qv::formatGeneral(v);
}

std::string TFuncoesApoioTela::MascaraInteiroTexto(const std::string& s)
{
    std::string t = s.empty() ? "0" : s;
    t = remover(t, ".,-");
    // A text made of separators alone gives an empty result instead of a refusal.
    if (t.empty()) return {};
    long long v = 0;
    try {
        std::size_t pos = 0;
        v = std::stoll(t, &pos);
        // std::stoll stops quietly at the first character that is no digit, so "12a" would pass as
        // 12. This throw lands in the catch below, which gives it the same message as a number too
        // large for long long.
        if (pos != t.size()) throw std::invalid_argument("x");
    } catch (...) {
        throw EConvertError("'" + t + "' is not a valid integer value");
    }
    // Zero shows as an empty input, and leading zeros go: "007" becomes "7".
    return v == 0 ? std::string() : std::to_string(v);
}

// A combo box counts only while it is editable, as the text of a fixed list must not be reshaped.
bool TFuncoesApoioTela::TemTexto(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w)) return true;
    auto* c = qobject_cast<const QComboBox*>(w);
    return c && c->isEditable();
}

// Unlike TemTexto, this also reads the current item of a combo box that is not editable; other
// widgets give an empty text.
std::string TFuncoesApoioTela::Texto(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText().toStdString();
    return {};
}

void TFuncoesApoioTela::DefinirTexto(QWidget* w, const std::string& s, bool caretFim)
{
    QString q = QString::fromStdString(s);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The text is set only when it differs, because setText moves the cursor, clears the undo
        // history and signals a change.
        if (e->text() != q) e->setText(q);
        if (caretFim) e->setCursorPosition(static_cast<int>(q.size()));
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
        if (c->currentText() != q) c->setEditText(q);
        if (caretFim && c->lineEdit()) c->lineEdit()->setCursorPosition(static_cast<int>(q.size()));
    }
}

// `Nome##Texto` joins the control form to its string form, so a new mask needs a function of that
// exact name. `Caret` says whether the cursor is sent to the end afterwards.
#define QV_MASCARA_CONTROLE(Nome, Caret)                                    \
    void TFuncoesApoioTela::Nome(QWidget* Sender)                          \
    {                                                                      \
        if (!TemTexto(Sender)) return;                                     \
        DefinirTexto(Sender, Nome##Texto(Texto(Sender)), Caret);           \
    }

QV_MASCARA_CONTROLE(MascaraCep, true)
QV_MASCARA_CONTROLE(MascaraCfop, true)
QV_MASCARA_CONTROLE(MascaraCnae, true)
QV_MASCARA_CONTROLE(MascaraCnpj, true)
QV_MASCARA_CONTROLE(MascaraCpf, true)
QV_MASCARA_CONTROLE(MascaraTelefone, true)
QV_MASCARA_CONTROLE(MascaraCurrency, true)
QV_MASCARA_CONTROLE(MascaraCurrencyPercentual, true)
QV_MASCARA_CONTROLE(MascaraCurrencyMobile, true)
QV_MASCARA_CONTROLE(MascaraDouble, false)
QV_MASCARA_CONTROLE(MascaraInteiro, true)

void TFuncoesApoioTela::MyFormatar(QWidget* Obj, TFormato Formato, const std::string& Extra)
{
    // The third argument of DefinirTexto is left to its default here.
    if (!TemTexto(Obj)) return;
    DefinirTexto(Obj, TFuncoesApoio::MyFormatar(Texto(Obj), Formato, Extra));
}
