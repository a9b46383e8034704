/*
 * Prepares what a printed DANFE shows: it turns fields of the NF-e model into display text, works
 * out item values and discounts, finds out whether a note was cancelled and chooses the folder for
 * the PDF. The printing entry points here just throw, so a concrete report has to supply the ones
 * it supports. Configuration, events and loaded notes come from the linked TFscNFe component,
 * which may be absent; the text rules then use defaults. The Cancelada flag ties cancelled
 * printing to the cancellation check.
 */
#include "FscDFeDANFeReport.h"

#include "expression.h"
#include "text.h"

#include "FscDFeUtil.h"
#include "xml_reader.h"

#include <FscNFe.h>
#include <FscNFeEvento.h>
#include <FscNFeNotasFiscais.h>

namespace nfe {

namespace {

double d(const Currency& c) { return c.toDouble(); }

std::string substituirTodos(std::string s, const std::string& de, const std::string& para)
{
    // An empty search text is found at every position, so the loop below would never end.
    if (de.empty()) return s;
    std::size_t p = 0;
    while ((p = s.find(de, p)) != std::string::npos) {
        s.replace(p, de.size(), para);
        // Continues after the inserted text. Otherwise a replacement that contains the searched
        // text, such as "|" by "||", would be found again without end.
        p += para.size();
    }
    return s;
}

std::string duasCasas(double v) { return qv::print::formatFloatMask(",0.00", v); }

} // namespace

TFscDFeDANFeReport::TFscDFeDANFeReport() = default;

TFscDFeDANFeReport::~TFscDFeDANFeReport()
{
    // The component being removed unlinks itself from its NF-e component.
    if (FscNFe()) FscNFe()->Notification(this);
}

// Detaches from the old component only if that one still points to this report, so a different
// report assigned there in the meantime is left in place. The link itself is made by TFscNFe
// through AtribuirDANFE. A null argument only detaches.
void TFscDFeDANFeReport::AtribuirFscNFe(TFscNFe* v)
{
    TFscNFe* antigo = FscNFe();
    if (v == antigo) return;
    if (antigo && antigo->DANFE() == this) antigo->AtribuirDANFE(nullptr);
    if (v) v->AtribuirDANFE(this);
}

void TFscDFeDANFeReport::AtribuirFscNFe(dfe::TFscDFe* v)
{
    // The check must come before the static_cast below, which would accept another kind of
    // component unnoticed. Null passes, and means detach.
    if (v && !dynamic_cast<TFscNFe*>(v)) throw EFscNFeException("FscDANFE.NFE deve ser do tipo TFscNFe");
    AtribuirFscNFe(static_cast<TFscNFe*>(v));
}

void TFscDFeDANFeReport::SetTipoDANFE(dfe::TFscTipoImpressao v)
{
    if (v != FTipoDANFE) FTipoDANFE = v;
}

void TFscDFeDANFeReport::ErroNaoImplementado(const std::string& entrada) const
{
    throw EFscNFeException(entrada + " não implementado em: " + NomeClasse());
}

// Searches two places and stops at the first hit: the events loaded in the component, then the XML
// text the note was read from. Registrado stays false when the note has no key, when there is no
// component, or when neither place holds an accepted cancellation.
TFscDFeDANFeReport::TCancelamento TFscDFeDANFeReport::CancelamentoRegistrado(const TNFe& ANFe) const
{
    TCancelamento r;
    const std::string chave = dfe::FiltrarChaveNumerica(ANFe.infNFe.ID);
    // Without this, a note that has no key would match an event that has none either.
    if (chave.empty()) return r;
    auto registrar = [&](TDateTime dh, const std::string& prot) {
        r.Registrado = true;
        r.dhRegEvento = dh;
        r.nProt = qv::trim(prot);
    };
    TFscNFe* c = FscNFe();
    if (c) {
        const auto& eventos = c->EventoNFe().Evento();
        for (int i = 0; i < eventos.Count() && !r.Registrado; ++i) {
            const auto& e = eventos.Items(i);
            const TRetInfEvento& ret = e.RetInfEvento;
            // The key in the answer is preferred; the one in the request serves only when the
            // answer has none. Both this key and the note's go through the same filter, so they
            // are compared in the same form.
            const std::string ch = dfe::FiltrarChaveNumerica(!ret.chNFe.empty() ? ret.chNFe : e.InfEvento.chNFe);
            const bool cancelamento = e.InfEvento.tpEvento == TFscTipoEvento::teCancelamento ||
                                      ret.tpEvento == TFscTipoEvento::teCancelamento;
            // An event of the right type and key is not enough: only an answer with status 135 or
            // 155 counts, so a cancellation that was sent but refused leaves the note valid.
            if (cancelamento && ch == chave && (ret.cStat == 135 || ret.cStat == 155))
                registrar(ret.dhRegEvento, ret.nProt);
        }
    }
    if (r.Registrado || !c) return r;
    // The text the note came from may carry its cancellation.
    std::string texto;
    const TNotasFiscais& notas = c->NotasFiscais();
    // Notes are matched by address and not by key. ANFe must be the very object held in the
    // component's list; for a copy no text is found, and the events alone decide.
    for (int i = 0; i < notas.Count(); ++i)
        if (&notas.Items(i).NFe() == &ANFe) texto = notas.Items(i).XMLOriginal();
    // Avoids parsing a text that names none of the answers looked for. An empty text also leaves
    // here.
    if (texto.find("procEventoNFe") == std::string::npos && texto.find("retEvento") == std::string::npos &&
        texto.find("retCancNFe") == std::string::npos)
        return r;
    // The result is changed only inside registrar, after its values have been read, so an
    // exception in this block leaves the note as not cancelled.
    try {
        qv::XmlDocument doc = qv::XmlDocument::parse(texto);
        // Every infEvento of an answer (retEvento) or retCancNFe's infCanc, in document order.
        std::vector<qv::XmlNode> pilha{doc.root()};
        while (!pilha.empty() && !r.Registrado) {
            qv::XmlNode n = pilha.back();
            pilha.pop_back();
            if (!n) continue;
            const std::string_view nome = n.localName();
            const qv::XmlNode pai = n.parent();
            const std::string_view nomePai = pai ? pai.localName() : std::string_view();
            // The parent's name matters, because an infEvento also stands in the request, where it
            // only asks for the cancellation. Only the one under retEvento is the answer.
            if ((nome == "infEvento" && nomePai == "retEvento") || (nome == "infCanc" && nomePai == "retCancNFe")) {
                const int cStat = n.readInt("cStat");
                const bool evento = nome == "infEvento";
                // The two kinds of answer have their own accepted statuses: 101 and 151 count only
                // for retCancNFe, 135 only for an event, 155 for both.
                const bool ok = evento ? (n.readText("tpEvento") == "110111" && (cStat == 135 || cStat == 155))
                                       : (cStat == 101 || cStat == 151 || cStat == 155);
                if (ok && dfe::FiltrarChaveNumerica(n.readText("chNFe")) == chave)
                    registrar(n.readDateTime(evento ? "dhRegEvento" : "dhRecbto"), n.readText("nProt"));
                // Whether accepted or not, this element has been dealt with, so its children
                // aren't searched.
                continue;
            }
            std::vector<qv::XmlNode> filhos = n.elements();
            // Pushed in reverse because the stack returns the last one first: children A, B, C go
            // in as C, B, A and come out as A, B, C, which keeps document order.
            for (auto it = filhos.rbegin(); it != filhos.rend(); ++it) pilha.push_back(*it);
        }
    } catch (const std::exception&) {
        // A text that cannot be read again tells nothing more than the note already did.
    }
    return r;
}

bool TFscDFeDANFeReport::NotaCancelada(const TNFe& ANFe) const
{
    // With the flag set the search is skipped, so a cancelled print works for a note whose
    // cancellation is recorded nowhere.
    return Cancelada || CancelamentoRegistrado(ANFe).Registrado;
}

void TFscDFeDANFeReport::ImprimirDANFE(const TNFe*) { ErroNaoImplementado("ImprimirDANFE"); }

void TFscDFeDANFeReport::ImprimirDANFECancelado(const TNFe* NFe)
{
    // ImprimirDANFE takes no argument for this, so the flag carries the information to
    // NotaCancelada while printing runs. It is cleared on both ways out; left on after an
    // exception, it would mark the next ordinary print as cancelled. It ends up false even if it
    // was true before the call.
    Cancelada = true;
    try {
        ImprimirDANFE(NFe);
    } catch (...) {
        Cancelada = false;
        throw;
    }
    Cancelada = false;
}

void TFscDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { ErroNaoImplementado("ImprimirDANFEResumido"); }
void TFscDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { ErroNaoImplementado("ImprimirDANFEPDF"); }
void TFscDFeDANFeReport::ImprimirDANFEPDF(std::string&, const TNFe*) { ErroNaoImplementado("ImprimirDANFEPDF"); }
void TFscDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { ErroNaoImplementado("ImprimirDANFEResumidoPDF"); }
void TFscDFeDANFeReport::ImprimirDANFEResumidoPDF(std::string&, const TNFe*) { ErroNaoImplementado("ImprimirDANFEResumidoPDF"); }
void TFscDFeDANFeReport::ImprimirEVENTO(const TNFe*) { ErroNaoImplementado("ImprimirEVENTO"); }
void TFscDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { ErroNaoImplementado("ImprimirEVENTOPDF"); }
void TFscDFeDANFeReport::ImprimirEVENTOPDF(std::string&, const TNFe*) { ErroNaoImplementado("ImprimirEVENTOPDF"); }
void TFscDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { ErroNaoImplementado("ImprimirINUTILIZACAO"); }
void TFscDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { ErroNaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TFscDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::string&, const TNFe*) { ErroNaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TFscDFeDANFeReport::ImprimirCupomVerde(const std::string&, const std::string&) { ErroNaoImplementado("ImprimirCupomVerde"); }

// ---------------------------------------------------------------- text rules

std::string TFscDFeDANFeReport::CaractereQuebraDeLinha() const
{
    if (FscNFe()) return FscNFe()->Configuracoes().WebServices().QuebradeLinha;
    return "|";
}

std::string TFscDFeDANFeReport::SeparadorDetalhamentos() const { return QuebraLinhaEmDetalhamentos ? "\r\n" : " - "; }

std::string TFscDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) const
{
    const std::string ean = qv::trim(scEAN);
    // "SEM GTIN" is the text an NF-e carries for a product without a barcode, so it is treated
    // like an empty one and the product's own code is printed.
    if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
    return qv::trim(scProd);
}

std::string TFscDFeDANFeReport::ManterCodigoXProd(const std::string& scProd, const std::string& sXProd) const
{
    const std::string c = qv::trim(scProd);
    if (ImprimeCodigoProduto && !c.empty()) return c + " - " + sXProd;
    return sXProd;
}

std::string TFscDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) const
{
    return ImprimeNomeFantasia && !sXFant.empty() ? sXFant : sXNome;
}

std::string TFscDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const
{
    std::string r = qv::trim(sUCom);
    // The second unit is added even when it equals the first, so "UN" and "UN" give two lines.
    if (!qv::trim(sUTrib).empty()) r += "\r\n" + qv::trim(sUTrib);
    return r;
}

std::string TFscDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib)
{
    std::string r = FormatarQuantidade(dQCom, true);
    // The taxable quantity gets its own line only when it is above zero; otherwise the cell has a
    // single line.
    if (dQTrib > 0) r += "\r\n" + FormatarQuantidade(dQTrib, true);
    return r;
}

std::string TFscDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib)
{
    std::string r = FormatarValorUnitario(dVCom);
    if (dVTrib > 0) r += "\r\n" + FormatarValorUnitario(dVTrib);
    return r;
}

std::string TFscDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const
{
    std::string r = ANFe.InfAdic.infAdFisco;
    // Removes one line end from the tail, so that the break added below doesn't leave an empty
    // line.
    if (r.size() >= 2 && r.compare(r.size() - 2, 2, "\r\n") == 0) r.erase(r.size() - 2);
    if (r.empty()) return r;
    const auto& a = ANFe.InfAdic;
    const std::string quebra = CaractereQuebraDeLinha();
    const bool outros = !a.infCpl.empty() || a.obsFisco.Count() > 0 || a.procRef.Count() > 0 || a.obsCont.Count() > 0;
    // The break is needed only if other text follows, and only if the text doesn't already end in
    // one. With "|" and a filled infCpl, "Nota" becomes "Nota|" and "Nota|" stays as it is.
    if (outros && !(r.size() >= quebra.size() && r.compare(r.size() - quebra.size(), quebra.size(), quebra) == 0)) r += quebra;
    return r;
}

std::string TFscDFeDANFeReport::FormatarCNPJCPF(const std::string& texto) { return dfe::FormatarCNPJCPF(texto); }

std::string TFscDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) const
{
    if (sCNPJCPF.empty()) return {};
    // The length alone decides, so the number must come without punctuation: 14 characters are a
    // CNPJ, anything else is labelled CPF.
    return (sCNPJCPF.size() == 14 ? " CNPJ: " : " CPF: ") + FormatarCNPJCPF(sCNPJCPF);
}

std::string TFscDFeDANFeReport::ManterinfAdProd(const TNFe& ANFe, int inItem) const
{
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    std::string r = substituirTodos(qv::trim(ANFe.Det[inItem].infAdProd), CaractereQuebraDeLinha(), SeparadorDetalhamentos());
    // The separator goes in front because ManterXProd appends this straight to the product name.
    // With " - " as separator, "A|B" becomes " - A - B".
    if (!r.empty()) r = SeparadorDetalhamentos() + r;
    return r;
}

std::string TFscDFeDANFeReport::ManterXPedNItemPed(const TNFe& ANFe, int inItem) const
{
    // The position must be valid already; ManterXProd checks it before calling.
    const TProd& p = ANFe.Det[inItem].Prod;
    if (!ImprimeXPedNItemPed || (p.xPed.empty() && p.nItemPed.empty())) return {};
    // The leading ";" is a placeholder for the separator: order 10, item 2 gives " - N.Pedido = 10
    // N.Item = 2", or a new line in place of the dash. A ";" inside the order number is replaced
    // as well.
    return substituirTodos(";N.Pedido = " + p.xPed + "  N.Item = " + p.nItemPed, ";", SeparadorDetalhamentos());
}

std::string TFscDFeDANFeReport::ManterXProd(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return {};
    return ANFe.Det[inItem].Prod.xProd + ManterinfAdProd(ANFe, inItem) + ManterXPedNItemPed(ANFe, inItem);
}

std::string TFscDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

namespace {

// "xCampo: xTexto" of each observation, joined by the break character, then the break and a blank.
template <class Lista>
std::string juntarObservacoes(const Lista& o, const std::string& quebra)
{
    if (o.Count() == 0) return {};
    std::string r;
    for (int i = 0; i < o.Count(); ++i)
        r += (i ? quebra : "") + TFscDFeDANFeReport::TextoObservacao(o[i].xCampo, o[i].xTexto);
    // With "|" as break, two observations give "A: 1|B: 2| ". The closing break keeps the text
    // that follows apart from the list.
    return r + quebra + " ";
}

} // namespace

std::string TFscDFeDANFeReport::TextoObservacao(const std::string& xCampo, const std::string& xTexto)
{
    const std::string campo = qv::trim(xCampo);
    // Without a field name the text stands alone, so no stray ": " is printed.
    return campo.empty() ? xTexto : campo + ": " + xTexto;
}

std::string TFscDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const
{
    if (!ImprimeInfContr) return {};
    return juntarObservacoes(ANFe.InfAdic.obsCont, CaractereQuebraDeLinha());
}

std::string TFscDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const
{
    // No switch applies here: ImprimeInfContr hides only the taxpayer's observations, never these.
    return juntarObservacoes(ANFe.InfAdic.obsFisco, CaractereQuebraDeLinha());
}

std::string TFscDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const
{
    const auto& p = ANFe.InfAdic.procRef;
    if (p.Count() == 0) return {};
    const std::string quebra = CaractereQuebraDeLinha();
    std::string r;
    for (int i = 0; i < p.Count(); ++i)
        r += (i ? quebra : "") + "PROCESSO OU ATO CONCESSÓRIO Nº: " + p[i].nProc + " - ORIGEM: " +
             DescreverIndicadorProcesso(p[i].indProc);
    return r + quebra + " ";
}

std::string TFscDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const
{
    return duasCasas(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd);
}

std::string TFscDFeDANFeReport::ManterCst(TCRT dCRT, dfe::TCSOSNIcms dCSOSN, dfe::TCSTIcms dCST) const
{
    using dfe::TCSTIcms;
    // These four codes are printed as CST under every regime. An issuer under Simples Nacional or
    // MEI with cst61 therefore shows the CST, while its other items show the CSOSN.
    const bool monofasico = dCST == TCSTIcms::cst02 || dCST == TCSTIcms::cst15 || dCST == TCSTIcms::cst53 || dCST == TCSTIcms::cst61;
    if ((dCRT != TCRT::crtSimplesNacional && dCRT != TCRT::crtMEI) || monofasico) return dfe::CodificarCSTIcms(dCST);
    return dfe::CodificarCSOSNIcms(dCSOSN);
}

std::string TFscDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const
{
    // A hidden total is printed as zero and not as an empty text.
    return duasCasas(ExibeTotalTributosItem ? dvTotTrib : 0);
}

// ---------------------------------------------------------------- item values

double TFscDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem, const TValorLiquidoFlag& f) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return 0;
    const auto& det = ANFe.Det[inItem];
    const TProd& p = det.Prod;
    double desconto = 0, outros = 0, frete = 0;
    if (f.count(TValorLiquido::TVLDesconto))
        desconto = d(p.vDesc) + (ExibeICMSDesoneradoComoDesconto ? d(det.Imposto.ICMS.vICMSDeson) : 0);
    if (f.count(TValorLiquido::TVLOutros)) outros = d(p.vOutro);
    // Freight and insurance count as one amount: either flag brings in both, and the two flags
    // together still add them once. With all flags, a product of 100 with discount 10, other costs
    // 5, freight 4 and insurance 2 gives 100 - 10 + 5 + 6 = 101.
    if (f.count(TValorLiquido::TVLFrete) || f.count(TValorLiquido::TVLSeguros)) frete = d(p.vFrete) + d(p.vSeg);
    return d(p.vProd) - desconto + outros + frete;
}

double TFscDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const
{
    return CalcularValorLiquidoItem(ANFe, inItem,
                                    {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto, TValorLiquido::TVLOutros,
                                     TValorLiquido::TVLSeguros});
}

double TFscDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const
{
    if (inItem < 0 || inItem >= ANFe.Det.Count()) return 0;
    const auto& det = ANFe.Det[inItem];
    // The same rule as in CalcularValorLiquidoItem; the two have to change together, or the
    // printed discount and net value would no longer agree.
    return d(det.Prod.vDesc) + (ExibeICMSDesoneradoComoDesconto ? d(det.Imposto.ICMS.vICMSDeson) : 0);
}

double TFscDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const
{
    // Taken from the document's own totals, not added up from the items.
    const auto& t = ANFe.Total.ICMSTot;
    return d(t.vDesc) + (ExibeICMSDesoneradoComoDesconto ? d(t.vICMSDeson) : 0);
}

// ---------------------------------------------------------------- PDF folder

std::string TFscDFeDANFeReport::AplicarSeparadorPathPDF(const std::string& APath)
{
    TFscNFe* c = FscNFe();
    if (!c || c->NotasFiscais().Count() == 0) return APath;
    int indice = IndexImpressaoIndividual;
    const std::string classe = c->DANFE() ? c->DANFE()->NomeClasse() : std::string();
    // These two classes count the note to print from 1, the others from 0. A value of 0 or less is
    // first set to 1 in the member itself, so it stays changed after the call; 1 then means
    // position 0.
    if (classe == "TFscNFeDANFEFR" || classe == "TFscNFeDANFCEFR") {
        if (IndexImpressaoIndividual <= 0) IndexImpressaoIndividual = 1;
        indice = IndexImpressaoIndividual - 1;
    }
    // A position outside the list, such as -1, names no single note, so the folder is returned
    // unchanged.
    if (indice < 0 || indice >= c->NotasFiscais().Count()) return APath;
    const TNFe& n = c->NotasFiscais().Items(indice).NFe();
    auto& arquivos = c->Configuracoes().Arquivos();
    // The folder's date is the issue date or today's, depending on the configuration, so the same
    // note may go to another folder when printed on a later day.
    const TDateTime data = arquivos.EmissaoPathNFe ? n.Ide.dEmi : qv::now();
    // A model of 0 means that the note doesn't say, and the component's own model name is used.
    // Any number other than 0, 55 and 65 gives an empty name.
    std::string modelo = n.Ide.modelo == 55 ? "NFe" : n.Ide.modelo == 65 ? "NFCe" : n.Ide.modelo == 0 ? c->GetNomeModeloDFe() : "";
    const std::string literal = arquivos.AdicionarLiteral ? modelo : std::string();
    return arquivos.GetPath(APath, literal, n.Emit.CNPJCPF, n.Emit.IE, data, modelo);
}

} // namespace nfe
