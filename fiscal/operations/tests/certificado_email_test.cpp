// The certificate expiry warning (texts, the server's answer, once per run) and mailing files
// through the company's account (the recipients, the secure connection the sender insists on).
#include "operacoes_fixture.h"

#include <fstream>

#include "FscNFe.h"
#include "smtp_falso.h"
#include "uDODoZevuSmtp.h"
#include "uEnvioEmailSmtp.h"
#include "uValidadeCertificadoAviso.h"

namespace fs = std::filesystem;

TEST(AvisoCertificado, WarningTextsAroundTheTenDayLimit)
{
    // A fixed "today" with an afternoon hour keeps the expected texts independent of the clock and
    // gives the time of day a chance to disturb the count.
    const TDateTime hoje = qv::encodeDateTime(2026, 6, 10, 15, 30, 0);
    struct Caso {
        int dias;
        const char* texto;   // "" for no warning
    };
    const Caso casos[] = {
        {11, ""},
        {10, "O certificado digital vence em 10 dia(s), em 20/06/2026. Providencie a renovacao para continuar emitindo documentos fiscais."},
        {1, "O certificado digital vence em 1 dia(s), em 11/06/2026. Providencie a renovacao para continuar emitindo documentos fiscais."},
        {0, "O certificado digital vence hoje, em 10/06/2026. Providencie a renovacao para continuar emitindo documentos fiscais."},
        {-1, "O certificado digital venceu em 09/06/2026. Providencie a renovacao para continuar emitindo documentos fiscais."},
    };
    // The expiry is set about 14 minutes after midnight and "today" is 15:30. For 0 days the
    // expiry is therefore already past by the hour, yet the text must still say "hoje"; comparing
    // full timestamps would call it expired.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        // The time of day of either date never moves the count.
        EXPECT_EQ(TValidadeCertificadoAviso::Mensagem(qv::dateOf(hoje) + c.dias + 0.01, hoje), c.texto);
    }
    // Zero stands for no known date, which is also what ValidadeResultado leaves behind when it
    // fails, so a failed reading leads to no warning.
    EXPECT_EQ(TValidadeCertificadoAviso::Mensagem(0, hoje), "");

    // Starting from 1 shows that a successful reading overwrites the variable; the failing call
    // further down must then set it to 0 and not leave the earlier date in place.
    TDateTime v = 1;
    EXPECT_TRUE(TValidadeCertificadoAviso::ValidadeResultado(
        "Certificado instalado corretamente. Data Vencimento: 20/06/2026 (certificado A1)", v));
    EXPECT_EQ(v, qv::encodeDate(2026, 6, 20));
    // The expected sentence has to open the answer: the same text after "Aviso: " is not accepted.
    EXPECT_FALSE(TValidadeCertificadoAviso::ValidadeResultado("Aviso: Certificado instalado corretamente. Data Vencimento: 20/06/2026", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TValidadeCertificadoAviso::ValidadeResultado("Certificado instalado corretamente.", v));
    // The layout is right but 31 February does not exist, so the date itself is validated too.
    EXPECT_FALSE(TValidadeCertificadoAviso::ValidadeResultado("Certificado instalado corretamente. Data Vencimento: 31/02/2026", v));

    // Members: any letter case, inside "Lista", through arrays; a certificate file or store.
    const auto j = nlohmann::json::parse(R"({"x":1,"LISTA":[{"outro":"a"},{"resultado":"achou"}]})");
    // The first list entry has no such member, so the search must go on to the second one.
    EXPECT_EQ(TValidadeCertificadoAviso::Campo(j, "Resultado"), "achou");
    // A number is not converted to text; a member that is not a string reads as empty.
    EXPECT_EQ(TValidadeCertificadoAviso::Campo(nlohmann::json::parse(R"({"Resultado":5})"), "resultado"), "");
    // Either field is enough. The blank file name does not count, but the filled store does; with
    // both blank the next line expects false.
    EXPECT_TRUE(TValidadeCertificadoAviso::Configurado(nlohmann::json::parse(R"([{"arquivo_PFX":" ","repositorio_PFX":"QUJD"}])")));
    EXPECT_FALSE(TValidadeCertificadoAviso::Configurado(nlohmann::json::parse(R"([{"arquivo_PFX":" ","repositorio_PFX":""}])")));
}

TEST_F(OperacoesFiscais, TheCertificateCheckWarnsOncePerRun)
{
    AtualizarEmpresa({{"arquivo_PFX", "empresa.pfx"}});
    qv::server::FiscalSimulation sim;
    // Three days from the real current date lies well inside the ten-day limit, so the warning is
    // due whenever the test runs.
    sim.certificateExpiry = qv::formatDateBR(qv::today() + 3);
    servidor_->setFiscalSimulation(demo_.companyRef, sim);
    TValidadeCertificadoAviso aviso;
    aviso.Verificar();
    EXPECT_TRUE(Mostrou("O certificado digital vence em 3 dia(s)")) << Mensagens();
    // Emptying the recorder makes the next check see only messages from the second call.
    mensagens_->Limpar();
    aviso.Verificar();   // the same run: nothing again
    EXPECT_TRUE(mensagens_->Mensagens().empty());

    // No certificate named by the company: no question about its date.
    aviso.Reiniciar();
    // Reiniciar has just allowed another check, so silence now comes from the missing certificate
    // and not from the once-per-run rule.
    AtualizarEmpresa({{"arquivo_PFX", ""}});
    aviso.Verificar();
    EXPECT_TRUE(mensagens_->Mensagens().empty());
    // An unreachable server: nothing shown, not retried.
    TValidadeCertificadoAviso outro;
    ServidorFora();
    outro.Verificar();
    ServidorDeVolta();
    // The certificate is named again before the second call; otherwise its silence could be
    // explained by the empty setting and would prove nothing about retrying.
    AtualizarEmpresa({{"arquivo_PFX", "empresa.pfx"}});
    outro.Verificar();
    EXPECT_TRUE(mensagens_->Mensagens().empty());
    // Iniciar answers false because the failed attempt has already used up this object's one
    // check.
    EXPECT_FALSE(outro.Iniciar(demo_.companyRef));
}

TEST_F(OperacoesFiscais, FilesGoByMailThroughTheCompanyAccountToEachAddressTyped)
{
    AtualizarEmpresa({{"email_HostSMTP", "smtp.loja.com"}, {"email_PortSMTP", 587}, {"email_UserName", "loja"},
                      {"email_Password", "s3nha"}, {"email_isSSL", true}, {"email", "loja@exemplo.com.br"},
                      {"razaoSocial", "Loja Exemplo Ltda"}});
    // The recorder takes the place of the real sender, and the test keeps its own pointer to read
    // what would have gone out.
    auto gravador = std::make_shared<EnvioGravador>();
    DefinirEnvioEmail(gravador);
    // Both hooks are global and the question callback captures local variables by reference. The
    // destructor clears them even when an ASSERT leaves the test early, so no later test calls
    // into a dead stack frame.
    struct Restaurar {
        ~Restaurar()
        {
            DefinirEnvioEmail(nullptr);
            TDmRegistroFiscal::DefinirPerguntarTexto(nullptr);
        }
    } restaurar;
    std::vector<std::string> respostas;
    int perguntas = 0;
    TDmRegistroFiscal::DefinirPerguntarTexto([&](const std::string& titulo, const std::string& pergunta, std::string& valor) {
        EXPECT_EQ(titulo, "Digite o email");
        EXPECT_EQ(pergunta, "Digite o email para enviar:");
        // When the prepared answers run out the callback acts like a cancelled dialog, which keeps
        // a repeated question from looping for ever.
        if (static_cast<std::size_t>(perguntas) >= respostas.size()) return false;
        valor = respostas[static_cast<std::size_t>(perguntas++)];
        return true;
    });
    TDmRegistroFiscal dm;

    // An invalid answer is asked again; two addresses with an empty piece go to both.
    respostas = {"sem-arroba", " ana@xy.com ; ; bia@yz.com "};
    ASSERT_TRUE(dm.GerarEmailAnexo({"/tmp/sped.txt", "", "/tmp/outro.txt"}, "SPED"));
    EXPECT_EQ(perguntas, 2);
    EXPECT_TRUE(Mostrou("Email inválido! Digite novamente."));
    EXPECT_TRUE(Mostrou("Email enviado"));
    ASSERT_EQ(gravador->enviados.size(), 1u);
    const TMensagemEmail& m = gravador->enviados[0];
    // Spaces are trimmed and the empty piece between the semicolons is dropped, leaving two
    // addresses from three pieces.
    EXPECT_EQ(m.Destinatarios, (std::vector<std::string>{"ana@xy.com", "bia@yz.com"}));
    EXPECT_EQ(m.Host, "smtp.loja.com");
    EXPECT_EQ(m.Porta, 587);
    EXPECT_TRUE(m.StartTls);
    EXPECT_EQ(m.Remetente, "loja@exemplo.com.br");
    EXPECT_EQ(m.NomeRemetente, "Loja Exemplo Ltda");
    EXPECT_EQ(m.Assunto, "Arquivo(s) anexo(s) - SPED");
    EXPECT_EQ(m.CorpoHtml, "SPED anexo enviado");
    // The empty path in the middle of the list is left out of the attachments.
    EXPECT_EQ(m.Anexos, (std::vector<std::string>{"/tmp/sped.txt", "/tmp/outro.txt"}));

    // An empty answer sends nothing.
    perguntas = 0;
    respostas = {"  "};
    mensagens_->Limpar();
    EXPECT_FALSE(dm.GerarEmailAnexo({"/tmp/sped.txt"}, "SPED"));
    // The count is still 1, the message from the first part, so nothing new reached the sender.
    EXPECT_EQ(gravador->enviados.size(), 1u);
    EXPECT_TRUE(Mostrou("Erro no envio do email"));
}

TEST_F(OperacoesFiscais, TheCompanyMailInsistsOnTlsBeforeItsPassword)
{
    const fs::path anexo = lugares_.root() / "relatorio.pdf";
    // The unnamed stream closes at the end of the statement, so the contents are on disk before
    // the file is attached.
    std::ofstream(anexo) << "%PDF-1.4";
    TDmRegistroFiscal::DefinirPerguntarTexto([](const std::string&, const std::string&, std::string& valor) {
        valor = "contador@escritorio.com.br";
        return true;
    });
    // SSL on: the sender asks the server for STARTTLS before anything else and, refused, stops
    // without the password ever crossing the wire.
    {
        // No recorder is installed here: the real sender talks to a local fake server whose port
        // goes into the company's settings.
        SmtpFalso smtp(true);
        AtualizarEmpresa({{"email_HostSMTP", "127.0.0.1"}, {"email_PortSMTP", smtp.porta}, {"email_UserName", "loja"},
                          {"email_Password", "s3nhaSecreta"}, {"email_isSSL", true}, {"email", "loja@exemplo.com.br"}});
        TDmRegistroFiscal dm;
        EXPECT_FALSE(dm.GerarEmailAnexo({anexo.string()}, "Relatório"));
        smtp.Esperar();
        EXPECT_NE(smtp.conversa.find("STARTTLS"), std::string::npos) << smtp.conversa;
        // The absence of AUTH shows that no login was tried, and that of MAIL FROM that no message
        // was begun.
        EXPECT_EQ(smtp.conversa.find("AUTH"), std::string::npos) << smtp.conversa;
        EXPECT_EQ(smtp.conversa.find("MAIL FROM"), std::string::npos) << smtp.conversa;
        EXPECT_TRUE(Mostrou("Erro no envio do email"));
    }
    // SSL off with a password: refused before the server is contacted.
    {
        SmtpFalso smtp(false);
        AtualizarEmpresa({{"email_PortSMTP", smtp.porta}, {"email_isSSL", false}});
        TDmRegistroFiscal dm;
        // Without this, the error message left by the first block would satisfy the check below
        // even if this attempt showed nothing.
        mensagens_->Limpar();
        EXPECT_FALSE(dm.GerarEmailAnexo({anexo.string()}, "Relatório"));
        EXPECT_TRUE(Mostrou("Erro no envio do email"));
        EXPECT_TRUE(smtp.conversa.empty());
    }
    TDmRegistroFiscal::DefinirPerguntarTexto(nullptr);
}

TEST(MailFiscal, TheDocumentComponentMailsThroughTheOneSender)
{
    // Declared outside the inner block so that the path is still known once the mail component is
    // gone.
    std::string anexoTemporario;
    qv::paths::ScopedPlacesOverride lugares;
    auto gravador = std::make_shared<EnvioGravador>();
    DefinirEnvioEmail(gravador);
    nfe::TFscNFe componente;
    {
        // mail dies at the end of this block while componente lives on, which is what the last
        // checks depend on.
        TDODoZevuSmtp mail;
        mail.Host = "smtp.loja.com";
        mail.Port = 587;
        mail.SetTLS(true);
        mail.From = "loja@exemplo.com.br";
        componente.SetMAIL(&mail);
        const std::vector<std::string> corpo{"<b>Segue a nota</b>"};
        const std::string xml = "<nfeProc/>";
        componente.EnviarEmail("cliente@xy.com", "NF-e 12", &corpo, nullptr, nullptr, &xml, "../nota.xml");
        ASSERT_EQ(gravador->enviados.size(), 1u);
        const TMensagemEmail& m = gravador->enviados[0];
        EXPECT_EQ(m.Destinatarios, (std::vector<std::string>{"cliente@xy.com"}));
        // The HTML tags are stripped for the text body, and the line ends with CR LF.
        EXPECT_EQ(m.CorpoTexto, "Segue a nota\r\n");
        EXPECT_TRUE(m.StartTls);
        ASSERT_EQ(m.Anexos.size(), 1u);
        // The bytes went to a private file under their plain name, gone with the component.
        EXPECT_EQ(fs::path(m.Anexos[0]).filename(), "nota.xml");
        EXPECT_TRUE(fs::exists(m.Anexos[0]));
        anexoTemporario = m.Anexos[0];
        // A copy would be dropped or exposed by the one sender: it is refused.
        const std::vector<std::string> copia{"outro@xy.com"};
        EXPECT_THROW(componente.EnviarEmail("cliente@xy.com", "NF-e 12", &corpo, &copia), std::runtime_error);
    }
    // componente still exists here; the end of the inner block was enough for the temporary file
    // to disappear.
    EXPECT_FALSE(fs::exists(anexoTemporario));
    EXPECT_EQ(componente.MAIL(), nullptr);   // the mail component is gone: the link cleared itself
    DefinirEnvioEmail(nullptr);
}
