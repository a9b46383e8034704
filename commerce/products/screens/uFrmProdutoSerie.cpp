#include "uFrmProdutoSerie.h"

#include <QLayout>

#include "uConsultaProdutos.h"
#include "uListViewPadrao.h"

TfrmProdutoSerie::TfrmProdutoSerie(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmProdutoSerie"));
    setWindowTitle(QStringLiteral("Estoque Série Produto"));
    ApresentarTitulo(QStringLiteral("Estoque Série Produto"));
    DmProdutoSerie = std::make_unique<TDmProdutoSerie>();
    DmProdutoSerie->SetEstoqueReferencia(1);
    Configurar(DmProdutoSerie.get(), TDmProdutoSerie::kTabela, 1, "ProdutoSerie/", "Produto_Serie", false, false, false);
    // While a pick runs, the paging arrows turn the pick's pages.
    disconnect(imgBotaoEsquerda, &TLabelClicavel::clicked, this, nullptr);
    disconnect(imgBotaoDireita, &TLabelClicavel::clicked, this, nullptr);
    connect(imgBotaoEsquerda, &TLabelClicavel::clicked, this, [this] {
        Executar(nullptr, [this] {
            if (FSelecionandoSerie) PaginaAnterior();
            else imgBotaoEsquerdaClick();
        });
    });
    connect(imgBotaoDireita, &TLabelClicavel::clicked, this, [this] {
        Executar(nullptr, [this] {
            if (FSelecionandoSerie) ProximaPagina();
            else imgBotaoDireitaClick();
        });
    });
}

TfrmProdutoSerie::~TfrmProdutoSerie() { bdsPadrao->SetDataSet(nullptr); }

void TfrmProdutoSerie::SetEstoqueReferencia(std::int32_t Estoque)
{
    Estoque = NormalizarEstoque(Estoque);
    if (Estoque == FEstoqueReferencia) return;
    if (qv::MemTable* t = DataSet()) t->close();
    FEstoqueReferencia = Estoque;
    DmProdutoSerie->SetEstoqueReferencia(Estoque);
}

void TfrmProdutoSerie::VincularTabelaSerie()
{
    bdsPadrao->SetDataSet(DmProdutoSerie->RTabela(1, TDmProdutoSerie::kTabela, false));
}

bool TfrmProdutoSerie::SelecionarSerie(std::int32_t Produto)
{
    if (Produto <= 0 || FSelecionandoSerie) return false;
    FSelecionandoSerie = true;
    const bool linkDireto = getFLinkDireto();
    struct Restaurar {
        TfrmProdutoSerie* f;
        bool link;
        ~Restaurar()
        {
            f->setFLinkDireto(link);
            f->FSelecionandoSerie = false;
        }
    } restaurar{this, linkDireto};

    // The list is filled page by page below: detach it from the table meanwhile.
    bdsPadrao->SetDataSet(nullptr);
    bool leu = false;
    try {
        leu = DmProdutoSerie->Buscar("produto_ref=" + std::to_string(Produto));
    } catch (...) {
        VincularTabelaSerie();
        throw;
    }
    if (!leu) {
        VincularTabelaSerie();
        throw std::runtime_error("Nao foi possivel consultar as series do produto.");
    }
    VincularTabelaSerie();
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return false;

    setFLinkDireto(true);
    FPaginaSerie = 1;
    if (lytPagina->parentWidget() != pnlComandos) {
        lytPagina->setParent(pnlComandos);
        if (pnlComandos->layout()) pnlComandos->layout()->addWidget(lytPagina);
        if (pnlComandos->layout()) pnlComandos->layout()->setAlignment(lytPagina, Qt::AlignRight);
    }
    PreencherPagina();
    pnlPesquisa->hide();
    pnlGridLateral->hide();
    const bool escolheu = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    if (!escolheu) return false;
    QListWidgetItem* item = lvwListagem->currentItem();
    if (!item) return false;
    return MoverParaInteiro(t, "Referencia", TListViewPadrao::TagItem(item));
}

void TfrmProdutoSerie::PreencherPagina()
{
    lvwListagem->clear();
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    const int total = t->recordCount();
    const int inicio = (FPaginaSerie - 1) * kRegistrosPagina;
    std::vector<std::int64_t> refs;
    if (inicio < total) {
        t->moveTo(inicio + 1);
        for (int i = 0; i < kRegistrosPagina && !t->eof(); ++i) {
            QListWidgetItem* it = lvwListagem->AdicionarItem();
            PreencherListViewItem(lvwListagem, bdsPadrao, it);
            const std::int64_t ref = t->field("Referencia").asInteger();
            TListViewPadrao::SetTagItem(it, static_cast<int>(ref));
            refs.push_back(ref);
            t->next();
        }
    }
    if (lvwListagem->count() > 0) {
        lvwListagem->Selecionar(lvwListagem->item(0));
        MoverParaInteiro(t, "Referencia", refs.front());
    }
    lblPaginaNumero->setText(QString::number(FPaginaSerie));
    imgBotaoEsquerda->setEnabled(FPaginaSerie > 1);
    imgBotaoDireita->setEnabled(FPaginaSerie * kRegistrosPagina < total);
    lytPagina->setVisible(total > kRegistrosPagina);
}

void TfrmProdutoSerie::PaginaAnterior()
{
    if (!FSelecionandoSerie || FPaginaSerie <= 1) return;
    --FPaginaSerie;
    PreencherPagina();
}

void TfrmProdutoSerie::ProximaPagina()
{
    qv::MemTable* t = DataSet();
    if (!FSelecionandoSerie || !t || !t->active() || FPaginaSerie * kRegistrosPagina >= t->recordCount()) return;
    ++FPaginaSerie;
    PreencherPagina();
}
