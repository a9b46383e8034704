/*
 * Tests the NFS-e document model and the component's list of notes. The model tests fill a TNFSe
 * directly and check its defaults, what Clear resets, the sorted dump and the link templates. The
 * list tests start from an Ambiente, set the city so that a provider and its reader exist, load
 * short marker texts such as NFSE:123 or RPS:9, and then look at the stored note, its printer or
 * its identifier. Each test builds its own objects, but inside a test the later expectations
 * depend on the steps before them.
 */
#include "apoio.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using teste::Ambiente;
using teste::mensagem;

namespace {

// Counts the print calls instead of producing a PDF, so a test can tell that ImprimirPDF reached
// the linked printer.
class TDanfseTeste : public TFscNFSeXDANFSeClass {
public:
    int impressoes = 0;
    void ImprimirDANFSePDF(TNFSe&) override { ++impressoes; }
};

} // namespace

TEST(ModeloNFSe, ValoresIniciaisELimpeza)
{
    TNFSe n;
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no1);
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.EmpreitadaGlobal, TEmpreitadaGlobal::EgOutros);
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(n.Servico.LocalPrestacao, TLocalPrestacao::lpMunicipio);
    EXPECT_EQ(n.Servico.Valores.tpRetPisCofins, TtpRetPisCofins::trpcNaoRetido);
    EXPECT_EQ(n.Servico.Valores.totTrib.indTotTrib, TindTotTrib::indSim);
    EXPECT_EQ(n.IBSCBS.valores.ibsIsento, TnfseSimNao::snNao);
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    // New appends the item and returns a reference to it, so from here on the list holds the item
    // that Items(0) changes below.
    EXPECT_EQ(n.Servico.ItemServico.New().Unidade, "UN");
    EXPECT_TRUE(DespejarNFSe(TNFSe()).empty());   // a new document differs from nothing

    n.Numero = "123";
    n.Prestador.RazaoSocial = "Prestadora";
    n.Servico.Valores.ValorServicos = 150.5;
    n.IdentificacaoRps.Numero = "77";
    n.IdentificacaoRps.Tipo = TTipoRPS::trCupom;
    n.NaturezaOperacao = TnfseNaturezaOperacao::no2;
    n.Servico.ItemServico.Items(0).Descricao = "linha 1\nlinha 2";
    // Clear resets only part of the note: the number, the items, the RPS type and the operation
    // nature return to their defaults, while the provider's name, the service amount and the RPS
    // number survive it.
    n.Clear();
    EXPECT_EQ(n.Numero, "");
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    EXPECT_EQ(n.Prestador.RazaoSocial, "Prestadora");
    EXPECT_EQ(n.Servico.Valores.ValorServicos, 150.5);
    EXPECT_EQ(n.IdentificacaoRps.Numero, "77");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, TTipoRPS::trRPS);
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no1);
    EXPECT_THROW(n.Servico.ItemServico.Items(0), std::out_of_range);

    TIdentificacao id;
    id.SetCnpj("12345678000195");
    EXPECT_EQ(id.CpfCnpj, "12345678000195");
    EXPECT_EQ(id.Cnpj(), "12345678000195");
}

TEST(ModeloNFSe, DespejoOrdenado)
{
    TNFSe n;
    n.Numero = "9";
    n.Servico.Valores.ValorServicos = 1234.5;
    n.DataEmissao = qv::encodeDateTime(2024, 3, 15, 10, 20, 30, 0);
    auto& item = n.Servico.ItemServico.New();
    item.Descricao = "a\nb";
    n.IBSCBS.valores.trib.gIBSCBS.CST = dfe::TCSTIBSCBS::cst011;
    n.infNFSe.ambGer = TambGer::agSistemaNacional;
    // Only fields that differ from a new document are listed, so the item's default unit UN does
    // not appear. The paths are in byte order, which puts infNFSe last because lower case sorts
    // after upper case. A line break in a value is written as a backslash and n, which keeps one
    // field to one line.
    std::vector<std::string> esperado = {
        "DataEmissao = 2024-03-15T10:20:30",
        "IBSCBS.valores.trib.gIBSCBS.CST = #011",
        "Numero = 9",
        "Servico.ItemServico.Count = 1",
        "Servico.ItemServico[0].Descricao = a\\nb",
        "Servico.Valores.ValorServicos = 1234.5",
        "infNFSe.ambGer = agSistemaNacional",
    };
    EXPECT_EQ(DespejarNFSe(n), esperado);
}

TEST(ModeloNFSe, LinkComMarcadores)
{
    TNFSe n;
    n.CodigoVerificacao = "AB-12.3";
    n.Numero = "55";
    n.Servico.Valores.ValorLiquidoNfse = 1234.5;
    n.Prestador.IdentificacaoPrestador.CpfCnpj = "12345678909";
    n.DataEmissao = qv::encodeDate(2024, 3, 5);
    n.infNFSe.ID = "NFS123";
    TLinkNFSeParam p;
    p.xMunicipio = "São Paulo";
    p.ProLinkURL = "p?v=%CodVerif%&a=%CodVerifSoAlfanum%&n=%NumeroNFSe%&s=%ValorServico%&c=%CnpjComMascara%"
                   "&m=%xMunicipio%&id=%ID%&d=%DataEmissao:%&e=%DataEmissao:%";
    p.HomLinkURL = "h?d=%DataEmissao:YYYY-MM-DD%&x=%DataEmissao:DD.MM%";
    EXPECT_EQ(n.LinkNFSe(nullptr), "");
    // CodVerifSoAlfanum drops the punctuation (AB-12.3 gives AB123), ValorServico takes the net
    // value with a decimal comma, and the city name is put in lower case without its blank and its
    // accented letter. An empty date format means day/month/year.
    EXPECT_EQ(n.LinkNFSe(&p), "p?v=AB-12.3&a=AB123&n=55&s=1234,5&c=123.456.789-09&m=sopaulo&id=NFS123&d=05/03/2024"
                              "&e=05/03/2024");
    p.Ambiente = 1;
    // Ambiente 1 selects HomLinkURL. The first date marker is filled in by its own format; the
    // second, with a different format, stays in the link as written.
    EXPECT_EQ(n.LinkNFSe(&p), "h?d=2024-03-05&x=%DataEmissao:DD.MM%");

    // A CNPJ given in the parameters takes the place of the provider's number in the note. The
    // mask is applied by length, so 13 characters, or the 18 of a number already masked, pass
    // through unchanged.
    TLinkNFSeParam q;
    q.CNPJ = "1234567890123";   // 13 characters: kept as it is
    q.ProLinkURL = "%CnpjComMascara%|%Cnpj%";
    EXPECT_EQ(n.LinkNFSe(&q), "1234567890123|1234567890123");
    q.CNPJ = "12.345.678/0001-95";
    EXPECT_EQ(n.LinkNFSe(&q), "12.345.678/0001-95|12.345.678/0001-95");
}

TEST(ListaNFSe, CarregarPorTipo)
{
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3550308);
    TNotasFiscais& lista = a.nfse->NotasFiscais();

    // The three leading bytes are the UTF-8 byte order mark, which must not hinder the recognition
    // of the text. The stored XML comes back with a declaration in front, and a customer without a
    // name gets a fixed one.
    EXPECT_TRUE(lista.LoadFromString("\xEF\xBB\xBFNFSE:123"));
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Items(0).NFSe().Numero, "123");
    EXPECT_EQ(lista.Items(0).XmlNfse(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>[NFSE:123]");
    EXPECT_EQ(lista.Items(0).XmlRps, "");
    EXPECT_EQ(lista.Items(0).NFSe().Tomador.RazaoSocial, "Tomador Não Identificado");

    // Loading appends to the list. An RPS is kept in XmlRps, without an added declaration, and
    // XmlNfse stays empty.
    EXPECT_TRUE(lista.LoadFromString("RPS:9"));
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista.Items(1).XmlRps, "[RPS:9]");
    EXPECT_EQ(lista.Items(1).XmlNfse(), "");

    // Text that is not UTF-8 is read as Windows-1252; UTF-8 stays whole.
    lista.Clear();
    // Byte E3 is ã in Windows-1252, but followed by a plain o it is not valid UTF-8, which is what
    // triggers the fallback.
    lista.LoadFromString("NFSE:S\xE3o");
    EXPECT_EQ(lista.Items(0).NFSe().Numero, "São");
    lista.LoadFromString("NFSE:€ção");
    EXPECT_EQ(lista.Items(1).NFSe().Numero, "€ção");

    // The declaration rule of XmlNfse.
    TNotaFiscal& nota = lista.Items(0);
    for (const char* xml : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "<?xml version='1.0' encoding='utf-8'?><a/>"}) {
        nota.SetXmlNfse(xml);
        EXPECT_EQ(nota.XmlNfse(), xml);
    }
    nota.SetXmlNfse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>");
    EXPECT_EQ(nota.XmlNfse(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>");
}

TEST(ListaNFSe, ErroDoLeitorNaoMudaALista)
{
    Ambiente a;
    TNotasFiscais& lista = a.nfse->NotasFiscais();
    // Without a city there is no provider, so the load fails before a note is added.
    EXPECT_EQ(mensagem([&] { lista.LoadFromString("NFSE:1"); }), "Nenhum provedor selecionado");
    EXPECT_EQ(lista.Count(), 0);

    a.Geral().SetCodigoMunicipio(3550308);
    lista.LoadFromString("NFSE:1");
    EXPECT_EQ(mensagem([&] { lista.LoadFromString("ERRO"); }), "Valor string inválido para TnfseNaturezaOperacao: 16");
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Items(0).NFSe().Numero, "1");

    // The national reader refuses a text that is no XML; the list stays as it was.
    a.Geral().SetCodigoMunicipio(3304557);
    EXPECT_NE(mensagem([&] { lista.LoadFromString("NFSE:2"); }), "(nada levantado)");
    EXPECT_EQ(lista.Count(), 1);
}

TEST(ListaNFSe, ImpressaoEVinculoDoDanfse)
{
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3550308);
    a.nfse->NotasFiscais().LoadFromString("NFSE:5");
    TNotaFiscal& nota = a.nfse->NotasFiscais().Items(0);
    EXPECT_EQ(mensagem([&] { nota.ImprimirPDF(); }), "Componente DANFSE não associado.");

    // The first printer lives on the heap so that the test can destroy it while the component
    // still exists.
    auto d1 = std::make_unique<TDanfseTeste>();
    TDanfseTeste d2;
    a.nfse->SetDANFSE(d1.get());
    a.nfse->SetDANFSE(d1.get());   // the same printer again changes nothing
    EXPECT_EQ(d1->FscNFSe(), a.nfse.get());
    // The environment is changed after the printer was linked, and the printer must still show it
    // once ImprimirPDF has run.
    a.nfse->Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taProducao;
    nota.ImprimirPDF();
    EXPECT_EQ(d1->impressoes, 1);
    EXPECT_EQ(d1->Provedor, TnfseProvedor::proISSSaoPaulo);
    EXPECT_EQ(d1->Producao, TnfseSimNao::snSim);

    a.nfse->SetDANFSE(&d2);   // linking B unlinks A
    EXPECT_EQ(d1->FscNFSe(), nullptr);
    EXPECT_EQ(d2.FscNFSe(), a.nfse.get());
    d1.reset();               // A no longer touches the link
    EXPECT_EQ(a.nfse->DANFSE(), &d2);

    {
        TDanfseTeste d3;
        d3.SetFscNFSe(a.nfse.get());   // linking from the printer's side
        EXPECT_EQ(a.nfse->DANFSE(), &d3);
        EXPECT_EQ(d2.FscNFSe(), nullptr);
    }
    EXPECT_EQ(a.nfse->DANFSE(), nullptr);   // destroying the linked printer unlinks it
}

TEST(ListaNFSe, IdentificadorDoDocumento)
{
    Ambiente a;
    a.Geral().SetCodigoMunicipio(3550308);
    TNFSe n;
    EXPECT_EQ(mensagem([&] { a.nfse->GetNumID(nullptr); }), "Não foi informado o objeto TNFSe para gerar a chave!");
    n.Numero = "123";
    n.SeriePrestacao = "A";
    EXPECT_EQ(a.nfse->GetNumID(&n), "123A");
    // With Numero empty the identifier falls back to the number and series of the RPS.
    n.Numero.clear();
    n.IdentificacaoRps.Numero = "45";
    n.IdentificacaoRps.Serie = "B";
    EXPECT_EQ(a.nfse->GetNumID(&n), "45B");

    // A national document: the digits of infNFSe.ID; without digits the number and series.
    n.infNFSe.nNFSe = "1";
    n.infNFSe.ID = "NFS" + std::string(50, '7');
    EXPECT_EQ(a.nfse->GetNumID(&n), std::string(50, '7'));
    n.infNFSe.ID = "NFS";
    EXPECT_EQ(a.nfse->GetNumID(&n), "45B");

    // Long form: the NFS-e key.
    n.infNFSe.nNFSe.clear();
    n.Numero = "123";
    n.SeriePrestacao.clear();
    n.DataEmissao = qv::encodeDate(2024, 3, 1);
    n.Prestador.IdentificacaoPrestador.CpfCnpj = "12.345.678/0001-95";
    a.nfse->Configuracoes().Arquivos().NomeLongoNFSe = true;
    // The key is built from the state code 35, year and month 2403, the 14 digits of the CNPJ
    // without its mask, 56, and the number padded with zeros to 15 digits.
    EXPECT_EQ(a.nfse->GetNumID(&n), "35240312345678000195" "56" "000000000000123");
    a.nfse->Configuracoes().Arquivos().NomeLongoNFSe = false;

    // An identifier that would not make a plain file name is refused.
    for (const char* numero : {"../x", "a b", "", "1/2"}) {
        n.Numero = numero;
        // The RPS fields are emptied too; otherwise the empty Numero would fall back to 45B and be
        // accepted.
        n.IdentificacaoRps.Numero.clear();
        n.IdentificacaoRps.Serie.clear();
        EXPECT_THROW(a.nfse->GetNumID(&n), EFscNFSeException) << numero;
    }
    // Length counts as well: 101 digits are all plain characters and still refused.
    n.Numero = std::string(101, '1');
    EXPECT_THROW(a.nfse->GetNumID(&n), EFscNFSeException);
}
