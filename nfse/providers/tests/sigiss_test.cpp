#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kSigISS = 9450015;
constexpr int kSigISS101 = 9450016;
constexpr int kSigISS103 = 9450017;

// The RPS moment of an NFS-e is converted to local time: these tests run three hours behind
// universal time, without daylight saving.
class FusoFixo {
public:
    FusoFixo()
    {
        if (const char* tz = std::getenv("TZ")) anterior_ = tz, tinha_ = true;
        setenv("TZ", "<-03>3", 1);
        tzset();
    }
    ~FusoFixo()
    {
        if (tinha_) setenv("TZ", anterior_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string anterior_;
    bool tinha_ = false;
};

std::string nota(const std::string& dentro) { return "<Resposta><DadosNota>" + dentro + "</DadosNota></Resposta>"; }
std::string rps(const std::string& dentro) { return "<GerarNota><DescricaoRps>" + dentro + "</DescricaoRps></GerarNota>"; }

} // namespace

TEST(SigISS, DocumentosComoOGolden)
{
    FusoFixo fuso;
    for (int cidade : {kSigISS, kSigISS101, kSigISS103}) {
        proprios::conferirComGolden(cidade, "sigiss_rps.xml", "sigiss_rps.dump");
        proprios::conferirComGolden(cidade, "sigiss_espelho.xml", "sigiss_espelho.dump");
        TDateTime antes = qv::now(), recebida = 0;
        proprios::conferirComGolden(cidade, "sigiss_nfse.xml", "sigiss_nfse.dump", proprios::kTabela, [&](TNFSe& n) {
            recebida = n.dhRecebimento;
            n.dhRecebimento = 0;
        });
        EXPECT_LE(antes, recebida);
        EXPECT_LE(recebida, qv::now());
    }
}

TEST(SigISS, Provedores)
{
    struct Classe {
        int cidade;
        const char* provedor;
    } classes[] = {{kSigISS, "TFscNFSeProviderSigISS"}, {kSigISS101, "TFscNFSeProviderSigISS101"}, {kSigISS103, "TFscNFSeProviderSigISS103"}};
    for (const auto& c : classes) {
        Ambiente a(c.cidade);
        IFscNFSeXProvider& p = a.Provedor();
        EXPECT_EQ(p.NomeClasse(), c.provedor);
        EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "|");
        EXPECT_EQ(p.ConfigGeral().NumMaxRpsEnviar, 1);
        EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerLogin);
        EXPECT_FALSE(p.ConfigSchemas().Validar);
    }
}

TEST(SigISS, CasosDaLeitura)
{
    FusoFixo fuso;
    Ambiente a(kSigISS);

    // Kind of document by the raw text.
    struct Tipo {
        std::string xml;
        TtpXML tipo;
    } tipos[] = {{"<GerarNota><x>EspelhoNfse</x></GerarNota>", TtpXML::txmlRPS},
                 {"<EspelhoNfse><Nfse/><obs>Nota fiscal</obs></EspelhoNfse>", TtpXML::txmlNFSe},
                 {"<EspelhoNfse><Nfse/></EspelhoNfse>", TtpXML::txmlEspelho},
                 {"<Outro/>", TtpXML::txmlRPS}};
    for (const auto& t : tipos) EXPECT_EQ(a.Ler(t.xml).tpXML, t.tipo) << t.xml;

    // An NFS-e without "DadosNota" is read from the root's children.
    EXPECT_EQ(a.Ler("<Nota><nota>12</nota></Nota>").Numero, "12");

    // Status, Simples and withheld ISS by exact texts; the withheld amount in the regional form.
    struct Caso {
        const char* elementos;
        TStatusNFSe situacao;
        TnfseSimNao simples;
        TnfseSituacaoTributaria retido;
        double valorRetido, liquido;
    } casos[] = {
        {"<StatusNFe>2</StatusNFe><OpcaoSimples>NAO</OpcaoSimples><ISSRetido>12,50</ISSRetido>", TStatusNFSe::snCancelado,
         TnfseSimNao::snNao, TnfseSituacaoTributaria::stRetencao, 12.5, 87.5},
        {"<StatusNFe>Cancelada</StatusNFe><OpcaoSimples>nao</OpcaoSimples><ISSRetido>NAO</ISSRetido>", TStatusNFSe::snCancelado,
         TnfseSimNao::snSim, TnfseSituacaoTributaria::stNormal, 0, 100},
        {"<StatusNFe>cancelada</StatusNFe><ISSRetido>SIM</ISSRetido>", TStatusNFSe::snNormal, TnfseSimNao::snSim,
         TnfseSituacaoTributaria::stRetencao, 0, 100},
        {"", TStatusNFSe::snNormal, TnfseSimNao::snSim, TnfseSituacaoTributaria::stRetencao, 0, 100},
    };
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(nota(std::string("<valor>100</valor><base>90</base>") + c.elementos));
        EXPECT_EQ(n.SituacaoNfse, c.situacao) << c.elementos;
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples) << c.elementos;
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, c.valorRetido) << c.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, c.liquido) << c.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.BaseCalculo, 100) << c.elementos;
        EXPECT_DOUBLE_EQ(n.ValoresNfse.BaseCalculo, 90) << c.elementos;
    }

    // Dates of the NFS-e: the conversion moment from its digits, the RPS moment from the first
    // eleven characters as an internet mail date, in local time.
    struct Data {
        const char* conversao;
        const char* emissao;
        TDateTime dataEmissao, dataRps;
    } datas[] = {
        {"2024-03-15 10:20:30", "15 Mar 2024 10:20:30", qv::encodeDateTime(2024, 3, 15, 10, 20, 30), qv::encodeDateTime(2024, 3, 14, 21, 0, 0)},
        {"20240315", "2024-03-15", qv::encodeDate(2024, 3, 15), qv::encodeDateTime(2024, 1, 2, 21, 0, 0)},
        {"", "", 0, 0},
    };
    for (const auto& d : datas) {
        const TNFSe& n = a.Ler(nota(std::string("<dt_conversao>") + d.conversao + "</dt_conversao><emissao_rps>" + d.emissao + "</emissao_rps>"));
        EXPECT_NEAR(n.DataEmissao, d.dataEmissao, 1e-7) << d.conversao;
        EXPECT_NEAR(n.DataEmissaoRps, d.dataRps, 1e-7) << d.emissao;
    }

    // RPS: the service code as a whole number, the RPS date day first; none of its parts gives no
    // date.
    struct Servico {
        const char* elementos;
        const char* codigo;
        TDateTime data;
    } servicos[] = {{"<servico>01.05</servico><rps_dia>5</rps_dia><rps_mes>3</rps_mes><rps_ano>2024</rps_ano>", "105", qv::encodeDate(2024, 3, 5)},
                    {"", "0", 0}};
    for (const auto& s : servicos) {
        const TNFSe& n = a.Ler(rps(s.elementos));
        EXPECT_EQ(n.Servico.ItemListaServico, s.codigo) << s.elementos;
        EXPECT_DOUBLE_EQ(n.DataEmissaoRps, s.data) << s.elementos;
    }

    // Mirror: the customer's name fills both names; without "StatusNfse" it is cancelled; without
    // its groups nothing is read.
    const TNFSe& espelho = a.Ler("<EspelhoNfse><Nfse><IdentificacaoNfse><Numero>3</Numero></IdentificacaoNfse>"
                                 "<DadosNfse><TomadorRazaoSocial>Cliente</TomadorRazaoSocial></DadosNfse></Nfse></EspelhoNfse>");
    EXPECT_EQ(espelho.Tomador.RazaoSocial, "Cliente");
    EXPECT_EQ(espelho.Tomador.NomeFantasia, "Cliente");
    EXPECT_EQ(espelho.SituacaoNfse, TStatusNFSe::snCancelado);
    EXPECT_EQ(a.Ler("<EspelhoNfse><Nfse><DadosNfse/></Nfse></EspelhoNfse>").SituacaoNfse, TStatusNFSe::snNormal);
    EXPECT_EQ(a.Ler("<EspelhoNfse><Outro><IdentificacaoNfse><Numero>3</Numero></IdentificacaoNfse></Outro></EspelhoNfse>").Numero, "");

    // Dates and whole numbers that cannot be read stop the read, naming the element.
    auto& lista = a.componente->NotasFiscais();
    struct Falha {
        std::string xml;
        const char* mensagem;
    } falhas[] = {
        {rps("<rps_dia>31</rps_dia><rps_mes>2</rps_mes><rps_ano>2024</rps_ano>"), "Data inválida no elemento \"rps_dia\": \"31/2/2024\""},
        {rps("<rps_mes>2</rps_mes>"), "Data inválida no elemento \"rps_dia\": \"/2/\""},
        {rps("<id_sis_legado>12a</id_sis_legado>"), "Número inteiro inválido no elemento \"id_sis_legado\": \"12a\""},
        {nota("<dt_conversao>ontem</dt_conversao>"), "Data inválida no elemento \"dt_conversao\": \"ontem\""},
        {nota("<emissao_rps>10:61:00 15</emissao_rps>"), "Data inválida no elemento \"emissao_rps\": \"10:61:00 15\""},
    };
    for (const auto& f : falhas) {
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(f.xml); }), f.mensagem) << f.xml;
        EXPECT_EQ(lista.Count(), 0) << f.xml;
    }
    // Only the first eleven characters of the RPS moment count: a wrong hour after them is not read.
    EXPECT_NEAR(a.Ler(nota("<emissao_rps>15 Mar 2024 99:00:00</emissao_rps>")).DataEmissaoRps, qv::encodeDateTime(2024, 3, 14, 21, 0, 0), 1e-7);
}
