/*
 * Reads MDF-e event texts into typed records. TRetEventoMDFe::LerXml parses the text, picks a
 * branch by the root element and hands the event to LerEvento and the answers to LerResultado;
 * these report trouble by throwing, which LerXml turns into Erro and false.
 * TEventoMDFe::LerXMLFromString runs that reader on a local object and copies the outcome into a
 * new item of its own list. Values are stored as they are read, so a failed read keeps those that
 * came before the failure.
 */
#include "FscMDFeEvento.h"

#include "FscMDFeXmlReader.h"

#include <xml_reader.h>

#include <cctype>

namespace mdfe {

namespace {

using Node = qv::XmlNode;
namespace xv = qv::xmlvalue;

std::string Txt(Node pai, std::string_view nome) { return pai.readText(nome); }
int Int(Node pai, std::string_view nome) { return xv::digitsToInt(pai.readText(nome)); }
// Passes LerDataHoraMDFe to the shared Momento as the parser, so event dates accept the same
// formats as those of the MDF-e itself.
TDateTime Data(Node pai, std::string_view nome)
{
    return dfe::TFscXmlReader::Momento(pai.child(nome), &LerDataHoraMDFe, "uma data válida");
}

constexpr std::string_view kNamespaceMDFe = "http://www.portalfiscal.inf.br/mdfe";

// The event type of a code; a code outside the table ends the read. A result may leave the
// type out (a refused event), an event may not.
dfe::TFscTipoEvento TipoEvento(const std::string& t, bool obrigatorio)
{
    if (t.empty() && !obrigatorio) return dfe::TFscTipoEvento::teNaoMapeado;
    bool ok = false;
    dfe::TFscTipoEvento tipo = DecodificarTipoEventoMDFe(ok, t);
    // "-99999" is in the code table and decodes with ok = true to teNaoMapeado, so the value has
    // to be tested as well as ok.
    if (!ok || tipo == dfe::TFscTipoEvento::teNaoMapeado)
        throw dfe::EFscException("Valor string inválido para TFscTipoEvento: " + t);
    return tipo;
}

// Gives the name of the child of detEvento that holds the fields of this event type. It is empty
// for a type without a group here, such as teEncerramentoFisco, and LerEvento then leaves the
// details at their defaults.
std::string_view GrupoDetalhe(dfe::TFscTipoEvento tipo)
{
    using E = dfe::TFscTipoEvento;
    switch (tipo) {
    case E::teCancelamento: return "evCancMDFe";
    case E::teEncerramento: return "evEncMDFe";
    case E::teInclusaoCondutor: return "evIncCondutorMDFe";
    case E::teInclusaoDFe: return "evIncDFeMDFe";
    case E::tePagamentoOperacao: return "evPagtoOperMDFe";
    case E::teConfirmaServMDFe: return "evConfirmaServMDFe";
    case E::teAlteracaoPagtoServMDFe: return "evAlteracaoPagtoServMDFe";
    default: return {};
    }
}

// tpEvento has to be decoded before the details, because it selects the group they are read from.
void LerEvento(Node el, TInfEvento& ev)
{
    if (!el) throw std::runtime_error("Grupo <infEvento> ausente no evento.");
    ev.Id = xv::trim(el.attribute("Id"));
    ev.cOrgaoValor = Int(el, "cOrgao");
    ev.tpAmb = dfe::DecodificarTipoAmbiente(Txt(el, "tpAmb"));
    ev.CNPJCPF = dfe::TFscXmlReader::ObterCNPJCPF(el);
    ev.chMDFe = Txt(el, "chMDFe");
    ev.dhEvento = Data(el, "dhEvento");
    ev.tpEvento = dfe::LerCodigo(el, "tpEvento", [](const std::string& v) { return TipoEvento(v, true); });
    ev.nSeqEvento = Int(el, "nSeqEvento");
    ev.versaoEvento = Txt(el, "verEvento");
    // Tested only after the header fields are stored, so they survive this failure.
    if (ev.chMDFe.empty()) throw std::runtime_error("Chave de acesso <chMDFe> ausente no evento.");
    Node det = el.child("detEvento");
    // An event without detEvento is accepted with its header fields alone. When it is there, its
    // versaoEvento attribute replaces the verEvento text read above.
    if (!det) return;
    ev.versaoEvento = xv::trim(det.attribute("versaoEvento"));
    std::string_view nomeGrupo = GrupoDetalhe(ev.tpEvento);
    if (nomeGrupo.empty()) return;
    Node g = det.child(nomeGrupo);
    // One structure serves all event types. The reads below ask for the fields of every group, and
    // an event fills just those its own group carries.
    TDetEvento& d = ev.detEvento;
    d.descEvento = Txt(g, "descEvento");
    d.nProt = Txt(g, "nProt");
    d.dtEnc = Data(g, "dtEnc");
    d.cUF = Int(g, "cUF");
    d.cMun = Int(g, "cMun");
    d.xJust = Txt(g, "xJust");
    if (Node c = g.child("condutor")) {
        d.xNome = Txt(c, "xNome");
        d.CPF = Txt(c, "CPF");
    }
    if (Txt(g, "indEncPorTerceiro") == "1") d.indEncPorTerceiro = TIndicador::tiSim;
    d.cMunCarrega = Int(g, "cMunCarrega");
    d.xMunCarrega = Txt(g, "xMunCarrega");
    if (Node v = g.child("infViagens")) {
        d.infViagens.qtdViagens = Int(v, "qtdViagens");
        d.infViagens.nroViagem = Int(v, "nroViagem");
    }
    for (Node doc : g.children("infDoc")) {
        auto& item = d.infDoc.New();
        item.cMunDescarga = Int(doc, "cMunDescarga");
        item.xMunDescarga = Txt(doc, "xMunDescarga");
        item.chNFe = Txt(doc, "chNFe");
    }
    // With true, LerInfPag reads the infPrazo entries only when indPag is ipPrazo and leaves
    // indAltoDesemp at its default.
    for (Node p : g.children("infPag")) LerInfPag(p, d.infPag.New(), true);
}

// Adds one answer to retEvento and copies its tpAmb, cStat and xMotivo to the container, so with
// several answers the container shows those of the last one.
void LerResultado(Node el, TRetEventoMDFe& ret)
{
    TRetInfEvento& r = ret.retEvento.New().RetInfEvento;
    // Stored before the decoders below, which may throw, so the raw answer is kept even when one
    // of its codes is refused.
    r.XML = el.outerXml();
    r.Id = xv::trim(el.attribute("Id"));
    r.tpAmb = dfe::DecodificarTipoAmbiente(Txt(el, "tpAmb"));
    r.verAplic = Txt(el, "verAplic");
    r.cOrgao = Int(el, "cOrgao");
    r.cStat = Int(el, "cStat");
    r.xMotivo = Txt(el, "xMotivo");
    r.chMDFe = Txt(el, "chMDFe");
    r.tpEvento = dfe::LerCodigo(el, "tpEvento", [](const std::string& v) { return TipoEvento(v, false); });
    r.xEvento = Txt(el, "xEvento");
    r.nSeqEvento = Int(el, "nSeqEvento");
    r.dhRegEvento = Data(el, "dhRegEvento");
    r.nProt = Txt(el, "nProt");
    r.CNPJDest = Txt(el, "CNPJDest");
    r.emailDest = Txt(el, "emailDest");
    ret.tpAmb = r.tpAmb;
    ret.cStat = r.cStat;
    ret.xMotivo = r.xMotivo;
}

} // namespace

int TInfEvento::cOrgao() const
{
    if (cOrgaoValor != 0) return cOrgaoValor;
    // With no stored value and a key that begins "35" the result is 3 * 10 + 5 = 35. The casts are
    // needed because isdigit is undefined for negative char values.
    if (chMDFe.size() >= 2 && std::isdigit(static_cast<unsigned char>(chMDFe[0]))
        && std::isdigit(static_cast<unsigned char>(chMDFe[1])))
        return (chMDFe[0] - '0') * 10 + (chMDFe[1] - '0');
    return 0;
}

// Only Erro is reset here. retEvento and the lists inside InfEvento grow with each read, so every
// text needs a fresh reader, as LerXMLFromString gives it.
bool TRetEventoMDFe::LerXml() noexcept
{
    Erro.clear();
    if (XmlRetorno.empty()) {
        Erro = "Texto do evento vazio.";
        return false;
    }
    // The function is noexcept, so an exception leaving it would end the program; the handlers
    // below turn a failed read into Erro and false.
    try {
        qv::XmlDocument doc = qv::XmlDocument::parse(XmlRetorno);
        Node root = doc.root();
        std::string_view nome = root.localName();
        // An NF-e or CT-e event uses the same element names in its own namespace.
        if (!root.namespaceUri().empty() && root.namespaceUri() != kNamespaceMDFe)
            throw std::runtime_error("O texto não é um evento de MDF-e (namespace " + std::string(root.namespaceUri()) + ").");
        if (nome == "procEventoMDFe") {
            versao = xv::trim(root.attribute("versao"));
            Node ev = root.child("eventoMDFe");
            if (!ev) ev = root.child("evento");
            if (!ev) throw std::runtime_error("Evento não encontrado em procEventoMDFe.");
            LerEvento(ev.child("infEvento"), InfEvento);
            dfe::TFscXmlReader::LerSignature(ev.child("Signature"), signature);
            // Answers come after the event and its signature, so an error in an answer leaves the
            // event already filled in.
            if (Node ret = root.child("retEventoMDFe"))
                for (Node inf : ret.children("infEvento")) LerResultado(inf, *this);
        } else if (nome == "retEventoMDFe") {
            for (Node inf : root.children("infEvento")) LerResultado(inf, *this);
        } else if (nome == "eventoMDFe" || nome == "evento") {
            LerEvento(root.child("infEvento"), InfEvento);
        } else {
            throw std::runtime_error("O texto não é um evento de MDF-e (raiz <" + std::string(nome) + ">).");
        }
        return true;
    } catch (const std::exception& e) {
        Erro = e.what();
    } catch (...) {
        Erro = "Falha desconhecida ao ler o evento.";
    }
    return false;
}

bool TEventoMDFe::LerXMLFromString(const std::string& texto) noexcept
{
    try {
        TRetEventoMDFe leitor;
        leitor.XmlRetorno = texto;
        bool ok = leitor.LerXml();

        // Appended whatever ok says: after a failed read the item still carries the source text
        // and the fields read up to the failure.
        TInfEventoCollectionItem& item = Evento.New();
        item.XML = texto;
        const TInfEvento& lido = leitor.InfEvento;
        TInfEvento& ev = item.InfEvento;
        ev.Id = lido.Id;
        // Stores the result of cOrgao(), not the raw value, so a code taken from the key becomes
        // fixed in the item.
        ev.cOrgaoValor = lido.cOrgao();
        ev.tpAmb = lido.tpAmb;
        ev.CNPJCPF = lido.CNPJCPF;
        ev.chMDFe = lido.chMDFe;
        ev.dhEvento = lido.dhEvento;
        ev.tpEvento = lido.tpEvento;
        ev.nSeqEvento = lido.nSeqEvento;
        ev.versaoEvento = lido.versaoEvento;
        const TDetEvento& ds = lido.detEvento;
        TDetEvento& dd = ev.detEvento;
        dd.descEvento = ds.descEvento;
        dd.nProt = ds.nProt;
        dd.dtEnc = ds.dtEnc;
        dd.cUF = ds.cUF;
        dd.cMun = ds.cMun;
        dd.xJust = ds.xJust;
        dd.xNome = ds.xNome;
        dd.CPF = ds.CPF;
        dd.indEncPorTerceiro = ds.indEncPorTerceiro;
        dd.cMunCarrega = ds.cMunCarrega;
        dd.xMunCarrega = ds.xMunCarrega;
        dd.infViagens = ds.infViagens;
        for (const auto& d : ds.infDoc) dd.infDoc.New() = d;
        // indAltoDesemp is not copied because LerInfPag does not read it for events. The test on
        // ipPrazo below follows the same condition LerInfPag uses for infPrazo.
        for (const auto& p : ds.infPag) {
            auto& np = dd.infPag.New();
            np.xNome = p.xNome;
            np.idEstrangeiro = p.idEstrangeiro;
            np.CNPJCPF = p.CNPJCPF;
            for (const auto& c : p.Comp) np.Comp.New() = c;
            np.vContrato = p.vContrato;
            np.indPag = p.indPag;
            np.vAdiant = p.vAdiant;
            np.indAntecipaAdiant = p.indAntecipaAdiant;
            np.tpAntecip = p.tpAntecip;
            if (p.indPag == TIndPag::ipPrazo)
                for (const auto& pr : p.infPrazo) np.infPrazo.New() = pr;
            np.infBanc = p.infBanc;
        }
        item.signature.URI = leitor.signature.URI;
        item.signature.DigestValue = leitor.signature.DigestValue;
        item.signature.SignatureValue = leitor.signature.SignatureValue;
        item.signature.X509Certificate = leitor.signature.X509Certificate;
        // Only the first answer is kept; further ones go away with leitor.
        if (leitor.retEvento.Count() > 0) item.RetInfEvento = leitor.retEvento.Items(0).RetInfEvento;
        return ok;
    } catch (...) {
        // Only memory exhaustion can get here.
        return false;
    }
}

} // namespace mdfe
