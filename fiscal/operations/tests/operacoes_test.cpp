// A sale issued through the fiscal module end to end against the stand-in: the authorised XML
// read back from the repository, the DANFE by both printers, the correction letter, the server's
// e-mail, the cancellation printed as cancelled; the NFC-e receipt; the routes the module sends.
// The NFS-e model names a member "emit", which Qt's headers turn into nothing: it comes first.
#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"

#include "operacoes_fixture.h"

#include "FscNFe.h"
#include "RegistroProvedores.h"
#include "uDmRegistroFiscalServico.h"
#include "uDmCartaCorrecao.h"
#include "uDmRepositorioXML.h"

namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

// The access key written in groups of four, as the DANFE prints it.
std::string EmGrupos(const std::string& chave)
{
    std::string r;
    for (std::size_t i = 0; i < chave.size(); i += 4) r += (r.empty() ? "" : " ") + chave.substr(i, 4);
    return r;
}

// A correction letter of the invoice (its address corrected) stored and sent: its reference, 0
// when a step failed.
std::int32_t CartaEnviada(TDmRegistroFiscal& dm, std::int64_t nota)
{
    TDmCartaCorrecao cartas;
    TClassCartaCorrecao carta;
    carta.DataCorrecao = qv::today();
    carta.NotaFiscal_Ref = static_cast<std::int32_t>(nota);
    carta.SequenciaEvento = 1;
    if (!cartas.Incluir(carta)) return 0;
    TDmCartaCorrecao_Item itens;
    TClassCartaCorrecaoItem item;
    item.Especificacao = "Outros";
    item.Correcao = "Endereço de entrega na Rua Sete, número 70";
    item.CartaCorrecao_Ref = carta.Referencia;
    item.Item = 10;
    if (!itens.Incluir(item) || !dm.EnviarCartaCorrecaoFSC(std::to_string(carta.Referencia))) return 0;
    return carta.Referencia;
}

} // namespace

TEST_F(OperacoesFiscais, AnIssuedSalePrintsByBothPrintersCorrectsMailsAndCancels)
{
    const std::int64_t registro = Venda("55", 3);
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro))) << dm.UltimaMensagemEmissao() << Mensagens();
    EXPECT_EQ(dm.UltimaMensagemEmissao(), "Nota Fiscal enviada com sucesso");
    const nlohmann::json nf = NotaDe(registro);
    const std::string chave = nf.value("chave", "");
    const std::string protocolo = nf.value("protocolo", "");
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(nf.value("status", ""), "Emitida");

    // The authorised document the repository keeps passes the official schema.
    TDmRepositorioXML repositorio;
    ASSERT_TRUE(repositorio.BuscarRegistro("id=" + std::to_string(registro) + "&tipo=Retorno_NFE"));
    const std::string proc = repositorio.Tabela().field("Xml").asString();
    EXPECT_EQ(ErrosEsquema(proc, "procNFe_v4.00.xsd"), "");

    // Templates (the company default) and built-in forms: key, protocol and the key's bar code.
    for (const bool formas : {false, true}) {
        SCOPED_TRACE(formas ? "formas" : "modelos");
        if (formas) Configurar("UtilizarFortesReport", "S");
        TDmRegistroFiscal impressao;
        EXPECT_EQ(impressao.isFortesReport(), formas);
        const fs::path pasta = printtest::tempDir();
        ASSERT_TRUE(impressao.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false, pasta.string())) << Mensagens();
        const std::string pdf = impressao.ArquivoPDF();
        ASSERT_TRUE(fs::exists(pdf)) << pdf;
        EXPECT_EQ(fs::path(pdf).parent_path(), pasta);
        const std::string texto = Texto(pdf);
        EXPECT_NE(texto.find(EmGrupos(chave)), std::string::npos) << texto;
        EXPECT_NE(texto.find(protocolo), std::string::npos) << texto;
        EXPECT_NE(Codigos(pdf, pasta).find("CODE-128:" + chave), std::string::npos);
    }

    // A correction letter stored, sent and printed.
    const std::int32_t carta = CartaEnviada(dm, notas_[registro]);
    ASSERT_GT(carta, 0) << Mensagens();
    ASSERT_TRUE(dm.GerarPDFCartaCorrecaoFSCNovo(std::to_string(carta), false)) << Mensagens();
    const std::string textoCarta = Texto(dm.ArquivoPDF());
    EXPECT_NE(textoCarta.find("CARTA DE CORRE"), std::string::npos) << textoCarta;
    EXPECT_NE(textoCarta.find("Rua Sete"), std::string::npos) << textoCarta;

    // The server's e-mail of the document lands in its outbox.
    ASSERT_TRUE(dm.EnviarEmailNFeFSC(std::to_string(registro), "compras@cliente.com.br")) << Mensagens();
    bool naCaixa = false;
    for (const auto& e : fs::directory_iterator(autoridade_->outbox()))
        naCaixa = naCaixa || e.is_regular_file();
    EXPECT_TRUE(naCaixa);

    // Cancelled: the repository's cancellation answer makes the print say so.
    ASSERT_TRUE(dm.CancelarNotaFiscalFSC(std::to_string(registro), "Cancelamento por erro na digitação do pedido")) << Mensagens();
    EXPECT_EQ(NotaDe(registro).value("status", ""), "Cancelada");
    TDmRegistroFiscal cancelada;
    ASSERT_TRUE(cancelada.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)) << Mensagens();
    EXPECT_EQ(cancelada.FscNFeP().NotasFiscais().Items(0).cStat(), 101);
    EXPECT_TRUE(cancelada.FscNFeP().NotasFiscais().Items(0).Cancelada());
    const std::string textoCancelada = Texto(cancelada.ArquivoPDF());
    EXPECT_NE(textoCancelada.find("CANCELADA"), std::string::npos) << textoCancelada;
}

TEST_F(OperacoesFiscais, ARepositoryReadThatFailsPrintsNoDocumentAndSaysWhich)
{
    // An issued invoice with a stored correction letter, then cancelled: each text the printouts
    // need is there, and one read at a time answers 500. The printout is refused with the text
    // named, never drawn without it (a cancelled invoice without its stamp, a letter without its
    // event).
    const std::int64_t registro = Venda("55", 1);
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro))) << dm.UltimaMensagemEmissao() << Mensagens();
    const std::int32_t carta = CartaEnviada(dm, notas_[registro]);
    ASSERT_GT(carta, 0) << Mensagens();
    ASSERT_TRUE(dm.CancelarNotaFiscalFSC(std::to_string(registro), "Cancelamento por erro na digitação do pedido")) << Mensagens();
    const std::string doRegistro = "O DANFE do registro " + std::to_string(registro) + " não foi gerado: ";
    const std::string daCarta = "A carta de correção " + std::to_string(carta) + " não foi impressa: ";

    struct Caso { const char* caminho; bool nota; std::string mensagem; };
    const Caso casos[] = {
        {"Retorno_Cancelamento", true, doRegistro + "o retorno de cancelamento não pôde ser lido"},
        {"RepositorioXMLRegistro/", true, doRegistro + "o repositório de XML não pôde ser lido"},
        {"CartaCorrecao/", false, daCarta + "a carta de correção não pôde ser lida do servidor"},
        {"Retorno_CCe_", false, daCarta + "o XML da carta de correção não pôde ser lido"},
        {"tipo=Retorno_NFE", false, daCarta + "o XML da nota corrigida não pôde ser lido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        mensagens_->Limpar();
        servidor_->injectFault(qv::server::Fault::status500("GET", c.caminho, 0));
        TDmRegistroFiscal impressao;
        EXPECT_FALSE(c.nota ? impressao.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)
                            : impressao.GerarPDFCartaCorrecaoFSCNovo(std::to_string(carta), false));
        EXPECT_TRUE(impressao.ArquivoPDF().empty());
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        servidor_->clearFaults();
        // With the server answering again both print.
        mensagens_->Limpar();
        EXPECT_TRUE(c.nota ? impressao.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)
                           : impressao.GerarPDFCartaCorrecaoFSCNovo(std::to_string(carta), false))
            << Mensagens();
        if (c.nota) {
            EXPECT_TRUE(impressao.FscNFeP().NotasFiscais().Items(0).Cancelada());
        }
    }
}

TEST_F(OperacoesFiscais, AnNfceReceiptCarriesItsQrCodeByBothPrinters)
{
    const std::int64_t registro = Venda("65", 2);
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro))) << dm.UltimaMensagemEmissao();
    const nlohmann::json nf = NotaDe(registro);
    const std::string qr = nf.value("qrcode", "");
    ASSERT_FALSE(qr.empty());
    for (const bool formas : {false, true}) {
        SCOPED_TRACE(formas ? "formas" : "modelos");
        if (formas) Configurar("UtilizarFortesReport", "S");
        TDmRegistroFiscal impressao;
        const fs::path pasta = printtest::tempDir();
        ASSERT_TRUE(impressao.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false, pasta.string())) << Mensagens();
        const std::string texto = Texto(impressao.ArquivoPDF());
        EXPECT_NE(texto.find("NFC-e"), std::string::npos) << texto;
        EXPECT_NE(Codigos(impressao.ArquivoPDF(), pasta).find("QR-Code:" + qr), std::string::npos) << qr;
    }
    // Cancelled, with the templates: the cancelled receipt's own template.
    ASSERT_TRUE(dm.CancelarNotaFiscalFSC(std::to_string(registro), "Cliente desistiu da compra no caixa")) << Mensagens();
    Configurar("UtilizarFortesReport", "N");
    TDmRegistroFiscal cancelada;
    ASSERT_FALSE(cancelada.isFortesReport());
    ASSERT_TRUE(cancelada.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)) << Mensagens();
    EXPECT_NE(Texto(cancelada.ArquivoPDF()).find("CANCELADA"), std::string::npos) << Texto(cancelada.ArquivoPDF());
}

TEST_F(OperacoesFiscais, AServiceInvoicePrintsItsDanfseByBothDriversAndAsCancelled)
{
    const std::int64_t registro = Venda("SE", 2);
    nfse::RegistrarProvedoresNFSe();
    {
        TDmRegistroFiscalServico dm;
        ASSERT_TRUE(dm.EnviarNotaFiscalServicoFSC(std::to_string(registro))) << Mensagens();
    }
    const std::string chave = NotaDe(registro).value("chave", "");
    ASSERT_EQ(chave.size(), 50u);
    for (const bool formas : {false, true}) {
        SCOPED_TRACE(formas ? "formas" : "modelo");
        if (formas) Configurar("UtilizarFortesReport", "S");
        TDmRegistroFiscalServico dm;
        EXPECT_EQ(dm.isFortesReport(), formas);
        const fs::path pasta = printtest::tempDir();
        ASSERT_TRUE(dm.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(registro), false, pasta.string())) << Mensagens();
        ASSERT_TRUE(fs::exists(dm.ArquivoPDF()));
        const std::string texto = Texto(dm.ArquivoPDF());
        EXPECT_NE(texto.find("Loja Exemplo Ltda"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Cliente Exemplo SA"), std::string::npos) << texto;
    }
    // Cancelled: the repository's answer marks the note, and the print says so.
    TDmRegistroFiscalServico dm;
    ASSERT_TRUE(dm.CancelarNotaFiscalServicoFSC(std::to_string(registro), "Servico nao prestado ao cliente")) << Mensagens();
    ASSERT_TRUE(dm.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(registro), false)) << Mensagens();
    EXPECT_TRUE(dm.FscNFeP().NotasFiscais().Items(0).NFSe().NfseCancelamento.Sucesso);
    EXPECT_NE(Texto(dm.ArquivoPDF()).find("CANCELADA"), std::string::npos) << Texto(dm.ArquivoPDF());
    // The cancellation's read answering 500: nothing printed (it would not say CANCELADA), the
    // step named.
    servidor_->injectFault(qv::server::Fault::status500("GET", "Retorno_Cancelamento", 0));
    EXPECT_FALSE(dm.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(registro), false));
    try {
        dm.CarregarXMLNotaFiscalFSC(static_cast<std::int32_t>(registro));
        ADD_FAILURE() << "carregada sem o cancelamento";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "NFS-e registro " + std::to_string(registro) +
                                             " [consultar cancelamento]: o repositório de XML não pôde ser lido. Tente de novo em instantes.");
    }
    servidor_->clearFaults();

    // No XML for the record: nothing printed, the failing step named, nothing shown without Abrir.
    const std::int64_t semNota = Venda("SE", 1);
    mensagens_->Limpar();
    EXPECT_FALSE(dm.GerarPDFNotaFiscalServicoFSCNovo(std::to_string(semNota), false));
    EXPECT_TRUE(mensagens_->Mensagens().empty());
    EXPECT_THROW(dm.CarregarXMLNotaFiscalFSC(static_cast<std::int32_t>(semNota)), std::runtime_error);
    try {
        dm.CarregarXMLNotaFiscalFSC(static_cast<std::int32_t>(semNota));
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "NFS-e registro " + std::to_string(semNota) +
                                             " [buscar XML autorizado]: Servidor nao retornou XML da NFS-e para este registro.");
    }
}
