// The dispatcher and the issue routines over a scripted back end, and the REST back end against
// the stand-in server (canned answers for what the server says, a dropped connection for the
// network).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "fiscal_routes.h"
#include "uNFCeFiscalBackend.h"
#include "uNFCeFiscalClientBackend.h"
#include "uTesteDadosServidor.h"

namespace {

// Answers with what the test scripted and remembers what it was asked.
struct BackendRoteiro : INFCeFiscalBackend {
    // The message and raw answer are written whichever value resultado has, so a refusal carries
    // text as well.
    bool resultado = true;
    std::string mensagem;
    bool lancar = false;
    // A nonzero value is itself thrown, as a plain int, which a handler for std::exception does
    // not catch; 0 means no throw.
    int lancarOutro = 0;
    // Requests are stored by value because the issue routines free theirs before returning; a
    // stored reference would dangle by the time a test inspects it. The pointers inside a request
    // are still borrowed.
    std::vector<std::pair<char, TNFCeFiscalRequest>> chamadas;
    bool responder(char qual, const TNFCeFiscalRequest& r, TNFCeFiscalResponse& s)
    {
        // Recording comes before either throw, so a call that ends in an exception still counts as
        // made.
        chamadas.emplace_back(qual, r);
        if (lancar) throw std::runtime_error("falha no processamento");
        if (lancarOutro) throw lancarOutro;
        s.Mensagem = mensagem;
        s.JsonRetorno = "bruto";
        return resultado;
    }
    bool EmitirNormal(const TNFCeFiscalRequest& r, TNFCeFiscalResponse& s) override { return responder('N', r, s); }
    bool EmitirOffline(const TNFCeFiscalRequest& r, TNFCeFiscalResponse& s) override { return responder('O', r, s); }
    bool ImportarOffline(const TNFCeFiscalRequest& r, TNFCeFiscalResponse& s) override { return responder('I', r, s); }
};

// Gives every field a value other than its default, so a field that the dispatcher's reset missed
// would show up in the checks. A field added to the response needs a value here too.
TNFCeFiscalResponse respostaSuja()
{
    TNFCeFiscalResponse r;
    r.Sucesso = true;
    r.Mensagem = "antiga";
    r.CStat = 100;
    r.RequerContingencia = r.EmitidaEmContingencia = r.Inutilizada = true;
    r.ReferenciaServidor = 9;
    r.JsonRetorno = "velho";
    return r;
}

} // namespace

// Each row runs on a fresh back end and a dirty response, so nothing carries over between rows.
TEST(DespachoFiscal, RoutesEachKindResetsTheResponseAndTurnsExceptionsIntoFailures)
{
    struct Caso {
        int operacao;
        bool resultado;
        bool lancar;
        char esperado;       // the operation run, 0 for none
        bool sucesso;
        const char* mensagem;
    };
    // Rows 3 and -1 name no operation: the back end is never called, so its "ok" never reaches the
    // response and the message stays empty. In the last row resultado is true, yet the exception
    // decides the result and its text replaces "ok".
    const Caso casos[] = {
        {0, true, false, 'N', true, "ok"},
        {1, true, false, 'O', true, "ok"},
        {2, false, false, 'I', false, "ok"},
        {3, true, false, 0, false, ""},
        {-1, true, false, 0, false, ""},
        {0, true, true, 'N', false, "falha no processamento"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operacao);
        BackendRoteiro b;
        b.resultado = c.resultado;
        b.lancar = c.lancar;
        b.mensagem = "ok";
        TNFCeFiscalRequest req;
        // The enum has int as its fixed underlying type, so casting 3 or -1 to it is well defined
        // even though no enumerator has that value.
        req.Operacao = static_cast<TNFCeFiscalOperacao>(c.operacao);
        req.Referencia = 12;
        TNFCeFiscalResponse resp = respostaSuja();
        EXPECT_EQ(ExecutarOperacaoFiscal(&b, &req, &resp), c.sucesso);
        EXPECT_EQ(resp.Sucesso, c.sucesso);
        EXPECT_EQ(resp.Mensagem, c.mensagem);
        EXPECT_EQ(resp.CStat, 0);
        EXPECT_FALSE(resp.RequerContingencia || resp.EmitidaEmContingencia || resp.Inutilizada);
        EXPECT_EQ(resp.ReferenciaServidor, 0);
        // The scripted back end writes "bruto" only after the point where it may throw, so the
        // throwing row keeps the empty string left by the reset.
        EXPECT_EQ(resp.JsonRetorno, c.esperado && !c.lancar ? "bruto" : "");
        // ASSERT rather than EXPECT, because the element access below would be out of range on an
        // empty list.
        ASSERT_EQ(b.chamadas.size(), c.esperado ? 1u : 0u);
        if (c.esperado) {
            EXPECT_EQ(b.chamadas[0].first, c.esperado);
        }
    }

    // Missing pieces: the response is still cleared first.
    BackendRoteiro b;
    TNFCeFiscalRequest req;
    TNFCeFiscalResponse resp = respostaSuja();
    EXPECT_FALSE(ExecutarOperacaoFiscal(nullptr, &req, &resp));
    EXPECT_EQ(resp.Mensagem, "Backend fiscal nao informado");
    EXPECT_EQ(resp.JsonRetorno, "");
    EXPECT_FALSE(resp.Sucesso);
    resp = respostaSuja();
    EXPECT_FALSE(ExecutarOperacaoFiscal(&b, nullptr, &resp));
    EXPECT_EQ(resp.Mensagem, "Requisicao fiscal nao informada");
    EXPECT_EQ(resp.CStat, 0);
    EXPECT_FALSE(ExecutarOperacaoFiscal(&b, &req, nullptr));
    // None of the three calls above, including the one without a response, got as far as the back
    // end.
    EXPECT_TRUE(b.chamadas.empty());

    // Anything that is no std::exception is not the dispatcher's to swallow.
    b.lancarOutro = 7;
    EXPECT_THROW(ExecutarOperacaoFiscal(&b, &req, &resp), int);
}

TEST(DespachoFiscal, IssueRoutinesFillTheRequestAndHandBackTheMessage)
{
    BackendRoteiro b;
    b.mensagem = "Nota Fiscal enviada com sucesso";
    std::string m = "resto";
    EXPECT_TRUE(EmitirNotaFiscalNormal(&b, 31, 4, m));
    EXPECT_EQ(m, "Nota Fiscal enviada com sucesso");   // also on success
    b.resultado = false;
    b.mensagem = "Rejeição: Duplicidade";
    // SomarNumero and RefCliente are neighbouring integers of the same type, so the compiler would
    // accept them swapped; the distinct values 2 and 4 let the check on SomarNumero notice it.
    EXPECT_FALSE(EmitirNotaFiscalOffline(&b, 32, 2, 4, m));
    EXPECT_EQ(m, "Rejeição: Duplicidade");
    ASSERT_EQ(b.chamadas.size(), 2u);
    EXPECT_EQ(b.chamadas[0].first, 'N');
    EXPECT_EQ(b.chamadas[0].second.Referencia, 31);
    EXPECT_EQ(b.chamadas[0].second.RefCliente, 4);
    EXPECT_EQ(b.chamadas[1].first, 'O');
    EXPECT_EQ(b.chamadas[1].second.SomarNumero, 2);
    EXPECT_EQ(b.chamadas[1].second.Referencia, 32);
    m = "resto";
    // With no back end the dispatcher's own message must still travel through the issue routine
    // and replace the old text.
    EXPECT_FALSE(EmitirNotaFiscalNormal(nullptr, 1, 1, m));
    EXPECT_EQ(m, "Backend fiscal nao informado");
}

class BackendRest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRoutes(s); }
    // Scripts the answer to a POST whose path contains parte. The status is left at the default of
    // Fault, and the import test relies on that default counting as a success.
    void ResponderPost(const std::string& parte, const std::string& corpo)
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "POST";
        f.pathContains = parte;
        f.body = corpo;
        servidor_->injectFault(f);
    }
};

// Issue succeeds only if the whole text matches, ignoring case, outer spaces and the JSON quotes,
// and the status is good. The "Erro: " row contains the success text but fails, so a substring
// search would not do; the last row has the right text but fails on its 404.
TEST_F(BackendRest, IssueCountsOnlyTheSuccessTextInAnyDress)
{
    struct Caso {
        const char* corpo;
        int status;
        bool emitida;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"\"Nota Fiscal enviada com sucesso\"", 200, true, "Nota Fiscal enviada com sucesso"},
        {"  \"NOTA FISCAL ENVIADA COM SUCESSO\"  ", 200, true, "NOTA FISCAL ENVIADA COM SUCESSO"},
        {"\"Nota Fiscal enviada\"", 200, false, "Nota Fiscal enviada"},
        {"\"Rejeição: Falha no Schema XML da NFe\"", 200, false, "Rejeição: Falha no Schema XML da NFe"},
        {"\"Erro: Nota Fiscal enviada com sucesso\"", 200, false, "Erro: Nota Fiscal enviada com sucesso"},
        {"", 404, false, ""},
        {"\"Nota Fiscal enviada com sucesso\"", 404, false, "Nota Fiscal enviada com sucesso"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo);
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "GET";
        // The number is the Referencia set below, and the closing slash keeps a path with 770 from
        // matching.
        f.pathContains = "EnviarNotaFiscalFSC/77/";
        f.status = c.status;
        f.body = c.corpo;
        servidor_->injectFault(f);
        auto b = CriarBackendFiscal(demo_.companyRef);
        // Operacao keeps its default, the normal issue.
        TNFCeFiscalRequest req;
        req.Referencia = 77;
        req.RefCliente = demo_.companyRef;
        TNFCeFiscalResponse resp;
        EXPECT_EQ(ExecutarOperacaoFiscal(b.get(), &req, &resp), c.emitida);
        EXPECT_EQ(resp.Mensagem, c.mensagem);
        // The raw body is kept exactly as sent, quotes and spaces included, while Mensagem holds
        // the trimmed text.
        EXPECT_EQ(resp.JsonRetorno, c.corpo);
        EXPECT_EQ(resp.CStat, 0);
    }
}

TEST_F(BackendRest, NetworkFailureGivesTheTransportMessageAndNoAnswer)
{
    ServidorFora();
    auto b = CriarBackendFiscal(demo_.companyRef);
    TNFCeFiscalRequest req;
    req.Operacao = TNFCeFiscalOperacao::nfoEmitirOffline;
    req.Referencia = 5;
    req.SomarNumero = 1;
    TNFCeFiscalResponse resp;
    EXPECT_FALSE(ExecutarOperacaoFiscal(b.get(), &req, &resp));
    // The wording belongs to the transport, so only its presence is checked.
    EXPECT_FALSE(resp.Mensagem.empty());
    EXPECT_EQ(resp.JsonRetorno, "");
    ServidorDeVolta();
}

TEST_F(BackendRest, ImportReadsTheServerReferenceAndRefusesAMissingPackage)
{
    auto b = CriarBackendFiscal(demo_.companyRef);
    TNFCeFiscalRequest req;
    req.Operacao = TNFCeFiscalOperacao::nfoImportarOffline;
    TNFCeFiscalResponse resp;
    // The dispatcher checks only the back end and the request, so this refusal comes from the
    // import operation itself.
    EXPECT_FALSE(ExecutarOperacaoFiscal(b.get(), &req, &resp));
    EXPECT_EQ(resp.Mensagem, "Pacote offline nao informado");

    TOfflineRegistroPackage p;
    p.RefCliente = demo_.companyRef;
    // The request only borrows the package, so p has to outlive the calls below.
    req.PacoteOffline = &p;
    ResponderPost("ImportarNFCeOffline/", "\"987\"");
    EXPECT_TRUE(ExecutarOperacaoFiscal(b.get(), &req, &resp));
    EXPECT_EQ(resp.ReferenciaServidor, 987);
    // Unlike the issue operations, import leaves the quotes in the message; only the reference is
    // parsed, from "987" in quotes to 987.
    EXPECT_EQ(resp.Mensagem, "\"987\"");
    ResponderPost("ImportarNFCeOffline/", "\"importado\"");
    EXPECT_TRUE(ExecutarOperacaoFiscal(b.get(), &req, &resp));
    // Text that is not a number still counts as imported, with reference 0. The 987 of the
    // previous call is gone because the dispatcher resets the response each time.
    EXPECT_EQ(resp.ReferenciaServidor, 0);
    ResponderPost("ImportarNFCeOffline/", "\"Erro: pacote de outra empresa\"");
    EXPECT_FALSE(ExecutarOperacaoFiscal(b.get(), &req, &resp));
    EXPECT_EQ(resp.Mensagem, "\"Erro: pacote de outra empresa\"");
}
