/*
 * Tests what the provider for one city code makes of SigISSWeb XML: golden comparisons first, then
 * its settings and tax codes, then reading cases built inline. An Ambiente is opened for the city
 * code, its Ler turns XML text into a TNFSe, and the expectations look at the fields of the
 * reference it returns. That reference is checked before the next Ler, so no expectation relies on
 * an earlier result outliving a later read. Notes and RPS follow different rules for amounts and
 * withheld ISS, which is why many cases name the document kind.
 */
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kSigISSWeb = 9450018;

// Carries the numero_nf tag that marks the text as an NFS-e, so the fragment passed in is read by
// the note's rules.
std::string nota(const std::string& dentro) { return "<nota><numero_nf>1</numero_nf>" + dentro + "</nota>"; }
// Has no numero_nf of its own: the result is read as an RPS unless the fragment brings that tag.
std::string rps(const std::string& dentro) { return "<rps>" + dentro + "</rps>"; }

} // namespace

TEST(SigISSWeb, NotaERpsComoOGolden)
{
    proprios::conferirComGolden(kSigISSWeb, "sigissweb_nfse.xml", "sigissweb_nfse.dump");
    proprios::conferirComGolden(kSigISSWeb, "sigissweb_rps.xml", "sigissweb_rps.dump");
}

TEST(SigISSWeb, ProvedorECodigos)
{
    Ambiente a(kSigISSWeb);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSigISSWeb");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "|");
    EXPECT_TRUE(p.ConfigGeral().CancPreencherMotivo);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.GerarToken);
    EXPECT_FALSE(p.ConfigSchemas().Validar);
    // Starts false while the first row expects true, and the last row expects false after a true
    // one, so the decoder has to write it both ways.
    bool ok = false;
    struct Codigo {
        const char* texto;
        TTributacao valor;
        bool ok;
        // An unlisted code still yields a value: "0" comes back as ttIsentaISS with ok false,
        // hence the caption of code 1 in that row. A caller must look at ok, not at the value.
        const char* descricao;
    } codigos[] = {{"1", TTributacao::ttIsentaISS, true, "1 - Isenta de ISS"},
                   {"3", TTributacao::ttExigibilidadeSusp, true, "3 - Exigibilidade Susp.Dec.J/Proc.A"},
                   {"5", TTributacao::ttNaoIncidencianoMunic, true, "5 - Não Incidência no Município"},
                   {"9", TTributacao::ttMEI, true, "9 - Micro Empreendedor Individual(MEI)"},
                   {"0", TTributacao::ttIsentaISS, false, "1 - Isenta de ISS"}};
    for (const auto& c : codigos) {
        EXPECT_EQ(p.StrToTributacao(ok, c.texto), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
        EXPECT_EQ(p.TributacaoDescricao(c.valor), c.descricao) << c.texto;
    }
    EXPECT_EQ(p.TributacaoToStr(TTributacao::ttTributavelSN), "6");
}

TEST(SigISSWeb, CasosDaLeitura)
{
    Ambiente a(kSigISSWeb);

    // "<numero_nf>" exactly marks the NFS-e: a prefixed tag is an RPS.
    EXPECT_EQ(a.Ler(rps("<numero_nf>3</numero_nf>")).tpXML, TtpXML::txmlNFSe);
    // The prefix defeats the marker but not the field lookup: Numero is still "3". Being an RPS,
    // the text 1500 means 1500, where a note would give 15.
    const TNFSe& prefixada = a.Ler("<rps xmlns:p=\"urn:x\"><p:numero_nf>3</p:numero_nf><valor_nf>1500</valor_nf></rps>");
    EXPECT_EQ(prefixada.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(prefixada.Numero, "3");
    EXPECT_DOUBLE_EQ(prefixada.Servico.Valores.ValorServicos, 1500);

    // NFS-e amounts: digits with the last two as cents.
    struct Valor {
        const char* texto;
        double valor;
    } valores[] = {{"1.500,00", 1500}, {"1500.00", 1500}, {"1500", 15}, {"150", 1.5}, {"7", 0.07}, {"", 0}, {"R$ 12,3", 1.23}};
    // Separators and letters are dropped before dividing by 100: "1.500,00" becomes 150000 and
    // then 1500, while "R$ 12,3" becomes 123 and then 1.23. A text with one decimal therefore
    // shifts the amount.
    for (const auto& v : valores)
        EXPECT_DOUBLE_EQ(a.Ler(nota(std::string("<valor_nf>") + v.texto + "</valor_nf>")).Servico.Valores.ValorServicos, v.valor) << v.texto;

    // Withheld ISS and the nature of the operation.
    struct Retido {
        const char* codigo;
        TnfseSituacaoTributaria situacao;
        TnfseNaturezaOperacao natureza;
        double retido, liquido;
    } retidos[] = {{"S", TnfseSituacaoTributaria::stRetencao, TnfseNaturezaOperacao::no1, 30, 970},
                   {"F", TnfseSituacaoTributaria::stRetidoForaMunicipio, TnfseNaturezaOperacao::no2, 0, 1000},
                   {"D", TnfseSituacaoTributaria::stDevidoForaMunicipioNaoRetido, TnfseNaturezaOperacao::no2, 0, 1000},
                   {"s", TnfseSituacaoTributaria::stNormal, TnfseNaturezaOperacao::no1, 0, 1000}};
    for (const auto& r : retidos) {
        // 100000 reads as 1000 and "30.00" as 30. Just the exact "S" takes the ISS off, 1000 - 30
        // = 970; "F" and "D" change the nature to no2 and leave the net value whole.
        const TNFSe& n = a.Ler(nota(std::string("<valor_nf>100000</valor_nf><valor_iss>30.00</valor_iss><iss_retido>") + r.codigo + "</iss_retido>"));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.situacao) << r.codigo;
        EXPECT_EQ(n.NaturezaOperacao, r.natureza) << r.codigo;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIssRetido, r.retido) << r.codigo;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, r.liquido) << r.codigo;
        // This second net value ignores the withholding, so in the "S" row the two fields differ:
        // 970 and 1000.
        EXPECT_DOUBLE_EQ(n.ValoresNfse.ValorLiquidoNfse, 1000) << r.codigo;
    }
    // The code "F" has a meaning in a note but none in an RPS.
    EXPECT_EQ(a.Ler(rps("<iss_retido>F</iss_retido>")).Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);

    // The customer's kind.
    struct Tomador {
        const char* elementos;
        TTipoPessoa tipo;
    } tomadores[] = {{"", TTipoPessoa::tpPJforaPais},
                     {"<exterior_dest>0</exterior_dest><cnpj_cpf_destinatario>12345678909</cnpj_cpf_destinatario>", TTipoPessoa::tpPF},
                     {"<exterior_dest>0</exterior_dest><cnpj_cpf_destinatario>99888777000166</cnpj_cpf_destinatario>", TTipoPessoa::tpPJdoMunicipio},
                     {"<exterior_dest>1</exterior_dest><cnpj_cpf_destinatario>99888777000166</cnpj_cpf_destinatario>", TTipoPessoa::tpPJforaPais}};
    // Without exterior_dest the customer counts as foreign, the same as with "1". With "0" the
    // length of the document decides: 11 digits give a person, 14 a company.
    for (const auto& t : tomadores) {
        EXPECT_EQ(a.Ler(nota(t.elementos)).Tomador.IdentificacaoTomador.Tipo, t.tipo) << t.elementos;
        EXPECT_EQ(a.Ler(rps(t.elementos)).Tomador.IdentificacaoTomador.Tipo, t.tipo) << t.elementos;
    }

    // Only the INSS base is the calculation base.
    EXPECT_DOUBLE_EQ(a.Ler(nota("<bc_pis>10000</bc_pis>")).Servico.Valores.BaseCalculo, 0);
    EXPECT_DOUBLE_EQ(a.Ler(rps("<bc_pis>100.00</bc_pis>")).Servico.Valores.BaseCalculo, 0);
    // bc_pis comes after bc_inss here, so a reader that let the later element win would give 5
    // instead of 100.
    EXPECT_DOUBLE_EQ(a.Ler(nota("<bc_inss>10000</bc_inss><bc_pis>500</bc_pis>")).Servico.Valores.BaseCalculo, 100);

    // Exact "S" for the Simples regime and the cancellation.
    const TNFSe& s = a.Ler(nota("<regime>S</regime><cancelada>S</cancelada>"));
    EXPECT_EQ(s.OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(s.SituacaoNfse, TStatusNFSe::snCancelado);
    // Lower case and the full word both miss the exact match and fall back to "no" and normal,
    // without an error.
    const TNFSe& n = a.Ler(nota("<regime>s</regime><cancelada>sim</cancelada>"));
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.SituacaoNfse, TStatusNFSe::snNormal);
}
