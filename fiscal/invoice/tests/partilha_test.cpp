// ICMS sharing (DIFAL) and destination FCP.
#include <gtest/gtest.h>

#include "uDestinatarioUF.h"
#include "uPartilhaIcms.h"

namespace {

TContextoPartilhaIcms ContextoSPBA()
{
    TContextoPartilhaIcms c;
    c.UFEmitente = "SP";
    c.UFDestinatario = "BA";
    c.InscEstadualCliente = "";
    c.TipoConsumidor = "1 - Consumidor Final";
    c.PresencaConsumidor = "2 - Operação não presencial, pela Internet";
    c.TipoNotaFiscal = "Venda";
    c.RegimeEmitente = "Lucro Presumido";
    return c;
}

TItemPartilhaIcms ItemBase100()
{
    TItemPartilhaIcms it;
    it.Cst_Icms = "000";
    it.Operacao = "6.108";
    it.BaseCalculo_Icms = Currency(100);
    it.Quantidade = Currency(2);
    it.ValorUnitario = 60;
    it.Desconto = Currency(10);
    it.DescontoItem = Currency(5);
    it.Icms = Currency(7);
    it.ICMSESTADO = Currency::parse("20.5");
    it.FCPESTADO = Currency(2);
    return it;
}

} // namespace

TEST(Partilha, VendaDeSPParaBA)
{
    auto r = CalcularPartilhaIcms(ContextoSPBA(), {ItemBase100()});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].PERCENTUAL_PARTILHA, Currency(100));
    EXPECT_EQ(r[0].ICMS_INTERESTADUAL, Currency(7));
    EXPECT_EQ(r[0].BC_UF_DESTINO, Currency(100));
    EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, Currency(2));
    EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency::parse("13.50"));
    EXPECT_EQ(r[0].VALOR_ICMS_UF_REMETENTE, Currency());
    EXPECT_EQ(r[0].isICMSPartilhaItem, "Sim");
}

TEST(Partilha, AliquotaInterestadualEOrigemImportada)
{
    EXPECT_EQ(AliquotaInterestadual("SP", "BA"), Currency(7));
    EXPECT_EQ(AliquotaInterestadual("ES", "SP"), Currency(12));
    EXPECT_EQ(AliquotaInterestadual("SP", "RJ"), Currency(12));
    EXPECT_EQ(AliquotaInterestadual("BA", "SP"), Currency(12));
    EXPECT_EQ(AliquotaInterestadual("SP", "XX"), Currency());
    EXPECT_EQ(AliquotaInterestadual("S", "BA"), Currency());

    for (const char* origem : {"100", "200", "300", "800"}) {
        auto it = ItemBase100();
        it.Cst_Icms = origem;
        auto r = CalcularPartilhaIcms(ContextoSPBA(), {it});
        EXPECT_EQ(r[0].ICMS_INTERESTADUAL, Currency(4)) << origem;
        EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency::parse("16.50")) << origem;
    }
}

TEST(Partilha, AliquotaDestinoZeradaUsaIcmsMenosFcp)
{
    auto it = ItemBase100();
    it.ICMSESTADO = Currency();
    it.Icms = Currency(20);
    auto r = CalcularPartilhaIcms(ContextoSPBA(), {it});
    EXPECT_EQ(r[0].ICMS_UF_DESTINO, Currency(18));
    EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency(11));
}

// A destination rate below the interstate one leaves nothing due (not the difference turned
// positive).
TEST(Partilha, DiferencaNegativaNaoGeraImposto)
{
    auto it = ItemBase100();
    it.ICMSESTADO = Currency(4);
    auto r = CalcularPartilhaIcms(ContextoSPBA(), {it});
    EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency());
    EXPECT_EQ(r[0].VALOR_ICMS_UF_REMETENTE, Currency());
    EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, Currency(2));
}

TEST(Partilha, PortaoFechadoZeraTudo)
{
    struct Caso { const char* nome; void (*ajuste)(TContextoPartilhaIcms&); };
    const Caso casos[] = {
        {"presencial", [](TContextoPartilhaIcms& c) { c.PresencaConsumidor = "1 - Operação presencial"; }},
        {"fora do estabelecimento", [](TContextoPartilhaIcms& c) { c.PresencaConsumidor = "5 - Operação presencial, fora do estabelecimento"; }},
        {"consumidor normal", [](TContextoPartilhaIcms& c) { c.TipoConsumidor = "0 - Normal"; }},
        {"venda interna", [](TContextoPartilhaIcms& c) { c.UFDestinatario = "sp"; }},
        {"outro tipo de nota", [](TContextoPartilhaIcms& c) { c.TipoNotaFiscal = "Devolução"; }},
    };
    for (const Caso& caso : casos) {
        auto c = ContextoSPBA();
        caso.ajuste(c);
        auto r = CalcularPartilhaIcms(c, {ItemBase100(), ItemBase100()});
        ASSERT_EQ(r.size(), 2u);
        for (const auto& x : r) {
            EXPECT_EQ(x.isICMSPartilhaItem, "Não") << caso.nome;
            EXPECT_EQ(x.BC_UF_DESTINO, Currency()) << caso.nome;
            EXPECT_EQ(x.VALOR_ICMS_UF_DESTINO, Currency()) << caso.nome;
        }
    }
}

TEST(Partilha, ItensExcluidos)
{
    struct Caso { const char* nome; void (*ajuste)(TItemPartilhaIcms&); bool partilha; };
    const Caso casos[] = {
        {"CFOP interno", [](TItemPartilhaIcms& i) { i.Operacao = "5.102"; }, false},
        {"CST 40", [](TItemPartilhaIcms& i) { i.Cst_Icms = "040"; }, false},
        {"CSOSN 400", [](TItemPartilhaIcms& i) { i.Cst_Icms = "0400"; }, false},
        {"CFOP de remessa", [](TItemPartilhaIcms& i) { i.Operacao = "6.915"; }, false},
        {"combustivel fora da lista ANP", [](TItemPartilhaIcms& i) { i.CODIGO_ANP = "320101001"; i.Operacao = "6.656"; }, false},
        {"combustivel na lista ANP", [](TItemPartilhaIcms& i) { i.CODIGO_ANP = "820101001"; i.Operacao = "6.656"; }, true},
        {"ANP com CFOP comum", [](TItemPartilhaIcms& i) { i.CODIGO_ANP = "320101001"; i.Operacao = "6.108"; }, true},
    };
    for (const Caso& caso : casos) {
        auto it = ItemBase100();
        caso.ajuste(it);
        EXPECT_EQ(isDifalItem(ContextoSPBA(), it), caso.partilha) << caso.nome;
        auto r = CalcularPartilhaIcms(ContextoSPBA(), {it});
        EXPECT_EQ(r[0].isICMSPartilhaItem, caso.partilha ? "Sim" : "Não") << caso.nome;
    }
}

TEST(Partilha, InscricaoEstadualExigeForcarDifal)
{
    struct { const char* ie; bool forcar; bool partilha; } casos[] = {
        {"123456789", false, false}, {"123456789", true, true},
        {"Isento", false, false}, {" ISENTO ", true, true},
        {"Não Contribuinte", false, true}, {"", false, true},
    };
    for (auto c : casos) {
        auto ctx = ContextoSPBA();
        ctx.InscEstadualCliente = c.ie;
        ctx.isForcarDifal = c.forcar;
        EXPECT_EQ(isDifalItem(ctx, ItemBase100()), c.partilha) << c.ie << c.forcar;
    }
}

// A Simples Nacional seller owes no DIFAL (ADI 5464 struck down the clause that charged it): the
// item carries the sharing with its base and rates and no amounts, unless the destination's row
// says the state's own law charges it.
TEST(Partilha, EmitenteSimplesSoPagaDifalQuandoOEstadoCobra)
{
    auto ctx = ContextoSPBA();
    ctx.UFEmitente = "MG";
    ctx.UFDestinatario = "SP";
    ctx.RegimeEmitente = "Simples Nacional";
    auto it = ItemBase100();
    it.Quantidade = Currency(1);
    it.ValorUnitario = 120;
    it.Desconto = Currency();
    it.DescontoItem = Currency();
    it.BaseCalculo_Icms = Currency();
    it.Icms = Currency(12);
    it.ICMSESTADO = Currency(18);
    it.FCPESTADO = Currency(2);
    for (bool cobra : {false, true}) {
        SCOPED_TRACE(cobra ? "estado cobra" : "sem cobranca");
        it.DifalSimples = cobra;
        auto r = CalcularPartilhaIcms(ctx, {it});
        EXPECT_EQ(r[0].isICMSPartilhaItem, "Sim");
        EXPECT_EQ(r[0].BC_UF_DESTINO, Currency(120));
        EXPECT_EQ(r[0].ICMS_INTERESTADUAL, Currency(12));   // MG -> SP
        EXPECT_EQ(r[0].ICMS_UF_DESTINO, Currency(18));
        // Charged: 120,00 x (18 - 12) % = 7,20, FCP 2 % = 2,40; otherwise nothing.
        EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, cobra ? Currency::parse("7.20") : Currency());
        EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, cobra ? Currency::parse("2.40") : Currency());
        EXPECT_EQ(r[0].VALOR_ICMS_UF_REMETENTE, Currency());
    }
    // A seller outside the Simples pays it whatever the choice: 100,00 x (18 - 12) % = 6,00.
    ctx.RegimeEmitente = "Lucro Presumido";
    it.DifalSimples = false;
    it.BaseCalculo_Icms = Currency(100);
    EXPECT_EQ(CalcularPartilhaIcms(ctx, {it})[0].VALOR_ICMS_UF_DESTINO, Currency(6));
    EXPECT_TRUE(isDifalSimples(" sim "));
    EXPECT_FALSE(isDifalSimples(""));
    EXPECT_FALSE(isDifalSimples("Não"));
}

TEST(Partilha, EmitenteSimplesUsaValorDoItem)
{
    auto ctx = ContextoSPBA();
    ctx.RegimeEmitente = "Simples Nacional";
    auto it = ItemBase100();
    it.BaseCalculo_Icms = Currency();
    it.DifalSimples = true;   // a destination whose law charges it
    auto r = CalcularPartilhaIcms(ctx, {it});
    // 2 x 60 - 10 - 5 = 105
    EXPECT_EQ(r[0].BC_UF_DESTINO, Currency(105));
    EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, Currency::parse("2.10"));
    EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency::parse("14.18")); // 21.53 - 7.35
    EXPECT_EQ(r[0].VALOR_ICMS_UF_REMETENTE, Currency());

    // The freight, insurance and other expenses charged with the item are part of the
    // operation's value: 105 + 10 + 2 + 3 = 120; FCP 2 % 2,40; (20,5 - 7) % 16,20.
    it.Frete = Currency(10);
    it.Seguro = Currency(2);
    it.Despesas = Currency(3);
    r = CalcularPartilhaIcms(ctx, {it});
    EXPECT_EQ(r[0].BC_UF_DESTINO, Currency(120));
    EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, Currency::parse("2.40"));
    EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency::parse("16.20"));   // 24,60 - 8,40
}

TEST(Partilha, EstadoDoDestinatario)
{
    std::vector<TEnderecoDestinatario> enderecos = {{5, "Entrega", "rj"}, {7, "Principal", "mg"}};
    EXPECT_EQ(UFEnderecoPrincipal(enderecos), "MG");
    // The first address whose type begins with "Principal" in any case is found; not being
    // exactly "Principal", it gives way to the first address.
    EXPECT_EQ(UFEnderecoPrincipal({{5, "Entrega", "rj"}, {6, "PRINCIPAL", "ba"}, {7, "Principal", "mg"}}), "RJ");
    std::vector<TEnderecoDestinatario> semExato = {{5, "Entrega", "rj"}, {6, "principal", "ba"}};
    EXPECT_EQ(UFEnderecoPrincipal(semExato), "RJ");
    EXPECT_EQ(UFEnderecoPrincipal({{0, "Principal", "BA"}}), "");

    EXPECT_EQ(ResolverUFDestinatario("", "SP", 10, "55", enderecos), "MG");
    EXPECT_EQ(ResolverUFDestinatario("", "SP", 10, "55", {}), "SP");
    EXPECT_EQ(ResolverUFDestinatario("", "SP", 0, "55", enderecos), "SP");
    EXPECT_EQ(ResolverUFDestinatario("BA", "SP", 10, "65", enderecos), "SP"); // NFC-e: own state
    EXPECT_EQ(ResolverUFDestinatario("BA", "SP", 10, "55", enderecos), "BA");
}

// The shares are worked on the exact base and rate: a product a hair below a half cent stays
// below it, and the Simples base of quantity x unit price is held at four decimals on the exact
// product (3 x 2,00005 = 6,00015, a tie going to the even 6,0002).
TEST(Partilha, ParcelasNoValorExato)
{
    struct Caso {
        const char* nome;
        const char* regime;
        const char* base;
        const char* quantidade;
        double unitario;
        const char* fcp;
        const char* bcDestino, *fcpDestino, *icmsDestino;
        bool baseDupla = false;   // the destination state's row chose "Base dupla"
    };
    const Caso casos[] = {
        // 5001,9999 x 2,0001 % = 100,0449999999: 100,04, never 100,05
        {"quase meio centavo", "Lucro Presumido", "5001.9999", "2", 60, "2.0001", "5001.9999", "100.04", "675.27"},
        {"base do Simples", "Simples Nacional", "100", "3", 2.00005, "2", "6.0002", "0.12", "0.81"},
        // SP -> BA, 1.000,00 at 7 %, BA's internal 20,5 % and FCP 2 %. Single base: 1.000,00 x
        // (20,5 - 7) % = 135,00, FCP 20,00.
        {"base unica", "Lucro Presumido", "1000", "2", 60, "2", "1000", "20.00", "135.00"},
        // Double base: (1.000,00 - 70,00) / (1 - 22,5 %) = 930,00 / 0,775 = 1.200,00; DIFAL
        // 1.200,00 x 20,5 % = 246,00 - 70,00 = 176,00; FCP 1.200,00 x 2 % = 24,00.
        {"base dupla", "Lucro Presumido", "1000", "2", 60, "2", "1200.00", "24.00", "176.00", true},
        // 99,99: interstate 6,9993 -> 7,00; 92,99 / 0,775 = 119,987... -> 119,99; 119,99 x 20,5 % =
        // 24,59795 -> 24,60 - 7,00 = 17,60; FCP 2,3998 -> 2,40.
        {"base dupla com centavos", "Lucro Presumido", "99.99", "2", 60, "2", "119.99", "2.40", "17.60", true},
        // A Simples seller: B = 10 x 100,00 = 1.000,00, the same double base.
        {"base dupla do Simples", "Simples Nacional", "0", "10", 100, "2", "1200.00", "24.00", "176.00", true},
    };
    for (const Caso& caso : casos) {
        auto c = ContextoSPBA();
        c.RegimeEmitente = caso.regime;
        auto it = ItemBase100();
        it.BaseCalculo_Icms = Currency::parse(caso.base);
        it.Quantidade = Currency::parse(caso.quantidade);
        it.ValorUnitario = caso.unitario;
        it.Desconto = Currency();
        it.DescontoItem = Currency();
        it.FCPESTADO = Currency::parse(caso.fcp);
        it.BaseDupla = caso.baseDupla;
        it.DifalSimples = true;   // the Simples rows: a destination whose law charges it
        auto r = CalcularPartilhaIcms(c, {it});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].BC_UF_DESTINO, Currency::parse(caso.bcDestino)) << caso.nome;
        EXPECT_EQ(r[0].VALOR_FCP_UF_DESTINO, Currency::parse(caso.fcpDestino)) << caso.nome;
        EXPECT_EQ(r[0].VALOR_ICMS_UF_DESTINO, Currency::parse(caso.icmsDestino)) << caso.nome;
        EXPECT_EQ(r[0].VALOR_ICMS_UF_REMETENTE, Currency()) << caso.nome;
        EXPECT_EQ(r[0].isICMSPartilhaItem, "Sim") << caso.nome;
    }
    // The rule's text: only "Sim" chooses the double base; a row saved before the choice (empty)
    // keeps the single one.
    EXPECT_TRUE(isBaseDuplaDifal("Sim"));
    EXPECT_TRUE(isBaseDuplaDifal(" SIM "));
    EXPECT_FALSE(isBaseDuplaDifal(""));
    EXPECT_FALSE(isBaseDuplaDifal("Não"));
    // An internal rate with FCP of 100 % leaves no divisor: refused, naming what to revise.
    auto it = ItemBase100();
    it.BaseDupla = true;
    it.ICMSESTADO = Currency(98);
    try {
        CalcularPartilhaIcms(ContextoSPBA(), {it});
        ADD_FAILURE() << "sem recusa";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Revise a tributação do estado"), std::string::npos) << e.what();
    }
}
