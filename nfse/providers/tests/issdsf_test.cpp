// ISSDSF and ISSCampinas 1.00 and Siat (one flat layout), ISSDSF and ISSCampinas 2.03 (ABRASF 2).
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kISSDSF = 9400014, kISSDSF203 = 9400015, kCampinas = 9400016, kCampinas203 = 9400017, kSiat = 9400018;

// Puts "NumeroNota" into every text, which marks it as an NFS-e. Cases that need an RPS write
// their own root instead.
std::string nota(const std::string& dentro) { return "<Nota><NumeroNota>1</NumeroNota>" + dentro + "</Nota>"; }

// Two items of 100 and 50 make services of 150, and one deduction of 30 leaves a base of 120. The
// rate is given as the percentage 5, not as a fraction.
const char* kItensEDeducao = "<Itens><Item><ValorTotal>100.00</ValorTotal></Item><Item><ValorTotal>50.00</ValorTotal></Item></Itens>"
                             "<Deducoes><Deducao><ValorDeduzir>30.00</ValorDeduzir></Deducao></Deducoes>"
                             "<CodigoAtividade>1</CodigoAtividade><AliquotaAtividade>5</AliquotaAtividade>";

} // namespace

TEST(ISSDSF, NotaERpsComoOGolden)
{
    // The three classes of the flat layout read alike.
    for (int cidade : {kISSDSF, kCampinas, kSiat}) {
        // One dump serves all three cities, so a change that affects a single class shows up as a
        // mismatch for that city.
        proprios::conferirComGolden(cidade, "issdsf_nfse.xml", "issdsf_nfse.dump");
        proprios::conferirComGolden(cidade, "issdsf_rps.xml", "issdsf_rps.dump");
    }
}

TEST(ISSDSF, ProvedoresECodigos)
{
    // Starts without a city, so Cidade has to be called before the first use of Provedor.
    Ambiente a;
    struct Caso {
        int cidade;
        const char* classe;
        TLayout layout;
        // The value "\\s\\n" is four characters, a backslash, an s, a backslash and an n, and not
        // a real line break.
        const char* quebra;
        TmodoEnvio modo;
    } casos[] = {{kISSDSF, "TFscNFSeProviderISSDSF", TLayout::loProprio, "<br >", TmodoEnvio::meLoteSincrono},
                 {kISSDSF203, "TFscNFSeProviderISSDSF203", TLayout::loABRASF, ";", TmodoEnvio::meAutomatico},
                 {kCampinas, "TFscNFSeProviderISSCampinas", TLayout::loProprio, "<br >", TmodoEnvio::meLoteSincrono},
                 {kCampinas203, "TFscNFSeProviderISSCampinas203", TLayout::loABRASF, "\\s\\n", TmodoEnvio::meAutomatico},
                 {kSiat, "TFscNFSeProviderSiat", TLayout::loProprio, "<br >", TmodoEnvio::meLoteAssincrono}};
    for (const auto& c : casos) {
        a.Cidade(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.classe);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.classe;
        EXPECT_EQ(a.Provedor().ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        // The sending mode is compared just for the rows with their own layout; meAutomatico in
        // the two loABRASF rows takes no part in the check.
        if (c.layout == TLayout::loProprio) {
            EXPECT_EQ(a.Provedor().ConfigGeral().ModoEnvio, c.modo) << c.classe;
        }
    }
    // The loop ended on kSiat, so the city must be chosen again before these settings are read.
    a.Cidade(kISSDSF);
    EXPECT_EQ(a.Provedor().ConfigSchemas().ConsultarSeqRps, "ConsultaSeqRps.xsd");
    EXPECT_EQ(a.Provedor().ConfigSchemas().GerarNFSe, "***");
    EXPECT_EQ(a.Provedor().ConfigMsgDados().CancelarNFSe.DocElemento, "ReqCancelamentoNFSe");
    EXPECT_EQ(a.Provedor().ConfigMsgDados().PrefixoTS, "tipos");
    a.Cidade(kISSDSF203);
    EXPECT_EQ(a.Provedor().ConfigWebServices().AtribVerLote, "versao");
    EXPECT_TRUE(a.Provedor().ConfigAssinar().ConsultarNFSe);

    bool ok = false;
    for (int cidade : {kISSDSF, kSiat}) {
        a.Cidade(cidade);
        EXPECT_EQ(a.Provedor().StrToTipoDeducao(ok, "Deducao de Valor"), TTipoDeducao::tdDeducaoVal);
        EXPECT_EQ(a.Provedor().StrToTipoDeducao(ok, "despesas com subempreitada"), TTipoDeducao::tdSubEmpreitada);
        // A text outside the table gives tdNenhum rather than an actual kind of deduction.
        EXPECT_EQ(a.Provedor().StrToTipoDeducao(ok, "outra"), TTipoDeducao::tdNenhum);
        EXPECT_EQ(a.Provedor().TipoDeducaoToStr(TTipoDeducao::tdConstrucaoCivil), "Mapa de Const. Civil");
        // A kind with no text of its own is written as an empty string.
        EXPECT_EQ(a.Provedor().TipoDeducaoToStr(TTipoDeducao::tdPercentual), "");
    }
}

TEST(ISSDSF, CasosDaLeitura)
{
    Ambiente a(kISSDSF);
    // Kind: "NumeroNota" or "NumeroNFe".
    const TNFSe& nfe = a.Ler("<Nota><NumeroNFe>33</NumeroNFe></Nota>");
    EXPECT_EQ(nfe.tpXML, TtpXML::txmlNFSe);
    EXPECT_EQ(nfe.Numero, "33");
    EXPECT_EQ(a.Ler("<RPS><NumeroRPS>1</NumeroRPS></RPS>").tpXML, TtpXML::txmlRPS);

    // Totals with withholding, and without.
    struct Total {
        // The tax is 5% of the full 150, which is 7.5, and not 5% of the base of 120. With "R" it
        // is withheld and also leaves the net value: 150 - 30 - 7.5 = 112.5. With "A" nothing is
        // withheld and the net value is 150 - 30 = 120. The note's total stays at 150 in both
        // rows, before the deduction.
        const char* recolhimento;
        double issRetido, liquido;
    } totais[] = {{"R", 7.5, 112.5}, {"A", 0, 120}};
    for (const auto& t : totais) {
        const TNFSe& n = a.Ler(nota(std::string(kItensEDeducao) + "<TipoRecolhimento>" + t.recolhimento + "</TipoRecolhimento>"));
        const auto& v = n.Servico.Valores;
        EXPECT_DOUBLE_EQ(v.ValorServicos, 150) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.ValorDeducoes, 30) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.ValorIss, 7.5) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.ValorIssRetido, t.issRetido) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.ValorLiquidoNfse, t.liquido) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.BaseCalculo, 120) << t.recolhimento;
        EXPECT_DOUBLE_EQ(v.ValorTotalNotaFiscal, 150) << t.recolhimento;
    }
    // Nature of the operation.
    struct Natureza {
        // The second and third rows share the operation "C" and differ in "Tributacao" alone: "F"
        // gives no4 and "C" gives no3. With none of these elements the nature is no1.
        const char* elementos;
        TnfseNaturezaOperacao natureza;
    } naturezas[] = {{"<CodigoAtividade>1</CodigoAtividade><Operacao>A</Operacao><MunicipioPrestacao>6001</MunicipioPrestacao>",
                      TnfseNaturezaOperacao::no2},
                     {"<CodigoAtividade>1</CodigoAtividade><Operacao>C</Operacao><Tributacao>F</Tributacao>", TnfseNaturezaOperacao::no4},
                     {"<CodigoAtividade>1</CodigoAtividade><Operacao>C</Operacao><Tributacao>C</Tributacao>", TnfseNaturezaOperacao::no3},
                     {"<CodigoAtividade>1</CodigoAtividade><Operacao>D</Operacao><Tributacao>K</Tributacao>", TnfseNaturezaOperacao::no5},
                     {"", TnfseNaturezaOperacao::no1}};
    for (const auto& n : naturezas) EXPECT_EQ(a.Ler(nota(n.elementos)).NaturezaOperacao, n.natureza) << n.elementos;

    // The customer is read only with a name; the status letters.
    const TNFSe& semNome = a.Ler(nota("<CPFCNPJTomador>1</CPFCNPJTomador><SituacaoRPS>c</SituacaoRPS>"));
    // The document number "1" was in the text, but without "RazaoSocialTomador" the whole customer
    // is skipped.
    EXPECT_EQ(semNome.Tomador.IdentificacaoTomador.CpfCnpj, "");
    EXPECT_EQ(semNome.StatusRps, TStatusRPS::srCancelado);
    // A lower-case "n" in an RPS ends as cancelled too, just like the "c" above, so it does not
    // count as normal.
    EXPECT_EQ(a.Ler("<RPS><SituacaoRPS>n</SituacaoRPS></RPS>").StatusRps, TStatusRPS::srCancelado);
    // Without a date of processing the RPS date stands.
    const TNFSe& datas = a.Ler(nota("<DataEmissaoRPS>2024-03-04</DataEmissaoRPS>"));
    // The single RPS date fills both the issue date and the period.
    EXPECT_DOUBLE_EQ(datas.DataEmissao, qv::encodeDate(2024, 3, 4));
    EXPECT_DOUBLE_EQ(datas.Competencia, qv::encodeDate(2024, 3, 4));
    // An unknown municipal code is stored as "-1" and finds no name; an empty one is not converted.
    const TNFSe& cidade = a.Ler(nota("<RazaoSocialTomador>X</RazaoSocialTomador><CidadeTomador>1234</CidadeTomador>"));
    EXPECT_EQ(cidade.Tomador.Endereco.CodigoMunicipio, "-1");
    EXPECT_EQ(cidade.Tomador.Endereco.xMunicipio, "");
    EXPECT_EQ(a.Ler("<RPS><MunicipioPrestacao></MunicipioPrestacao></RPS>").Servico.CodigoMunicipio, "");
    // The reader's own deduction kinds differ from the provider's table.
    const TNFSe& d = a.Ler(nota("<Deducoes><Deducao><TipoDeducao>Deducao de Valor</TipoDeducao></Deducao>"
                                "<Deducao><TipoDeducao>Despesas com Sub-empreitada</TipoDeducao></Deducao></Deducoes>"));
    // A fatal check, because the indexes 0 and 1 below need both entries to exist.
    ASSERT_EQ(d.Servico.Deducao.Count(), 2);
    EXPECT_EQ(d.Servico.Deducao[0].TipoDeducao, TTipoDeducao::tdValor);
    EXPECT_EQ(d.Servico.Deducao[1].TipoDeducao, TTipoDeducao::tdSubEmpreitada);

    // The 2.03 versions read ABRASF 2.
    a.Cidade(kCampinas203);
    EXPECT_EQ(a.Ler("<CompNfse><Nfse><InfNfse><Numero>5</Numero></InfNfse></Nfse></CompNfse>").Numero, "5");
}
