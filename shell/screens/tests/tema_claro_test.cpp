// The light look of the NFC-e counter application: only under a program name holding "nfce",
// buttons coloured by their names, the login redrawn once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "paths.h"
#include "uComponentes.h"
#include "uFrmLogin.h"
#include "uIdentidadePrograma.h"
#include "uTemaClaro.h"

namespace {

// Scope guard for the program identity: the destructor puts the earlier one back even when a
// failed ASSERT returns early, so a name set here does not reach the next test.
class Identidade {
public:
    // The initializer list reads the current identity before the body replaces it. Both fields get
    // the same text.
    explicit Identidade(const std::string& nome) : anterior_(IdentidadePrograma()) { DefinirIdentidadePrograma({nome, nome}); }
    ~Identidade() { DefinirIdentidadePrograma(anterior_); }

private:
    // A copy, so setting the new identity cannot alter what is restored.
    TIdentidadePrograma anterior_;
};

// Gives lowercase #aarrggbb, the text searched for in the style sheets; opaque white becomes
// "#ffffffff".
QString corDe(QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); }

TEST(TemaClaro, SoNoAplicativoNFCe)
{
    struct Caso {
        const char* nome;
        // The match ignores letter case and position: "TVNFCe" ends with it, "NFCE" is all
        // capitals.
        bool nfce;
    } casos[] = {{"Quorvel", false}, {"Caixora", false}, {"TVNFCe", true}, {"quorvel-nfce", true}, {"NFCE", true}};
    for (const Caso& c : casos) {
        Identidade id(c.nome);
        EXPECT_EQ(AplicativoNFCe(), c.nfce) << c.nome;
    }
}

TEST(TemaClaro, BotoesPintadosPeloNome)
{
    QWidget form;
    // "Cancelar" alone does not decide the colour: rtgCancelarVenda stays white, while
    // rtgCancelarItemOk gets the remove colour.
    struct Caso {
        const char* nome;
        QRgb fundo;
        QRgb texto;
    } casos[] = {{"btnSair", TemaClaro::Branco, TemaClaro::Texto},
                 {"rtgCancelarVenda", TemaClaro::Branco, TemaClaro::Texto},
                 {"btnRetornar", TemaClaro::Branco, TemaClaro::Texto},
                 {"rtgExcluirItem", TemaClaro::Remover, TemaClaro::Branco},
                 {"rtgCancelarItemOk", TemaClaro::Remover, TemaClaro::Branco},
                 {"btnRemoverAbortar", TemaClaro::Remover, TemaClaro::Branco},
                 {"btnLogar", CorDestaqueEdicao(), TemaClaro::Branco}};
    // The controls must exist before AplicarTemaClaro, which runs once over the form; the form
    // owns them.
    for (const Caso& c : casos) CriarBotaoComando(&form, QString::fromLatin1(c.nome), QStringLiteral("lbl"), QStringLiteral("x"));
    auto* offline = new QLabel(QStringLiteral("sem rede"), &form);
    offline->setObjectName(QStringLiteral("lblOffline"));
    offline->setStyleSheet(QStringLiteral("color: #123456;"));
    auto* campo = new QLineEdit(&form);
    campo->setObjectName(QStringLiteral("edtCampo"));
    AplicarTemaClaro(&form);
    form.show();
    for (const Caso& c : casos) {
        auto* b = form.findChild<QFrame*>(QString::fromLatin1(c.nome));
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->styleSheet().indexOf(corDe(c.fundo)), -1) << c.nome << " " << b->styleSheet().toStdString();
        auto* l = b->findChild<QLabel*>();
        EXPECT_NE(l->styleSheet().indexOf(corDe(c.texto)), -1) << c.nome << " " << l->styleSheet().toStdString();
    }
    // Controls named for the offline state keep their own look; an input box gets its skin, and
    // keeps it when someone restyles it.
    EXPECT_EQ(offline->styleSheet().toStdString(), "color: #123456;");
    auto* pele = campo->findChild<TClaraPele*>(QStringLiteral("ClaraPele"));
    ASSERT_NE(pele, nullptr);
    EXPECT_TRUE(pele->Arredondado());
    // No event loop runs before the check, so the skin has to restore its rule during this call.
    campo->setStyleSheet(QStringLiteral("background: red;"));
    EXPECT_NE(campo->styleSheet().indexOf(QStringLiteral("border-radius: 8px")), -1) << campo->styleSheet().toStdString();
}

TEST(TemaClaro, LoginRedesenhadoUmaVezSoNoNFCe)
{
    // Declared first, so it outlives both login windows.
    qv::paths::ScopedPlacesOverride lugares;
    {
        Identidade id("Quorvel");
        TfrmLogin login;
        EXPECT_EQ(login.size(), QSize(464, 295));
        EXPECT_EQ(login.findChild<QWidget*>(QStringLiteral("ClaraLoginMarca")), nullptr);
    }
    // The name must be set before the login is built: the checks read the new layout straight
    // after construction.
    Identidade id("CaixoraNFCe");
    TfrmLogin login;
    EXPECT_EQ(login.size(), QSize(760, 540));
    ASSERT_NE(login.findChild<QWidget*>(QStringLiteral("ClaraLoginMarca")), nullptr);
    // The two buttons span the width of Panel2: 320 + 284 = 604, a gap of 12, then 616 + 104 = 720
    // = 320 + 400.
    EXPECT_EQ(login.btnLogar->geometry(), QRect(320, 346, 284, 44));
    EXPECT_EQ(login.btnSair->geometry(), QRect(616, 346, 104, 44));
    EXPECT_EQ(login.Panel2->geometry(), QRect(320, 230, 400, 44));
    EXPECT_TRUE(login.Glyph1->isHidden());
    EXPECT_NE(login.btnSair->styleSheet().indexOf(corDe(TemaClaro::Branco)), -1);
    EXPECT_NE(login.btnLogar->styleSheet().indexOf(corDe(CorDestaqueEdicao())), -1);
    // A second redraw of the same screen changes nothing.
    login.AplicarTemaLoginClaro();
    // Construction already drew the brand panel, so a count of one shows the explicit call added
    // no second.
    EXPECT_EQ(login.findChildren<QWidget*>(QStringLiteral("ClaraLoginMarca")).size(), 1);

    // The picture is a by-product: a folder or save that fails does not fail the test.
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    login.grab().save(QString::fromStdString((pasta / "caixora_nfce_login_claro.png").lexically_normal().string()));
}

} // namespace
