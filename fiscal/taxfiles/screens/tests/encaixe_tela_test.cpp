// The four screens at 1280x720: every input keeps its minimum size, nothing overlaps, no label is
// cut; a picture of each goes to the artefacts folder.
#include <QTest>

#include <cstdlib>

#include "uEncaixeTela.h"
#include "uFrmGerarSintegra.h"
#include "uFrmGerarSpedFiscal.h"
#include "uFrmGerarSpedPisCofins.h"
#include "uFrmUnificarSped.h"
#include "uArquivosFiscaisTeste.h"
#include "limite_espera.h"

namespace {

class EncaixeArquivosFiscais : public ArquivosFiscaisTeste {
protected:
    void conferir(QWidget* tela, const char* arquivo)
    {
        tela->setWindowFlags(Qt::Window);
        tela->resize(1280, 720);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela, qv::teste::kLimiteEsperaMs));
        tela->resize(1280, 720);   // opening sized it to the main window; the size screens are used at
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->size() == QSize(1280, 720); }, qv::teste::kLimiteEsperaMs));
        QCoreApplication::processEvents();
        // Opened from a 1280x720 main window, a screen gets its size less 200 x 100.
        EXPECT_LE(tela->minimumSizeHint().width(), 1080) << arquivo;
        EXPECT_LE(tela->minimumSizeHint().height(), 620) << arquivo;
        const auto problemas = ProblemasEncaixe(tela);
        std::string texto;
        for (const auto& p : problemas) texto += p + "\n";
        EXPECT_TRUE(problemas.empty()) << arquivo << ":\n" << texto;
        std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                          ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                          : std::filesystem::path(QUORVEL_ARTIFACTS);
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / arquivo).string())));
        tela->hide();
    }
};

} // namespace

TEST_F(EncaixeArquivosFiscais, TelasEm1280x720)
{
    TfrmGerarSpedFiscal fiscal;
    ASSERT_TRUE(EsperarAte([&] { return fiscal.EmpresaCarregada(); }, qv::teste::kLimiteEsperaMs));
    conferir(&fiscal, "tela_gerar_sped_fiscal.png");
    TfrmGerarSintegra sintegra;
    conferir(&sintegra, "tela_gerar_sintegra.png");
    TfrmGerarSpedPisCofins pis;
    ASSERT_TRUE(EsperarAte([&] { return pis.EmpresaCarregada(); }, qv::teste::kLimiteEsperaMs));
    conferir(&pis, "tela_gerar_sped_contribuicoes.png");
    TfrmUnificarSped unificar;
    conferir(&unificar, "tela_unificar_sped.png");
}
