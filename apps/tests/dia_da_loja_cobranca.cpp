// The shop's day: a bank slip of one installment of the sale, and a PIX charge of the other,
// done from the menu as the user does them, each checked on the stand-in.
#include "uDiaDaLoja.h"

#include <QCheckBox>
#include <QPushButton>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>

#include "charges_routes.h"
#include "uConfigMoedaForm.h"
#include "uDmGerarRelatorio.h"
#include "uFrmBanco.h"
#include "uDmBoleto.h"
#include "uFrmBoleto.h"
#include "uFscBoleto.h"
#include "uFscBoletoFCFR.h"
#include "uFrmGerarPagamentoPix.h"

namespace {

// The places the charges write to (the slip's PDF, the terminal's PIX journal) kept in a folder
// of the step's own, and the machine's name as a terminal knows it; put back afterwards.
class PastasDaCobranca {
public:
    PastasDaCobranca()
    {
        for (const char* v : {"USERPROFILE", "LOCALAPPDATA", "COMPUTERNAME", "MOEDA_NOBRE_CAIXA"}) {
            const char* antes = std::getenv(v);
            antes_.emplace_back(v, antes ? std::optional<std::string>(antes) : std::nullopt);
        }
        ::setenv("USERPROFILE", pasta_.filePath(QStringLiteral("perfil")).toLocal8Bit().constData(), 1);
        ::setenv("LOCALAPPDATA", pasta_.filePath(QStringLiteral("local")).toLocal8Bit().constData(), 1);
        ::setenv("COMPUTERNAME", "CAIXA-LOJA", 1);
        ::unsetenv("MOEDA_NOBRE_CAIXA");
    }
    ~PastasDaCobranca()
    {
        for (const auto& [v, antes] : antes_)
            if (antes) ::setenv(v, antes->c_str(), 1);
            else ::unsetenv(v);
    }
    PastasDaCobranca(const PastasDaCobranca&) = delete;
    PastasDaCobranca& operator=(const PastasDaCobranca&) = delete;

private:
    QTemporaryDir pasta_;
    std::vector<std::pair<const char*, std::optional<std::string>>> antes_;
};

// The bar codes read from the PDF's first page drawn as a picture ("I2/5:<digits>" a line).
std::string CodigosDoPdf(const std::string& arquivo)
{
    const QString base = QString::fromStdString(arquivo + ".pagina");
    QProcess desenho;
    desenho.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), QString::fromStdString(arquivo), base});
    if (!desenho.waitForFinished(kLimite)) return {};
    QProcess leitura;
    leitura.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")});
    if (!leitura.waitForFinished(kLimite)) return {};
    return leitura.readAllStandardOutput().toStdString();
}

// Whether a command can be reached on a 1280x720 screen without scrolling: its window fits, and
// the command is drawn whole inside it.
::testing::AssertionResult Alcancavel(QWidget* w)
{
    QWidget* janela = w->window();
    const QRect area(QPoint(0, 0), janela->size());
    const QRect onde(w->mapTo(janela, QPoint(0, 0)), w->size());
    if (janela->frameGeometry().width() > 1280 || janela->frameGeometry().height() > 720)
        return ::testing::AssertionFailure() << janela->metaObject()->className() << " maior que 1280x720: " << janela->width()
                                             << "x" << janela->height();
    if (!w->isVisible() || !area.contains(onde) || w->visibleRegion().boundingRect() != w->rect())
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " fora da janela";
    return ::testing::AssertionSuccess();
}

// A click on a check box where the user clicks it: on its box.
void MarcarCaixa(QCheckBox* c)
{
    ASSERT_TRUE(c->isVisible() && c->isEnabled()) << c->objectName().toStdString();
    QStyleOptionButton opcao;
    opcao.initFrom(c);
    const QRect caixa = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcao, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, caixa.center());
    QApplication::processEvents();
}

} // namespace

void DiaDaLoja::BoletoEPix()
{
    PastasDaCobranca pastas;
    std::vector<std::string> abertos;
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { abertos.push_back(a); });
    struct Restaurar {
        ~Restaurar() { TDmGerarRelatorio::DefinirAbrirArquivo(nullptr); }
    } restaurar;

    // The sale's installments, in their order.
    std::vector<nlohmann::json> parcelas;
    for (const auto& r : Linhas("registro"))
        if (Texto(r, "tipoRegistro") == "C") parcelas.push_back(r);
    ASSERT_EQ(parcelas.size(), 2u);
    std::sort(parcelas.begin(), parcelas.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return Texto(a, "numeroParcela") < Texto(b, "numeroParcela"); });
    const std::int64_t primeira = parcelas[0].at("referencia").get<std::int64_t>();
    const std::int64_t segunda = parcelas[1].at("referencia").get<std::int64_t>();

    // 8. "Registros": the first installment picked, "Gerar Boleto". A new shop has no account that
    //    issues slips: the refusal says what to register and where.
    {
        SCOPED_TRACE("Gerar Boleto sem conta");
        TfrmRegistroCompleto* registros = RegistrosNaLinha(primeira);
        ASSERT_NE(registros, nullptr);
        const bool abriu = NaJanela<TFrmBoleto>([&] { Clicar(registros->lblbtnGerarBoleto); }, [&](TFrmBoleto* boleto) {
            EXPECT_EQ(boleto->lbFiltro->count(), 0);
        }, {.lacoProprio = false});
        (void)abriu;
        EXPECT_NE(mensagens().find("\"Bancos\""), std::string::npos) << mensagens();
        EXPECT_NE(mensagens().find("\"Formas de Pagamento\""), std::string::npos) << mensagens();
        EXPECT_EQ(mensagens().find("Nenhum registro para emissão de boleto localizado."), std::string::npos) << mensagens();
        EXPECT_TRUE(Linhas("boleto").empty());
    }

    // 9. "Bancos": the shop's account at Bradesco, its slips issued by the program (400 positions).
    {
        SCOPED_TRACE("Bancos");
        auto* banco = AbrirMenu<TfrmBanco>("btnMenuBanco");
        ASSERT_NE(banco, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return banco->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
        Inserir(banco);
        DigitarTab(banco->edtNumero, "237");
        DigitarTab(banco->edtDescricao, "BRADESCO LOJA");
        DigitarTab(banco->edtAgencia, "1234");
        DigitarTab(banco->edtDigitoAg, "5");
        DigitarTab(banco->edtConta, "123456");
        DigitarTab(banco->edtDigitoConta, "7");
        MarcarCaixa(banco->chkEmissaoBoletoAtiva);
        ASSERT_TRUE(banco->chkEmissaoBoletoAtiva->isChecked());
        ClicarAba(banco->tbcDados, QStringLiteral("Boleto"));
        DigitarTab(banco->edtCarteira, "09");
        DigitarTab(banco->edtEspecieDocumento, "DM");   // the species' code alone, as a user types it
        Escolher(banco->EXcbxLayoutBoleto, QStringLiteral("CNAB 400"));
        Gravar(banco);
        const auto contas = Linhas("banco");
        ASSERT_EQ(contas.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(contas[0], "numero"), "237");
        EXPECT_EQ(Texto(contas[0], "carteira"), "09");
        EXPECT_EQ(Texto(contas[0], "emissaoBoletoAtiva"), "true");
    }
    const std::string conta = Texto(Linhas("banco").at(0), "referencia");

    // 10. "Configurações" → "Formas de Pagamento": the account the slips of "Boleto" go to.
    {
        SCOPED_TRACE("Forma Boleto com conta");
        NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
            ClicarLinha(forma->lvwListagem, QStringLiteral("Boleto"));
            Clicar(forma->lblbtnAlterar);
            ASSERT_TRUE(EsperarAte([&] { return forma->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            DigitarTab(forma->edtBanco_Ref, QString::fromStdString(conta));
            Gravar(forma);
        });
        for (const auto& f : Linhas("TipoDocumento")) {
            if (Texto(f, "descricao") != "Boleto") continue;
            EXPECT_EQ(Texto(f, "banco_Ref"), conta) << mensagens();
        }
    }

    // 11. "Registros": the first installment's slip, issued and opened.
    {
        SCOPED_TRACE("Gerar Boleto");
        TfrmRegistroCompleto* registros = RegistrosNaLinha(primeira);
        ASSERT_NE(registros, nullptr);
        std::string resultado;
        const bool abriu = NaJanela<TFrmBoleto>([&] { Clicar(registros->lblbtnGerarBoleto); }, [&](TFrmBoleto* boleto) {
            ASSERT_EQ(boleto->ListaBoletoFrame.size(), 1u) << mensagens();
            EXPECT_TRUE(Alcancavel(boleto->btnEmitirBoleto.rtg));
            EXPECT_TRUE(Alcancavel(boleto->chkAbrirBoleto));
            if (!boleto->chkAbrirBoleto->isChecked()) MarcarCaixa(boleto->chkAbrirBoleto);
            Clicar(boleto->btnEmitirBoleto.lbl);
            ASSERT_TRUE(EsperarAte([&] { return !boleto->ListaBoletoFrame.empty() && !boleto->ListaBoletoFrame[0].Frame->lblMensagem->text().isEmpty(); }, kLimite));
            resultado = boleto->ListaBoletoFrame[0].Frame->lblMensagem->text().toStdString();
        }, {.lacoProprio = false});
        ASSERT_TRUE(abriu) << mensagens();
        EXPECT_EQ(resultado, "Boleto Emitido") << mensagens();
        const auto titulos = Linhas("boleto");
        ASSERT_EQ(titulos.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(titulos[0], "registro_Ref"), std::to_string(primeira));
        EXPECT_EQ(Texto(titulos[0], "banco_Ref"), conta);
        EXPECT_EQ(Texto(titulos[0], "nossoNumero"), "1");
        EXPECT_EQ(Currency::fromDouble(titulos[0].at("valor").get<double>()), Currency::parse("27.90"));
        EXPECT_EQ(Texto(titulos[0], "vencimento").substr(0, 10), Texto(parcelas[0], "vencimento").substr(0, 10));
        const auto parcela = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), primeira);
        ASSERT_TRUE(parcela.has_value());
        EXPECT_EQ(Texto(*parcela, "boletoGerado"), "Sim");
        EXPECT_EQ(Texto(*parcela, "banco_Ref"), conta);
        ASSERT_EQ(abertos.size(), 1u) << mensagens();
        // The slip printed: Bradesco's bar code of the amount, and the digitable line made of it.
        const std::string texto = TextoDoPdf(abertos[0]);
        EXPECT_NE(texto.find("237-2"), std::string::npos) << texto;
        EXPECT_NE(texto.find("27,90"), std::string::npos) << texto;
        const std::string lidos = CodigosDoPdf(abertos[0]);
        const auto inicio = lidos.find("I2/5:");
        ASSERT_NE(inicio, std::string::npos) << lidos;
        const std::string barras = lidos.substr(inicio + 5, 44);
        EXPECT_EQ(barras.substr(0, 4), "2379") << barras;
        EXPECT_EQ(barras.substr(9, 10), "0000002790") << barras;
        const std::string campo1 = barras.substr(0, 4) + barras.substr(19, 1) + "." + barras.substr(20, 4);
        EXPECT_NE(texto.find(campo1), std::string::npos) << campo1 << "\n" << texto;
        // The same slip laid out again: the first of the sale's two installments, and the species typed.
        TDmBoleto dados;
        TFscBoleto modelo;
        ASSERT_TRUE(dados.CarregarBoletoFSC(static_cast<std::int32_t>(primeira), modelo)) << mensagens();
        const qv::print::PreparedReport folha = dados.FscBoletoReport1->Preparar();
        ASSERT_FALSE(folha.pages.empty());
        const qv::print::DrawOp* numeroParcela = folha.pages[0].find("R_Parcela");
        const qv::print::DrawOp* especie = folha.pages[0].find("EspecieDoc");
        ASSERT_TRUE(numeroParcela && especie);
        EXPECT_EQ(numeroParcela->text, "1/2");
        EXPECT_EQ(especie->text, "DM");
    }

    // 12. "Configurações" → "Formas de Pagamento": "PIX" through the payment service, received in
    //     that account.
    {
        SCOPED_TRACE("Forma PIX");
        NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
            Inserir(forma);
            DigitarTab(forma->edtDescricao, "PIX");
            Escolher(forma->cbxCreditoDebito, QStringLiteral("Crédito"));
            Escolher(forma->cbxTipoControle, QStringLiteral("Rorav Idero"));
            // Without the account that receives it, neither the terminal nor the form is accepted,
            // and the user is told what is missing.
            gravador->Limpar();
            Clicar(forma->btnConfigurarRoravIdero);
            EXPECT_NE(mensagens().find("Selecione Rorav Idero e informe a conta de recebimento."), std::string::npos) << mensagens();
            gravador->Limpar();
            Clicar(forma->lblbtnGravar);
            EXPECT_NE(mensagens().find("Para utilizar a Rorav Idero e preciso definir a conta de recebimento."), std::string::npos)
                << mensagens();
            ASSERT_TRUE(forma->isEmInsersao);
            DigitarTab(forma->edtBanco_Ref, QString::fromStdString(conta));
            Gravar(forma);
        });
        bool achou = false;
        for (const auto& f : Linhas("TipoDocumento")) {
            if (Texto(f, "descricao") != "PIX") continue;
            achou = true;
            EXPECT_EQ(Texto(f, "tipoControle"), "Rorav Idero");
            EXPECT_EQ(Texto(f, "banco_Ref"), conta);
        }
        EXPECT_TRUE(achou) << mensagens();
    }

    // "Registros": the second installment opened for edit, its payment form changed to "PIX".
    auto parcelaNoPix = [&](TfrmRegistroCompleto*& registros) {
        registros = RegistrosNaLinha(segunda);
        ASSERT_NE(registros, nullptr);
        Clicar(registros->lblbtnAlterar);
        ASSERT_TRUE(EsperarAte([&] { return registros->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        ClicarAba(registros->tbcDados, QStringLiteral("Parcelas"));
        auto* abaParcelas = registros->findChild<TfrmRegistroParcela*>();
        ASSERT_NE(abaParcelas, nullptr);
        ASSERT_EQ(abaParcelas->QuantidadeParcelas(), 2) << mensagens();
        QTableView* grade = abaParcelas->lvwParcela;
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(1, 0)).center());
        ASSERT_TRUE(EsperarAte([&] { return abaParcelas->TabelaParcelas().field("Referencia").asInteger() == segunda; }, kLimite));
        Escolher(abaParcelas->cbxTipoDocumento_Desc, QStringLiteral("PIX"));
    };

    // 13. The save charges it, but this machine's terminal was never activated at the service: the
    //     charge is refused with where to activate it; the user leaves the charge and the edit.
    {
        SCOPED_TRACE("PIX sem caixa ativado");
        TfrmRegistroCompleto* registros = nullptr;
        ASSERT_NO_FATAL_FAILURE(parcelaNoPix(registros));
        gravador->Limpar();
        const bool abriu = NaJanela<TfrmGerarPagamentoPix>([&] {
            gravador->Responder(mrSim);   // "Deseja realmente gravar este registro?"
            Clicar(registros->lblbtnGravar);
        }, [&](TfrmGerarPagamentoPix* pix) {
            ASSERT_TRUE(EsperarAte([&] { return mensagens().find("CAIXA_NAO_ATIVADO") != std::string::npos; }, kLimite))
                << mensagens() << pix->lblAguarde->text().toStdString();
            EXPECT_TRUE(pix->edtQrCode->text().isEmpty());
            gravador->Responder(mrSim);   // "Cancelar a cobranca Rorav Idero?"
            Clicar(pix->lblbtnFechar);
            ASSERT_TRUE(EsperarAte([&] { return !pix->isVisible(); }, kLimite)) << mensagens();
            EXPECT_FALSE(pix->PagamentoConcluido);
        });
        ASSERT_TRUE(abriu) << mensagens();
        EXPECT_NE(mensagens().find("Configuracoes > Formas de Pagamento > Configurar Rorav Idero"), std::string::npos) << mensagens();
        ASSERT_TRUE(EsperarAte([&] { return registros->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        gravador->Responder(mrSim);   // "Deseja realmente Cancelar a alteração/inclusão deste registro?"
        Clicar(registros->lblbtnCancelar);
        ASSERT_TRUE(EsperarAte([&] { return !registros->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        const auto parcela = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), segunda);
        ASSERT_TRUE(parcela.has_value());
        EXPECT_EQ(Texto(*parcela, "tipoDocumento_Desc"), "Boleto");
        EXPECT_NE(Texto(*parcela, "executado"), "Sim");
    }

    // 14. "Formas de Pagamento" → "PIX" → "Configurar Rorav Idero": this machine's terminal
    //     activated at the service (test environment, its API key and activation code).
    {
        SCOPED_TRACE("Configurar Rorav Idero");
        NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
            ClicarLinha(forma->lvwListagem, QStringLiteral("PIX"));
            Clicar(forma->lblbtnAlterar);
            ASSERT_TRUE(EsperarAte([&] { return forma->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            const bool configurou = NaJanela<TConfigMoedaForm>([&] { Clicar(forma->btnConfigurarRoravIdero); }, [&](TConfigMoedaForm* cfg) {
                ASSERT_TRUE(EsperarAte([&] { return cfg->FSalvar->isEnabled(); }, kLimite)) << cfg->FStatus->text().toStdString();
                EXPECT_TRUE(Alcancavel(cfg->FSalvar));
                EXPECT_NE(cfg->FStatus->text().toStdString().find("ainda nao esta configurado"), std::string::npos)
                    << cfg->FStatus->text().toStdString();
                Escolher(cfg->FAmbiente, QStringLiteral("TESTE"));
                Digitar(cfg->FChave, QStringLiteral("chave-api-teste"));
                Digitar(cfg->FCodigo, QStringLiteral("ATV-0001"));
                Digitar(cfg->FNome, QStringLiteral("Caixa da loja"));
                Clicar(cfg->FSalvar);
                ASSERT_TRUE(EsperarAte([&] { return !cfg->isVisible(); }, kLimite)) << cfg->FStatus->text().toStdString();
                EXPECT_EQ(cfg->result(), QDialog::Accepted) << cfg->FStatus->text().toStdString();
            });
            ASSERT_TRUE(configurou) << mensagens();
            Gravar(forma);
        });
        const nlohmann::json terminal = qv::server::paymentTerminal(*servidor, std::stoll(conta), "CAIXA-LOJA");
        ASSERT_TRUE(terminal.is_object()) << mensagens();
        EXPECT_EQ(Texto(terminal, "ambiente"), "TESTE");
        EXPECT_EQ(Texto(terminal, "configurado"), "true");
    }

    // 15. The second installment paid by "PIX" again: the QR code and the copy-and-paste code
    //     shown, the payment made at the service, the charge seen as paid and the save done.
    {
        SCOPED_TRACE("PIX da parcela");
        TfrmRegistroCompleto* registros = nullptr;
        ASSERT_NO_FATAL_FAILURE(parcelaNoPix(registros));
        std::string codigo, chave;
        bool qr = false;
        const bool cobrou = NaJanela<TfrmGerarPagamentoPix>([&] { Gravar(registros); }, [&](TfrmGerarPagamentoPix* pix) {
            ASSERT_TRUE(EsperarAte([&] { return !pix->edtQrCode->text().isEmpty(); }, kLimite)) << pix->lblAguarde->text().toStdString();
            codigo = pix->edtQrCode->text().toStdString();
            EXPECT_TRUE(Alcancavel(pix->imgQRCode));
            EXPECT_TRUE(Alcancavel(pix->btnCopiarLink));
            chave = pix->FChaveMoeda;
            qr = !pix->imgQRCode->pixmap().isNull();
            EXPECT_TRUE(pix->btnCopiarLink->isEnabled());
            // The customer pays: the service has the charge paid.
            ASSERT_TRUE(qv::server::setPaymentChargeStatus(*servidor, chave, "PAGA"));
            ASSERT_TRUE(EsperarAte([&] { return !pix->isVisible(); }, kLimite)) << pix->lblAguarde->text().toStdString();
            EXPECT_TRUE(pix->PagamentoConcluido);
        });
        ASSERT_TRUE(cobrou) << mensagens();
        EXPECT_NE(codigo.find("br.gov.bcb.pix"), std::string::npos) << codigo;
        EXPECT_NE(codigo.find("5405" "27.90"), std::string::npos) << codigo;
        EXPECT_TRUE(qr);
        nlohmann::json paga;
        for (const auto& c : qv::server::paymentCharges(*servidor))
            if (c["chave"] == chave) paga = c;
        ASSERT_TRUE(paga.is_object()) << chave;
        EXPECT_EQ(paga["valorCentavos"], 2790);
        EXPECT_EQ(paga["status"], "PAGA");
        const auto parcela = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), segunda);
        ASSERT_TRUE(parcela.has_value());
        EXPECT_EQ(Texto(*parcela, "executado"), "Sim") << mensagens();
        EXPECT_EQ(Texto(*parcela, "tipoDocumento_Desc"), "PIX");
        EXPECT_EQ(Texto(*parcela, "roravIderoStatus"), "PAGA");
        EXPECT_EQ(Texto(*parcela, "roravIderoCobrancaId"), paga["id"].get<std::string>());
        // The slip of the first installment is still there, the installment unchanged.
        EXPECT_EQ(Linhas("boleto").size(), 1u);
        const auto primeiraDepois = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), primeira);
        ASSERT_TRUE(primeiraDepois.has_value());
        EXPECT_EQ(Texto(*primeiraDepois, "boletoGerado"), "Sim");
        EXPECT_EQ(Texto(*primeiraDepois, "tipoDocumento_Desc"), "Boleto");
    }
}
