/*
 * Checks a taxation rule before it is saved and answers with the first problem found, as a
 * message, or with an empty text. The IPI path normalises the cEnq, tests it against the known
 * ranges and then against the range its CST demands. The ICMS and IBS paths walk the state rows,
 * using a set of the states already met to catch repeats. Nothing is kept between calls except
 * constant tables, so the order of the tests decides which message the user sees.
 */
#include "uValidacaoTributacao.h"

#include <algorithm>
#include <set>

#include "number_format.h"
#include "text.h"

namespace qv::tributacao {

namespace {

bool soDigitos(const std::string& s)
{
    // True for an empty text as well, so callers rule that out themselves.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool entre(int v, int de, int ate) { return v >= de && v <= ate; }

bool cEnqNaTabela(int c)
{
    // The numbers between the ranges, such as 8 to 100, do not exist. This test runs before the
    // ones by CST, so a range given there as 301 to 399 really ends at 351.
    return entre(c, 1, 7) || entre(c, 101, 165) || entre(c, 301, 351) || entre(c, 601, 608) || c == 999;
}

// The code's second and third characters (after trimming) exempt it from a rate.
bool dispensaAliquota(const std::string& cst)
{
    const std::string c = qv::trim(cst);
    // Too short to hold an origin and a two-digit code, so it earns no exemption; it also keeps
    // substr below within the text.
    if (c.size() < 3) return false;
    // A Simples Nacional code (origin and a three-digit CSOSN, "0101") has no ICMS rate in its
    // group: the credit rate of 101/201 is the Simples' own, never the state's ICMS.
    if (c.size() == 4) return true;
    const std::string meio = c.substr(1, 2);
    return meio == "90" || meio == "51";
}

// Calls isIcms without testing it, and an empty std::function throws, so the caller must check it
// first.
std::string validarAliquota(double aliquota, const std::string& cst, const std::string& uf,
                            const std::function<bool(const std::string&)>& isIcms)
{
    if (aliquota < 0 || aliquota > 100) return "Aliquota de ICMS invalida no estado " + uf + ".";
    // Negative rates have already been answered, so this catches zero: "000" with rate 0 asks for
    // a rate if isIcms accepts it, "051" does not.
    if (aliquota <= 0 && isIcms(cst) && !dispensaAliquota(cst))
        return "Informe a aliquota de ICMS do estado " + uf + " (CST " + cst + ").";
    return {};
}

} // namespace

const std::vector<std::string>& Estados()
{
    // Built once on the first call, so the reference handed out stays good for the whole run.
    static const std::vector<std::string> estados = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                                     "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                                     "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return estados;
}

bool EstadoValido(const std::string& uf)
{
    const auto& e = Estados();
    return std::find(e.begin(), e.end(), uf) != e.end();
}

std::string NormalizarCEnq(const std::string& cEnq)
{
    std::string c = qv::trim(cEnq);
    // The size limit keeps 3 - c.size() from wrapping round. "7" becomes "007"; "1234" and "3a"
    // stay as they are, for the caller to reject.
    if (!c.empty() && c.size() <= 3 && soDigitos(c)) c.insert(0, 3 - c.size(), '0');
    return c;
}

std::string ValidarCstIpiCEnq(const std::string& cstIpi, const std::string& cEnqInformado)
{
    const std::string cst = qv::trim(cstIpi);
    const std::string cEnq = NormalizarCEnq(cEnqInformado);
    static const std::set<std::string> csts = {"00", "01", "02", "03", "04", "05", "49",
                                               "50", "51", "52", "53", "54", "55", "99"};
    // An empty CST passes here, because it is an error only when a cEnq was given, which is tested
    // further down.
    if (!cst.empty() && !csts.count(cst)) return "CST IPI invalido.";
    if (!cEnq.empty()) {
        // Length and digits are settled before std::stoi, which would throw on letters or on a
        // number too large.
        if (cEnq.size() != 3) return "O cEnq deve conter ate tres digitos numericos.";
        if (!soDigitos(cEnq)) return "O cEnq deve conter somente digitos numericos.";
        const int c = std::stoi(cEnq);
        if (!cEnqNaTabela(c)) return "cEnq inexistente na tabela de enquadramento legal do IPI.";
        if (cst.empty()) return "Informe o CST IPI para utilizar o cEnq.";
        if (cst == "02" || cst == "52") {
            // CST "02" with "302" passes; with "601", which is in the table, it is refused here.
            if (!entre(c, 301, 399))
                return "CST IPI " + cst + ": utilize cEnq de isencao (301 a 399), existente na tabela oficial.";
        } else if (cst == "04" || cst == "54") {
            if (!entre(c, 1, 99))
                return "CST IPI " + cst + ": utilize cEnq de imunidade (001 a 099), existente na tabela oficial.";
        } else if (cst == "05" || cst == "55") {
            if (!entre(c, 101, 199))
                return "CST IPI " + cst + ": utilize cEnq de suspensao (101 a 199), existente na tabela oficial.";
        } else if (!entre(c, 601, 608) && c != 999) {
            // Reached by the CSTs without a branch of their own: 00, 01, 03, 49, 50, 51, 53 and
            // 99. "50" with "999" passes, "50" with "301" does not.
            return "Para este CST IPI utilize cEnq 601 a 608 ou 999, conforme a operacao.";
        }
        return {};
    }
    // Only reached without a cEnq. These six CSTs cannot do without one; the others, and an empty
    // CST, pass.
    for (const char* exige : {"02", "52", "04", "54", "05", "55"})
        if (cst == exige) return "Informe o enquadramento legal do IPI (cEnq) para o CST " + cst + ".";
    return {};
}

std::string ValidarItensTributacao(const std::vector<ItemTributacao>& itens,
                                   const std::function<bool(const std::string&)>& isIcms)
{
    std::set<std::string> vistos;
    for (const ItemTributacao& i : itens) {
        // Skipped before any test, so an excluded row may hold an invalid state or repeat one that
        // is still in use.
        if (qv::toUpperAscii(qv::trim(i.Status)) == "EXCLUIDO") continue;
        const std::string uf = qv::toUpperAscii(qv::trim(i.Estado));
        if (!EstadoValido(uf)) return "Informe um estado valido para o item de tributacao.";
        if (qv::trim(i.Cst_Icms).empty()) return "Informe o CST ICMS do estado " + uf + ".";
        if (qv::trim(i.cst_ICMS_Nao_Contribuinte).empty())
            return "Informe o CST ICMS Nao Contribuinte do estado " + uf + ".";
        // Without isIcms neither rate is examined, not even for its range.
        if (isIcms) {
            std::string m = validarAliquota(i.Icms.toDouble(), i.Cst_Icms, uf, isIcms);
            // Runs only if the first rate was fine, so that its message is not overwritten.
            if (m.empty()) m = validarAliquota(i.icms_Nao_Contribuinte.toDouble(), i.cst_ICMS_Nao_Contribuinte, uf, isIcms);
            if (!m.empty()) return m;
        }
        // insert reports false for a state already in the set; as uf is trimmed and upper-cased, "
        // sp" and "SP" count as the same.
        if (!vistos.insert(uf).second) return "O estado " + uf + " esta repetido nesta tributacao.";
    }
    // Also the answer when the list has rows but they are all excluded.
    if (vistos.empty()) return "Informe ao menos um estado para a tributacao de produto.";
    return {};
}

std::optional<double> LerPercentual(const std::string& texto)
{
    std::string t = qv::trim(texto);
    if (t.empty()) return 0.0;
    // "12.5" becomes "12,5". A text with a comma or several points, such as "1.234,5", goes to the
    // parser untouched.
    if (t.find(',') == std::string::npos && std::count(t.begin(), t.end(), '.') == 1) std::replace(t.begin(), t.end(), '.', ',');
    const auto v = qv::parseNumber(t);
    if (!v) return std::nullopt;
    return static_cast<double>(*v);
}

std::string ValidarEstadosIBS(const std::vector<EstadoIBS>& estados)
{
    std::set<std::string> vistos;
    for (const EstadoIBS& e : estados) {
        const std::string uf = qv::toUpperAscii(qv::trim(e.Estado));
        if (!EstadoValido(uf)) return "Informe um estado valido para o IBS por estado.";
        if (!vistos.insert(uf).second) return "O estado " + uf + " esta repetido nesta tributacao.";
        // Pairs each label with a pointer to its text, so one loop checks the three fields; the
        // pointers hold while e does.
        const std::pair<const char*, const std::string*> campos[] = {
            {"% IBS", &e.Aliquota}, {"% Redução IBS", &e.ReducaoBase}, {"% Diferimento IBS", &e.Diferimento}};
        for (const auto& [rotulo, texto] : campos) {
            const auto v = LerPercentual(*texto);
            // The null test must come first, since *v needs a value. There is no upper limit: 150
            // passes, -1 does not.
            if (!v || *v < 0)
                return std::string("Valor inválido em \"") + rotulo + "\" do estado " + uf + ": " + qv::trim(*texto) + ".";
        }
    }
    return {};
}

} // namespace qv::tributacao
