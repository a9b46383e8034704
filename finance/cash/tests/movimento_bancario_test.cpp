/*
 * Checks the bank movements derived from a paid one and the sums of ticked movements. One source
 * movement is passed through the builders for a transfer's reversal and entry, a compensation and
 * a link, and the fields of each result are compared. The sums are then added up and taken back
 * down to zero.
 */
#include "uMovimentoBancario.h"

#include <gtest/gtest.h>

using namespace movimento_bancario;

namespace {

// Conferido is set so the tests can tell a movement that starts unchecked from the linked one,
// which keeps the flag.
void pago(TClassBancoMovimento& R, const std::string& direcao)
{
    R.Referencia = 40;
    R.Banco_Ref = 1;
    R.Registro_Ref = 900;
    R.Credito_Debito = direcao;
    R.DataMovimento = 46000;
    R.Descricao = "Recebimento";
    R.Valor = Currency::parse("100.00");
    R.Documento = "NF 12";
    R.Conferido = true;
}

} // namespace

TEST(MovimentoBancario, TransferAndCompensationMovements)
{
    // Differs from the source date 46000 and has a fractional part, so a date copied from the
    // source or cut to whole days would fail.
    const TDateTime agora = 46010.5;
    // The direction of the source, then the one expected in each derived movement: the reversal
    // and the compensation are opposite to the source, the entry repeats it.
    struct Caso { const char* direcao; const char* estornoEmA; const char* entradaEmB; const char* compensacaoEmB; } casos[] = {
        {"C", "D", "C", "D"},
        {"d", "C", "D", "C"},
        {"", "D", "", "D"},   // an unknown direction counts as a credit for the reversal
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direcao);
        TClassBancoMovimento R, estorno, entrada, compensacao;
        pago(R, c.direcao);
        MontarEstornoTransferencia(R, agora, estorno);
        MontarEntradaTransferencia(R, 2, agora, entrada);
        MontarCompensacao(R, 2, agora, compensacao);
        EXPECT_EQ(estorno.Banco_Ref, 1);
        EXPECT_EQ(estorno.Credito_Debito, c.estornoEmA);
        EXPECT_EQ(entrada.Banco_Ref, 2);
        EXPECT_EQ(entrada.Credito_Debito, c.entradaEmB);
        EXPECT_EQ(compensacao.Banco_Ref, 2);
        EXPECT_EQ(compensacao.Credito_Debito, c.compensacaoEmB);
        for (const TClassBancoMovimento* m : {&estorno, &entrada, &compensacao}) {
            // Each is a new record with reference 0 that points back to its source, 40.
            EXPECT_EQ(m->Referencia, 0);
            EXPECT_EQ(m->Status, "Ativo");
            EXPECT_EQ(m->Registro_Ref, 900);
            EXPECT_EQ(m->Valor, Currency::parse("100.00"));
            EXPECT_EQ(m->Documento, "NF 12");
            EXPECT_FALSE(m->Conferido);
            EXPECT_EQ(m->TransferenciaBancoMovimento_Ref, 40);
            EXPECT_EQ(m->DataMovimento, agora);
            EXPECT_EQ(m->DataCadastro, agora);
        }
        EXPECT_EQ(estorno.Descricao, "Transferência de Pagamento Registro : 900");
        EXPECT_EQ(compensacao.Descricao, "Compensação de Pagamento Registro : 900");
    }

    TClassBancoMovimento R, vinculado;
    pago(R, "C");
    MontarVinculo(R, 77, agora, vinculado);
    // The link keeps the record's own reference and data; only the transfer reference and the time
    // of last change are new.
    EXPECT_EQ(vinculado.Referencia, 40);
    EXPECT_EQ(vinculado.TransferenciaBancoMovimento_Ref, 77);
    EXPECT_EQ(vinculado.Descricao, "Recebimento");
    EXPECT_EQ(vinculado.DataMovimento, 46000);
    EXPECT_TRUE(vinculado.Conferido);
    EXPECT_EQ(vinculado.UltimaAlteracao, agora);
}

TEST(MovimentoBancario, TickedSumsAreExact)
{
    TSomaSelecao s;
    EXPECT_TRUE(s.Zerada());
    // Ten times 0.10 must be exactly 1.00, which binary floating-point addition would miss.
    for (int i = 0; i < 10; ++i) s.Somar('+', "C", Currency::parse("0.10"));
    s.Somar('+', "D", Currency::parse("4.00"));
    // A direction that is neither "C" nor "D" adds to neither sum.
    s.Somar('+', "X", Currency::parse("99.00"));
    EXPECT_EQ(s.Credito, Currency::parse("1.00"));
    EXPECT_EQ(s.Debito, Currency::parse("4.00"));
    EXPECT_EQ(s.Saldo(), Currency::parse("-3.00"));
    s.Somar('-', "D", Currency::parse("4.00"));
    for (int i = 0; i < 10; ++i) s.Somar('-', "C", Currency::parse("0.10"));
    EXPECT_TRUE(s.Zerada());
}
