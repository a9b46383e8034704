/*
 * Checks that ISSLencois notes and RPS are read as expected, first with whole sample files against
 * stored dumps, then through the provider's settings and a set of short XML texts. The short texts
 * go through one Ambiente tied to the city, and Ler returns the note that the checks inspect.
 * Whether a text counts as a note or an RPS depends on its content, so the RPS cases carry a
 * "PASNF" element and the others leave that word out, apart from one that has it on purpose.
 */
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kLencois = 9450003;

std::string nota(const std::string& dentro) { return "<NotaFiscal>" + dentro + "</NotaFiscal>"; }

} // namespace

TEST(ISSLencois, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kLencois, "isslencois_nfse.xml", "isslencois_nfse.dump");
    proprios::conferirComGolden(kLencois, "isslencois_rps.xml", "isslencois_rps.dump");
}

TEST(ISSLencois, Provedor)
{
    Ambiente a(kLencois);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderISSLencois");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meUnitario);
    EXPECT_EQ(p.ConfigMsgDados().LoteRps.DocElemento, "Rps");
    EXPECT_EQ(p.ConfigMsgDados().CancelarNFSe.xmlns, "NotaFiscal-Cancelamento.xsd");
    EXPECT_EQ(p.ConfigSchemas().Recepcionar, "***");
    EXPECT_EQ(p.ConfigSchemas().GerarNFSe, "NotaFiscal-Geracao.xsd");
    EXPECT_EQ(p.ConfigSchemas().CancelarNFSe, "NotaFiscal-Cancelamento.xsd");
    EXPECT_TRUE(p.ConfigSchemas().Validar);
}

TEST(ISSLencois, CasosDaLeitura)
{
    Ambiente a(kLencois);

    // "PASNF" anywhere makes the RPS, even in a description.
    const TNFSe& citada = a.Ler(nota("<Numero>9</Numero><Descricao>conforme PASNF 3</Descricao>"));
    EXPECT_EQ(citada.tpXML, TtpXML::txmlRPS);
    // Once the text is taken for an RPS, the values under "NotaFiscal" are not picked up: neither
    // the number 9 nor the description reaches the result.
    EXPECT_EQ(citada.Numero, "");
    EXPECT_EQ(citada.Servico.Discriminacao, "");

    // Situation "0" cancels the note and its RPS; anything else is normal.
    struct Situacao {
        // The code is compared as text and not as a number: " 00" would be zero as a number, yet
        // it leaves both states normal.
        const char* elemento;
        TStatusNFSe nota;
        TStatusRPS rps;
    } situacoes[] = {{"<Situacao>0</Situacao>", TStatusNFSe::snCancelado, TStatusRPS::srCancelado},
                     {"<Situacao>1</Situacao>", TStatusNFSe::snNormal, TStatusRPS::srNormal},
                     {"<Situacao> 00</Situacao>", TStatusNFSe::snNormal, TStatusRPS::srNormal},
                     {"", TStatusNFSe::snNormal, TStatusRPS::srNormal}};
    for (const auto& s : situacoes) {
        const TNFSe& n = a.Ler(nota(s.elemento));
        EXPECT_EQ(n.tpXML, TtpXML::txmlNFSe);
        EXPECT_EQ(n.SituacaoNfse, s.nota) << s.elemento;
        EXPECT_EQ(n.StatusRps, s.rps) << s.elemento;
    }

    // The customer's kind: "1" is a company of the provider's town (or of no town), else from
    // elsewhere; any other text a person.
    struct Pessoa {
        // The provider's town is 3526902 in every row. Kind "1" compares the customer's town with
        // it, and a blank town counts as the same one. Kinds "2" and "J" give a person whatever
        // the town, as the fourth row shows with an equal one.
        const char* tipo;
        const char* cidade;
        TTipoPessoa valor;
    } pessoas[] = {{"1", "3526902", TTipoPessoa::tpPJdoMunicipio}, {"1", " ", TTipoPessoa::tpPJdoMunicipio},
                   {"1", "3506003", TTipoPessoa::tpPJforaMunicipio}, {"2", "3526902", TTipoPessoa::tpPF},
                   {"J", "3506003", TTipoPessoa::tpPF}};
    for (const auto& p : pessoas) {
        const TNFSe& n = a.Ler(nota(std::string("<Prestador><Endereco><CidadeIBGE>3526902</CidadeIBGE></Endereco></Prestador>"
                                                "<Tomador><Endereco><CidadeIBGE>") +
                                    p.cidade + "</CidadeIBGE><TipoPessoa>" + p.tipo + "</TipoPessoa></Endereco></Tomador>"));
        EXPECT_EQ(n.Tomador.IdentificacaoTomador.Tipo, p.valor) << p.tipo << " " << p.cidade;
    }

    // Totals, and the withheld amounts of the note as withheld flags (above zero: withheld).
    const TNFSe& v = a.Ler(nota("<ValorTotal>100.00</ValorTotal><ValorPIS>0.65</ValorPIS><ValorCOFINS>3.00</ValorCOFINS>"
                                "<RetencaoIRRF>1,50</RetencaoIRRF><RetencaoINSS>0</RetencaoINSS><RetencaoPIS>-2</RetencaoPIS>"));
    // The federal sum is 0.65 + 3.00 = 3.65, and the net value is 100 - 3.65 = 96.35. The
    // "Retencao" amounts enter neither figure. A tolerance is used because these decimals have no
    // exact binary form.
    EXPECT_NEAR(v.Servico.Valores.RetencoesFederais, 3.65, 1e-9);
    EXPECT_NEAR(v.Servico.Valores.ValorLiquidoNfse, 96.35, 1e-9);
    EXPECT_DOUBLE_EQ(v.Servico.Valores.ValorTotalNotaFiscal, 100);
    EXPECT_DOUBLE_EQ(v.Servico.Valores.ValorIr, 0);
    // The flags follow the "Retencao" elements, not the tax amounts: PIS and COFINS have values
    // above but are not withheld. "1,50" with a decimal comma counts as above zero, while 0, -2
    // and a missing element do not.
    struct Retido {
        TnfseSimNao valor, esperado;
        const char* nome;
    } retidos[] = {{v.Servico.Valores.RetidoIr, TnfseSimNao::snSim, "IR"},
                   {v.Servico.Valores.RetidoInss, TnfseSimNao::snNao, "INSS"},
                   {v.Servico.Valores.RetidoPis, TnfseSimNao::snNao, "PIS"},
                   {v.Servico.Valores.RetidoCofins, TnfseSimNao::snNao, "COFINS"},
                   {v.Servico.Valores.RetidoCsll, TnfseSimNao::snNao, "CSLL"}};
    for (const auto& r : retidos) EXPECT_EQ(r.valor, r.esperado) << r.nome;

    // Three informations on three lines; a cancellation without a date did not succeed; the file
    // name follows the number.
    const TNFSe& info = a.Ler(nota("<Numero>123</Numero><Cancelamento><MotivoCodigo>1</MotivoCodigo></Cancelamento>"
                                   "<Informacoes><Informacao>um</Informacao><Informacao> dois </Informacao>"
                                   "<Informacao>tres</Informacao></Informacoes>"));
    // Each text is trimmed, so " dois " loses its spaces, and the line breaks stand between the
    // entries with none after the last.
    EXPECT_EQ(info.InformacoesComplementares, "um\r\ndois\r\ntres");
    EXPECT_FALSE(info.NfseCancelamento.Sucesso);
    // The reason code is kept even though the cancellation did not succeed.
    EXPECT_EQ(info.NfseCancelamento.Pedido.CodigoCancelamento, "1");
    EXPECT_EQ(info.NomeArq, "123-nfse.xml");
    const TNFSe& cancelada = a.Ler(nota("<Cancelamento><DataCancelamento>2024-06-05</DataCancelamento></Cancelamento>"));
    EXPECT_TRUE(cancelada.NfseCancelamento.Sucesso);
    EXPECT_DOUBLE_EQ(cancelada.NfseCancelamento.DataHora, qv::encodeDate(2024, 6, 5));
    EXPECT_EQ(a.Ler(nota("<Informacoes/>")).InformacoesComplementares, "");

    // RPS: the obligation "1" makes the taker responsible, and the outside rate replaces the rate.
    struct Fora {
        // The group replaces the rate even when it has no "Aliquota" of its own: the second row
        // ends with 0 and not with the 2 given outside. Without the group the rate 2 stays, and
        // the responsible party must equal that of a newly built TNFSe, so this row follows the
        // type's default if it changes.
        const char* grupo;
        TnfseResponsavelRetencao responsavel;
        double aliquota;
    } foras[] = {{"<RecolhimentoFora><Obrigacao>1</Obrigacao><Aliquota>5</Aliquota></RecolhimentoFora>",
                  TnfseResponsavelRetencao::rtTomador, 5},
                 {"<RecolhimentoFora><Obrigacao>2</Obrigacao></RecolhimentoFora>", TnfseResponsavelRetencao::rtPrestador, 0},
                 {"", TNFSe().Servico.ResponsavelRetencao, 2}};
    for (const auto& f : foras) {
        // The empty "PASNF" element is what makes this text an RPS.
        const TNFSe& n = a.Ler(std::string("<Rps><PASNF/><Aliquota>2</Aliquota>") + f.grupo + "</Rps>");
        EXPECT_EQ(n.Servico.ResponsavelRetencao, f.responsavel) << f.grupo;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, f.aliquota) << f.grupo;
    }
}
