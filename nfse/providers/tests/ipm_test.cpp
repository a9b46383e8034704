#include "apoio_proprios.h"

#include "FscNFSeXLeitor.h"
#include "LeitorIPM.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kIPM = 9450011;
constexpr int kIPM101 = 9450012;
constexpr int kIPM204 = 9450013;
constexpr int kIPMAssina = 9450014;

std::string doc(const std::string& dentro) { return "<retorno><nfse>" + dentro + "</nfse></retorno>"; }

std::string itens(const std::string& listas) { return "<itens>" + listas + "</itens>"; }

} // namespace

TEST(IPM, NotaComoOGolden)
{
    proprios::conferirComGolden(kIPM, "ipm_nfse.xml", "ipm_nfse.dump");
    proprios::conferirComGolden(kIPM101, "ipm_nfse.xml", "ipm_nfse.dump");
    proprios::conferirComGolden(kIPM204, "ipm204_nfse.xml", "ipm204_nfse.dump");
}

TEST(IPM, ProvedoresECodigos)
{
    struct Classe {
        int cidade;
        const char* nome;
        bool assinaRps, assinaCancelamento, certificado;
    } classes[] = {{kIPM, "TFscNFSeProviderIPM", false, false, false},
                   {kIPMAssina, "TFscNFSeProviderIPM", true, false, true},
                   {kIPM101, "TFscNFSeProviderIPM101", false, true, false}};
    for (const auto& c : classes) {
        Ambiente a(c.cidade);
        IFscNFSeXProvider& p = a.Provedor();
        EXPECT_EQ(p.NomeClasse(), c.nome);
        EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
        EXPECT_EQ(p.ConfigAssinar().RpsGerarNFSe, c.assinaRps) << c.cidade;
        EXPECT_EQ(p.ConfigAssinar().CancelarNFSe, c.assinaCancelamento) << c.cidade;
        EXPECT_EQ(p.ConfigGeral().UseCertificateHTTP, c.certificado) << c.cidade;
        EXPECT_EQ(p.ConfigGeral().FormatoArqEnvioSoap, TFormatoArq::tfaTxt);
        EXPECT_EQ(p.ConfigMsgDados().XmlRps.DocElemento, "nfse");
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, ";");
    }
    // 1.01: the certificate is never used over HTTP, even when the city signs the cancellation;
    // the requirement follows the signing.
    Ambiente um(kIPM101);
    EXPECT_TRUE(um.Provedor().ConfigGeral().Autenticacao.RequerCertificado);
    Ambiente dois(kIPM204);
    EXPECT_EQ(dois.Provedor().NomeClasse(), "TFscNFSeProviderIPM204");
    EXPECT_EQ(dois.Provedor().ConfigGeral().QuebradeLinha, "\\n");
    EXPECT_EQ(dois.Provedor().ConfigSchemas().Recepcionar, "nfse_rt.xsd");

    Ambiente a(kIPM);
    IFscNFSeXProvider& p = a.Provedor();
    bool ok = false;
    struct SimNao {
        const char* texto;
        TnfseSimNao valor;
        TnfseSimNaoOpc opc;
        bool ok;
    } simNao[] = {{"1", TnfseSimNao::snSim, TnfseSimNaoOpc::snoSim, true}, {"s", TnfseSimNao::snSim, TnfseSimNaoOpc::snoSim, true},
                  {"N", TnfseSimNao::snNao, TnfseSimNaoOpc::snoNao, true}, {"0", TnfseSimNao::snNao, TnfseSimNaoOpc::snoNao, true},
                  {"X", TnfseSimNao::snNao, TnfseSimNaoOpc::snoNao, false}};
    for (const auto& c : simNao) {
        EXPECT_EQ(p.StrToSimNao(ok, c.texto), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
        EXPECT_EQ(p.StrToSimNaoOpc(ok, c.texto), c.opc) << c.texto;
    }
    EXPECT_EQ(p.StrToSimNaoOpc(ok, ""), TnfseSimNaoOpc::snoNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.SimNaoToStr(TnfseSimNao::snSim), "1");
    EXPECT_EQ(p.SimNaoOpcToStr(TnfseSimNaoOpc::snoNao), "0");
    EXPECT_EQ(p.SimNaoOpcToStr(TnfseSimNaoOpc::snoNenhum), "");
    EXPECT_EQ(p.StrToCondicaoPag(ok, "8"), TnfseCondicaoPagamento::cpPIX);
    EXPECT_EQ(p.StrToCondicaoPag(ok, "9"), TnfseCondicaoPagamento::cpAVista);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.CondicaoPagToStr(TnfseCondicaoPagamento::cpCheque), "7");
}

TEST(IPM, RemoverCodigoHtml)
{
    struct Caso {
        const char* texto;
        const char* resultado;
    } casos[] = {{"<retorno><nfse/><codigo_html><p>x</p></codigo_html></retorno>", "<retorno><nfse/></retorno>"},
                 {"<retorno><nfse/><codigo_html>", "<retorno><nfse/></retorno>"},
                 {"<retorno><nfse/></retorno>", "<retorno><nfse/></retorno>"}};
    for (const auto& c : casos) EXPECT_EQ(TNFSeR_IPM::RemoverCodigoHtml(c.texto), c.resultado) << c.texto;

    // An answer whose HTML copy is not well-formed XML is still read.
    Ambiente a(kIPM);
    EXPECT_EQ(a.Ler("<retorno><nfse><nf><numero>5</numero></nf></nfse><codigo_html><p>a<br></b>").Numero, "5");
}

TEST(IPM, CasosDaLeitura)
{
    Ambiente a(kIPM);

    // Customer in Brazil: letters and digits of the document brought to 11 (person) or 14
    // (company) characters; a company is of the provider's town when both city codes match.
    struct Tomador {
        const char* tipo;
        const char* cpfcnpj;
        const char* cidade;
        const char* documento;
        TTipoPessoa valor;
    } tomadores[] = {{"F", "123.456.789-09", "7107", "12345678909", TTipoPessoa::tpPF},
                     {"F", "4567", "7107", "00000004567", TTipoPessoa::tpPF},
                     {"J", "99.888.777/0001-66", "7107", "99888777000166", TTipoPessoa::tpPJdoMunicipio},
                     {"2", "9988877700016612", "6001", "99888777000166", TTipoPessoa::tpPJforaMunicipio},
                     {"", "x1", "", "000000000X1", TTipoPessoa::tpPF}};
    for (const auto& t : tomadores) {
        const TNFSe& n = a.Ler(doc(std::string("<tomador><tipo>") + t.tipo + "</tipo><cpfcnpj>" + t.cpfcnpj + "</cpfcnpj><cidade>" +
                                   t.cidade + "</cidade></tomador><prestador><cidade>7107</cidade></prestador>"));
        EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, t.documento) << t.cpfcnpj;
        EXPECT_EQ(n.Tomador.IdentificacaoTomador.Tipo, t.valor) << t.cpfcnpj;
    }

    // A missing customer city leaves the code empty (never the city of code 0); a known one gives
    // the IBGE code and the name from the municipalities table.
    const TNFSe& semCidade = a.Ler(doc("<tomador><tipo>F</tipo></tomador><prestador></prestador>"));
    EXPECT_EQ(semCidade.Tomador.Endereco.CodigoMunicipio, "");
    EXPECT_EQ(semCidade.Prestador.Endereco.CodigoMunicipio, "");
    EXPECT_EQ(semCidade.Prestador.IdentificacaoPrestador.CpfCnpj, "00000000000000");
    const TNFSe& comCidade = a.Ler(doc("<tomador><tipo>F</tipo><cidade>7107</cidade></tomador>"));
    EXPECT_EQ(comCidade.Tomador.Endereco.CodigoMunicipio, "3550308");
    EXPECT_EQ(comCidade.Tomador.Endereco.xMunicipio, "São Paulo");
    EXPECT_EQ(comCidade.Tomador.Endereco.UF, "SP");

    // A customer abroad keeps the city as a name.
    const TNFSe& exterior = a.Ler(doc("<tomador><tipo>E</tipo><identificador>P123</identificador><cidade>Lisboa</cidade>"
                                      "<estado>LX</estado><pais>Portugal</pais><cpfcnpj>ab-1</cpfcnpj></tomador>"));
    EXPECT_EQ(exterior.Tomador.Endereco.xMunicipio, "Lisboa");
    EXPECT_EQ(exterior.Tomador.Endereco.CodigoMunicipio, "");
    EXPECT_EQ(exterior.Tomador.Endereco.xPais, "Portugal");
    EXPECT_EQ(exterior.Tomador.IdentificacaoTomador.DocEstrangeiro, "P123");
    EXPECT_EQ(exterior.Tomador.IdentificacaoTomador.CpfCnpj, "AB1");

    // Items: quantity 1 and unit value from the taxable value when they read 0; the last rate
    // stays and the ISS is the sum; INSS of the items is replaced by the note's.
    const TNFSe& i = a.Ler(doc(itens("<item><aliquota_item_lista_servico>2.00</aliquota_item_lista_servico>"
                                     "<valor_tributavel>100.00</valor_tributavel><valor_inss>3</valor_inss></item>"
                                     "<item><unidade_quantidade>0</unidade_quantidade><unidade_valor_unitario>0</unidade_valor_unitario>"
                                     "<aliquota_item_lista_servico>5.00</aliquota_item_lista_servico>"
                                     "<valor_tributavel>150.00</valor_tributavel><valor_inss>4</valor_inss></item>")));
    ASSERT_EQ(i.Servico.ItemServico.Count(), 2);
    EXPECT_DOUBLE_EQ(i.Servico.ItemServico[1].Quantidade, 1);
    EXPECT_DOUBLE_EQ(i.Servico.ItemServico[1].ValorUnitario, 150);
    EXPECT_DOUBLE_EQ(i.Servico.ItemServico[1].ValorTotal, 150);
    EXPECT_EQ(i.Servico.ItemServico[1].CodigoCnae, "000000000");
    EXPECT_DOUBLE_EQ(i.Servico.Valores.Aliquota, 5);
    EXPECT_DOUBLE_EQ(i.Servico.Valores.ValorIss, 2 + 7.5);
    EXPECT_DOUBLE_EQ(i.Servico.Valores.BaseCalculo, 250);
    EXPECT_DOUBLE_EQ(i.Servico.Valores.ValorInss, 7);
    EXPECT_EQ(i.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_DOUBLE_EQ(a.Ler(doc(itens("<item><valor_inss>3</valor_inss></item>") + "<nf><numero>1</numero></nf>")).Servico.Valores.ValorInss, 0);
    // "lista" elements win over "item" elements.
    EXPECT_EQ(a.Ler(doc(itens("<item/><item/><lista/>"))).Servico.ItemServico.Count(), 1);

    // Town of incidence: the service town when the first item is taxed there, else the customer's.
    struct Incidencia {
        const char* tributa;
        const char* local;
        int municipio;
        const char* nome;
    } incidencias[] = {{"S", "7107", 3550308, "São Paulo/SP"}, {"N", "7107", 3304557, "Rio de Janeiro/RJ"}, {"N", "", 3304557, "Rio de Janeiro/RJ"}};
    for (const auto& c : incidencias) {
        const TNFSe& n = a.Ler(doc(std::string("<tomador><tipo>F</tipo><cidade>6001</cidade></tomador>") +
                                   itens(std::string("<lista><tributa_municipio_prestador>") + c.tributa +
                                         "</tributa_municipio_prestador><codigo_local_prestacao_servico>" + c.local +
                                         "</codigo_local_prestacao_servico></lista>")));
        EXPECT_EQ(n.Servico.MunicipioIncidencia, c.municipio) << c.tributa << c.local;
        EXPECT_EQ(n.Servico.xMunicipioIncidencia, c.nome) << c.tributa << c.local;
        EXPECT_EQ(n.Servico.MunicipioPrestacaoServico, *c.local ? "São Paulo/SP" : "") << c.tributa << c.local;
    }

    // Situation: "C" cancels whatever the code says; else the shared status code.
    struct Situacao {
        const char* elementos;
        TStatusNFSe valor;
    } situacoes[] = {{"<situacao>C</situacao><situacao_codigo_nfse>1</situacao_codigo_nfse>", TStatusNFSe::snCancelado},
                     {"<situacao>E</situacao><situacao_codigo_nfse>2</situacao_codigo_nfse>", TStatusNFSe::snCancelado},
                     {"<situacao>c</situacao><situacao_codigo_nfse>3</situacao_codigo_nfse>", TStatusNFSe::snSubstituido},
                     {"<situacao>E</situacao><situacao_codigo_nfse>1</situacao_codigo_nfse>", TStatusNFSe::snNormal}};
    // (with a number: a document whose only datum is a normal situation holds no note and is refused)
    for (const auto& s : situacoes)
        EXPECT_EQ(a.Ler(doc("<nf><numero>7</numero>" + std::string(s.elementos) + "</nf>")).SituacaoNfse, s.valor) << s.elementos;

    // Without "numero" the note's own number, series and moment are read; the period falls back
    // to "data_fato".
    const TNFSe& sem = a.Ler(doc("<nf><numero_nfse>88</numero_nfse><serie_nfse>2</serie_nfse><data_nfse>05/10/2024</data_nfse>"
                                 "<hora_nfse>10:00:01</hora_nfse><data_fato>01/10/2024</data_fato></nf>"));
    EXPECT_EQ(sem.Numero, "88");
    EXPECT_EQ(sem.SeriePrestacao, "2");
    EXPECT_DOUBLE_EQ(sem.DataEmissao, qv::encodeDateTime(2024, 10, 5, 10, 0, 1));
    EXPECT_DOUBLE_EQ(sem.Competencia, qv::encodeDate(2024, 10, 1));

    // A document without "nfse" anywhere is read the same way, as an RPS.
    const TNFSe& rps = a.Ler("<documento><rps><nro_recibo_provisorio>9</nro_recibo_provisorio></rps></documento>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.IdentificacaoRps.Numero, "9");

    // A date that cannot be read stops the read naming the element; the list keeps nothing.
    auto& lista = a.componente->NotasFiscais();
    lista.Clear();
    EXPECT_EQ(mensagem([&] {
                  lista.LoadFromString(doc("<rps><data_emissao_recibo_provisorio>31/02/2024</data_emissao_recibo_provisorio></rps>"));
              }),
              "Data inválida no elemento \"data_emissao_recibo_provisorio\": \"31/02/2024\"");
    EXPECT_EQ(lista.Count(), 0);
}

TEST(IPM, RespostaDaEmissaoComNumeroNaRaiz)
{
    // The emission answer holds the note's number, moment and codes at the root of "retorno"; what
    // "nf" gives wins.
    Ambiente a(kIPM);
    const std::string raiz = "<mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse>1234</numero_nfse>"
                             "<serie_nfse>1</serie_nfse><data_nfse>05/10/2024</data_nfse><hora_nfse>10:00:01</hora_nfse>"
                             "<cod_verificador_autenticidade>AB-99</cod_verificador_autenticidade>"
                             "<link_nfse>https://nfse.exemplo/v?a=1&amp;b=2</link_nfse>";
    struct Caso {
        std::string xml, numero, serie, codigo;
        TDateTime emissao;
    } casos[] = {
        {"<retorno>" + raiz + "</retorno>", "1234", "1", "AB-99", qv::encodeDateTime(2024, 10, 5, 10, 0, 1)},
        {"<retorno>" + raiz + "<nfse><nf><numero>77</numero><codigo_autenticidade>NF-1</codigo_autenticidade></nf></nfse></retorno>",
         "77", "", "NF-1", 0},
    };
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(c.xml);
        EXPECT_EQ(n.Numero, c.numero) << c.xml;
        EXPECT_EQ(n.SeriePrestacao, c.serie) << c.xml;
        EXPECT_EQ(n.CodigoVerificacao, c.codigo) << c.xml;
        EXPECT_DOUBLE_EQ(n.DataEmissao, c.emissao) << c.xml;
    }
    EXPECT_EQ(a.Ler("<retorno>" + raiz + "</retorno>").Link, "https://nfse.exemplo/v?a=1&b=2");
}

TEST(IPM, RespostaDeErroRecusada)
{
    // An answer that brings only the web service's messages holds no note: refused saying what it
    // holds, the list keeps nothing.
    Ambiente a(kIPM);
    auto& lista = a.componente->NotasFiscais();
    const std::pair<std::string, std::string> casos[] = {
        {"<retorno><mensagem><codigo>00133 - Nota fiscal nao encontrada</codigo></mensagem></retorno>",
         "Nenhuma NFS-e ou RPS lida do documento: \"retorno\"."},
        {"<retorno><mensagem><codigo>00001 - Erro</codigo></mensagem><nfse/></retorno>",
         "Nenhuma NFS-e ou RPS lida do documento: \"retorno\" com 1 \"nfse\"."},
    };
    for (const auto& [xml, erro] : casos) {
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(xml); }), erro) << xml;
        EXPECT_EQ(lista.Count(), 0);
    }
}
