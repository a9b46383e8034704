/*
 * Checks the rule and text methods of the two print option classes by calling them directly on
 * small notes held in memory, with no report or dataset involved. One test covers options and
 * setters that reset one another, one the detail texts of a single item, and one the additional
 * information block that joins several such texts. Each test keeps changing the same note and
 * options between assertions, so an expectation depends on the statements above it and reordering
 * them changes the result.
 */
#include "FscNFeDANFEClass.h"

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// Gives a layout 4.00 note with one item worth 200,00. That value is the base of the percentage
// ManterValAprox is expected to print: 30 of 200 is 15%.
TNFe NotaComItem()
{
    TNFe n;
    n.infNFe.Versao = 4.0;
    auto& d = n.Det.New();
    d.Prod.cProd = "P1";
    d.Prod.xProd = "Produto";
    d.Prod.vProd = Currency::fromDouble(200);
    return n;
}

} // namespace

TEST(DANFERegras, OptionsDefaultsAndWriteRules)
{
    TFscNFeDANFEClass d;
    EXPECT_EQ(d.DetVeiculos.bits(), 26378u);
    EXPECT_EQ(d.DetMedicamentos.bits(), 31u);
    // A custom percentage is stored only while the mode is ptPersonalizado. Written under
    // ptValorNF, the 7.5 is ignored and reads back as 0.
    d.AtribuirTributosPercentual(TPercentualTributos::ptValorNF);
    d.AtribuirTributosPercentualPersonalizado(7.5);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    d.AtribuirTributosPercentual(TPercentualTributos::ptPersonalizado);
    d.AtribuirTributosPercentualPersonalizado(7.5);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 7.5);
    // In custom mode the stored 7.5 is returned and the three amounts play no part.
    EXPECT_EQ(d.ManterVTribPerc(10, 100, 200), 7.5);
    // Leaving ptPersonalizado also clears the stored percentage. In this mode the second argument
    // is the base: 10 over 200 gives 5, where 400 would give 2.5.
    d.AtribuirTributosPercentual(TPercentualTributos::ptValorProdutos);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(10, 200, 400), 5);
    // As an amount the discount comes back unchanged. As a percentage it is measured against 10 x
    // 2 = 20, so 5 becomes 25, and a zero quantity yields 0 instead of a division by zero.
    EXPECT_EQ(d.ManterVDesc(Currency::fromDouble(5), 10, 2), 5);
    d.ImprimeDescPorPercentual = true;
    EXPECT_DOUBLE_EQ(d.ManterVDesc(Currency::fromDouble(5), 10, 2), 25);
    EXPECT_EQ(d.ManterVDesc(Currency::fromDouble(5), 10, 0), 0);
    // With idaiComValor the discount column stays only for a non-zero total, and 0.01 is enough;
    // idaiSempre keeps it even at 0.
    d.ImprimeDescAcrescItem = TImprimeDescAcrescItem::idaiComValor;
    EXPECT_FALSE(d.ManterColunaDesconto(0));
    EXPECT_TRUE(d.ManterColunaDesconto(0.01));
    d.ImprimeDescAcrescItem = TImprimeDescAcrescItem::idaiSempre;
    EXPECT_TRUE(d.ManterColunaDesconto(0));

    TFscNFeDANFCEClass c;
    EXPECT_EQ(c.LarguraBobina, 302);
    // The two layouts exclude each other: choosing two lines switches one line off, and switching
    // two lines off does not bring one line back.
    c.AtribuirImprimeEmUmaLinha(true);
    c.AtribuirImprimeEmDuasLinhas(true);
    EXPECT_FALSE(c.ImprimeEmUmaLinha());
    EXPECT_TRUE(c.ImprimeEmDuasLinhas());
    c.AtribuirImprimeEmDuasLinhas(false);
    EXPECT_FALSE(c.ImprimeEmDuasLinhas());
    EXPECT_FALSE(c.ImprimeEmUmaLinha());
}

TEST(DANFERegras, ItemDetailTexts)
{
    TFscNFeDANFEClass d;
    // Without line breaks the details are joined by " - ", which the literal texts expected below
    // rely on.
    d.QuebraLinhaEmDetalhamentos = false;
    TNFe n = NotaComItem();
    auto& prod = n.Det[0].Prod;
    // A vehicle without chassis prints nothing.
    prod.veicProd.xCor = "AZUL";
    EXPECT_EQ(d.ManterVeiculos(n, 0), "");
    prod.veicProd.chassi = "9BW";
    prod.veicProd.anoMod = 2024;
    std::string v = d.ManterVeiculos(n, 0);
    // rfind with position 0 is a "starts with" test. The chassis comes before the colour although
    // the colour was assigned first, so the method fixes the order.
    EXPECT_EQ(v.rfind(" - CHASSI: 9BW - NOME DA COR: AZUL - ", 0), 0u) << v;
    EXPECT_NE(v.find("ANO DO MODELO: 2024 - "), std::string::npos) << v;

    auto& m = prod.med.New();
    m.cProdANVISA = "1234";
    m.vPMC = Currency::fromDouble(12.5);
    // Only the PMC is selected, yet the ANVISA registration is printed as well under layout 4.00.
    d.DetMedicamentos = TDetMedicamentos{dm_vPMC};
    EXPECT_EQ(d.ManterMedicamentos(n, 0), " - Registro ANVISA 1234 - PMC: R$12,50 - ");
    // Under layout 3.10, with lot and quantity selected, the registration and the PMC no longer
    // appear although both are still filled in. The quantity takes three decimals.
    n.infNFe.Versao = 3.10;
    m.nLote = "L1";
    m.qLote = Currency::fromDouble(2);
    d.DetMedicamentos = TDetMedicamentos{dm_nLote, dm_qLote};
    EXPECT_EQ(d.ManterMedicamentos(n, 0), " - LOTE: L1 - QTD: 2,000 - ");

    auto& comb = prod.comb;
    comb.encerrante.nBico = 3;
    EXPECT_EQ(d.ManterCombustivel(n, 0), "");  // no ANP product: nothing, even with a meter
    comb.cProdANP = 210203001;
    comb.UFcons = "SP";
    comb.encerrante.nTanque = 1;
    comb.encerrante.vEncIni = Currency::fromDouble(1000);
    comb.encerrante.vEncFin = Currency::fromDouble(1050.5);
    EXPECT_EQ(d.ManterCombustivel(n, 0), " - CÓD. PRODUTO ANP: 210203001 - UF DE CONSUMO: SP - ENCERRANTE - BICO: 3 - "
                                         "TANQUE: 1 - NO INÍCIO: 1.000,000 - NO FINAL: 1.050,500 - ");

    auto& r = prod.rastro.New();
    r.nLote = "A";
    r.dVal = qv::encodeDate(2025, 3, 9);
    EXPECT_EQ(d.ManterRastro(n, 0), " - LOTE: A - VAL: 09/03/2025 - ");
    // An empty selection removes the whole text, including the leading separator.
    d.DetRastros = TDetRastros{};
    EXPECT_EQ(d.ManterRastro(n, 0), "");

    n.Det[0].Imposto.vTotTrib = Currency::fromDouble(30);
    d.ExibeTotalTributosItem = true;
    EXPECT_EQ(d.ManterValAprox(n, 0), " - Val Aprox Tributos: 30,00 (15,00%)");
    // Position 9 lies outside the one-item list and gives an empty text, not an exception.
    EXPECT_EQ(d.ManterValAprox(n, 9), "");
}

TEST(DANFERegras, AdditionalInformationOfTheDanfe)
{
    TFscNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    TNFe n = NotaComItem();
    auto& r1 = n.Ide.NFref.New();
    // Digits 21 and 22 of an access key hold the document model: 55 here and 65 in the next key,
    // which is what separates the "NFe Ref.:" and "NFCe Ref.:" titles.
    r1.refNFe = "35240112345678000190550010000001231000001234";
    auto& r2 = n.Ide.NFref.New();
    r2.refNFe = "35240112345678000190650010000001231000001234";
    auto& r3 = n.Ide.NFref.New();
    r3.refCTe = "35240112345678000190570010000001231000001234";
    // r2 is read after r3 was added, so New() must keep references to earlier elements valid.
    EXPECT_EQ(TFscNFeDANFEClass::TituloChaveReferenciada(r2.refNFe), "NFCe Ref.:");
    const std::string refs = d.ManterDocreferenciados(n);
    EXPECT_EQ(refs.rfind("NFe Ref.:(3524 0112 3456 7800 0190 5500 1000 0001 2310 0000 1234), NFCe Ref.:(", 0), 0u) << refs;
    EXPECT_NE(refs.find(", CTe Ref.:("), std::string::npos) << refs;
    EXPECT_EQ(refs.substr(refs.size() - 3), " - ");

    EXPECT_EQ(d.ManterContingencia(n), "");
    n.Ide.tpEmis = dfe::TFscTipoEmissao::teSVCAN;
    // The closing "|" marks a line break, which ManterInformacoesDadosAdicionais later turns into
    // a carriage return and line feed.
    EXPECT_EQ(d.ManterContingencia(n), "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS|");
    n.procNFe.cStat = 100;
    n.procNFe.nProt = "135";
    n.procNFe.dhRecbto = qv::encodeDateTime(2024, 1, 5, 10, 20, 30, 0);
    // The authorization data is complete, but under teSVCAN no protocol text is given. The same
    // data prints once the emission type is teFSDA.
    EXPECT_EQ(d.ManterProtocolo(n), "");
    n.Ide.tpEmis = dfe::TFscTipoEmissao::teFSDA;
    EXPECT_EQ(d.ManterProtocolo(n), "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135 05/01/2024 10:20:30|");

    auto& p1 = n.pag.New();
    p1.tPag = TTipoPagamento::fpDinheiro;
    p1.vPag = Currency::fromDouble(50);
    auto& p2 = n.pag.New();
    p2.tPag = TTipoPagamento::fpCartaoCredito;
    p2.vPag = Currency::fromDouble(150);
    d.ExibeCampoDePagamento = TInformacoesDePagamento::eipAdicionais;
    const std::string pag = d.ManterPagamentos(n);
    EXPECT_EQ(pag.rfind("Pagamento(s): (", 0), 0u) << pag;
    EXPECT_NE(pag.find(" R$50,00, "), std::string::npos) << pag;
    EXPECT_EQ(pag.substr(pag.size() - 4), ") - ");

    n.Dest.ISUF = "999";
    n.InfAdic.infCpl = "Obrigado";
    const std::string tudo = d.ManterInformacoesDadosAdicionais(n);
    // The order is fixed: protocol, SUFRAMA, payments. The protocol leads because tpEmis is still
    // teFSDA from above.
    EXPECT_EQ(tudo.rfind("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135 05/01/2024 10:20:30\r\nINSCRIÇÃO SUFRAMA: 999\r\nPagamento(s)", 0), 0u)
        << tudo;
    EXPECT_NE(tudo.find("Obrigado"), std::string::npos);
    EXPECT_EQ(tudo.find('|'), std::string::npos);

    TFscNFeDANFCEClass c;
    p2.tBand = TBandeiraCartao::bcVisa;
    p2.cAut = "77";
    c.DescricaoPagamentos = TDescricaoPagamentos{icaTipo, icaBandeira, icaAutorizacao};
    EXPECT_NE(c.ManterDescricaoPagamentos(p2).find("- Aut: 77"), std::string::npos);
    // With only the card brand selected and none informed, the description is a single space, not
    // an empty text.
    p2.tBand = TBandeiraCartao::bcNaoInformado;
    c.DescricaoPagamentos = TDescricaoPagamentos{icaBandeira};
    EXPECT_EQ(c.ManterDescricaoPagamentos(p2), " ");
}
