// The shop's day on the invoice it issued, from the invoice list ("Nota Fiscal"): its correction
// letter, its XML exported to a folder the user picks, and at the end of the day its cancellation.
#include "uDiaDaLoja.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <iterator>

#include "uFrmCancInutMotivoNF.h"
#include "uFrmBoleto.h"
#include "uFrmBoletoFrame.h"
#include "uFrmCartaCorrecao.h"
#include "uFrmExportarXML.h"
#include "uFrmNotaFiscalCompleto.h"

namespace {

// Keys typed into the focused `w`, accented letters included (as a keyboard layout gives them).
void Teclar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) QTest::keyClick(w, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

std::string Arquivo(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

// The invoice list: the correction letter of the invoice issued, then its XML exported.
void DiaDaLoja::CartaCorrecaoEExportacao()
{
    // "Emitir NF" offered the DANFE of the authorised invoice (the day answered no).
    EXPECT_NE(mensagens().find("Nota Fiscal Autorizada."), std::string::npos) << mensagens();
    EXPECT_NE(mensagens().find("Deseja imprimir o DANFE?"), std::string::npos) << mensagens();
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    const std::string chave = Texto(notas[0], "chave");
    const std::string protocolo = Texto(notas[0], "protocolo");
    const std::string nota = Texto(notas[0], "referencia");
    ASSERT_EQ(chave.size(), 44u);
    ASSERT_FALSE(protocolo.empty());

    // "Nota Fiscal", "Buscar": the invoice picked on the list, "Carta de Correção", a new letter with
    // one correction typed, stored and sent; authorised by the stand-in, not printed.
    SCOPED_TRACE("Carta de Correção");
    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ASSERT_NO_FATAL_FAILURE(Clicar(lista->lblBtnBuscar));
    ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
    const QString correcao = QStringLiteral("Endereço de entrega: Av. Paulista, 1000, conjunto 12");
    ASSERT_TRUE(NaJanela<TFrmCartaCorrecao>(
        [&] { Clicar(ComandoDaLista(lista, "Carta de Correção")); },
        [&](TFrmCartaCorrecao* carta) {
            ASSERT_EQ(carta->ListBox1->count(), 1);   // "Nova Correção..." only
            EXPECT_EQ(carta->lblCliente->text(), QStringLiteral("MARIA DA SILVA"));
            // "Outros": a click on its box, the correction typed in its input.
            QCheckBox* outros = carta->CheckBox[9];
            QTest::mouseClick(outros, Qt::LeftButton, {}, QPoint(outros->height() / 2, outros->height() / 2));
            ASSERT_TRUE(outros->isChecked());
            Digitar(carta->Edit[9], {});
            Teclar(carta->Edit[9], correcao);
            gravador->Responder(mrSim);   // "Confirma a gravação da Carta de Correção?"
            gravador->Responder(mrNao);   // "Carta de Correção Autorizada. Deseja imprimir ...?"
            Clicar(carta->btnGravar.lbl);
            EXPECT_EQ(carta->lblStatus->text(), QStringLiteral("Autorizada")) << mensagens();
            EXPECT_NE(mensagens().find("Deseja imprimir a Carta de Correção?"), std::string::npos) << mensagens();
            EXPECT_EQ(carta->ListBox1->count(), 2);
            Clicar(carta->btnFechar.lbl);
        },
        {.achar = [&]() -> TFrmCartaCorrecao* {
             auto* c = lista->findChild<TFrmCartaCorrecao*>();
             return c && c->lytPrincipal->isVisible() ? c : nullptr;
         },
         // the dialog that hosts the letter's layout
         .janela = [](TFrmCartaCorrecao* c) { return c->lytPrincipal->window(); }})) << mensagens();
    const auto cartas = Linhas("CartaCorrecao");
    ASSERT_EQ(cartas.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(cartas[0], "notaFiscal_Ref"), nota);
    EXPECT_EQ(Texto(cartas[0], "sequenciaEvento"), "1");
    EXPECT_EQ(Texto(cartas[0], "statusCorrecao"), "3") << mensagens();
    const std::string protocoloCarta = Texto(cartas[0], "protocolo");
    EXPECT_FALSE(protocoloCarta.empty());
    EXPECT_NE(protocoloCarta, protocolo);
    const auto itens = Linhas("CartaCorrecao_Item");
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(Texto(itens[0], "item"), "10");
    EXPECT_EQ(Texto(itens[0], "especificacao"), "Outros");
    EXPECT_EQ(Texto(itens[0], "correcao"), correcao.toStdString());
    EXPECT_EQ(Texto(itens[0], "cartaCorrecao_Ref"), Texto(cartas[0], "referencia"));
    std::string eventoCarta;
    for (const auto& r : Linhas("repositorioxml"))
        if (Texto(r, "tipo") == "Retorno_CCe_1" && Texto(r, "notaFiscal_Ref") == nota) eventoCarta = Texto(r, "xml");
    EXPECT_NE(eventoCarta.find("<tpEvento>110110</tpEvento>"), std::string::npos) << eventoCarta;
    EXPECT_NE(eventoCarta.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos) << eventoCarta;
    EXPECT_NE(eventoCarta.find("<chNFe>" + chave + "</chNFe>"), std::string::npos) << eventoCarta;
    EXPECT_NE(eventoCarta.find("Av. Paulista, 1000, conjunto 12"), std::string::npos) << eventoCarta;
    EXPECT_NE(eventoCarta.find("<nProt>" + protocoloCarta + "</nProt>"), std::string::npos) << eventoCarta;
    EXPECT_EQ(Texto(Linhas("notafiscal").at(0), "status"), "Emitida");

    // "Exportar XML" of the invoice ("NF atual"): the file proposed under the access key,
    // saved in a folder the user types before the proposed name.
    SCOPED_TRACE("Exportar XML");
    const std::filesystem::path pasta = lugares.root() / "xml exportados";
    std::filesystem::create_directories(pasta);
    gravador->Limpar();
    ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
    ASSERT_TRUE(NaJanela<TfrmExportarXML>(
        [&] { Clicar(ComandoDaLista(lista, "Exportar XML")); },
        [&](TfrmExportarXML* exportar) {
            EXPECT_EQ(exportar->cbxTipoExportacao->currentText(), QStringLiteral("NF atual"));
            ASSERT_TRUE(NaJanela<QFileDialog>(
                [&] { Clicar(exportar->btnExportar); },
                [&](QFileDialog* dialogo) {
                    auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(nome, nullptr);
                    EXPECT_EQ(nome->text(), QString::fromStdString(chave + ".xml"));
                    QTest::mouseClick(nome, Qt::LeftButton, {}, nome->rect().center());
                    ASSERT_TRUE(EsperarAte([&] { return nome->hasFocus(); }, kLimite));
                    QTest::keyClick(nome, Qt::Key_Home);
                    QTest::keyClicks(nome, QString::fromStdString(pasta.string()) + u'/');
                    QTest::keyClick(nome, Qt::Key_Return);
                })) << mensagens();
            EXPECT_NE(mensagens().find("Exportação concluída"), std::string::npos) << mensagens();
            Clicar(exportar->btnCancelar);
        })) << mensagens();
    // The authorised XML under the key, the authorised letter beside it, nothing else.
    std::vector<std::string> escritos;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) escritos.push_back(e.path().filename().string());
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(escritos, (std::vector<std::string>{chave + ".xml", chave + "_110110-procEventoNFe.xml"})) << mensagens();
    const std::string xml = Arquivo(pasta / (chave + ".xml"));
    EXPECT_EQ(xml.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(xml.find("<nfeProc"), std::string::npos);
    EXPECT_NE(xml.find("Id=\"NFe" + chave + "\""), std::string::npos);
    EXPECT_NE(xml.find("<chNFe>" + chave + "</chNFe>"), std::string::npos);
    EXPECT_NE(xml.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
    EXPECT_NE(xml.find("<CPF>52998224725</CPF>"), std::string::npos);   // the customer
    EXPECT_NE(xml.find("<vNF>55.80</vNF>"), std::string::npos);
    const std::string carta = Arquivo(pasta / (chave + "_110110-procEventoNFe.xml"));
    EXPECT_NE(carta.find("<nProt>" + protocoloCarta + "</nProt>"), std::string::npos) << carta;
    EXPECT_NE(carta.find("Av. Paulista, 1000, conjunto 12"), std::string::npos) << carta;
}

// The invoice list: the invoice cancelled with the reason its user types.
void DiaDaLoja::CancelamentoDaNota()
{
    SCOPED_TRACE("Cancelar NF-e");
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    ASSERT_EQ(Texto(notas[0], "status"), "Emitida");
    const std::string nota = Texto(notas[0], "referencia");
    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ASSERT_NO_FATAL_FAILURE(Clicar(lista->lblBtnBuscar));
    // "Cancelar NF-e" on the invoice, the motive typed in the dialog, "Gravar".
    const auto cancelar = [&](const QString& motivo) {
        gravador->Limpar();
        ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
        ASSERT_TRUE(NaJanela<TfrmCancInutMotivoNF>(
            [&] { Clicar(ComandoDaLista(lista, "Cancelar NF-e")); },
            [&](TfrmCancInutMotivoNF* dialogo) {
                EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Motivo Cancelamento"));
                QTest::mouseClick(dialogo->memMotivo->viewport(), Qt::LeftButton, {}, dialogo->memMotivo->viewport()->rect().center());
                ASSERT_TRUE(EsperarAte([&] { return dialogo->memMotivo->hasFocus(); }, kLimite));
                Teclar(dialogo->memMotivo, motivo);
                Clicar(dialogo->btnOk.lbl);
            })) << mensagens();
    };

    // The sale's first installment has its slip in collection: the cancellation is refused before
    // the motive is asked, the user told how to go on (the two sentences on lines of their own).
    {
        SCOPED_TRACE("Boleto vinculado");
        gravador->Limpar();
        ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
        EXPECT_FALSE(NaJanela<TfrmCancInutMotivoNF>([&] { Clicar(ComandoDaLista(lista, "Cancelar NF-e")); }, [](TfrmCancInutMotivoNF*) {}))
            << mensagens();
        EXPECT_NE(mensagens().find("Nota Fiscal não pode ser cancelada, pois a mesma possui boleto vinculado.\rCancele antes o boleto "
                                   "(Registros, a parcela, \"Gerar Boleto\" → \"Cancelar Boleto\")"),
                  std::string::npos)
            << mensagens();
        EXPECT_EQ(Texto(Linhas("notafiscal").at(0), "status"), "Emitida");
    }

    // As the refusal says: "Registros", the installment, "Gerar Boleto", "Cancelar Boleto". The slip
    // never went to the bank (no remittance of it), so no remittance of its cancellation is due.
    {
        SCOPED_TRACE("Cancelar Boleto");
        const auto titulos = Linhas("boleto");
        ASSERT_EQ(titulos.size(), 1u);
        EXPECT_EQ(Texto(titulos[0], "numeroRemessa_Cobranca"), "0");
        EXPECT_EQ(Texto(titulos[0], "numeroRemessa_Cancelamento"), "0");
        TfrmRegistroCompleto* registros = RegistrosNaLinha(std::stoll(Texto(titulos[0], "registro_Ref")));
        ASSERT_NE(registros, nullptr);
        gravador->Limpar();
        std::string resultado;
        ASSERT_TRUE(NaJanela<TFrmBoleto>([&] { Clicar(registros->lblbtnGerarBoleto); }, [&](TFrmBoleto* boleto) {
            ASSERT_EQ(boleto->ListaBoletoFrame.size(), 1u) << mensagens();
            ASSERT_TRUE(boleto->btnCancelarBoleto.rtg->isVisible()) << mensagens();
            gravador->Responder(mrSim);   // "Deseja realmente cancelar este boleto?"
            Clicar(boleto->btnCancelarBoleto.lbl);
            resultado = boleto->ListaBoletoFrame[0].Frame->lblMensagem->text().toStdString();
        }, {.lacoProprio = false})) << mensagens();
        EXPECT_NE(mensagens().find("Deseja realmente cancelar este boleto?"), std::string::npos) << mensagens();
        EXPECT_EQ(mensagens().find("Selecione um boleto válido para processar."), std::string::npos) << mensagens();
        EXPECT_EQ(resultado, "Boleto Cancelado") << mensagens();
        const auto depois = Linhas("boleto");
        ASSERT_EQ(depois.size(), 1u);
        EXPECT_EQ(Texto(depois[0], "numeroRemessa_Cancelamento"), "-1") << mensagens();
        EXPECT_EQ(Texto(depois[0], "numeroRemessa_Cobranca"), "0");
        // back to "Nota Fiscal", the list searched again
        lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
        ASSERT_NE(lista, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        ASSERT_NO_FATAL_FAILURE(Clicar(lista->lblBtnBuscar));
        ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
    }

    // The invoice cancelled again, as the step does it: a motive under 15 characters is refused in
    // the shop's words; nothing reaches the server.
    ASSERT_NO_FATAL_FAILURE(cancelar(QStringLiteral("Erro na venda")));
    EXPECT_NE(mensagens().find("O motivo do cancelamento deve ter no mínimo 15 caracteres."), std::string::npos) << mensagens();
    EXPECT_EQ(Texto(Linhas("notafiscal").at(0), "status"), "Emitida");
    for (const auto& r : Linhas("repositorioxml")) EXPECT_NE(Texto(r, "tipo"), "Retorno_Cancelamento");

    // Typed whole, with its accents: cancelled, the cancellation event stored with its protocol.
    ASSERT_NO_FATAL_FAILURE(cancelar(QStringLiteral("Cliente desistiu da compra após a emissão")));
    EXPECT_NE(mensagens().find("Nota Fiscal Cancelada"), std::string::npos) << mensagens();
    EXPECT_EQ(mensagens().find("Erro ao cancelar"), std::string::npos) << mensagens();
    const auto depois = Linhas("notafiscal");
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(Texto(depois[0], "status"), "Cancelada") << mensagens();
    std::string evento;
    for (const auto& r : Linhas("repositorioxml"))
        if (Texto(r, "tipo") == "Retorno_Cancelamento" && Texto(r, "notaFiscal_Ref") == nota) evento = Texto(r, "xml");
    EXPECT_NE(evento.find("<tpEvento>110111</tpEvento>"), std::string::npos) << evento;
    EXPECT_NE(evento.find("<chNFe>" + Texto(depois[0], "chave") + "</chNFe>"), std::string::npos) << evento;
    EXPECT_NE(evento.find("<xJust>Cliente desistiu da compra apos a emissao</xJust>"), std::string::npos) << evento;
    // the authorisation's protocol in the request, the cancellation's own in the answer
    EXPECT_NE(evento.find("<nProt>" + Texto(depois[0], "protocolo") + "</nProt>"), std::string::npos) << evento;
    EXPECT_NE(evento.find("<cStat>135</cStat>"), std::string::npos) << evento;
    const std::size_t resposta = evento.find("<retEvento");
    ASSERT_NE(resposta, std::string::npos) << evento;
    const std::size_t inicio = evento.find("<nProt>", resposta);
    ASSERT_NE(inicio, std::string::npos) << evento;
    const std::string protocoloCancelamento = evento.substr(inicio + 7, evento.find("</nProt>", inicio) - inicio - 7);
    EXPECT_FALSE(protocoloCancelamento.empty());
    EXPECT_NE(protocoloCancelamento, Texto(depois[0], "protocolo"));
    // The list, read again, shows the invoice cancelled.
    EXPECT_TRUE(EsperarAte([&] {
        for (int i = 0; i < lista->lvwListagem->count(); ++i)
            for (const QVariant& v : lista->lvwListagem->item(i)->data(TListViewPadrao::PapelValores).toMap())
                if (v.toString() == QStringLiteral("Cancelada")) return true;
        return false;
    }, kLimite));
}
