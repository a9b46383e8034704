/*
 * Shows one product's recent movements on seven pages of cards. Open empties the lists and starts
 * a chain of reads: lerPagina asks a data module for one page, the success callback fills that
 * page and asks for the next, and fimLeitura lifts the wait state after the last page or at the
 * first failure. One page index ties together the definition table, the selectors, the lists and
 * the totals, so all of them must keep the order of the TPagina enum. TMovimentacaoTela, installed
 * by InstalarMovimentacaoProduto, is how other screens reach the window.
 */
#include "uFrmMovimentacaoProduto.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "uCartaoLista.h"
#include "uConfigG.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFuncoesAdicionais.h"

namespace {

struct TDefinicaoPagina {
    const char* seletor;
    const char* pagina;
    const char* total;
};
// Row i builds page i, so the rows must follow TPagina: row 2 is DevolucaoSaida, and lerPagina
// reads that same page at index 2. A row out of place would show one kind of movement under
// another kind's caption.
const TDefinicaoPagina kPaginasDef[TfrmMovimentacaoProduto::kPaginas] = {
    {"Últimas Vendas (Crédito)", "Vendas", "txtQuantidadeTotalVendas"},
    {"Últimas Compras (Débito)", "Compras", "txtQuantidadeTotalCompras"},
    {"Devolução (Saída)", "Devoluções (Sai)", "txtQuantidadeTotalDevSai"},
    {"Devolução (Entrada)", "Devoluções (Ent)", "txtQuantidadeTotalDevEntr"},
    {"Transferência (Saída)", "Transferências (Sai)", "txtQuantidadeTotalTransfSai"},
    {"Transferência (Entrada)", "Transferências (Ent)", "txtQuantidadeTotalTransfEnt"},
    {"Ajuste de Estoque", "Ajuste de Estoque", "txtQuantidadeTotalAjusteEstoque"},
};

// Fifteen significant digits hide the binary remainder of a sum of doubles: 0.1 + 0.2 shows as
// 0.3.
QString numero(double v) { return QString::number(v, 'g', 15); }
QString dinheiro(double v)
{
    return QString::fromStdString(TFuncoesAdicionais::xFLOAT_STR(Currency::fromDouble(v).toDouble(), 15, 2)).trimmed();
}
QString dataTexto(qv::MemTable* t, const char* campo)
{
    const qv::Value v = t->field(campo).value();
    return v.isNull() ? QString() : QString::fromStdString(qv::formatDateTime("dd/mm/yyyy", v.asDateTime()));
}

// A card: running number and the labelled values, green, outlined in the accent colour.
QFrame* cartao(QWidget* pai, int numeroCartao, const std::vector<std::pair<QString, QString>>& valores)
{
    return CriarCartao(pai, numeroCartao, valores, 0xFFD5F5E3, 0xFF16A085);
}

class TMovimentacaoTela : public IMovimentacaoProduto {
public:
    void Abrir(TfrmPadrao* host, std::int64_t Produto) override
    {
        // The window is built at the first call with that call's host as its parent and is then
        // reused. When the host is destroyed the window goes with it, the QPointer turns null, and
        // the next call builds a new one.
        if (!tela_) {
            tela_ = new TfrmMovimentacaoProduto(host);
            tela_->setWindowFlag(Qt::Window, true);
            tela_->resize(900, 600);
        }
        tela_->Open(std::to_string(Produto));
    }

private:
    QPointer<TfrmMovimentacaoProduto> tela_;
};

} // namespace

TfrmMovimentacaoProduto::TfrmMovimentacaoProduto(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("TfrmMovimentacaoProduto"));
    setWindowTitle(QStringLiteral("Movimentação de Produto"));
    ApresentarTitulo(QStringLiteral("Movimentação de Produto (Limitado a 100 registros)"));
    DmProduto = std::make_unique<TDmProduto>();
    DmAjusteEstoque = std::make_unique<TDmAjusteEstoque>();
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), corpo);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    v->addWidget(lblAguarde);
    auto* seletores = new QWidget(corpo);
    auto* hs = new QHBoxLayout(seletores);
    tbcMovimentacao = new QTabWidget(corpo);
    tbcMovimentacao->setObjectName(QStringLiteral("tbcMovimentacao"));
    // With the tab bar hidden, the coloured selector labels are the way to change page, so
    // SelecionarPagina has to repaint them and move the tab together.
    tbcMovimentacao->tabBar()->hide();
    for (int i = 0; i < kPaginas; ++i) {
        Seletores[static_cast<std::size_t>(i)] = new TLabelClicavel(QString::fromUtf8(kPaginasDef[i].seletor), seletores);
        hs->addWidget(Seletores[static_cast<std::size_t>(i)]);
        connect(Seletores[static_cast<std::size_t>(i)], &TLabelClicavel::clicked, this, [this, i] { SelecionarPagina(i); });
        auto* pagina = new QWidget(tbcMovimentacao);
        auto* vp = new QVBoxLayout(pagina);
        auto* lista = new QListWidget(pagina);
        lista->setSelectionMode(QAbstractItemView::NoSelection);
        vp->addWidget(lista, 1);
        auto* linhaTotal = new QWidget(pagina);
        auto* ht = new QHBoxLayout(linhaTotal);
        ht->addWidget(new QLabel(QStringLiteral("Quantidade Total:"), linhaTotal));
        auto* total = new QLabel(QStringLiteral("0"), linhaTotal);
        total->setObjectName(QString::fromLatin1(kPaginasDef[i].total));
        ht->addWidget(total);
        ht->addStretch();
        vp->addWidget(linhaTotal);
        Listas[static_cast<std::size_t>(i)] = lista;
        Totais[static_cast<std::size_t>(i)] = total;
        tbcMovimentacao->addTab(pagina, QString::fromUtf8(kPaginasDef[i].pagina));
    }
    v->addWidget(seletores);
    v->addWidget(tbcMovimentacao, 1);
    SelecionarPagina(Vendas);
}

TfrmMovimentacaoProduto::~TfrmMovimentacaoProduto() = default;

void TfrmMovimentacaoProduto::SelecionarPagina(int pagina)
{
    for (int i = 0; i < kPaginas; ++i)
        Seletores[static_cast<std::size_t>(i)]->setStyleSheet(
            QStringLiteral("QLabel{color:white;padding:4px;background:%1;}").arg(i == pagina ? "#16A085" : "#E67E22"));
    tbcMovimentacao->setCurrentIndex(pagina);
}

void TfrmMovimentacaoProduto::limpar()
{
    for (QListWidget* l : Listas) l->clear();
}

qv::MemTable* TfrmMovimentacaoProduto::tabelaDa(int pagina)
{
    static const int posicoes[] = {3, 2, 5, 4, 7, 6};
    // The adjustments live in another data module and have no entry in the position list, which
    // holds six values for pages 0 to 5. This return must therefore come before the list is
    // indexed with page 6.
    if (pagina == AjusteEstoque) return &DmAjusteEstoque->Tabela();
    const int tabela = pagina == Compras ? TDmProduto::kTabelaCompras : TDmProduto::kTabelaMovimento;
    return DmProduto->RTabela(posicoes[pagina], tabela, false);
}

void TfrmMovimentacaoProduto::Open(const std::string& vIdProduto, bool modal)
{
    lblAguarde->show();
    auto* opacidade = new QGraphicsOpacityEffect(tbcMovimentacao);
    opacidade->setOpacity(0.4);
    tbcMovimentacao->setGraphicsEffect(opacidade);
    vId = vIdProduto;
    limpar();
    // Set before the first read, so that a read answering at once can still end the chain and have
    // fimLeitura clear it.
    FLendo = true;
    lerPagina(Vendas);
    // Without modal the call returns once the chain is started. Otherwise the loop below keeps the
    // caller waiting, while still serving events, until the window is hidden.
    if (!modal) return;
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TfrmMovimentacaoProduto::fimLeitura()
{
    FLendo = false;
    lblAguarde->hide();
    // Qt deletes the widget's current effect when another one or null is set, so the opacity
    // object made in Open needs no delete of its own.
    tbcMovimentacao->setGraphicsEffect(nullptr);
}

void TfrmMovimentacaoProduto::lerPagina(int pagina)
{
    if (pagina >= kPaginas) {
        fimLeitura();
        return;
    }
    const TConfigG* c = GetConfig();
    // The six product reads take the product and the client reference joined by a slash: product
    // 15 and client 3 give "15/3", and without a configuration "15/0". The adjustments filter by
    // product alone.
    const std::string filtro = vId + "/" + std::to_string(c ? c->RefCliente : 0);
    // The callbacks hold a guarded pointer instead of a bare this, so an answer that arrives after
    // the window was destroyed does nothing.
    QPointer<TfrmMovimentacaoProduto> vivo(this);
    TProc erro = [vivo] {
        if (vivo) vivo->fimLeitura();
    };
    TProc sucesso = [vivo, pagina] {
        if (!vivo) return;
        vivo->preencherPagina(pagina);
        vivo->lerPagina(pagina + 1);
    };
    switch (pagina) {
    case Vendas: DmProduto->UltimasVendas(filtro, erro, sucesso); break;
    case Compras: DmProduto->UltimasCompras(filtro, erro, sucesso); break;
    case DevolucaoSaida: DmProduto->UltimasDevolucoesSaida(filtro, erro, sucesso); break;
    case DevolucaoEntrada: DmProduto->UltimasDevolucoesEntrada(filtro, erro, sucesso); break;
    case TransferenciaSaida: DmProduto->UltimasTransferenciasSaida(filtro, erro, sucesso); break;
    case TransferenciaEntrada: DmProduto->UltimasTransferenciasEntrada(filtro, erro, sucesso); break;
    default: DmAjusteEstoque->Buscar("codproduto=" + vId, erro, sucesso); break;
    }
}

void TfrmMovimentacaoProduto::preencherPagina(int pagina)
{
    QListWidget* lista = Listas[static_cast<std::size_t>(pagina)];
    double total = 0;
    try {
        qv::MemTable* t = tabelaDa(pagina);
        int n = 0;
        if (t && t->active())
            for (t->first(); !t->eof(); t->next()) {
                // Every row counts in the total; rows with a reference also get a card.
                total += t->field(pagina == AjusteEstoque ? "EstoqueAjuste" : "Quantidade").asFloat();
                // A row of quantity 2 with reference 7 and one of quantity 3 with reference 0 give
                // a total of 5 and one card. The card number grows after this test, so skipped
                // rows leave no gap in the numbering.
                if (t->field("Referencia").asInteger() <= 0) continue;
                QFrame* card;
                if (pagina == AjusteEstoque) {
                    card = cartao(lista, ++n,
                                  {{QStringLiteral("Descricao Ajuste"), QString::fromStdString(t->field("DescricaoAjuste").asString())},
                                   {QStringLiteral("UsuarioAjuste"), QString::fromStdString(t->field("DescricaoUsuario").asString())},
                                   {QStringLiteral("Estoque"), numero(t->field("Estoque").asFloat())},
                                   {QStringLiteral("Estoque Novo"), numero(t->field("EstoqueNovo").asFloat())},
                                   {QStringLiteral("Estoque Ajuste"), numero(t->field("EstoqueAjuste").asFloat())},
                                   {QStringLiteral("Data Cadastro"), dataTexto(t, "DataCadastro")},
                                   {QStringLiteral("Data Ajuste"), dataTexto(t, "DataAjuste")}});
                } else {
                    // A number below 1 means there is no invoice to show, and the card gets an
                    // empty text instead of 0.
                    const std::int64_t nf = t->field("Numero").asInteger();
                    card = cartao(lista, ++n,
                                  {{QStringLiteral("Ref. Registro"), QString::number(t->field("Referencia").asInteger())},
                                   {QStringLiteral("Cliente"), QString::fromStdString(t->field("RazaoSocial").asString())},
                                   {QStringLiteral("Quant."), numero(t->field("Quantidade").asFloat())},
                                   {QStringLiteral("Valor Unit."), dinheiro(t->field("ValorUnitario").asFloat())},
                                   {QStringLiteral("Valor Total"), dinheiro(t->field("ValorTotal").asFloat())},
                                   {QStringLiteral("Data"), dataTexto(t, "Data")},
                                   {QStringLiteral("Numero NF"), nf >= 1 ? QString::number(nf) : QString()}});
                }
                AdicionarCartao(lista, card);
            }
        if (t && t->active()) t->first();
    } catch (...) {
        // A failure while walking the rows turns the page's total to 0 but does not stop the
        // chain: the cards already added stay and lerPagina goes on to the next page.
        total = 0;
    }
    Totais[static_cast<std::size_t>(pagina)]->setText(numero(total));
}

void InstalarMovimentacaoProduto() { DefinirMovimentacaoProduto(std::make_shared<TMovimentacaoTela>()); }
