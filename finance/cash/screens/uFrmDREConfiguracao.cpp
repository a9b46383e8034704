/*
 * Edits the DRE model in a grid of lines backed by Grade, with a panel showing the fields of the
 * selected line. Data comes from FDm->Buscar into Grade, mostrarGrade copies Grade to the table,
 * and exibirLinha copies one line to the panel. Edits travel back through painel and aplicarLinha
 * into Grade, and reach storage when btnSalvarClick builds a model for FDm->Salvar. FCarregando is
 * raised while code fills the widgets, so that their signals are not taken for user edits.
 * FAlterado records unsaved changes and makes closing ask for confirmation.
 */
#include "uFrmDREConfiguracao.h"
#include "uCensoImplementacoes.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>

#include "text.h"
#include "uExibirMensagem.h"
#include "uImplementacaoInstalada.h"

namespace {

class TConsultaIndisponivel : public IConsultaVinculoDRE {
public:
    bool Consultar(QWidget*, const std::string& origem, std::int32_t&) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A consulta de <S1> ainda não está disponível. Digite as referências.",
                                {origem == "Produto" ? "produtos" : "contas"});
        return false;
    }
};

// A function-local static is built on first use, so DefinirConsultaVinculoDRE can be called during
// the static initialization of another source file without depending on the order in which those
// files are initialized.
TImplementacaoInstalada<IConsultaVinculoDRE, TConsultaIndisponivel>& consulta()
{
    static TImplementacaoInstalada<IConsultaVinculoDRE, TConsultaIndisponivel> c;
    return c;
}

// A width of 0 means that the column is hidden. Its cells are still filled by mostrarGrade, and
// its value is edited in the panel where it has a field there.
struct TColunaGrade {
    const char* titulo;
    int largura;
};
// The order must follow the column indexes of TGradeDRE, because mostrarGrade writes element c of
// a line into table column c. Moving an entry here alone would put a title over another column's
// data.
const TColunaGrade kColunas[TGradeDRE::kColunas] = {
    {"Ref.", 0},       {"Ordem", 65},        {"Nivel", 55},    {"Tipo", 100},     {"Descricao", 280},
    {"Origem", 115},   {"Natureza", 90},     {"Modo produto", 0}, {"Detalhes", 0}, {"Destaque", 0},
    {"Base %", 0},     {"Vinculos", 0},      {"Composicao", 0}};

// The item texts are also the data values: selecionar looks for a line's value among them and
// painel returns the chosen text. Rewording an item therefore changes what is stored and what can
// be matched on loading.
QComboBox* combo(QWidget* pai, const char* nome, std::initializer_list<const char*> itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    return c;
}

QLineEdit* texto(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

// The form asks for the current implementation at each click on the search button instead of
// keeping a reference to it, so this may be called before or after the form is created.
void DefinirConsultaVinculoDRE(std::shared_ptr<IConsultaVinculoDRE> c) { consulta().Definir(std::move(c)); }

// Builds the widgets first, then connects the signals, and loads the stored model last, since
// loading writes to nearly all of these widgets. A failed load is shown as a message and the form
// still opens.
TfrmDREConfiguracao::TfrmDREConfiguracao(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmDREConfiguracao"));
    setWindowTitle(QStringLiteral("Configuracao da DRE"));
    ApresentarTitulo(QStringLiteral("Configuracao da DRE"));
    FDm = new TDmDREConfiguracao(this);

    auto* topo = new QWidget(lytPrincipal);
    auto* lt = new QHBoxLayout(topo);
    lt->addWidget(new QLabel(QStringLiteral("Modelo"), topo));
    edtDescricaoModelo = texto(topo, "edtDescricaoModelo");
    lt->addWidget(edtDescricaoModelo, 1);
    lt->addWidget(new QLabel(QStringLiteral("Modelo ativo"), topo));
    cbxAtivo = combo(topo, "cbxAtivo", {"Sim", "Nao"});
    lt->addWidget(cbxAtivo);
    lytPrincipalLayout->addWidget(topo);

    grdLinhas = new QTableWidget(0, TGradeDRE::kColunas, lytPrincipal);
    grdLinhas->setObjectName(QStringLiteral("grdLinhas"));
    grdLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLinhas->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLinhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < TGradeDRE::kColunas; ++c) {
        grdLinhas->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColunas[c].titulo)));
        if (kColunas[c].largura == 0) grdLinhas->setColumnHidden(c, true);
        else grdLinhas->setColumnWidth(c, kColunas[c].largura);
    }
    lytPrincipalLayout->addWidget(grdLinhas, 1);

    pnlLinha = new QGroupBox(QStringLiteral("Edicao da linha selecionada"), lytPrincipal);
    pnlLinha->setObjectName(QStringLiteral("pnlLinha"));
    auto* g = new QGridLayout(pnlLinha);
    edtOrdem = texto(pnlLinha, "edtOrdem");
    edtNivel = texto(pnlLinha, "edtNivel");
    cbxTipoLinha = combo(pnlLinha, "cbxTipoLinha", {"Grupo", "Detalhe", "Subtotal", "Total"});
    edtDescricao = texto(pnlLinha, "edtDescricao");
    cbxOrigem = combo(pnlLinha, "cbxOrigem", {"Produto", "PlanoContas", "Composicao"});
    cbxNatureza = combo(pnlLinha, "cbxNatureza", {"Receita", "Despesa"});
    cbxModoProduto = combo(pnlLinha, "cbxModoProduto", {"Todos", "Selecionados"});
    cbxDetalhes = combo(pnlLinha, "cbxDetalhes", {"Nao", "Sim"});
    cbxDestaque = combo(pnlLinha, "cbxDestaque", {"Nao", "Sim"});
    edtBase = texto(pnlLinha, "edtBase");
    edtVinculos = texto(pnlLinha, "edtVinculos");
    edtComposicao = texto(pnlLinha, "edtComposicao");
    btnConsultarVinculo = CriarBotaoComando(pnlLinha, "btnConsultarVinculo", "lblbtnConsultarVinculo", "Consultar");
    // The order sets the position in the panel: three fields to a row, each taking a label row and
    // an editor row below it. "Vinculos" has index 10, so its label goes to row (10 / 3) * 2 = 6,
    // its editor to row 7, and both to column 10 % 3 = 1. The search button's fixed cell, row 8
    // and column 1, depends on this, so adding or reordering fields means checking that cell too.
    const std::pair<const char*, QWidget*> campos[] = {
        {"Ordem", edtOrdem},         {"Nivel", edtNivel},           {"Tipo", cbxTipoLinha},
        {"Descricao", edtDescricao}, {"Origem", cbxOrigem},         {"Natureza", cbxNatureza},
        {"Modo produto", cbxModoProduto}, {"Detalhes", cbxDetalhes}, {"Destaque", cbxDestaque},
        {"Base %", edtBase},         {"Vinculos", edtVinculos},     {"Composicao", edtComposicao}};
    int i = 0;
    for (const auto& [titulo, w] : campos) {
        auto* l = new QLabel(QString::fromLatin1(titulo), pnlLinha);
        l->setBuddy(w);
        g->addWidget(l, (i / 3) * 2, i % 3);
        g->addWidget(w, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
    // under the links input it looks up (on the composition input it covered it)
    g->addWidget(btnConsultarVinculo.rtg, 8, 1, Qt::AlignLeft);
    lytPrincipalLayout->addWidget(pnlLinha);

    auto* comandos = new QWidget(lytPrincipal);
    auto* lc = new QHBoxLayout(comandos);
    btnNovaLinha = CriarBotaoComando(comandos, "btnNovaLinha", "lblbtnNovaLinha", "Nova linha", 0xFF16A085);
    btnExcluirLinha = CriarBotaoComando(comandos, "btnExcluirLinha", "lblbtnExcluirLinha", "Excluir linha", 0xFFE74C3C);
    btnAplicarLinha = CriarBotaoComando(comandos, "btnAplicarLinha", "lblbtnAplicarLinha", "Aplicar alteracoes");
    btnSalvar = CriarBotaoComando(comandos, "btnSalvar", "lblbtnSalvar", "Gravar", 0xFF16A085);
    btnFechar = CriarBotaoComando(comandos, "btnFechar", "lblbtnFechar", "Fechar");
    for (auto* b : {&btnNovaLinha, &btnExcluirLinha, &btnAplicarLinha, &btnSalvar, &btnFechar}) {
        AjustarBotaoComando(b->rtg, true, 130);
        lc->addWidget(b->rtg);
    }
    lc->addStretch(1);
    lytPrincipalLayout->addWidget(comandos);

    auto ligar = [this](TLabelClicavel* l, void (TfrmDREConfiguracao::*metodo)()) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, metodo] { ExecutarHandler(this, l, [&] { (this->*metodo)(); }); });
    };
    ligar(btnNovaLinha.lbl, &TfrmDREConfiguracao::btnNovaLinhaClick);
    ligar(btnExcluirLinha.lbl, &TfrmDREConfiguracao::btnExcluirLinhaClick);
    ligar(btnAplicarLinha.lbl, &TfrmDREConfiguracao::btnAplicarLinhaClick);
    ligar(btnSalvar.lbl, &TfrmDREConfiguracao::btnSalvarClick);
    ligar(btnConsultarVinculo.lbl, &TfrmDREConfiguracao::btnConsultarVinculoClick);
    // Closing goes through closeEvent, which already runs its question inside ExecutarHandler, so
    // this button is connected directly and not through ligar.
    connect(btnFechar.lbl, &TLabelClicavel::clicked, this, [this] { close(); });
    // exibirLinha moves the current cell itself, which fires this signal again. The FCarregando
    // test stops that echo, and the negative row sent when the table loses its current cell is
    // ignored.
    connect(grdLinhas, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        if (!FCarregando && linha >= 0) grdLinhasSelectCell(linha);
    });
    // Any change of the model or the panel by the user marks unsaved changes.
    auto alterado = [this] {
        if (!FCarregando) FAlterado = true;
    };
    // textEdited and activated fire on user input and not on setText or setCurrentIndex. Code that
    // changes a field for the user, such as btnConsultarVinculoClick, must therefore set FAlterado
    // itself.
    for (QLineEdit* e : {edtDescricaoModelo, edtOrdem, edtNivel, edtDescricao, edtBase, edtVinculos, edtComposicao})
        connect(e, &QLineEdit::textEdited, this, alterado);
    for (QComboBox* c : {cbxAtivo, cbxTipoLinha, cbxOrigem, cbxNatureza, cbxModoProduto, cbxDetalhes, cbxDestaque})
        connect(c, &QComboBox::activated, this, alterado);
    // currentIndexChanged also fires when code changes the selection, so the flag passed on tells
    // a user's choice from a fill. Only a user's choice may lead to the origin being corrected.
    for (QComboBox* c : {cbxTipoLinha, cbxOrigem, cbxModoProduto})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { atualizarCamposLinha(!FCarregando); });

    try {
        carregarConfiguracao();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Erro#<S1>", {e.what()});
    }
}

// The comparison ignores ASCII case, so "produto" selects "Produto", and the first match wins. A
// value that is not in the list clears the selection, after which painel reads that field as an
// empty text.
void TfrmDREConfiguracao::selecionar(QComboBox* c, const std::string& valor)
{
    int achado = -1;
    for (int i = 0; i < c->count() && achado < 0; ++i)
        if (QStr(qv::toLowerAscii(Std(c->itemText(i)))) == QStr(qv::toLowerAscii(valor))) achado = i;
    if (achado >= 0) c->setCurrentIndex(achado);
    else c->setCurrentIndex(-1);
}

void TfrmDREConfiguracao::carregarConfiguracao()
{
    FCarregando = true;
    // Lowers the flag on every way out, including an exception from Buscar. Otherwise the form
    // would go on ignoring row changes and user edits after a failed load.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregando};
    Grade.Limpar();
    // Shows the emptied grid before the read, so that if Buscar throws, the table does not keep
    // rows that Grade no longer holds.
    mostrarGrade();
    Grade.Carregar(FDm->Buscar());
    edtDescricaoModelo->setText(QStr(Grade.NomeModelo));
    selecionar(cbxAtivo, Grade.ModeloAtivo);
    mostrarGrade();
    exibirLinha(Grade.Linhas.empty() ? -1 : 0);
}

void TfrmDREConfiguracao::mostrarGrade()
{
    // The earlier value is restored instead of false because carregarConfiguracao calls this with
    // the flag already raised. Lowering it here would let the rest of that load count as user
    // input.
    const bool antes = FCarregando;
    FCarregando = true;
    grdLinhas->setRowCount(static_cast<int>(Grade.Linhas.size()));
    // Each cell gets a new item; the table owns its items and deletes the one being replaced.
    for (int r = 0; r < grdLinhas->rowCount(); ++r)
        for (int c = 0; c < TGradeDRE::kColunas; ++c)
            grdLinhas->setItem(r, c, new QTableWidgetItem(QStr(Grade.Linhas[static_cast<std::size_t>(r)][c])));
    const bool temLinhas = !Grade.Linhas.empty();
    pnlLinha->setEnabled(temLinhas);
    btnExcluirLinha.rtg->setEnabled(temLinhas);
    FCarregando = antes;
}

int TfrmDREConfiguracao::linhaSelecionada() const { return grdLinhas->currentRow(); }

// Any index outside Grade, such as the -1 passed for an empty grid, fills the panel with the
// default line and leaves the table's current cell alone.
void TfrmDREConfiguracao::exibirLinha(int linha)
{
    const bool antes = FCarregando;
    FCarregando = true;
    const bool valida = linha >= 0 && static_cast<std::size_t>(linha) < Grade.Linhas.size();
    const TGradeDRE::TLinha l = valida ? Grade.Linhas[static_cast<std::size_t>(linha)] : Grade.LinhaPadrao();
    // Column 1 is used because column 0 is hidden. The move happens with FCarregando raised, so it
    // does not call this method again through the table's signal.
    if (valida) grdLinhas->setCurrentCell(linha, 1);
    edtOrdem->setText(QStr(l[TGradeDRE::cOrdem]));
    edtNivel->setText(QStr(l[TGradeDRE::cNivel]));
    selecionar(cbxTipoLinha, l[TGradeDRE::cTipo]);
    edtDescricao->setText(QStr(l[TGradeDRE::cDescricao]));
    selecionar(cbxOrigem, l[TGradeDRE::cOrigem]);
    selecionar(cbxNatureza, l[TGradeDRE::cNatureza]);
    selecionar(cbxModoProduto, l[TGradeDRE::cModoProduto]);
    selecionar(cbxDetalhes, l[TGradeDRE::cDetalhes]);
    selecionar(cbxDestaque, l[TGradeDRE::cDestaque]);
    edtBase->setText(QStr(l[TGradeDRE::cBase]));
    edtVinculos->setText(QStr(l[TGradeDRE::cVinculos]));
    edtComposicao->setText(QStr(l[TGradeDRE::cComposicao]));
    atualizarCamposLinha(false);
    FCarregando = antes;
}

// Collects the panel as a line of texts, without checking or converting them. The "Ref." column
// has no editor, so it is not set here.
TGradeDRE::TLinha TfrmDREConfiguracao::painel() const
{
    TGradeDRE::TLinha p;
    p[TGradeDRE::cOrdem] = Std(edtOrdem->text());
    p[TGradeDRE::cNivel] = Std(edtNivel->text());
    p[TGradeDRE::cTipo] = Std(cbxTipoLinha->currentText());
    p[TGradeDRE::cDescricao] = Std(edtDescricao->text());
    p[TGradeDRE::cOrigem] = Std(cbxOrigem->currentText());
    p[TGradeDRE::cNatureza] = Std(cbxNatureza->currentText());
    p[TGradeDRE::cModoProduto] = Std(cbxModoProduto->currentText());
    p[TGradeDRE::cDetalhes] = Std(cbxDetalhes->currentText());
    p[TGradeDRE::cDestaque] = Std(cbxDestaque->currentText());
    p[TGradeDRE::cBase] = Std(edtBase->text());
    p[TGradeDRE::cVinculos] = Std(edtVinculos->text());
    p[TGradeDRE::cComposicao] = Std(edtComposicao->text());
    return p;
}

// TGradeDRE decides which fields apply to the panel's present values, and may replace the origin
// in p. The replacement is written back to the combo only when usuario is true, so merely showing
// a stored line does not alter its origin.
void TfrmDREConfiguracao::atualizarCamposLinha(bool usuario)
{
    TGradeDRE::TLinha p = painel();
    const TGradeDRE::TPainelHabilitado h = TGradeDRE::AtualizarCamposLinha(p, usuario);
    if (usuario && Std(cbxOrigem->currentText()) != p[TGradeDRE::cOrigem]) {
        const bool antes = FCarregando;
        // Changing the combo fires currentIndexChanged, which calls this method again. With the
        // flag raised, that inner call gets usuario false and cannot write to the combo, so the
        // nesting ends there.
        FCarregando = true;
        selecionar(cbxOrigem, p[TGradeDRE::cOrigem]);
        FCarregando = antes;
    }
    cbxOrigem->setEnabled(h.Origem);
    cbxNatureza->setEnabled(h.Natureza);
    cbxModoProduto->setEnabled(h.ModoProduto);
    cbxDetalhes->setEnabled(h.Detalhes);
    edtVinculos->setEnabled(h.Vinculos);
    btnConsultarVinculo.rtg->setEnabled(h.Vinculos);
    edtComposicao->setEnabled(h.Composicao);
    const bool temLinhas = !Grade.Linhas.empty();
    pnlLinha->setEnabled(temLinhas);
    btnExcluirLinha.rtg->setEnabled(temLinhas);
}

void TfrmDREConfiguracao::grdLinhasSelectCell(int linha) { exibirLinha(linha); }

void TfrmDREConfiguracao::btnNovaLinhaClick()
{
    const std::size_t i = Grade.NovaLinha();
    FAlterado = true;
    // The table must be rebuilt before exibirLinha and scrollToItem, as both need the new row to
    // exist in it.
    mostrarGrade();
    exibirLinha(static_cast<int>(i));
    grdLinhas->scrollToItem(grdLinhas->item(static_cast<int>(i), 1));
    edtDescricao->setFocus();
}

void TfrmDREConfiguracao::btnExcluirLinhaClick()
{
    const int linha = linhaSelecionada();
    if (linha < 0) return;
    Grade.ExcluirLinha(static_cast<std::size_t>(linha));
    FAlterado = true;
    mostrarGrade();
    if (Grade.Linhas.empty()) exibirLinha(-1);
    else exibirLinha(std::min<int>(linha, static_cast<int>(Grade.Linhas.size()) - 1));
}

void TfrmDREConfiguracao::aplicarLinha()
{
    const int linha = linhaSelecionada();
    if (linha < 0 || static_cast<std::size_t>(linha) >= Grade.Linhas.size()) return;
    // Runs before painel is read, because it can correct the origin combo and the line must
    // receive the corrected value. The panel is then shown again from Grade, so the user sees what
    // was really kept.
    atualizarCamposLinha(true);
    TGradeDRE::AplicarLinha(painel(), Grade.Linhas[static_cast<std::size_t>(linha)]);
    FAlterado = true;
    mostrarGrade();
    exibirLinha(linha);
}

void TfrmDREConfiguracao::btnAplicarLinhaClick()
{
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#<S1>?",
                                {"Aplicar as alteracoes da linha selecionada agora e depois utilizar Gravar para salvar o modelo"}) !=
        mrSim)
        return;
    aplicarLinha();
}

void TfrmDREConfiguracao::btnSalvarClick()
{
    Grade.NomeModelo = Std(edtDescricaoModelo->text());
    Grade.ModeloAtivo = Std(cbxAtivo->currentText());
    // A name made only of blanks is refused before the confirmation is asked. Grade has already
    // taken the name and active state from the widgets by then, but nothing has been sent to FDm.
    if (qv::trim(Grade.NomeModelo).empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Informe a descricao do modelo da DRE."});
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Confirma a gravação para salvar o modelo?") != mrSim) return;
    try {
        // Brings panel edits not yet applied into Grade, so that MontarModelo includes them. With
        // no line selected it does nothing, and the model is built from Grade as it stands.
        aplicarLinha();
        TClassDREModelo modelo;
        Grade.MontarModelo(modelo);
        FDm->Salvar(modelo);
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Configuracao da DRE gravada com sucesso."});
        // Reloads the model as stored. FAlterado is cleared only after this, since aplicarLinha
        // has just set it, and an exception in any of these steps leaves the changes marked as
        // unsaved.
        carregarConfiguracao();
        FAlterado = false;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {std::string("Nao foi possivel gravar a configuracao da DRE: ") + e.what()});
    }
}

void TfrmDREConfiguracao::btnConsultarVinculoClick()
{
    const std::string origem = Std(cbxOrigem->currentText());
    if (origem != "Produto" && origem != "PlanoContas") {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A consulta de referencias esta disponivel para Produto e Plano de Contas."});
        return;
    }
    std::int32_t ref = 0;
    if (!consulta().Atual().Consultar(this, origem, ref) || ref <= 0) return;
    std::string vinculos = qv::trim(Std(edtVinculos->text()));
    // Compares whole trimmed items, so reference 2 is not taken as present in "12, 7". There, the
    // items are "12" and "7"; after the second, fim equals the length 5, inicio becomes 6 and the
    // loop ends. A reference already listed is not added twice.
    for (std::size_t inicio = 0; inicio <= vinculos.size();) {
        const std::size_t fim = std::min(vinculos.find(',', inicio), vinculos.size());
        if (qv::trim(vinculos.substr(inicio, fim - inicio)) == std::to_string(ref)) return;
        inicio = fim + 1;
    }
    if (!vinculos.empty()) vinculos += ',';
    vinculos += std::to_string(ref);
    edtVinculos->setText(QStr(vinculos));
    FAlterado = true;
}

// Returns whether the form may close. Once the user agrees to discard the changes, the stored
// model is loaded again so the discarded edits do not stay in Grade or the widgets; if that load
// fails, the form remains open.
bool TfrmDREConfiguracao::FormCloseQuery()
{
    if (!FAlterado) return true;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente Cancelar a alteração/inclusão deste registro?") != mrSim)
        return false;
    try {
        carregarConfiguracao();
        FAlterado = false;
        return true;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {std::string("Nao foi possivel restaurar a configuracao gravada da DRE: ") + e.what()});
        return false;
    }
}

void TfrmDREConfiguracao::closeEvent(QCloseEvent* e)
{
    // Starts as false so that the window closes only when FormCloseQuery has run to its end and
    // agreed.
    bool pode = false;
    ExecutarHandler(this, nullptr, [&] { pode = FormCloseQuery(); });
    if (pode) e->accept();
    else e->ignore();
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirConsultaVinculoDRE", [] { return consulta().Instalada(); });
} // namespace
