/*
 * Turns invoice values into the text printed in DANFSe cells. Small formatters handle money,
 * percentages, documents, postal codes, dates and shortened text, and the larger ones are built
 * from them. Input that fits no mask is mostly handed back as it came instead of raising an error.
 * CelulasIBSCBS gathers the IBS/CBS cells from several branches of the invoice, and ObjetosIBSCBS
 * then pairs those texts with object names.
 */
#include "FscNFSeXDANFSeFormatos.h"

#include "registros_fiscais.h"

#include "FscDFeConversao.h"
#include "FscDFeUtil.h"
#include "FscNFSeXClass.h"
#include "number_format.h"
#include "text.h"

#include <algorithm>
#include <cctype>

namespace nfse::danfse {

std::string Valor(double v) { return qv::formatNumber(v, 2); }

// Zero and negative amounts both print as a dash, so the cell does not tell a zero from a value
// that was never filled.
std::string CelulaMoeda(double v) { return v > 0 ? "R$ " + Valor(v) : "-"; }

std::string CelulaPercentual(double v) { return v > 0 ? Valor(v) + "%" : "-"; }

namespace {

std::string soDigitos(std::string_view t)
{
    std::string r;
    for (char c : t)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// Fills '#' positions of the mask from the right with the digits; positions left over print 0.
std::string mascarar(const std::string& digitos, const std::string& mascara)
{
    std::string r = mascara;
    std::size_t d = digitos.size();
    // The index is tested before it is decremented, so the body runs from the last position down
    // to 0 without the unsigned value wrapping. Digits "123" in mask "##.##" give "01.23"; with
    // more digits than positions, the leftmost ones are dropped.
    for (std::size_t i = r.size(); i-- > 0;) {
        if (r[i] != '#') continue;
        r[i] = d > 0 ? digitos[--d] : '0';
    }
    return r;
}

} // namespace

std::string CpfCnpj(std::string_view texto) { return dfe::FormatarCNPJCPF(texto); }

// Drops punctuation but keeps letters, then pads with zeros on the left to 14 characters: "191"
// becomes "00000000000191" before formatting. Text with more than 14 letters and digits comes back
// untouched, and empty text becomes 14 zeros.
std::string Cnpj(std::string_view texto)
{
    std::string s;
    for (char c : texto)
        if (std::isalnum(static_cast<unsigned char>(c))) s += c;
    if (s.size() > 14) return std::string(texto);
    return CpfCnpj(std::string(14 - s.size(), '0') + s);
}

// Chooses by length after dropping punctuation: up to 11 characters are padded to 11 and formatted
// as a CPF, 12 or more go to Cnpj. A 10-character text gains one zero, and so does a 13-character
// one. Empty input stays empty, unlike in Cnpj.
std::string CpfOuCnpj(std::string_view texto)
{
    std::string s;
    for (char c : texto)
        if (std::isalnum(static_cast<unsigned char>(c))) s += c;
    if (s.empty()) return {};
    if (s.size() < 12) return CpfCnpj(std::string(11 - s.size(), '0') + s);
    return Cnpj(s);
}

namespace {

std::size_t posicoes(std::string_view mascara)
{
    std::size_t n = 0;
    for (char c : mascara) n += c == '#';
    return n;
}

} // namespace

// Masks a state registration only when the fit is exact; in every other case the caller's text
// returns as given, untrimmed.
std::string InscricaoEstadual(std::string_view texto, std::string_view uf)
{
    const std::string limpo = qv::trim(texto);
    if (qv::toUpperAscii(limpo) == "ISENTO") return std::string(texto);
    const std::string estado = qv::toUpperAscii(qv::trim(uf));
    // SP's rural producer: "P" and 12 digits.
    if (estado == "SP" && !limpo.empty() && (limpo[0] == 'P' || limpo[0] == 'p')) {
        const std::string d = soDigitos(limpo);
        // The mask holds 12 positions and its own capital P, so "p123456781234" prints as
        // "P-12345678.1/234".
        if (d.size() == 12) return mascarar(d, "P-########.#/###");
        return std::string(texto);
    }
    const std::string d = soDigitos(limpo);
    // Compares the digits with all letters and digits, so punctuation does not matter: "12.345-6"
    // has six of each and goes on, "12A" has two against three and is returned as is.
    if (d.empty() || d.size() != std::size_t(std::count_if(limpo.begin(), limpo.end(), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c));
                     })))
        return std::string(texto);  // letters in it: not a registration number to mask
    // The first mask of the state with as many '#' as there are digits wins, so mascarar neither
    // pads nor drops here.
    for (std::string_view mascara : qv::mascarasInscricaoEstadual(estado))
        if (posicoes(mascara) == d.size()) return mascarar(d, std::string(mascara));
    return std::string(texto);
}

std::string Cep(std::string_view texto)
{
    // Up to five digits count as the first part, padded on the left and completed with "000":
    // "1310" gives "01310-000". Six or seven are taken as a full code that lost leading zeros:
    // "1310100" gives "01310-100". Beyond eight the rest is cut, and no digits at all give
    // "00000-000".
    std::string d = soDigitos(texto);
    if (d.size() < 5) d = std::string(5 - d.size(), '0') + d;
    if (d.size() == 5) d += "000";
    else if (d.size() < 8) d = std::string(8 - d.size(), '0') + d;
    else d.resize(8);
    return d.substr(0, 5) + "-" + d.substr(5, 3);
}

// Blank parts are skipped together with their separator, so MunicipioUF prints no stray "/" when
// the city or the UF is empty.
std::string Juntar(std::initializer_list<std::string> partes, const std::string& separador)
{
    std::string r;
    for (const std::string& p : partes) {
        const std::string t = qv::trim(p);
        if (t.empty()) continue;
        r += (r.empty() ? "" : separador) + t;
    }
    return r;
}

std::string MunicipioUF(const std::string& municipio, const std::string& uf) { return Juntar({municipio, uf}, "/"); }

std::string Data(TDateTime d) { return qv::formatDateBR(d); }

std::string DataHora(TDateTime d) { return qv::formatDateTimeBR(d); }

// Counts code points, not bytes, so the cut does not split a UTF-8 character: "ação" with n = 2
// keeps three bytes, "aç". A text shorter than n is returned whole.
std::string Cortar(std::string_view texto, std::size_t n)
{
    std::size_t pos = 0, contados = 0;
    while (pos < texto.size() && contados < n) {
        qv::nextCodePoint(texto, pos);
        ++contados;
    }
    return std::string(texto.substr(0, pos));
}

std::string Encurtar(std::string_view texto, std::size_t n)
{
    std::string cortado = Cortar(texto, n);
    // The dots come on top of n, so a limit of 77 can print 80 characters.
    return cortado.size() < texto.size() ? cortado + "..." : cortado;
}

std::string LinhaEndereco(const std::string& endereco, const std::string& numero, const std::string& complemento,
                          const std::string& bairro)
{
    std::string r = endereco + ", " + numero + ", ";
    if (!complemento.empty()) r += complemento + ", ";
    // The limit applies to the joined line, so the district at its end is the first to be
    // shortened.
    return Encurtar(r + bairro, 77);
}

// A filled NIF wins and prints without formatting.
std::string NifOuDocumento(const std::string& nif, const std::string& documento)
{
    return nif.empty() ? CpfCnpj(documento) : nif;
}

// Reads three places: the tax classification in N.IBSCBS, the calculated values in
// N.infNFSe.IBSCBS, and the service's own values and federal taxes. Cells without a positive value
// or a code show "-".
TCelulasIBSCBS CelulasIBSCBS(const TNFSe& N)
{
    const TgIBSCBS& g = N.IBSCBS.valores.trib.gIBSCBS;
    const TIBSCBSNfse& ib = N.infNFSe.IBSCBS;
    const TvaloresIBSCBS& iv = ib.valores;
    const TtotCIBS& t = ib.totCIBS;
    const TtribFed& f = N.Servico.Valores.tribFed;
    TCelulasIBSCBS c;
    c.CST = g.CST != dfe::TCSTIBSCBS::cstNenhum ? dfe::CodificarCSTIBSCBS(g.CST) + " / " + g.cClassTrib : "-";
    c.cIndOp = N.IBSCBS.cIndOp.empty() ? "-"
                                       : N.IBSCBS.cIndOp + " / " + std::to_string(ib.cLocalidadeIncid) + " / " +
                                             ib.xLocalidadeIncid + "/" + ib.UFLocalidadeIncid;
    c.ExcRedBC = CelulaMoeda(N.Servico.Valores.DescontoIncondicionado + iv.vCalcReeRepRes + N.infNFSe.valores.ValorIss +
                             f.vPis + f.vCofins);
    c.ValorBC = CelulaMoeda(iv.vBC);
    // The sum only decides between dash and text. Once one rate is positive all three print, zeros
    // included, so each keeps its position: UF, municipality, CBS.
    c.RedAliquota = iv.uf.pRedAliqUF + iv.mun.pRedAliqMun + iv.fed.pRedAliqCBS > 0
                        ? Valor(iv.uf.pRedAliqUF) + "% " + Valor(iv.mun.pRedAliqMun) + "% " + Valor(iv.fed.pRedAliqCBS) + "%"
                        : "-";
    c.AliquotaIBS = iv.uf.pIBSUF + iv.mun.pIBSMun > 0 ? Valor(iv.uf.pIBSUF) + "% " + Valor(iv.mun.pIBSMun) + "%" : "-";
    c.AliqEfetIBSMun = CelulaPercentual(iv.mun.pAliqEfetMun);
    c.ValorApurIBSMun = CelulaMoeda(t.gIBS.gIBSMunTot.vIBSMun);
    c.AliqEfetIBSUF = CelulaPercentual(iv.uf.pAliqEfetUF);
    c.ValorApurIBSUF = CelulaMoeda(t.gIBS.gIBSUFTot.vIBSUF);
    c.ValorApurIBS = CelulaMoeda(t.gIBS.vIBSTot);
    c.AliquotaCBS = CelulaPercentual(iv.fed.pCBS);
    c.AliqEfetCBS = CelulaPercentual(iv.fed.pAliqEfetCBS);
    c.ValorApurCBS = CelulaMoeda(t.gCBS.vCBS);
    c.TotalIBSCBS = CelulaMoeda(t.gIBS.vIBSTot + t.gCBS.vCBS);
    return c;
}

// Each field of the cells record appears once; a new cell must be paired here too, or it is
// missing from the result.
std::vector<std::pair<std::string, std::string>> ObjetosIBSCBS(const TCelulasIBSCBS& c)
{
    return {{"Memo268", c.CST},         {"Memo270", c.cIndOp},          {"Memo254", c.ExcRedBC},
            {"Memo266", c.ValorBC},     {"Memo261", c.RedAliquota},     {"Memo263", c.AliquotaIBS},
            {"Memo256", c.AliqEfetIBSMun}, {"Memo259", c.ValorApurIBSMun}, {"Memo272", c.AliqEfetIBSUF},
            {"Memo265", c.ValorApurIBSUF}, {"Memo274", c.ValorApurIBS},  {"Memo276", c.AliquotaCBS},
            {"Memo280", c.AliqEfetCBS}, {"Memo278", c.ValorApurCBS},    {"Memo204", c.TotalIBSCBS}};
}

} // namespace nfse::danfse
