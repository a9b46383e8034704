/*
 * Loads products, price tables and promotions in a chain of asynchronous reads, then swaps in a
 * fresh in-memory copy of the products with its indexes. Filtering, code look-up, pricing and
 * balance all work on the current row of that copy. Because some of them wait in the event loop,
 * where a load may end, they hold a TLeitura, and the swap is put off until the last one is gone.
 * A new copy is fully built before it replaces the old one, so a failure leaves the panel usable.
 */
#include "uFrmRegistroProdutoConsulta.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include "text.h"
#include "uBaseLocalHook.h"
#include "uConfigG.h"
#include "uDmEstoque.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "ufrmPosicaoCampos.h"

namespace {

// Stands in the slot until a real view is installed, so callers can open the view without testing
// for null.
class TMovimentacaoIndisponivel : public IMovimentacaoProduto {
public:
    void Abrir(TfrmPadrao* host, std::int64_t) override
    {
        TExibirMensagem::Exibir(host, "Alerta#A movimentação de produto ainda não está disponível nesta versão.");
    }
};

// The slot is a static inside the function, so it is made on first use and works even when it is
// reached during the start-up of another unit.
std::shared_ptr<IMovimentacaoProduto>& Movimentacao()
{
    static std::shared_ptr<IMovimentacaoProduto> m = std::make_shared<TMovimentacaoIndisponivel>();
    return m;
}

bool BaseLocalAberta()
{
    IBaseLocalDados* b = GetBaseLocalDados();
    return b && b->Aberta();
}

} // namespace

void DefinirMovimentacaoProduto(std::shared_ptr<IMovimentacaoProduto> movimentacao)
{
    // A null argument puts the refusing default back, which keeps the slot filled for the
    // dereference in MovimentacaoProduto.
    Movimentacao() = movimentacao ? std::move(movimentacao) : std::make_shared<TMovimentacaoIndisponivel>();
}

IMovimentacaoProduto& MovimentacaoProduto() { return *Movimentacao(); }

TfrmRegistroProdutoConsulta::TfrmRegistroProdutoConsulta(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmRegistroProdutoConsulta"));
    ApresentarTitulo(QStringLiteral("Produtos"));

    auto* busca = new QWidget(lytPrincipal);
    auto* lb = new QHBoxLayout(busca);
    lb->setContentsMargins(0, 0, 0, 0);
    edtProdutoConsulta = new QLineEdit(busca);
    edtProdutoConsulta->setObjectName(QStringLiteral("edtProdutoConsulta"));
    edtProdutoConsulta->setPlaceholderText(QStringLiteral("Pesquisar produto"));
    imgProdutoAtualiza = new TLabelClicavel(QStringLiteral("\u27F3"), busca);
    imgProdutoAtualiza->setObjectName(QStringLiteral("imgProdutoAtualiza"));
    imgProdutoAtualiza->setToolTip(QStringLiteral("Atualizar"));
    imgConfiguracao = new TLabelClicavel(QStringLiteral("\u2699"), busca);
    imgConfiguracao->setObjectName(QStringLiteral("imgConfiguracao"));
    imgConfiguracao->setToolTip(QStringLiteral("Configurar colunas"));
    lb->addWidget(edtProdutoConsulta, 1);
    lb->addWidget(imgProdutoAtualiza);
    lb->addWidget(imgConfiguracao);
    lytPrincipalLayout->addWidget(busca);

    lgdProduto = new QTableView(lytPrincipal);
    lgdProduto->setObjectName(QStringLiteral("lgdProduto"));
    lgdProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    lgdProduto->setSelectionMode(QAbstractItemView::SingleSelection);
    lgdProduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lgdProduto->verticalHeader()->setVisible(false);
    lytPrincipalLayout->addWidget(lgdProduto, 1);

    auto* comandos = new QWidget(lytPrincipal);
    auto* lc = new QHBoxLayout(comandos);
    lc->setContentsMargins(0, 0, 0, 0);
    lblAdicionarProduto = new TLabelClicavel(QStringLiteral("Click AQUI ou pressione ENTER para adicionar Produto"), comandos);
    lblAdicionarProduto->setObjectName(QStringLiteral("lblAdicionarProduto"));
    lblCancelarProduto = new TLabelClicavel(QStringLiteral("Cancelar Produto - ESC"), comandos);
    lblCancelarProduto->setObjectName(QStringLiteral("lblCancelarProduto"));
    lblbtnMovimento = new TLabelClicavel(QStringLiteral("Movimento"), comandos);
    lblbtnMovimento->setObjectName(QStringLiteral("lblbtnMovimento"));
    lc->addWidget(lblAdicionarProduto, 1);
    lc->addWidget(lblCancelarProduto);
    lc->addWidget(lblbtnMovimento);
    lytPrincipalLayout->addWidget(comandos);

    // The overlay is in no layout; imgProdutoAtualizaClick fits it over lytPrincipal each time it
    // is shown.
    rtgAguarde = new QLabel(QStringLiteral("Atualizando..."), lytPrincipal);
    rtgAguarde->setObjectName(QStringLiteral("rtgAguarde"));
    static_cast<QLabel*>(rtgAguarde)->setAlignment(Qt::AlignCenter);
    rtgAguarde->setStyleSheet(QStringLiteral("background-color: rgba(255,255,255,200); font-size: 16px;"));
    rtgAguarde->hide();

    // Products bound to their local mirror when there is a local base; price tables too.
    FTabelasLocais = BaseLocalAberta();
    // The modules must exist before SetEstoqueReferencia below, since Copia() goes through
    // DmProduto. The local tables come before it too, so that the first copy can be made from the
    // mirror.
    DmProduto = std::make_unique<TDmProduto>();
    DmTabelaProduto = std::make_unique<TDmTabelaProduto>();
    DmTabelaProduto_Item = std::make_unique<TDmTabelaProduto_Item>();
    if (FTabelasLocais) {
        DmProduto->CriarTabelaLocal(TDmProduto::kTabelaProduto, 1, "Descricao", "dataa", FProdutoQuery);
        DmTabelaProduto->CriarTabelaLocal(TDmTabelaProduto::kTabela, 1, "Descricao", "ultalteracao", false);
        DmTabelaProduto_Item->CriarTabelaLocal(TDmTabelaProduto_Item::kTabela, 1, "Descricao", "ultalteracao", false);
    }
    SetEstoqueReferencia(1);
    definirGridPadraoTGrid(TDmProduto::kTabelaProduto, lgdProduto, bdsPadrao);
    bdsPadraoA->SetDataSet(&DmTabelaProduto->Tabela());
    bdsPadraoB->SetDataSet(&DmTabelaProduto_Item->Tabela());

    // The host's callback receives 0 to add the selected product and -1 to cancel one.
    connect(lblAdicionarProduto, &TLabelClicavel::clicked, this,
            [this] { Executar(lblAdicionarProduto, [this] { AdicionarProdutoEditVenda(0, false); }); });
    connect(lblCancelarProduto, &TLabelClicavel::clicked, this,
            [this] { Executar(lblCancelarProduto, [this] { AdicionarProdutoEditVenda(-1, false); }); });
    connect(lblbtnMovimento, &TLabelClicavel::clicked, this, [this] { lblbtnMovimentoClick(); });
    connect(imgProdutoAtualiza, &TLabelClicavel::clicked, this, [this] { imgProdutoAtualizaClick(); });
    connect(imgConfiguracao, &TLabelClicavel::clicked, this,
            [this] { Executar(imgConfiguracao, [this] { imgConfiguracaoClick(); }); });
    // The grid's current row is the working copy's.
    connect(lgdProduto, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // View rows count from 0 and table records from 1: a click on the third line has row 2 and
        // moves to record 3.
        if (qv::MemTable* t = Copia(); t && t->active() && i.isValid()) t->moveTo(i.row() + 1);
    });
}

TfrmRegistroProdutoConsulta::~TfrmRegistroProdutoConsulta()
{
    // The grid's sources go before the tables they show.
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

void TfrmRegistroProdutoConsulta::RepasseFuncaoAdicionaProduto(TProcAdicionaProduto Funcao, TfrmPadrao* Host)
{
    FProcAdicionaProdutoEditVenda = std::move(Funcao);
    // A null host keeps the one set earlier, while the callback is replaced in any case.
    if (Host) FfrmPadrao = Host;
}

void TfrmRegistroProdutoConsulta::AdicionarProdutoEditVenda(int Item, bool ForcarConsultaReferencia)
{
    if (FProcAdicionaProdutoEditVenda) FProcAdicionaProdutoEditVenda(Item, ForcarConsultaReferencia);
}

void TfrmRegistroProdutoConsulta::FocoEmSearch() { edtProdutoConsulta->setFocus(); }

// ---- loading ------------------------------------------------------------------------------------

void TfrmRegistroProdutoConsulta::BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool IsSaida, bool isPDV)
{
    // The flags and the price table are stored before the test for a running load, so a request
    // that has to wait still leaves its values for the later load. A negative table number, as
    // AtualizarDados passes, keeps the present table; 0 is stored like any other number.
    FIsSaida = IsSaida;
    FIsPDV = isPDV;
    if (TabelaProduto_Ref >= 0) DmProduto->vTabelaProduto_Ref = std::to_string(TabelaProduto_Ref);
    // One load at a time: two chains would read the same tables at once and the first to end
    // would replace the copy under the other. A request made meanwhile runs after the current
    // load (any number of them run once: each load reads everything again).
    if (FCarregando) {
        FRecarregar = true;
        return;
    }
    CarregarCadeia();
}

void TfrmRegistroProdutoConsulta::AtualizarDados() { BuscarTabelaProduto(-1, FIsSaida, FIsPDV); }

// Runs products, price tables, price table items and promotions one after the other, and ends in
// FimCadeia. The steps are written last to first because each lambda captures the next by value.
// An answer may arrive after the panel is gone, so each step tests the QPointer first. A read that
// throws at once takes the same way out as one that reports failure later, otherwise FCarregando
// would stay true and later requests would only queue.
void TfrmRegistroProdutoConsulta::CarregarCadeia()
{
    FCarregando = true;
    QPointer<TfrmRegistroProdutoConsulta> vivo(this);
    auto falhou = [vivo] {
        if (vivo) vivo->FimCadeia(true);
    };
    auto passo5 = [vivo] {
        if (vivo) vivo->FimCadeia(false);
    };
    auto passo4 = [vivo, passo5] {
        if (vivo) vivo->LerPromocoes(passo5);
    };
    auto passo3 = [vivo, falhou, passo4] {
        if (!vivo) return;
        try {
            vivo->DmTabelaProduto_Item->Buscar("", falhou, passo4);
        } catch (const std::exception&) {
            falhou();
        }
    };
    auto passo2 = [vivo, falhou, passo3] {
        if (!vivo) return;
        try {
            vivo->DmTabelaProduto->Buscar("", falhou, passo3);
        } catch (const std::exception&) {
            falhou();
        }
    };
    try {
        // Only what changed since the module's last whole read is asked for again.
        DmProduto->BuscarAtualizacao(falhou, passo2);
    } catch (const std::exception&) {
        falhou();
    }
}

// Stricter than FTabelasLocais, which asks only for an open base: products can come from the
// mirror while promotions are still read from the server.
bool TfrmRegistroProdutoConsulta::PromocoesDaBaseLocal() const
{
    return TFuncoesAdicionais::AppBaseLocal() && BaseLocalAberta();
}

// Has three outcomes that BuscarPreco later tells apart: promotions left to the local base,
// promotions indexed from this read, or the index dropped after a failure. Seguir is called in all
// three while the panel lives, so a failed promotion read does not count as a failed load.
void TfrmRegistroProdutoConsulta::LerPromocoes(std::function<void()> Seguir)
{
    // The mirror's promotions are indexed on the first price after the load.
    if (PromocoesDaBaseLocal()) return Seguir();
    if (!DmPromocoesCarga) DmPromocoesCarga = std::make_unique<TDmProdutoPromocao>();
    qv::MemTable& tabela = DmPromocoesCarga->Tabela();
    if (tabela.active()) tabela.emptyTable();   // an answer without rows leaves the slot as it was
    QPointer<TfrmRegistroProdutoConsulta> vivo(this);
    // A failed read leaves the prices to ask each product's promotion; the products' load
    // goes on either way.
    auto falhou = [vivo, Seguir] {
        if (!vivo) return;
        vivo->FPrecos.DescartarPromocoesComVigencia();
        Seguir();
    };
    auto leu = [vivo, Seguir] {
        if (!vivo) return;
        vivo->FPrecos.IndexarPromocoesComVigencia(vivo->DmPromocoesCarga->Tabela());
        Seguir();
    };
    try {
        DmPromocoesCarga->Buscar("", falhou, leu);
    } catch (const std::exception&) {
        falhou();
    }
}

void TfrmRegistroProdutoConsulta::FimCadeia(bool falhou)
{
    // A failed read leaves the mirror's file as it was: the copy is made from it again. Without
    // a mirror the module's table may hold a failed answer: the copy in use stays (one is made
    // when there is none).
    FAplicarCarga = !falhou || FTabelasLocais || !Copia();
    // With readers present the chain stops here and FCarregando stays true, so a request made
    // meanwhile is queued and starts no second chain. The last TLeitura to go resumes with
    // ConcluirCarga.
    if (FLeitores > 0) {
        FTrocaAdiada = true;
        return;
    }
    ConcluirCarga();
}

void TfrmRegistroProdutoConsulta::ConcluirCarga()
{
    // Cleared first, so that a second timer already queued by another reader finds nothing left to
    // conclude.
    FTrocaAdiada = false;
    if (FAplicarCarga) {
        try {
            // The same location is set again on purpose: that is what builds a new copy from the
            // rows just read.
            SetEstoqueReferencia(FEstoqueReferencia);
            AbrirTabelasPreco();
        } catch (const std::exception&) {
            // The panel keeps what it had.
        }
    }
    FAplicarCarga = false;
    // FCarregando is left true across the restart, so Carregando() shows no gap between the two
    // loads. Ten requests made during one load set the same flag and cause one further load.
    if (FRecarregar) {
        FRecarregar = false;
        CarregarCadeia();
        return;
    }
    FCarregando = false;
}

// Readers nest: LocalizaProduto called while a host holds its own TLeitura takes the count from 1
// to 2 and back to 1, and the swap still waits.
TfrmRegistroProdutoConsulta::TLeitura::TLeitura(TfrmRegistroProdutoConsulta& painel) : painel_(&painel)
{
    ++painel.FLeitores;
}

TfrmRegistroProdutoConsulta::TLeitura::~TLeitura()
{
    if (!painel_ || --painel_->FLeitores > 0 || !painel_->FTrocaAdiada) return;
    // Not from here: the reader's caller may still hold the row it read.
    QPointer<TfrmRegistroProdutoConsulta> vivo = painel_;
    QTimer::singleShot(0, vivo.data(), [vivo] {
        // Tested again because a new reader may have started before the timer ran; its own end
        // then queues another attempt. With the panel as the timer's context, the call is dropped
        // if the panel is destroyed first.
        if (vivo && vivo->FLeitores == 0 && vivo->FTrocaAdiada) vivo->ConcluirCarga();
    });
}

void TfrmRegistroProdutoConsulta::AbrirTabelasPreco()
{
    auto ativas = [](const qv::RowView& r) { return r.value("Status").asString() == "Ativo"; };
    // Mirrored tables are read again: background reads write the mirror's file.
    for (TDmBase* dm : {static_cast<TDmBase*>(DmTabelaProduto.get()), static_cast<TDmBase*>(DmTabelaProduto_Item.get())})
        for (const auto& entrada : dm->TabelasLocais())
            if (entrada->Tabela->active()) entrada->Atualizar();
    qv::MemTable& tabelas = DmTabelaProduto->Tabela();
    qv::MemTable& itens = DmTabelaProduto_Item->Tabela();
    if (!tabelas.active()) tabelas.open();
    if (!itens.active()) itens.open();
    // The status filter goes on before the tables are handed to IndexarTabelas, and only where the
    // column exists, since a table may be opened without it.
    if (tabelas.fieldIndex("Status") >= 0) tabelas.setFilter(ativas);
    if (itens.fieldIndex("Status") >= 0) itens.setFilter(ativas);
    FPrecos.IndexarTabelas(tabelas, itens);
    // Local promotions are marked stale along with the prices, so the next BuscarPreco reads and
    // indexes them again.
    FPromocoesIndexadas = false;
}

// ---- the working copy -------------------------------------------------------------------------

void TfrmRegistroProdutoConsulta::SetEstoqueReferencia(std::int32_t AEstoqueRef)
{
    // Runs before anything is touched, so a refused location leaves copy, indexes and stored
    // location as they were.
    AEstoqueRef = NormalizarEstoque(AEstoqueRef);
    // The selected product is remembered by its reference, because its row number may differ in
    // the new copy; 0 means none was selected.
    std::int64_t lembrada = 0;
    if (qv::MemTable* antiga = Copia(); antiga && antiga->active() && antiga->recNo() > 0)
        lembrada = antiga->field("Referencia").asInteger();

    std::unique_ptr<qv::MemTable> nova = DmProduto->CriarConsultaEstoque(AEstoqueRef);
    // The mirror comes ordered by description; rows read from the server are put in that order
    // once (the copy then keeps its rows in place, which its indexes rely on).
    if (!FTabelasLocais && nova->fieldIndex("Descricao") >= 0) {
        nova->setSortFields("Descricao");
        nova->setSortFields("");
    }
    // The indexes are built after the sort above, since they depend on where the rows stand. The
    // typed text is carried over from the old indexes, so a reload does not undo the user's
    // filter.
    auto consulta = std::make_unique<TConsultaProdutos>();
    consulta->Indexar(*nova);
    consulta->DefinirPDV(FIsPDV);
    consulta->DefinirTexto(FConsulta ? FConsulta->Texto() : std::string());
    nova->setFilter(consulta->Filtro());
    nova->first();
    if (lembrada > 0) consulta->LocalizarReferencia(*nova, lembrada);

    // The old copy is kept in hand until the data source has accepted the new one.
    std::unique_ptr<qv::MemTable> antiga = DmProduto->SetConsultaEstoque(std::move(nova));
    try {
        bdsPadrao->SetDataSet(Copia());
    } catch (...) {
        // Puts the old copy back. The rejected one stays owned by this local until the handler
        // ends, so bdsPadrao has moved off it before it is freed.
        std::unique_ptr<qv::MemTable> falhou = DmProduto->SetConsultaEstoque(std::move(antiga));
        bdsPadrao->SetDataSet(Copia());
        throw;
    }
    // Replaced only once the binding has succeeded, so after a failure FConsulta still matches the
    // old copy.
    FConsulta = std::move(consulta);
    FPDVAplicado = FIsPDV;
    FEstoqueReferencia = AEstoqueRef;
    // Freed last, when bdsPadrao no longer shows it.
    antiga.reset();
}

void TfrmRegistroProdutoConsulta::FiltroProduto(const std::string& txt)
{
    qv::MemTable* t = Copia();
    // A missing copy is built on demand, so a filter can be typed before any load has finished.
    if (!t || !FConsulta) {
        SetEstoqueReferencia(FEstoqueReferencia);
        t = Copia();
    }
    FConsulta->DefinirPDV(FIsPDV);
    const bool mudouPDV = FConsulta->PDV() != FPDVAplicado;
    // DefinirTexto stands on the left of the || so that the text is stored even when mudouPDV
    // alone would decide. Example: the text stays the same but BuscarTabelaProduto turned FIsPDV
    // on; FPDVAplicado is still false, so the filter is set again.
    if (FConsulta->DefinirTexto(txt) || mudouPDV) {
        FPDVAplicado = FConsulta->PDV();
        t->setFilter(FConsulta->Filtro());
    }
}

bool TfrmRegistroProdutoConsulta::LocalizaProduto(const std::string& CodigoProduto, bool ForcarConsultaReferencia)
{
    TLeitura leitura(*this);
    // The typed text is removed first, in the box and in the filter, so a product it was hiding
    // can be found.
    if (!edtProdutoConsulta->text().isEmpty()) edtProdutoConsulta->clear();
    FiltroProduto("");
    qv::MemTable* t = Copia();
    if (!t || !FConsulta) return false;
    const TConfigG* c = GetConfig();
    const bool prioridadeCB = c && qv::toUpperAscii(c->PrioridadeCodigoProduto) == "CB";
    if (!FConsulta->Localizar(*t, CodigoProduto, ForcarConsultaReferencia, prioridadeCB)) return false;
    // An inactive product answers false although the search has already made it the current row,
    // so the caller must go by the answer and not by the selection.
    return qv::toUpperAscii(qv::trim(t->field("Status").asString())) == "ATIVO";
}

// Gathers the product's own price, its entry in the host's price table and its promotion, and
// leaves the choice between them to AplicarRegraPreco. With no product selected the answer is 0,
// where SaldoProdutoAtual throws.
double TfrmRegistroProdutoConsulta::BuscarPreco()
{
    TLeitura leitura(*this);   // the promotion read waits in the event loop
    qv::MemTable* t = DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
    if (!t || !t->active() || t->recNo() == 0) return 0;
    const double venda = t->field("Venda").asFloat();
    const std::int64_t produto = t->field("Referencia").asInteger();

    // Covers a price asked before a load has indexed the tables.
    if (!FPrecos.TabelasIndexadas()) AbrirTabelasPreco();
    const std::optional<int> ref = qv::parseInt32(DmProduto->vTabelaProduto_Ref);
    // A table number that cannot be read counts as 0. The product's entry is looked up only when
    // that table is among the active ones, so an entry of an inactive table is not used.
    const std::int64_t tabela = ref ? *ref : 0;
    const TTabelaPrecoAtiva* ativa = FPrecos.Tabela(tabela);
    const std::optional<double> entrada = ativa ? FPrecos.Entrada(tabela, produto) : std::nullopt;

    // Whether promotions come from the local base is settled here, at the first price, and kept
    // for the panel's life.
    if (!DmProdutoPromocao) {
        DmProdutoPromocao = std::make_unique<TDmProdutoPromocao>();
        if (PromocoesDaBaseLocal())
            FPromocaoLocal =
                DmProdutoPromocao->CriarTabelaLocal(TDmProdutoPromocao::kTabela, 1, "Descricao", "ultalteracao", false);
    }
    std::optional<double> promocao;
    if (FPromocaoLocal) {
        // Indexed once per load: AbrirTabelasPreco clears the flag, and the prices that follow use
        // the ready index.
        if (!FPromocoesIndexadas) {
            for (const auto& entrada : DmProdutoPromocao->TabelasLocais())
                if (entrada->Tabela->active()) entrada->Atualizar();
            qv::MemTable& p = DmProdutoPromocao->Tabela();
            if (!p.active()) p.open();
            FPrecos.IndexarPromocoes(p);
            FPromocoesIndexadas = true;
        }
        promocao = FPrecos.Promocao(produto);
    } else if (FPrecos.PromocoesComVigenciaIndexadas()) {
        const TConfigG* c = GetConfig();
        // Validity is judged at this machine's time shifted by DifDataHoraServidor, or unshifted
        // when there is no configuration.
        promocao = FPrecos.PromocaoVigente(produto, qv::now() + (c ? c->DifDataHoraServidor : 0.0));
    } else {
        try {
            if (DmProdutoPromocao->Buscar("codproduto=" + std::to_string(produto))) {
                qv::MemTable& p = *DmProdutoPromocao->RTabela(1, TDmProdutoPromocao::kTabela, true);
                // The row must belong to the product asked for, since an answer without rows can
                // leave an earlier one in the table: a promotion left from product 7 is not
                // applied to product 9.
                if (p.active() && p.recordCount() > 0 && p.fieldIndex("Produto_Ref") >= 0 &&
                    p.field("Produto_Ref").asInteger() == produto)
                    promocao = p.field("Venda").asFloat();
            }
        } catch (const std::exception&) {
            // The read showed its message; the price goes without a promotion.
        }
    }
    return AplicarRegraPreco(venda, ativa, entrada, promocao);
}

double TfrmRegistroProdutoConsulta::SaldoProdutoAtual()
{
    TLeitura leitura(*this);   // the balance read waits in the event loop
    qv::MemTable* t = Copia();
    if (!t || !t->active() || t->recNo() == 0) throw std::runtime_error("Produto nao selecionado.");
    TDmEstoque estoque;
    // The balance is read before edit(), so a failed read leaves the row untouched. The TLeitura
    // above keeps t valid during the wait.
    const double saldo =
        estoque.ConsultarSaldo(static_cast<std::int32_t>(t->field("Referencia").asInteger()), FEstoqueReferencia);
    try {
        t->edit();
        t->field("Estoque").setAsFloat(saldo);
        // For locations above 1 the total column gets the same balance; for location 1 only
        // Estoque is written.
        if (FEstoqueReferencia > 1 && t->fieldIndex("EstoqueTotal") >= 0) t->field("EstoqueTotal").setAsFloat(saldo);
        t->post();
    } catch (...) {
        // Takes the row out of edit mode before the error goes on, so the copy is not left with a
        // half-written record.
        t->cancel();
        throw;
    }
    return saldo;
}

// ---- gestures -------------------------------------------------------------------------------------

void TfrmRegistroProdutoConsulta::imgProdutoAtualizaClick()
{
    if (!imgProdutoAtualiza->isEnabled()) return;
    QPointer<TfrmRegistroProdutoConsulta> vivo(this);
    QTimer::singleShot(EsperaAntesAtualizarMs, this, [vivo] {
        // Several clicks during the first wait each queue a timer. The first to fire disables the
        // image, and the others find it disabled and stop.
        if (!vivo || !vivo->imgProdutoAtualiza->isEnabled()) return;
        vivo->imgProdutoAtualiza->setEnabled(false);
        vivo->rtgAguarde->setGeometry(vivo->lytPrincipal->rect());
        vivo->rtgAguarde->show();
        vivo->rtgAguarde->raise();
        vivo->BuscarTabelaProduto(-1, vivo->FIsSaida, vivo->FIsPDV);
        // The overlay goes after a fixed time, whether or not the load has ended; Carregando() is
        // what tells that.
        QTimer::singleShot(vivo->EsperaAposAtualizarMs, vivo.data(), [vivo] {
            if (!vivo) return;
            vivo->rtgAguarde->hide();
            vivo->imgProdutoAtualiza->setEnabled(true);
        });
    });
}

void TfrmRegistroProdutoConsulta::lblbtnMovimentoClick()
{
    Executar(lblbtnMovimento, [this] {
        qv::MemTable* t = bdsPadrao->DataSet();
        // The grid may be empty or stand on no record, so the reference is read only after the
        // table, its count and its position have been tested.
        if (t && t->active() && t->recordCount() > 0 && t->recNo() > 0 && t->field("Referencia").asInteger() > 0) {
            MovimentacaoProduto().Abrir(this, t->field("Referencia").asInteger());
            return;
        }
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
    });
}

void TfrmRegistroProdutoConsulta::imgConfiguracaoClick()
{
    TfrmPosicaoCampos editor(this);
    editor.iniciar(TDmProduto::kTabelaProduto, "TfrmRegistroProdutoConsulta", 0);
    // The grid on screen is not rebuilt here, so the user is told when the new columns will
    // appear; leaving without changes shows nothing.
    if (!editor.FSairSemAlterar)
        TExibirMensagem::Exibir(this,
                                "Alerta#A configuração das colunas serão alteradas na proxima vez que acessar o sistema.");
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirMovimentacaoProduto", [] { return typeid(*Movimentacao()) != typeid(TMovimentacaoIndisponivel); });
} // namespace
