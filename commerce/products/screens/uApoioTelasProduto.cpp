#include "uApoioTelasProduto.h"

#include <QRegularExpression>

#include "number_format.h"
#include "uExibirMensagem.h"
#include "uFrmGridPadrao.h"
#include "uSeletorTabela.h"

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

bool ProdutoDaLinha(QWidget* dono, qv::MemTable& t, const QString& digitado, bool mostrar, const std::string& campoDescricao,
                    nlohmann::json& linha)
{
    const std::string codigo = digitado.trimmed().toStdString();
    const bool achou = SelecionarProdutoItem(dono, codigo, mostrar, linha);
    if (!achou && (mostrar || (codigo.empty() && t.field("Produto_Ref").asInteger() <= 0))) return false;
    t.edit();
    if (!achou) {
        t.field("Produto_Ref").clear();
        t.field(campoDescricao).setAsString("");
        return false;
    }
    t.field("Produto_Ref").setAsInteger(std::stoll(CampoLinhaTabela(linha, "referencia")));
    t.field(campoDescricao).setAsString(CampoLinhaTabela(linha, "Descricao"));
    return true;
}

bool LerNumeroDigitado(QWidget* dono, const QString& texto, const QString& campo, double& valor)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    // Thousands full stops only in their places ("1.234,5"); "1.5" is no pt-BR number.
    static const QRegularExpression milhares(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    if (milhares.match(t).hasMatch()) t.remove(QLatin1Char('.'));
    if (auto v = qv::parseNumber(t.toStdString())) {
        valor = static_cast<double>(*v);
        return true;
    }
    TExibirMensagem::Exibir(dono, "Alerta#\"<S1>\" inválido: \"<S2>\" não é um número.",
                            {campo.toStdString(), texto.trimmed().toStdString()});
    return false;
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Produto");
} // namespace
