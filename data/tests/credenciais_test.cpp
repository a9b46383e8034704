/*
 * Checks which addresses may carry a user name and password, and that the client refuses a
 * plain-HTTP remote one alike in its blocking and asynchronous calls.
 */
#include "uRestCliente.h"

#include "uTesteServidorLocal.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv::rest;

TEST(Credenciais, SoSeguemPorHttpsOuParaEsteComputador)
{
    struct Caso { const char* url; bool pode; } casos[] = {
        {"https://servidor.exemplo.com.br/api/Adm/", true},
        {"HTTPS://servidor.exemplo.com.br/", true},
        {"http://127.0.0.1:8087/api/Adm/", true},
        {"http://127.8.9.10/api/", true},
        {"http://localhost:8087/api/Adm/", true},
        {"http://[::1]:8087/api/Adm/", true},
        {"http://192.0.2.10:8087/api/Adm/", false},
        {"http://servidor.exemplo.com.br/api/Adm/", false},
        {"http://localhost.exemplo.com/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(EnderecoPodeLevarCredenciais(c.url), c.pode) << c.url;
}

TEST(Credenciais, ClienteRecusaHttpRemotoSemEnviarNada)
{
    AplicacaoTeste("data_tests");
    TRestCliente cliente;
    cliente.BaseURL = "http://192.0.2.10:8087/api/Adm/";
    cliente.Usuario = "empresa";
    cliente.Senha = "segredo";
    TRestRequisicao req;
    req.Recurso = "Produto/id=1";

    // Kept for the asynchronous half below, which must fail with this same text.
    TRestResposta r = cliente.Executar(req);
    EXPECT_TRUE(r.Falhou);
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.TextoFalha.find("(12175)"), std::string::npos);

    bool chamado = false;
    QEventLoop laco;
    cliente.ExecutarAssincrono(req, nullptr, [&](const TRestResposta& a) {
        chamado = true;
        EXPECT_TRUE(a.Falhou);
        EXPECT_EQ(a.TextoFalha, r.TextoFalha);
        laco.quit();
    });
    EXPECT_FALSE(chamado);   // answered on the event loop, never from inside the call
    // Ends the loop after 5 s if the callback never comes, so the test fails on `chamado` instead
    // of hanging.
    QTimer::singleShot(5000, &laco, &QEventLoop::quit);
    laco.exec();
    EXPECT_TRUE(chamado);
}
