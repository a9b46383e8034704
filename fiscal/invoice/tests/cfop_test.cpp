// Counterpart CFOP decision tables and the check against the CFOPs on offer.
#include <gtest/gtest.h>

#include "uCfopRespectivo.h"

namespace {

// Every CFOP of the tables is on offer, so the decision itself is what comes back.
TContextoCfop Contexto(const std::string& emit = "SP", const std::string& dest = "SP")
{
    // The defaults describe a sale inside SP, on model 55, to a registered recipient. A test
    // overrides just the fields it is about, so a change here shifts the starting point of the
    // tests that call this helper.
    TContextoCfop c;
    c.UFEmitente = emit;
    c.UFDestinatario = dest;
    c.ModeloNF.assign("55");
    c.InscEstadualCliente.assign("123456");
    // One character. In the tables 'C' rows expect exit codes, which start with 5, 6 or 7, and 'D'
    // rows expect entry codes, which start with 1, 2 or 3.
    c.TipoRegistro.assign(1, 'C');
    c.PresencaConsumidor = "2 - Operação não presencial, pela Internet";
    c.TipoConsumidor = "0 - Normal";
    // This is the CFOP that comes back when no candidate is on offer. A result of 5.102 may
    // therefore be a decision or a fallback, and the absence of an alert is what tells them apart.
    c.CfopAtual = "5.102 - Venda de mercadoria";
    // Digits 1 to 3 are entries and 5 to 7 exits. CFOP has no group 4, so it is skipped, which
    // leaves 6 groups of 900 codes, 5400 in all.
    for (int d = 1; d <= 7; ++d) {
        if (d == 4) continue;
        // Starting at 100 keeps three digits after the dot, so the texts have the form "5.102 -
        // Descricao", with the code in front of the description.
        for (int n = 100; n <= 999; ++n)
            c.CfopsDisponiveis.push_back(std::to_string(d) + "." + std::to_string(n) + " - Descricao");
    }
    return c;
}

// One row of a decision table, filled by position. Nearly all fields are strings, so two swapped
// values still compile and merely test something else. Keep the order when adding a row, and add a
// new field together with its value in the rows.
struct Caso {
    const char* nome;
    // The tax code is either a three-digit CST ("060") or a CSOSN padded to four digits ("0500").
    // A non-empty anp makes the item a fuel: the rows use both "810101001" and plain "1". An empty
    // one means ordinary goods.
    std::string cst, anp, tipo, nota, operacao;
    // The ST value as text, parsed by Decidir. It matters for codes that do not settle ST
    // themselves: CST 090 gives 5.403 with "5" and 5.102 with "0".
    const char* st;
    std::string emit, dest, presenca, consumidor, ie, registro;
    std::string esperado;
};

// Runs one row through CfopRespectivo and returns the CFOP. The model and the 5.405 switch are
// parameters rather than row fields, so one row can be tried under several configurations.
std::string Decidir(const Caso& k, const std::string& modelo = "55", bool forcar5405 = false)
{
    auto c = Contexto(k.emit, k.dest);
    c.PresencaConsumidor = k.presenca;
    c.TipoConsumidor = k.consumidor;
    c.InscEstadualCliente = k.ie;
    c.TipoRegistro = k.registro;
    c.ModeloNF = modelo;
    c.NFeForcarCFOP5405ST = forcar5405;
    // The set is new for each row, so nothing that one row leaves in it can influence the alerts
    // of the next.
    std::set<std::string> lista;
    auto r = CfopRespectivo(k.cst, k.anp, k.tipo, "P1", k.nota, k.operacao, Currency::parse(k.st), c, lista);
    // Since the whole range of codes is on offer, an alert means the decision fell back or
    // rejected the input. Without this check, a fallback to 5.102 would pass unnoticed in the rows
    // that expect 5.102.
    EXPECT_TRUE(r.Alertas.empty()) << k.nome << ": " << (r.Alertas.empty() ? "" : r.Alertas[0]);
    return r.Cfop;
}

// Presence texts, shorter than the one in Contexto but with the same kind of leading number. P2
// keeps the leading 2 of the default; P1 and P5 select the counter sale and the sale outside the
// establishment.
const std::string P2 = "2 - Internet", P1 = "1 - Presencial", P5 = "5 - Presencial fora";
const std::string N = "0 - Normal", F = "1 - Consumidor Final";

} // namespace

// The first digit follows the two states, with presence able to override it. Resale goods from SP
// to RJ give 6.102 over the Internet but 5.102 at the counter, even to EX. Fixed assets (type 08)
// keep 6.551 at the counter, and operation 005 gives 6.114 even for EX with presence.
TEST(Cfop, TabelasDeVenda)
{
    // Rows come in near pairs that differ in one input, so a failure points at the rule. CST 000
    // with an ST value of 5 stays 5.102, while CST 090 with the same 5 moves to 5.403. Type 00
    // ends in 102 or 403 where type 04 ends in 101 or 401. Presence 5 wins over ST: CST 060 with a
    // value of 9 gives 5.104.
    const Caso casos[] = {
        // ST retained before (CST 60, CSOSN 500): the seller is the substituted one, 5.405 inside
        // the state and 6.404 to another, never the substitute's 5.403 / 6.403.
        {"revenda CST 60 sem ST, interna", "060", "", "00 - Revenda", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.405"},
        {"revenda CST 60 interestadual", "060", "", "00", "Venda", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.404"},
        {"CSOSN 500 interestadual", "0500", "", "00", "Venda", "000", "0", "MG", "SP", P2, N, "1", "C", "6.404"},
        {"revenda CST 10 interna, substituto", "010", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.403"},
        {"revenda CST 00 com ST: lista decide", "000", "", "00", "Venda", "000", "5", "SP", "SP", P2, N, "1", "C", "5.102"},
        {"revenda CST 90 com ST: valor decide", "090", "", "00", "Venda", "000", "5", "SP", "SP", P2, N, "1", "C", "5.403"},
        {"revenda CST 90 sem ST", "090", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.102"},
        {"CSOSN 500 na lista com ST", "0500", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.405"},
        {"CSOSN 900 pelo valor", "0900", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.102"},
        {"CST desconhecido com ST", "099", "", "00", "Venda", "000", "1", "SP", "SP", P2, N, "1", "C", "5.403"},
        {"ST interna a consumidor final", "060", "", "00", "Venda", "000", "0", "SP", "SP", P2, F, "1", "C", "5.405"},
        {"presencial de outro estado", "000", "", "00", "Venda", "000", "0", "SP", "RJ", P1, N, "1", "C", "5.102"},
        {"nao presencial de outro estado", "000", "", "00", "Venda", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.102"},
        {"interestadual com ST", "010", "", "00", "Venda", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.403"},
        {"combustivel presencial de outro estado", "000", "810101001", "00", "Venda", "000", "0", "SP", "RJ", P1, N, "1", "C", "5.667"},
        {"combustivel interno revenda", "000", "810101001", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.656"},
        {"combustivel interno producao", "000", "810101001", "04", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.653"},
        {"combustivel interestadual", "000", "810101001", "00", "Venda", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.667"},
        {"fora do estabelecimento revenda", "060", "", "00", "Venda", "000", "9", "SP", "SP", P5, N, "1", "C", "5.104"},
        {"fora do estabelecimento producao", "010", "", "04", "Venda", "000", "9", "SP", "RJ", P5, N, "1", "C", "5.103"},
        {"producao interna com ST", "010", "", "04", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.401"},
        {"producao interestadual contribuinte", "000", "", "04", "Venda", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.101"},
        {"producao interestadual nao contribuinte", "000", "", "04", "Venda", "000", "0", "SP", "RJ", P2, N, "Isento", "C", "6.107"},
        {"exportacao revenda", "000", "", "00", "Venda", "000", "0", "SP", "EX", P2, N, "1", "C", "7.102"},
        {"exportacao combustivel consumidor final", "000", "1", "00", "Venda", "000", "0", "SP", "EX", P2, F, "1", "C", "7.667"},
        {"exportacao combustivel", "000", "1", "01", "Venda", "000", "0", "SP", "EX", P2, N, "1", "C", "7.651"},
        {"EX presencial e venda interna", "000", "", "00", "Venda", "000", "0", "SP", "EX", P1, N, "1", "C", "5.102"},
        {"ativo interno", "000", "", "08", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", "5.551"},
        {"ativo presencial de outro estado", "000", "", "08", "Venda", "000", "0", "SP", "RJ", P1, N, "1", "C", "6.551"},
        {"outros exterior", "000", "", "99", "Venda", "000", "0", "SP", "EX", P2, N, "1", "C", "7.949"},
        {"ST anterior interestadual", "060", "", "00", "Venda", "008", "0", "SP", "RJ", P2, N, "1", "C", "6.404"},
        {"ST anterior, outros segue demais classes", "060", "", "99", "Venda", "008", "0", "SP", "RJ", P2, N, "1", "C", "6.401"},
        {"nao contribuinte isento, revenda", "000", "", "00", "Venda", "022", "0", "SP", "SP", P2, N, "Isento", "C", "5.108"},
        {"mesma revenda na operacao 000", "000", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "Isento", "C", "5.102"},
        {"nao contribuinte interestadual", "000", "", "00", "Venda", "022", "0", "SP", "RJ", P2, N, "Não Contribuinte", "C", "6.108"},
        {"nao contribuinte com ST mantem ST", "060", "", "00", "Venda", "022", "0", "SP", "SP", P2, N, "Isento", "C", "5.405"},
        {"022 contribuinte sem mudanca", "000", "", "04", "Venda", "022", "0", "SP", "SP", P2, N, "123", "C", "5.101"},
        {"outra saida", "000", "", "00", "Venda", "001", "0", "SP", "RJ", P2, N, "1", "C", "6.949"},
        {"outra saida presencial", "000", "", "00", "Venda", "001", "0", "SP", "RJ", P1, N, "1", "C", "5.949"},
        {"operacao 005", "000", "", "00", "Venda", "005", "0", "SP", "EX", P1, N, "1", "C", "6.114"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all the failing rows,
    // identified by name.
    for (const Caso& k : casos)
        EXPECT_EQ(Decidir(k), k.esperado) << k.nome;
}

TEST(Cfop, StInternaPorModeloEConfiguracao)
{
    // The last field stays empty because Decidir does not read it; the expected codes are in the
    // assertions.
    const Caso k{"ST interna", "010", "", "00", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", ""};
    EXPECT_EQ(Decidir(k, "55", false), "5.403");
    EXPECT_EQ(Decidir(k, "55", true), "5.405");
    EXPECT_EQ(Decidir(k, "65", false), "5.405");
    // Type 04 sold from SP to SP. The sales table expects 5.401 for these values on model 55, so
    // the difference below comes from the model alone.
    const Caso interestadual{"producao ST", "010", "", "04", "Venda", "000", "0", "SP", "SP", P2, N, "1", "C", ""};
    EXPECT_EQ(Decidir(interestadual, "65"), "5.405"); // 5.401 becomes 5.405 on NFC-e
}

// Goods whose ST was retained before, with no 5.405 / 6.404 registered: the item is refused,
// saying which CFOP to register, instead of taking the available CFOP and its rule (a CSOSN 101
// with a credit on ST goods).
TEST(Cfop, StRetidaSemOCfopDoSubstituidoERecusada)
{
    // The destination picks the group that the refusal must name: from MG, "MG" asks for 5.405 and
    // "SP" for 6.404.
    struct Linha {
        const char* cst;
        const char* dest;
        const char* pedido;
    };
    // CSOSN 0500 and CST 060 both mark ST retained earlier, so both must lead to the refusal
    // inside the state.
    for (const Linha& l : {Linha{"0500", "MG", "5.405"}, Linha{"060", "MG", "5.405"}, Linha{"0500", "SP", "6.404"}}) {
        SCOPED_TRACE(std::string(l.cst) + " para " + l.dest);
        auto c = Contexto("MG", l.dest);
        // A plain sale code is on offer for either destination. Something could be taken in each
        // row, which makes the refusal a decision and not the result of an empty offer.
        c.CfopsDisponiveis = {"5.102 - Venda de mercadoria", "6.102 - Venda de mercadoria"};
        std::set<std::string> lista;
        auto r = CfopRespectivo(l.cst, "", "00", "P1", "Venda", "000", Currency(), c, lista);
        // ASSERT stops here when there is no refusal, because the lines below dereference the
        // optional.
        ASSERT_TRUE(r.Recusa.has_value());
        // Just the fragments that matter are searched for, the CFOP to register and the product
        // code, so the rest of the message may be reworded freely.
        EXPECT_NE(r.Recusa->find("Cadastre o CFOP " + std::string(l.pedido)), std::string::npos) << *r.Recusa;
        EXPECT_NE(r.Recusa->find("P1"), std::string::npos) << *r.Recusa;
    }
    // With the CFOP registered it is taken, with no refusal; goods without retained ST fall
    // back to the available CFOP as before (with the alert).
    auto c = Contexto("MG", "MG");
    // CfopAtual is still 5.102, so a result of 5.405 can come from the decision and not from the
    // fallback.
    c.CfopsDisponiveis = {"5.102 - Venda de mercadoria", "5.405 - Venda de mercadoria substituida"};
    std::set<std::string> lista;
    auto r = CfopRespectivo("0500", "", "00", "P1", "Venda", "000", Currency(), c, lista);
    EXPECT_FALSE(r.Recusa.has_value());
    EXPECT_EQ(r.Cfop, "5.405");
    c.CfopsDisponiveis = {"5.102 - Venda de mercadoria"};
    // CSOSN 0201 carries ST of its own, here 18, and not ST retained before. The missing ST code
    // therefore leads to the fallback, which is CfopAtual, 5.102, and not to a refusal.
    r = CfopRespectivo("0201", "", "00", "P1", "Venda", "000", Currency(18), c, lista);
    EXPECT_FALSE(r.Recusa.has_value());
    EXPECT_EQ(r.Cfop, "5.102");
}

// TipoRegistro gives the direction where the note type alone is ambiguous. "Devolução" with 'D' is
// a customer returning a sale (1.411), and with 'C' it is the shop returning a purchase (5.202).
TEST(Cfop, CompraDevolucaoTransferenciaEPerda)
{
    // Presence does not act alike everywhere. A transfer of resale goods from SP to RJ with
    // presence drops to 5.152, yet one of own production stays 6.151 and a purchase for own use
    // stays 2.556. A stock loss is 5.927 even with RJ as destination. Operation 012 depends on the
    // goods: type 04 gives 6.124, type 00 gives 5.902.
    const Caso casos[] = {
        {"compra revenda interna", "000", "", "00", "Compra", "000", "0", "SP", "SP", P2, N, "1", "D", "1.102"},
        {"compra revenda com ST", "060", "", "00", "Compra", "000", "0", "SP", "RJ", P2, N, "1", "D", "2.403"},
        {"compra importacao combustivel", "000", "1", "00", "Compra", "000", "0", "SP", "EX", P2, N, "1", "D", "3.652"},
        {"compra uso e consumo", "000", "", "07", "Compra", "000", "0", "SP", "RJ", P1, N, "1", "D", "2.556"},
        {"compra operacao 018", "000", "", "00", "Compra", "018", "0", "SP", "EX", P2, N, "1", "D", "2.949"},
        {"compra operacao 020", "000", "", "00", "Compra", "020", "0", "SP", "SP", P2, N, "1", "D", "1.933"},
        {"devolucao de venda", "060", "", "00", "Devolução", "000", "0", "SP", "SP", P2, N, "1", "D", "1.411"},
        {"devolucao de venda uso e consumo", "000", "", "07", "Devolução", "000", "0", "SP", "RJ", P2, N, "1", "D", "2.201"},
        {"devolucao de venda do exterior", "000", "", "00", "Devolução", "000", "0", "SP", "EX", P2, N, "1", "D", "3.202"},
        {"devolucao de compra", "000", "", "00", "Devolução", "000", "0", "SP", "SP", P2, N, "1", "C", "5.202"},
        {"devolucao de compra combustivel consumidor final", "000", "1", "00", "Devolução", "000", "0", "SP", "RJ", P2, F, "1", "C", "6.662"},
        {"devolucao de compra ativo com ST", "010", "", "08", "Devolução", "000", "0", "SP", "RJ", P2, N, "1", "C", "6.412"},
        {"devolucao outra saida", "000", "", "00", "Devolução", "001", "0", "SP", "SP", P2, N, "1", "C", "5.949"},
        {"perda de estoque", "000", "", "00", "Perda de Estoque", "000", "0", "SP", "RJ", P2, N, "1", "C", "5.927"},
        {"transferencia revenda presencial", "000", "", "00", "Transferência", "000", "0", "SP", "RJ", P1, N, "1", "C", "5.152"},
        {"transferencia producao presencial", "000", "", "04", "Transferência", "000", "0", "SP", "RJ", P1, N, "1", "C", "6.151"},
        {"transferencia saida 003", "000", "", "00", "Transferência", "003", "0", "SP", "RJ", P2, N, "1", "C", "6.920"},
        {"transferencia saida 012 producao", "000", "", "04", "Transferência", "012", "0", "SP", "RJ", P2, N, "1", "C", "6.124"},
        {"transferencia saida 012 revenda", "000", "", "00", "Transferência", "012", "0", "SP", "SP", P2, N, "1", "C", "5.902"},
        {"transferencia outros exterior", "000", "", "99", "Transferência", "000", "0", "SP", "EX", P2, N, "1", "C", "7.949"},
        {"transferencia entrada revenda ST", "060", "", "00", "Transferência", "000", "0", "SP", "SP", P2, N, "1", "D", "1.409"},
        {"transferencia entrada 015 producao", "000", "", "04", "Transferência", "015", "0", "SP", "RJ", P2, N, "1", "D", "2.124"},
        {"transferencia entrada combustivel", "000", "1", "01", "Transferência", "000", "0", "SP", "RJ", P2, N, "1", "D", "2.658"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(Decidir(k), k.esperado) << k.nome;
}

// Covers the extra fields that come with some CFOPs. The debit type follows either from the note
// type (stock loss) or from the operation (024 on a sale), and an ordinary sale must leave the
// purpose unset.
TEST(Cfop, FinalidadeDeDebito)
{
    std::set<std::string> lista;
    // The recipient is in BA, but the loss is still booked with a code of group 5.
    auto r = CfopRespectivo("000", "", "00", "P1", "Perda de Estoque", "000", Currency(), Contexto("SP", "BA"), lista);
    EXPECT_EQ(r.Cfop, "5.927");
    // value_or turns a missing value into an empty text, so it shows up as a plain mismatch and no
    // empty optional is dereferenced.
    EXPECT_EQ(r.Finalidade.value_or(""), "6 - Débito");
    EXPECT_EQ(r.TipoDebito.value_or(""), "07 - Perda Em Estoque");
    r = CfopRespectivo("000", "", "00", "P1", "Venda", "024", Currency(), Contexto("SP", "BA"), lista);
    EXPECT_EQ(r.Cfop, "6.922");
    EXPECT_EQ(r.TipoDebito.value_or(""), "06 - Pagamento Antecipado");
    // The result is replaced as a whole, so a purpose left over from the calls above cannot show
    // up here.
    r = CfopRespectivo("000", "", "00", "P1", "Venda", "000", Currency(), Contexto(), lista);
    EXPECT_FALSE(r.Finalidade.has_value());
}

// Rejected input gives an empty CFOP plus an alert, not an exception. The texts are compared
// whole, so any change to their wording, spacing or spelling must be repeated here.
TEST(Cfop, AlertasDeTipoDeMercadoriaEDeNota)
{
    std::set<std::string> lista;
    // A blank goods type raises two alerts in a fixed order: first that it is blank, then that it
    // is not permitted.
    auto r = CfopRespectivo("000", "", "", "P9", "Venda", "000", Currency(), Contexto(), lista);
    EXPECT_EQ(r.Cfop, "");
    // The size is asserted before the elements are read, since indexing past the end of a vector
    // is undefined.
    ASSERT_EQ(r.Alertas.size(), 2u);
    EXPECT_EQ(r.Alertas[0], "Alerta#Tipo Mercadoria do produto P9 em branco.");
    EXPECT_EQ(r.Alertas[1], "Alerta#Tipo Mercadoria do produto P9 não é permitido para emissão de Nota Fiscal.");

    r = CfopRespectivo("000", "", "05 - Subproduto", "P9", "Venda", "000", Currency(), Contexto(), lista);
    EXPECT_EQ(r.Cfop, "");
    ASSERT_EQ(r.Alertas.size(), 1u);

    // Type 07 is refused because of the note type, not in general: the purchase table accepts it
    // and expects 2.556. That is why this message names "Venda".
    r = CfopRespectivo("000", "", "07 - Uso", "P9", "Venda", "000", Currency(), Contexto(), lista);
    EXPECT_EQ(r.Cfop, "");
    ASSERT_EQ(r.Alertas.size(), 1u);
    EXPECT_EQ(r.Alertas[0], "Alerta#Tipo Mercadoria do produto P9, (Uso e Consumo),  não é permitido para emissão de Nota Fiscal do tipo Venda.");

    // The goods type is valid here, so the single alert is about the note type.
    r = CfopRespectivo("000", "", "00", "P9", "Remessa", "000", Currency(), Contexto(), lista);
    EXPECT_EQ(r.Cfop, "");
    ASSERT_EQ(r.Alertas.size(), 1u);
    EXPECT_EQ(r.Alertas[0], "Alerta#Tipo Nota Fiscal não comtemplado.");
}

TEST(Cfop, SelecaoEntreOsCfopsDisponiveis)
{
    auto c = Contexto();
    // The current CFOP is listed first and is not the one asked for, so picking the first entry or
    // keeping the current one would both give 5.405 and fail the checks for 5.102.
    c.CfopsDisponiveis = {"5.405 - Venda ST", "5.102 - Venda de mercadoria"};
    c.CfopAtual = "5.405 - Venda ST";
    std::set<std::string> lista;
    TResultadoCfop r;
    EXPECT_EQ(CfopSelecionarOpcoes("5.102;", c, lista, r), "5.102");
    // Candidates are tried from left to right. 6.102 is not on offer, the empty piece between the
    // two semicolons is passed over, and 5.102 is found, all without an alert.
    EXPECT_EQ(CfopSelecionarOpcoes("6.102;;5.102;", c, lista, r), "5.102");
    EXPECT_TRUE(r.Alertas.empty());

    // Not on offer: the current CFOP, and one alert per candidate text.
    EXPECT_EQ(CfopSelecionarOpcoes("6.108;", c, lista, r), "5.405");
    // The repeated call uses the same set and the same result object, and still leaves one alert,
    // not two.
    EXPECT_EQ(CfopSelecionarOpcoes("6.108;", c, lista, r), "5.405");
    ASSERT_EQ(r.Alertas.size(), 1u);
    EXPECT_EQ(r.Alertas[0], "Alerta#CFOP correspondente (6.108;) não existe na base de dados ou não possui o mesmo modelo de NF. Será utilizado um CFOP disponível, verifique antes de emitir.");
    // The log line belongs to model 65; on model 55 the fallback leaves only the alert.
    EXPECT_FALSE(r.LinhaLog.has_value());

    // Local base: a compatible registry row makes the candidate usable.
    c.CfopsBaseLocalCompativeis = {"6108"};
    TResultadoCfop r2;
    // The registry row holds bare digits, "6108", while the candidate is dotted. The match has to
    // ignore the dot, and the code comes back in dotted form although it is not among the CFOPs on
    // offer.
    EXPECT_EQ(CfopSelecionarOpcoes("6.108;", c, lista, r2), "6.108");

    // NFC-e: 403 becomes 405 before the search, and an unavailable code is logged.
    c.ModeloNF = "65";
    c.TipoNotaFiscalTexto = "Venda";
    TResultadoCfop r3;
    // 5.403 is not on offer, but its replacement 5.405 is, so this is a real match.
    EXPECT_EQ(CfopSelecionarOpcoes("5.403;", c, lista, r3), "5.405");
    // 5.949 is found nowhere and the current CFOP comes back. The value equals that of the
    // previous call, so the log line is what proves the fallback.
    EXPECT_EQ(CfopSelecionarOpcoes("5.949;", c, lista, r3), "5.405");
    ASSERT_TRUE(r3.LinhaLog.has_value());
    // rfind with position 0 tests for a prefix, so whatever follows the note type is left open.
    // The doubled semicolon is the candidate's own, followed by the field separator.
    EXPECT_EQ(r3.LinhaLog->rfind("NFCe.CfopSelecionarOpcoes: opcoes=5.949;; selecionado=5.405 - Venda ST; tipoNota=Venda", 0), 0u);

    // Dots, letters, spaces and dashes are dropped wherever they stand, which is what lets dotted
    // and bare codes be compared.
    EXPECT_EQ(CfopSomenteDigitos("5.102 - Venda"), "5102");
    EXPECT_EQ(CfopSomenteDigitos("a1b"), "1");
}

TEST(Cfop, EstadoDoDestinatarioCompletado)
{
    std::set<std::string> lista;
    auto c = Contexto("SP", "");
    // No recipient known: the state stays blank and counts as another state.
    auto r = CfopRespectivo("000", "", "00", "P1", "Venda", "000", Currency(), c, lista);
    EXPECT_EQ(r.Cfop, "6.102");
    // A known recipient whose main address is in SP.
    c.vidEmpresa = 3;
    // The state is in lower case on purpose: "sp" must count as equal to the issuer's "SP", or the
    // sale would become 6.102.
    c.EnderecosDestinatario = {{1, "Principal", "sp"}};
    EXPECT_EQ(CfopRespectivo("000", "", "00", "P1", "Venda", "000", Currency(), c, lista).Cfop, "5.102");
    // A known recipient without address: the issuer's state.
    c.EnderecosDestinatario.clear();
    EXPECT_EQ(CfopRespectivo("000", "", "00", "P1", "Venda", "000", Currency(), c, lista).Cfop, "5.102");
    // NFC-e with a blank state: the issuer's.
    auto nfce = Contexto("SP", "");
    // No recipient is set here either. Model 55 gave 6.102 in that situation, so the model alone
    // makes the difference.
    nfce.ModeloNF = "65";
    EXPECT_EQ(CfopRespectivo("000", "", "00", "P1", "Venda", "000", Currency(), nfce, lista).Cfop, "5.102");
}

// An interstate sale of goods for resale to a recipient that is not an ICMS contributor (a
// consumer with a CPF, "Isento", "Não Contribuinte") takes 6.108 where the shop registered it, and
// 6.102 where it did not, without a warning; a contributor's stays 6.102, and ST goods keep theirs.
TEST(Cfop, InterestadualANaoContribuintePede6108QuandoCadastrado)
{
    // The flag controls whether 6.108 is on offer, so the same buyer can be tried with and without
    // it: an empty registration gives 6.108 in one row and 6.102 in the other.
    struct Linha {
        const char* nome;
        std::string cst, ie;
        bool com6108;
        std::string esperado;
    };
    const Linha linhas[] = {
        {"consumidor sem IE, 6.108 cadastrado", "0102", "", true, "6.108"},
        {"isento, 6.108 cadastrado", "000", "Isento", true, "6.108"},
        {"nao contribuinte, 6.108 cadastrado", "000", "Não Contribuinte", true, "6.108"},
        {"consumidor sem IE, so 6.102", "0102", "", false, "6.102"},
        {"contribuinte, 6.108 cadastrado", "000", "110042490114", true, "6.102"},
        {"ST a consumidor sem IE", "010", "", true, "6.403"},
    };
    for (const Linha& l : linhas) {
        auto c = Contexto("SP", "RJ");
        c.InscEstadualCliente = l.ie;
        // The buyer is a final consumer in all the rows, the contributor's included, so the split
        // between 6.102 and 6.108 must come from the state registration.
        c.TipoConsumidor = F;
        // CfopAtual remains 5.102, which is neither on offer nor expected in any row. A fallback
        // would therefore be seen at once.
        c.CfopsDisponiveis = {"6.102 - Venda", "6.403 - Venda com ST"};
        if (l.com6108) c.CfopsDisponiveis.push_back("6.108 - Venda a nao contribuinte");
        std::set<std::string> lista;
        const auto r = CfopRespectivo(l.cst, "", "00 - Mercadoria para Revenda", "P1", "Venda", "000", Currency(), c, lista);
        EXPECT_EQ(r.Cfop, l.esperado) << l.nome;
        // A missing 6.108 must pass silently to 6.102, unlike an ordinary candidate that is not on
        // offer, which raises an alert.
        EXPECT_TRUE(r.Alertas.empty()) << l.nome << ": " << (r.Alertas.empty() ? "" : r.Alertas[0]);
    }
}
