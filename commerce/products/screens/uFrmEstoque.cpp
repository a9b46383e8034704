/*
 * Lists the stock locations in a grid and edits the selected one in a small form below it. FLista
 * holds the last answer read, FLinha and FReferencia say which row and key the form shows, and a
 * reference of 0 means a new location. FAlterado marks unsaved typing and makes the screen ask
 * before it switches row, starts a new record, cancels or closes. FCarregando is raised while code
 * fills the widgets, so those changes are not taken for the user's. Saving writes the record, then
 * reloads the list and selects the same location again.
 */
#include "uFrmEstoque.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "text.h"
#include "uApoioTelasProduto.h"
#include "uExibirMensagem.h"

namespace {

// Keys are matched without regard to case and the first match wins. A value that is not a string
// is returned as its JSON text, so the number 5 becomes "5" and a null becomes "null"; a missing
// key gives an empty string.
std::string textoDe(const nlohmann::json& o, const char* nome)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (qv::equalsIgnoreCasePt(it.key(), nome)) return it->is_string() ? it->get<std::string>() : it->dump();
    return {};
}

std::int32_t referenciaDe(const nlohmann::json& o)
{
    try {
        // An empty or non-numeric text makes stol throw, which the catch below turns into 0.
        return static_cast<std::int32_t>(std::stol(textoDe(o, "Referencia")));
    } catch (...) {
        return 0;   // no key: the row is a new location to the screen, as a row without "Referencia"
    }
}

} // namespace

TfrmEstoque::TfrmEstoque(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmEstoque"));
    setWindowTitle(QStringLiteral("Cadastro de estoques"));
    ApresentarTitulo(QStringLiteral("Cadastro de estoques"));
    FDm = std::make_unique<TDmEstoque>();
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    grdEstoques = new QTableWidget(0, 3, corpo);
    grdEstoques->setObjectName(QStringLiteral("grdEstoques"));
    grdEstoques->setHorizontalHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Descrição"), QStringLiteral("Status")});
    grdEstoques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEstoques->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEstoques->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEstoques->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdEstoques);
    auto* edicao = new QWidget(corpo);
    auto* f = new QFormLayout(edicao);
    edtReferencia = CriarCampo(edicao, f, "edtReferencia", QStringLiteral("Referência"), true);
    edtDescricao = CriarCampo(edicao, f, "edtDescricao", QStringLiteral("Descrição"));
    cbxStatus = CriarCombo(edicao, f, "cbxStatus", QStringLiteral("Status"), {"Ativo", "Inativo"});
    v->addWidget(edicao);
    auto* botoes = new QWidget(corpo);
    auto* hb = new QHBoxLayout(botoes);
    btnNovo = CriarBotaoLinha(this, botoes, hb, "btnNovo", QStringLiteral("Novo"), [this] { btnNovoClick(); });
    btnGravar = CriarBotaoLinha(this, botoes, hb, "btnGravar", QStringLiteral("Gravar"), [this] { btnGravarClick(); });
    btnCancelar = CriarBotaoLinha(this, botoes, hb, "btnCancelar", QStringLiteral("Cancelar"), [this] { btnCancelarClick(); });
    btnFechar = CriarBotaoLinha(this, botoes, hb, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    hb->addStretch();
    v->addWidget(botoes);

    connect(edtDescricao, &QLineEdit::textChanged, this, [this] {
        // setText also emits textChanged, so without this test showing a row would mark it as
        // modified.
        if (!FCarregando) FAlterado = true;
    });
    connect(grdEstoques, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        Executar(nullptr, [this, linha] { grdEstoquesSelectCell(linha); });
    });
    // Puts the form into the new-location state before the first read, so it is usable even when
    // that read fails.
    MostrarLinha(-1);
    try {
        CarregarLista();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {std::string("Nao foi possivel carregar os estoques: ") + e.what()});
    }
}

TfrmEstoque::~TfrmEstoque() = default;

void TfrmEstoque::CarregarLista()
{
    // The read comes before any change to the screen: if it throws, the old list and form stay as
    // they were.
    nlohmann::json lista = FDm->Buscar(false);
    FLista = lista.is_array() ? std::move(lista) : nlohmann::json::array();
    FCarregando = true;
    // Lowers FCarregando even if filling the grid throws; a flag left raised would make the screen
    // ignore later selections and typing.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregando};
    grdEstoques->setRowCount(static_cast<int>(FLista.size()));
    int alvo = FLista.empty() ? -1 : 0;
    for (std::size_t i = 0; i < FLista.size(); ++i) {
        const auto& e = FLista[i];
        grdEstoques->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::number(referenciaDe(e))));
        grdEstoques->setItem(static_cast<int>(i), 1, new QTableWidgetItem(QString::fromStdString(textoDe(e, "Descricao"))));
        grdEstoques->setItem(static_cast<int>(i), 2, new QTableWidgetItem(QString::fromStdString(textoDe(e, "Status"))));
        // The first row is the default, replaced by the location that was being shown if it is
        // still listed. With FReferencia 7 found at index 3, the reload selects index 3, which is
        // how a saved record stays selected.
        if (FReferencia > 0 && referenciaDe(e) == FReferencia) alvo = static_cast<int>(i);
    }
    if (alvo >= 0) {
        // This emits currentCellChanged, but grdEstoquesSelectCell returns at once while
        // FCarregando is raised. The form is filled by the explicit MostrarLinha call below
        // instead.
        grdEstoques->setCurrentCell(alvo, 0);
        grdEstoques->scrollToItem(grdEstoques->item(alvo, 0));
    }
    fim.f = false;
    MostrarLinha(alvo);
}

// Clears the form first, then fills it if the index is inside FLista. An index of -1 therefore
// leaves a blank new location with reference 0 and status "Ativo".
void TfrmEstoque::MostrarLinha(int linha)
{
    FCarregando = true;
    FLinha = linha;
    FReferencia = 0;
    edtReferencia->clear();
    edtDescricao->clear();
    cbxStatus->setCurrentIndex(0);
    if (linha >= 0 && static_cast<std::size_t>(linha) < FLista.size()) {
        const auto& e = FLista[static_cast<std::size_t>(linha)];
        FReferencia = referenciaDe(e);
        edtReferencia->setText(QString::number(FReferencia));
        edtDescricao->setText(QString::fromStdString(textoDe(e, "Descricao")));
        // Only "Inativo", ignoring case and outer spaces, selects the second entry; other texts
        // show as "Ativo".
        if (qv::equalsIgnoreCasePt(qv::trim(textoDe(e, "Status")), "Inativo")) cbxStatus->setCurrentIndex(1);
    }
    // The principal stock cannot be set inactive.
    cbxStatus->setEnabled(FReferencia != 1);
    FAlterado = false;
    FCarregando = false;
}

bool TfrmEstoque::ConfirmarDescarte()
{
    if (!FAlterado) return true;
    return TExibirMensagem::Exibir(this, "Confirma#Deseja realmente Cancelar a alteração/inclusão deste registro?") == mrSim;
}

void TfrmEstoque::grdEstoquesSelectCell(int linha)
{
    if (FCarregando || linha == FLinha) return;
    if (!ConfirmarDescarte()) {
        // The grid has already moved when the user declines, so the old row is selected again.
        // Signals are blocked because this move would otherwise raise currentCellChanged again.
        // With FLinha at -1 there is no row to return to.
        QSignalBlocker b(grdEstoques);
        if (FLinha >= 0) grdEstoques->setCurrentCell(FLinha, 0);
        return;
    }
    MostrarLinha(linha);
}

void TfrmEstoque::btnNovoClick()
{
    if (!ConfirmarDescarte()) return;
    MostrarLinha(-1);
    edtDescricao->setFocus();
}

void TfrmEstoque::btnCancelarClick()
{
    if (!ConfirmarDescarte()) return;
    // Shows the row again from FLista, without a new read; after "Novo" FLinha is -1 and the form
    // becomes blank again.
    MostrarLinha(FLinha);
}

void TfrmEstoque::btnGravarClick()
{
    const std::string descricao = qv::trim(edtDescricao->text().toStdString());
    if (descricao.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Informe a descricao do estoque."});
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#<S1>?", {"Gravar o cadastro do estoque"}) != mrSim) return;
    TClassEstoque e;
    e.Referencia = FReferencia;
    e.Descricao = descricao;
    // The principal stock is written as "Ativo" whatever the combo holds, so the rule does not
    // rest on the disabled widget alone.
    e.Status = cbxStatus->currentText() == QLatin1String("Inativo") && FReferencia != 1 ? "Inativo" : "Ativo";
    try {
        FDm->Salvar(e);
    } catch (const std::exception& ex) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {std::string("Nao foi possivel gravar o estoque: ") + ex.what()});
        return;
    }
    // The key is taken back from the record so that CarregarLista can find its row. FAlterado
    // drops before the reload because the data is already saved: a failed reload must not lead to
    // a question about discarding it.
    FReferencia = e.Referencia;
    FAlterado = false;
    try {
        CarregarLista();
    } catch (const std::exception& ex) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {std::string("Estoque gravado, mas nao foi possivel atualizar a lista: ") + ex.what()});
        return;
    }
    TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Estoque gravado com sucesso."});
}

void TfrmEstoque::closeEvent(QCloseEvent* e)
{
    bool pode = true;
    // The lambda writes pode, which is read straight afterwards. Refusing the event keeps the
    // window open with the typed text intact.
    ExecutarHandler(this, nullptr, [&] { pode = ConfirmarDescarte(); });
    if (pode) e->accept();
    else e->ignore();
}

TfrmEstoque* AbrirCadastroEstoque(QWidget* dono)
{
    // QPointer turns null when the window is destroyed, for example together with its owner, and
    // the next call then builds a new one. While the window exists, a different dono has no
    // effect.
    static QPointer<TfrmEstoque> tela;
    if (!tela) {
        tela = new TfrmEstoque(dono);
        tela->setWindowFlag(Qt::Window, true);
        tela->resize(640, 520);
    }
    tela->show();
    tela->raise();
    tela->activateWindow();
    return tela;
}
