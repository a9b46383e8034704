/*
 * Reads the XML of an NF-e number voiding, whether request, answer or both in one wrapper, into
 * one flat set of fields. TinutDFe passes the text to its RetInutDFe, whose LerXml picks the
 * groups by root name and runs LerInfInut on the request and then on the answer. Failures come
 * back as false with a message in Erro.
 */
#include "FscNFeInutilizacao.h"

#include <stdexcept>

namespace nfe {

namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

inline std::string T(qv::XmlNode n, std::string_view k) { return n.readText(k); }
inline int I(qv::XmlNode n, std::string_view k) { return dfe::TFscXmlReader::ObterInteiro(n.child(k)); }

} // namespace

// Leaves XmlRetorno alone, because LerXml calls this just before it reads that text.
void TRetInutDFe::Limpar()
{
    Id.clear();
    tpAmb = dfe::TFscTipoAmbiente::taProducao;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cUF = ano = 0;
    CNPJ.clear();
    Modelo = Serie = nNumIni = nNumFin = 0;
    xJust.clear();
    dhRecbto = 0;
    nProt.clear();
    versao.clear();
    Erro.clear();
}

// Merges one group over what is already stored, so it can run twice on the same object. An absent
// element keeps the earlier value: an xJust given only in the request survives an answer without
// it.
void TRetInutDFe::LerInfInut(qv::XmlNode n)
{
    if (!n) return;
    // Id and tpAmb are replaced only by non-empty text, whereas an element such as verAplic
    // overwrites even when present but empty.
    if (std::string id = qv::xmlvalue::trim(n.attribute("Id")); !id.empty()) Id = id;
    if (std::string v = T(n, "tpAmb"); !v.empty()) tpAmb = dfe::DecodificarTipoAmbiente(v);
    if (n.child("verAplic")) verAplic = T(n, "verAplic");
    if (n.child("cStat")) cStat = I(n, "cStat");
    if (n.child("xMotivo")) xMotivo = T(n, "xMotivo");
    if (n.child("cUF")) cUF = I(n, "cUF");
    if (n.child("ano")) ano = I(n, "ano");
    if (n.child("CNPJ") || n.child("CPF")) CNPJ = ObterCNPJCPF(n);
    if (n.child("mod")) Modelo = I(n, "mod");
    if (n.child("serie")) Serie = I(n, "serie");
    if (n.child("nNFIni")) nNumIni = I(n, "nNFIni");
    if (n.child("nNFFin")) nNumFin = I(n, "nNFFin");
    if (n.child("xJust")) xJust = T(n, "xJust");
    if (n.child("dhRecbto")) dhRecbto = ObterDataHora(n.child("dhRecbto"));
    if (n.child("nProt")) nProt = T(n, "nProt");
}

bool TRetInutDFe::LerXml()
{
    Limpar();
    if (XmlRetorno.empty()) {
        Erro = "XML da inutilização vazio";
        return false;
    }
    try {
        Arquivo = XmlRetorno;
        CarregarDocumento();
        qv::XmlNode root = FDocument.root();
        if (!root) throw std::runtime_error("XML da inutilização vazio");
        // A voiding of another family (CT-e, MDF-e) uses the same element names.
        if (!root.namespaceUri().empty() && root.namespaceUri() != kNamespaceNFe)
            throw std::runtime_error("O texto não é uma inutilização de NF-e (namespace " +
                                     std::string(root.namespaceUri()) + ")");
        const std::string_view nome = root.localName();
        qv::XmlNode pedido, resposta;
        if (nome == "ProcInutNFe" || nome == "procInutNFe") {
            // The request may be missing here; its null node just skips the first merge below. The
            // answer is mandatory.
            pedido = root.child("inutNFe");
            resposta = root.child("retInutNFe");
            if (!resposta) throw std::runtime_error("Grupo <retInutNFe> ausente no XML da inutilização");
        } else if (nome == "retInutNFe") {
            resposta = root;
        } else if (nome == "inutNFe") {
            pedido = root;
        } else {
            throw std::runtime_error("O texto não é uma inutilização de NF-e (raiz <" + std::string(nome) + ">)");
        }
        // At least one of the two nodes is set by now. The answer's version has priority, and the
        // request's fills in when it is empty.
        qv::XmlNode base = resposta ? resposta : pedido;
        versao = qv::xmlvalue::trim(base.attribute("versao"));
        if (versao.empty() && pedido) versao = qv::xmlvalue::trim(pedido.attribute("versao"));
        // The request first: the answer's values (protocol, status, its own Id) win.
        if (pedido) {
            if (!pedido.child("infInut")) throw std::runtime_error("Grupo <infInut> ausente no pedido de inutilização");
            LerInfInut(pedido.child("infInut"));
        }
        if (resposta) {
            if (!resposta.child("infInut")) throw std::runtime_error("Grupo <infInut> ausente na resposta da inutilização");
            LerInfInut(resposta.child("infInut"));
        }
        // True means the text was read; cStat is not examined, so a rejected voiding also returns
        // true.
        return true;
    } catch (const std::exception& e) {
        // Fields merged before the error stay filled, for example the request's when the answer
        // lacks infInut.
        Erro = e.what();
        return false;
    } catch (...) {
        Erro = "Erro desconhecido ao ler o XML da inutilização";
        return false;
    }
}

void TinutDFe::Limpar()
{
    ID.clear();
    XML.clear();
    // Needed separately, since RetInutDFe.Limpar keeps the source text.
    RetInutDFe.XmlRetorno.clear();
    RetInutDFe.Limpar();
}

bool TinutDFe::LerXMLFromString(const std::string& AXML)
{
    Limpar();
    RetInutDFe.XmlRetorno = AXML;
    if (!RetInutDFe.LerXml()) {
        // Limpar also empties Erro, so the message is saved first and restored after the partly
        // read fields are dropped.
        const std::string erro = RetInutDFe.Erro;
        RetInutDFe.Limpar();
        RetInutDFe.Erro = erro;
        return false;
    }
    XML = AXML;
    // With both groups present this is the answer's Id, or the request's if the answer has none.
    ID = RetInutDFe.Id;
    return true;
}

} // namespace nfe
