/*
 * Tests the SmarAPD providers by version, the helpers that split the letterhead lines, and the
 * reading of notes and RPS. City codes select the provider: the first has a layout of its own and
 * the others use ABRASF. The reading cases wrap a fragment in the expected envelope, pass it to
 * Ler and check the TNFSe that comes back. The failure cases load through the component's note
 * list instead, because they need both the error text and the count left behind.
 */
#include "apoio_proprios.h"

#include "LeitorSmarAPD.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kSmarAPD = 9450019;
constexpr int kSmarAPD203 = 9450020;
constexpr int kSmarAPD204 = 9450021;
// Reports data version 2.04 like a 2.04 city, but has a sub-version, which changes what is signed.
constexpr int kSmarAPD204Sub = 9450022;

// The NewDataSet level is required: a NOTA_FISCAL placed directly under nfdok is not read.
std::string nota(const std::string& dentro) { return "<nfdok><NewDataSet><NOTA_FISCAL>" + dentro + "</NOTA_FISCAL></NewDataSet></nfdok>"; }
// Supplies a valid nature because an RPS without a readable one stops with an error. Cases about
// the nature itself build their own tbnfd.
std::string rps(const std::string& dentro) { return "<tbnfd><codnaturezaoperacao>1</codnaturezaoperacao>" + dentro + "</tbnfd>"; }

} // namespace

TEST(SmarAPD, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kSmarAPD, "smarapd_nfse.xml", "smarapd_nfse.dump");
    proprios::conferirComGolden(kSmarAPD, "smarapd_rps.xml", "smarapd_rps.dump");
}

TEST(SmarAPD, ProvedoresPorVersao)
{
    struct Classe {
        int cidade;
        const char* nome;
        TLayout layout;
    } classes[] = {{kSmarAPD, "TFscNFSeProviderSmarAPD", TLayout::loProprio},
                   {kSmarAPD203, "TFscNFSeProviderSmarAPD203", TLayout::loABRASF},
                   {kSmarAPD204, "TFscNFSeProviderSmarAPD204", TLayout::loABRASF}};
    for (const auto& c : classes) {
        Ambiente a(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.nome);
        EXPECT_EQ(a.Provedor().ConfigGeral().Layout, c.layout) << c.nome;
    }
    Ambiente um(kSmarAPD);
    EXPECT_EQ(um.Provedor().ConfigGeral().Identificador, "id");
    EXPECT_EQ(um.Provedor().ConfigMsgDados().LoteRps.DocElemento, "tbnfd");
    EXPECT_EQ(um.Provedor().ConfigSchemas().Recepcionar, "WSEntradaNfd.xsd");
    EXPECT_EQ(um.Provedor().ConfigSchemas().ConsultarNFSe, "***");
    EXPECT_FALSE(um.Provedor().ConfigSchemas().Validar);
    EXPECT_FALSE(um.Provedor().ConfigAssinar().IncluirURI);

    // 2.04: the RPS is signed and the URI included only without a sub-version.
    Ambiente sem(kSmarAPD204), com(kSmarAPD204Sub);
    EXPECT_TRUE(sem.Provedor().ConfigAssinar().Rps);
    EXPECT_TRUE(sem.Provedor().ConfigAssinar().IncluirURI);
    EXPECT_FALSE(com.Provedor().ConfigAssinar().Rps);
    EXPECT_FALSE(com.Provedor().ConfigAssinar().IncluirURI);
    // The sub-version turns off Rps but not this flag, so the two signing settings have to be
    // changed separately.
    EXPECT_TRUE(com.Provedor().ConfigAssinar().RpsGerarNFSe);
    EXPECT_EQ(com.Provedor().ConfigWebServices().VersaoDados, "2.04");
    EXPECT_NE(com.Provedor().ConfigMsgDados().DadosCabecalho.find("2.04"), std::string::npos);

    // 2.03 reads an ABRASF 2 NFS-e as the ABRASF 2 reader does.
    Ambiente dois(kSmarAPD203);
    EXPECT_EQ(dois.Ler("<CompNfse><Nfse><InfNfse><Numero>9</Numero></InfNfse></Nfse></CompNfse>").Numero, "9");
}

TEST(SmarAPD, LinhasDoTimbre)
{
    struct L2 {
        const char* linha;
        const char *endereco, *numero, *bairro;
    } l2[] = {{"Rua A, 100 - Centro", "Rua A", "100", "Centro"},
              {"Rua A 100 - Centro", "", "", "Centro"},
              {"Rua A, 100", "Rua A", "", "Rua A, 10"},
              {"", "", "", ""}};
    for (const auto& c : l2) {
        // A static call on plain text: these cases need neither an Ambiente nor any XML.
        auto r = TNFSeR_SmarAPD::TimbreLinha2(c.linha);
        EXPECT_EQ(r.Endereco, c.endereco) << c.linha;
        EXPECT_EQ(r.Numero, c.numero) << c.linha;
        EXPECT_EQ(r.Bairro, c.bairro) << c.linha;
    }
    struct L3 {
        const char* linha;
        const char *municipio, *uf;
    } l3[] = {{"Zona 1 - Maringa - PR", "Maringa", "PR"}, {"87013-000 - Maringa - PR", "000", "Maringa - PR"}, {"Maringa", "", "Marin"}};
    for (const auto& c : l3) {
        // The split goes by the first two dashes, not by meaning. In "87013-000 - Maringa - PR"
        // the first dash belongs to the postal code, so "000" lands in Municipio and the rest,
        // "Maringa - PR", in UF.
        auto r = TNFSeR_SmarAPD::TimbreLinha3(c.linha);
        EXPECT_EQ(r.Municipio, c.municipio) << c.linha;
        EXPECT_EQ(r.UF, c.uf) << c.linha;
    }
    struct L4 {
        const char* linha;
        const char *inscricao, *cpfCnpj;
    } l4[] = {{"Inscricao Municipal: 12345 CPF/CNPJ: 12.345.678/0001-90", "12345", "12.345.678/0001-90"},
              {"Inscricao Municipal: CPF/CNPJ: 123", "", "123"},
              {"Inscricao Municipal: 12345", "", ""},
              {"CPF/CNPJ:", "", ""}};
    for (const auto& c : l4) {
        // The registration is taken from between the two labels, so it comes out empty when
        // "CPF/CNPJ:" is absent, even though the line holds 12345.
        auto r = TNFSeR_SmarAPD::TimbreLinha4(c.linha);
        EXPECT_EQ(r.InscricaoMunicipal, c.inscricao) << c.linha;
        EXPECT_EQ(r.CpfCnpj, c.cpfCnpj) << c.linha;
    }
}

TEST(SmarAPD, CasosDaLeitura)
{
    Ambiente a(kSmarAPD);

    // Items: the service value is their sum, the description their lines, the last rate stays.
    const TNFSe& itens = a.Ler(nota("<ITENS><ValorTotal>100</ValorTotal><Servico>Um</Servico><Aliquota>5</Aliquota></ITENS>"
                                    "<ITENS><ValorTotal>50</ValorTotal><Servico>Dois</Servico><Aliquota>2</Aliquota></ITENS>"));
    EXPECT_DOUBLE_EQ(itens.Servico.Valores.ValorServicos, 150);
    EXPECT_EQ(itens.Servico.Discriminacao, "Um\r\nDois");
    EXPECT_DOUBLE_EQ(itens.Servico.Valores.Aliquota, 2);
    // Worked out from the total and the last rate, 150 * 2% = 3. Adding up the items at their own
    // rates would give 5 + 1 = 6.
    EXPECT_DOUBLE_EQ(itens.Servico.Valores.ValorIss, 3);
    EXPECT_DOUBLE_EQ(itens.Servico.Valores.BaseCalculo, 150);
    // The item says nothing about being taxable, and the answer is yes.
    EXPECT_EQ(itens.Servico.ItemServico[1].Tributavel, TnfseSimNao::snSim);

    // Cancelled with the issue date as the cancellation date; without the data set nothing is read.
    const TNFSe& cancelada = a.Ler(nota("<SituacaoNf>Cancelada</SituacaoNf><DataEmissao>2024-10-20</DataEmissao>"));
    EXPECT_EQ(cancelada.SituacaoNfse, TStatusNFSe::snCancelado);
    EXPECT_DOUBLE_EQ(cancelada.NfseCancelamento.DataHora, qv::encodeDate(2024, 10, 20));
    // The match is exact, so a lower-case "cancelada" leaves the note normal.
    EXPECT_EQ(a.Ler(nota("<SituacaoNf>cancelada</SituacaoNf>")).SituacaoNfse, TStatusNFSe::snNormal);
    // NumeroNota is present with 1, yet the number stays empty because the NewDataSet level is
    // missing.
    EXPECT_EQ(a.Ler("<nfdok><NOTA_FISCAL><NumeroNota>1</NumeroNota></NOTA_FISCAL></nfdok>").Numero, "");

    // The withheld ISS: the note's flag, then each item's, with the note's client ISS.
    struct Retido {
        const char* elementos;
        TnfseSituacaoTributaria situacao;
        double valor;
    } retidos[] = {{"<ImpostoRetido>true</ImpostoRetido><ISSQNCliente>4.5</ISSQNCliente>", TnfseSituacaoTributaria::stRetencao, 4.5},
                   {"<ImpostoRetido>True</ImpostoRetido><ISSQNCliente>4.5</ISSQNCliente>", TnfseSituacaoTributaria::stNormal, 0},
                   {"<ImpostoRetido>true</ImpostoRetido><ISSQNCliente>4.5</ISSQNCliente><ITENS><ImpostoRetido>false</ImpostoRetido></ITENS>",
                    TnfseSituacaoTributaria::stNormal, 4.5},
                   {"<ISSQNCliente>2</ISSQNCliente><ITENS><ImpostoRetido>true</ImpostoRetido></ITENS>", TnfseSituacaoTributaria::stRetencao, 2}};
    // Flag and amount are set apart from each other. In the third row the item's "false" puts the
    // situation back to normal, but the 4.5 already taken from the note stays. In the fourth the
    // item's "true" brings in the note's 2. "True" is not recognised here.
    for (const auto& r : retidos) {
        const TNFSe& n = a.Ler(nota(r.elementos));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.situacao) << r.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, r.valor) << r.elementos;
    }

    // RPS: the nature is a position of the enumeration; "True" exactly retains.
    struct Natureza {
        const char* codigo;
        TnfseNaturezaOperacao valor;
    } naturezas[] = {{"1", TnfseNaturezaOperacao::no1}, {"17", TnfseNaturezaOperacao::no18}, {"0", TnfseNaturezaOperacao::no0},
                     {"false", TnfseNaturezaOperacao::no0}};
    // The code counts positions from 0, and member names do not follow the positions: 17 gives
    // no18. "false" is accepted as 0.
    for (const auto& n : naturezas)
        EXPECT_EQ(a.Ler(std::string("<tbnfd><codnaturezaoperacao>") + n.codigo + "</codnaturezaoperacao></tbnfd>").NaturezaOperacao, n.valor)
            << n.codigo;
    // The spelling is the reverse of the note's: there "true" retains and "True" does not, while
    // in an RPS lower case is ignored.
    EXPECT_EQ(a.Ler(rps("<tbservico><servico><impostoretido>true</impostoretido></servico></tbservico>")).Servico.Valores.IssRetido,
              TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(a.Ler(rps("<tppessoa>o</tppessoa>")).Tomador.Endereco.CodigoMunicipio, "0");

    // Natures that cannot be read stop the read naming the element; the list keeps nothing.
    auto& lista = a.componente->NotasFiscais();
    struct Falha {
        // Two errors are told apart: text that is no integer, such as an empty one or "x", and a
        // number that names no nature, such as 114. "true" belongs to the second kind, since it
        // passes as a number. The note has its own limit and element name: 16 is refused there.
        std::string xml;
        const char* mensagem;
    } falhas[] = {
        {"<tbnfd/>", "Número inteiro inválido no elemento \"codnaturezaoperacao\": \"\""},
        {"<tbnfd><codnaturezaoperacao>x</codnaturezaoperacao></tbnfd>", "Número inteiro inválido no elemento \"codnaturezaoperacao\": \"x\""},
        {"<tbnfd><codnaturezaoperacao>114</codnaturezaoperacao></tbnfd>",
         "Natureza da operação inválida no elemento \"codnaturezaoperacao\": \"114\""},
        {"<tbnfd><codnaturezaoperacao>true</codnaturezaoperacao></tbnfd>",
         "Natureza da operação inválida no elemento \"codnaturezaoperacao\": \"true\""},
        {nota("<NaturezaOperacao>16</NaturezaOperacao>"), "Natureza da operação inválida no elemento \"NaturezaOperacao\": \"16\""},
    };
    for (const auto& f : falhas) {
        // Emptied before the load, so the count of 0 afterwards speaks of this document alone.
        lista.Clear();
        // The whole message is compared, so rewording it in the reader, or changing the element
        // name or the quoted value, breaks these rows.
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(f.xml); }), f.mensagem) << f.xml;
        EXPECT_EQ(lista.Count(), 0) << f.xml;
    }
}
