// The reversal warning against the stand-in: shown for a record paid through the payment
// service, silent for other records, only logged when the server cannot answer, queued to the
// user-interface thread when called from another thread; and the reading of the answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <thread>

#include "atomic_file.h"
#include "paths.h"
#include "uAvisoEstornoRoravIdero.h"
#include "uBoletosTeste.h"
#include "limite_espera.h"

namespace fs = std::filesystem;

namespace {

// Two keys decide the outcome. A true flag without a warning text gives the fallback warning,
// while a false flag without that key counts as an unconfirmed answer and gives an error. The flag
// must be a JSON boolean, so the text "true" is refused as well.
TEST(AvaliarAvisoEstorno, RespostasDoServidor)
{
    struct Caso {
        const char* resposta;
        const char* aviso;
        const char* erro;
    };
    // The table below keeps a pointer into this string, so it must be declared first and outlive
    // the table. The 12 in it is the record number passed in the loop.
    const std::string semConsulta =
        "Nao foi possivel consultar a conciliacao Rorav Idero do registro 12. Se houve pagamento Rorav Idero, confira e estorne "
        "pelo painel da loja. A operacao fiscal ou exclusao nao devolve esse pagamento.";
    const Caso casos[] = {
        {"{\"tipoDocumentoRoravIdero\":true,\"aviso\":\"Estorne\"}", "Estorne", ""},
        {"{\"tipoDocumentoRoravIdero\":true,\"aviso\":\"\"}", "", ""},
        {"{\"tipoDocumentoRoravIdero\":true}", semConsulta.c_str(), ""},
        {"{\"tipoDocumentoRoravIdero\":false,\"aviso\":\"x\"}", "", ""},
        {"{\"tipoDocumentoRoravIdero\":\"true\",\"aviso\":\"x\"}", "", "Servidor nao confirmou a verificacao do tipo documento."},
        {"{\"tipoDocumentoRoravIdero\":false}", "", "Servidor nao confirmou a verificacao do tipo documento."},
        {"{\"erro\":{\"codigo\":\"REDE\",\"mensagem\":\"m\"}}", "", "Servidor nao confirmou a verificacao do tipo documento."},
        {"[true]", "", "Resposta de tipo documento invalida."},
    };
    for (const Caso& c : casos) {
        // Declared inside the loop so that each case starts with an empty error; an expected ""
        // then proves the call reported none.
        std::string erro;
        EXPECT_EQ(AvaliarAvisoEstornoRoravIdero(12, c.resposta, erro), c.aviso) << c.resposta;
        EXPECT_EQ(erro, c.erro) << c.resposta;
    }
}

class AvisoEstorno : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override { return {{"descricao", "Conta"}, {"numero", "461"}, {"status", "Ativo"}}; }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        // The payment types go in first because the installments below refer to them by the
        // references these inserts return.
        const auto& formas = *qv::server::findTable("tipodocumento");
        const auto pix = servidor->records().insert(autor, formas, {{"descricao", "PIX Loja"}, {"tipoControle", "Rorav Idero"}, {"status", "Ativo"}});
        const auto dinheiro = servidor->records().insert(autor, formas, {{"descricao", "Dinheiro"}, {"tipoControle", ""}, {"status", "Ativo"}});
        const auto& parcelas = *qv::server::findTable("registro");
        // Record 501 has a cash installment before the one paid through the service, so a check
        // that looked at its first installment alone would miss it. Record 502 has cash only.
        servidor->records().insert(autor, parcelas, {{"parcela_Ref", 501}, {"tipoDocumento_Ref", dinheiro}, {"valorTotal", 5.0}});
        servidor->records().insert(autor, parcelas, {{"parcela_Ref", 501}, {"tipoDocumento_Ref", pix}, {"valorTotal", 5.0}});
        servidor->records().insert(autor, parcelas, {{"parcela_Ref", 502}, {"tipoDocumento_Ref", dinheiro}, {"valorTotal", 5.0}});
        InstalarAvisoEstornoRoravIdero();
    }
    void TearDown() override
    {
        DefinirAvisoEstornoRoravIdero(nullptr);
        BoletosTeste::TearDown();
    }
    std::size_t linhasLog() const
    {
        std::size_t n = 0;
        std::error_code ec;
        // Iterating a folder that does not exist would throw; no folder simply means no log lines.
        if (!fs::exists(qv::paths::logDir(), ec)) return 0;
        for (const auto& f : fs::recursive_directory_iterator(qv::paths::logDir()))
            if (f.path().filename().string().rfind("LogLocal_", 0) == 0) {
                const std::string t = qv::readWholeFile(f.path());
                // Counts each occurrence, not each file; ++p steps past the start of the last
                // match, or find would return the same one forever.
                for (std::size_t p = 0; (p = t.find("Aviso Rorav Idero: falha ao verificar tipo documento: ", p)) != std::string::npos; ++p) ++n;
            }
        return n;
    }
};

TEST_F(AvisoEstorno, MostradoSoParaRegistroPagoPeloServicoESemParar)
{
    // The silent records are asked first, while the message list is still empty. The log count of
    // 0 shows they were silent because of the answer and not because the query failed.
    AvisoEstornoRoravIdero().Avisar(502, "registro");
    AvisoEstornoRoravIdero().Avisar(0, "registro");
    EXPECT_TRUE(textos().empty());
    EXPECT_EQ(linhasLog(), 0u);
    AvisoEstornoRoravIdero().Avisar(501, "registro");
    ASSERT_EQ(textos().size(), 1u);
    EXPECT_NE(textos()[0].find("O registro 501 tem parcelas pagas pela Rorav Idero."), std::string::npos);
    EXPECT_EQ(gravador->Mensagens()[0].Tipo, TTipoMensagem::Alerta);
    // A range of fiscal numbers is asked too (the stand-in knows no range: nothing to warn).
    AvisoEstornoRoravIdero().AvisarFiscal(10, "numero", "65", 20, "1");
    EXPECT_EQ(textos().size(), 1u);
}

TEST_F(AvisoEstorno, ServidorForaDoArSoRegistraNoLog)
{
    // Stopped after the fixture has seeded record 501, so a working server would have given a
    // warning for it.
    servidor->stop();
    AvisoEstornoRoravIdero().Avisar(501, "registro");
    EXPECT_TRUE(textos().empty());
    EXPECT_EQ(linhasLog(), 1u);
}

TEST_F(AvisoEstorno, DeOutraThreadVaiParaAFilaDaInterface)
{
    // The join ends the call before the first check, and no event loop runs in between, so a
    // queued message cannot have been shown yet. qWaitFor then processes events until it arrives
    // or the time limit passes.
    std::thread t([] { AvisoEstornoRoravIdero().Avisar(501, "registro"); });
    t.join();
    EXPECT_TRUE(textos().empty());   // not shown on the calling thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textos().empty(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_NE(textos()[0].find("O registro 501"), std::string::npos);
}

} // namespace
