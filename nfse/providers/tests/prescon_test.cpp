/*
 * Checks the Prescon provider in three ways: a full note against a stored dump, the provider's
 * configuration, and small notes built in place for the reader's edge cases. The edge cases pass
 * through one environment, which reads each text and hands back the note. Reading depends on a
 * header being present, so texts that test another section carry one as well. Rejected input is
 * loaded straight into the note list, so that both the message and the list left behind can be
 * checked.
 */
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kPrescon = 9450004;

// The header is there because without one the reader skips the other sections too, and the details
// under test would never be read.
std::string nfe(const std::string& dentro) { return "<Nfe><NfeCabecalho><numeroNota>1</numeroNota></NfeCabecalho>" + dentro + "</Nfe>"; }

} // namespace

TEST(Prescon, NotaComoOGolden) { proprios::conferirComGolden(kPrescon, "prescon_nfse.xml", "prescon_nfse.dump"); }

TEST(Prescon, Provedor)
{
    Ambiente a(kPrescon);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderPrescon");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteSincrono);
    EXPECT_EQ(p.ConfigGeral().FormatoArqRecibo, TFormatoArq::tfaJson);
    // The configuration declares JSON for notes, yet the notes read in these tests are XML, so
    // this setting does not describe the reader's input.
    EXPECT_EQ(p.ConfigGeral().FormatoArqNota, TFormatoArq::tfaJson);
    EXPECT_TRUE(p.ConfigGeral().CancPreencherMotivo);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.GerarToken);
    EXPECT_FALSE(p.ConfigSchemas().Validar);
}

TEST(Prescon, CasosDaLeitura)
{
    Ambiente a(kPrescon);

    // Every text is an NFS-e; without a header nothing at all is read.
    const TNFSe& semCabecalho = a.Ler("<Nfe><DadosTomador><razaoSocial>X</razaoSocial></DadosTomador></Nfe>");
    EXPECT_EQ(semCabecalho.tpXML, TtpXML::txmlNFSe);
    // The taker's name "X" is in the text but is not read; the placeholder name takes its place.
    EXPECT_EQ(semCabecalho.Tomador.RazaoSocial, "Tomador Não Identificado");
    // "NfeCabecario" wins over "NfeCabecalho".
    EXPECT_EQ(a.Ler("<Nfe><NfeCabecalho><numeroNota>2</numeroNota></NfeCabecalho><NfeCabecario><numeroNota>1</numeroNota>"
                    "</NfeCabecario></Nfe>")
                  .Numero,
              "1");

    // The rate: percent sign dropped, point or comma as the decimal comma; 0 when no number.
    struct Aliquota {
        // "2,5 %" shows that a blank before the sign does no harm. In "1.234,5" the point also
        // becomes a comma, which leaves "1,234,5", no number, and so 0: a thousands separator is
        // not understood.
        const char* texto;
        double valor;
    } aliquotas[] = {{"5.00%", 5}, {"2,5 %", 2.5}, {"3", 3}, {"", 0}, {"cinco", 0}, {"1.234,5", 0}};
    for (const auto& c : aliquotas)
        EXPECT_DOUBLE_EQ(a.Ler(nfe(std::string("<DetalhesServico><aliquota>") + c.texto + "</aliquota></DetalhesServico>"))
                             .Servico.Valores.Aliquota,
                         c.valor)
            << c.texto;

    // Cancelled only by "1"; withheld unless "0"; a material deduction only above zero.
    struct Caso {
        // The flags are digits, so letters fall to the default side: "S" does not cancel and "N"
        // still withholds. Missing elements give a normal note with the tax withheld and no
        // deduction.
        const char* cabecalho;
        const char* detalhes;
        const char* totais;
        TStatusNFSe situacao;
        TnfseSituacaoTributaria retido;
        int deducoes;
    } casos[] = {
        {"<notacancelada>1</notacancelada>", "<issretido>0</issretido>", "<deducaoMaterial>150.00</deducaoMaterial>",
         TStatusNFSe::snCancelado, TnfseSituacaoTributaria::stNormal, 1},
        {"<notacancelada>S</notacancelada>", "<issretido>N</issretido>", "<deducaoMaterial>0.00</deducaoMaterial>",
         TStatusNFSe::snNormal, TnfseSituacaoTributaria::stRetencao, 0},
        {"", "", "", TStatusNFSe::snNormal, TnfseSituacaoTributaria::stRetencao, 0},
    };
    for (const auto& c : casos) {
        const TNFSe& n = a.Ler(std::string("<Nfe><NfeCabecario><numeroNota>1</numeroNota>") + c.cabecalho +
                               "</NfeCabecario><DetalhesServico>" + c.detalhes + "</DetalhesServico><Totais>" + c.totais +
                               "</Totais></Nfe>");
        EXPECT_EQ(n.SituacaoNfse, c.situacao) << c.cabecalho;
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.detalhes;
        // ASSERT guards the index below. A deduction of 0.00 must add no entry at all, not an
        // entry worth zero.
        ASSERT_EQ(n.Servico.Deducao.Count(), c.deducoes) << c.totais;
        if (c.deducoes) {
            EXPECT_EQ(n.Servico.Deducao[0].TipoDeducao, TTipoDeducao::tdMateriais);
            EXPECT_DOUBLE_EQ(n.Servico.Deducao[0].ValorDeduzir, 150);
        }
    }

    // The issue date is day first; a year-first date is read as the other dates are.
    struct Data {
        // "05/02/2024" has to give 5 February, since a month-first reading would give 2 May. An
        // empty date gives 0 and is not an error.
        const char* texto;
        TDateTime data;
    } datas[] = {{"05/02/2024", qv::encodeDate(2024, 2, 5)}, {"2024-02-05", qv::encodeDate(2024, 2, 5)}, {"", 0}};
    for (const auto& d : datas) {
        // Built by hand because nfe() already brings a header of its own. The one date fills both
        // the issue date and the competence.
        const TNFSe& n = a.Ler(std::string("<Nfe><NfeCabecalho><dataEmissao>") + d.texto + "</dataEmissao></NfeCabecalho></Nfe>");
        EXPECT_DOUBLE_EQ(n.DataEmissao, d.data) << d.texto;
        EXPECT_DOUBLE_EQ(n.Competencia, d.data) << d.texto;
    }
    auto& lista = a.componente->NotasFiscais();
    lista.Clear();
    // The text has the right form but names a day that does not exist, so the load stops with the
    // element and the text quoted, and the list stays empty.
    EXPECT_EQ(proprios::mensagem([&] { lista.LoadFromString("<Nfe><NfeCabecalho><dataEmissao>31/02/2024</dataEmissao></NfeCabecalho></Nfe>"); }),
              "Data inválida no elemento \"dataEmissao\": \"31/02/2024\"");
    EXPECT_EQ(lista.Count(), 0);

    // "valorLiquidoNota" replaces the service value.
    EXPECT_DOUBLE_EQ(a.Ler(nfe("<DetalhesServico><valorServico>10</valorServico></DetalhesServico><Totais><valorLiquidoNota>8</valorLiquidoNota>"
                               "</Totais>"))
                         .Servico.Valores.ValorServicos,
                     8);
}
