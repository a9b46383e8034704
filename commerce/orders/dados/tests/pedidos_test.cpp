// Quotes and purchase orders against the stand-in server, and the purchase order's e-mail.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "record_store.h"
#include "smtp_falso.h"
#include "uDmMinhaEmpresa.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uServidorPedidoTeste.h"

namespace fs = std::filesystem;

namespace {

// Fills a quote or a purchase order alike: the list members have different names in each class, so
// the caller passes pointers to them. Every installment is worth 60 and the single item costs 12 a
// unit, so two installments and a quantity of 10 give 120 on both sides.
template <class Completo, class Parcela, class Item>
void Preencher(Completo& d, std::unique_ptr<TListaObjetos<Parcela>> Completo::*parcelas,
               std::unique_ptr<TListaObjetos<Item>> Completo::*itens, int nParcelas, double quantidade)
{
    for (int i = 1; i <= nParcelas; ++i) {
        Parcela& p = (d.*parcelas)->Add();
        p.NumeroParcela = i;
        p.ValorTotal = Currency::parse("60");
        p.Executado = "Não";
        p.Origem = "Desktop";
    }
    Item& it = (d.*itens)->Add();
    it.Produto_Ref = 55;
    it.Quantidade = Currency::fromDouble(quantidade);
    it.ValorUnitario = 12;
    it.ValorTotal = Currency::fromDouble(quantidade * 12);
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class Pedidos : public ServidorPedidoTeste {};

} // namespace

// Takes one quote through its whole life. Each step works on what the previous one left on the
// server, so the order of the blocks matters.
TEST_F(Pedidos, AQuoteIsSavedReadUpdatedExecutedAndDeleted)
{
    TDmOrcamentoCompleto dm;
    TClassOrcamentoCompleto o;
    Preencher(o, &TClassOrcamentoCompleto::ListaClassOrcamento, &TClassOrcamentoCompleto::ListaClassOrcamentoItem, 2, 10);
    ASSERT_TRUE(dm.Incluir(o)) << testing::PrintToString(textos());
    const std::int32_t ref = dm.RefRetornoIncluir;
    ASSERT_GT(ref, 0);
    // The insert also writes the new key into the aggregate that was passed in, not just into
    // RefRetornoIncluir.
    EXPECT_EQ(o.Referencia, ref);
    const std::string id = std::to_string(ref);

    // Installments of one quote share its key in parcela_ref, so this filter finds both.
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + id));
    EXPECT_EQ(dm.Tabela().recordCount(), 2);
    ASSERT_TRUE(dm.Buscar("resumido=S&"));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);   // one row per quote
    ASSERT_TRUE(dm.BuscarItem("codorcamento=" + id));
    ASSERT_EQ(dm.TabelaItem().recordCount(), 1);
    EXPECT_EQ(dm.TabelaItem().field("quantidade").value().asDouble(), 10);

    // An update with one installment and a new item replaces the children.
    TClassOrcamentoCompleto alterado;
    Preencher(alterado, &TClassOrcamentoCompleto::ListaClassOrcamento, &TClassOrcamentoCompleto::ListaClassOrcamentoItem, 1, 3);
    (*alterado.ListaClassOrcamento)[0]->Referencia = ref;
    // The stored quote's key was set on the first installment only; the new aggregate's own
    // Referencia is left alone.
    ASSERT_TRUE(dm.Alterar(alterado)) << testing::PrintToString(textos());
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + id));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);
    ASSERT_TRUE(dm.BuscarItem("codorcamento=" + id));
    ASSERT_EQ(dm.TabelaItem().recordCount(), 1);
    EXPECT_EQ(dm.TabelaItem().field("quantidade").value().asDouble(), 3);

    // Executing marks the installments "Sim", which is read back from the server below and not
    // assumed from the return value.
    ASSERT_TRUE(dm.ExecutarOrcamento(id));
    EXPECT_EQ(dm.UltimoRecurso, "ExecutarOrcamento/" + id + "/" + std::to_string(demo.companyRef));
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + id));
    EXPECT_EQ(dm.Tabela().field("executado").asString(), "Sim");

    // Cleared so that a value still empty after the two calls proves no request went out: a blank
    // or zero key counts as success with nothing to delete.
    dm.UltimoRecurso.clear();
    EXPECT_TRUE(dm.Excluir(""));
    EXPECT_TRUE(dm.Excluir("0"));
    EXPECT_TRUE(dm.UltimoRecurso.empty());
    ASSERT_TRUE(dm.Excluir(id));
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + id));
    EXPECT_TRUE(dm.Tabela().isEmpty());
    // Items are looked up separately because the delete must take them along with the
    // installments.
    ASSERT_TRUE(dm.BuscarItem("codorcamento=" + id));
    EXPECT_TRUE(dm.TabelaItem().isEmpty());
}

// One order of 10 units goes through a refused execution, an execution that splits off the rest, a
// reopening and a second execution. The steps share the same order and must stay in sequence.
TEST_F(Pedidos, PurchaseOrdersAreExecutedWithinTheUsersLimitAndTheRestBecomesANewOrder)
{
    TDmOrdemCompraCompleto dm;
    TClassOrdemCompraCompleto oc;
    Preencher(oc, &TClassOrdemCompraCompleto::ListaClassOrdemCompra, &TClassOrdemCompraCompleto::ListaClassOrdemCompraItem, 1, 10);
    ASSERT_TRUE(dm.Incluir(oc));
    const std::int32_t ref = dm.RefRetornoIncluir;
    const std::string id = std::to_string(ref);

    // A record made from the order received 4 of the 10 units.
    const auto& registro = *qv::server::findTable("registro");
    const auto& item = *qv::server::findTable("registro_item");
    // The three writes run in one batch. The record has to exist before parcela_Ref can point at
    // its own key, hence an insert followed by an update, and its item needs that key too.
    servidor->records().batch([&] {
        const std::int64_t r = servidor->records().insert(autor, registro, {{"ordemCompra_Ref", ref}, {"tipoRegistro", "D"}});
        servidor->records().update(autor, registro, r, {{"parcela_Ref", r}});
        servidor->records().insert(autor, item, {{"registro_Ref", r}, {"produto_Ref", 55}, {"quantidade", 4.0}});
    });

    // A user who is not an administrator, with a limit below the order's 60,00.
    auto comprador = servidor->addUser(demo.companyRef, "compras@demo.local");
    const auto& usuarios = *qv::server::findTable("usuario");
    // Rows come back as JSON text, so each is parsed and the buyer is found by login; the other
    // users keep their limits.
    for (const std::string& s : servidor->records().read(demo.companyRef, usuarios, {})) {
        auto u = nlohmann::json::parse(s);
        if (u["login"] != "compras@demo.local") continue;
        servidor->records().update(autor, usuarios, u["referencia"].get<std::int64_t>(), {{"limiteOrdemCompra", 50.0}});
        // The purchase orders' rights: a user holds only what its permission rows grant.
        const std::int64_t form = servidor->records().insert(autor, *qv::server::findTable("PermissaoFormulario"),
                                                             {{"nome", "OrdemCompra"}, {"titulo", "Ordem de Compra"}});
        servidor->records().insert(autor, *qv::server::findTable("permissao_usuario"),
                                   {{"usuario_Ref", u["referencia"]}, {"formulario_Ref", form}, {"permissao_Consultar", true},
                                    {"permissao_Inserir", true}, {"permissao_Editar", true}, {"permissao_Excluir", true}});
    }
    // DefinirConfig is given the address of this local object, so the fixture's session must be
    // put back before the test ends.
    TConfigG sessaoComprador;
    PrimeiraSessao(sessaoComprador, comprador);
    DefinirConfig(&sessaoComprador);
    {
        TDmOrdemCompraCompleto dmComprador;
        // The limit of 50 is below the order's 60, so the call fails, and the order must still
        // read "Não" afterwards.
        EXPECT_FALSE(dmComprador.ExecutarOrdemCompra(id, false));
        ASSERT_TRUE(dmComprador.Buscar("parcela_ref=" + id));
        EXPECT_EQ(dmComprador.Tabela().field("executado").asString(), "Não");
    }
    // Back to the administrator's session, which the remaining calls through dm need.
    DefinirConfig(&sessao);

    // The administrator executes it keeping the rest: 6 units at 12,00 in a new open order.
    ASSERT_TRUE(dm.ExecutarOrdemCompra(id, true)) << testing::PrintToString(textos());
    EXPECT_EQ(dm.UltimoRecurso, "ExecutarOrdemCompra/" + id + "/" + std::to_string(demo.companyRef) + "/s");
    // Sorted by key, the original order comes first and the one made for the rest comes last; the
    // checks on the first row and on last() depend on this.
    ASSERT_TRUE(dm.Buscar("order=referencia"));
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    EXPECT_EQ(dm.Tabela().field("executado").asString(), "Sim");
    dm.Tabela().last();
    const std::int64_t resto = dm.Tabela().field("parcela_Ref").asInteger();
    EXPECT_NE(resto, ref);
    EXPECT_EQ(dm.Tabela().field("executado").asString(), "Não");
    // 10 ordered less 4 received leaves 6, and 6 at 12,00 is 72.
    EXPECT_EQ(dm.Tabela().field("valorTotal").asCurrency(), Currency::parse("72"));
    ASSERT_TRUE(dm.BuscarItem("codOrdemCompra=" + std::to_string(resto)));
    ASSERT_EQ(dm.TabelaItem().recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm.TabelaItem().field("quantidade").value().asDouble(), 6);

    // Reopening puts the same order back to "Não", which allows it to be executed a second time,
    // now without keeping a rest.
    ASSERT_TRUE(dm.RecuperarOrdemCompra(id));
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + id));
    EXPECT_EQ(dm.Tabela().field("executado").asString(), "Não");
    ASSERT_TRUE(dm.ExecutarOrdemCompra(id, false));
    // The last path segment carries the choice about the rest: "/s" keeps it, as checked above,
    // and "/n" does not.
    EXPECT_EQ(dm.UltimoRecurso.substr(dm.UltimoRecurso.size() - 2), "/n");
}

// ---- e-mail ------------------------------------------------------------------------------------


TEST(EmailOrdemCompra, RecipientsAreSplitAndTrimmed)
{
    // Blank pieces between semicolons are dropped and a trailing semicolon adds no recipient.
    EXPECT_EQ(DestinatariosEmail(" a@x.com ; ;b@y.com ;"), (std::vector<std::string>{"a@x.com", "b@y.com"}));
    EXPECT_EQ(DestinatariosEmail("  so@um.com  "), (std::vector<std::string>{"so@um.com"}));
    EXPECT_TRUE(DestinatariosEmail(" ; ").empty());
    EXPECT_EQ(SemTagsHtml("<b>Ordem</b> de <i>Compra</i>"), "Ordem de Compra");
}

// Port 465 is TLS from the first byte, so it passes without STARTTLS, while 587 needs it once
// there are credentials. Port 25 in the clear passes only with neither user nor password: the last
// case has a password alone and must still be refused.
TEST(EmailOrdemCompra, CredentialsTravelOnlyOverTls)
{
    struct Caso {
        int porta;
        bool startTls;
        std::string usuario, senha;
        bool segura;
    };
    for (const Caso& c : std::vector<Caso>{{587, true, "u", "s", true},
                                           {465, false, "u", "s", true},
                                           {25, false, "", "", true},
                                           {587, false, "u", "s", false},
                                           {25, false, "", "segredo", false}}) {
        TMensagemEmail m;
        m.Host = "smtp.exemplo";
        m.Porta = c.porta;
        m.StartTls = c.startTls;
        m.Usuario = c.usuario;
        m.Senha = c.senha;
        std::string motivo;
        EXPECT_EQ(ConexaoEmailSegura(m, motivo), c.segura) << c.porta << " " << c.startTls;
        // The reason may be shown to a user, so it must not contain the password. Only the last
        // case uses "segredo", so only there can this check fail.
        EXPECT_EQ(motivo.find("segredo"), std::string::npos);
    }
}

TEST(EmailOrdemCompra, TheSmtpSenderDeliversTheMessageWithItsAttachment)
{
    // A folder of this process: suites of several checkouts may run at the same time.
    const fs::path pasta = fs::temp_directory_path() / ("oc_teste_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    const fs::path anexo = pasta / "oc_teste_anexo.pdf";
    // The temporary stream closes at the end of this statement, so the attachment is complete on
    // disk before the sender reads it.
    std::ofstream(anexo) << "%PDF-1.4 conteudo";
    // The fake server supplies its own port, which the message takes below, so no fixed port is
    // needed.
    SmtpFalso smtp;
    TMensagemEmail m;
    m.Host = "127.0.0.1";
    m.Porta = smtp.porta;
    // User and password stay unset, which lets the message go to the local server without TLS.
    m.Remetente = "compras@loja.com";
    m.NomeRemetente = "Loja";
    m.Destinatarios = {"a@x.com", "b@y.com"};
    m.Assunto = "Ordem de Compra - Fornecedor";
    m.CorpoHtml = m.CorpoTexto = "Ordem de Compra em anexo. Número : 57";
    m.Anexos = {anexo.string()};
    TEnvioEmailSmtp envio;
    envio.TempoLimiteSegundos = 30;
    std::string erro;
    ASSERT_TRUE(envio.Enviar(m, erro)) << erro;
    // No event loop here: the fake server says itself when the conversation is over.
    EXPECT_TRUE(smtp.Esperar());
    EXPECT_NE(smtp.conversa.find("MAIL FROM:<compras@loja.com>"), std::string::npos);
    EXPECT_NE(smtp.conversa.find("RCPT TO:<a@x.com>"), std::string::npos);
    EXPECT_NE(smtp.conversa.find("RCPT TO:<b@y.com>"), std::string::npos);
    EXPECT_NE(smtp.conversa.find("Subject: Ordem de Compra - Fornecedor"), std::string::npos);
    EXPECT_NE(smtp.conversa.find("filename=\"oc_teste_anexo.pdf\""), std::string::npos);
    EXPECT_NE(smtp.conversa.find("Número : 57"), std::string::npos);
    fs::remove_all(pasta);
}

// Sends first through a recorder, to see how the settings become a message, and then through the
// SMTP sender, to see its refusal.
TEST_F(Pedidos, ThePurchaseOrderEmailUsesTheOwnCompanysSettings)
{
    // The own company's SMTP settings.
    const auto& empresa = *qv::server::findTable("minhaempresa");
    for (const std::string& s : servidor->records().read(demo.companyRef, empresa, {}))
        servidor->records().update(autor, empresa, nlohmann::json::parse(s)["referencia"].get<std::int64_t>(),
                                   {{"email_HostSMTP", "smtp.loja.com"}, {"email_PortSMTP", 587}, {"email_UserName", "compras"},
                                    {"email_Password", "s3nha"}, {"email_isSSL", true}, {"email", "compras@loja.com"},
                                    {"razaoSocial", "Loja Exemplo"}});
    // This local hides the fixture's member of the same name for the rest of the test; it records
    // e-mails.
    auto gravador = std::make_shared<EnvioGravador>();
    DefinirEnvioEmail(gravador);
    TDmOrdemCompraCompleto dm;

    // No address: nothing is sent.
    EXPECT_FALSE(dm.EnviarEmailOrdemCompra("/tmp/oc.pdf", "  ", "Fornecedor", "57"));
    EXPECT_TRUE(gravador->enviados.empty());
    EXPECT_EQ(textos().back(), "Erro no envio do email");   // shown as an alert

    // The empty path means no attachment, and the doubled and trailing semicolons must leave
    // exactly two recipients.
    ASSERT_TRUE(dm.EnviarEmailOrdemCompra("", "a@x.com;;b@y.com;", "Fornecedor", "57"));
    EXPECT_EQ(textos().back(), "Email enviado");
    ASSERT_EQ(gravador->enviados.size(), 1u);
    const TMensagemEmail& m = gravador->enviados[0];
    EXPECT_EQ(m.Host, "smtp.loja.com");
    EXPECT_EQ(m.Porta, 587);
    // STARTTLS follows from the email_isSSL setting, stored as true above together with port 587.
    EXPECT_TRUE(m.StartTls);
    EXPECT_EQ(m.Usuario, "compras");
    EXPECT_EQ(m.Senha, "s3nha");
    EXPECT_EQ(m.Remetente, "compras@loja.com");
    EXPECT_EQ(m.NomeRemetente, "Loja Exemplo");
    EXPECT_EQ(m.Destinatarios, (std::vector<std::string>{"a@x.com", "b@y.com"}));
    EXPECT_EQ(m.Assunto, "Ordem de Compra - Fornecedor");
    EXPECT_EQ(m.CorpoHtml, "Ordem de Compra em anexo. Número : 57");
    EXPECT_TRUE(m.Anexos.empty());
    // Takes the recorder out, so that the next send reaches the SMTP sender.
    DefinirEnvioEmail(nullptr);

    // The SMTP sender itself refuses credentials without TLS, before contacting anything.
    for (const std::string& s : servidor->records().read(demo.companyRef, empresa, {}))
        servidor->records().update(autor, empresa, nlohmann::json::parse(s)["referencia"].get<std::int64_t>(),
                                   {{"email_isSSL", false}, {"email_HostSMTP", "127.0.0.1"}, {"email_PortSMTP", 9}});
    TDmOrdemCompraCompleto semTls;
    EXPECT_FALSE(semTls.EnviarEmailOrdemCompra("", "a@x.com", "Fornecedor", "57"));
    // The message must name the missing TLS; a plain connection error on the local port would not
    // satisfy this.
    EXPECT_NE(textos().back().find("sem SSL/TLS"), std::string::npos);
    EXPECT_EQ(textos().back().find("s3nha"), std::string::npos);
}
