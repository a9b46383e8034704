/*
 * Connects the product screens to the rest of the program: a menu entry, a configuration button,
 * the pickers found by table name and the buttons of the product screen. Apart from the department
 * one, the pickers share one contract: a typed value is looked up silently, an empty one opens the
 * list, and linha is filled only when the answer is true. Screens kept for reuse sit in static
 * QPointers, which turn null if the screen is destroyed, so the next use creates a new one.
 */
#include "uTelasProdutos.h"

#include <QPointer>

#include "uFrmConfiguracao.h"
#include "uFrmEstoque.h"
#include "uFrmPrincipal.h"
#include "uExportarPrecoSugerido.h"
#include "uFrmDepartamento.h"
#include "uFrmDesmembramento.h"
#include "uFrmExecutarProducao.h"
#include "uFrmReceita.h"
#include "uFrmExportarBalanca.h"
#include "uFrmImpPlanilha.h"
#include "uFrmMovimentacaoProduto.h"
#include "uFrmProduto.h"
#include "uFrmProdutoAjusteEstoqueHistorico.h"
#include "uFrmSincronizacaoIntegracao.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFrmTabelaProduto.h"
#include "uFormulariosGlobais.h"
#include "uImagens.h"
#include "uSeletorTabela.h"

namespace {

// The product picker: a typed code is looked up without showing anything; otherwise the product
// list is shown as a picker and the chosen row answers.
bool SelecionarProduto(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    // Shared by both ways of choosing. A missing, closed or empty table answers false and leaves
    // linha untouched.
    auto responder = [&](qv::MemTable* t) {
        if (!t || !t->active() || t->isEmpty()) return false;
        linha = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()},
                 {"Venda", t->field("Venda").asCurrency().toDouble()}, {"Custo", t->field("Custo").asCurrency().toDouble()}};
        return true;
    };
    if (!valor.empty()) {
        // Only whole numbers by referencia are looked up: "12" goes on, while "12a" and "-3" are
        // refused before a filter is built from them.
        if (campo != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos) return false;
        TDmProduto dm;
        dm.Buscar("id=" + valor);
        // The row is copied into linha before dm, which holds the table, goes out of scope.
        return responder(dm.RTabela(1, TDmProduto::kTabelaProduto, false));
    }
    // The screen has no owner and is created at the first use, then kept for the later ones.
    static QPointer<TfrmProduto> picker;
    if (!picker) picker = new TfrmProduto(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->AtualizarDados();
    picker->btnBuscarNovoClick(nullptr);
    // A false result is passed on as no product chosen; otherwise the answer is the list's current
    // row.
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    return responder(picker->DataSet());
}

// The price-table picker (the customers' price table): a typed code is looked up without showing
// anything; otherwise the list is shown to choose from.
bool SelecionarTabelaProduto(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    if (!valor.empty()) {
        if (campo != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos) return false;
        TDmTabelaProduto dm;
        try {
            if (!dm.Buscar("id=" + valor)) return false;
        } catch (const std::exception&) {
            return false;   // the read has shown its message; the code typed is taken as no price table
        }
        qv::MemTable& t = dm.Tabela();
        // A search that succeeds but brings no row also means that the code is no price table.
        if (!t.active() || t.isEmpty()) return false;
        linha = {{"referencia", t.field("referencia").asInteger()}, {"Descricao", t.field("Descricao").asString()}};
        return true;
    }
    static QPointer<TfrmTabelaProduto> picker;
    if (!picker) picker = new TfrmTabelaProduto(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    qv::MemTable* t = picker->DataSet();
    if (!t || !t->active() || t->isEmpty()) return false;
    linha = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()}};
    return true;
}

// The department picker of the product screen.
bool SelecionarDepartamento(QWidget*, const std::string&, const std::string&, nlohmann::json& linha)
{
    // The field and the typed value are ignored here: the department screen is asked even when a
    // code was typed.
    static QPointer<TfrmDepartamento> picker;
    if (!picker) picker = new TfrmDepartamento(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    const TRetornoApoioDepartamento r = picker->GetApoio("", true);
    // No choice means that both texts are empty; a department with only one of them filled is
    // still accepted.
    if (r.Referencia.empty() && r.Descricao.empty()) return false;
    linha = {{"referencia", r.Referencia}, {"Descricao", r.Descricao}};
    return true;
}

// The current row of a list as a picker's answer: every column, numbers as numbers.
nlohmann::json LinhaAtual(qv::MemTable& t)
{
    // Starts as an object, so a row with only null columns gives {} and not a JSON null.
    nlohmann::json linha = nlohmann::json::object();
    for (int c = 0; c < t.fieldCount(); ++c) {
        const qv::FieldDef& d = t.fieldDef(c);
        const qv::Field f = t.field(d.name);
        // Null columns are left out, so whoever reads the answer must allow for missing members.
        if (f.isNull()) continue;
        switch (d.type) {
        case qv::FieldType::Integer: linha[d.name] = f.asInteger(); break;
        // Money leaves as a floating-point number, like Double, and no longer as Currency.
        case qv::FieldType::Money:
        case qv::FieldType::Double: linha[d.name] = f.asFloat(); break;
        default: linha[d.name] = f.asString();
        }
    }
    return linha;
}

// The break-down and recipe pickers of the execution screens: a typed code is looked up without
// showing anything; otherwise the registration list is shown to choose from.
template <class Tela, class Dm>
bool SelecionarProducao(const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    // Tela is the screen to show and Dm the data module for the silent lookup. Dm must offer
    // Buscar, RTabela and kTabela.
    if (!valor.empty()) {
        if (campo != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos) return false;
        Dm dm;
        try {
            if (!dm.Buscar("id=" + valor)) return false;
        } catch (const std::exception&) {
            return false;   // the read has shown its message; the code typed is taken as none
        }
        qv::MemTable* t = dm.RTabela(1, Dm::kTabela, false);
        // A table in insert state holds a row being created, not one the search found, so it is no
        // answer.
        if (!t || !t->active() || t->state() == qv::MemTable::State::Insert || t->isEmpty()) return false;
        linha = LinhaAtual(*t);
        return true;
    }
    // Each pair of template arguments has its own static, so the break-down and recipe lists never
    // share a screen.
    static QPointer<Tela> picker;
    if (!picker) picker = new Tela(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    qv::MemTable* t = picker->DataSet();
    if (!t || !t->active() || t->isEmpty()) return false;
    linha = LinhaAtual(*t);
    return true;
}

} // namespace

void RegistrarTelasProdutos()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuProdutos"),
                                   TTelaMenu{ClasseTela<TfrmProduto>("uFrmProduto"), {}});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnEstoque"),
        {[](QWidget* dono) -> QWidget* { return new TfrmEstoque(dono); }, TModoTelaConfiguracao::Janela});
    RegistrarSeletorTabela("Produto", SelecionarProduto);
    RegistrarSeletorTabela("TabelaProduto", SelecionarTabelaProduto);
    RegistrarSeletorTabela("Departamento", SelecionarDepartamento);
    // The lambda drops the widget, which the template does not take, to fit the signature of a
    // table picker.
    RegistrarSeletorTabela("Desmembramento", [](QWidget*, const std::string& c, const std::string& v, nlohmann::json& l) {
        return SelecionarProducao<TfrmDesmembramento, TDmDesmembramento>(c, v, l);
    });
    RegistrarSeletorTabela("Receita", [](QWidget*, const std::string& c, const std::string& v, nlohmann::json& l) {
        return SelecionarProducao<TfrmReceita, TDmReceita>(c, v, l);
    });
    InstalarExecucaoProducao();
    InstalarMovimentacaoProduto();
    // The products each sales platform offers: one screen, its list loaded at every opening.
    RegistrarBotaoProduto("btnSincronizacaoIntegracao", [](TfrmProduto& tela, std::int32_t) {
        // Owned by the product screen that first opened it and destroyed with it; the pointer is
        // then null, and the next click builds another.
        static QPointer<TfrmSincronizacaoIntegracao> sincronizacao;
        if (!sincronizacao) sincronizacao = new TfrmSincronizacaoIntegracao(&tela, TModoCriacao::CreateSemLinkDireto);
        sincronizacao->CarregarGridPadrao(false, true, "", "", "", "Integracao", false, true);
    });
    RegistrarBotaoProduto("btnMovimentacao", [](TfrmProduto& tela, std::int32_t produto) {
        // A reference of 0 or less is no product, so the click does nothing.
        if (produto > 0) MovimentacaoProduto().Abrir(&tela, produto);
    });
    RegistrarBotaoProduto("btnAjusteEstoque", [](TfrmProduto& tela, std::int32_t) {
        static QPointer<TfrmAjusteEstoqueHistorico> historico;
        if (!historico) {
            historico = new TfrmAjusteEstoqueHistorico(&tela);
            // Without this flag a child widget would be drawn inside the product screen. Flag and
            // size are set only at creation, so a size the user gives the window lasts while it
            // exists.
            historico->setWindowFlag(Qt::Window, true);
            historico->resize(1000, 680);
        }
        historico->btnBuscarNovoClick(nullptr);
        historico->CarregarGridPadrao(false, true, "", "", "", "", false, false);
    });
    // The spreadsheet screen, modal for this one use; the list searches again afterwards.
    RegistrarBotaoProduto("btnImportarPlanilha", [](TfrmProduto& tela, std::int32_t) {
        {
            // The inner block destroys the spreadsheet screen before the list is searched again.
            TfrmImpPlanilha planilha(&tela);
            planilha.setWindowFlag(Qt::Window);
            planilha.Open();
        }
        tela.btnBuscarClick(nullptr);
    });
    RegistrarBotaoProduto("btnExportarBalanca", [](TfrmProduto& tela, std::int32_t) {
        // Lives on the stack and is gone when the click ends. Being destroyed before its parent,
        // it leaves the parent's children and is not deleted twice.
        TfrmExportarBalanca balanca(&tela);
        balanca.setWindowFlag(Qt::Window);
        balanca.Open();
    });
    RegistrarBotaoProduto("btnXmlPrecoSugerido", [](TfrmProduto& tela, std::int32_t) {
        TExportacaoPrecoSugerido().Executar(tela);
    });
    // Imagens is checked at every call and not at registration, so it may still be null here; the
    // label is then empty.
    DefinirRotuloEdicaoProduto([] { return Imagens ? Imagens->RotuloEdicao() : QString(); });
}
