/*
 * Picks the CFOP of an invoice item from the kind of note, the operation, the goods and the two
 * states. CfopRespectivo completes the recipient's state, classes the goods, gathers the facts
 * into a Situacao and sends it to the table for that kind of note. A table answers with one code,
 * or with several separated by semicolons in order of preference. CfopSelecionarOpcoes then
 * matches them against the CFOPs the context offers and falls back to the item's current one.
 * Alerts, the log line and a refusal travel back in the result, while the caller's message set
 * lives across calls and keeps an alert from repeating.
 */
#include "uCfopRespectivo.h"

#include "uTextoFiscal.h"

using namespace fiscal::texto;

namespace {

// Nenhuma stops the calculation before any table is reached. The tables have no case of their own
// for ProducaoPropria, MateriaPrima and Consumo, which share the default branch.
enum class Classe { Nenhuma, Revenda, ProducaoPropria, MateriaPrima, Consumo, UsoConsumo, Ativo, Outros };

// Only the first two characters count, so a text such as "04 - x" is own production. An empty
// text, or one with a leading blank, matches nothing and gives Nenhuma.
Classe ClasseMercadoria(const std::string& tipo)
{
    const std::string p = tipo.substr(0, 2);
    if (p == "00") return Classe::Revenda;
    if (p == "04") return Classe::ProducaoPropria;
    if (p == "01") return Classe::MateriaPrima;
    if (p == "02" || p == "09" || p == "10") return Classe::Consumo;
    if (p == "07") return Classe::UsoConsumo;
    if (p == "08") return Classe::Ativo;
    if (p == "99") return Classe::Outros;
    return Classe::Nenhuma;
}

const char* NomeClasse(Classe c)
{
    switch (c) {
    case Classe::Revenda: return "Revenda";
    case Classe::ProducaoPropria: return "Produção Própria";
    case Classe::MateriaPrima: return "Matéria Prima";
    case Classe::Consumo: return "Consumo";
    case Classe::UsoConsumo: return "Uso e Consumo";
    case Classe::Ativo: return "Ativo Imobilizado";
    case Classe::Outros: return "Outros";
    default: return "";
    }
}

// The marker must not be empty, or the search would succeed at each position and the loop would
// not end. Moving past the inserted value keeps a value that contains the marker from being
// replaced again.
std::string Substituir(std::string texto, const std::string& marca, const std::string& valor)
{
    size_t pos = 0;
    while ((pos = texto.find(marca, pos)) != std::string::npos) {
        texto.replace(pos, marca.size(), valor);
        pos += valor.size();
    }
    return texto;
}

// Works on the three digits wherever they stand, with or without the dot: "5.403" and "5.401" both
// become "5.405". 404 is not among them, so "6.404" is left alone.
std::string TrocarPor405(std::string texto)
{
    texto = Substituir(texto, "403", "405");
    texto = Substituir(texto, "402", "405");
    return Substituir(texto, "401", "405");
}

// An empty text gives a null character, which equals none of the digits the callers test for.
char Primeiro(const std::string& s) { return s.empty() ? '\0' : s[0]; }

// 90 and 900 stand in both lists because the code alone does not settle them; Situacao::ST decides
// those two by the ST amount.
const char* const kCstSemST[] = {"00", "02", "20", "40", "41", "50", "51", "53", "90",
                                 "101", "102", "103", "300", "400", "900"};
const char* const kCstComST[] = {"10", "15", "30", "60", "61", "70", "90",
                                 "201", "202", "203", "500", "900"};

template <size_t N>
bool Contem(const char* const (&lista)[N], const std::string& v)
{
    // The comparison is by content, since one side is a std::string.
    for (const char* c : lista)
        if (v == c) return true;
    return false;
}

// Everything one decision needs.
struct Situacao {
    std::string cst;     // without the origin digit
    bool combustivel = false;
    // Settles the N / S choice for 90, 900 and codes found in neither list; for the other codes
    // the lists decide.
    bool comST = false;
    bool mesmoEstado = false;
    bool exterior = false;
    // Also true for a sale outside the establishment, so foraEstabelecimento implies it.
    bool presencial = false;
    bool foraEstabelecimento = false;
    bool consumidorFinal = false;
    bool contribuinte = false;
    std::string modelo;
    bool forcar5405 = false;
    // The goods' ST was retained before (CST 60, CSOSN 500): the seller is the substituted one.
    bool stRetido = false;

    // N / S choice.
    std::string ST(const std::string& n, const std::string& s) const
    {
        // Must come before the list lookups: both lists hold 90 and 900, and the first lookup
        // would otherwise answer "without ST" whatever the amount. CST 90 with an ST amount gives
        // s, without one n.
        if (cst == "90" || cst == "900") return comST ? s : n;
        if (Contem(kCstSemST, cst)) return n;
        if (Contem(kCstComST, cst)) return s;
        // Reached by an unlisted or empty code, where the ST amount is the only evidence left.
        return comST ? s : n;
    }
    // A / B by the states alone (abroad counts as differing).
    std::string Estados(const std::string& a, const std::string& b) const { return mesmoEstado ? a : b; }
    // Three columns by the states alone.
    std::string Colunas(const std::string& mesmo, const std::string& outro, const std::string& ext) const
    {
        // Equal states win over "abroad", so the ext column needs a recipient that is both abroad
        // and different from the issuer.
        if (mesmoEstado) return mesmo;
        return exterior ? ext : outro;
    }
};

// STAnterior turns the interstate resale ST code 6.403 into 6.404 and takes Outros goods through
// the general rules. NaoContribuinte asks for the non-contributor codes, which a registered
// recipient still does not get.
enum class Venda { Normal, STAnterior, NaoContribuinte };

// The order of the tests is the rule: goods class, then inside or outside the state, then fuel,
// and the tax code last. A fuel sale therefore ignores ST altogether. The result may hold two
// candidates, as "6.108;6.102" does.
std::string TabelaVenda(const Situacao& s, Classe c, Venda v)
{
    if (c == Classe::Ativo)
        return s.Colunas("5.551", "6.551", "7.551");
    if (c == Classe::Outros && v != Venda::STAnterior)
        return s.Colunas("5.949", "6.949", "7.949");

    const bool revenda = c == Classe::Revenda;
    const bool naoContrib = v == Venda::NaoContribuinte && !s.contribuinte;
    // A buyer present at the sale is treated as inside the state wherever he lives, even abroad,
    // because this branch is taken before the export one.
    const bool dentro = s.mesmoEstado || s.presencial;
    if (dentro) {
        // Fuel resold within the state gives 5.656 and own production 5.653; a buyer present from
        // another state gives 5.667 for both.
        const std::string combDentro = s.mesmoEstado ? (revenda ? "5.656" : "5.653") : "5.667";
        if (s.combustivel) return combDentro;
        // Decided before the tax code is looked at, so the ST codes play no part in a sale outside
        // the establishment.
        if (s.foraEstabelecimento) {
            if (naoContrib) return revenda ? "5.108" : "5.107";
            return revenda ? "5.104" : "5.103";
        }
        if (revenda) {
            // Within the state, resale with CST 60 gives 5.405. CST 10 to a buyer who is not the
            // final consumer gives 5.403, unless the note is model 55 and the setting forces
            // 5.405.
            const std::string stDentro = s.consumidorFinal || s.stRetido ? "5.405"
                : (s.modelo == "55" && s.forcar5405) ? "5.405" : "5.403";
            return s.ST(naoContrib ? "5.108" : "5.102", stDentro);
        }
        return s.ST(naoContrib ? "5.107" : "5.101", "5.401");
    }
    if (s.exterior) {
        if (s.combustivel)
            return s.consumidorFinal ? "7.667" : (revenda ? "7.654" : "7.651");
        return revenda ? "7.102" : "7.101";
    }
    // Interstate. Goods sold to a recipient that is not an ICMS contributor take 6.108 when the
    // shop has it, else 6.102 (candidates in that order).
    if (revenda) {
        if (s.combustivel) return "6.667";
        // Three outcomes without ST: 6.108 alone when the operation asks for a non-contributor and
        // the recipient is one, 6.102 for a contributor, and both candidates otherwise.
        return s.ST(naoContrib ? "6.108" : s.contribuinte ? "6.102" : "6.108;6.102",
                    v == Venda::STAnterior || s.stRetido ? "6.404" : "6.403");
    }
    if (s.combustivel) return "6.653";
    std::string normal = s.contribuinte ? "6.101" : "6.107";
    if (naoContrib) normal = "6.107";
    return s.ST(normal, "6.401");
}

// Entry codes: 1 for the same state, 2 for another, 3 for abroad. Fuel is tested before ST, and
// imports have a single code whatever the tax code says.
std::string TabelaCompra(const Situacao& s, Classe c)
{
    switch (c) {
    case Classe::Revenda:
        if (s.combustivel) return s.Colunas("1.652", "2.652", "3.652");
        return s.mesmoEstado ? s.ST("1.102", "1.403") : s.exterior ? "3.102" : s.ST("2.102", "2.403");
    case Classe::Ativo: return s.Colunas("1.551", "2.551", "3.551");
    case Classe::UsoConsumo: return s.Colunas("1.556", "2.556", "3.556");
    case Classe::Outros: return s.Colunas("1.949", "2.949", "3.949");
    default:
        if (s.combustivel) return s.Colunas("1.651", "2.651", "3.651");
        return s.mesmoEstado ? s.ST("1.101", "1.401") : s.exterior ? "3.101" : s.ST("2.101", "2.401");
    }
}

// Goods going back to the supplier leave the company, hence codes starting with 5, 6 or 7.
std::string TabelaDevolucaoCompra(const Situacao& s, Classe c)
{
    switch (c) {
    case Classe::Revenda:
        // Tested before fuel, whose codes here know only the same state or another; fuel returned
        // abroad would otherwise get a 6 code.
        if (s.exterior && !s.mesmoEstado) return "7.202";
        if (s.combustivel)
            return s.mesmoEstado ? (s.consumidorFinal ? "5.662" : "5.661") : (s.consumidorFinal ? "6.662" : "6.661");
        return s.mesmoEstado ? s.ST("5.202", "5.411") : s.ST("6.202", "6.411");
    case Classe::UsoConsumo:
        return s.mesmoEstado ? s.ST("5.556", "5.413") : s.exterior ? "7.556" : s.ST("6.556", "6.413");
    case Classe::Ativo:
        return s.mesmoEstado ? s.ST("5.553", "5.412") : s.exterior ? "7.553" : s.ST("6.553", "6.412");
    case Classe::Outros: return s.Colunas("5.949", "6.949", "7.949");
    default:
        if (s.exterior && !s.mesmoEstado) return "7.201";
        if (s.combustivel) return s.Estados("5.660", "6.660");
        return s.mesmoEstado ? s.ST("5.201", "5.410") : s.ST("6.201", "6.410");
    }
}

// Goods coming back from a customer are an entry, hence 1, 2 or 3. UsoConsumo has no case here and
// takes the default branch with own production.
std::string TabelaDevolucaoVenda(const Situacao& s, Classe c)
{
    switch (c) {
    case Classe::Revenda:
        if (s.exterior && !s.mesmoEstado) return "3.202";
        if (s.combustivel) return s.Estados("1.662", "2.662");
        return s.mesmoEstado ? s.ST("1.202", "1.411") : s.ST("2.202", "2.411");
    case Classe::Ativo: return s.Colunas("1.553", "2.553", "3.553");
    case Classe::Outros: return s.Colunas("1.949", "2.949", "3.949");
    default:
        if (s.exterior && !s.mesmoEstado) return "3.201";
        if (s.combustivel) return s.Estados("1.662", "2.662");
        return s.mesmoEstado ? s.ST("1.201", "1.410") : s.ST("2.201", "2.410");
    }
}

// Only Outros has a column for abroad; for the other classes a recipient abroad counts as another
// state and gets a 2 code.
std::string TabelaTransferenciaEntrada(const Situacao& s, Classe c)
{
    switch (c) {
    case Classe::Revenda:
        if (s.combustivel) return s.Estados("1.659", "2.659");
        return s.mesmoEstado ? s.ST("1.152", "1.409") : s.ST("2.152", "2.409");
    case Classe::Ativo: return s.Estados("1.552", "2.552");
    case Classe::UsoConsumo: return s.Estados("1.557", "2.557");
    case Classe::Outros: return s.Colunas("1.949", "2.949", "3.949");
    default:
        if (s.combustivel) return s.Estados("1.658", "2.658");
        return s.mesmoEstado ? s.ST("1.151", "1.408") : s.ST("2.151", "2.408");
    }
}

std::string TabelaTransferenciaSaida(const Situacao& s, Classe c)
{
    switch (c) {
    case Classe::Revenda: {
        // Presence counts as inside the state for resale goods only; the other classes go by the
        // states alone.
        const bool dentro = s.mesmoEstado || s.presencial;
        if (s.combustivel) return dentro ? "5.659" : "6.659";
        return dentro ? s.ST("5.152", "5.409") : s.ST("6.152", "6.409");
    }
    case Classe::UsoConsumo: return s.Estados("5.557", "6.557");
    case Classe::Ativo: return s.Estados("5.552", "6.552");
    case Classe::Outros: return s.Colunas("5.949", "6.949", "7.949");
    default:
        if (s.combustivel) return s.Estados("5.658", "6.658");
        return s.mesmoEstado ? s.ST("5.151", "5.408") : s.ST("6.151", "6.408");
    }
}

// Unlike Colunas, this lets presence keep the sale inside: a buyer present from another state
// gives 5.949, not 6.949.
std::string OutraSaida(const Situacao& s)
{
    if (!s.mesmoEstado && !s.presencial) return s.exterior ? "7.949" : "6.949";
    return "5.949";
}

// Five characters hold a dotted code such as "5.102"; from "5102 - x" the cut leaves a blank that
// the trimming removes.
std::string Primeiros5(const std::string& s) { return Aparar(s.substr(0, 5)); }

} // namespace

// The common form for comparing codes: "5.102" and "5102 - x" both give "5102". Cutting at four
// keeps digits of a description out.
std::string CfopSomenteDigitos(const std::string& Texto)
{
    return SoDigitos(Texto).substr(0, 4);
}

// Returns the candidate as the table wrote it, not as the matching list spells it.
std::string CfopSelecionarOpcoes(const std::string& Candidatos, const TContextoCfop& ctx,
                                 std::set<std::string>& ListaCfopMensagem, TResultadoCfop& Resultado)
{
    std::string texto = Candidatos;
    if (ctx.ModeloNF == "65")
        texto = TrocarPor405(texto);

    std::vector<std::string> candidatos;
    size_t inicio = 0;
    // The <= lets the last piece be read when no semicolon closes it. "6.108;6.102;" yields two
    // codes and an empty piece, which is dropped.
    while (inicio <= texto.size()) {
        size_t fim = texto.find(';', inicio);
        if (fim == std::string::npos) fim = texto.size();
        const std::string peca = texto.substr(inicio, fim - inicio);
        if (!Aparar(peca).empty()) candidatos.push_back(Aparar(peca));
        inicio = fim + 1;
    }

    // Candidates form the outer loop, so their order decides and not that of the list on offer:
    // 6.108 wins over 6.102 even if 6.102 is listed first.
    for (const std::string& c : candidatos) {
        const std::string d = CfopSomenteDigitos(c);
        for (const std::string& item : ctx.CfopsDisponiveis)
            if (CfopSomenteDigitos(item) == d)
                return c;
    }
    // The local base is consulted only when no candidate is on offer, so a second choice on offer
    // beats a first choice found only here.
    for (const std::string& c : candidatos) {
        const std::string d = CfopSomenteDigitos(c);
        for (const std::string& codigo : ctx.CfopsBaseLocalCompativeis)
            if (CfopSomenteDigitos(codigo) == d)
                return c;
    }
    // The key is the candidate text after the 405 exchange. A repeated text adds neither alert nor
    // log line, but still falls back to the current CFOP below.
    if (!ListaCfopMensagem.count(texto)) {
        if (ctx.ModeloNF == "65")
            Resultado.LinhaLog = "NFCe.CfopSelecionarOpcoes: opcoes=" + texto + "; selecionado=" + ctx.CfopAtual
                + "; tipoNota=" + ctx.TipoNotaFiscalTexto + "; tipoOperacao=" + ctx.TipoOperacaoTexto
                + "; tipoRegistro=" + ctx.TipoRegistroTela + "; datasetTipoRegistro=" + ctx.TipoRegistro;
        Resultado.Alertas.push_back(Substituir(
            "Alerta#CFOP correspondente (<S1>) não existe na base de dados ou não possui o mesmo modelo de NF. "
            "Será utilizado um CFOP disponível, verifique antes de emitir.", "<S1>", texto));
        ListaCfopMensagem.insert(texto);
    }
    return Primeiros5(ctx.CfopAtual);
}

// An unusable goods type, note type or combination returns early with an alert and without
// choosing a CFOP, so callers must read the alerts as well as the code.
TResultadoCfop CfopRespectivo(const std::string& Cst, const std::string& CodAnp,
                              const std::string& TipoMercadoria, const std::string& Produto,
                              const std::string& TipoNotaFiscal, const std::string& TipoOperacao,
                              Currency Icms_St, const TContextoCfop& ContextoEntrada,
                              std::set<std::string>& ListaCfopMensagem)
{
    // A working copy, so the completed state and note type do not reach the caller's context.
    TContextoCfop ctx = ContextoEntrada;
    TResultadoCfop r;

    // 1. Recipient state completion.
    if (ctx.ModeloNF == "65" && Aparar(ctx.UFDestinatario).empty())
        ctx.UFDestinatario = ctx.UFEmitente;
    // The main address comes first and the issuer's state is the last resort, which makes the
    // operation internal. Without a company id the state stays blank and is later compared as
    // such.
    if (Aparar(ctx.UFDestinatario).empty() && ctx.vidEmpresa > 0) {
        ctx.UFDestinatario = UFEnderecoPrincipal(ctx.EnderecosDestinatario);
        if (ctx.ModeloNF == "65" || Aparar(ctx.UFDestinatario).empty())
            ctx.UFDestinatario = ctx.UFEmitente;
    }
    if (ctx.TipoNotaFiscalTexto.empty())
        ctx.TipoNotaFiscalTexto = TipoNotaFiscal;

    // 3. Goods class.
    if (TipoMercadoria.empty())
        r.Alertas.push_back(Substituir("Alerta#Tipo Mercadoria do produto <S1> em branco.", "<S1>", Produto));
    // A blank type ends here too, so it raises both the blank-type alert and this one.
    const Classe classe = ClasseMercadoria(TipoMercadoria);
    if (classe == Classe::Nenhuma) {
        r.Alertas.push_back(Substituir(
            "Alerta#Tipo Mercadoria do produto <S1> não é permitido para emissão de Nota Fiscal.", "<S1>", Produto));
        return r;
    }

    Situacao s;
    // Drops the origin digit: "060" gives "60" and "0102" gives "102". A text of one character or
    // none leaves an empty code, and the ST amount then decides.
    s.cst = Cst.size() > 1 ? Cst.substr(1) : std::string();
    s.combustivel = !Aparar(CodAnp).empty();
    s.comST = Icms_St != Currency();
    // The states are compared as written, so both must arrive in the same spelling.
    s.mesmoEstado = ctx.UFEmitente == ctx.UFDestinatario;
    s.exterior = Maiusculas(ctx.UFDestinatario) == "EX";
    s.presencial = Primeiro(ctx.PresencaConsumidor) == '1' || Primeiro(ctx.PresencaConsumidor) == '5';
    s.foraEstabelecimento = Primeiro(ctx.PresencaConsumidor) == '5';
    s.consumidorFinal = Primeiro(ctx.TipoConsumidor) == '1';
    // Any other nonblank text counts as a registration; the two phrases must match exactly,
    // accents included.
    s.contribuinte = ctx.InscEstadualCliente != "Isento" && ctx.InscEstadualCliente != "Não Contribuinte"
                     && !Aparar(ctx.InscEstadualCliente).empty();
    s.modelo = ctx.ModeloNF;
    s.forcar5405 = ctx.NFeForcarCFOP5405ST;
    s.stRetido = s.cst == "60" || s.cst == "500";

    // Writes straight into the result, marking the note as a debit note of the given type.
    auto debito = [&](const char* tipo) {
        r.Finalidade = "6 - Débito";
        r.TipoDebito = tipo;
    };

    // 4. Dispatch.
    std::string cfop;
    // Set only when TabelaVenda chose the code. Operations 001, 005 and 024 leave it false and so
    // skip the last 405 exchange and the refusal at the end.
    bool tabelaVenda = false;
    const std::string& op = TipoOperacao;
    if (TipoNotaFiscal == "Venda") {
        if (classe == Classe::UsoConsumo) {
            std::string msg = "Alerta#Tipo Mercadoria do produto <S1>, (<S3>),  não é permitido para emissão de Nota Fiscal do tipo <S2>.";
            msg = Substituir(msg, "<S1>", Produto);
            msg = Substituir(msg, "<S2>", TipoNotaFiscal);
            msg = Substituir(msg, "<S3>", NomeClasse(classe));
            r.Alertas.push_back(msg);
            return r;
        }
        if (op == "001") cfop = OutraSaida(s);
        else if (op == "005") cfop = s.Estados("5.114", "6.114");
        else if (op == "008") { cfop = TabelaVenda(s, classe, Venda::STAnterior); tabelaVenda = true; }
        else if (op == "022") { cfop = TabelaVenda(s, classe, Venda::NaoContribuinte); tabelaVenda = true; }
        else if (op == "024") { cfop = s.Estados("5.922", "6.922"); debito("06 - Pagamento Antecipado"); }
        else { cfop = TabelaVenda(s, classe, Venda::Normal); tabelaVenda = true; }
    } else if (TipoNotaFiscal == "Compra") {
        if (op == "018") cfop = s.Estados("1.949", "2.949");
        else if (op == "020") cfop = s.Estados("1.933", "2.933");
        else cfop = TabelaCompra(s, classe);
    } else if (TipoNotaFiscal == "Devolução") {
        // "D" means a customer's return and is tested first, so operation 001 has no effect on it;
        // otherwise the goods go back to a supplier.
        if (ctx.TipoRegistro == "D") cfop = TabelaDevolucaoVenda(s, classe);
        else if (op == "001") cfop = OutraSaida(s);
        else cfop = TabelaDevolucaoCompra(s, classe);
    } else if (TipoNotaFiscal == "Perda de Estoque") {
        cfop = "5.927";
        debito("07 - Perda Em Estoque");
    } else if (TipoNotaFiscal == "Transferência") {
        // "C" marks goods going out, with codes 5 and 6; any other record type is an entry, with 1
        // and 2. The operation numbers are separate for each side, and one not listed falls to the
        // transfer table.
        if (ctx.TipoRegistro == "C") {
            if (op == "001") cfop = OutraSaida(s);
            else if (op == "003") cfop = (!s.mesmoEstado && !s.presencial) ? "6.920" : "5.920";
            else if (op == "004") cfop = s.Estados("5.917", "6.917");
            else if (op == "007") cfop = s.Estados("5.908", "6.908");
            else if (op == "009") cfop = s.Estados("5.916", "6.916");
            else if (op == "011") cfop = s.Estados("5.910", "6.910");
            else if (op == "012") cfop = classe == Classe::ProducaoPropria ? s.Estados("5.124", "6.124")
                                                                            : s.Estados("5.902", "6.902");
            else if (op == "013") cfop = s.Estados("5.902", "6.902");
            else if (op == "014") cfop = s.Estados("5.903", "6.903");
            else if (op == "016") cfop = s.Estados("5.901", "6.901");
            else if (op == "017") { cfop = "5.927"; debito("07 - Perda Em Estoque"); }
            else if (op == "021") cfop = s.Estados("5.915", "6.915");
            else if (op == "023") cfop = s.Estados("5.912", "6.912");
            else if (op == "026") cfop = s.Estados("5.909", "6.909");
            else cfop = TabelaTransferenciaSaida(s, classe);
        } else {
            if (op == "002") cfop = s.Estados("1.910", "2.910");
            else if (op == "006") cfop = s.Estados("1.911", "2.911");
            else if (op == "010") cfop = s.Estados("1.909", "2.909");
            else if (op == "015") cfop = classe == Classe::ProducaoPropria ? s.Estados("1.124", "2.124")
                                                                            : s.Estados("1.902", "2.902");
            else if (op == "019") cfop = s.Estados("1.915", "2.915");
            else if (op == "027") cfop = s.Estados("1.409", "2.409");
            else cfop = TabelaTransferenciaEntrada(s, classe);
        }
    } else {
        r.Alertas.push_back("Alerta#Tipo Nota Fiscal não comtemplado.");
        return r;
    }

    // 5. Check against the CFOPs on offer.
    r.Cfop = CfopSelecionarOpcoes(cfop + ";", ctx, ListaCfopMensagem, r);
    // The candidates were already exchanged during selection, but the fallback to the current CFOP
    // was not: a current "5.403" becomes "5.405" only here.
    if (tabelaVenda && ctx.ModeloNF == "65")
        r.Cfop = TrocarPor405(r.Cfop);
    // A sale of goods whose ST was retained before takes the substituted seller's CFOP and keeps
    // the goods' own tax code: another CFOP would bring its own rule (a credit on ST goods).
    const std::string pedido = tabelaVenda && ctx.ModeloNF == "65" ? TrocarPor405(cfop) : cfop;
    // Compares by digits, so a fallback that happens to be the requested code passes. With CST 60,
    // 5.405 not found and a current CFOP of 5.102, 5102 differs from 5405 and the item is refused.
    // The fallback code stays in the result, so Recusa must be checked before using it.
    if (tabelaVenda && s.stRetido && (pedido == "5.405" || pedido == "6.404")
        && CfopSomenteDigitos(r.Cfop) != CfopSomenteDigitos(pedido))
        r.Recusa = "O produto " + Produto + " tem o ICMS-ST retido anteriormente (CST/CSOSN " + s.cst
                   + ") e a venda dele pede o CFOP " + pedido + ", que não está cadastrado para este modelo de nota. "
                   "Cadastre o CFOP " + pedido + " com a tributação da mercadoria já substituída e calcule de novo: "
                   "outro CFOP trocaria a tributação do item.";
    return r;
}
