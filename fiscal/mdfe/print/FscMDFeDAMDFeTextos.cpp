/*
 * Formats manifest fields into printable text and decides the stamps, without using the report
 * engine. Small helpers filter digits, pad with zeros and apply masks for the number formats,
 * while LinhasDocumentos joins labels and numbers into ready lines for the relation. The functions
 * keep no changing state, so they can be called in any order.
 */
#include "FscMDFeDAMDFeTextos.h"

#include "text.h"

#include <FscDFeUtil.h>

#include <cctype>

namespace mdfe::damdfe {

namespace {

std::string Digitos(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

std::string ZerosEsquerda(std::string d, std::size_t n)
{
    if (d.size() < n) d.insert(0, n - d.size(), '0');
    return d;
}

// Each "*" of the mask takes the next digit.
std::string Mascara(const std::string& d, const char* mascara)
{
    std::string r;
    std::size_t i = 0;
    for (const char* p = mascara; *p; ++p) {
        if (*p != '*') r += *p;
        else if (i < d.size()) r += d[i++];
    }
    return r;
}

// Fills the label with spaces to 14 characters so that the numbers line up. A longer label would
// make the unsigned subtraction wrap.
std::string Rotulo(const char* r) { return std::string(r) + std::string(14 - std::string(r).size(), ' '); }

} // namespace

// The letters and digits of a document padded on the left with zeros to n, in the printouts' mask.
std::string Documento(const std::string& s, std::size_t n)
{
    std::string d;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c))) d += c;
    return dfe::FormatarCNPJCPF(ZerosEsquerda(d, n));
}

std::string FormatarCPF(const std::string& s) { return Documento(s, 11); }

std::string FormatarCNPJ(const std::string& s) { return Documento(s, 14); }

std::string FormatarCNPJouCPF(const std::string& s) { return dfe::FormatarCNPJCPF(s); }

// An int loses leading zeros, so they are put back. Up to five digits count as the short form and
// get "000" appended: 1310 becomes "01310-000". Longer values are filled to eight: 1310100 becomes
// "01310-100". A negative value counts as 0.
std::string FormatarCEP(int cep)
{
    std::string d = std::to_string(cep < 0 ? 0 : cep);
    if (d.size() < 5)
        d = ZerosEsquerda(d, 5) + "000";
    else if (d.size() == 5)
        d += "000";
    else
        d = ZerosEsquerda(d, 8);
    return d.substr(0, 5) + "-" + d.substr(5);
}

std::string FormatarPlaca(const std::string& s)
{
    const std::string p = qv::toUpperAscii(qv::trim(s));
    // The min keeps the start inside the text, as substr throws beyond its end: "abc1d23" gives
    // "ABC-1D23" and an empty plate gives "-".
    return p.substr(0, 3) + "-" + p.substr(std::min<std::size_t>(3, p.size()), 4);
}

std::string FormatarFone(const std::string& s)
{
    const std::string todos = Digitos(s);
    const bool comZero = !todos.empty() && todos[0] == '0';
    const std::size_t primeiro = todos.find_first_not_of('0');
    // Leading zeros go before the length picks a mask, so 51999998888 gives "(51)99999-8888". A
    // number with no digit other than 0 returns empty.
    const std::string d = primeiro == std::string::npos ? std::string() : todos.substr(primeiro);
    if (d.empty()) return {};
    switch (d.size()) {
    case 8: return Mascara(d, "****-****");
    case 9: return Mascara(d, "*****-****");
    case 10:
        if (comZero && todos.substr(1, 2) != "00") return Mascara(d, "****-***-****");
        return Mascara(d, "(**)****-****");
    case 11: return Mascara(d, "(**)*****-****");
    case 12: return Mascara(d, "+**(**)****-****");
    default: return d.size() >= 13 ? Mascara(d, "+**(**)*****-****") : d;
    }
}

std::vector<std::string> LinhasDocumentos(const TinfMunDescargaCollectionItem& g, const std::string& cnpjEmitente)
{
    std::vector<std::string> entradas;
    for (int i = 0; i < g.infCTe.Count(); ++i)
        entradas.push_back(Rotulo("CT-e") + dfe::FormatarChaveAcesso(g.infCTe.Items(i).chCTe));
    for (int i = 0; i < g.infCT.Count(); ++i) {
        const auto& ct = g.infCT.Items(i);
        entradas.push_back(Rotulo("CT") + FormatarCNPJouCPF(cnpjEmitente) + " - " + std::to_string(ct.serie) + "-" + ct.nCT);
    }
    for (int i = 0; i < g.infNFe.Count(); ++i)
        entradas.push_back(Rotulo("NF-e") + dfe::FormatarChaveAcesso(g.infNFe.Items(i).chNFe));
    for (int i = 0; i < g.infNF.Count(); ++i) {
        const auto& nf = g.infNF.Items(i);
        entradas.push_back(Rotulo("NF") + FormatarCNPJouCPF(nf.CNPJ) + " - " + std::to_string(nf.serie) + "-" +
                           std::to_string(nf.nNF));
    }
    for (int i = 0; i < g.infMDFeTransp.Count(); ++i)
        entradas.push_back(Rotulo("MDF-e") + dfe::FormatarChaveAcesso(g.infMDFeTransp.Items(i).chMDFe));
    std::vector<std::string> linhas;
    // Two entries share a line, in the order CT-e, CT, NF-e, NF, MDF-e; with three entries the
    // second line has an empty right half.
    for (std::size_t i = 0; i < entradas.size(); i += 2)
        linhas.push_back(entradas[i] + "         " + (i + 1 < entradas.size() ? entradas[i + 1] : std::string()));
    // The blank line sets one unloading group apart from the next, and is added even for a group
    // without documents.
    linhas.push_back(" ");
    return linhas;
}

TMensagensDAMDFE MensagensDAMDFE(const TMDFe& m, bool Cancelada, bool Encerrado)
{
    TMensagensDAMDFE r;
    const int c = m.procMDFe.cStat;
    if (c < 1) {
        r.Msg1 = "MDF-E NÃO ENVIADO PARA SEFAZ";
        return r;
    }
    if (m.Ide.tpAmb == dfe::TFscTipoAmbiente::taHomologacao) r.Msg1 = "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    // The tests run in order and the last match stays: status 100 with both flags set ends as
    // ENCERRADO, and a status other than 100, 101 or 110 shows xMotivo even when Cancelada is
    // true.
    if (c == 101 || Cancelada) r.Msg2 = "MDF-e CANCELADO";
    if (c == 100 && Encerrado) r.Msg2 = "MDF-e ENCERRADO";
    if (c == 110) r.Msg2 = "MDF-e DENEGADO";
    if (c != 100 && c != 101 && c != 110) r.Msg2 = m.procMDFe.xMotivo;
    return r;
}

std::string TextoObservacao(const std::string& infCpl, const std::string& quebra)
{
    std::string t;
    // The marker is sought in a lower-case copy, so it matches in any letter case while the output
    // keeps the original text. ASCII lowering keeps the length, so index i fits both strings.
    const std::string baixo = qv::toLowerAscii(infCpl);
    static const std::string br = "&lt;br&gt;";
    for (std::size_t i = 0; i < infCpl.size();) {
        if (baixo.compare(i, br.size(), br) == 0) {
            t += '\n';
            i += br.size();
        } else {
            t += infCpl[i++];
        }
    }
    return quebra.empty() ? t : qv::replaceAll(t, quebra, "\n");
}

} // namespace mdfe::damdfe
