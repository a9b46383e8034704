// The fiscal log screen against the stand-in: the cards of an invoice's rows, newest first, the
// record's contingency scan that keeps the screen closed, the keys that close it, the layout.
#include <QKeyEvent>
#include <QTest>

#include <filesystem>

#include "fiscal_routes.h"
#include "uDmRegistroFiscal.h"
#include "uFrmLogNFe.h"
#include "uTesteDadosServidor.h"

namespace {

class LogNFeTela : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRoutes(s); }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        TfrmLogNFe::Mostrar() = [this](TfrmLogNFe& f) {
            ++mostrado;
            f.resize(1280, 720);
            f.show();
            QApplication::processEvents();
            ultimaImagem = f.grab();
            f.close();
        };
    }
    void TearDown() override
    {
        TfrmLogNFe::Mostrar() = [](TfrmLogNFe& f) { f.exec(); };
        TesteDadosServidor::TearDown();
    }
    void Log(std::int64_t nota, int cStat, const std::string& msg, const std::string& quando)
    {
        Inserir("LogNFe", {{"notaFiscal_Ref", nota}, {"cStat", cStat}, {"mensagem", msg}, {"dataHora", quando}});
    }
    int mostrado = 0;
    QPixmap ultimaImagem;
};

} // namespace

TEST_F(LogNFeTela, AnInvoicesRowsBecomeCardsNewestFirst)
{
    const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", 900}, {"modelo", "55"}});
    const std::int64_t outra = Inserir("notafiscal", {{"registro_Ref", 901}, {"modelo", "55"}});
    Log(nota, 225, "Rejeição: Falha no Schema XML da NFe ??", "2026-03-10T10:00:00.000Z");
    Log(nota, 100, "Autorizado o uso da NF-e", "2026-03-11T10:00:00.000Z");
    Log(outra, 539, "Duplicidade", "2026-03-12T10:00:00.000Z");
    TfrmLogNFe f;
    f.Open(static_cast<std::int32_t>(nota));
    EXPECT_EQ(mostrado, 1);
    ASSERT_EQ(f.ListaLogNFeFrame.size(), 2u);
    EXPECT_EQ(f.ListaLogNFeFrame[0].Frame->edtcstat->text(), "100");
    EXPECT_EQ(f.ListaLogNFeFrame[1].Frame->edtcstat->text(), "225");
    EXPECT_EQ(f.ListaLogNFeFrame[1].Frame->edtMensagem->text(), QString::fromUtf8("Rejeição: Falha no Schema XML da NFe"));
    EXPECT_EQ(f.windowTitle(), "LogNFe");
    EXPECT_EQ(f.lblCabecalho->text(), "Log NFe");
    EXPECT_FALSE(f.lblAguarde->isVisible());

    // Nothing overlaps and every card keeps its height at 1280x720; the picture is kept.
    f.resize(1280, 720);
    f.show();
    QApplication::processEvents();
    QRect anterior;
    for (const TLogNFeFrame& c : f.ListaLogNFeFrame) {
        EXPECT_GE(c.Frame->height(), c.Frame->minimumHeight());
        const QRect r(c.Frame->mapTo(&f, QPoint(0, 0)), c.Frame->size());
        EXPECT_FALSE(r.intersects(anterior));
        anterior = r;
    }
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    f.grab().save(QStringLiteral(QUORVEL_ARTIFACTS "/tela_log_nfe.png"));

    // Escape and Enter both close it.
    for (int tecla : {Qt::Key_Escape, Qt::Key_Return}) {
        f.show();
        QTest::keyClick(&f, static_cast<Qt::Key>(tecla));
        EXPECT_FALSE(f.isVisible());
    }
}

TEST_F(LogNFeTela, ALogThatCannotBeReadIsSaidNotShownEmpty)
{
    const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", 902}, {"modelo", "55"}});
    Log(nota, 100, "Autorizado o uso da NF-e", "2026-03-11T10:00:00.000Z");
    // Both the invoice's and the record's reads answer 500 (the local base holds no log).
    for (const bool porRegistro : {false, true}) {
        SCOPED_TRACE(porRegistro ? "registro" : "nota");
        mensagens_->Limpar();
        servidor_->injectFault(qv::server::Fault::status500("GET", "LogNFe", 0));
        TfrmLogNFe f;
        if (porRegistro)
            f.RegistroOpen(902, false);
        else
            f.Open(static_cast<std::int32_t>(nota));
        servidor_->clearFaults();
        EXPECT_EQ(mostrado, 0);
        EXPECT_TRUE(f.ListaLogNFeFrame.empty());
        EXPECT_TRUE(Mostrou("O log da NF-e não pôde ser lido do servidor.")) << Mensagens();
    }
    // An invoice without a log row opens its (empty) log without that message.
    const std::int64_t semLog = Inserir("notafiscal", {{"registro_Ref", 903}, {"modelo", "55"}});
    mensagens_->Limpar();
    TfrmLogNFe f;
    f.Open(static_cast<std::int32_t>(semLog));
    EXPECT_EQ(mostrado, 1);
    EXPECT_FALSE(Mostrou("não pôde ser lido")) << Mensagens();
}

TEST_F(LogNFeTela, ARecordAskingForContingencyKeepsTheScreenClosed)
{
    const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", 910}, {"modelo", "65"}});
    Log(nota, 108, "Serviço Paralisado Momentaneamente", "2026-03-10T10:00:00.000Z");
    TfrmLogNFe f;
    f.RegistroOpen(910, true);
    EXPECT_TRUE(f.isContingencia);
    EXPECT_EQ(mostrado, 0);
    // Without the scan the same rows are shown.
    f.RegistroOpen(910, false);
    EXPECT_FALSE(f.isContingencia);
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(f.ListaLogNFeFrame.size(), 1u);
    // A record without rows shows nothing.
    f.RegistroOpen(999, true);
    EXPECT_EQ(mostrado, 1);
    // A voided number is told.
    const std::int64_t inutilizada = Inserir("notafiscal", {{"registro_Ref", 920}, {"modelo", "55"}});
    Log(inutilizada, 102, "Inutilização de número homologado", "2026-03-10T10:00:00.000Z");
    f.RegistroOpen(920, true);
    EXPECT_TRUE(f.isInutilizada);
    EXPECT_FALSE(f.isContingencia);
}
