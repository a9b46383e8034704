/*
 * Gives product screens a wired command button, a product pick that fills an item row, and a
 * strict number reader. The row fill goes through the plain product pick, which hands over to the
 * generic table selector. Both the row fill and the number reader report by bool, so callers test
 * it before using the output.
 */
#include "uApoioTelasProduto.h"

#include "number_format.h"
#include "uExibirMensagem.h"
#include "uFrmGridPadrao.h"
#include "uFuncoesApoio.h"
#include "uSeletorTabela.h"

TBotaoComando CriarBotaoLinha(QWidget* tela, QWidget* pai, QLayout* layout, const char* nome, const QString& texto,
                              std::function<void()> acao)
{
    TBotaoComando b = CriarBotaoComando(pai, QString::fromLatin1(nome), QStringLiteral("lbl") + QString::fromLatin1(nome), texto);
    layout->addWidget(b.rtg);
    // With `tela` as context, Qt drops the connection when the screen is destroyed; `acao` is
    // copied, so whatever it captures by reference must outlive the click.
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
    // Leaves before edit() so an untouched row stays out of edit mode. A blank code over product
    // 12 goes on and clears it.
    if (!achou && (mostrar || (codigo.empty() && t.field("Produto_Ref").asInteger() <= 0))) return false;
    t.edit();
    if (!achou) {
        t.field("Produto_Ref").clear();
        t.field(campoDescricao).setAsString("");
        // False here still means a changed row, left in edit.
        return false;
    }
    t.field("Produto_Ref").setAsInteger(std::stoll(CampoLinhaTabela(linha, "referencia")));
    t.field(campoDescricao).setAsString(CampoLinhaTabela(linha, "Descricao"));
    return true;
}

bool LerNumeroDigitado(QWidget* dono, const QString& texto, const QString& campo, double& valor)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    // Thousands full stops only in their places ("1.234,5"); "24.95" is no pt-BR number.
    if (auto v = qv::parseTypedNumber(t.toStdString())) {
        valor = static_cast<double>(*v);
        return true;
    }
    // `valor` keeps its old content on refusal.
    TExibirMensagem::Exibir(dono, "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(campo.toStdString(), t.toStdString()));
    return false;
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Produto");
} // namespace
