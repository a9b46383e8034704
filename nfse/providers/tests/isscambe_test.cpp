/*
 * Checks the reading of ISSCambe notes in three ways: a sample file against a stored dump, the
 * provider's settings and code tables, and small XML texts built for single edge cases. These
 * texts are nested strings: demais fills the "demaisDados" group, and espelho puts the groups at
 * the depth where the reader looks for them. Successful cases go through Ambiente::Ler and inspect
 * the note it returns, while failing ones load straight into the component's list, so that the
 * error text and the list's count can both be checked.
 */
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kCambe = 9450002;

// An NFS-e mirror with the groups given (under "NFSe").
std::string espelho(const std::string& grupos)
{
    return "<R><ListaDadosNFSeInfo><DadosNFSe><EspelhoXML><NFSe>" + grupos + "</NFSe></EspelhoXML></DadosNFSe></ListaDadosNFSeInfo></R>";
}

// Supplies a readable "municipioIncidencia" by itself, because a "demaisDados" group without one
// stops the read. The failure cases below therefore write that group by hand.
std::string demais(const std::string& dentro)
{
    return "<demaisDados><municipioIncidencia>4103701</municipioIncidencia>" + dentro + "</demaisDados>";
}

} // namespace

TEST(ISSCambe, NotaComoOGolden)
{
    // The moment of the read is the receipt time: it lies between the clock before and after the read.
    TDateTime antes = qv::now();
    TDateTime recebida = 0;
    // The callback saves the receipt time and then sets it to 0 in the note. Without the reset the
    // dump would hold the clock of the run and could not match a stored file.
    proprios::conferirComGolden(kCambe, "isscambe_nfse.xml", "isscambe_nfse.dump", proprios::kTabela, [&](TNFSe& n) {
        recebida = n.dhRecebimento;
        n.dhRecebimento = 0;
    });
    // Has to be taken after the read; an earlier value could fall before the receipt time and
    // break the upper bound.
    TDateTime depois = qv::now();
    EXPECT_LE(antes, recebida);
    EXPECT_LE(recebida, depois);
}

TEST(ISSCambe, ProvedorECodigos)
{
    Ambiente a(kCambe);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderISSCambe");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerLogin);
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "nfse-cambe-schema-v1_0.xsd");
    EXPECT_EQ(p.ConfigSchemas().ConsultarNFSePorFaixa, "nfse-cambe-schema-v1_0.xsd");
    EXPECT_FALSE(p.ConfigSchemas().Validar);

    bool ok = false;
    // An unknown or empty code still returns tpPJdoMunicipio, the same value as the valid code
    // "1". Callers can tell the two apart just by ok, so each row checks both.
    struct Pessoa {
        const char* codigo;
        TTipoPessoa valor;
        bool ok;
    } pessoas[] = {{"1", TTipoPessoa::tpPJdoMunicipio, true}, {"3", TTipoPessoa::tpPF, true},
                   {"4", TTipoPessoa::tpPFNaoIdentificada, true}, {"5", TTipoPessoa::tpPJforaPais, true},
                   {"9", TTipoPessoa::tpPJdoMunicipio, false}, {"", TTipoPessoa::tpPJdoMunicipio, false}};
    for (const auto& c : pessoas) {
        EXPECT_EQ(p.StrToTipoPessoa(ok, c.codigo), c.valor) << c.codigo;
        EXPECT_EQ(ok, c.ok) << c.codigo;
    }
    EXPECT_EQ(p.TipoPessoaToStr(TTipoPessoa::tpPF), "3");
    // The unknown code "7" falls back to tsTributadaNoPrestador with ok false.
    struct Situacao {
        const char* codigo;
        TSituacaoTrib valor;
        bool ok;
    } situacoes[] = {{"2", TSituacaoTrib::tsFixo, true}, {"3", TSituacaoTrib::tsTibutadaNoTomador, true},
                     {"5", TSituacaoTrib::tsIsenta, true}, {"6", TSituacaoTrib::tsNaoTributada, true},
                     {"7", TSituacaoTrib::tsTributadaNoPrestador, false}};
    for (const auto& c : situacoes) {
        EXPECT_EQ(p.StrToSituacaoTrib(ok, c.codigo), c.valor) << c.codigo;
        EXPECT_EQ(ok, c.ok) << c.codigo;
    }
    EXPECT_EQ(p.SituacaoTribToStr(TSituacaoTrib::tsIsenta), "5");
    // Two values share one code: tsImune is written as "5", but "5" reads back as tsIsenta, so
    // writing and reading again does not keep tsImune.
    EXPECT_EQ(p.SituacaoTribToStr(TSituacaoTrib::tsImune), "5");
    EXPECT_EQ(p.SituacaoTribToStr(TSituacaoTrib::tsOutroMunicipio), "4");
}

TEST(ISSCambe, CasosDaLeitura)
{
    Ambiente a(kCambe);

    // "DadosNFSe" anywhere makes an NFS-e; the path down to "NFSe" may still be missing.
    const TNFSe& semCaminho = a.Ler("<R><DadosNFSe><numero>1</numero></DadosNFSe></R>");
    EXPECT_EQ(semCaminho.tpXML, TtpXML::txmlNFSe);
    EXPECT_EQ(semCaminho.Numero, "");
    const TNFSe& rps = a.Ler("<Rps><numero>1</numero></Rps>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.Numero, "");

    // Exact texts: "true", "false" and "CANCELADA"; the rate is a fraction.
    struct Caso {
        // The two flags lean opposite ways when the text does not match. "FALSE" or a missing
        // "ISSRetido" counts as withheld, while "TRUE" or a missing "optanteSimplesNacional"
        // counts as no. Every row has the rate 0.05, which must come out as 5 in both places that
        // store it.
        const char* elementos;
        TnfseSituacaoTributaria retido;
        TSituacaoTrib devido;
        TnfseSimNao simples;
    } casos[] = {
        {"<ISSRetido>false</ISSRetido><ISSDevido>5</ISSDevido><optanteSimplesNacional>true</optanteSimplesNacional>",
         TnfseSituacaoTributaria::stNormal, TSituacaoTrib::tsIsenta, TnfseSimNao::snSim},
        {"<ISSRetido>FALSE</ISSRetido><ISSDevido>4</ISSDevido><optanteSimplesNacional>TRUE</optanteSimplesNacional>",
         TnfseSituacaoTributaria::stRetencao, TSituacaoTrib::tsOutroMunicipio, TnfseSimNao::snNao},
        {"", TnfseSituacaoTributaria::stRetencao, TSituacaoTrib::tsTributadaNoPrestador, TnfseSimNao::snNao},
    };
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(espelho(demais(std::string("<aliquota>0.05</aliquota>") + c.elementos)));
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.elementos;
        EXPECT_EQ(n.SituacaoTrib, c.devido) << c.elementos;
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples) << c.elementos;
        EXPECT_DOUBLE_EQ(n.ValoresNfse.Aliquota, 5) << c.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5) << c.elementos;
    }
    // Lower-case "cancelada" leaves the status normal. The year and month are there because this
    // group fails to read when its period is not a valid date.
    EXPECT_EQ(a.Ler(espelho("<identificacaoNFSe><anoCompetencia>2024</anoCompetencia><mesCompetencia>1</mesCompetencia><statusNFSe>cancelada</statusNFSe>"
                            "</identificacaoNFSe>"))
                  .SituacaoNfse,
              TStatusNFSe::snNormal);

    // Period: year and two-digit month, the first day of the month.
    struct Competencia {
        // A one-digit month is padded before the date is formed: "2023" and "7" give 1 July 2023,
        // and "7" and "07" mean the same month.
        const char* ano;
        const char* mes;
        TDateTime data;
    } competencias[] = {{"2023", "7", qv::encodeDate(2023, 7, 1)}, {"2024", "12", qv::encodeDate(2024, 12, 1)},
                        {"2024", "07", qv::encodeDate(2024, 7, 1)}};
    for (const auto& c : competencias)
        EXPECT_DOUBLE_EQ(a.Ler(espelho(std::string("<identificacaoNFSe><anoCompetencia>") + c.ano + "</anoCompetencia><mesCompetencia>" +
                                       c.mes + "</mesCompetencia></identificacaoNFSe>"))
                             .Competencia,
                         c.data)
            << c.ano << "/" << c.mes;

    // The link loses its escaped ampersands; the service town is the customer's until "demaisDados"
    // names it.
    EXPECT_EQ(a.Ler(espelho("<identificacaoNFSe><anoCompetencia>2024</anoCompetencia><mesCompetencia>1</mesCompetencia><linkImpressao>a&amp;amp;b</linkImpressao>"
                            "</identificacaoNFSe>"))
                  .Link,
              "a&b");
    const std::string tomador = "<dadosNFSe><dadosTomador><tomadorMunicipio>3550308</tomadorMunicipio></dadosTomador></dadosNFSe>";
    const TNFSe& semDemais = a.Ler(espelho(tomador));
    EXPECT_EQ(semDemais.Servico.CodigoMunicipio, "3550308");
    // The XML carries just the code 3550308, so the town's name and state are looked up from it.
    EXPECT_EQ(semDemais.Tomador.Endereco.xMunicipio, "São Paulo");
    EXPECT_EQ(semDemais.Tomador.Endereco.UF, "SP");
    EXPECT_EQ(a.Ler(espelho(tomador + demais("<municipioPrestacao>4103701</municipioPrestacao>"))).Servico.CodigoMunicipio, "4103701");
    EXPECT_EQ(a.Ler(espelho(demais("<servicoDiscriminacao>um;dois</servicoDiscriminacao>"))).Servico.Discriminacao, "um\r\ndois");

    // A town of incidence or a period that cannot be read stops the read, naming the element;
    // the list keeps nothing.
    auto& lista = a.componente->NotasFiscais();
    // A missing "municipioIncidencia" gives the same message as an empty one. In the last row the
    // year is absent and the month "7" is already padded, hence the "07" in the message.
    struct Falha {
        std::string xml;
        const char* mensagem;
    } falhas[] = {
        {espelho("<demaisDados><municipioIncidencia></municipioIncidencia></demaisDados>"),
         "Número inteiro inválido no elemento \"municipioIncidencia\": \"\""},
        {espelho("<demaisDados><municipioIncidencia>41A</municipioIncidencia></demaisDados>"),
         "Número inteiro inválido no elemento \"municipioIncidencia\": \"41A\""},
        {espelho("<demaisDados/>"), "Número inteiro inválido no elemento \"municipioIncidencia\": \"\""},
        {espelho("<identificacaoNFSe><mesCompetencia>7</mesCompetencia></identificacaoNFSe>"),
         "Data inválida no elemento \"anoCompetencia\": \"07\""},
    };
    for (const auto& f : falhas) {
        // Emptied before each load, so that the count of 0 below speaks for this case alone.
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(f.xml); }), f.mensagem) << f.xml;
        EXPECT_EQ(lista.Count(), 0) << f.xml;
    }
}
