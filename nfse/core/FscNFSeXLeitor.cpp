/*
 * Turns the text of an NFS-e or RPS document into a filled note, and holds the steps that readers
 * of different layouts have in common. PrepararTextoXml checks and normalises the text,
 * CarregarRaiz then brings it to UTF-8 and parses it, and the Ler methods copy groups of the tree
 * into the note, leaving fields alone when a group is absent. ExigirNotaLida belongs after them,
 * since it judges what they filled. Options come from the provider in FpAOwner, and
 * LerDiscriminacao and LerParametros also write flags back to its configuration. The parsed
 * service table is shared between readers under a lock.
 */
#include "FscNFSeXLeitor.h"

#include "FscDFeException.h"
#include "FscDFeXmlTexto.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "atomic_file.h"
#include "encoding.h"
#include "json_limits.h"
#include "text_values.h"
#include "text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace nfse {

TNFSeRClass::TNFSeRClass(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe)
    : NFSe(ANFSe), FpAOwner(std::move(AOwner))
{
    // Qualified because a derived override cannot run while the base part is still being built; a
    // derived reader that needs its own parameters has to read them in its own constructor.
    TNFSeRClass::LerParametros();
}

TNFSeRClass::~TNFSeRClass() = default;

// Reached only by a reader that supplies no LerXml of its own; the class name in the message tells
// which one.
bool TNFSeRClass::LerXml() { throw dfe::EFscDFeException(NomeClasse() + ".LerXml, não implementado"); }

void TNFSeRClass::LerParametros()
{
    // Without a provider the reader keeps its initial settings. The methods that can work alone
    // test FpAOwner again, but PrepararTextoXml and LerIdentificacaoRpsDe do not and need a
    // provider.
    if (!FpAOwner) return;
    TConfigGeral& g = FpAOwner->ConfigGeral();
    FpQuebradeLinha = g.QuebradeLinha;
    // The parameter is a negative switch: its presence turns printing off, its absence turns it
    // on. The result is written to the provider's own configuration, so it outlives this reader.
    g.ImprimirLocalPrestServ = !g.Params.TemParametro("NaoImprimirLocalPrestServ");
}

namespace {

// Namespace prefixes skipped after "</" when telling an NFS-e from an RPS.
constexpr const char* kPrefixos[] = {"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "nfse:", "m:", "s01:"};

} // namespace

// Copies the text and, right after each "<" or "</", leaves out prefixes of the list:
// "</ns2:Numero>" becomes "</Numero>". The search goes on after the last prefix found, so
// "<ns1:tc:X>" loses both, while "<tc:ns1:X>" loses only "tc:", as "ns1:" stands earlier in the
// list. The comparison is case-sensitive, and xmlns declarations and attribute prefixes stay as
// they are.
std::string TNFSeRClass::RemoverPrefixosUsuais(std::string_view x)
{
    constexpr int kQuantos = int(std::size(kPrefixos));
    std::string r;
    r.reserve(x.size());
    std::size_t i = 0;
    while (i < x.size()) {
        const char c = x[i++];
        r += c;
        if (c != '<') continue;
        if (i < x.size() && x[i] == '/') r += x[i++];
        // One pass per prefix, in the list's order: a later prefix may follow an earlier one.
        for (int ultimo = -1;;) {
            int achado = -1;
            for (int k = ultimo + 1; k < kQuantos && achado < 0; ++k)
                if (x.substr(i, std::string_view(kPrefixos[k]).size()) == kPrefixos[k]) achado = k;
            if (achado < 0) break;
            i += std::string_view(kPrefixos[achado]).size();
            ultimo = achado;
        }
    }
    return r;
}

// Every "/" is a candidate, and the prefix is skipped only when "<" stands before it. In
// "</ns2:InfNfse>" the comparison starts after "ns2:" and succeeds. At most one prefix is skipped
// here, unlike in RemoverPrefixosUsuais. The ">" in the searched words keeps longer element names
// that begin the same way from matching.
bool TNFSeRClass::IdentificarNFSe(const std::string& xml)
{
    // Looks for "/InfNfse>" or "/IdentificacaoNfse>" in any letter case, a closing tag's usual
    // prefix skipped ("</ns2:InfNfse>"), without copying the document.
    auto igual = [](std::string_view texto, std::string_view minusculo) {
        // Only the document's side is folded to lower case, so the second argument must already be
        // lower case. A remainder shorter than the word cannot match, which also keeps the loop
        // inside the text.
        if (texto.size() < minusculo.size()) return false;
        for (std::size_t i = 0; i < minusculo.size(); ++i) {
            char c = texto[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != minusculo[i]) return false;
        }
        return true;
    };
    const std::string_view x(xml);
    for (std::size_t p = x.find('/'); p != std::string_view::npos; p = x.find('/', p + 1)) {
        std::size_t i = p + 1;
        if (p > 0 && x[p - 1] == '<')
            for (const char* pre : kPrefixos) {
                const std::string_view pv(pre);
                if (x.substr(i, pv.size()) == pv) {
                    i += pv.size();
                    break;
                }
            }
        const std::string_view resto = x.substr(i);
        if (igual(resto, "infnfse>") || igual(resto, "identificacaonfse>")) return true;
    }
    return false;
}

void TNFSeRClass::CarregarDocumentoNFSe()
{
    // Looks at every "<!" because comments and CDATA sections start the same way and may come
    // first. Letter case does not matter, and a match anywhere in the text refuses the document,
    // even inside a comment.
    auto doctype = [](std::string_view t) {
        for (std::size_t p = t.find("<!"); p != std::string_view::npos; p = t.find("<!", p + 2))
            if (qv::toUpperAscii(t.substr(p + 2, 7)) == "DOCTYPE") return true;
        return false;
    };
    if (doctype(Arquivo))
        throw dfe::EFscDFeException("Arquivo xml com declaração de tipo de documento (DOCTYPE) não é aceito.");
    // Most texts are UTF-8 already, without a byte-order mark and declaring no other encoding:
    // then they stay as they are, without a copy.
    const bool jaUtf8 = dfe::SemBOM(Arquivo).size() == Arquivo.size() &&
                        dfe::LerDeclaracaoXml(Arquivo) != dfe::TDeclaracaoXml::Outra && qv::isValidUtf8(Arquivo);
    // Has to come before CarregarDocumento: the converted text, with a declaration that agrees
    // with it, replaces Arquivo.
    if (!jaUtf8) Arquivo = TextoUtf8(Arquivo);
    CarregarDocumento();
}

// Works from cheap to costly: identifying texts first, then dates and the service amount, and only
// then the dump of the whole note. The first sign of content returns. `padroes` holds further
// beginnings of dump lines, for fields the calling reader fills whatever the document says;
// without them such a field would make an empty note look read.
void TNFSeRClass::ExigirNotaLida(qv::XmlNode raiz, const std::vector<std::string_view>& padroes) const
{
    // Texts made only of blanks do not count as read, hence the trim.
    const TNFSe& n = NFSe;
    for (const std::string* t : {&n.Numero, &n.CodigoVerificacao, &n.ChaveAcesso, &n.IdentificacaoRps.Numero,
                                 &n.infNFSe.ID, &n.infNFSe.nNFSe, &n.Servico.Discriminacao,
                                 &n.Prestador.IdentificacaoPrestador.CpfCnpj, &n.Tomador.IdentificacaoTomador.CpfCnpj})
        if (!qv::trim(*t).empty()) return;
    if (n.DataEmissao != 0 || n.DataEmissaoRps != 0 || n.Competencia != 0 || n.Servico.Valores.ValorServicos != 0)
        return;
    // Without those, any field the dump shows counts, but for what the readers set on every
    // document: the kind, the defaults of the nature and the withholding, and the consultation
    // link made from the provider's template.
    for (const std::string& linha : DespejarNFSe(n)) {
        // A line is a default when it begins with one of the names, so the "=" is part of the
        // pattern: "Link =" does not match a longer field name that merely starts with "Link".
        bool padrao = false;
        for (std::string_view campo : {"tpXML =", "NaturezaOperacao =", "Servico.Valores.IssRetido =", "Link ="})
            padrao = padrao || linha.rfind(campo, 0) == 0;
        for (std::string_view campo : padroes) padrao = padrao || linha.rfind(campo, 0) == 0;
        if (!padrao) return;
    }
    // Elements of that name below the root, those inside one of them not counted again.
    auto contar = [&](std::string_view nome) {
        // Uses its own stack instead of recursion, so a deeply nested document does not use up the
        // call stack. An element that matches is not pushed, which is what keeps its descendants
        // out of the count; the root itself is not counted either.
        int quantos = 0;
        std::vector<qv::XmlNode> pilha{raiz};
        while (!pilha.empty()) {
            qv::XmlNode e = pilha.back();
            pilha.pop_back();
            for (qv::XmlNode f = e.firstElement(); f; f = f.nextElement()) {
                if (f.localName() == nome) ++quantos;
                else pilha.push_back(f);
            }
        }
        return quantos;
    };
    std::string achado = "sem elemento";
    if (raiz) {
        achado.assign("\"").append(raiz.localName()).append("\"");
        // The first name with a count above zero ends the search. A root "Lista" holding two
        // "CompNfse" is reported as "Lista" com 2 "CompNfse", and any "Nfse" inside them goes
        // unmentioned. A root with none of the names is reported by its name alone.
        for (const char* nome : {"CompNfse", "tcCompNfse", "NFSe", "Nfse", "NFe", "nfse"})
            if (int quantos = contar(nome)) {
                achado += " com " + std::to_string(quantos) + " \"" + nome + "\"";
                break;
            }
    }
    throw dfe::EFscDFeException("Nenhuma NFS-e ou RPS lida do documento: " + achado + ".");
}

// Line breaks and tabs become a blank inside a tag, where they may be all that separates two
// attributes, and vanish outside it. So "<a", a line break, then "b='1'>" gives "<a b='1'>", while
// element text split over two lines is joined with nothing in between.
std::string TNFSeRClass::RemoverQuebrasDeLinha(std::string_view x)
{
    // Documents often come on one line: then there is nothing to take out.
    if (x.empty()) return {};
    // memchr needs a valid pointer, and the data of a default string_view is null; the return for
    // an empty text above covers that.
    auto tem = [x](char c) { return std::memchr(x.data(), c, x.size()) != nullptr; };
    if (!tem('\n') && !tem('\r') && !tem('\t')) return std::string(x);
    // The text between the characters that matter here is copied a run at a time.
    static constexpr auto kMarca = [] {
        // A table built at compile time with one entry per byte value. Both the filling and the
        // lookup go through unsigned char, because a plain char may be negative for the bytes of
        // accented letters and would index outside the array.
        std::array<bool, 256> m{};
        for (unsigned char c : {'<', '>', '\n', '\r', '\t'}) m[c] = true;
        return m;
    }();
    std::string r;
    r.reserve(x.size());
    bool dentroDaTag = false;
    for (std::size_t i = 0; i < x.size();) {
        std::size_t j = i;
        while (j < x.size() && !kMarca[static_cast<unsigned char>(x[j])]) ++j;
        r.append(x.substr(i, j - i));
        if (j == x.size()) break;
        const char c = x[j];
        if (c == '<' || c == '>') {
            dentroDaTag = c == '<';
            r += c;
        } else if (dentroDaTag) {
            r += ' ';
        }
        i = j + 1;
    }
    return r;
}

// Removes the byte-order mark, converts the bytes, then looks at the declaration again. A document
// declared as ISO-8859-1 still says so after its bytes have become UTF-8, and a parser that
// believed it would decode the text a second time, so the whole declaration is replaced. A text
// whose declaration is not at the start, or is never closed by "?>", is returned without that
// replacement.
std::string TNFSeRClass::TextoUtf8(std::string_view x)
{
    x = dfe::SemBOM(x);
    std::string r = dfe::ParaUtf8(x);
    if (dfe::LerDeclaracaoXml(r) != dfe::TDeclaracaoXml::Outra) return r;
    const std::size_t inicio = r.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos || r.compare(inicio, 5, "<?xml") != 0) return r;
    const std::size_t fim = r.find("?>", inicio);
    if (fim == std::string::npos) return r;
    // The length runs from "<?xml" through the two characters of "?>", so nothing of the old
    // declaration remains; blanks before it are kept.
    r.replace(inicio, fim + 2 - inicio, dfe::kDeclaracaoUTF8);
    return r;
}

// The order matters: emptiness and size are tested before anything walks the text, and the service
// table is loaded before NormatizarXml runs. The line-break sign is read again here because the
// configuration may have changed since the constructor took it. NormatizarXml takes Arquivo by
// move and its result becomes the text CarregarRaiz parses.
void TNFSeRClass::PrepararTextoXml()
{
    FpQuebradeLinha = FpAOwner->ConfigGeral().QuebradeLinha;
    if (Arquivo.empty()) throw dfe::EFscDFeException("Arquivo xml não carregado.");
    // The families' clean-ups (NormatizarXml) run only on a text within the XML layer's size limit.
    if (Arquivo.size() > Limites.maxBytes)
        throw dfe::EFscDFeException("Arquivo xml maior que o limite de " + std::to_string(Limites.maxBytes) + " bytes.");
    CarregarIniParamsTab(true);
    Arquivo = NormatizarXml(std::move(Arquivo));
}

// Throws when there is no root, so callers can use the returned node without testing it.
qv::XmlNode TNFSeRClass::CarregarRaiz()
{
    CarregarDocumentoNFSe();
    qv::XmlNode raiz = FDocument.root();
    if (!raiz) throw dfe::EFscDFeException("Arquivo xml vazio.");
    return raiz;
}

// With ";" as the sign, "a;b;;c" becomes three breaks: a, b, an empty line, c. An empty sign must
// leave the text alone: searching for it would match at every position without moving forward, and
// the loop would not end.
std::string TNFSeRClass::QuebrasParaCRLF(std::string texto) const
{
    // A text without the sign is given back as it came (moved, for a text the caller made).
    std::size_t p = FpQuebradeLinha.empty() ? std::string::npos : texto.find(FpQuebradeLinha);
    if (p == std::string::npos) return texto;
    std::string r;
    std::size_t i = 0;
    for (;; p = texto.find(FpQuebradeLinha, i)) {
        if (p == std::string::npos) break;
        r.append(texto, i, p - i);
        r += "\r\n";
        i = p + FpQuebradeLinha.size();
    }
    r.append(texto, i, std::string::npos);
    return r;
}

// ------------------------------------------------------------------ typed content

namespace {

// An empty text is not a number here, so callers can convert right after this test without a
// separate check for a missing part.
bool digitos(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Expects a text that digitos accepted and does not guard against overflow. Callers keep the
// slices short: date and time parts and the piece of a municipality code have at most four digits.
int numero(std::string_view s)
{
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

} // namespace

// Returns 0 for "no date" and throws for a text that is present but unreadable.
// "2024-03-05T10:20:30-03:00" read as tcDatHor splits at "T", the date part becomes 2024/03/05,
// the time is cut at "-" to 10:20:30, and both are added. The offset is dropped, not applied, so
// the result is the clock time written in the document. tcHor takes a separate path and gives a
// time alone.
TDateTime TNFSeRClass::ConverterData(std::string_view bruto, dfe::TFscTipoCampo tipo, std::string_view elemento)
{
    // Folding to capitals lets the code below test only "T" and "Z", so a lower-case "t" or "z" is
    // accepted as well.
    std::string t = qv::toUpperAscii(qv::trim(bruto));
    if (!t.empty() && t.back() == 'Z') t.pop_back();
    if (t.empty() || t == "0") return 0;
    auto invalida = [&]() -> TDateTime {
        // The message quotes the original text, not the folded one, and at most its first 60
        // bytes.
        throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(elemento) + "\": \"" +
                                    std::string(bruto.substr(0, 60)) + "\"");
    };
    using K = dfe::TFscTipoCampo;
    if (tipo == K::tcHor) {
        // hh:mm[:ss]
        if (t.size() < 5 || !digitos(t.substr(0, 2)) || t[2] != ':' || !digitos(t.substr(3, 2))) return invalida();
        // Seconds count only as ":" plus two digits at their fixed place; any other tail, such as
        // the ":5" of "10:20:5", reads as zero seconds instead of an error.
        int s = t.size() >= 8 && t[5] == ':' && digitos(t.substr(6, 2)) ? numero(t.substr(6, 2)) : 0;
        if (numero(t.substr(0, 2)) > 23 || numero(t.substr(3, 2)) > 59 || s > 59) return invalida();
        return qv::encodeTime(numero(t.substr(0, 2)), numero(t.substr(3, 2)), s);
    }
    std::size_t corte = t.find_first_of("T ");
    std::string data = t.substr(0, corte);
    std::string hora = corte == std::string::npos ? "" : t.substr(corte + 1);
    for (char& c : data)
        if (c == '-') c = '/';
    int a = 0, m = 0, d = 0;
    // Six digits are year and month, with the day taken as 1: "202403" is 1 March 2024. Eight
    // digits are year, month and day. In these two forms the field type has no influence on the
    // order.
    if (digitos(data) && data.size() == 6) {
        a = numero(data.substr(0, 4));
        m = numero(data.substr(4, 2));
        d = 1;
    } else if (digitos(data) && data.size() == 8) {
        a = numero(data.substr(0, 4));
        m = numero(data.substr(4, 2));
        d = numero(data.substr(6, 2));
    } else {
        std::size_t b1 = data.find('/'), b2 = b1 == std::string::npos ? b1 : data.find('/', b1 + 1);
        if (b2 == std::string::npos) return invalida();
        std::string_view p1 = std::string_view(data).substr(0, b1), p2 = std::string_view(data).substr(b1 + 1, b2 - b1 - 1),
                         p3 = std::string_view(data).substr(b2 + 1);
        // The limit of four digits per part keeps numero within an int. Leading zeros are not
        // required, so "2024-3-5" passes.
        if (!digitos(p1) || !digitos(p2) || !digitos(p3) || p1.size() > 4 || p2.size() > 4 || p3.size() > 4)
            return invalida();
        // The type decides the order of the parts: "05/03/2024" is 5 March for tcDatVcto and 3 May
        // for tcDatUSA. For the other types the year comes first, so the same text is refused, as
        // 2024 cannot be a day.
        if (tipo == K::tcDatVcto) {
            d = numero(p1), m = numero(p2), a = numero(p3);
        } else if (tipo == K::tcDatUSA) {
            m = numero(p1), d = numero(p2), a = numero(p3);
        } else {
            a = numero(p1), m = numero(p2), d = numero(p3);
        }
    }
    // A year of zero, as in "0000-00-00", is a way of writing no date. The test must precede the
    // calendar check, which would turn such a field into an error.
    if (a == 0) return 0;
    auto dia = qv::tryEncodeDate(a, m, d);
    if (!dia) return invalida();
    TDateTime r = *dia;
    if (tipo == K::tcDatHor || tipo == K::tcDatVcto || tipo == K::tcDatUSA || !hora.empty()) {
        // hh:mm[:ss], offsets and fractions dropped
        std::size_t fim = hora.find_first_of(".+-");
        hora = hora.substr(0, fim);
        if (!hora.empty()) {
            if (hora.size() < 5 || !digitos(hora.substr(0, 2)) || hora[2] != ':' || !digitos(hora.substr(3, 2)))
                return invalida();
            int h = numero(hora.substr(0, 2)), mi = numero(hora.substr(3, 2));
            int s = hora.size() >= 8 && hora[5] == ':' && digitos(hora.substr(6, 2)) ? numero(hora.substr(6, 2)) : 0;
            if (h > 23 || mi > 59 || s > 59) return invalida();
            // A time that comes with a tcDat field is checked but not added, so the value stays a
            // whole day, yet a malformed time still refuses the field.
            if (tipo != K::tcDat) r += qv::encodeTime(h, mi, s);
        }
    }
    return r;
}

// A missing parent node gives 0, the same value as an empty element, so readers need not test
// optional groups before asking for a date.
TDateTime TNFSeRClass::Data(qv::XmlNode no, std::string_view nome, dfe::TFscTipoCampo tipo)
{
    if (!no) return 0;
    return ConverterData(no.readText(nome), tipo, nome);
}

int64_t TNFSeRClass::InteiroEstrito(std::string_view texto, std::string_view nome)
{
    // Turns the helper's error into the readers' own exception type and adds the element name,
    // without which the message could not be traced to a field. At most 60 bytes of the text are
    // quoted.
    try {
        return qv::wholeNumber(texto);
    } catch (const qv::TextValueError&) {
        throw dfe::EFscDFeException("Número inteiro inválido no elemento \"" + std::string(nome) + "\": \"" +
                                    std::string(texto.substr(0, 60)) + "\"");
    }
}

int64_t TNFSeRClass::InteiroEstrito(qv::XmlNode no, std::string_view nome)
{
    return InteiroEstrito(no ? no.readText(nome) : std::string(), nome);
}

bool TNFSeRClass::Booleano(qv::XmlNode no, std::string_view nome)
{
    // Only the word "true", in any letter case, gives true. "1" gives false, and so does a null
    // node.
    return qv::toLowerAscii(no ? no.readText(nome) : std::string()) == "true";
}

// ------------------------------------------------------------------ normalisers

double TNFSeRClass::NormatizarAliquota(double aliquota) { return aliquota >= 1 ? aliquota : aliquota * 100; }

// Rebuilds a short code as two digits of state plus five of municipality: "3512" splits into "35"
// and "12", the latter padded to "00012", giving "3500012". A code of seven or more characters is
// returned as it is. When the part after the state is missing or not numeric it counts as zero, so
// "35" gives "3500000".
std::string TNFSeRClass::NormatizarCodigoMunicipio(const std::string& codigo)
{
    if (codigo.size() > 6) return codigo;
    std::string meio = codigo.size() > 2 ? codigo.substr(2, 5) : std::string();
    int n = digitos(meio) ? numero(meio) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n % 100000);
    return codigo.substr(0, 2) + buf;
}

// Rewrites a short service code as "##.##" or "##.##.##". "7.02" gives the digits 702, hence the
// candidates "07.02" and "00.07.02"; the long one wins only when the service table has a
// description for it. Fewer than three significant digits are taken as an item without a subitem
// and get 01: "7" becomes 701 and then "07.01". Codes longer than five characters are returned
// unchanged, so an already long form passes through.
std::string TNFSeRClass::NormatizarItemListaServico(const std::string& codigo)
{
    if (codigo.size() > 5) return codigo;
    std::string d;
    for (char c : codigo)
        if (c >= '0' && c <= '9') d += c;
    long n = d.empty() ? 0 : std::stol(d);
    if (n < 100) n = n * 100 + 1;
    char curto[24], longo[24];
    std::snprintf(curto, sizeof curto, "%04ld", n);
    std::snprintf(longo, sizeof longo, "%06ld", n);
    std::string c(curto), l(longo);
    std::string formaCurta = c.substr(0, 2) + "." + c.substr(2, 2);
    std::string formaLonga = l.substr(0, 2) + "." + l.substr(2, 2) + "." + l.substr(4, 2);
    return ObterDescricaoServico(formaLonga).empty() ? formaCurta : formaLonga;
}

// The table is searched by digits alone, so "01.07" and "0107" are the same key. With
// TabServicosExt set, the lookup goes to ObterDescricaoServicoExt and the reader's table is not
// loaded for it.
std::string TNFSeRClass::ObterDescricaoServico(const std::string& codigo)
{
    std::string d;
    for (char c : codigo)
        if (c >= '0' && c <= '9') d += c;
    if (FpAOwner && FpAOwner->ConfigGeral().TabServicosExt) return ObterDescricaoServicoExt(d);
    CarregarIniParamsTab(true);
    return IniParamsTab ? IniParamsTab->Ler(d, "Descricao") : std::string();
}

// Both outputs are cleared first, so nothing from the caller's variables survives a failed lookup.
// The second table is asked only when both are still empty: a section that has just the name, or
// just the state, is taken as it is.
void TNFSeRClass::ObterNomeMunicipio(int codigoIBGE, std::string& uf, std::string& nome) const
{
    uf.clear();
    nome.clear();
    if (IniParams) {
        const auto* s = IniParams->Secao(std::to_string(codigoIBGE));
        uf = TTabelaServicosNFSe::Ler(s, "UF");
        nome = TTabelaServicosNFSe::Ler(s, "Nome");
    }
    // The services table knows only the cities a provider serves; the municipality table every one.
    if (uf.empty() && nome.empty()) ObterMunicipioIBGE(codigoIBGE, uf, nome);
}

std::string TNFSeRClass::NomeUFMunicipio(int codigoIBGE) const
{
    std::string uf, nome;
    ObterNomeMunicipio(codigoIBGE, uf, nome);
    // The slash is put in unconditionally: when the lookup yields neither name nor state, the
    // result is "/" and not an empty text.
    return nome + "/" + uf;
}

namespace {

// Gives the lines of the given file, or of the built-in table when the path is empty, is not a
// regular file, or the file has no content. A text that is not valid UTF-8 is taken as
// Windows-1252. Lines may end in LF or CRLF, and a final line break adds no empty line.
std::vector<std::string> LinhasTabServicos(const std::string& arquivo)
{
    std::string texto;
    std::error_code ec;
    if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
        texto = dfe::LerArquivoDocumento(arquivo);
        if (texto.compare(0, 3, "\xEF\xBB\xBF") == 0) texto.erase(0, 3);
        if (!qv::isValidUtf8(texto)) texto = qv::cp1252ToUtf8(texto);
    }
    if (texto.empty()) texto = std::string(RecursoTabServicos());
    std::vector<std::string> linhas;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t f = texto.find('\n', i);
        if (f == std::string::npos) f = texto.size();
        // The test f > i keeps an empty line from looking at the character before it, which
        // belongs to the previous line or, at the start, does not exist.
        std::size_t fim = f > i && texto[f - 1] == '\r' ? f - 1 : f;
        linhas.emplace_back(texto.substr(i, fim - i));
        i = f + 1;
    }
    return linhas;
}

// The service-code table is parsed once and shared by every reader (a reader is made per
// document): it is read again only when its file changes (another path, size or time).
std::shared_ptr<const TTabelaServicosNFSe> TabServicosCompartilhada(const std::string& arquivo)
{
    // Stays empty when no usable file is named, and that empty key stands for the built-in table.
    // A file that disappears therefore changes the key and brings the built-in table back.
    std::string chave;
    std::error_code ec;
    if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
        const auto tamanho = std::filesystem::file_size(arquivo, ec);
        const auto quando = std::filesystem::last_write_time(arquivo, ec).time_since_epoch().count();
        chave = arquivo + '\n' + std::to_string(tamanho) + '\n' + std::to_string(quando);
    }
    static std::mutex trava;
    static std::string chaveCarregada;
    static std::shared_ptr<const TTabelaServicosNFSe> tabela;
    // Held while the table is parsed too, so readers starting together wait for one parse instead
    // of each doing their own. Only one table is kept: two configurations with different files,
    // used in turn, parse again at each change. Readers that already hold the previous table keep
    // it alive through their shared pointer.
    std::lock_guard<std::mutex> lk(trava);
    if (!tabela || chave != chaveCarregada) {
        tabela = TTabelaServicosNFSe::Analisar(LinhasTabServicos(arquivo));
        // Recorded after the parse, so that when the parse throws, the old key stays and the next
        // call tries again.
        chaveCarregada = chave;
    }
    return tabela;
}

} // namespace

// Lines set in ParamsTab take precedence and are parsed for this reader alone; otherwise the
// shared table is used. Passing false forces a new load, for instance after ParamsTab changed. The
// flag is set last, so a load that throws is not remembered as done.
void TNFSeRClass::CarregarIniParamsTab(bool apenasSeNaoCarregado)
{
    if (apenasSeNaoCarregado && FpIniParamsTabCarregado) return;
    if (ParamsTab.empty())
        IniParamsTab = TabServicosCompartilhada(FpAOwner ? qv::trim(FpAOwner->ConfigGeral().IniTabServicos) : std::string());
    else
        IniParamsTab = TTabelaServicosNFSe::Analisar(ParamsTab);
    FpIniParamsTabCarregado = true;
}

// ------------------------------------------------------------------ service description list

namespace {

// The bracket of the same kind that balances the one at `inicio`; npos when never balanced.
std::size_t fechamento(std::string_view t, std::size_t inicio)
{
    // Expects `inicio` to be on "[" or "{". Only brackets of that kind are counted, those inside
    // quoted texts included. In "[{a}] x" from position 0 the level returns to zero at position 4,
    // and the "{" and "}" are passed over.
    char abre = t[inicio], fecha = abre == '[' ? ']' : '}';
    int nivel = 0;
    for (std::size_t i = inicio; i < t.size(); ++i) {
        if (t[i] == abre) ++nivel;
        else if (t[i] == fecha && --nivel == 0) return i;
    }
    return std::string_view::npos;
}

// Used only for lists read through the document model. Texts that are no amount, and values of
// other kinds, give zero, the same answers the streaming reader gives through ItemLido::atribuir;
// the two must stay alike.
Currency moedaJson(const nlohmann::json& v)
{
    if (v.is_number()) return Currency::fromDouble(v.get<double>());
    if (v.is_string()) return qv::xmlvalue::toCurrency(v.get<std::string>()).value_or(Currency());
    return Currency();
}

// Writes an object, array, number or boolean back as JSON text, which is the reason the document
// model is used at all for a list with a container under a text key.
std::string textoJson(const nlohmann::json& v)
{
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// One item of the list as read, before missing amounts are derived. An amount of zero means "not
// given" to LerDiscriminacao. The key names are matched exactly, letter case included, and
// atribuir ignores a key that neither lookup knows.
struct ItemLido {
    std::string descricao, itemServico;
    Currency quantidade, valorUnitario, valorServico, baseCalculo, aliquota, valorIss;

    // The amount a key of the list names; null for the other keys.
    Currency* valor(std::string_view chave)
    {
        if (chave == "Quantidade") return &quantidade;
        if (chave == "ValorUnitario") return &valorUnitario;
        if (chave == "ValorServico") return &valorServico;
        if (chave == "ValorBaseCalculo") return &baseCalculo;
        if (chave == "Aliquota") return &aliquota;
        if (chave == "ValorISS") return &valorIss;
        return nullptr;
    }
    std::string* texto(std::string_view chave)
    {
        if (chave == "ItemServico") return &itemServico;
        if (chave == "Descricao") return &descricao;
        return nullptr;
    }
    // A value of the item under `chave`: its text or its amount, each made only for the key that
    // takes it.
    template <class Texto, class Valor>
    void atribuir(std::string_view chave, Texto texto, Valor valor)
    {
        if (std::string* t = this->texto(chave)) *t = texto();
        else if (Currency* m = this->valor(chave)) *m = valor();
    }
};

constexpr std::size_t kMaxLista = std::size_t(1) << 20;   // 1 MiB of list text
// The top array counts as level one and its items as level two. The same limit serves the
// streaming reader and the depth check before the document model.
constexpr int kMaxProfundidade = 32;

// Lida means the items are complete; Recusada leaves the vector empty. After Composta the vector
// may still hold the items read before the container was met, so the caller has to clear it.
enum class LeituraLista { Lida, Recusada, Composta };

// Reads a JSON list of items as it streams by, without building the document: the items are the
// objects directly in the top array, their values taken by key as the document model would give
// them (a number as text is written as JSON writes it; null is empty; the last of a repeated key
// wins). Anything but an array on top, a parse error or nesting past the limit refuses the list;
// an object or array under a text key answers Composta (the caller reads that list whole).
class LeitorListaJson : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit LeitorListaJson(std::vector<ItemLido>& itens) : itens_(itens) {}
    bool composta = false;

    bool null() override
    {
        return escalar([] { return std::string(); }, [] { return Currency(); });
    }
    bool boolean(bool v) override
    {
        return escalar([v] { return std::string(v ? "true" : "false"); }, [] { return Currency(); });
    }
    bool number_integer(number_integer_t v) override
    {
        return escalar([v] { return std::to_string(v); }, [v] { return Currency::fromDouble(static_cast<double>(v)); });
    }
    bool number_unsigned(number_unsigned_t v) override
    {
        return escalar([v] { return std::to_string(v); }, [v] { return Currency::fromDouble(static_cast<double>(v)); });
    }
    bool number_float(number_float_t v, const string_t&) override
    {
        return escalar([v] { return nlohmann::json(v).dump(); }, [v] { return Currency::fromDouble(v); });
    }
    bool string(string_t& v) override
    {
        return escalar([&v] { return v; }, [&v] { return qv::xmlvalue::toCurrency(v).value_or(Currency()); });
    }
    // Binary values come only from the library's binary formats, not from JSON text; the override
    // exists because the interface demands it.
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return abrir(true); }
    bool key(string_t& k) override
    {
        // Keys of deeper objects are ignored, otherwise a name inside a nested value would take
        // the place of the item's own key.
        if (profundidade_ == 2 && item_em_) chave_ = k;
        return true;
    }
    bool end_object() override { return fechar(); }
    bool start_array(std::size_t) override { return abrir(false); }
    bool end_array() override { return fechar(); }
    // Returning false makes sax_parse answer false instead of throwing, and LerListaJson turns
    // that into Recusada.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::vector<ItemLido>& itens_;
    ItemLido item_;
    std::string chave_;
    int profundidade_ = 0;
    bool item_em_ = false;   // the current depth-2 container is an object of the top array

    // True only directly inside an object of the top array. Scalars standing in the top array
    // itself, or anywhere deeper, fail this test and are skipped without stopping the parse.
    bool noItem() const { return profundidade_ == 2 && item_em_; }
    // A value's text or amount is made only for the key that takes it.
    template <class Texto, class Valor>
    bool escalar(Texto texto, Valor valor)
    {
        if (noItem()) item_.atribuir(chave_, texto, valor);
        return true;
    }
    // For [{"Aliquota":5}] the "[" raises the depth to 1 and the "{" to 2, which starts an empty
    // item. A container met inside an item is a value of the last key, so it is judged before the
    // depth changes. Returning false stops the whole parse.
    bool abrir(bool objeto)
    {
        if (profundidade_ == 0 && objeto) return false;   // the list is an array
        if (noItem()) {
            // A container as a value: an amount reads as zero; a text needs the JSON text itself.
            if (item_.texto(chave_)) {
                // The flag is what tells this stop from a syntax error, as both make sax_parse
                // answer false.
                composta = true;
                return false;
            }
            // Needed for a repeated key: after "Aliquota":5, a second "Aliquota":[1] must leave
            // zero, not the 5 read before.
            if (Currency* m = item_.valor(chave_)) *m = Currency();
        }
        if (++profundidade_ > kMaxProfundidade) return false;
        if (profundidade_ == 2) {
            item_em_ = objeto;
            item_ = ItemLido();
            chave_.clear();
        }
        return true;
    }
    // The item is handed over when its own brace closes, while the depth is still 2. Moving from
    // item_ is harmless because abrir gives it a new value before the next item.
    bool fechar()
    {
        if (profundidade_ == 2 && item_em_) itens_.push_back(std::move(item_));
        if (profundidade_ == 2) item_em_ = false;
        --profundidade_;
        return true;
    }
};

// The list as documents mostly write it, read in one pass over its bytes: an array of objects
// whose values are texts without \u escapes, numbers of at most 15 significant digits (18 for a
// whole number) within the exact range of a double, true, false or null, and of such values
// themselves. Each value is taken exactly as the streaming reader takes it (a number's double is
// the nearest one, as the parser's conversion gives). Anything else (a container as a value or
// inside an array item, \u escapes, longer numbers, a text that does not parse) answers false
// with nothing kept: the streaming reader then reads the list, refusing it or reading it as it
// always has.
class LeitorListaSimples {
public:
    // Keeps a view of the list and a reference to the vector, so both must outlive the reader.
    LeitorListaSimples(std::string_view t, std::vector<ItemLido>& itens) : t_(t), itens_(itens) {}

    bool Ler()
    {
        // Remembers the size so that a failure halfway drops only what this attempt added;
        // otherwise the streaming reader would add the same items a second time.
        const std::size_t antes = itens_.size();
        if (lerLista()) return true;
        itens_.resize(antes);
        return false;
    }

private:
    std::string_view t_;
    std::vector<ItemLido>& itens_;
    std::size_t p_ = 0;
    std::string_view chave_;
    // Two buffers, because the key is still needed while its value is read: with a single one,
    // decoding an escape in the value would overwrite the key that chave_ points to.
    std::string chaveEscrita_, textoEscrito_;

    bool fim() const { return p_ >= t_.size(); }
    char atual() const { return t_[p_]; }
    void espacos()
    {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
    }
    // Past `c` (after blanks) when it is next.
    bool aceitar(char c)
    {
        espacos();
        if (fim() || atual() != c) return false;
        ++p_;
        return true;
    }

    // Elements separated by commas up to the closing `fecha`, the opening bracket already read.
    template <class Elemento>
    bool sequencia(char fecha, Elemento elemento)
    {
        // An empty list or object is accepted here, before the loop. Inside the loop a comma must
        // be followed by an element, so "[1,]" fails as JSON requires.
        espacos();
        if (!fim() && atual() == fecha) {
            ++p_;
            return true;
        }
        while (true) {
            espacos();
            if (!elemento()) return false;
            espacos();
            if (fim()) return false;
            if (atual() == fecha) {
                ++p_;
                return true;
            }
            if (atual() != ',') return false;
            ++p_;
        }
    }

    bool lerLista()
    {
        if (!aceitar('[')) return false;
        // Scalars directly in the array are checked but kept nowhere, hence the null item. An
        // array in that place fails in lerEscalar and sends the whole list to the streaming
        // reader.
        if (!sequencia(']', [this] { return !fim() && (atual() == '{' ? lerItem() : lerEscalar(nullptr)); })) return false;
        espacos();
        return fim();
    }

    bool lerItem()
    {
        // The caller has already seen the brace, so it is skipped without a test. The item is
        // built locally and added only once its closing brace was read.
        ++p_;   // '{'
        ItemLido item;
        if (!sequencia('}', [this, &item] {
                if (!lerTexto(chave_, chaveEscrita_) || !aceitar(':')) return false;
                espacos();
                return lerEscalar(&item);
            }))
            return false;
        itens_.push_back(std::move(item));
        return true;
    }

    // A text at the read position: valid UTF-8, no control character, the short escapes only. Its
    // value is a view of the list itself, or of `escrita` when an escape had to be decoded; valid
    // until the next text read into the same `escrita`.
    bool lerTexto(std::string_view& valor, std::string& escrita)
    {
        if (fim() || atual() != '"') return false;
        ++p_;
        std::size_t inicio = p_;
        bool decodificado = false;
        while (true) {
            if (fim()) return false;
            const unsigned char c = static_cast<unsigned char>(atual());
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c >= 0x80) {
                bool valido = true;
                // Moves the read position past the whole sequence, so no byte inside a character
                // can be mistaken for a quote or a backslash.
                qv::nextCodePoint(t_, p_, &valido);
                if (!valido) return false;
                continue;
            }
            if (c != '\\') {
                ++p_;
                continue;
            }
            if (!decodificado) escrita.clear();
            decodificado = true;
            // Plain text is copied run by run: for a, an escaped line break and b, "a" is appended
            // here, then the break, and "b" after the closing quote is reached. A text without
            // escapes is never copied.
            escrita.append(t_.substr(inicio, p_ - inicio));
            if (p_ + 1 >= t_.size()) return false;
            switch (t_[p_ + 1]) {
            case '"': escrita += '"'; break;
            case '\\': escrita += '\\'; break;
            case '/': escrita += '/'; break;
            case 'b': escrita += '\b'; break;
            case 'f': escrita += '\f'; break;
            case 'n': escrita += '\n'; break;
            case 'r': escrita += '\r'; break;
            case 't': escrita += '\t'; break;
            default: return false;
            }
            p_ += 2;
            inicio = p_;
        }
        if (decodificado) {
            escrita.append(t_.substr(inicio, p_ - inicio));
            valor = escrita;
        } else {
            valor = t_.substr(inicio, p_ - inicio);
        }
        ++p_;
        return true;
    }

    bool literal(std::string_view palavra)
    {
        // What follows the word is not tested here: in "truex" the caller finds "x" where a comma
        // or closing bracket must stand, and fails.
        if (t_.substr(p_, palavra.size()) != palavra) return false;
        p_ += palavra.size();
        return true;
    }

    // A value that is no container; given to the item under the last key read when there is one.
    bool lerEscalar(ItemLido* item)
    {
        if (fim()) return false;
        const char c = atual();
        if (c == '"') {
            std::string_view texto;
            if (!lerTexto(texto, textoEscrito_)) return false;
            // Without an item the text is only checked. The view taken by the lambdas stays valid
            // because atribuir calls them at once, before another text is read.
            if (item)
                item->atribuir(chave_, [texto] { return std::string(texto); },
                               [texto] { return qv::xmlvalue::toCurrency(texto).value_or(Currency()); });
            return true;
        }
        if (c == 't' || c == 'f') {
            const bool v = c == 't';
            if (!literal(v ? "true" : "false")) return false;
            if (item) item->atribuir(chave_, [v] { return std::string(v ? "true" : "false"); }, [] { return Currency(); });
            return true;
        }
        if (c == 'n') {
            if (!literal("null")) return false;
            if (item) item->atribuir(chave_, [] { return std::string(); }, [] { return Currency(); });
            return true;
        }
        return lerNumero(item);
    }

    bool lerNumero(ItemLido* item)
    {
        // Collects the digits as one whole number and the place of the point as a power of ten:
        // "12.50" gives mantissa 1250 and exponent -2, so 1250 / 100 = 12.5. At most 19 digits are
        // taken, since 9999999999999999999 still fits in 64 unsigned bits. Numbers outside the
        // limits answer false and go to the streaming reader.
        const bool negativo = atual() == '-';
        if (negativo) ++p_;
        if (fim() || atual() < '0' || atual() > '9') return false;
        std::uint64_t mantissa = 0;
        int digitos = 0, significativos = 0, expoente10 = 0;
        auto digito = [&](char d) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(d - '0');
            ++digitos;
            // Zeros before the first other digit do not use up precision: 0.05 has three digits
            // but one significant.
            if (mantissa != 0) ++significativos;
        };
        // After a leading zero no other digit may follow, as JSON demands; "05" is caught by the
        // test after this block.
        if (atual() == '0') {
            digito('0');
            ++p_;
        } else {
            while (!fim() && atual() >= '0' && atual() <= '9' && digitos < 19) digito(t_[p_++]);
        }
        if (!fim() && atual() >= '0' && atual() <= '9') return false;   // too long, or a leading zero
        bool inteiro = true;
        if (!fim() && atual() == '.') {
            inteiro = false;
            ++p_;
            if (fim() || atual() < '0' || atual() > '9') return false;
            while (!fim() && atual() >= '0' && atual() <= '9') {
                if (digitos >= 19) return false;
                digito(t_[p_++]);
                --expoente10;
            }
        }
        if (!fim() && (atual() == 'e' || atual() == 'E')) {
            inteiro = false;
            ++p_;
            bool menos = false;
            if (!fim() && (atual() == '+' || atual() == '-')) menos = t_[p_++] == '-';
            if (fim() || atual() < '0' || atual() > '9') return false;
            int e = 0;
            while (!fim() && atual() >= '0' && atual() <= '9') {
                // Stops before the exponent can overflow an int: the largest value reached is
                // 10009, far outside the range accepted below.
                if (e > 1000) return false;
                e = e * 10 + (t_[p_++] - '0');
            }
            expoente10 += menos ? -e : e;
        }
        // What may follow a value; anything else is left to the streaming reader.
        if (!fim()) {
            switch (atual()) {
            case ' ': case '\t': case '\n': case '\r': case ',': case ']': case '}': break;
            default: return false;
            }
        }
        if (inteiro) {
            // Eighteen digits stay below 9223372036854775807, so the conversion to a signed number
            // and the change of sign cannot overflow.
            if (digitos > 18) return false;
            const std::int64_t v = negativo ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
            if (item)
                item->atribuir(chave_, [v] { return std::to_string(v); },
                               [v] { return Currency::fromDouble(static_cast<double>(v)); });
            return true;
        }
        // Exact when the digits and the power of ten are both exact doubles: one rounding.
        static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // Fifteen digits stay below 2^53, and 10^22 is the largest power of ten a double holds
        // exactly. With both operands exact, the one division or multiplication below gives the
        // nearest double.
        if (significativos > 15 || expoente10 < -22 || expoente10 > 22) return false;
        double v = static_cast<double>(mantissa);
        v = expoente10 < 0 ? v / kPotencias[-expoente10] : v * kPotencias[expoente10];
        if (negativo) v = -v;
        if (item) item->atribuir(chave_, [v] { return nlohmann::json(v).dump(); }, [v] { return Currency::fromDouble(v); });
        return true;
    }
};

LeituraLista LerListaJson(std::string_view lista, std::vector<ItemLido>& itens)
{
    // The one-pass reader leaves the vector as it found it when it gives up, so the streaming
    // reader can start over on the same vector.
    if (LeitorListaSimples(lista, itens).Ler()) return LeituraLista::Lida;
    LeitorListaJson leitor(itens);
    const bool ok = nlohmann::json::sax_parse(lista.begin(), lista.end(), &leitor);
    // Must be tested before `ok`, which is false for a composite list too; the other way round
    // such a list would be refused.
    if (leitor.composta) return LeituraLista::Composta;
    if (!ok) {
        itens.clear();
        return LeituraLista::Recusada;
    }
    return LeituraLista::Lida;
}

} // namespace

// Looks for a list of services inside the free description. Without a usable one it returns early,
// leaving the note's items untouched and DetalharServico false. With one, the items replace those
// of the note. Read the service code of the note before calling this, because items without a code
// of their own take NFSe.Servico.ItemListaServico.
void TNFSeRClass::LerDiscriminacao(const std::string& discriminacao)
{
    // The flag lives in the provider's configuration and would otherwise keep the answer of the
    // note read before this one.
    if (FpAOwner) FpAOwner->ConfigGeral().DetalharServico = false;
    std::string_view t(discriminacao);
    std::string_view lista = t;
    std::size_t inicio = t.find_first_of("[{");
    if (t.empty()) {
        lista = {};
    } else if (inicio != std::string_view::npos) {
        // Text around the list is dropped: in "Obra: [{...}] fim" only the bracketed part is kept.
        // When the first bracket is never balanced, the whole text is tried.
        std::size_t fim = fechamento(t, inicio);
        if (fim != std::string_view::npos) lista = t.substr(inicio, fim - inicio + 1);
    }
    auto tem = [&](char c) { return lista.find(c) != std::string_view::npos; };
    if (!(tem('[') && tem(']') && tem('{') && tem('}'))) return;

    std::vector<ItemLido> itens;
    // A quote followed by a colon marks JSON. The other accepted form writes fields as
    // [Descricao=...][Quantidade=...] within braces.
    if (lista.find("\":") != std::string_view::npos) {
        // JSON: bounded in size and nesting, so that a hostile text cannot exhaust the stack;
        // a list that does not parse leaves the description as plain text.
        if (lista.size() > kMaxLista) return;
        switch (LerListaJson(lista, itens)) {
        case LeituraLista::Lida: break;
        case LeituraLista::Recusada: return;
        case LeituraLista::Composta:
            // A description or service item given as an object or array is kept as its JSON text:
            // read through the document model, which writes it back.
            if (qv::jsonNestingDepth(lista, kMaxProfundidade) > kMaxProfundidade) return;
            nlohmann::json j = qv::parseJsonOrDiscarded("{\"a\":" + std::string(lista) + "}");
            if (j.is_discarded() || !j["a"].is_array()) return;
            // Removes the items the streaming reader had added before it stopped at the container;
            // they are read again here.
            itens.clear();
            for (const auto& o : j["a"]) {
                if (!o.is_object()) continue;
                ItemLido i;
                for (const auto& [k, v] : o.items()) {
                    if (k == "ItemServico") i.itemServico = textoJson(v);
                    else if (k == "Descricao") i.descricao = textoJson(v);
                    else if (Currency* m = i.valor(k)) *m = moedaJson(v);
                }
                itens.push_back(std::move(i));
            }
            break;
        }
    } else {
        std::string texto(lista);
        const std::string dupla = "{[[Descricao={[[Descricao=";
        // A doubled opening is reduced to one, repeatedly, so a threefold opening ends as one too.
        // Each replacement shortens the text, so the loop ends.
        for (std::size_t p; (p = texto.find(dupla)) != std::string::npos;) texto.replace(p, dupla.size(), "{[[Descricao=");
        std::size_t corte = texto.find("]]}][");
        // Keeps the "]]}" that closes the last item and drops what follows it.
        if (corte != std::string::npos) texto.resize(corte + 3);
        std::size_t pos = 0;
        // A value is searched from the read position, but never past the next item's description,
        // so that every byte is scanned a bounded number of times.
        auto ler = [&](std::string_view chave, std::size_t limite) {
            // A field that is not found leaves the read position alone, so the next one can still
            // be found. A field that is found moves it on, which means the fields must stand in
            // the order they are asked for below. The limit keeps a field missing from this item
            // from being taken from the next.
            std::size_t k = texto.find(chave, pos);
            if (k == std::string::npos || k >= limite) return std::string();
            std::size_t ini = k + chave.size() + 1;
            std::size_t fim = texto.find(']', ini);
            if (fim == std::string::npos) fim = texto.size();
            pos = fim;
            // When the key is the very end of the text, skipping the "=" lands one past it; the
            // comparison then gives an empty value where substr would throw.
            return ini <= fim ? texto.substr(ini, fim - ini) : std::string();
        };
        auto numeroTexto = [](std::string v) {
            for (char& c : v)
                if (c == '.') c = ',';
            return qv::xmlvalue::toCurrency(v).value_or(Currency());
        };
        while (true) {
            ItemLido i;
            i.descricao = ler("Descricao", std::string::npos);
            // A missing or empty description ends the list, and this is the loop's only exit.
            if (i.descricao.empty()) break;
            std::size_t limite = texto.find("Descricao", pos);
            i.itemServico = ler("ItemServico", limite);
            i.quantidade = numeroTexto(ler("Quantidade", limite));
            i.valorUnitario = numeroTexto(ler("ValorUnitario", limite));
            i.valorServico = numeroTexto(ler("ValorServico", limite));
            i.baseCalculo = numeroTexto(ler("ValorBaseCalculo", limite));
            i.aliquota = numeroTexto(ler("Aliquota", limite));
            i.valorIss = numeroTexto(ler("ValorISS", limite));
            itens.push_back(std::move(i));
        }
    }

    // Set only now, after the early returns for texts that are not a list, so that the flag and
    // the replaced items go together.
    if (FpAOwner) FpAOwner->ConfigGeral().DetalharServico = true;
    NFSe.Servico.ItemServico.Clear();
    // Currency is built here from its raw scaled value; this is the number 100, the divisor that
    // turns a percent rate into a fraction.
    const Currency cem = Currency::fromRaw(100 * Currency::kScale);
    // Items of a list mostly share their service code: each code is normalised and looked up once.
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> codigos;
    for (ItemLido& i : itens) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Descricao = std::move(i.descricao);
        const std::string& codigo = i.itemServico.empty() ? NFSe.Servico.ItemListaServico : i.itemServico;
        auto c = codigos.find(codigo);
        if (c == codigos.end()) {
            std::string normal = NormatizarItemListaServico(codigo);
            std::string descricao = ObterDescricaoServico(normal);
            c = codigos.emplace(codigo, std::pair{std::move(normal), std::move(descricao)}).first;
        }
        item.ItemListaServico = c->second.first;
        item.xItemListaServico = c->second.second;
        Currency total = i.valorServico, base = i.baseCalculo, iss = i.valorIss;
        // Zero counts as not given, and the order matters because each value feeds the next. With
        // a quantity of 2, a unit value of 50 and a rate of 5, the total becomes 100, the base
        // takes 100, and the tax is 100 * 5 / 100 = 5. An amount stated in the list is kept even
        // when it differs from this calculation.
        if (total == Currency()) total = i.valorUnitario * i.quantidade;
        if (base == Currency()) base = total;
        if (iss == Currency()) iss = base * i.aliquota / cem;
        item.Quantidade = i.quantidade.toDouble();
        item.ValorUnitario = i.valorUnitario.toDouble();
        item.ValorTotal = total.toDouble();
        item.Aliquota = i.aliquota.toDouble();
        item.ValorISS = iss.toDouble();
        item.BaseCalculo = base.toDouble();
        item.ValorBCINSS = base.toDouble();
    }
}

// ------------------------------------------------------------------ link

void TNFSeRClass::LerCampoLink()
{
    // A link that the document brought is kept. Otherwise the first address in OutrasInformacoes
    // is used, and failing that the one built from the provider's settings.
    if (!NFSe.Link.empty()) return;
    std::string link;
    const std::string& info = NFSe.OutrasInformacoes;
    // The scheme is searched in a lower-case copy, but the link is cut from the original, since
    // letter case can matter in the rest of an address. ASCII folding does not change the length,
    // so positions are the same in both.
    std::string baixa = qv::toLowerAscii(info);
    // The order gives a plain http address precedence over an https one, even when the latter
    // comes first in the text.
    for (const char* esquema : {"http://", "https://"}) {
        std::size_t p = baixa.find(esquema);
        if (p == std::string::npos) continue;
        std::size_t fim = info.find(' ', p);
        link = info.substr(p, fim == std::string::npos ? std::string::npos : fim - p);
        break;
    }
    if (link.empty() && FpAOwner) {
        TLinkNFSeParam p;
        p.Ambiente = static_cast<int32_t>(FpAOwner->ConfigGeral().Ambiente);
        p.ProLinkURL = FpAOwner->ConfigWebServices().Producao.LinkURL;
        p.HomLinkURL = FpAOwner->ConfigWebServices().Homologacao.LinkURL;
        p.xMunicipio = FpAOwner->ConfigGeral().xMunicipio;
        link = NFSe.LinkNFSe(&p);
    }
    NFSe.Link = qv::trim(link);
}

// ------------------------------------------------------------------ IBS/CBS groups

void TNFSeRClass::LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& d)
{
    // The group readers called from here also return on a null node. That is why the result of
    // child() is passed on without a test, and an absent group leaves the fields at the values
    // they had.
    if (!no) return;
    if (FpVersaoNT == TVersaoNTPadraoNacional::ntPNNenhuma) {
        std::string fin = Texto(no, "finNFSe");
        if (!fin.empty()) d.finNFSe = StrTofinNFSe(fin);
    }
    d.indFinal = StrToindFinal(Texto(no, "indFinal"));
    d.cIndOp = Texto(no, "cIndOp");
    d.tpOper = StrTotpOperGovNFSe(Texto(no, "tpOper"));
    if (qv::XmlNode g = no.child("gRefNFSe"))
        for (qv::XmlNode r : g.children("refNFSe")) LerRefNFSe(r);
    d.tpEnteGov = dfe::DecodificarTpEnteGov(Texto(no, "tpEnteGov"));
    // Read into a variable first so that an absent element keeps the value already in d.indDest
    // instead of converting an empty text.
    std::string dest = Texto(no, "indDest");
    if (!dest.empty()) d.indDest = StrToindDest(dest);
    LerDest(no.child("dest"), d.dest);
    LerImovel(no.child("imovel"), d.imovel);
    LerValoresIBSCBS(no.child("valores"), d.valores);
}

void TNFSeRClass::LerRefNFSe(qv::XmlNode no)
{
    if (!no) return;
    // Appends to the note's own IBSCBS group; the structure that LerIBSCBS received is not
    // involved. Calling it twice for the same element adds the reference twice.
    NFSe.IBSCBS.gRefNFSe.New().refNFSe = no.trimmedText();
}

void TNFSeRClass::LerDest(qv::XmlNode no, TDadosdaPessoa& d)
{
    if (!no) return;
    d.CNPJCPF = ObterCNPJCPF(no);
    d.NIF = Texto(no, "NIF");
    bool ok = false;
    d.cNaoNIF = StrToNaoNIF(ok, Texto(no, "cNaoNIF"));
    d.xNome = Texto(no, "xNome");
    LerEnd(no.child("end"), d.ender);
    d.fone = Texto(no, "fone");
    d.email = Texto(no, "email");
}

// National and foreign parts are read side by side, then the street fields they share. The
// municipality name comes from the tables and not from the document, so cMun has to be read before
// the lookup.
void TNFSeRClass::LerEnd(qv::XmlNode no, Tender& d)
{
    if (!no) return;
    if (qv::XmlNode n = no.child("endNac")) {
        d.endNac.cMun = Inteiro(n, "cMun");
        d.endNac.CEP = Texto(n, "CEP");
    }
    if (qv::XmlNode e = no.child("endExt")) {
        d.endExt.cPais = SiglaISOToCodigoPais(Texto(e, "cPais"));
        d.endExt.cEndPost = Texto(e, "cEndPost");
        d.endExt.xCidade = Texto(e, "xCidade");
        d.endExt.xEstProvReg = Texto(e, "xEstProvReg");
    }
    d.xLgr = Texto(no, "xLgr");
    d.nro = Texto(no, "nro");
    d.xCpl = Texto(no, "xCpl");
    d.xBairro = Texto(no, "xBairro");
    std::string uf, nome;
    ObterNomeMunicipio(d.endNac.cMun, uf, nome);
    d.DescricaoMunicipio = nome;
    // A state that is already filled in wins over the one from the table, and in that case
    // endNac.UF is left as it was too.
    if (d.UF.empty()) {
        d.UF = uf;
        d.endNac.UF = uf;
    }
}

void TNFSeRClass::LerImovel(qv::XmlNode no, TDadosimovel& d)
{
    if (!no) return;
    d.inscImobFisc = Texto(no, "inscImobFisc");
    d.cCIB = Texto(no, "cCIB");
    LerEndImovel(no.child("end"), d.ender);
}

// Unlike LerEnd, the CEP stands directly under the element and there is no municipality code, so
// no name or state is looked up.
void TNFSeRClass::LerEndImovel(qv::XmlNode no, TenderImovel& d)
{
    if (!no) return;
    d.CEP = Texto(no, "CEP");
    if (qv::XmlNode e = no.child("endExt")) {
        d.endExt.cEndPost = Texto(e, "cEndPost");
        d.endExt.xCidade = Texto(e, "xCidade");
        d.endExt.xEstProvReg = Texto(e, "xEstProvReg");
    }
    d.xLgr = Texto(no, "xLgr");
    d.nro = Texto(no, "nro");
    d.xCpl = Texto(no, "xCpl");
    d.xBairro = Texto(no, "xBairro");
}

void TNFSeRClass::LerValoresIBSCBS(qv::XmlNode no, Tvalorestrib& d)
{
    if (!no) return;
    LerReeRepRes(no.child("gReeRepRes"), d.gReeRepRes);
    LerTribIBSCBS(no.child("trib"), d.trib);
}

// Each "documentos" element becomes one entry. The four kinds of content are all tried, and those
// the entry lacks keep their defaults.
void TNFSeRClass::LerReeRepRes(qv::XmlNode no, TgReeRepRes& d)
{
    if (!no) return;
    for (qv::XmlNode doc : no.children("documentos")) {
        auto& item = d.documentos.New();
        LerDFeNacional(doc.child("dFeNacional"), item.dFeNacional);
        LerDocFiscalOutro(doc.child("docFiscalOutro"), item.docFiscalOutro);
        LerDocOutro(doc.child("docOutro"), item.docOutro);
        LerFornec(doc.child("fornec"), item.fornec);
        item.dtEmiDoc = Data(doc, "dtEmiDoc");
        item.dtCompDoc = Data(doc, "dtCompDoc");
        std::string tipo = Texto(doc, "tpReeRepRes");
        // A missing type is taken as trrr01; only a text that is present goes through the
        // conversion.
        item.tpReeRepRes = tipo.empty() ? TtpReeRepRes::trrr01 : StrTotpReeRepRes(tipo);
        item.xTpReeRepRes = Texto(doc, "xTpReeRepRes");
        item.vlrReeRepRes = Decimal(doc, "vlrReeRepRes");
    }
}

void TNFSeRClass::LerDFeNacional(qv::XmlNode no, TdFeNacional& d)
{
    if (!no) return;
    d.tipoChaveDFe = StrTotipoChaveDFe(Texto(no, "tipoChaveDFe"));
    d.xtipoChaveDFe = Texto(no, "xTipoChaveDFe");
    d.ChaveDFe = Texto(no, "chaveDFe");
}

void TNFSeRClass::LerDocFiscalOutro(qv::XmlNode no, TdocFiscalOutro& d)
{
    if (!no) return;
    d.cMunDocFiscal = Inteiro(no, "cMunDocFiscal");
    d.nDocFiscal = Texto(no, "nDocFiscal");
    d.xDocFiscal = Texto(no, "xDocFiscal");
}

void TNFSeRClass::LerDocOutro(qv::XmlNode no, TdocOutro& d)
{
    if (!no) return;
    d.nDoc = Texto(no, "nDoc");
    d.xDoc = Texto(no, "xDoc");
}

void TNFSeRClass::LerFornec(qv::XmlNode no, Tfornec& d)
{
    if (!no) return;
    d.CNPJCPF = ObterCNPJCPF(no);
    d.NIF = Texto(no, "NIF");
    bool ok = false;
    d.cNaoNIF = StrToNaoNIF(ok, Texto(no, "cNaoNIF"));
    d.xNome = Texto(no, "xNome");
}

void TNFSeRClass::LerTribIBSCBS(qv::XmlNode no, Ttrib& d)
{
    if (!no) return;
    LerGrupoIBSCBS(no.child("gIBSCBS"), d.gIBSCBS);
}

void TNFSeRClass::LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& d)
{
    if (!no) return;
    d.CST = dfe::DecodificarCSTIBSCBS(qv::trim(Texto(no, "CST")));
    d.cClassTrib = Texto(no, "cClassTrib");
    d.cCredPres = dfe::DecodificarCCredPres(qv::trim(Texto(no, "cCredPres")));
    LerGrupoTribRegular(no.child("gTribRegular"), d.gTribRegular);
    LerGrupoDif(no.child("gDif"), d.gDif);
}

void TNFSeRClass::LerGrupoTribRegular(qv::XmlNode no, TgTribRegular& d)
{
    if (!no) return;
    d.CSTReg = dfe::DecodificarCSTIBSCBS(Texto(no, "CSTReg"));
    d.cClassTribReg = Texto(no, "cClassTribReg");
}

void TNFSeRClass::LerGrupoDif(qv::XmlNode no, TgDif& d)
{
    if (!no) return;
    d.pDifUF = Decimal(no, "pDifUF");
    d.pDifMun = Decimal(no, "pDifMun");
    d.pDifCBS = Decimal(no, "pDifCBS");
}

void TNFSeRClass::LerIBSCBSNFSe(qv::XmlNode no, TIBSCBSNfse& d)
{
    if (!no) return;
    d.cLocalidadeIncid = Inteiro(no, "cLocalidadeIncid");
    d.xLocalidadeIncid = Texto(no, "xLocalidadeIncid");
    std::string uf, nome;
    // Only the state is taken from the lookup; the name of the place stays the one written in the
    // document.
    ObterNomeMunicipio(d.cLocalidadeIncid, uf, nome);
    d.UFLocalidadeIncid = uf;
    d.pRedutor = Decimal(no, "pRedutor");
    if (qv::XmlNode v = no.child("valores")) {
        d.valores.vBC = Decimal(v, "vBC");
        d.valores.vCalcReeRepRes = Decimal(v, "vCalcReeRepRes");
        d.valores.vCalcAjusteBCIBSCBS = Decimal(v, "vCalcAjusteBCIBSCBS");
        d.valores.vCalcAjusteBCLocImoveis = Decimal(v, "vCalcAjusteBCLocImoveis");
        // When the document gives no amount, or zero, under vCalcReeRepRes, the one from
        // vCalcAjusteBCIBSCBS stands in: with only the latter at 150, both fields end as 150. Both
        // must have been read before this line.
        if (d.valores.vCalcReeRepRes == 0) d.valores.vCalcReeRepRes = d.valores.vCalcAjusteBCIBSCBS;
        if (qv::XmlNode u = v.child("uf")) {
            d.valores.uf.pIBSUF = Decimal(u, "pIBSUF");
            d.valores.uf.pRedAliqUF = Decimal(u, "pRedAliqUF");
            d.valores.uf.pAliqEfetUF = Decimal(u, "pAliqEfetUF");
        }
        if (qv::XmlNode m = v.child("mun")) {
            d.valores.mun.pIBSMun = Decimal(m, "pIBSMun");
            d.valores.mun.pRedAliqMun = Decimal(m, "pRedAliqMun");
            d.valores.mun.pAliqEfetMun = Decimal(m, "pAliqEfetMun");
        }
        if (qv::XmlNode f = v.child("fed")) {
            d.valores.fed.pCBS = Decimal(f, "pCBS");
            d.valores.fed.pRedAliqCBS = Decimal(f, "pRedAliqCBS");
            d.valores.fed.pAliqEfetCBS = Decimal(f, "pAliqEfetCBS");
        }
    }
    if (qv::XmlNode t = no.child("totCIBS")) {
        TtotCIBS& tot = d.totCIBS;
        tot.vTotNF = Decimal(t, "vTotNF");
        if (qv::XmlNode g = t.child("gTribRegular")) {
            tot.gTribRegular.pAliqEfeRegIBSUF = Decimal(g, "pAliqEfeRegIBSUF");
            tot.gTribRegular.vTribRegIBSUF = Decimal(g, "vTribRegIBSUF");
            tot.gTribRegular.pAliqEfeRegIBSMun = Decimal(g, "pAliqEfeRegIBSMun");
            tot.gTribRegular.vTribRegIBSMun = Decimal(g, "vTribRegIBSMun");
            tot.gTribRegular.pAliqEfeRegCBS = Decimal(g, "pAliqEfeRegCBS");
            tot.gTribRegular.vTribRegCBS = Decimal(g, "vTribRegCBS");
        }
        if (qv::XmlNode g = t.child("gTribCompraGov")) {
            tot.gTribCompraGov.pIBSUF = Decimal(g, "pIBSUF");
            tot.gTribCompraGov.vIBSUF = Decimal(g, "vIBSUF");
            tot.gTribCompraGov.pIBSMun = Decimal(g, "pIBSMun");
            tot.gTribCompraGov.vIBSMun = Decimal(g, "vIBSMun");
            tot.gTribCompraGov.pCBS = Decimal(g, "pCBS");
            tot.gTribCompraGov.vCBS = Decimal(g, "vCBS");
        }
        if (qv::XmlNode g = t.child("gIBS")) {
            tot.gIBS.vIBSTot = Decimal(g, "vIBSTot");
            if (qv::XmlNode c = g.child("gIBSCredPres")) {
                tot.gIBS.gIBSCredPres.pCredPresIBS = Decimal(c, "pCredPresIBS");
                tot.gIBS.gIBSCredPres.vCredPresIBS = Decimal(c, "vCredPresIBS");
            }
            if (qv::XmlNode c = g.child("gIBSUFTot")) {
                tot.gIBS.gIBSUFTot.vDifUF = Decimal(c, "vDifUF");
                tot.gIBS.gIBSUFTot.vIBSUF = Decimal(c, "vIBSUF");
            }
            if (qv::XmlNode c = g.child("gIBSMunTot")) {
                tot.gIBS.gIBSMunTot.vDifMun = Decimal(c, "vDifMun");
                tot.gIBS.gIBSMunTot.vIBSMun = Decimal(c, "vIBSMun");
            }
        }
        // The deferred amount and the tax stand directly under gCBS, whereas IBS splits them
        // between the state and municipal groups above.
        if (qv::XmlNode g = t.child("gCBS")) {
            if (qv::XmlNode c = g.child("gCBSCredPres")) {
                tot.gCBS.gCBSCredPres.pCredPresCBS = Decimal(c, "pCredPresCBS");
                tot.gCBS.gCBSCredPres.vCredPresCBS = Decimal(c, "vCredPresCBS");
            }
            tot.gCBS.vDifCBS = Decimal(g, "vDifCBS");
            tot.gCBS.vCBS = Decimal(g, "vCBS");
        }
    }
}

// Checks nPag by hand because it is an attribute, not an element. The whole text must be one
// number that fits 32 bits: an empty value, "12a" or a number that is too large throws.
void TNFSeRClass::LerPgto(qv::XmlNode no, TgPgtoVinc& d)
{
    if (!no) return;
    for (qv::XmlNode p : no.children("pgto")) {
        std::string n = qv::trim(p.attribute("nPag"));
        int32_t valor = 0;
        // from_chars does not skip blanks, so the text is trimmed first, and it stops quietly at
        // the first foreign character, so the end position has to be compared as well.
        auto [fim, ec] = std::from_chars(n.data(), n.data() + n.size(), valor);
        if (n.empty() || ec != std::errc() || fim != n.data() + n.size())
            throw dfe::EFscDFeException("\"" + n.substr(0, 40) + "\" não é um número inteiro válido (atributo nPag)");
        // Created only after the number was accepted, so a refused payment leaves no half-filled
        // entry; those read before it remain.
        auto& item = d.pgto.New();
        item.nPag = valor;
        item.idTransacao = qv::trim(p.attribute("idTransacao"));
        item.tpMeioPgto = Texto(p, "tpMeioPgto");
        item.CNPJReceb = Texto(p, "CNPJReceb");
        item.CNPJBasePSP = Texto(p, "CNPJBasePSP");
    }
}

// ------------------------------------------------------------------ ABRASF groups

void TNFSeRClass::LerIdentificacaoRpsDe(qv::XmlNode grupo, TIdentificacaoRps& d)
{
    // Takes the identification group itself, not its parent. The type code is translated by the
    // provider, so a non-null group needs FpAOwner to be set.
    if (!grupo) return;
    bool ok = false;
    d.Numero = Texto(grupo, "Numero");
    d.Serie = Texto(grupo, "Serie");
    d.Tipo = FpAOwner->StrToTipoRPS(ok, Texto(grupo, "Tipo"));
}

void TNFSeRClass::LerContatoDe(qv::XmlNode no, TContato& d)
{
    // Takes the parent and looks for the group inside it, as the two readers below do; a null
    // parent and a parent without the group both leave the fields unchanged.
    qv::XmlNode c = no ? no.child("Contato") : qv::XmlNode();
    if (!c) return;
    d.Telefone = Texto(c, "Telefone");
    d.Email = Texto(c, "Email");
}

void TNFSeRClass::LerOrgaoGeradorDe(qv::XmlNode no)
{
    qv::XmlNode o = no ? no.child("OrgaoGerador") : qv::XmlNode();
    if (!o) return;
    NFSe.OrgaoGerador.CodigoMunicipio = Texto(o, "CodigoMunicipio");
    NFSe.OrgaoGerador.Uf = Texto(o, "Uf");
}

void TNFSeRClass::LerConstrucaoCivilDe(qv::XmlNode no)
{
    qv::XmlNode c = no ? no.child("ConstrucaoCivil") : qv::XmlNode();
    if (!c) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(c, "CodigoObra");
    NFSe.ConstrucaoCivil.Art = Texto(c, "Art");
}

void TNFSeRClass::LerSubstituicaoNfseDe(qv::XmlNode s)
{
    if (!s) return;
    NFSe.NfseSubstituidora = Texto(s, "NfseSubstituidora");
    // The number of the replacing note is the evidence of replacement: a group that is present but
    // has no number leaves the status as it was.
    if (!NFSe.NfseSubstituidora.empty()) NFSe.SituacaoNfse = TStatusNFSe::snSubstituido;
}

std::string TNFSeRClass::CpfOuCnpj(qv::XmlNode grupo)
{
    // The CPF has precedence; the CNPJ is read only when the CPF is empty, and the result is empty
    // when neither has content.
    std::string c = Texto(grupo, "Cpf");
    return c.empty() ? Texto(grupo, "Cnpj") : c;
}

} // namespace nfse
