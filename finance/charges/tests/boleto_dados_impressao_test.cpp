// The data sets a slip printout reads: bank number and digit as printed, the beneficiary, one
// title record with the bank's fields, texts cut to their size, the PIX payload.
#include "boleto_exemplo.h"
#include "uFscBoletoFCDados.h"

#include <gtest/gtest.h>

namespace {

// Builds slips in memory, has TFscBoletoDados turn them into its Banco, Cedente and Titulo data
// sets and compares the fields with literal texts. Both tests start from the shared Bradesco
// example, extended here with a guarantor and a natural person as beneficiary. Preencher must run
// before a field is read, and one TFscBoletoDados can be filled again from another slip.
void MontarBradesco(TFscBoleto& boleto)
{
    TFscTitulo& t = MontarBradescoExemplo(boleto);
    boleto.Cedente().TipoInscricao = TFscPessoa::pFisica;
    t.Sacado.SacadoAvalista.NomeAvalista = "Fiador";
}

TEST(DadosImpressao, RegistrosDoBancoCedenteETitulo)
{
    TFscBoleto boleto;
    MontarBradesco(boleto);
    // One message line of 700 characters, so that the cut to the 600 expected in the Mensagem
    // field shows up.
    boleto.ListadeBoletos[0].Mensagem = {std::string(700, 'x')};
    TFscBoletoDados d;
    d.Preencher(boleto, -1, "/logos");

    ASSERT_EQ(d.Banco.recordCount(), 1);
    EXPECT_EQ(d.Banco.field("Numero").asString(), "237");
    EXPECT_EQ(d.Banco.field("Digito").asString(), "2");
    EXPECT_EQ(d.Banco.field("DirLogo").asString(), "/logos");
    ASSERT_EQ(d.Cedente.recordCount(), 1);
    // Agency and account are joined, each with its digit: 1234 and 5, then 12345 padded to seven
    // places and 6.
    EXPECT_EQ(d.Cedente.field("CodigoCedente").asString(), "1234-5/0012345-6");
    ASSERT_EQ(d.Titulo.recordCount(), 1);
    EXPECT_EQ(d.Titulo.field("CodBarras").asString(), kCodigoBarrasExemplo);
    EXPECT_EQ(d.Titulo.field("LinhaDigitavel").asString(), kLinhaDigitavelExemplo);
    EXPECT_EQ(d.Titulo.field("NossoNum").asString(), "09/12345678901-0");
    EXPECT_EQ(d.Titulo.field("TipoDoc").asString(), "CPF: ");
    EXPECT_EQ(d.Titulo.field("ValorDocumento").asCurrency(), Currency::parse("1234.56"));
    EXPECT_EQ(d.Titulo.field("Sacado_Avalista").asString(), "Fiador");
    EXPECT_EQ(d.Titulo.field("Sacado_Avalista_Nome").asString(), "Fiador");
    EXPECT_EQ(d.Titulo.field("Mensagem").asString(), std::string(600, 'x'));
    EXPECT_EQ(d.Titulo.field("EMV").asString(), "");
}

TEST(DadosImpressao, NumeroComTresDigitosDigitoXEUmTituloSelecionado)
{
    TFscBoleto boleto;
    MontarBradesco(boleto);
    TFscTitulo& outro = boleto.CriarTituloNaLista();
    outro.setVencimento(qv::encodeDate(2025, 3, 10));
    outro.setValorDocumento(Currency(5));
    outro.setCarteira("9");
    outro.setNossoNumero("2");
    outro.QrCode.emv = "00020126pix";
    TFscBoletoDados d;
    // Index -1 takes the whole list; a zero-based position takes just that title, so 1 below is
    // the second one, which has the PIX payload.
    d.Preencher(boleto, -1, "");
    EXPECT_EQ(d.Titulo.recordCount(), 2);
    d.Preencher(boleto, 1, "");  // refilling empties first
    ASSERT_EQ(d.Titulo.recordCount(), 1);
    EXPECT_EQ(d.Titulo.field("EMV").asString(), "00020126pix");
    EXPECT_EQ(d.Banco.recordCount(), 1);

    TFscBoleto uniprime;  // 099, check digit 10
    MontarBradesco(uniprime);
    uniprime.Banco().setTipoCobranca(TFscTipoCobranca::cobUniprime);
    d.Preencher(uniprime, 0, "");
    EXPECT_EQ(d.Banco.field("Numero").asString(), "099");
    EXPECT_EQ(d.Banco.field("Digito").asString(), "X");

    // A slip without titles is refused even though its bank is set.
    TFscBoleto vazio;
    vazio.Banco().setTipoCobranca(TFscTipoCobranca::cobBradesco);
    EXPECT_THROW(d.Preencher(vazio, -1, ""), EFscBoleto);
}

} // namespace
