// AssessorPublico, ISSMap and Smart4: one layout of upper-case names, three readers.
#include "apoio_proprios.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kAssessor = 9400010, kISSMap = 9400011, kSmart4 = 9400012;

struct Familia {
    int cidade;
    const char* nome;
    const char* classe;
};
const Familia kFamilias[] = {{kAssessor, "assessorpublico", "TFscNFSeProviderAssessorPublico"},
                             {kISSMap, "issmap", "TFscNFSeProviderISSMap"},
                             {kSmart4, "smart4", "TFscNFSeProviderSmart4"}};

// An NFS-e of the three families (holds "NOTA" and "PRESTCPFCNPJ").
std::string nota(const std::string& dentro) { return "<NOTA><PRESTCPFCNPJ>1</PRESTCPFCNPJ>" + dentro + "</NOTA>"; }

} // namespace

TEST(NotaMaiusculas, NotaERpsDeCadaFamiliaComoOGolden)
{
    // ISSMap: ";" breaks lines, the emission joined always, the cancellation date alone not read;
    // AssessorPublico: the RPS's place of service and the activity as CNAE.
    for (const auto& f : kFamilias) {
        proprios::conferirComGolden(f.cidade, "maiusculas_nfse.xml", std::string("maiusculas_nfse_") + f.nome + ".dump");
        proprios::conferirComGolden(f.cidade, "maiusculas_rps.xml", std::string("maiusculas_rps_") + f.nome + ".dump");
    }
}

TEST(NotaMaiusculas, Provedores)
{
    Ambiente a;
    struct Caso {
        int cidade;
        const char* classe;
        const char* quebra;
        TmodoEnvio modo;
    } casos[] = {{kAssessor, "TFscNFSeProviderAssessorPublico", "\r\n", TmodoEnvio::meLoteAssincrono},
                 {kISSMap, "TFscNFSeProviderISSMap", ";", TmodoEnvio::meUnitario},
                 {kSmart4, "TFscNFSeProviderSmart4", "\r\n", TmodoEnvio::meLoteSincrono}};
    for (const auto& c : casos) {
        a.Cidade(c.cidade);
        EXPECT_EQ(a.Provedor().NomeClasse(), c.classe);
        EXPECT_EQ(a.Provedor().ConfigGeral().QuebradeLinha, c.quebra) << c.classe;
        EXPECT_EQ(a.Provedor().ConfigGeral().ModoEnvio, c.modo) << c.classe;
        EXPECT_TRUE(a.Provedor().ConfigGeral().Autenticacao.RequerLogin) << c.classe;
    }
    a.Cidade(kISSMap);
    EXPECT_TRUE(a.Provedor().ConfigGeral().ServicosDisponibilizados.ConsultarLinkNfse);
    a.Cidade(kSmart4);
    EXPECT_TRUE(a.Provedor().ConfigMsgDados().UsarNumLoteConsLote);
}

TEST(NotaMaiusculas, CasosDaLeitura)
{
    Ambiente a;
    // Kind by the family's test, case-sensitive.
    struct Tipo {
        int cidade;
        const char* texto;
        TtpXML tipo;
    } tipos[] = {{kAssessor, "<ENVIO><OBS>ver RPS</OBS></ENVIO>", TtpXML::txmlNFSe},
                 {kAssessor, "<NOTA><COD>1</COD></NOTA>", TtpXML::txmlRPS},
                 {kAssessor, "<ENVIO><OBS>rps</OBS></ENVIO>", TtpXML::txmlRPS},
                 {kISSMap, "<NFSE><COD>1</COD></NFSE>", TtpXML::txmlRPS},
                 {kSmart4, "<x><NOTA/></x>", TtpXML::txmlNFSe}};
    for (const auto& t : tipos) {
        a.Cidade(t.cidade);
        EXPECT_EQ(a.Ler(t.texto).tpXML, t.tipo) << t.cidade << " " << t.texto;
    }

    for (const auto& f : kFamilias) {
        a.Cidade(f.cidade);
        // A cancellation date without a time: AssessorPublico and Smart4 read it, ISSMap does not.
        const TNFSe& c = a.Ler(nota("<DATACANCEL>05/03/2024</DATACANCEL><HORACANCEL></HORACANCEL>"));
        if (f.cidade == kISSMap) {
            EXPECT_DOUBLE_EQ(c.NfseCancelamento.DataHora, 0) << f.nome;
            EXPECT_EQ(c.SituacaoNfse, TStatusNFSe::snNormal) << f.nome;
        } else {
            EXPECT_DOUBLE_EQ(c.NfseCancelamento.DataHora, qv::encodeDate(2024, 3, 5)) << f.nome;
            EXPECT_EQ(c.SituacaoNfse, TStatusNFSe::snCancelado) << f.nome;
        }
        // A reason alone cancels.
        const TNFSe& m = a.Ler(nota("<MOTIVOCANCEL>erro</MOTIVOCANCEL>"));
        EXPECT_TRUE(m.NfseCancelamento.Sucesso) << f.nome;
        EXPECT_EQ(m.SituacaoNfse, TStatusNFSe::snCancelado) << f.nome;
        // "s" in an NFS-e leaves the flag; in an RPS it is normal.
        EXPECT_EQ(a.Ler(nota("<RETIDO>s</RETIDO>")).Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal) << f.nome;
        // No month: competence untouched; both address parts absent: one blank.
        const TNFSe& e = a.Ler(nota("<MESCOMP>0</MESCOMP><ANOCOMP>2024</ANOCOMP>"));
        EXPECT_DOUBLE_EQ(e.Competencia, 0) << f.nome;
        EXPECT_EQ(e.Prestador.Endereco.Endereco, " ") << f.nome;
        EXPECT_DOUBLE_EQ(a.Ler(nota("<MESCOMP>12</MESCOMP><ANOCOMP>2023</ANOCOMP>")).Competencia, qv::encodeDate(2023, 12, 1));
        // "SERVICOS" without "SERVICO": no items.
        EXPECT_EQ(a.Ler(nota("<SERVICOS/>")).Servico.ItemServico.Count(), 0) << f.nome;
        // Totals.
        const TNFSe& t = a.Ler(nota("<VALORTOTALSERVICOS>100.00</VALORTOTALSERVICOS><DEDUCAO>10.00</DEDUCAO><RETENCAO>5.00</RETENCAO>"));
        EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorLiquidoNfse, 85) << f.nome;
        EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorTotalNotaFiscal, 100) << f.nome;
        EXPECT_DOUBLE_EQ(t.Servico.Valores.valorOutrasRetencoes, 5) << f.nome;
        EXPECT_DOUBLE_EQ(t.Servico.Valores.ValorIssRetido, 5) << f.nome;
        // An emission date that passes the family's test but is no date stops the read, naming it.
        auto& lista = a.componente->NotasFiscais();
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota("<DATA>31/02/2024</DATA><HORA>10:00:00</HORA>")); }),
                  "Data inválida no elemento \"DATA\": \"31/02/2024 10:00:00\"")
            << f.nome;
        EXPECT_EQ(lista.Count(), 0);
    }
    // The RPS date in the regional form; 0 when it does not convert.
    a.Cidade(kSmart4);
    EXPECT_DOUBLE_EQ(a.Ler("<ENVIO><DATAEMISSAO>2024-03-07</DATAEMISSAO></ENVIO>").DataEmissao, 0);
    EXPECT_EQ(a.Ler("<ENVIO><RETIDO>s</RETIDO></ENVIO>").Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
}
