/*
 * Builds a screen that lists the products of one stock location and collects a new count for each
 * product the user types, to be saved together as one adjustment. Typed counts are kept in
 * Pendentes, outside the list's table, and written back into that table before the list is filled.
 * Choosing a date other than today clears those counts and starts a recalculation on the server,
 * which a timer polls until it ends, fails or times out. FEstoqueReferencia, AguardandoRecalculo
 * and isGravacao are shared by these paths: the location can't change while counts are pending,
 * and nothing is saved during a recalculation.
 */
#include "uFrmProdutoAjusteEstoque.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "uFuncoesApoioSistema.h"
#include "datetime.h"
#include "mem_table.h"
#include "text.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmConfiguracao.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uListViewPadrao.h"
#include "uLoading.h"
#include "uRegistroEstoqueSelecao.h"

namespace {

// Pause between two reads of the recalculation process; the same value is added to the elapsed
// wait at each tick.
constexpr int kIntervaloRecalculoMs = 5000;

// Gives the calendar day alone, so the recalculation request and the saved adjustment are built
// from the date in the same way.
TDateTime DataDe(const QDate& d)
{
    return qv::encodeDate(d.year(), d.month(), d.day());
}

// Lets the recalculation texts be searched for "ERRO" in whatever case the server wrote it: "Erro
// ao ler" becomes "ERRO AO LER".
std::string Maiusculas(const std::string& s)
{
    return qv::toUpperAscii(s);
}

} // namespace

TfrmProdutoAjusteEstoque::TfrmProdutoAjusteEstoque(QWidget* owner, TModoCriacao modo)
    : TfrmGridPadrao(owner, modo), LimiteEsperaRecalculoMs(TDmBase::TempoMaximoProcessoMs)
{
    setObjectName(QStringLiteral("TfrmProdutoAjusteEstoque"));
    setWindowTitle(QStringLiteral("Ajuste de Estoque"));
    ApresentarTitulo(QStringLiteral("Ajuste de Estoque"));
    DmAjusteEstoque = std::make_unique<TDmAjusteEstoque>();
    DmProdutoAjusteEstoque = std::make_unique<TDmProdutoAjusteEstoque>();

    // The adjustment's header and the current product, above the list.
    auto* faixa = new QWidget(lytPrincipal);
    faixa->setObjectName(QStringLiteral("lytAjusteEstoque"));
    auto* hf = new QHBoxLayout(faixa);
    hf->setContentsMargins(4, 0, 4, 0);
    auto* esquerda = new QWidget(faixa);
    auto* fe = new QFormLayout(esquerda);
    auto* linhaEstoque = new QWidget(esquerda);
    auto* he = new QHBoxLayout(linhaEstoque);
    he->setContentsMargins(0, 0, 0, 0);
    cbxEstoqueAjuste = new QComboBox(linhaEstoque);
    cbxEstoqueAjuste->setObjectName(QStringLiteral("cbxEstoqueAjuste"));
    cbxEstoqueAjuste->setMinimumWidth(200);
    lblEstoqueAjuste = new QLabel(linhaEstoque);
    lblEstoqueAjuste->setObjectName(QStringLiteral("lblEstoqueAjuste"));
    he->addWidget(cbxEstoqueAjuste);
    he->addWidget(lblEstoqueAjuste);
    he->addStretch();
    fe->addRow(QStringLiteral("Estoque"), linhaEstoque);
    edtDataDoAjuste = new QDateEdit(esquerda);
    edtDataDoAjuste->setObjectName(QStringLiteral("edtDataDoAjuste"));
    edtDataDoAjuste->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataDoAjuste->setCalendarPopup(true);
    fe->addRow(QStringLiteral("Data do Ajuste"), edtDataDoAjuste);
    edtDescricaoAjuste = CriarCampo(esquerda, fe, "edtDescricaoAjuste", QStringLiteral("Descrição do Ajuste"), false);
    edtDescricaoAjuste->setMaxLength(100);
    auto* direita = new QWidget(faixa);
    auto* fd = new QFormLayout(direita);
    edtReferencia = CriarCampo(direita, fd, "edtReferencia", QStringLiteral("Código"), true);
    edtDescricao = CriarCampo(direita, fd, "edtDescricao", QStringLiteral("Descrição"), true);
    edtEstoque = CriarCampo(direita, fd, "edtEstoque", QStringLiteral("Estoque Atual"), true);
    edtEstoque_Inventario = CriarCampo(direita, fd, "edtEstoque_Inventario", QStringLiteral("Estoque na Data"), true);
    edtEstoqueNovo = CriarCampo(direita, fd, "edtEstoqueNovo", QStringLiteral("Estoque Novo"), false);
    edtEstoqueNovo->setMaxLength(12);
    hf->addWidget(esquerda, 1);
    hf->addWidget(direita, 1);
    // The header strip goes right below the search panel, and the hint is later placed relative to
    // the strip, so this insertion has to come first.
    lytPrincipalLayout->insertWidget(lytPrincipalLayout->indexOf(pnlPesquisa) + 1, faixa);
    lblDica = new QLabel(QStringLiteral("Ajuste de Estoque Retroativo : Informar Estoque Novo após informar a Data do Ajuste"),
                         lytPrincipal);
    lblDica->setObjectName(QStringLiteral("lblDica"));
    lytPrincipalLayout->insertWidget(lytPrincipalLayout->indexOf(faixa) + 1, lblDica);

    TimerEsperaProcesso2 = new QTimer(this);
    TimerEsperaProcesso2->setObjectName(QStringLiteral("TimerEsperaProcesso2"));
    // Single shot: the handler starts the timer again only when it decides to keep waiting, so a
    // slow read of the process never piles up further ticks.
    TimerEsperaProcesso2->setSingleShot(true);
    TimerEsperaProcesso2->setInterval(kIntervaloRecalculoMs);
    connect(TimerEsperaProcesso2, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerEsperaProcesso2Timer(); }); });
    // Connected before the locations are loaded, so filling the combo can raise this signal;
    // FCarregandoEstoques makes the handler ignore it.
    connect(cbxEstoqueAjuste, &QComboBox::currentIndexChanged, this,
            [this](int) { Executar(nullptr, [this] { cbxEstoqueAjusteChange(); }); });
    // The event filter handles the confirming keys of the new stock and the moment the date input
    // loses focus.
    edtEstoqueNovo->installEventFilter(this);
    edtDataDoAjuste->installEventFilter(this);

    Configurar(DmProdutoAjusteEstoque.get(), TDmProdutoAjusteEstoque::kTabela, 1, "ProdutoAjusteEstoque/estoque_ref=1&",
               "ProdutoAjusteEstoque", false, false, false);
    AtivarPaginacao(50);
    // Rows here are not inserted, edited or deleted one by one; the input for the new stock is the
    // way to change them.
    for (QFrame* b : {btnInserir, btnAlterar, btnExcluir, btnVisualizar}) b->hide();
    edtDataDoAjuste->setDate(Hoje());
    edtEstoque_Inventario->setEnabled(false);
    edtEstoque->setEnabled(true);
    CarregarEstoques();
    CarregarFiltros("Produto", false, false);
    // Needs the dataset, so it comes after Configurar; without one it throws.
    VincularCamposAjuste();
    edtEstoqueNovo->setFocus();
}

TfrmProdutoAjusteEstoque::~TfrmProdutoAjusteEstoque()
{
    // No tick may reach a screen being destroyed, and the overlay of an unfinished recalculation
    // would otherwise stay up with nobody left to hide it.
    TimerEsperaProcesso2->stop();
    if (AguardandoRecalculo) TLoading::Hide();
    // Members of this class are destroyed before its base class, so the binding is cut while the
    // data modules still exist.
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmProdutoAjusteEstoque::VincularCamposAjuste()
{
    if (FCamposVinculados) return;
    if (!DataSet()) throw std::runtime_error("Dataset de produtos do ajuste nao foi inicializado.");
    // Until this is set, MostrarLinhaAtual leaves the inputs blank, even if a row is selected
    // earlier.
    FCamposVinculados = true;
    MostrarLinhaAtual();
}

void TfrmProdutoAjusteEstoque::CarregarEstoques()
{
    // The flag is cleared by the destructor of the local struct, so a load that throws doesn't
    // leave the combo's change handler switched off.
    FCarregandoEstoques = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregandoEstoques};
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoqueAjuste, lblEstoqueAjuste, FEstoqueReferencia, true);
}

// The edit inputs show the list's current row.
void TfrmProdutoAjusteEstoque::MostrarLinhaAtual()
{
    qv::MemTable* t = DataSet();
    // With no active table, no rows or no selected item, every input is emptied, so values of a
    // former row don't linger. The values come from the table's current record, which must already
    // match the selected item.
    const bool linha = FCamposVinculados && t && t->active() && !t->isEmpty() && lvwListagem->currentItem();
    auto texto = [&](const char* campo) { return linha ? QString::fromStdString(qv::trim(t->field(campo).asString())) : QString(); };
    auto numero = [&](const char* campo) {
        return linha ? QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(t->field(campo).asFloat())) : QString();
    };
    edtReferencia->setText(texto("Referencia"));
    edtDescricao->setText(texto("Descricao"));
    edtEstoque->setText(numero("Estoque"));
    edtEstoque_Inventario->setText(numero("Estoque_Inventario"));
    // Shown as text, not as a number, so a row without a count stays blank and can be told from a
    // count of 0.
    edtEstoqueNovo->setText(texto("EstoqueNovo"));
}

void TfrmProdutoAjusteEstoque::AoSelecionarItem(TListViewPadrao*, QListWidgetItem*, const std::string&)
{
    MostrarLinhaAtual();
}

bool TfrmProdutoAjusteEstoque::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtEstoqueNovo && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
            Executar(nullptr, [this] { edtEstoqueNovoEnter(); });
            // The key is consumed: Tab would otherwise also move the focus away, and ProximaLinha
            // has just put it back here on the next row.
            return true;
        }
    }
    // Not consumed: the date input still needs its own focus handling, so the event goes on to the
    // base class.
    if (o == edtDataDoAjuste && e->type() == QEvent::FocusOut) Executar(nullptr, [this] { edtDataDoAjusteExit(); });
    return TfrmGridPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- location

void TfrmProdutoAjusteEstoque::cbxEstoqueAjusteChange()
{
    // Ignores changes made by CarregarEstoques itself, including the reload just below that puts
    // the former location back.
    if (FCarregandoEstoques) return;
    if (!Pendentes.Vazio() || isGravacao || AguardandoRecalculo) {
        CarregarEstoques();   // the combo shows the location still in use
        throw std::runtime_error("Conclua o ajuste atual antes de trocar o estoque.");
    }
    const std::int32_t ref = TRegistroEstoqueSelecao::Referencia(cbxEstoqueAjuste);
    // Choosing the location already in use keeps the list as it is and makes no new search.
    if (ref == FEstoqueReferencia) return;
    FEstoqueReferencia = ref;
    // The search resource carries the location, so it has to change before the new search; the
    // table is closed first so rows of the former location are not kept.
    cmdPadrao->FResourceBusca = "ProdutoAjusteEstoque/estoque_ref=" + std::to_string(ref) + "&";
    if (qv::MemTable* t = DataSet(); t && t->active()) t->close();
    btnBuscarNovoClick(nullptr);
}

// ---------------------------------------------------------------- pending lines

void TfrmProdutoAjusteEstoque::edtEstoqueNovoEnter()
{
    RegistrarEstoqueNovo();
    try {
        // Reached only when the count was accepted; a refused one throws above and the selection
        // stays on the same row.
        ProximaLinha();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // the line typed is kept; only the move to the next one failed
        TFuncoesApoioSistema::GravarLogFalha("TfrmProdutoAjusteEstoque.edtEstoqueNovoEnter");
    }
}

void TfrmProdutoAjusteEstoque::RegistrarEstoqueNovo()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) throw std::runtime_error("Consulte os produtos antes de incluir o ajuste.");
    if (t->isEmpty() || !lvwListagem->currentItem()) throw std::runtime_error("Selecione um produto para incluir no ajuste.");
    // Aligns the table with the selected item, because the product code and the stock are read
    // from the table's current record.
    PosicionaTabelaPrincipal();
    const std::string produto = qv::trim(t->field("Referencia").asString());
    // The stock the count is compared with. For a row with Estoque 10 and Estoque_Inventario 7, a
    // typed 12 is registered against 10 normally, and against 7 once the stock was recalculated
    // for a past date.
    const double antes = EstoqueRecalculado ? t->field("Estoque_Inventario").asFloat() : t->field("Estoque").asFloat();
    // The input shows the row's new stock; what it holds now is the count.
    const std::string novo = qv::trim(edtEstoqueNovo->text().toStdString());
    // Registered before the row is edited, so a refused count leaves the table unchanged and not
    // in edit mode.
    Pendentes.Registrar(produto, antes, novo);   // refuses a count that is not a number, naming the product
    t->edit();
    t->field("EstoqueNovo").setAsString(novo);
    t->post();
    if (QListWidgetItem* it = lvwListagem->currentItem()) PreencherListViewItem(lvwListagem, bdsPadrao, it);
    // From here on the pending counts belong to this location, so it is locked;
    // EncerrarEsperaRecalculo unlocks it when nothing is pending.
    cbxEstoqueAjuste->setEnabled(false);
}

void TfrmProdutoAjusteEstoque::ProximaLinha()
{
    const int i = lvwListagem->currentRow();
    // Stays on the last row: with 50 items, row 49 gives 50 >= 50 and nothing moves. No selection
    // (-1) also ends here.
    if (i < 0 || i + 1 >= lvwListagem->count()) return;
    QListWidgetItem* it = lvwListagem->item(i + 1);
    lvwListagem->Selecionar(it);
    // The table must follow the selection before the inputs are filled from it.
    PosicionaTabelaPrincipal();
    MostrarLinhaAtual();
    edtEstoqueNovo->setFocus();
    // With the text selected, typing replaces the count already there instead of adding digits to
    // it.
    edtEstoqueNovo->selectAll();
}

void TfrmProdutoAjusteEstoque::AntesPreencherListagem()
{
    // Rows that come from a search don't hold the counts typed here, so these are put back before
    // the list shows the rows.
    ReaplicarEstoquesNovos();
}

void TfrmProdutoAjusteEstoque::ReaplicarEstoquesNovos()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    // An overlay already shown by another step is left alone; only one opened here is hidden on
    // the way out.
    const bool sobreposto = TLoading::Mostrado();
    if (!sobreposto) TLoading::Show(this, QStringLiteral("Buscando..."));
    struct Fim {
        bool s;
        ~Fim()
        {
            if (!s) TLoading::Hide();
        }
    } fim{sobreposto};
    Pendentes.Reaplicar(*t);
}

// ---------------------------------------------------------------- back-dated adjustment

void TfrmProdutoAjusteEstoque::edtDataDoAjusteExit()
{
    // Today needs no recalculation. The question takes the focus and so does disabling the input,
    // which can raise this event again; FConfirmandoData stops a second question, and a disabled
    // input means the date was already confirmed.
    if (FConfirmandoData || !edtDataDoAjuste->isEnabled() || edtDataDoAjuste->date() == Hoje()) return;
    FConfirmandoData = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FConfirmandoData};
    const std::string data = edtDataDoAjuste->date().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    if (TExibirMensagem::Exibir(this,
                                "Confirma#Deseja realmente alterar a data do ajuste para <S1>?\rO estoque será recalculado e "
                                "não será possível alterar a data novamente nesta tela.\rOs valores de estoque novo já lançados "
                                "serão apagados.",
                                {data}) != mrSim) {
        // A refusal goes back to today, so leaving the input again asks nothing.
        edtDataDoAjuste->setDate(Hoje());
        return;
    }
    // Past-date figures count as valid only once the server finishes, so the flag is lowered
    // before the new request.
    EstoqueRecalculado = false;
    edtDataDoAjuste->setEnabled(false);
    RecalcularEstoqueData();
}

void TfrmProdutoAjusteEstoque::AlertaRecalculo(const std::string& texto)
{
    TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {texto});
}

void TfrmProdutoAjusteEstoque::RecalcularEstoqueData()
{
    cbxEstoqueAjuste->setEnabled(false);
    TLoading::Show(this, QStringLiteral("Recalculando Estoque..."));
    AguardandoRecalculo = true;
    // Cleared before the list is refilled, or the reapplying step would bring the old counts back.
    Pendentes.Limpar();
    // The counts typed so far are gone: the list shows none.
    if (qv::MemTable* t = DataSet(); t && t->active()) {
        for (t->first(); !t->eof(); t->next()) {
            if (t->field("EstoqueNovo").asString().empty()) continue;
            t->edit();
            t->field("EstoqueNovo").setAsString("");
            t->post();
        }
        PreencherListagem();
    }
    if (!DmConfiguracao) DmConfiguracao = std::make_unique<TDmConfiguracao>();
    bool lido = false;
    std::string conteudo;
    // Reset so that a failed request can't leave the screen waiting for the process of an earlier
    // one.
    RefProcessoRecalculo = 0;
    try {
        lido = DmConfiguracao->RecalcularEstoque("datainventario=" +
                                                 TFuncoesAdicionais::MySQLInternalDateToStr(DataDe(edtDataDoAjuste->date())));
        qv::MemTable& p = DmConfiguracao->TabelaProcesso();
        if (lido && p.active() && !p.isEmpty()) {
            p.first();
            RefProcessoRecalculo = static_cast<std::int32_t>(p.field("referencia").asInteger());
            conteudo = p.field("Conteudo").asString();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // An exception becomes the text of the alert below, sharing the path of a request the
        // server refused.
        conteudo = e.what();
        lido = false;
    }
    // A job that did not start is a failure, not a wait for process 0.
    if (lido && RefProcessoRecalculo > 0 && Maiusculas(conteudo).find("ERRO ") == std::string::npos) {
        FEsperaRecalculoMs = 0;
        TimerEsperaProcesso2->setInterval(kIntervaloRecalculoMs);
        TimerEsperaProcesso2->start();
        return;
    }
    // Ends the wait first, so the alert doesn't appear under the overlay.
    EncerrarEsperaRecalculo();
    AlertaRecalculo(conteudo.empty() ? "O servidor não iniciou o recálculo" : conteudo);
}

void TfrmProdutoAjusteEstoque::EncerrarEsperaRecalculo()
{
    TimerEsperaProcesso2->stop();
    AguardandoRecalculo = false;
    TLoading::Hide();
    // The location is freed only when no count is pending, since pending counts are tied to it.
    if (Pendentes.Vazio()) cbxEstoqueAjuste->setEnabled(true);
}

void TfrmProdutoAjusteEstoque::TimerEsperaProcesso2Timer()
{
    TimerEsperaProcesso2->stop();
    // A tick that was already queued when the wait ended does nothing.
    if (!AguardandoRecalculo) return;
    // Adds up timer intervals, not the time the reads take. With a limit of 600000, for example,
    // the 120th tick of 5000 reaches it and the alert says 10 minutes.
    FEsperaRecalculoMs += TimerEsperaProcesso2->interval();
    TDmProcesso processo;
    bool lido = false;
    try {
        lido = processo.Buscar("id=" + std::to_string(RefProcessoRecalculo));
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // an unread process is handled below as one still running
        TFuncoesApoioSistema::GravarLogFalha("TfrmProdutoAjusteEstoque (processo do recálculo)");
    }
    qv::MemTable* p = processo.RTabela(1, 82, false);
    if (!lido || !p || !p->active() || p->isEmpty()) {
        if (FEsperaRecalculoMs >= LimiteEsperaRecalculoMs) {
            EncerrarEsperaRecalculo();
            AlertaRecalculo("O servidor não concluiu o recálculo em " + std::to_string(LimiteEsperaRecalculoMs / 60000) +
                            " minutos");
            return;
        }
        AlertaRecalculo("<S1>");
        TimerEsperaProcesso2->start();
        return;
    }
    p->first();
    const std::string conteudo = p->field("conteudo").asString();
    std::int64_t percentual = 0;
    try {
        percentual = p->field("percentual").asInteger();
    } catch (const std::exception&) {
        // a percentage that cannot be read shows as 0
        TFuncoesApoioSistema::GravarLogFalha("TfrmProdutoAjusteEstoque (percentual do recálculo)");
    }
    // Tested before completion, so a process at 100 percent whose text reports an error is still a
    // failure.
    if (Maiusculas(conteudo).find("ERRO") != std::string::npos) {
        EncerrarEsperaRecalculo();
        AlertaRecalculo(conteudo);
        return;
    }
    // Both are needed: 100 percent with an empty text keeps the wait going until the limit.
    if (percentual == 100 && !conteudo.empty()) {
        // Set before the new search, so counts typed on the refreshed rows are compared with the
        // stock on the chosen date.
        EstoqueRecalculado = true;
        EncerrarEsperaRecalculo();
        btnBuscarNovoClick(nullptr);
        return;
    }
    if (FEsperaRecalculoMs >= LimiteEsperaRecalculoMs) {
        EncerrarEsperaRecalculo();
        AlertaRecalculo("O servidor não concluiu o recálculo em " + std::to_string(LimiteEsperaRecalculoMs / 60000) + " minutos");
        return;
    }
    TimerEsperaProcesso2->start();
}

// ---------------------------------------------------------------- save

bool TfrmProdutoAjusteEstoque::GravarAjuste()
{
    // Returns before the overlay and the cleanup below exist, so a refused call neither hides the
    // recalculation's overlay nor clears the flag of a save in progress.
    if (AguardandoRecalculo || isGravacao) return false;
    isGravacao = true;
    TLoading::Show(this, QStringLiteral("Gravando..."));
    struct Fim {
        bool& f;
        ~Fim()
        {
            // Runs on every exit, so a save that throws still releases the flag and the overlay.
            f = false;
            TLoading::Hide();
        }
    } fim{isGravacao};
    TDadosAjusteEstoque dados;
    dados.Estoque_Ref = FEstoqueReferencia;
    dados.DataAjuste = DataDe(edtDataDoAjuste->date());
    dados.Descricao = edtDescricaoAjuste->text().toStdString();
    const TConfigG* c = GetConfig();
    // Without a configuration the adjustment goes with an empty user name.
    dados.Usuario = c ? c->Usuario : std::string();
    return Pendentes.Gravar(*DmAjusteEstoque, dados);
}

void TfrmProdutoAjusteEstoque::btnOkClick(QObject* Sender)
{
    // A second click while the first is still being handled, for instance with a message open, is
    // ignored.
    if (FGravando) return;
    FGravando = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FGravando};
    try {
        // Moving the focus can also make the date input lose it, which may ask for confirmation
        // and start a recalculation. That is why the state is examined only after this step.
        edtEstoqueNovo->setFocus();
    } catch (...) {
        // the focus only takes the last typed value; the save goes on with what is pending
        TFuncoesApoioSistema::GravarLogFalha("TfrmProdutoAjusteEstoque.btnOkClick (foco)");
    }
    // A positive main reference is enough to go on; otherwise at least one pending line must hold
    // a count. A "0" is a count, an empty text is not.
    bool algum = Pendentes.RefPrincipal() > 0;
    for (const TLinhaAjustePendente& l : Pendentes.Linhas()) algum = algum || !l.EstoqueNovo.empty();
    // During a recalculation or a save the message would be misleading, so the click falls through
    // to GravarAjuste, which refuses it.
    if (!algum && !AguardandoRecalculo && !isGravacao) {
        AtualizarTabela = false;
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Informe o estoque novo de ao menos um produto."});
        return;
    }
    AtualizarTabela = GravarAjuste();
    // The base class finishes the OK only after a successful save; otherwise the screen stays as
    // it is with its pending counts.
    if (AtualizarTabela) TfrmGridPadrao::btnOkClick(Sender);
}
