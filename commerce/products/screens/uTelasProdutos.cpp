#include "uTelasProdutos.h"

#include <QPointer>

#include "uFrmPrincipal.h"
#include "uFrmProduto.h"
#include "uFormulariosGlobais.h"
#include "uImagens.h"
#include "uSeletorTabela.h"

namespace {

// The product picker: a typed code is looked up without showing anything; otherwise the product
// list is shown as a picker and the chosen row answers.
bool SelecionarProduto(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    auto responder = [&](qv::MemTable* t) {
        if (!t || !t->active() || t->isEmpty()) return false;
        linha = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()},
                 {"Venda", t->field("Venda").asCurrency().toDouble()}};
        return true;
    };
    if (!valor.empty()) {
        if (campo != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos) return false;
        TDmProduto dm;
        dm.Buscar("id=" + valor);
        return responder(dm.RTabela(1, TDmProduto::kTabelaProduto, false));
    }
    static QPointer<TfrmProduto> picker;
    if (!picker) picker = new TfrmProduto(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->AtualizarDados();
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    return responder(picker->DataSet());
}

} // namespace

void RegistrarTelasProdutos()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuProdutos"),
                                   TTelaMenu{ClasseTela<TfrmProduto>("uFrmProduto"), {}});
    RegistrarSeletorTabela("Produto", SelecionarProduto);
    DefinirRotuloEdicaoProduto([] { return Imagens ? Imagens->RotuloEdicao() : QString(); });
}
