// Aspec, Bauhaus, eISS and XTRTecnologia: one JSON layout, four readers that differ by a few points.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

// nome does two jobs: it labels failures and forms the dump file name, so renaming a family means
// renaming its two dumps.
struct Familia {
    int cidade;
    const char* nome;
    const char* classe;
};
const Familia kFamilias[] = {{9400002, "aspec", "TFscNFSeProviderAspec"},
                             {9400003, "bauhaus", "TFscNFSeProviderBauhaus"},
                             {9400004, "eiss", "TFscNFSeProvidereISS"},
                             {9400005, "xtr", "TFscNFSeProviderXTRTecnologia"}};

// Takes the inside of an object, without its braces. The "DadosNfse" key makes the document an
// NFS-e, while the RPS cases below write "DadosNota" themselves.
std::string nota(const std::string& dados) { return R"({"DadosNfse":{)" + dados + "}}"; }

} // namespace

TEST(JsonMunicipal, NotaERpsDeCadaFamiliaComoOGolden)
{
    // The dumps differ where the families do: Bauhaus's issue date from the RPS, XTRTecnologia's
    // item description left empty, Aspec's document kind not copied.
    for (const auto& f : kFamilias) {
        // All four families read the same two inputs, so a difference between dumps comes from the
        // reader. For eISS the dump is "json_nfse_eiss.dump".
        proprios::conferirComGolden(f.cidade, "json_nfse.json", std::string("json_nfse_") + f.nome + ".dump");
        proprios::conferirComGolden(f.cidade, "json_rps.json", std::string("json_rps_") + f.nome + ".dump");
    }
}

TEST(JsonMunicipal, ProvedoresECodigos)
{
    Ambiente a;
    for (const auto& f : kFamilias) {
        a.Cidade(f.cidade);
        IFscNFSeXProvider& p = a.Provedor();
        EXPECT_EQ(p.NomeClasse(), f.classe);
        EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio) << f.nome;
        EXPECT_EQ(p.ConfigGeral().FormatoArqNota, TFormatoArq::tfaJson) << f.nome;
        // Notes are JSON but events stay XML, so the two formats have to be set apart from each
        // other.
        EXPECT_EQ(p.ConfigGeral().FormatoArqEvento, TFormatoArq::tfaXml) << f.nome;
        EXPECT_EQ(p.ConfigGeral().QuebradeLinha, ";") << f.nome;
        EXPECT_FALSE(p.ConfigSchemas().Validar) << f.nome;
    }
    a.Cidade(9400004);
    EXPECT_EQ(a.Provedor().ConfigGeral().ModoEnvio, TmodoEnvio::meLoteAssincrono);
    EXPECT_TRUE(a.Provedor().ConfigGeral().ServicosDisponibilizados.GerarToken);
    a.Cidade(9400003);
    EXPECT_TRUE(a.Provedor().ConfigGeral().Autenticacao.RequerChaveAutorizacao);
    EXPECT_TRUE(a.Provedor().ConfigGeral().ServicosDisponibilizados.SubstituirNfse);
    a.Cidade(9400005);
    IFscNFSeXProvider& x = a.Provedor();
    EXPECT_TRUE(x.ConfigGeral().Particularidades.PermiteMaisDeUmServico);
    // "4" must leave ok true, and the unknown "9" must set it to false while still returning
    // ttTribnoMun. The value alone does not show that the code was bad.
    bool ok = true;
    EXPECT_EQ(x.StrToTipoTributacaoRPS(ok, "4"), TTipoTributacaoRPS::ttTribforaMunIsento);
    EXPECT_EQ(x.StrToTipoTributacaoRPS(ok, "9"), TTipoTributacaoRPS::ttTribnoMun);
    EXPECT_FALSE(ok);
    EXPECT_EQ(x.TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttTribforaMun), "2");
    // A kind that has no code in this provider gives an empty text.
    EXPECT_EQ(x.TipoTributacaoRPSToStr(TTipoTributacaoRPS::ttTribnoMunImune), "");
}

TEST(JsonMunicipal, CasosDaLeitura)
{
    Ambiente a;
    for (const auto& f : kFamilias) {
        a.Cidade(f.cidade);
        // Retention flag: only "N" (exactly) is normal; missing, with values, retains.
        struct Retido {
            // A JSON fragment with its trailing comma, since "Valores" is joined on after it; the
            // empty one leaves the key out.
            const char* chave;
            TnfseSituacaoTributaria situacao;
        } retidos[] = {{R"("IssRetido":"N",)", TnfseSituacaoTributaria::stNormal},
                       {R"("IssRetido":"n",)", TnfseSituacaoTributaria::stRetencao},
                       {"", TnfseSituacaoTributaria::stRetencao}};
        for (const auto& r : retidos)
            EXPECT_EQ(a.Ler(nota(std::string(r.chave) + R"("Valores":{"ValorServicos":1})")).Servico.Valores.IssRetido, r.situacao)
                << f.nome << " " << r.chave;
        // Without "Valores" nothing of them is touched (a new document's values stay).
        const TNFSe& semValores = a.Ler(nota(R"("IssRetido":"N","NumeroNfse":"1")"));
        // Compared with a fresh TNFSe, not a fixed value: the "N" in the text must have no effect
        // when "Valores" is missing.
        EXPECT_EQ(semValores.Servico.Valores.IssRetido, TNFSe().Servico.Valores.IssRetido) << f.nome;
        EXPECT_DOUBLE_EQ(semValores.Servico.Valores.ValorLiquidoNfse, 0) << f.nome;

        // A 9-digit document of a person gets 11 characters; the taker's type follows the cities.
        const TNFSe& t = a.Ler(nota(R"("Prestador":{"Endereco":{"Municipio":"3550308"}},)"
                                    R"("Tomador":{"NrDocumento":"123456789","TipoPessoa":"X","Endereco":{"Municipio":"3550308"}})"));
        // Padding with zeros on the left depends on the person type: "X" pads 9 digits to 11, and
        // "2" pads "1" to 14. The taker counts as local when both cities match. The second
        // document gives no provider city, so its taker is from outside.
        EXPECT_EQ(t.Tomador.IdentificacaoTomador.CpfCnpj, "00123456789") << f.nome;
        EXPECT_EQ(t.Tomador.IdentificacaoTomador.Tipo, TTipoPessoa::tpPJdoMunicipio) << f.nome;
        const TNFSe& rps = a.Ler(R"({"DadosNota":{"Tomador":{"NrDocumento":"1","TipoPessoa":"2","Endereco":{"Municipio":"3550308"}}}})");
        EXPECT_EQ(rps.Tomador.IdentificacaoTomador.CpfCnpj, "00000000000001") << f.nome;
        EXPECT_EQ(rps.Tomador.IdentificacaoTomador.Tipo, TTipoPessoa::tpPJforaMunicipio) << f.nome;

        // Items: 2 x 10.5 = 21; no list, no item.
        const TNFSe& itens = a.Ler(nota(R"("Servicos":[{"Quantidade":2,"ValorUnitario":10.5}])"));
        // ASSERT, because the next line indexes the first item. The text carries no total, so 21
        // has to be worked out by the reader.
        ASSERT_EQ(itens.Servico.ItemServico.Count(), 1);
        EXPECT_DOUBLE_EQ(itens.Servico.ItemServico[0].ValorTotal, 21) << f.nome;
        EXPECT_EQ(a.Ler(nota(R"("Servicos":[])")).Servico.ItemServico.Count(), 0);

        // "DadosNfse" only inside a value: read as an NFS-e, finds no object, answers false.
        {
            TNFSe n;
            // Starts as an RPS so that the change to NFS-e shows. LerXML is called directly to see
            // its false answer. The word found anywhere in the text decides the kind, so the real
            // "DadosNota" object is passed over and its remarks are not read.
            TtpXML tipo = TtpXML::txmlRPS;
            std::string tratado;
            EXPECT_FALSE(a.Provedor().LerXML(R"({"DadosNota":{"Observacoes":"ver DadosNfse"}})", n, tipo, tratado)) << f.nome;
            EXPECT_EQ(tipo, TtpXML::txmlNFSe) << f.nome;
            EXPECT_EQ(n.OutrasInformacoes, "") << f.nome;
        }
        auto& lista = a.componente->NotasFiscais();
        lista.Clear();
        // An unknown code stops the whole load, unlike the tax kind above, which falls back to a
        // value.
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(R"({"DadosNota":{"NaturezaOperacao":"77"}})"); }),
                  "Valor string inválido para TnfseNaturezaOperacao: 77")
            << f.nome;
        EXPECT_EQ(lista.Count(), 0) << f.nome;
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota(R"("Rps":{"DataEmissao":"2024-13-01"})")); }),
                  "Data inválida no elemento \"DataEmissao\": \"2024-13-01\"")
            << f.nome;
        // The two date messages are worded differently, "no elemento" for the RPS date and "em"
        // for the note's own date, and both are compared in full.
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(nota(R"("DataEmissao":"2024-03")")); }),
                  "Data inválida em \"DataEmissao\": \"2024-03\"")
            << f.nome;

        // A line-break sign with letters: Aspec ignores letter case, the others do not.
        a.Provedor().ConfigGeral().QuebradeLinha = "<br>";
        const std::string obs = a.Ler(nota(R"("Observacoes":"a<br>b<BR>c")")).OutrasInformacoes;
        EXPECT_EQ(obs, std::string(f.nome) == "aspec" ? "a\r\nb\r\nc" : "a\r\nb<BR>c") << f.nome;
        a.Provedor().ConfigGeral().QuebradeLinha = ";";
        EXPECT_EQ(a.Ler(nota(R"("Observacoes":"a;b")")).OutrasInformacoes, "a\r\nb") << f.nome;
    }
    // Bauhaus: a date-only RPS date makes the issue date that day at midnight.
    a.Cidade(9400003);
    // Bauhaus takes the RPS date and so loses 14:07:09, while eISS, given the same text, keeps the
    // note's own date and time.
    EXPECT_DOUBLE_EQ(a.Ler(nota(R"("DataEmissao":"2024-03-05T14:07:09","Rps":{"DataEmissao":"2024-03-04"})")).DataEmissao,
                     qv::encodeDate(2024, 3, 4));
    a.Cidade(9400004);
    EXPECT_DOUBLE_EQ(a.Ler(nota(R"("DataEmissao":"2024-03-05T14:07:09","Rps":{"DataEmissao":"2024-03-04"})")).DataEmissao,
                     qv::encodeDateTime(2024, 3, 5, 14, 7, 9));
}
