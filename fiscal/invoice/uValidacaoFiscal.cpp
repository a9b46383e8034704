/*
 * Holds the issuer's regime and three lists of tax codes, and answers from them what a typed code
 * is and what it opens. CarregarDados fills the lists through the Adicionar methods; while a list
 * is empty its lookups miss, so the checks resting on them answer false. ICMS lookups drop the
 * first character, the origin, while IPI and PIS/COFINS lookups compare the trimmed code whole.
 * ValidarCSTSimples and isDiferimento judge the text alone, and CstNoRegime joins the table lookup
 * with the form check.
 */
#include "uValidacaoFiscal.h"

#include "uTextoFiscal.h"

using namespace fiscal::texto;

namespace {

// First character of the trimmed text, upper-cased; yes when "S" or empty.
bool Flag(const std::string& texto)
{
    const std::string t = Aparar(texto);
    if (t.empty()) return true;
    return t[0] == 'S' || t[0] == 's';
}

// The ICMS code without its origin digit: characters two to four.
std::string SemOrigem(const std::string& cst)
{
    // "060" gives "60" and "0101" gives "101". The size test comes first because substr(1) throws
    // on an empty text.
    return cst.size() > 1 ? cst.substr(1, 3) : std::string();
}

} // namespace

void TValidacaoFiscal::CarregarDados(const std::string& SituacaoTributaria,
                                     const std::vector<TLinhaCstVerificacao>& LinhasCST,
                                     const std::vector<TLinhaCstVerificacao>& LinhasPisCofins,
                                     const std::vector<TLinhaCstVerificacao>& LinhasIPI)
{
    // Just the first seven letters count, in either case, so "Simples Nacional" sets the flag and
    // an empty text clears it.
    IsSimplesNacional = Aparar(Maiusculas(SituacaoTributaria).substr(0, 7)) == "SIMPLES";
    // The braces fill TCST in field order, so isAliquota ends up in ICMS; reordering the struct
    // would silently swap the flags.
    for (const auto& l : LinhasCST)
        AdicionarCST({Aparar(l.Cst), Flag(l.isAliquota), Flag(l.isSubstituicao), Flag(l.isReducao)});
    for (const auto& l : LinhasPisCofins)
        AdicionarCST_PIS_COFINS({Aparar(l.Cst), Flag(l.isAliquota)});
    for (const auto& l : LinhasIPI)
        AdicionarCST_IPI({Aparar(l.Cst), Flag(l.isAliquota)});
}

void TValidacaoFiscal::AdicionarCST(const TCST& cst)
{
    // Replacing the entry keeps one per code: the last row wins when a code repeats, and a code
    // absent from a later load stays from the earlier one.
    for (auto& e : ListaCST)
        if (e.CST == cst.CST) { e = cst; return; }
    ListaCST.push_back(cst);
}

void TValidacaoFiscal::AdicionarCST_IPI(const TCST_IPI& cst)
{
    for (auto& e : ListaCST_IPI)
        if (e.CST == cst.CST) { e = cst; return; }
    ListaCST_IPI.push_back(cst);
}

void TValidacaoFiscal::AdicionarCST_PIS_COFINS(const TCST_PIS_COFINS& cst)
{
    for (auto& e : ListaCST_PIS_COFINS)
        if (e.CST == cst.CST) { e = cst; return; }
    ListaCST_PIS_COFINS.push_back(cst);
}

// The pointer leads into ListaCST and is good only until the list changes, since a push_back may
// move the entries.
const TCST* TValidacaoFiscal::LocalizarCST(const std::string& cst) const
{
    const std::string codigo = Aparar(SemOrigem(cst));
    for (const auto& e : ListaCST)
        if (e.CST == codigo) return &e;
    return nullptr;
}

const TCST_IPI* TValidacaoFiscal::LocalizarCST_IPI(const std::string& cst) const
{
    // These codes carry no origin digit, so nothing is cut off before comparing.
    const std::string codigo = Aparar(cst);
    for (const auto& e : ListaCST_IPI)
        if (e.CST == codigo) return &e;
    return nullptr;
}

const TCST_PIS_COFINS* TValidacaoFiscal::LocalizarCST_PIS_COFINS(const std::string& cst) const
{
    const std::string codigo = Aparar(cst);
    for (const auto& e : ListaCST_PIS_COFINS)
        if (e.CST == codigo) return &e;
    return nullptr;
}

bool TValidacaoFiscal::ValidarCST(const std::string& Cst) const { return LocalizarCST(Cst) != nullptr; }

bool TValidacaoFiscal::ValidarCSTSimples(const std::string& Cst, TDateTime Hoje) const
{
    const std::string codigo = Aparar(Cst);
    // Only codes made of digits have a form at all.
    if (!SoTemDigitos(codigo))
        return false;
    static const TDateTime kCorte = qv::encodeDate(2050, 4, 1);
    // dateOf drops the time, so the whole cut-off day still follows the rules by regime;
    // afterwards three digits fit both regimes.
    if (qv::dateOf(Hoje) <= kCorte) {
        // An origin digit plus a three-digit CSOSN. "0101" passes under the Simples; outside it,
        // four digits fall through to the last test and fail.
        if (codigo.size() == 4 && IsSimplesNacional)
            return true;
        // Single-phase fuel codes, valid under either regime: an origin digit and the code.
        if (codigo.size() == 3 && NaLista(";02;15;53;61;", codigo.substr(1)))
            return true;
        return !IsSimplesNacional && codigo.size() == 3;
    }
    return codigo.size() == 3;
}

std::string TValidacaoFiscal::CstNoRegime(const std::string& Digitado, TDateTime Hoje) const
{
    const std::string codigo = Aparar(Digitado);
    // The form as typed goes first. Under the Simples "101" fails, as "01" is no single-phase
    // code, and "0101" is then taken if the table has "101".
    auto aceito = [&](const std::string& c) { return ValidarCST(c) && ValidarCSTSimples(c, Hoje); };
    if (aceito(codigo)) return codigo;
    if (!codigo.empty() && aceito("0" + codigo)) return "0" + codigo;
    return {};
}

bool TValidacaoFiscal::ValidarCST_IPI(const std::string& Cst) const { return LocalizarCST_IPI(Cst) != nullptr; }

bool TValidacaoFiscal::ValidarCST_PIS_COFINS(const std::string& Cst) const
{
    return LocalizarCST_PIS_COFINS(Cst) != nullptr;
}

bool TValidacaoFiscal::ValidarCST_Reducao(const std::string& Cst) const
{
    // A null entry, meaning an unknown code, answers false just like a known code without the
    // flag.
    const TCST* e = LocalizarCST(Cst);
    return e && e->REDUCAO;
}

bool TValidacaoFiscal::ValidarCST_ST(const std::string& Cst) const
{
    const TCST* e = LocalizarCST(Cst);
    return e && e->SUBSTITUICAO;
}

bool TValidacaoFiscal::ValidarCST_ST_CFOP(const std::string& Cst) const
{
    const TCST* e = LocalizarCST(Cst);
    // 60, 61 and 500 count here even when their table row has the ST flag off.
    return e && (e->SUBSTITUICAO || NaLista(";60;61;500;", e->CST));
}

bool TValidacaoFiscal::isICMS(const std::string& Cst) const
{
    const TCST* e = LocalizarCST(Cst);
    return e && e->ICMS;
}

bool TValidacaoFiscal::isFCP(const std::string& Cst) const { return isICMS(Cst); }

bool TValidacaoFiscal::isICMSDesoneracao(const std::string& Cst) const
{
    const TCST* e = LocalizarCST(Cst);
    // The code must also be in the loaded table; the fixed list alone is not enough.
    return e && NaLista(";30;40;41;50;", e->CST);
}

bool TValidacaoFiscal::isIPI(const std::string& Cst) const
{
    const TCST_IPI* e = LocalizarCST_IPI(Cst);
    return e && e->ALIQUOTA;
}

bool TValidacaoFiscal::isPIS_COFINS(const std::string& Cst) const
{
    const TCST_PIS_COFINS* e = LocalizarCST_PIS_COFINS(Cst);
    return e && e->ALIQUOTA;
}

bool TValidacaoFiscal::isDiferimento(const std::string& Cst) const
{
    // Needs no table: "051" and "190" match, while the four-character "0900" leaves "900" and does
    // not.
    const std::string c = SemOrigem(Cst);
    return c == "51" || c == "90";
}

bool TValidacaoFiscal::isAproveitamento() const { return IsSimplesNacional; }
