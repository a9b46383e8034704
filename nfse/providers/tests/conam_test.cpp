// Conam: the note as a "Reg20Item" record with its federal taxes in "Reg30".
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

// The number picks a provider only together with the services table in force:
// familias_leitores_test.cpp gives 9400019 to a city of another family in the table it writes
// itself.
constexpr int kConam = 9400019;

// The record already holds an RPS date of 4 March and a generation stamp of 5 March, so a case
// adds just the elements it is about.
std::string nota(const std::string& dentro)
{
    return "<Nfse><Reg20Item><DtEmiRps>04/03/2024</DtEmiRps><DtHrGerNf>05/03/2024 10:00:00</DtHrGerNf>" + dentro +
           "</Reg20Item></Nfse>";
}

} // namespace

TEST(Conam, NotaComoOGolden) { proprios::conferirComGolden(kConam, "conam_nfse.xml", "conam_nfse.dump"); }

TEST(Conam, ProvedorECodigos)
{
    Ambiente a(kConam);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderConam");
    // The C++ literal stands for two backslash characters, not four.
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "\\\\");
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerLogin);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.ConsultarLinkNfse);
    bool ok = true;
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "4"), TSituacaoLoteRps::sLoteProcessadoAviso);
    // The variable starts as true and "4" is a known code, so the false checked next is written by
    // the failed conversion of "9", which still returns a usable fallback state.
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "9"), TSituacaoLoteRps::sLoteNaoProcessado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteEmProcessamento), "2");
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteProcessadoSucesso), "Lote Processado com Sucesso");
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteValidado), "");
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteNaoRecibo), "");
}

TEST(Conam, CasosDaLeitura)
{
    Ambiente a(kConam);
    // Values with and without retained ISS.
    struct Valores {
        // Retained ISS lowers the amounts: 1000.00 less 50.00 gives 950 for the services, the net
        // and the total, and the ISS itself becomes 0. With "0" retained the 1000 stays whole and
        // the ISS of 20 is kept.
        const char* elementos;
        double servicos, iss;
        TnfseSituacaoTributaria situacao;
    } valores[] = {{"<VlNFS>1000.00</VlNFS><VlIssRet>50.00</VlIssRet><VlIss>50.00</VlIss>", 950, 0, TnfseSituacaoTributaria::stRetencao},
                   {"<VlNFS>1000.00</VlNFS><VlIssRet>0</VlIssRet><VlIss>20.00</VlIss>", 1000, 20, TnfseSituacaoTributaria::stNormal}};
    for (const auto& v : valores) {
        // The reference points into the component's document list, so it must be used up before
        // the next read replaces that document.
        const TNFSe& n = a.Ler(nota(v.elementos));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, v.servicos) << v.elementos;
        EXPECT_DOUBLE_EQ(n.ValoresNfse.ValorLiquidoNfse, v.servicos) << v.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, v.servicos) << v.elementos;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorIss, v.iss) << v.elementos;
        EXPECT_EQ(n.Servico.Valores.IssRetido, v.situacao) << v.elementos;
    }
    // Exact codes.
    EXPECT_EQ(a.Ler(nota("<SitNf>1</SitNf>")).SituacaoNfse, TStatusNFSe::snNormal);
    // Codes are compared with their letter case, so the lower-case "sn" does not count as the
    // option.
    EXPECT_EQ(a.Ler(nota("<TipoTribPre>sn</TipoTribPre>")).OptanteSimplesNacional, TnfseSimNao::snNao);
    // A blank date mask counts as no date and gives 0, unlike the malformed dates further down,
    // which raise.
    EXPECT_DOUBLE_EQ(a.Ler(nota("<DtAdeSN>/  /</DtAdeSN>")).DataOptanteSimplesNacional, 0);
    // An empty issue date leaves the issue date; an empty RPS date reads as none.
    const TNFSe& d = a.Ler("<Nfse><Reg20Item><DtEmi>05/03/2024</DtEmi></Reg20Item></Nfse>");
    EXPECT_DOUBLE_EQ(d.DataEmissao, qv::encodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(d.Competencia, qv::encodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(d.DataEmissaoRps, 0);
    // Federal taxes: unknown codes read nothing.
    const TNFSe& f = a.Ler(nota("<Reg30><Reg30Item><TributoSigla>IR</TributoSigla><TributoValor>1.5</TributoValor></Reg30Item>"
                                "<Reg30Item><TributoSigla>Ir</TributoSigla><TributoValor>9</TributoValor></Reg30Item></Reg30>"));
    // "IR" adds its 1.5, while "Ir" is another code and its 9 goes nowhere; were letter case
    // ignored, the total below would be 10.5.
    EXPECT_DOUBLE_EQ(f.Servico.Valores.ValorIr, 1.5);
    EXPECT_DOUBLE_EQ(f.Servico.Valores.RetencoesFederais, 1.5);
    // The record under "CompNfse"; no record: an RPS, nothing read.
    EXPECT_EQ(a.Ler("<x><CompNfse><NumNf>8</NumNf><DtEmiRps>01/01/2024</DtEmiRps></CompNfse><y>Reg20Item</y></x>").Numero, "8");
    // Without a record the load still succeeds: the document is typed as an RPS and even its
    // "NumNf" is left unread.
    const TNFSe& rps = a.Ler("<Rps><NumNf>8</NumNf></Rps>");
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    EXPECT_EQ(rps.Numero, "");
    // A date that is no date stops the read, naming the element.
    auto& lista = a.componente->NotasFiscais();
    // The earlier reads left a document in the list; emptying it first lets the final count of 0
    // prove that neither failing load added one.
    lista.Clear();
    EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota("<DtEmi>2024-03-05</DtEmi>")); }),
              "Data inválida no elemento \"DtEmi\": \"2024-03-05\"");
    // This text has the right shape and fails on the calendar, as February has no day 31.
    EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota("<DtAdeSN>31/02/2020</DtAdeSN>")); }),
              "Data inválida no elemento \"DtAdeSN\": \"31/02/2020\"");
    EXPECT_EQ(lista.Count(), 0);
}
