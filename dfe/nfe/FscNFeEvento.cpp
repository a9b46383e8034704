/*
 * Reads NF-e events from XML into the event model and gives events their descriptions and file
 * names. TEventoNFe hands the text of a file or string to a local TRetEventoNFe, then copies what
 * that reader found into a new item of its list. The reader chooses a path by the root element,
 * fills InfEvento from the event and retEvento from the results, and turns exceptions into Erro
 * and a false return. The event type must be decoded before the detail group, because it decides
 * which groups are read. Descriptions come from one table searched by event type.
 */
#include "FscNFeEvento.h"

#include <FscDFeUtil.h>

#include <fstream>
#include <sstream>

namespace nfe {

// One unbroken line of text without accents. The compiler joins the pieces as they stand, so each
// piece but the last must keep its trailing blank or two words would run together.
const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

namespace {

using qv::XmlNode;
using enum TFscTipoEvento;

// The five helpers read a child tag by name. Callers take an empty string from this one to mean
// that the tag is absent or blank, which is how optional codes are skipped.
inline std::string T(XmlNode n, std::string_view k) { return n.readText(k); }
inline int I(XmlNode n, std::string_view k) { return TFscXmlReader::ObterInteiro(n.child(k)); }
// Yields Currency and is used for vNF, vPag and qtdeItem, for instance; the IBS and CBS amounts go
// through D as double. Choose the helper by the type of the receiving field.
inline Currency C(XmlNode n, std::string_view k) { return TFscXmlReader::ObterMoeda(n.child(k)); }
inline double D(XmlNode n, std::string_view k) { return TFscXmlReader::ObterDecimal(n.child(k)); }
inline TDateTime DH(XmlNode n, std::string_view k) { return TFscXmlReader::ObterDataHora(n.child(k)); }

// Holds views, not strings, so the texts must outlive the table; string literals do.
struct Descricao {
    TFscTipoEvento tipo;
    std::string_view curta;
    std::string_view titulo;   // "" = the same as the short description
};

// Searched from the top by type, so a second row for the same type would never be reached. Several
// types share one text (teEPEC and teEPECNFe, for example), so a text cannot be turned back into a
// type. A type without a row has an empty short description and the title "Não Definido".
constexpr Descricao kDescricoes[] = {
    {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {teEPEC, "EPEC", "EPEC"},
    {teEPECNFe, "EPEC", "EPEC"},
    {teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {teRegistroCTe, "CT-e Autorizado para NF-e", ""},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", ""},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", ""},
    {teCTeCancelado, "CT-e Cancelado", ""},
    {teMDFeCancelado, "MDF-e Cancelado", ""},
    {teMDFeCancelado2, "MDF-e Cancelado", ""},
    {teVistoriaSuframa, "Vistoria SUFRAMA", ""},
    {tePedProrrog1, "Pedido de Prorrogacao", ""},
    {tePedProrrog2, "Pedido de Prorrogacao", ""},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", ""},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", ""},
    {teEventoFiscoPP1, "Evento Fisco", ""},
    {teEventoFiscoPP2, "Evento Fisco", ""},
    {teEventoFiscoCPP1, "Evento Fisco", ""},
    {teEventoFiscoCPP2, "Evento Fisco", ""},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", ""},
    {teCTeAutorizado, "CT-e Autorizado", ""},
    {teMDFeAutorizado, "MDF-e Autorizado", ""},
    {teMDFeAutorizado2, "MDF-e Autorizado", ""},
    {teCancSubst, "Cancelamento por substituicao", ""},
    {teComprEntrega, "Comprovante de Entrega do CT-e", ""},
    {teComprEntregaNFe, "Comprovante de Entrega da NF-e", ""},
    {teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e", ""},
    {teAtorInteressadoNFe, "Ator interessado na NF-e", ""},
    {teInsucessoEntregaNFe, "Insucesso na Entrega da NF-e", ""},
    {teCancInsucessoEntregaNFe, "Cancelamento Insucesso na Entrega da NF-e", ""},
    {teConcFinanceira, "ECONF", ""},
    {teCancConcFinanceira, "Cancelamento Conciliação Financeira", ""},
    {teCancGenerico, "Cancelamento de Evento", "Evento de Cancelamento"},
    {tePagIntegLibCredPresAdq, "Informação de efetivo pagamento integral para liberar crédito presumido do adquirente", ""},
    {teImporALCZFM, "Importação em ALC/ZFM não convertida em isenção", ""},
    {tePerecPerdaRouboFurtoTranspContratFornec, "Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor", ""},
    {teFornecNaoRealizPagAntec, "Fornecimento não realizado com pagamento antecipado", ""},
    {teSolicApropCredPres, "Solicitação de Apropriação de crédito presumido", ""},
    {teDestItemConsPessoal, "Destinação de item para consumo pessoal", ""},
    {tePerecPerdaRouboFurtoTranspContratAqu, "Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente", ""},
    {teAceiteDebitoApuracaoNotaCredito, "Aceite de débito na apuração por emissão de nota de crédito", ""},
    {teImobilizacaoItem, "Imobilização de Item", ""},
    {teSolicApropCredCombustivel, "Solicitação de Apropriação de Crédito de Combustível", ""},
    {teSolicApropCredBensServicos, "Solicitação de Apropriação de Crédito para bens e serviços que dependem de atividade do adquirente", ""},
    {teManifPedTransfCredIBSSucessao, "Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão", ""},
    {teManifPedTransfCredCBSSucessao, "Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão", ""},
    {teAtualizacaoDataPrevisaoEntrega, "Atualização da Data de Previsão de Entrega", "Não Definido"},
    {teVinculoPgto, "Vinculação Pagamento", "Não Definido"},
};

// Compared character by character with the root's namespace in LerXml; a root with no namespace is
// let through there.
constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// The event type of a code; a code outside the table ends the read. A result may leave the
// type out (a refused event), a request may not.
TFscTipoEvento TipoEventoConhecido(const std::string& codigo, bool obrigatorio)
{
    // Only the empty code is excused, and only for results: LerRetInfEvento passes false,
    // LerInfEvento passes true. A code that is present but unknown throws in both cases.
    if (codigo.empty() && !obrigatorio) return teNaoMapeado;
    bool ok = false;
    // Both tests matter to the promise that a non-empty code never comes back as teNaoMapeado: ok
    // catches a code without a row, the comparison a row that maps to that value. Inside LerXml
    // the exception ends up as the text in Erro.
    TFscTipoEvento tipo = DecodificarTipoEventoNFe(ok, codigo);
    if (!ok || tipo == teNaoMapeado) throw dfe::EFscException("Valor string inválido para TFscTipoEvento: " + codigo);
    return tipo;
}

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it. Callers must test for nullptr, the answer for a type without a row.
const Descricao* descricaoDe(TFscTipoEvento t)
{
    for (const auto& d : kDescricoes)
        if (d.tipo == t) return &d;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------ model

int TInfEvento::cOrgao() const
{
    // An organ set explicitly wins; 0 means that none was set, so 0 cannot be stored as a value of
    // its own.
    if (FcOrgao != 0) return FcOrgao;
    // An access key begins with the two-digit state code, which serves as the fallback: a key
    // starting "35" gives 3 * 10 + 5 = 35. The size and digit tests come first so that a short or
    // malformed key falls through to 0 instead of reading past its end or computing a number from
    // letters.
    if (chNFe.size() >= 2 && chNFe[0] >= '0' && chNFe[0] <= '9' && chNFe[1] >= '0' && chNFe[1] <= '9')
        return (chNFe[0] - '0') * 10 + (chNFe[1] - '0');
    return 0;
}

std::string TInfEvento::DescEvento() const
{
    const Descricao* d = descricaoDe(tpEvento);
    // Unlike DescricaoTipoEvento, an unlisted type gives an empty string here, not "Não Definido".
    return d ? std::string(d->curta) : std::string();
}

std::string TInfEvento::DescricaoTipoEvento(TFscTipoEvento tipo)
{
    const Descricao* d = descricaoDe(tipo);
    if (!d) return "Não Definido";
    // An empty title falls back to the short text: teCTeCancelado gives "CT-e Cancelado", while
    // teCCe has its own title, "CARTA DE CORREÇÃO ELETRÔNICA".
    return std::string(d->titulo.empty() ? d->curta : d->titulo);
}

void TEventoNFe::SetEvento(TInfEventoCollection&& lista)
{
    // Replaces the present events. The items are moved out of lista, so the caller must not count
    // on its contents afterwards, and must not pass this object's own list, which is emptied
    // first.
    FEvento.Clear();
    for (auto& item : lista.Extract()) FEvento.Append(std::move(item));
}

std::string TEventoNFe::ObterNomeArquivo(TFscTipoEvento tipo) const
{
    // Names the file after the first event's key, so the list must hold at least one event before
    // such a type is asked for; further events in the batch do not affect the name.
    auto porChave = [this](const char* sufixo) {
        const std::string& chave = FEvento.Items(0).InfEvento.chNFe;
        // The key becomes part of a file name, so one that fails validation raises EventoException
        // instead of being used.
        if (!ChaveAcessoValida(chave))
            throw EventoException("Chave de acesso inválida para nome de arquivo de evento: " + chave);
        return chave + sufixo;
    };
    // Two naming schemes: by batch number (idLote 7 with teCCe gives "7-cce.xml") or by access
    // key. In the first, types sharing a suffix also share the name within a batch, as
    // teCancelamento and teCancSubst do.
    switch (tipo) {
    case teCCe: return std::to_string(idLote) + "-cce.xml";
    case teCancelamento:
    case teCancSubst: return std::to_string(idLote) + "-can-eve.xml";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return std::to_string(idLote) + "-man-des.xml";
    case teEPECNFe: return porChave("-ped-epec.xml");
    case tePedProrrog1:
    case tePedProrrog2: return porChave("-ped-prorr.xml");
    case teCanPedProrrog1:
    case teCanPedProrrog2: return porChave("-can-prorr.xml");
    case teComprEntregaNFe: return porChave("-comp-entr.xml");
    case teCancComprEntregaNFe: return porChave("-can-entr.xml");
    case teAtorInteressadoNFe: return porChave("-ator-inter.xml");
    // Types not listed above have no file name, and the caller gets an exception rather than an
    // empty string. A new event type that is to be saved needs its own case.
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
    }
}

bool TEventoNFe::LerXMLFromString(const std::string& AXML)
{
    TRetEventoNFe leitor;
    leitor.XmlRetorno = AXML;
    // The result is kept and not acted on: an item is appended even when the read fails, holding
    // the raw XML and whatever was filled in before the error. Callers must check the return value
    // before using the new item. Repeated calls add items; they do not replace earlier ones.
    bool ok = leitor.LerXml();

    auto item = std::make_unique<TInfEventoCollectionItem>();
    item->XML = AXML;
    TInfEvento& ev = item->InfEvento;
    ev = leitor.InfEvento;
    // cOrgao() may derive its answer from the key, and storing that answer makes it fixed: with no
    // organ in the XML and a key starting "35", 35 is now set and no longer follows later changes
    // to chNFe.
    ev.SetcOrgao(leitor.InfEvento.cOrgao());
    ev.detEvento.SetxCondUso(leitor.InfEvento.detEvento.xCondUso());
    item->signature.URI = leitor.signature.URI;
    item->signature.DigestValue = leitor.signature.DigestValue;
    item->signature.SignatureValue = leitor.signature.SignatureValue;
    item->signature.X509Certificate = leitor.signature.X509Certificate;
    // Only the first result is paired with the event; a document without results leaves
    // RetInfEvento as created.
    if (leitor.retEvento.Count() > 0) {
        item->RetInfEvento = leitor.retEvento.Items(0).RetInfEvento;
        // The file name and the list of pending keys are not carried over from the reader's
        // result, so both are emptied after the whole-object copy.
        item->RetInfEvento.NomeArquivo.clear();
        item->RetInfEvento.chNFePend.Clear();
    }
    // Ownership passes to the list here; item is empty afterwards, so nothing below may use it.
    FEvento.Append(std::move(item));
    return ok;
}

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo)
{
    // Binary mode keeps the bytes as they are on every platform, which is why the CR of a CR LF
    // pair has to be removed by hand below.
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    // A file that cannot be opened throws, whereas bad content is reported by returning false;
    // callers have to handle both.
    if (!in) throw std::runtime_error("Arquivo não encontrado: " + CaminhoArquivo);
    // Lines are joined with CR LF, as the text-list loader of the original did.
    std::string texto, linha;
    bool primeira = true;
    while (std::getline(in, linha)) {
        // getline drops only the LF. Without this, a file that already has CR LF would end up with
        // two CRs per line.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!primeira) texto += "\r\n";
        texto += linha;
        primeira = false;
    }
    // The last line gets a break even if the file had none: "a", LF, "b" becomes "a", CR LF, "b",
    // CR LF. With an empty file primeira is still true, so the text stays empty and LerXml reports
    // "XML do evento vazio".
    if (!primeira) texto += "\r\n";
    return LerXMLFromString(texto);
}

// ----------------------------------------------------------------------------- reader

bool TRetEventoNFe::LerXml()
{
    // This method itself resets only the error text, while results are appended to retEvento; use
    // a fresh reader for each document, as LerXMLFromString does.
    Erro.clear();
    if (XmlRetorno.empty()) {
        Erro = "XML do evento vazio";
        return false;
    }
    // Everything that parses or decodes sits inside this block, so the helpers below are free to
    // throw to abandon a read. Fields filled before the throw keep their values.
    try {
        Arquivo = XmlRetorno;
        // Takes no argument, so the text has to be in Arquivo beforehand; FDocument is usable only
        // after this call.
        CarregarDocumento();
        Node root = FDocument.root();
        if (!root) return true;
        std::string_view nome = root.localName();
        // A document of another family (CT-e, MDF-e) may use the same element names.
        if (!root.namespaceUri().empty() && root.namespaceUri() != kNamespaceNFe)
            throw std::runtime_error("O texto não é um evento de NF-e (namespace " + std::string(root.namespaceUri()) + ")");
        // Accepts either the event element itself or its parent. The checks are needed because
        // LerInfEvento returns silently on a missing node, which would make a document without an
        // event look like a successful read.
        auto exigirInfEvento = [](Node pai) {
            Node e = pai.localName() == "evento" ? pai : pai.child("evento");
            if (!e) throw std::runtime_error("Grupo <evento> ausente no XML do evento");
            Node inf = e.child("infEvento");
            if (!inf) throw std::runtime_error("Grupo <infEvento> ausente no XML do evento");
            return inf;
        };
        // Both roots can carry an event as a direct child. In a batch with several, child() yields
        // a single one, so one event is read per document.
        if (nome == "procEventoNFe" || nome == "envEvento") {
            versao = qv::xmlvalue::trim(root.attribute("versao"));
            LerInfEvento(exigirInfEvento(root));
            LerRetEnvEvento(root);
        } else if (nome == "NFeDFe") {
            // In this wrapper the element is nested inside another of the same name, hence the
            // doubled step. A missing outer level gives an empty node whose child is empty too, so
            // one test covers both.
            Node proc = root.child("procEventoNFe").child("procEventoNFe");
            if (!proc) throw std::runtime_error("Grupo <procEventoNFe> ausente no XML do evento");
            versao = qv::xmlvalue::trim(proc.attribute("versao"));
            LerInfEvento(exigirInfEvento(proc));
            LerRetEnvEvento(root);
        } else if (nome == "retEnvEvento") {
            // A pure answer from the service: InfEvento stays untouched and only the header fields
            // and retEvento are filled.
            LerRetEnvEvento(root);
        } else if (nome == "evento") {
            LerInfEvento(exigirInfEvento(root));
        } else {
            throw std::runtime_error("O texto não é um evento de NF-e (raiz <" + std::string(nome) + ">)");
        }
        // The signature stands beside "infEvento" inside "evento" (under a wrapper root).
        Node assinatura = root.child("Signature");
        // When the root is itself the event the signature is its direct child; otherwise the step
        // through "evento" finds it.
        if (!assinatura) assinatura = root.child("evento").child("Signature");
        LerSignature(assinatura, signature);
        return true;
    } catch (const std::exception& e) {
        Erro = e.what();
        return false;
    } catch (...) {
        Erro = "Erro desconhecido ao ler o XML do evento";
        return false;
    }
}

void TRetEventoNFe::LerInfEvento(Node n)
{
    // A missing group is skipped quietly here; LerXml makes sure beforehand that it exists.
    if (!n) return;
    TInfEvento& ev = InfEvento;
    ev.id = qv::xmlvalue::trim(n.attribute("Id"));
    ev.SetcOrgao(I(n, "cOrgao"));
    ev.tpAmb = DecodificarTipoAmbiente(T(n, "tpAmb"));
    ev.CNPJ = ObterCNPJCPF(n);
    ev.chNFe = T(n, "chNFe");
    ev.dhEvento = DH(n, "dhEvento");
    // Must come before LerDetEvento, whose switch depends on it. The code is compulsory for an
    // event, so an empty or unknown one throws.
    ev.tpEvento = dfe::LerCodigo(n, "tpEvento", [](const std::string& v) { return TipoEventoConhecido(v, true); });
    ev.nSeqEvento = I(n, "nSeqEvento");
    ev.versaoEvento = T(n, "verEvento");
    LerDetEvento(n.child("detEvento"));
    // Checked last, so the other fields are already filled when this throws. The key is required
    // because file names and the fallback for the organ are built on it.
    if (ev.chNFe.empty()) throw std::runtime_error("Chave de acesso <chNFe> ausente no evento");
}

void TRetEventoNFe::LerDetEvento(Node n)
{
    if (!n) return;
    TDetEvento& d = InfEvento.detEvento;
    // The fields down to detPag are tried for every event type, whether or not that event has
    // them; only the groups in the switch depend on the type.
    d.descEvento = T(n, "descEvento");
    d.xCorrecao = T(n, "xCorrecao");
    d.SetxCondUso(T(n, "xCondUso"));
    d.nProt = T(n, "nProt");
    d.xJust = T(n, "xJust");
    d.cOrgaoAutor = I(n, "cOrgaoAutor");
    // The test for text keeps the field's initial value when the tag is absent; decoding an empty
    // string could put the table's first value there as if it had been read. tpNF and
    // tpAutorizacao follow the same pattern.
    if (std::string v = T(n, "tpAutor"); !v.empty()) d.tpAutor = DecodificarTipoAutor(v);
    d.verAplic = T(n, "verAplic");
    d.dhEmi = DH(n, "dhEmi");
    if (std::string v = T(n, "tpNF"); !v.empty()) d.tpNF = DecodificarTipoNFe(v);
    d.IE = T(n, "IE");
    d.dhEntrega = DH(n, "dhEntrega");
    d.nDoc = T(n, "nDoc");
    d.xNome = T(n, "xNome");
    d.latGPS = D(n, "latGPS");
    d.longGPS = D(n, "longGPS");
    d.hashComprovante = T(n, "hashComprovante");
    d.dhHashComprovante = DH(n, "dhHashComprovante");
    d.nProtEvento = T(n, "nProtEvento");
    d.idPedidoCancelado = T(n, "idPedidoCancelado");
    if (std::string v = T(n, "tpAutorizacao"); !v.empty()) d.tpAutorizacao = DecodificarAutorizacao(v);
    d.dhTentativaEntrega = DH(n, "dhTentativaEntrega");
    d.nTentativa = I(n, "nTentativa");
    d.tpMotivo = DecodificarTpMotivo(T(n, "tpMotivo"));
    d.xJustMotivo = T(n, "xJustMotivo");
    d.hashTentativaEntrega = T(n, "hashTentativaEntrega");
    d.dhHashTentativaEntrega = DH(n, "dhHashTentativaEntrega");

    LerDest(n.child("dest"));
    LerautXML(n.child("autXML"));
    for (Node i : n.children("itemPedido")) LeritemPedido(i);
    for (Node p : n.children("detPag")) LerdetPag(p);

    // Calls the reader for each group of that name with its position in document order, counting
    // from 1. That counter, and not something read from the group, becomes nItem in the stored
    // entry.
    auto cadaUm = [&n](std::string_view nome, auto leitor) {
        int pos = 0;
        for (Node g : n.children(nome)) leitor(g, ++pos);
    };
    // The type has to decide because tag names repeat: "gConsumo" goes to gConsumoZFM for
    // teImporALCZFM but to gConsumo for teDestItemConsPessoal, and "gPerecimento" is likewise
    // split between supplier and buyer.
    switch (InfEvento.tpEvento) {
    case teCancSubst: d.chNFeRef = T(n, "chNFeRef"); break;
    case teCancGenerico:
        d.tpEventoAut = T(n, "tpEventoAut");
        d.nProtEvento = T(n, "nProtEvento");
        break;
    case teImporALCZFM: cadaUm("gConsumo", [this](Node g, int i) { LergConsumoZFM(g, i); }); break;
    case tePerecPerdaRouboFurtoTranspContratFornec:
        cadaUm("gPerecimento", [this](Node g, int i) { LergPerecimentoForn(g, i); });
        break;
    case teFornecNaoRealizPagAntec:
        cadaUm("gItemNaoFornecido", [this](Node g, int i) { LergItemNaoFornecido(g, i); });
        break;
    case teSolicApropCredPres: cadaUm("gCredPresOper", [this](Node g, int i) { LergCredPres(g, i); }); break;
    case teDestItemConsPessoal: cadaUm("gConsumo", [this](Node g, int i) { LergConsumo(g, i); }); break;
    case tePerecPerdaRouboFurtoTranspContratAqu:
        cadaUm("gPerecimento", [this](Node g, int i) { LergPerecimento(g, i); });
        break;
    // These three events share one answer field, so tpEvento is needed to know what was accepted
    // or refused.
    case teAceiteDebitoApuracaoNotaCredito:
    case teManifPedTransfCredIBSSucessao:
    case teManifPedTransfCredCBSSucessao: d.indAceitacao = DecodificarIndAceitacao(T(n, "indAceitacao")); break;
    case teImobilizacaoItem: cadaUm("gImobilizacao", [this](Node g, int i) { LergImobilizacao(g, i); }); break;
    case teSolicApropCredCombustivel: cadaUm("gConsumoComb", [this](Node g, int i) { LergConsumoComb(g, i); }); break;
    case teSolicApropCredBensServicos: cadaUm("gCredito", [this](Node g, int i) { LergCredito(g, i); }); break;
    case teAtualizacaoDataPrevisaoEntrega: d.dPrevEntrega = ObterData(n.child("dPrevEntrega")); break;
    case teVinculoPgto:
        if (Node g = n.child("gPgto")) {
            d.pgto.tpMeioPgto = T(g, "tpMeioPgto");
            d.pgto.CNPJReceb = T(g, "CNPJReceb");
            d.pgto.CNPJBasePSP = T(g, "CNPJBasePSP");
            // The attribute is read only if the group has attributes at all; otherwise idTransacao
            // keeps its earlier value.
            if (g.attributeCount() > 0) d.pgto.idTransacao = qv::xmlvalue::trim(g.attribute("idTransacao"));
        }
        break;
    default: break;
    }
}

void TRetEventoNFe::LerDest(Node n)
{
    if (!n) return;
    TDetEvento& d = InfEvento.detEvento;
    d.dest.UF = T(n, "UF");
    d.dest.CNPJCPF = ObterCNPJCPF(n);
    d.dest.idEstrangeiro = T(n, "idEstrangeiro");
    d.dest.IE = T(n, "IE");
    // The three totals stand inside "dest" in the XML but are stored on the detail itself, not in
    // d.dest.
    d.vNF = C(n, "vNF");
    d.vICMS = C(n, "vICMS");
    d.vST = C(n, "vST");
}

void TRetEventoNFe::LerautXML(Node n)
{
    if (!n) return;
    // Adds one entry for the single node it is given; LerDetEvento passes one child, not a series.
    InfEvento.detEvento.autXML.New().CNPJCPF = ObterCNPJCPF(n);
}

void TRetEventoNFe::LeritemPedido(Node n)
{
    auto& i = InfEvento.detEvento.itemPedido.New();
    i.numItem = I(n, "numItem");
    i.qtdeItem = C(n, "qtdeItem");
}

void TRetEventoNFe::LerdetPag(Node n)
{
    auto& p = InfEvento.detEvento.detPag.New();
    // Decoded even when the tag is absent, and by an indexed decoder, which throws on text it does
    // not know. The codes tPag and tBand below are tested for text first.
    p.indPag = DecodificarIndicadorPagamento(T(n, "indPag"));
    if (std::string v = T(n, "tPag"); !v.empty()) p.tPag = DecodificarTipoPagamento(v);
    p.xPag = T(n, "xPag");
    p.vPag = C(n, "vPag");
    p.dPag = ObterData(n.child("dPag"));
    p.CNPJPag = T(n, "CNPJPag");
    p.UFPag = T(n, "UFPag");
    p.CNPJIF = T(n, "CNPJIF");
    if (std::string v = T(n, "tBand"); !v.empty()) p.tBand = DecodificarBandeiraCartao(v);
    p.cAut = T(n, "cAut");
    p.CNPJReceb = T(n, "CNPJReceb");
    p.UFReceb = T(n, "UFReceb");
}

void TRetEventoNFe::LergConsumo(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gConsumo.New();
    // nItem is the caller's position counter; the nItem of DFeReferenciado further down is read
    // from the XML and refers to the other document.
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qConsumo = D(e, "qConsumo");
        g.gControleEstoque.uConsumo = T(e, "uConsumo");
    }
    if (Node r = n.child("DFeReferenciado")) {
        g.DFeReferenciado.nItem = I(r, "nItem");
        g.DFeReferenciado.chaveAcesso = T(r, "chaveAcesso");
    }
}

void TRetEventoNFe::LergConsumoZFM(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gConsumoZFM.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    // Same group name as in LergConsumo, but with the tags "qtde" and "unidade"; the readers are
    // kept apart because each one's tags and target fields differ.
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qtde = D(e, "qtde");
        g.gControleEstoque.unidade = T(e, "unidade");
    }
}

void TRetEventoNFe::LergConsumoComb(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gConsumoComb.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qComb = D(e, "qComb");
        g.gControleEstoque.uComb = T(e, "uComb");
    }
}

void TRetEventoNFe::LergCredito(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gCredito.New();
    g.nItem = nItem;
    g.vCredIBS = D(n, "vCredIBS");
    g.vCredCBS = D(n, "vCredCBS");
}

void TRetEventoNFe::LergCredPres(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gCredPres.New();
    g.nItem = nItem;
    g.vBCCredPres = D(n, "vBCCredPres");
    g.cCredPres = DecodificarCCredPres(T(n, "cCredPres"));
    // The IBS and CBS parts are tested separately, so either may be absent, and both use the same
    // two tag names, which makes the node passed to D (i or c) the thing to watch when editing.
    if (Node i = n.child("gIBSCredPres")) {
        g.gIBSCredPres.pCredPres = D(i, "pCredPres");
        g.gIBSCredPres.vCredPres = D(i, "vCredPres");
    }
    if (Node c = n.child("gCBSCredPres")) {
        g.gCBSCredPres.pCredPres = D(c, "pCredPres");
        g.gCBSCredPres.vCredPres = D(c, "vCredPres");
    }
}

void TRetEventoNFe::LergImobilizacao(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gImobilizacao.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qImobilizado = D(e, "qImobilizado");
        g.gControleEstoque.uImobilizado = T(e, "uImobilizado");
    }
}

void TRetEventoNFe::LergItemNaoFornecido(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gItemNaoFornecido.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qNaoFornecida = D(e, "qNaoFornecida");
        g.gControleEstoque.uNaoFornecida = T(e, "uNaoFornecida");
    }
}

void TRetEventoNFe::LergPerecimento(Node n, int nItem)
{
    // The buyer's case, with only quantity and unit in the stock group; the supplier's case goes
    // to its own list through LergPerecimentoForn.
    auto& g = InfEvento.detEvento.gPerecimento.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qPerecimento = D(e, "qPerecimento");
        g.gControleEstoque.uPerecimento = T(e, "uPerecimento");
    }
}

void TRetEventoNFe::LergPerecimentoForn(Node n, int nItem)
{
    auto& g = InfEvento.detEvento.gPerecimentoForn.New();
    g.nItem = nItem;
    g.vIBS = D(n, "vIBS");
    g.vCBS = D(n, "vCBS");
    if (Node e = n.child("gControleEstoque")) {
        g.gControleEstoque.qPerecimento = D(e, "qPerecimento");
        g.gControleEstoque.uPerecimento = T(e, "uPerecimento");
        // These amounts are distinct from g.vIBS and g.vCBS above: same tag names, but read from
        // inside the stock group.
        g.gControleEstoque.vIBS = D(e, "vIBS");
        g.gControleEstoque.vCBS = D(e, "vCBS");
    }
}

void TRetEventoNFe::LerRetEnvEvento(Node n)
{
    // Also sets versao for the roots handled before this call in LerXml, so the value from this
    // node is the one that remains.
    versao = qv::xmlvalue::trim(n.attribute("versao"));
    idLote = ObterInteiro64(n.child("idLote"));
    // A root such as procEventoNFe may lack this tag at its own level; without the test an empty
    // text would go to the decoder.
    if (std::string v = T(n, "tpAmb"); !v.empty()) tpAmb = DecodificarTipoAmbiente(v);
    verAplic = T(n, "verAplic");
    cOrgao = I(n, "cOrgao");
    cStat = I(n, "cStat");
    xMotivo = T(n, "xMotivo");
    // A "retEvento" without "infEvento" passes an empty node and adds no entry, so the count of
    // results can be lower than the number of such tags.
    for (Node r : n.children("retEvento")) LerRetInfEvento(r.child("infEvento"));
}

void TRetEventoNFe::LerRetInfEvento(Node n)
{
    if (!n) return;
    // The entry joins the list before it is filled; if an unknown event code throws further down,
    // a partly filled entry remains and LerXml returns false.
    TRetInfEvento& r = retEvento.New().RetInfEvento;
    r.XML = n.outerXml();
    r.Id = qv::xmlvalue::trim(n.attribute("Id"));
    r.tpAmb = DecodificarTipoAmbiente(T(n, "tpAmb"));
    r.verAplic = T(n, "verAplic");
    r.cOrgao = I(n, "cOrgao");
    r.cStat = I(n, "cStat");
    r.xMotivo = T(n, "xMotivo");
    r.chNFe = T(n, "chNFe");
    // A refused event may come back without its type, so an empty code is allowed here and gives
    // teNaoMapeado; check for that before relying on the type.
    r.tpEvento = dfe::LerCodigo(n, "tpEvento", [](const std::string& v) { return TipoEventoConhecido(v, false); });
    r.xEvento = T(n, "xEvento");
    r.nSeqEvento = I(n, "nSeqEvento");
    r.CNPJDest = T(n, "CNPJDest");
    // The recipient is identified by either a CNPJ or a CPF, and both end up in CNPJDest; the CPF
    // tag is read only when the first one is empty.
    if (r.CNPJDest.empty()) r.CNPJDest = T(n, "CPFDest");
    r.emailDest = T(n, "emailDest");
    r.cOrgaoAutor = I(n, "cOrgaoAutor");
    r.dhRegEvento = DH(n, "dhRegEvento");
    r.nProt = T(n, "nProt");
    for (Node p : n.children("chNFePend")) LerchNFePend(p, r);
}

// The key is the text of the node itself, not of a child, hence trimmedText instead of T.
void TRetEventoNFe::LerchNFePend(Node n, TRetInfEvento& r) { r.chNFePend.New().ChavePend = n.trimmedText(); }

} // namespace nfe
