/*
 * Checks how Infisc notes are turned into TNFSe and which provider class and settings belong to
 * each of five city codes. The golden test compares whole dumps, while the others wrap short XML
 * pieces with nota and det, read them through an Ambiente made for one city and compare single
 * fields. Ambiente gives both the provider, for settings and conversions, and Ler, which returns
 * the note just read. The failing inputs go straight to the component's note list instead, since
 * there the error text and the count left behind are what matters.
 */
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kInfisc = 9450023;
constexpr int kInfisc101 = 9450024;
constexpr int kInfisc201 = 9450025;
constexpr int kInfisc203 = 9450026;
constexpr int kInfiscPropria = 9450027;

std::string nota(const std::string& dentro) { return "<res><NFS-e>" + dentro + "</NFS-e></res>"; }
// localTributacao is filled in here because an item without a whole number there stops the read,
// as the failure cases further down show. Its value 1 also turns up as the incidence town.
std::string det(const std::string& serv) { return "<det><serv><localTributacao>1</localTributacao>" + serv + "</serv></det>"; }

} // namespace

TEST(Infisc, NotaComoOGolden)
{
    // Both cities must produce the same dump from the same XML, so a change in reading that
    // reaches just one of them fails here.
    proprios::conferirComGolden(kInfisc, "infisc_nfse.xml", "infisc_nfse.dump");
    proprios::conferirComGolden(kInfisc101, "infisc_nfse.xml", "infisc_nfse.dump");
}

TEST(Infisc, ProvedoresECodigos)
{
    struct Classe {
        int cidade;
        const char* nome;
        TLayout layout;
    } classes[] = {{kInfisc, "TFscNFSeProviderInfisc", TLayout::loProprio},
                   {kInfisc101, "TFscNFSeProviderInfisc101", TLayout::loProprio},
                   {kInfisc201, "TFscNFSeProviderInfisc201", TLayout::loABRASF},
                   {kInfisc203, "TFscNFSeProviderInfisc203", TLayout::loABRASF},
                   {kInfiscPropria, "TFscNFSeProviderInfiscAPIPropria", TLayout::loPadraoNacional}};
    for (const auto& c : classes) {
        Ambiente a(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.nome);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.nome;
    }
    Ambiente a(kInfisc);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_TRUE(p.ConfigGeral().ConsultaPorFaixa);
    EXPECT_EQ(p.ConfigWebServices().VersaoDados, "1.00");
    EXPECT_EQ(p.ConfigWebServices().AtribVerLote, "versao");
    EXPECT_TRUE(p.ConfigMsgDados().UsarNumLoteConsLote);
    bool ok = false;
    EXPECT_EQ(p.StrToSimNao(ok, "s"), TnfseSimNao::snSim);
    EXPECT_TRUE(ok);
    // An unknown text gives snNao, the same value as a real "N", so ok is the one sign that the
    // conversion failed.
    EXPECT_EQ(p.StrToSimNao(ok, "1"), TnfseSimNao::snNao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.SimNaoToStr(TnfseSimNao::snSim), "S");
    Ambiente um(kInfisc101);
    EXPECT_EQ(um.Provedor().ConfigWebServices().VersaoDados, "1.1");
    EXPECT_EQ(um.Provedor().ConfigMsgDados().CancelarNFSe.DocElemento, "pedCancelaNFSe");
    EXPECT_TRUE(um.Provedor().ConfigAssinar().ConsultarNFSePorChave);
    EXPECT_EQ(um.Provedor().StrToSimNao(ok, "S"), TnfseSimNao::snSim);
    Ambiente dois(kInfisc201);
    EXPECT_EQ(dois.Provedor().ConfigMsgDados().DadosCabecalho,
              "<cabecalho versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>");
    Ambiente tres(kInfisc203);
    EXPECT_EQ(tres.Provedor().ConfigWebServices().VersaoDados, "2.03");
    EXPECT_TRUE(tres.Provedor().ConfigGeral().CancPreencherSerieNfse);
    // The 2.03 provider has the ABRASF layout, so its note sits in CompNfse/Nfse/InfNfse and not
    // in NFS-e.
    EXPECT_EQ(tres.Ler("<CompNfse><Nfse><InfNfse><Numero>5</Numero></InfNfse></Nfse></CompNfse>").Numero, "5");
}

TEST(Infisc, CasosDaLeitura)
{
    Ambiente a(kInfisc);

    // Issue moment, verification code and identification.
    struct Id {
        const char* elementos;
        TDateTime emissao;
        const char* codigo;
    } ids[] = {{"<dEmi>2024-03-05</dEmi><hEmi>14:35</hEmi><cNFS-e>00123</cNFS-e>", qv::encodeDateTime(2024, 3, 5, 14, 35, 0), "123"},
               {"<dEmi>2024-03-05</dEmi>", qv::encodeDate(2024, 3, 5), "0"},
               {"<dEmi>2024-03-05</dEmi><hEmi>7h</hEmi>", qv::encodeDate(2024, 3, 5), "0"}};
    // The code passes through a whole number: "00123" loses its zeros and becomes "123", and a
    // missing one becomes "0". An hour without minutes, such as "7h", is ignored and leaves
    // midnight instead of stopping the read.
    for (const auto& c : ids) {
        const TNFSe& n = a.Ler(nota(std::string("<Id>") + c.elementos + "</Id>"));
        EXPECT_DOUBLE_EQ(n.DataEmissao, c.emissao) << c.elementos;
        // The period keeps the day and drops the time, so 14:35 shows in DataEmissao but not here.
        EXPECT_DOUBLE_EQ(n.Competencia, qv::encodeDate(2024, 3, 5)) << c.elementos;
        EXPECT_EQ(n.CodigoVerificacao, c.codigo) << c.elementos;
        EXPECT_EQ(n.infNFSe.ID, c.codigo) << c.elementos;
    }

    // Situation by "cancelada" alone, exactly "S".
    struct Situacao {
        const char* elementos;
        TStatusNFSe valor;
    } situacoes[] = {{"<cancelada>S</cancelada><anulada>N</anulada>", TStatusNFSe::snCancelado},
                     {"<cancelada>s</cancelada>", TStatusNFSe::snNormal},
                     {"<cancelada>N</cancelada><anulada>S</anulada>", TStatusNFSe::snNormal}};
    for (const auto& s : situacoes) EXPECT_EQ(a.Ler(nota(std::string("<Id>") + s.elementos + "</Id>")).SituacaoNfse, s.valor) << s.elementos;

    // Items: only a "det" with "serv" makes one; Law 10833 withholdings, else the plain ones.
    const TNFSe& itens = a.Ler(nota("<det/>" + det("<cServ>1701</cServ><xServ>Consultoria</xServ>"
                                                   "<vRetLei10833-PIS-PASEP>0.00</vRetLei10833-PIS-PASEP><vRetPISPASEP>1.65</vRetPISPASEP>"
                                                   "<vRetLei10833-COFINS>2.00</vRetLei10833-COFINS><vRetCOFINS>9</vRetCOFINS>")));
    // The empty "det" adds nothing, so index 0 below is the "det" that has a "serv".
    ASSERT_EQ(itens.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(itens.Servico.ItemServico[0].Descricao, "1701 - Consultoria");
    // Zero counts as not given: the Law 10833 PIS of 0.00 yields to the plain 1.65, while its
    // COFINS of 2.00 is kept over the plain 9.
    EXPECT_DOUBLE_EQ(itens.Servico.ItemServico[0].ValorPIS, 1.65);
    EXPECT_DOUBLE_EQ(itens.Servico.ItemServico[0].ValorCOFINS, 2);
    EXPECT_EQ(itens.Servico.MunicipioIncidencia, 1);

    // The emitter's telephone is the one under "emit": the address's does not stay.
    EXPECT_EQ(a.Ler(nota("<emit><end><fone>123</fone></end></emit>")).Prestador.Contato.Telefone, "");
    // Regime from a whole number, 1 when none.
    struct Regime {
        const char* texto;
        TnfseRegimeEspecialTributacao valor;
    } regimes[] = {{"", TnfseRegimeEspecialTributacao::retSimplesNacional},
                   {"2", TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP},
                   {"3", TnfseRegimeEspecialTributacao::retLucroReal},
                   {"x", TnfseRegimeEspecialTributacao::retSimplesNacional}};
    // Unlike localTributacao, an unreadable regime such as "x" does not stop the read; it ends up
    // as 1, just like an empty one.
    for (const auto& r : regimes)
        EXPECT_EQ(a.Ler(nota(std::string("<emit><regimeTrib>") + r.texto + "</regimeTrib></emit>")).RegimeEspecialTributacao, r.valor) << r.texto;

    // Additional information joined untrimmed, replacing the observations; the ISS withheld only
    // above zero.
    const TNFSe& info = a.Ler(nota("<Observacoes><xInf>obs</xInf></Observacoes><infAdic>Linha A</infAdic><infAdic>Linha B;C</infAdic>"
                                   "<total><ISS><vSTISS>0.00</vSTISS></ISS></total>"));
    // The two infAdic texts are joined with nothing between them, the semicolon becomes a CR LF,
    // and "obs" is gone.
    EXPECT_EQ(info.OutrasInformacoes, "Linha ALinha B\r\nC");
    // Comparing with a fresh TNFSe shows that a withheld value of 0.00 leaves the field at its
    // default, whatever that default is.
    EXPECT_EQ(info.Servico.Valores.IssRetido, TNFSe().Servico.Valores.IssRetido);
    EXPECT_EQ(a.Ler(nota("<total><ISS><vSTISS>1</vSTISS></ISS></total>")).Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);

    // Whole numbers and moments that cannot be read stop the read, naming the element.
    auto& lista = a.componente->NotasFiscais();
    struct Falha {
        std::string xml;
        const char* mensagem;
    } falhas[] = {
        {nota("<det><serv><localTributacao>x</localTributacao></serv></det>"), "Número inteiro inválido no elemento \"localTributacao\": \"x\""},
        {nota("<det><serv/></det>"), "Número inteiro inválido no elemento \"localTributacao\": \"\""},
        {nota("<transportadora><cMunTrans>4305108</cMunTrans></transportadora>"), "Número inteiro inválido no elemento \"cPaisTrans\": \"\""},
        {nota("<Id><hEmi>25:10</hEmi></Id>"), "Hora inválida no elemento \"hEmi\": \"25:10\""},
        {nota("<Id><natOp>zz</natOp></Id>"), "Natureza da operação inválida no elemento \"natOp\": \"zz\""},
    };
    for (const auto& f : falhas) {
        lista.Clear();
        // A missing element and an empty one give the same message, with empty quotes: cPaisTrans
        // is absent from its case. The list is emptied before each load, so the zero count below
        // proves that the failed note was not kept.
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(f.xml); }), f.mensagem) << f.xml;
        EXPECT_EQ(lista.Count(), 0) << f.xml;
    }
}
