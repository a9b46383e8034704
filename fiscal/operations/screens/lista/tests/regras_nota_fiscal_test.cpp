// The invoice list's command rules that depend only on the row, as tables.
#include <gtest/gtest.h>

#include "uRegrasNotaFiscalCompleto.h"

using namespace qv::notafiscal;

namespace {

// One row of the status table: the expected action for each of the four commands, then the four
// expected texts in the same order. In the rows below a text goes only with Recusar; Executar,
// Nada and Excluir expect an empty one.
struct CasoStatus {
    const char* status;
    TAcaoStatus imprimir, email, cancelar, inutilizar;
    const char *msgImprimir, *msgEmail, *msgCancelar, *msgInutilizar;
};

// One-letter aliases keep each status readable as a row of four columns: print, e-mail, cancel,
// void.
constexpr auto X = TAcaoStatus::Executar;
constexpr auto R = TAcaoStatus::Recusar;
constexpr auto N = TAcaoStatus::Nada;
constexpr auto D = TAcaoStatus::Excluir;

} // namespace

// Runs RegraStatus over every pair of status and command, so a change to one rule shows up as the
// exact cell that moved.
TEST(RegrasNotaFiscal, EachStatusDecidesEachCommandWithItsOwnText)
{
    // The empty status expects the same answers as Pendente and Rejeitada, so a row without a
    // status can be voided but not printed, mailed or cancelled. Importada is the one status whose
    // cancel command turns into Excluir.
    const CasoStatus casos[] = {
        {"Cancelada", X, R, R, R, "", "Alerta#Nota Fiscal não pode enviar E-mail pois já está Cancelada",
         "Alerta#Nota Fiscal já está Cancelada", "Alerta#Nota Fiscal já está Cancelada"},
        {"Inutilizada", R, R, R, R, "Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada",
         "Alerta#Nota Fiscal não pode enviar E-mail pois está Inutilizada", "Alerta#Nota Fiscal já está Inutilizada",
         "Alerta#Nota Fiscal já está Inutilizada"},
        {"Pendente", R, R, R, X, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida",
         "Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida",
         "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.", ""},
        {"Rejeitada", R, R, R, X, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida",
         "Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida",
         "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.", ""},
        {"", R, R, R, X, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida",
         "Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida",
         "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.", ""},
        {"Importada", R, R, D, R, "Alerta#Nota Fiscal não pode ser impressa pois foi emitida por outra empresa",
         "Alerta#Nota Fiscal não pode enviar E-mail pois foi emitida por outra empresa", "",
         "Alerta#Nota Fiscal não pode ser inutilizada pois foi emitida por outra empresa"},
        {"Offline", R, N, R, N, "Alerta#Nota Fiscal não pode ser impressa pois está em Contingencia Offline", "",
         "Alerta#Nota Fiscal emitida offline não pode ser cancelada.", ""},
        {"Contingencia", R, N, R, N, "Alerta#Nota Fiscal não pode ser impressa pois em Contingencia", "",
         "Alerta#Nota Fiscal em contingência não pode ser cancelada.", ""},
        {"Emitida", X, X, X, R, "", "", "", "Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida"},
        // Comparisons are exact: another letter case or an unknown status does nothing.
        {"emitida", N, N, N, N, "", "", "", ""},
        {"Denegada", N, N, N, N, "", "", "", ""},
    };
    for (const CasoStatus& c : casos) {
        SCOPED_TRACE(std::string("status \"") + c.status + "\"");
        // Pairs each command with its own two columns. A new command needs an entry here as well
        // as new columns, otherwise it goes unchecked.
        const std::pair<TComandoStatus, std::pair<TAcaoStatus, const char*>> esperado[] = {
            {TComandoStatus::Imprimir, {c.imprimir, c.msgImprimir}},
            {TComandoStatus::Email, {c.email, c.msgEmail}},
            {TComandoStatus::Cancelar, {c.cancelar, c.msgCancelar}},
            {TComandoStatus::Inutilizar, {c.inutilizar, c.msgInutilizar}}};
        for (const auto& [comando, acao] : esperado) {
            // The action and the text are checked apart, so a right refusal with the wrong wording
            // still fails. The command is cast to int because a scoped enum has no stream output
            // of its own.
            const TRegraStatus r = RegraStatus(comando, c.status);
            EXPECT_EQ(r.Acao, acao.first) << static_cast<int>(comando);
            EXPECT_EQ(r.Mensagem, acao.second) << static_cast<int>(comando);
        }
    }
}

TEST(RegrasNotaFiscal, LateCancellationQuestionsCountWholeHoursAndMinutes)
{
    // A fixed authorisation time keeps the cases independent of the clock of the machine that runs
    // them.
    const TDateTime autorizada = qv::encodeDateTime(2026, 3, 10, 9, 0, 0);
    // Builds a moment after the authorisation. A TDateTime counts in days, hence the division by
    // 86400 seconds: 24 h 59 min 59 s is 89999 / 86400, one second short of the 25 hours that
    // first bring up the question.
    const auto depois = [&](int horas, int minutos, int segundos = 0) {
        return autorizada + (horas * 3600.0 + minutos * 60.0 + segundos) / 86400.0;
    };
    // The rows stand on either side of each limit. Elapsed time is cut down to whole units before
    // comparing: 30 min 59 s counts as 30 and asks nothing, 31 min asks. Model "SE" gets no
    // question even after 48 hours.
    const struct {
        const char* modelo;
        TDateTime agora;
        TPerguntaPrazo esperada;
    } casos[] = {
        {"55", depois(25, 0), TPerguntaPrazo::Horas24},
        {"55", depois(24, 59, 59), TPerguntaPrazo::Nenhuma},   // 24 whole hours: not more than 24
        {"55", depois(0, 31), TPerguntaPrazo::Nenhuma},        // the 30-minute rule is the NFC-e's
        {"65", depois(0, 31), TPerguntaPrazo::Minutos30},
        {"65", depois(0, 30, 59), TPerguntaPrazo::Nenhuma},
        {"65", depois(30, 0), TPerguntaPrazo::Minutos30},      // the 24-hour rule is the NF-e's
        {"SE", depois(48, 0), TPerguntaPrazo::Nenhuma},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + qv::formatDateTimeBR(c.agora));
        EXPECT_EQ(PerguntaPrazoCancelamento(c.modelo, autorizada, c.agora), c.esperada);
    }
    // Only the closing question is looked for, so the rest of the text may change without breaking
    // the test.
    EXPECT_NE(std::string(TextoPerguntaPrazo(TPerguntaPrazo::Horas24)).find("Deseja Cancelar mesmo após 24 horas?"), std::string::npos);
    EXPECT_NE(std::string(TextoPerguntaPrazo(TPerguntaPrazo::Minutos30)).find("Deseja Cancelar mesmo após 30 minutos?"), std::string::npos);
}

TEST(RegrasNotaFiscal, OnlyAPersonIssuerOutsideMatoGrossoIsKeptFromVoiding)
{
    // The document is judged without its punctuation and outer blanks, and the state without its
    // letter case and blanks, so " mt " counts as MT. A document of 14 digits or an empty one is
    // not refused, whatever the state.
    const struct {
        const char *documento, *uf;
        bool recusado;
    } casos[] = {
        {"123.456.789-09", "SP", true}, {" 12345678909 ", "ba", true}, {"123.456.789-09", "MT", false},
        {"123.456.789-09", " mt ", false}, {"11.222.333/0001-81", "SP", false}, {"", "SP", false},
    };
    for (const auto& c : casos) EXPECT_EQ(EmissorCpfRecusado(c.documento, c.uf), c.recusado) << c.documento << " " << c.uf;
}

TEST(RegrasNotaFiscal, MotivesOfCancellationAndVoiding)
{
    // The limit is 15 characters, so these two texts lie on either side of it.
    const std::string quatorze = "Erro no pedido";          // 14 characters
    const std::string quinze = "Erro no pedido.";           // 15
    // The two accented letters take two bytes each in UTF-8, which makes 17 bytes for 15
    // characters.
    const std::string acentos = "Devolução total";          // 15 characters, more bytes
    // Guards the sample itself: it is plain ASCII, so bytes and characters agree, and an edit that
    // changed its length would make the checks below meaningless.
    ASSERT_EQ(quatorze.size(), 14u);
    EXPECT_TRUE(MotivoCancelamentoCurto(quatorze));
    // Outer blanks are not counted: the text has 18 characters here, but 14 once trimmed, and is
    // still too short.
    EXPECT_TRUE(MotivoCancelamentoCurto("  " + quatorze + "  "));
    EXPECT_FALSE(MotivoCancelamentoCurto(quinze));
    EXPECT_FALSE(MotivoCancelamentoCurto(acentos));
    EXPECT_FALSE(MotivoCancelamentoCurto(""));   // an empty motive goes as it is
    // A motive made only of blanks is treated like the empty one.
    EXPECT_FALSE(MotivoCancelamentoCurto("   "));
    // Voiding follows another rule than cancellation: a short motive is replaced by the default
    // text instead of being reported, and so is an empty one.
    EXPECT_EQ(MotivoInutilizacao(quatorze), kMotivoInutilizacaoPadrao);
    EXPECT_EQ(MotivoInutilizacao(""), kMotivoInutilizacaoPadrao);
    EXPECT_EQ(MotivoInutilizacao(quinze), quinze);
    // This is the case that tells characters from bytes: the text takes 15 bytes in UTF-8, so a
    // byte count would accept it.
    EXPECT_EQ(MotivoInutilizacao("Acentuação ok"), kMotivoInutilizacaoPadrao);   // 13 characters
}

TEST(RegrasNotaFiscal, SlipTitlesThatKeepAnInvoiceFromBeingCancelled)
{
    // The three values are the cancellation remittance number, the collection remittance number
    // and the client id, in the order the trace prints them. Every row that is pending is also
    // linked, but a cancellation number of 0 links the title without making it pending.
    const struct {
        TTituloBoleto titulo;
        bool vinculado, pendente;
    } casos[] = {
        {{0, 0, ""}, true, false},           // no cancellation remittance at all
        {{0, 5, "abc"}, true, false},
        {{-1, 5, ""}, true, true},            // sent by file, its cancellation remittance not generated
        {{-1, 5, "  "}, true, true},
        {{-1, 5, "api-123"}, false, false},   // registered through a bank interface
        {{-1, 0, ""}, false, false},          // never sent for collection
        {{7, 5, ""}, false, false},           // cancellation remittance generated
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.titulo.NumeroRemessa_Cancelamento) + "/" + std::to_string(c.titulo.NumeroRemessa_Cobranca) +
                     "/" + c.titulo.ClientID);
        EXPECT_EQ(TituloVinculado(c.titulo), c.vinculado);
        EXPECT_EQ(TituloRemessaCancelamentoPendente(c.titulo), c.pendente);
    }
}

TEST(RegrasNotaFiscal, AVoidingRangeMustBeDigitsInOrder)
{
    // Blanks around a number are dropped, but a sign, a letter or a dot refuses the range. Nine
    // digits is the longest number taken: 1234567890 would still fit in 32 bits, yet it is
    // refused.
    const struct {
        const char *ini, *fin;
        bool valida;
        std::int32_t primeiro, ultimo;
    } casos[] = {
        {"10", "12", true, 10, 12},        {" 7 ", "7", true, 7, 7},          {"999999999", "999999999", true, 999999999, 999999999},
        {"12", "10", false, 0, 0},         {"1a", "10", false, 0, 0},         {"1", "-5", false, 0, 0},
        {"", "10", false, 0, 0},           {"1", "", false, 0, 0},            {"1.0", "10", false, 0, 0},
        {"1234567890", "1234567899", false, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ini) + ".." + c.fin);
        // Both outputs start at -1, a value no valid row expects, so an output left unwritten is
        // noticed.
        std::int32_t a = -1, b = -1;
        const std::string erro = ValidarFaixa(c.ini, c.fin, a, b);
        EXPECT_EQ(erro.empty(), c.valida) << erro;
        // The outputs are compared only for a valid range; what a refused one leaves in them is
        // not part of the tested contract.
        if (c.valida) {
            EXPECT_EQ(a, c.primeiro);
            EXPECT_EQ(b, c.ultimo);
        } else {
            // rfind with position 0 matches only at the start, so the refusal must begin with the
            // prefix that marks it as an alert.
            EXPECT_EQ(erro.rfind("Alerta#", 0), 0u);
        }
    }
}

TEST(RegrasNotaFiscal, ListPicturesAndRowsThatCannotBeViewed)
{
    // The third value is the picture shown so far. An empty status keeps it (8 stays 8), while
    // Importada or a reference of 0 clears it to -1 even when it was 5.
    const struct {
        const char* status;
        std::int64_t referencia;
        int atual, imagem;
    } casos[] = {
        {"Emitida", 1, -1, 5}, {"Rejeitada", 1, -1, 7}, {"Cancelada", 1, -1, 8}, {"Inutilizada", 1, -1, 9},
        {"Pendente", 1, -1, 6}, {"Offline", 1, 5, 6},   {"Importada", 1, 5, -1}, {"Emitida", 0, 5, -1},
        {"", 1, 8, 8},          {"", 1, -1, -1},
    };
    for (const auto& c : casos) EXPECT_EQ(ImagemStatus(c.status, c.referencia, c.atual), c.imagem) << c.status << " " << c.referencia;
    // Here the status is matched without regard to outer blanks and letter case, unlike the exact
    // comparison RegraStatus makes. An empty answer means the row may be viewed.
    EXPECT_EQ(RecusaVisualizacao(" cancelada "), "Não é possível visualizar NF Cancelada");
    EXPECT_EQ(RecusaVisualizacao("Inutilizada"), "Não é possível visualizar NF Inutilizada");
    EXPECT_EQ(RecusaVisualizacao("Emitida"), "");
    EXPECT_EQ(RecusaVisualizacao("Importada"), "");
}
