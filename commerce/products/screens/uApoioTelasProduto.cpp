#include "uApoioTelasProduto.h"

#include "uFrmGridPadrao.h"

TBotaoComando CriarBotaoLinha(QWidget* tela, QWidget* pai, QLayout* layout, const char* nome, const QString& texto,
                              std::function<void()> acao)
{
    TBotaoComando b = CriarBotaoComando(pai, QString::fromLatin1(nome), QStringLiteral("lbl") + QString::fromLatin1(nome), texto);
    layout->addWidget(b.rtg);
    QObject::connect(b.lbl, &TLabelClicavel::clicked, tela, [tela, lbl = b.lbl, acao] { ExecutarHandler(tela, lbl, acao); });
    return b;
}

bool SelecionarProdutoItem(QWidget* dono, const std::string& digitado, bool mostrar, nlohmann::json& linha)
{
    return SelecionarLinhaPorCodigo("Produto", "Produto", dono, digitado, mostrar, linha);
}
