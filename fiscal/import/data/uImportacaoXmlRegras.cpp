/*
 * Carries an import from the loaded document to the texts shown on screen, and from the edited
 * texts back to the records to be saved. ValoresItem and ParcelasIniciais produce the starting
 * rows; the functions after them read edited texts, recalculate prices, compare CFOPs and spread
 * installments; MontarRegistroCompleto then joins the rows with the document. Building does not
 * compare the installments with the total or the issue date, so a caller that needs those checks
 * runs them beforehand. Unreadable text gives an empty result or a zero reference in the readers,
 * and an exception once a record is being built.
 */
#include "uImportacaoXmlRegras.h"

#include <cmath>
#include <stdexcept>

#include "FscDFeConversao.h"
#include "FscNFeConversao.h"
#include "decimal.h"
#include "number_format.h"
#include "text.h"
#include "uArredondamentoFiscal.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace importacao {

namespace {

Currency Moeda(double v) { return Currency::fromDouble(v); }

// Money divided by a count of rows, held at four decimals.
Currency Dividir(Currency valor, std::size_t n) { return n == 0 ? Currency() : valor / Currency(int(n)); }

// A date of zero stands for one the document does not give, and becomes an empty text instead of
// the calendar's starting day.
std::string DataTexto(TDateTime d) { return d > 0 ? qv::formatDateBR(d) : std::string(); }

std::int32_t Inteiro(const std::string& t)
{
    const std::string s = qv::trim(t);
    if (s.empty()) return 0;
    try {
        std::size_t fim = 0;
        const long v = std::stol(s, &fim);
        // The whole text has to be a number: stol alone would read "12a" as 12, while here it
        // gives 0.
        return fim == s.size() ? std::int32_t(v) : 0;
    } catch (const std::exception&) {
        return 0;   // no whole number (or beyond one): no reference, which every caller checks
    }
}

// Blank counts as zero, but a text that is filled in and is no number raises an error naming the
// field, so a typing mistake is not saved as 0.
double Numero(const std::string& texto, const char* campo)
{
    if (qv::trim(texto).empty()) return 0;
    if (auto v = LerNumero(texto)) return *v;
    throw std::runtime_error(std::string("'") + texto + "' não é um valor válido para " + campo + ".");
}

// Unreadable text counts as zero here and raises nothing; MontarItem uses this to decide whether a
// tax group is copied.
bool NaoZero(const std::string& texto)
{
    auto v = LerNumero(texto);
    return v && *v != 0;
}

// Drops any time of day. A blank text raises the error too, so callers with an optional date test
// for blank before calling.
TDateTime DataDoTexto(const std::string& texto, const char* campo)
{
    if (auto d = qv::parseDateBR(qv::trim(texto))) return qv::dateOf(*d);
    throw std::runtime_error(std::string("'") + texto + "' não é uma data válida para " + campo + ".");
}

} // namespace

// The entries are also the stored item-type texts: IndiceTipoItem and MontarProdutoNovo compare
// them whole, so a changed accent or blank makes a text saved earlier stop matching.
const std::vector<std::string>& TiposItem()
{
    static const std::vector<std::string> tipos = {
        "00 - Mercadoria para Revenda (Venda)", "01 - Matéria-Prima (Matéria Prima)", "02 - Embalagem (Consumo)",
        "03 - Produto em Processo (Outros)",    "04 - Produto Acabado (Venda)",       "05 - Subproduto (Outros)",
        "06 - Produto Intermediário (Outros)",  "07 - Material Uso e Consumo (Consumo)", "08 - Ativo Imobilizado (Outros)",
        "09 - Serviços (Consumo)",              "10 - Outros insumos (Consumo)",      "99 - Outras (Outros)"};
    return tipos;
}

int IndiceTipoItem(const std::string& Texto)
{
    const auto& t = TiposItem();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == Texto) return int(i);
    // An unknown text falls back to the first entry, goods for resale, and cannot be told apart
    // from a real match on it.
    return 0;
}

std::string LimparTexto(const std::string& Texto)
{
    std::string s = TFuncoesApoio::TratarString(qv::trim(TFuncoesApoio::RetirarEspacoAMais(Texto)));
    // Backslashes become slashes after the other cleaning. Replacing byte by byte is harmless to
    // accented letters, because UTF-8 never uses that byte inside a longer character.
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string TextoValor(double Valor) { return qv::trim(TFuncoesAdicionais::FLOAT_STR(Valor, 20)); }
std::string TextoNumero(double Valor) { return TFuncoesAdicionais::yFLOAT_STR(Valor); }

std::optional<double> LerNumero(const std::string& Texto)
{
    // Blanks are dropped; thousands full stops only in their places, as the shared reader of typed
    // numbers takes them ("24.95" is no number: never 2495); anything else that does not belong to
    // a number makes the text no number.
    std::string s;
    for (char c : Texto) {
        if (c == ' ') continue;
        if ((c < '0' || c > '9') && c != ',' && c != '-' && c != '.') return std::nullopt;
        s += c;
    }
    if (s.empty()) return std::nullopt;
    // By now only digits, commas, full stops and minus signs remain; whether they stand in valid
    // places is decided by the shared reader.
    if (auto v = qv::parseTypedNumber(s)) return double(*v);
    return std::nullopt;
}

// Joins the goods' origin digit and the tax code: origin 0 with CST 60 gives "060". When the CST
// has no code, as for a Simples Nacional supplier, the CSOSN takes its place.
std::string CstIcmsItem(const nfe::TICMS& Icms)
{
    const std::string cst = dfe::CodificarCSTIcms(Icms.CST);
    return dfe::CodificarOrigemMercadoria(Icms.orig) + (cst.empty() ? dfe::CodificarCSOSNIcms(Icms.CSOSN) : cst);
}

// Turns an item into the texts of its row. Quantity and unit price are each given twice with the
// same starting text, one of them for the value the note states. With ComTributacao true, PIS and
// COFINS start with no code and a zero amount instead of the note's figures.
TValoresItem ValoresItem(const nfe::TDetCollectionItem& Item, bool ComTributacao)
{
    const nfe::TProd& p = Item.Prod;
    const nfe::TImposto& imp = Item.Imposto;
    TValoresItem v;
    v.CodigoXml = p.cProd;
    v.DescricaoXml = LimparTexto(p.xProd);
    v.Unidade = p.uCom;
    v.Quantidade = v.QuantXml = TextoNumero(p.qCom.toDouble());
    v.ValorUnitario = v.ValorUnitarioXml = TextoNumero(p.vUnCom);
    const double bruto = p.qCom.toDouble() * p.vUnCom;
    const double total = bruto - p.vDesc.toDouble();
    v.ValorTotal = TextoValor(total);
    // The note's discount, kept as a number beside the net total so that RecalcularValorUnitario
    // can add it back.
    v.Desconto = bruto - total;
    if (p.rastro.Count() > 0) {
        // Only the item's first batch is taken; an item split over several batches shows the
        // number and dates of that one.
        const nfe::TRastroCollectionItem& r = p.rastro.Items(0);
        v.Serie = r.nLote;
        v.Fabricacao = DataTexto(r.dFab);
        v.Validade = DataTexto(r.dVal);
    }
    v.Ncm = p.NCM;
    v.Cest = p.CEST;
    v.CfopXml = p.CFOP;
    v.CstIcms = CstIcmsItem(imp.ICMS);
    v.ValorIcms = TextoValor(imp.ICMS.vICMS.toDouble());
    v.ValorIcmsSt = TextoValor(imp.ICMS.vICMSST.toDouble());
    v.CstIpi = nfe::CodificarCstIpi(imp.IPI.CST);
    v.ValorIpi = TextoValor(imp.IPI.vIPI.toDouble());
    v.CstPis = ComTributacao ? std::string() : dfe::CodificarCSTPis(imp.PIS.CST);
    v.ValorPis = TextoValor(ComTributacao ? 0.0 : imp.PIS.vPIS.toDouble());
    v.CstCofins = ComTributacao ? std::string() : dfe::CodificarCSTCofins(imp.COFINS.CST);
    v.ValorCofins = TextoValor(ComTributacao ? 0.0 : imp.COFINS.vCOFINS.toDouble());
    return v;
}

// Works back from a net total to the gross unit price: a total of 48 with a discount of 2 over a
// quantity of 10 gives (48 + 2) / 10 = 5. An unreadable text or a quantity not above zero gives
// nothing, which also keeps the division from running on zero.
std::optional<std::string> RecalcularValorUnitario(const std::string& Total, double Desconto, const std::string& Quantidade)
{
    const auto q = LerNumero(Quantidade);
    const auto t = LerNumero(Total);
    if (!q || !t || *q <= 0) return std::nullopt;
    return TextoNumero((*t + Desconto) / *q);
}

// ---------------------------------------------------------------- entry CFOPs

std::string CodigoCfop(const std::string& Entrada) { return qv::trim(Entrada).substr(0, 5); }

// True when at least two entries share the code, whatever their descriptions say. If Cfop itself
// comes from Entradas it counts as one of the two. A blank code never repeats.
bool CfopRepetido(const std::string& Cfop, const std::vector<std::string>& Entradas)
{
    const std::string codigo = CodigoCfop(Cfop);
    if (codigo.empty()) return false;
    int n = 0;
    for (const std::string& e : Entradas)
        if (CodigoCfop(e) == codigo && ++n >= 2) return true;
    return false;
}

// Counts whole texts, not codes, in the order they first appear, so a tie goes to the text seen
// first: A, B, B, A gives A. Blank rows are left out, and with nothing but blanks the result is
// empty.
std::string CfopMaioria(const std::vector<std::string>& Cfops)
{
    std::vector<std::pair<std::string, int>> contagem;
    for (const std::string& c : Cfops) {
        if (qv::trim(c).empty()) continue;
        bool achou = false;
        for (auto& [texto, n] : contagem)
            if (texto == c) {
                ++n;
                achou = true;
                break;
            }
        if (!achou) contagem.emplace_back(c, 1);
    }
    std::string melhor;
    int maior = 0;
    for (const auto& [texto, n] : contagem)
        if (n > maior) {   // a later text wins only with a strictly higher count
            melhor = texto;
            maior = n;
        }
    return melhor;
}

// Looks for the exact text first, so that among several entries with one code the right one is
// chosen; only then does it settle for the first entry with the same five leading characters.
// Gives -1 when neither search succeeds.
int IndiceCfop(const std::string& Texto, const std::vector<std::string>& Entradas)
{
    for (std::size_t i = 0; i < Entradas.size(); ++i)
        if (Entradas[i] == Texto) return int(i);
    const std::string prefixo = qv::trim(Texto).substr(0, 5);
    if (prefixo.empty()) return -1;
    for (std::size_t i = 0; i < Entradas.size(); ++i)
        if (Entradas[i].substr(0, 5) == prefixo) return int(i);
    return -1;
}

// ---------------------------------------------------------------- installments

std::vector<TParcela> ParcelasIniciais(const TDocumentoImportacao& Documento)
{
    std::vector<TParcela> p;
    if (Documento.IsNFe()) {
        const nfe::TNFe& n = Documento.NFe();
        if (n.Cobr.Dup.Count() == 0) {
            // A note without installments starts with a single one for its full total, due on the
            // issue date.
            p.push_back({1, n.Ide.dEmi, n.Total.ICMSTot.vNF, {}, {}});
        } else {
            for (int i = 0; i < n.Cobr.Dup.Count(); ++i) {
                const nfe::TDupCollectionItem& d = n.Cobr.Dup.Items(i);
                // Numbered by position from 1; whatever number the note gives its installments is
                // not used.
                p.push_back({i + 1, d.dVenc, d.vDup, {}, {}});
            }
        }
    } else if (Documento.IsCTe()) {
        const cte::TCTe& t = Documento.CTe();
        p.push_back({1, t.ide.dhEmi, t.vPrest.vTPrest, {}, {}});
    }
    return p;
}

// Accepts 1 to 999. The three-character limit comes before stoi, so the conversion cannot
// overflow, and the digit test shuts out signs and decimals; "000" passes both and is refused by
// the last check.
std::optional<int> LerNumeroParcelas(const std::string& Texto)
{
    const std::string s = qv::trim(Texto);
    if (s.empty() || s.size() > 3) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    const int n = std::stoi(s);
    if (n < 1) return std::nullopt;
    return n;
}

std::vector<Currency> DividirTotal(Currency Total, int Quantidade)
{
    if (Quantidade < 1) throw std::invalid_argument("Quantidade de parcelas inválida");
    const Currency parte = qv::divideCents(Total, Quantidade);
    std::vector<Currency> partes(std::size_t(Quantidade), parte);
    // What dividing to the cent leaves over goes to the first part: 100,00 in 3 gives 33,33 each
    // with 0,01 left, so the parts are 33,34, 33,33 and 33,33.
    const Currency resto = Total - parte.mulInt(Quantidade);
    if (resto != Currency()) partes[0] = fiscal::ArredondarMoeda2(partes[0] + resto);
    return partes;
}

// Appends monthly installments and spreads Total again over old and new. With two in place, the
// later due on 15/03, adding two for 100,00 creates numbers 3 and 4, due on 15/04 and 15/05, and
// sets all four to 25,00.
void IncluirParcelas(std::vector<TParcela>& Parcelas, int Novas, Currency Total, const std::string& FormaPagamento,
                     TDateTime Hoje)
{
    if (Novas < 1) throw std::invalid_argument("Quantidade de parcelas inválida");
    const std::size_t existentes = Parcelas.size();
    TDateTime base = qv::dateOf(Hoje);
    if (existentes > 0) {
        // With installments in place the new ones follow the latest due date and Hoje is not used.
        // The fixed day is only a low starting point for the maximum.
        base = qv::encodeDate(2000, 1, 1);
        for (const TParcela& p : Parcelas) base = std::max(base, qv::dateOf(p.Vencimento));
    }
    const std::vector<Currency> partes = DividirTotal(Total, int(existentes) + Novas);
    TDateTime vencimento = base;
    for (int i = 0; i < Novas; ++i) {
        // Each month is added to the previous result, not to the base date.
        vencimento = qv::incMonth(vencimento, 1);
        Parcelas.push_back({int(existentes) + i + 1, vencimento, Currency(), FormaPagamento, {}});
    }
    // Existing amounts are overwritten as well; their due dates and payment forms stay.
    for (std::size_t i = 0; i < Parcelas.size(); ++i) Parcelas[i].Valor = partes[i];
}

// False has two meanings, told apart by Erro: filled when a value cannot be read, a blank one
// included, and empty when the values are readable but do not add up to Total.
bool ParcelasConferemTotal(const std::vector<std::string>& Valores, Currency Total, std::string& Erro)
{
    Erro.clear();
    Currency soma;
    for (const std::string& v : Valores) {
        const auto n = LerNumero(v);
        if (!n) {
            Erro = "'" + v + "' não é um valor válido de parcela.";
            return false;
        }
        soma += Moeda(*n);
    }
    // Both sides are rounded to the cent first, because money carries four decimals and a
    // difference below a cent must not block the import.
    return fiscal::ArredondarMoeda2(soma) == fiscal::ArredondarMoeda2(Total);
}

namespace {

std::string Reais(Currency v) { return qv::formatNumber(fiscal::ArredondarMoeda2(v).toDouble(), 2); }

} // namespace

// What is still owed after the payments made at sight and the invoice discount. A total of
// 1.000,00 with 400,00 in cash, 50,00 of change and a discount of 20,00 leaves 1.000 - 350 - 20 =
// 630,00. A CT-e owes its full service value, and no loaded document gives zero.
Currency ValorAPagar(const TDocumentoImportacao& Documento)
{
    if (Documento.IsCTe()) return Documento.CTe().vPrest.vTPrest;
    if (!Documento.IsNFe()) return Currency();
    const nfe::TNFe& n = Documento.NFe();
    Currency pago;
    for (int i = 0; i < n.pag.Count(); ++i) {
        const nfe::TpagCollectionItem& p = n.pag.Items(i);
        if (p.indPag != nfe::TIndicadorPagamento::ipVista) continue;
        // A bank slip counts as still owed even when marked as paid at sight, and so does a "no
        // payment" entry.
        if (p.tPag == nfe::TTipoPagamento::fpBoletoBancario || p.tPag == nfe::TTipoPagamento::fpSemPagamento) continue;
        pago += p.vPag;
    }
    if (pago != Currency()) pago -= n.pag.vTroco;
    // Payments are floored at zero so that change above them cannot raise the debt; the final
    // result is floored likewise.
    const Currency resto = n.Total.ICMSTot.vNF - std::max(pago, Currency()) - n.Cobr.Fat.vDesc;
    return std::max(resto, Currency());
}

// Builds the message for a note whose own installments do not add up to ValorAPagar or fall due
// before its issue; empty when both hold, for a CT-e, and for a note without installments. It
// reads the document, not the rows edited on screen, and every installment is listed, not only the
// faulty ones.
std::string DivergenciaParcelas(const TDocumentoImportacao& Documento)
{
    if (!Documento.IsNFe()) return {};
    const nfe::TNFe& n = Documento.NFe();
    const nfe::TDupCollection& dup = n.Cobr.Dup;
    if (dup.Count() == 0) return {};
    const Currency aPagar = ValorAPagar(Documento);
    Currency soma;
    std::string lista, antes;
    const TDateTime emissao = qv::dateOf(n.Ide.dEmi);
    for (int i = 0; i < dup.Count(); ++i) {
        const nfe::TDupCollectionItem& d = dup.Items(i);
        soma += d.vDup;
        lista += "\rParcela " + std::to_string(i + 1) + ": " + Reais(d.vDup) + ", vencimento " + qv::formatDateBR(d.dVenc);
        // Compared by day, so an installment due on the issue day itself is accepted whatever the
        // hour of issue.
        if (qv::dateOf(d.dVenc) < emissao) {
            lista += " (antes da emissão)";
            if (antes.empty()) antes = std::to_string(i + 1);
        }
    }
    const bool somaDifere = fiscal::ArredondarMoeda2(soma) != fiscal::ArredondarMoeda2(aPagar);
    if (!somaDifere && antes.empty()) return {};
    std::string t = "As parcelas da nota precisam ser conferidas antes de gravar.\rTotal da nota: " +
                    Reais(n.Total.ICMSTot.vNF);
    if (aPagar != n.Total.ICMSTot.vNF) t += "; a pagar: " + Reais(aPagar);
    t += ".\rSoma das parcelas: " + Reais(soma);
    // The difference is signed: 1.000,00 to pay against installments of 990,00 shows 10,00, and
    // installments above the amount show a negative figure.
    if (somaDifere) t += " (diferença de " + Reais(aPagar - soma) + ")";
    t += "." + lista + "\rEmitida em " + qv::formatDateBR(n.Ide.dEmi) +
         ". Corrija os valores e os vencimentos das parcelas na aba de pagamento (ou refaça-as com \"ReParcelar\") "
         "para que somem " + Reais(aPagar) + " e não vençam antes da emissão.";
    return t;
}

// Checks the edited rows and reports the first one due before the issue day. A date that cannot be
// read is passed over here; MontarParcela raises an error for it when the record is built.
std::string ParcelaAntesDaEmissao(const std::vector<TLinhaParcela>& Parcelas, TDateTime Emissao)
{
    const TDateTime emissao = qv::dateOf(Emissao);
    for (const TLinhaParcela& p : Parcelas) {
        const std::optional<TDateTime> v = qv::parseDateBR(qv::trim(p.Vencimento));
        if (v && qv::dateOf(*v) < emissao)
            return "A parcela " + qv::trim(p.Numero) + " vence em " + qv::formatDateBR(*v) + ", antes da emissão da nota (" +
                   qv::formatDateBR(Emissao) + "). Corrija o vencimento na aba de pagamento.";
    }
    return {};
}

// Reads the number in front of an entry such as "12 - Boleto". The character just before the
// hyphen is dropped as the separating blank, so the hyphen at position 3 leaves "12". Without a
// hyphen, or with nothing before it, the reference is 0.
std::int32_t ReferenciaEntrada(const std::string& Entrada)
{
    const std::size_t traco = Entrada.find('-');
    if (traco == std::string::npos || traco < 1) return 0;
    return Inteiro(Entrada.substr(0, traco - 1));
}

// ---------------------------------------------------------------- the aggregate

std::string ModeloRegistro(const std::string& TipoNotaFiscal)
{
    if (TipoNotaFiscal == "Devolução") return "DV";
    if (TipoNotaFiscal == "Transferência") return "TR";
    return "IT";
}

namespace {

// A code outside the list gives an empty text, as in the two functions that follow.
const char* TextoFretePorConta(int codigo)
{
    switch (codigo) {
    case 0: return "0.Emitente";
    case 1: return "1.Destinatário";
    case 2: return "2.Terceiros";
    case 3: return "3.Transp. Próprio Emitente";
    case 4: return "4.Transp. Próprio Destinatário";
    case 9: return "9.Sem Frete";
    default: return "";
    }
}

const char* TextoTipoConsumidor(int codigo)
{
    switch (codigo) {
    case 0: return "0 - Normal";
    case 1: return "1 - Consumidor Final";
    default: return "";
    }
}

const char* TextoPresenca(int codigo)
{
    switch (codigo) {
    case 0: return "0 - Não se aplica";
    case 1: return "1 - Operação presencial";
    case 2: return "2 - Operação Não presencial, pela Internet";
    case 3: return "3 - Operação Não presencial, Teleatendimento";
    case 4: return "4 - NFC-e em operação com entrega em domicílio";
    case 5: return "5 - Operação presencial, fora do estabelecimento";
    case 9: return "9 - Operação Não presencial, outros";
    default: return "";
    }
}

// Blank becomes -1, because Inteiro would make it 0, and 0 is a real code in the text tables
// above: a missing freight mode would read "0.Emitente".
int CodigoInteiro(const std::string& codigo)
{
    const std::int32_t v = Inteiro(codigo);
    return qv::trim(codigo).empty() ? -1 : v;
}

// Fills one payable from an installment row; `quantidade` is the number of rows, over which the
// note's extras are shared. For a note of 1.000,00 with 60,00 freight and 40,00 other costs in two
// rows of 500,00, ValorOriginal is 900,00 and each row gets Valor 450,00, Frete 30,00, Despesa
// 20,00 and ValorTotal 500,00. A CT-e has no such split.
void MontarParcela(TClassRegistro& r, const TDocumentoImportacao& doc, const TEstadoImportacao& e, const TLinhaParcela& linha,
                   std::size_t quantidade)
{
    const bool nfe = doc.IsNFe();
    const bool financeiro = e.MovimentaFinanceiro();
    const Currency valorLinha = Moeda(Numero(linha.Valor, "o valor da parcela"));
    r.DataCadastro = e.DataEntrada;
    r.Descricao = "Registro proveniente de Importação de Nota Fiscal";
    r.Documento = doc.Numero();
    r.TipoRegistro = "D";
    r.Empresa_Ref = Inteiro(e.EmpresaNF);
    // An import that does not touch the finances carries no document type, account or payment
    // form, even if the row shows them.
    r.TipoDocumento_Ref = financeiro ? ReferenciaEntrada(linha.FormaPagamento) : 0;
    r.PlanoContas_Ref = financeiro ? ReferenciaEntrada(linha.Conta) : 0;
    r.FormaPagamento = financeiro ? linha.FormaPagamento : std::string();
    r.Executado = "Não";
    r.NumeroParcela = Inteiro(linha.Numero);
    // The amount of the installment as the installments tab shows it: the payable's total is the
    // sum of its installments' ValorTotal.
    r.ValorTotal = valorLinha;
    r.NotaFiscal_Ref = 0;
    r.Parcela_Ref = 0;
    r.Obs = "Registro proveniente da Importação da Nota Fiscal: " + doc.Numero();
    r.Vencimento = DataDoTexto(linha.Vencimento, "o vencimento da parcela");
    r.Competencia = e.DataEntrada;
    if (nfe) {
        const nfe::TICMSTot& t = doc.NFe().Total.ICMSTot;
        const Currency acrescimos = t.vFrete + t.vOutro + t.vSeg;
        r.ValorOriginal = t.vNF - acrescimos;
        r.Valor = valorLinha - Dividir(acrescimos, quantidade);
        r.ModeloRegistro = ModeloRegistro(e.TipoNotaFiscal);
        if (financeiro) {
            // TiposDocumento and LBanco are read as parallel lists, the bank at the position of
            // the payment form; the loop stops at the shorter one, and without a match Banco_Ref
            // is left alone.
            for (std::size_t i = 0; i < e.TiposDocumento.size() && i < e.LBanco.size(); ++i)
                if (e.TiposDocumento[i] == linha.FormaPagamento) {
                    r.Banco_Ref = Inteiro(e.LBanco[i]);
                    break;
                }
        }
        r.Frete = Dividir(t.vFrete, quantidade);
        r.Despesa = Dividir(t.vSeg + t.vOutro, quantidade);
        r.RateamentoImpostos = Dividir(t.vST, quantidade);
        r.Origem = "NFe";
        r.Devolucao_Ref = e.DevolucaoRef;
        r.OrdemCompra_Ref = e.OrdemCompraRef;
    } else {
        r.ValorOriginal = doc.CTe().vPrest.vTPrest;
        r.Valor = valorLinha;
        r.ModeloRegistro = "PR";
        r.Origem = "CTe";
    }
    r.SetEstoque_Ref(e.EstoqueReferencia);
    // Movimentacao 1 leaves the finances out and 2 leaves the stock out; any other value moves
    // both.
    r.MovimentaFinanceiro = e.Movimentacao == 1 ? "Não" : "Sim";
    r.MovimentaEstoque = e.Movimentacao == 2 ? "Não" : "Sim";
}

// Joins the note's item with its edited row: product, quantity, unit price, batch, dates, CFOP and
// PIS/COFINS come from the row, most other tax figures from the note. The two must belong
// together, which MontarRegistroCompleto ensures by position.
void MontarItem(TClassRegistroItem& it, const nfe::TDetCollectionItem& det, const TLinhaItem& linha)
{
    const nfe::TProd& p = det.Prod;
    const nfe::TICMS& icms = det.Imposto.ICMS;
    const nfe::TIPI& ipi = det.Imposto.IPI;
    it.Registro_Ref = 0;
    it.Produto_Ref = Inteiro(linha.CodigoSistema);
    it.Quantidade = Moeda(Numero(linha.Quantidade, "a quantidade"));
    it.Quantidade_Nota_Fiscal = p.qCom;
    it.ValorUnitario = Numero(linha.ValorUnitario, "o valor unitário");
    it.ValorUnitario_Nota_Fiscal = p.vUnCom;
    it.Desconto = p.vDesc;
    // Worked out in decimal arithmetic and rounded to the cent once, at the end, from the row's
    // quantity and price less the note's discount: 12 x 2,50 - 1,00 = 29,00.
    it.ValorTotal = (qv::Decimal::of(it.Quantidade) * qv::Decimal::ofReadDouble(it.ValorUnitario) - qv::Decimal::of(p.vDesc))
                        .cents();
    it.Serie = linha.Serie;
    if (!qv::trim(linha.Fabricacao).empty()) it.DataFabricacao = DataDoTexto(linha.Fabricacao, "a fabricação");
    if (!qv::trim(linha.Validade).empty()) it.DataValidade = DataDoTexto(linha.Validade, "a validade");
    it.Produto_Desc = p.xProd;
    // The unit and NCM the note gives the item: what the month's tax files declare it by.
    it.Unidade = p.uCom;
    it.Ncm = p.NCM;
    // Five characters hold a dotted code such as "1.102"; for a plain "1102 - Compra" the fifth is
    // a blank, which the trim removes.
    it.Operacao = qv::trim(linha.Cfop.substr(0, 5));
    it.Cst_Icms = qv::trim(linha.CstIcms);
    // The row's amount works as a switch: zero or unreadable leaves base, rate and value unset,
    // while anything else copies the note's figures, not the number typed. The ST group below
    // works the same way.
    if (NaoZero(linha.ValorIcms)) {
        it.BaseCalculo_Icms = icms.vBC;
        it.Icms = icms.pICMS;
        it.Valor_Icms = icms.vICMS;
    }
    it.Cst_Ipi = nfe::CodificarCstIpi(ipi.CST);
    it.CEnq_IPI = ipi.cEnq;
    it.BaseCalculo_Ipi = ipi.vBC;
    it.Ipi = ipi.pIPI;
    it.Valor_Ipi = ipi.vIPI;
    it.Cest = p.CEST;
    if (NaoZero(linha.ValorIcmsSt)) {
        it.Mva = icms.pMVAST;
        it.BaseCalculo_Icms_St = icms.vBCST;
        it.Icms_St = icms.pICMSST;
        it.Valor_Icms_St = icms.vICMSST;
    }
    it.Cst_Pis = linha.CstPis;
    it.Pis = Moeda(Numero(linha.ValorPis, "o PIS"));
    it.Cst_Cofins = linha.CstCofins;
    it.Cofins = Moeda(Numero(linha.ValorCofins, "o COFINS"));
    // The base comes from the note and is recorded only along with a PIS amount above zero.
    it.Valor_Base_PIS_COFINS = it.Pis > Currency() ? det.Imposto.PIS.vBC : Currency();
    it.BaseCalculo_Fcp = icms.vBCFCP;
    it.Fcp = icms.pFCP;
    it.Valor_Fcp = icms.vFCP;
    it.BaseCalculo_Fcp_St = icms.vBCFCPST;
    it.Fcp_St = icms.pFCPST;
    it.Valor_Fcp_St = icms.vFCPST;
    it.Rateio_Frete = p.vFrete;
    it.Rateio_Despesa = p.vSeg + p.vOutro;
    it.BC_ST_Ret = icms.vBCSTRet;
    it.Aliq_ST_Ret = icms.pST;
    it.ICMS_ST_Ret = icms.vICMSSTRet;
    it.ICMS_Substituto = icms.vICMSSubstituto;
    it.BC_FCP_ST_Ret = icms.vBCFCPSTRet;
    it.Aliq_FCP_ST_Ret = icms.pFCPSTRet;
    it.FCP_ST_Ret = icms.vFCPSTRet;
    it.ICMS_Efetivo = icms.pICMSEfet;
    it.TipoItemSped = qv::trim(linha.TipoItem);
}

// Fills the one fiscal note record of the import. Issuer reference, CFOP and entry date come from
// the screen's state; number, key, protocol and totals come from the document.
void MontarNotaFiscal(TClassRNotaFiscal& nf, const TDocumentoImportacao& doc, const TEstadoImportacao& e, TDateTime agora)
{
    const TCabecalhoImportacao cab = doc.Cabecalho();
    nf.Cfop_Ref = e.CfopRef;
    nf.Cfop_Desc = e.CfopDesc;
    nf.SerieXML = cab.Serie;
    nf.ModeloXML = cab.Modelo;
    nf.DataCadastro = e.DataEntrada;
    nf.Empresa_Ref = Inteiro(e.EmpresaNF);
    nf.Ambiente = "P";
    nf.Status = "Importada";
    nf.TipoRegistro = "D";
    nf.Veiculo_Ref = 0;
    if (doc.IsNFe()) {
        const nfe::TNFe& n = doc.NFe();
        nf.Numero = n.Ide.nNF;
        nf.ModeloRegistro = ModeloRegistro(e.TipoNotaFiscal);
        nf.ValorTotal = n.Total.ICMSTot.vNF;
        // Only the first volume group is recorded; with none, the volume fields are left as they
        // are.
        if (n.Transp.Vol.Count() > 0) {
            const nfe::TVolCollectionItem& v = n.Transp.Vol.Items(0);
            nf.Vol_Quantidade = Currency(v.qVol);
            nf.Vol_Especie = LimparTexto(v.esp);
            nf.Vol_Marca = LimparTexto(v.marca);
            nf.Vol_Numeracao = v.nVol;
            nf.Vol_PesoBruto = v.pesoB;
            nf.Vol_PesoLiquido = v.pesoL;
        }
        nf.Chave = n.infNFe.ID;
        nf.Protocolo = n.procNFe.nProt;
        nf.DHRecbto = n.procNFe.dhRecbto;
        // A document without an issue date takes the moment of the import instead.
        nf.DataSaida = n.Ide.dEmi > 0 ? n.Ide.dEmi : agora;
        nf.FretePorConta = TextoFretePorConta(CodigoInteiro(nfe::CodificarModalidadeFrete(n.Transp.modFrete)));
        nf.TipoConsumidor = TextoTipoConsumidor(CodigoInteiro(nfe::CodificarConsumidorFinal(n.Ide.indFinal)));
        nf.PresencaConsumidor = TextoPresenca(CodigoInteiro(nfe::CodificarPresencaComprador(n.Ide.indPres)));
        nf.Devolucao_Ref = e.DevolucaoRef;
    } else {
        const cte::TCTe& t = doc.CTe();
        nf.Numero = t.ide.nCT;
        nf.ModeloRegistro = "PR";
        nf.ValorTotal = t.vPrest.vTPrest;
        nf.Chave = t.infCTe.Id;
        nf.Protocolo = t.procCTe.nProt;
        nf.DHRecbto = t.procCTe.dhRecbto;
        nf.DataSaida = t.ide.dhEmi > 0 ? t.ide.dhEmi : agora;
        nf.CodMunicInicial = std::to_string(t.ide.cMunIni);
        nf.CodMunicFinal = std::to_string(t.ide.cMunFim);
        try {
            const cte::TCST00& g = t.imp.ICMS.ICMS00;
            // The code is written before the figures are copied, so a code that raises an error
            // skips them all. The leading "0" completes three digits, as in the "090" used below.
            nf.CSTIcmsFrete = "0" + dfe::CodificarCSTIcms(g.CST);
            nf.BaseCalculoIcmsFrete = g.vBC;
            nf.AliqIcmsFrete = g.pICMS;
            nf.ValorIcmsFrete = g.vICMS;
        } catch (const std::exception&) {
            // A CST the code table cannot write is kept as "other" (090), without freight ICMS
            // figures the document did not give in that group.
            nf.CSTIcmsFrete = "090";
            nf.BaseCalculoIcmsFrete = nf.AliqIcmsFrete = nf.ValorIcmsFrete = Currency();
        }
    }
}

} // namespace

// Builds everything in memory and saves nothing. An exception from a row's text releases the
// partly built aggregate, so the caller gets either a full one or none.
std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto(const TDocumentoImportacao& Documento,
                                                               const TEstadoImportacao& Estado, TDateTime Agora)
{
    if (!Documento.Carregado()) throw std::runtime_error("Nenhum documento carregado.");
    auto reg = std::make_unique<TClassRegistroCompleto>();
    if (Documento.IsNFe()) {
        const nfe::TDetCollection& det = Documento.NFe().Det;
        // Rows and items are paired by position, so a row removed or added would give an item
        // another one's taxes; the count check stops that. A CT-e has no items, and its rows are
        // ignored.
        if (int(Estado.Itens.size()) != det.Count())
            throw std::runtime_error("As linhas de itens não correspondem aos itens da NF.");
        for (std::size_t i = 0; i < Estado.Itens.size(); ++i)
            MontarItem(reg->ListaRegistroItem->Add(), det.Items(int(i)), Estado.Itens[i]);
    }
    for (const TLinhaParcela& p : Estado.Parcelas)
        MontarParcela(reg->ListaRegistro->Add(), Documento, Estado, p, Estado.Parcelas.size());
    // Added for both kinds of document, even when there are no installment rows.
    MontarNotaFiscal(reg->ListaRNotaFiscal->Add(), Documento, Estado, Agora);
    return reg;
}

} // namespace importacao
