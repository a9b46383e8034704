// The product taxation check of TFuncoesAdicionais.
#include "classTributacao.h"
#include "classTributacao_Item.h"
#include "uFuncoesAdicionais.h"
#include "uTextoComum.h"

namespace {

// Each code stands between semicolons so that naLista can match it whole. ICMS codes are kept
// without their first digit, the form in which verificarIcms looks them up. A code must appear in
// a rate list and in an ST list, since missing from either group makes it invalid.
const char* const kIcmsAliquotaObrigatoria = ";00;10;20;70;201;202;203;";
const char* const kIcmsAliquotaZero = ";60;61;101;102;103;201;202;203;300;400;500;";
// Exempt, untaxed, suspended: no ICMS of their own, but the rate of the relief may be kept.
const char* const kIcmsAliquotaDesoneracao = ";30;40;41;50;";
const char* const kIcmsSemRegra = ";51;90;900;";
const char* const kStObrigatoria = ";10;30;70;201;202;203;";
const char* const kStZero = ";00;20;40;41;50;51;60;61;101;102;103;300;400;500;";
const char* const kStSemRegra = ";90;900;";
const char* const kIpiAliquotaObrigatoria = ";00;50;";
const char* const kIpiAliquotaZero = ";01;02;03;04;05;51;52;53;54;55;";
const char* const kIpiSemRegra = ";49;99;";
// Codes 01 to 03 can match only in the exit calls and 50 to 67 only in the entry calls, because
// verificarPisCofins tests the side before the list.
const char* const kPisAliquotaObrigatoria = ";01;02;03;50;51;52;53;54;55;56;60;61;62;63;64;65;66;67;";
const char* const kPisAliquotaZero = ";04;06;07;08;09;70;71;72;73;74;75;";
const char* const kPisSemRegra = ";05;49;98;99;";
const char* const kNaturezaObrigatoria = ";02;03;04;05;06;07;08;09;";

const char* const kIcmsInvalido = "CST ICMS Inválido";
const char* const kIpiInvalido = "CST IPI inválido.";
const char* const kPisInvalido =
    "CST PIS/COFINS inválido.(01 a 49 para saida e 50 a 98 para entrada, 99 para saida ou entrada).";

// Wrapping the code in semicolons stops partial matches: "0" becomes ";0;", which is not found in
// ";00;10;", while "10" is.
bool naLista(const char* lista, const std::string& codigo)
{
    return std::string(lista).find(";" + codigo + ";") != std::string::npos;
}

// A negative amount counts as not filled in, just like zero. The raw value is compared, so no
// rounding takes part.
bool acimaDeZero(Currency c) { return c.raw() > 0; }

class Resultado {
public:
    void adicionar(const std::string& m) { texto_ += m + "\r"; }
    // Looks through the whole text gathered so far, so a message raised by several checks appears
    // once. The rate and ST halves of verificarIcms can both refuse one code, and the four
    // PIS/COFINS calls share their wording.
    void adicionarUmaVez(const std::string& m)
    {
        if (texto_.find(m) == std::string::npos) adicionar(m);
    }
    const std::string& texto() const { return texto_; }

private:
    std::string texto_;
};

// Sorts one code twice: first for the rate and FCP, then for ST, MVA and FCP ST. One code can so
// yield several messages: "060" with both a rate and an MVA above zero gets one from each half.
void verificarIcms(const TClassTributacao_Item& item, Resultado& r)
{
    const std::string c = comum::trim(item.Cst_Icms);
    const size_t tamanho = comum::contarCaracteres(c);
    if (c.empty()) {
        r.adicionar("CST ICMS em branco");
        return;
    }
    if (tamanho != 3 && tamanho != 4) {
        r.adicionarUmaVez(kIcmsInvalido);
        return;
    }
    // The first character must be a digit from 0 to 8. Being ASCII it takes one byte, so substr(1)
    // below starts on a character boundary and leaves the two or three characters the lists hold.
    if (!(c[0] >= '0' && c[0] <= '8')) {
        r.adicionarUmaVez(kIcmsInvalido);
        return;
    }
    const std::string k = c.substr(1);
    const std::string cst = "Para CST ICMS " + c;
    // The order of the tests matters: 201, 202 and 203 stand in two rate lists, and the one
    // requiring a rate is tried first.
    if (naLista(kIcmsAliquotaObrigatoria, k)) {
        if (!acimaDeZero(item.Icms)) r.adicionar(cst + " à Alíquota deve estar preenchida.");
    } else if (naLista(kIcmsAliquotaZero, k)) {
        if (acimaDeZero(item.Icms)) r.adicionar(cst + " à Alíquota deve ser 0.");
        if (acimaDeZero(item.Fcp)) r.adicionar(cst + " FCP deve ser 0.");
    } else if (naLista(kIcmsAliquotaDesoneracao, k)) {
        if (acimaDeZero(item.Fcp)) r.adicionar(cst + " FCP deve ser 0.");
    } else if (!naLista(kIcmsSemRegra, k)) {
        r.adicionarUmaVez(kIcmsInvalido);
    }
    if (naLista(kStObrigatoria, k)) {
        if (!acimaDeZero(item.Icms_St) || !acimaDeZero(item.Mva)) r.adicionar(cst + " ST e MVA devem estar preenchidos.");
    } else if (naLista(kStZero, k)) {
        if (acimaDeZero(item.Icms_St) || acimaDeZero(item.Mva)) r.adicionar(cst + " ST e MVA devem ser 0.");
        if (acimaDeZero(item.Fcp_St)) r.adicionar(cst + " FCP ST deve ser 0.");
    } else if (!naLista(kStSemRegra, k)) {
        r.adicionarUmaVez(kIcmsInvalido);
    }
}

void verificarIpi(const TClassTributacao& trib, Resultado& r)
{
    const std::string c = comum::trim(trib.Cst_Ipi);
    if (c.empty()) {
        r.adicionar("CST IPI em branco.");
        return;
    }
    if (comum::contarCaracteres(c) != 2) {
        r.adicionarUmaVez(kIpiInvalido);
        return;
    }
    // The code's list decides which rule applies; a code in no list is invalid.
    if (naLista(kIpiAliquotaObrigatoria, c)) {
        if (!acimaDeZero(trib.Ipi)) r.adicionar("Para CST IPI " + c + " à Alíquota deve estar preenchida.");
    } else if (naLista(kIpiAliquotaZero, c)) {
        if (acimaDeZero(trib.Ipi)) r.adicionar("Para CST IPI " + c + " à Alíquota deve ser 0.");
    } else if (!naLista(kIpiSemRegra, c)) {
        r.adicionarUmaVez(kIpiInvalido);
    }
}

void verificarPisCofins(const std::string& codigo, Currency aliquota, bool saida, Resultado& r)
{
    const std::string c = comum::trim(codigo);
    // A blank code passes without a message, unlike in the ICMS and IPI checks. When only one of a
    // PIS and COFINS pair is blank, the comparison in ValidarTributacaoProduto reports it.
    if (c.empty()) return;
    if (comum::contarCaracteres(c) != 2) {
        r.adicionarUmaVez(kPisInvalido);
        return;
    }
    // The rate as shown: rounded to the currency decimals, so below half a cent counts as zero.
    const double taxa = TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::FLOAT_STR(aliquota.toDouble(), 10));
    const bool numerico = c[0] >= '0' && c[0] <= '9' && c[1] >= '0' && c[1] <= '9';
    // A code that is not two digits gets -1, fails both the side test and the 99 test below, and
    // ends as invalid. "50" gives 50, which is accepted for entry and refused for exit.
    const int n = numerico ? (c[0] - '0') * 10 + (c[1] - '0') : -1;
    const bool doLado = numerico && (saida ? n < 50 : n >= 50);
    const std::string cst = "Para CST PIS/COFINS " + c;
    if (doLado && naLista(kPisAliquotaObrigatoria, c)) {
        if (!(taxa > 0)) r.adicionarUmaVez(cst + " à Alíquota deve estar preenchida.");
    } else if (doLado && naLista(kPisAliquotaZero, c)) {
        if (taxa > 0) r.adicionarUmaVez(cst + " à Alíquota deve ser 0.");
    } else if ((doLado && naLista(kPisSemRegra, c)) || n == 99) {
        // no rate rule
    } else {
        r.adicionarUmaVez(kPisInvalido);
    }
}

} // namespace

std::string TFuncoesAdicionais::ValidarTributacaoProduto(const TClassTributacao* Tributacao,
                                                          const TClassTributacao_Item* Tributacao_Item)
{
    Resultado r;
    // Each record is checked on its own, so a null one only drops its checks. Messages come out in
    // the order of these calls.
    if (Tributacao_Item) verificarIcms(*Tributacao_Item, r);
    if (!Tributacao) return r.texto();
    const TClassTributacao& t = *Tributacao;
    verificarIpi(t, r);

    verificarPisCofins(t.Cst_Pis_Sai, t.Pis_Sai, true, r);
    verificarPisCofins(t.Cst_Cofins_Sai, t.Cofins_Sai, true, r);
    verificarPisCofins(t.Cst_Pis_Ent, t.Pis_Ent, false, r);
    verificarPisCofins(t.Cst_Cofins_Ent, t.Cofins_Ent, false, r);

    if (t.Cst_Pis_Ent != t.Cst_Cofins_Ent)
        r.adicionar("CST COFINS de Entrada diferente do CST PIS de Entrada. Os dois devem ser iguais.");
    if (t.Cst_Pis_Sai != t.Cst_Cofins_Sai)
        r.adicionar("CST COFINS de Saida diferente do CST PIS de Saida. Os dois devem ser iguais.");

    const std::string p = comum::trim(t.Cst_Pis_Sai);
    const std::string natureza = comum::trim(t.Natureza_Receita_Pis_Cofins);
    const bool doisCaracteres = comum::contarCaracteres(p) == 2;
    // The trimmed exit PIS code decides: 02 to 09 without a nature is reported, 02 to 09 with one
    // passes, and another two-character code with a nature is reported, as for "01". A blank code
    // gets no message here.
    if (doisCaracteres && naLista(kNaturezaObrigatoria, p) && natureza.empty()) {
        r.adicionar("Para CST PIS/COFINS " + t.Cst_Pis_Sai + ", de Saida, a natureza da receita deve estar preenchida.");
    } else if (naLista(kNaturezaObrigatoria, p)) {
        // nature given as required
    } else if (!natureza.empty() && doisCaracteres) {
        r.adicionar("Para CST PIS/COFINS " + t.Cst_Pis_Sai + ", de Saida, a natureza da receita não deve estar preenchida.");
    }
    return r.texto();
}
