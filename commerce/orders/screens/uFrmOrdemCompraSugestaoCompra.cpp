/*
 * Shows a supplier's restocking suggestion as an editable grid and returns the products and
 * quantities the user confirms. Linhas holds the data and the table is only a picture of it:
 * Preencher fills Linhas, mostrar redraws every cell from it, and Itens reads it back. A typed
 * quantity goes from itemChanged to AlterarQuantidade, which updates the row in Linhas and
 * redraws. FIncluirSugestao is the gate on the result, set by the Confirmar button alone and
 * cleared by each Preencher, so Preencher has to run before exec.
 */
#include "uFrmOrdemCompraSugestaoCompra.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "uBindSource.h"
#include "uDmProduto.h"
#include "uExibirMensagem.h"
#include "uTelaRegistro.h"

using namespace qv::documento;

TfrmOrdemCompraSugestaoCompra::TfrmOrdemCompraSugestaoCompra(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOrdemCompraSugestaoCompra"));
    setWindowTitle(QStringLiteral("Sugestão de Compra"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout();
    topo->addWidget(new QLabel(QStringLiteral("Fornecedor"), this));
    edtFornecedor = new QLineEdit(this);
    edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
    edtFornecedor->setReadOnly(true);
    topo->addWidget(edtFornecedor, 1);
    v->addLayout(topo);
    v->addWidget(new QLabel(QStringLiteral("Altere o campo \"QUANTIDADE PEDIDO\". Se igual a \"0\" não importa para a Ordem de Compra"), this));
    // Columns are known by position: 5 is the quantity, and the same order is repeated in mostrar
    // and in the itemChanged handler, so all three change together.
    lvwListagem = new QTableWidget(0, 7, this);
    lvwListagem->setObjectName(QStringLiteral("lvwListagem"));
    lvwListagem->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descricao"), QStringLiteral("Est. Minimo"),
                                            QStringLiteral("Estoque"), QStringLiteral("Custo Unit."), QStringLiteral("Quant. Pedido"),
                                            QStringLiteral("Valor Total")});
    lvwListagem->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(lvwListagem, 1);
    auto* rodape = new QHBoxLayout();
    rodape->addWidget(new QLabel(QStringLiteral("Valor Total  Compra"), this));
    edtValorTotalCompra = new QLineEdit(this);
    edtValorTotalCompra->setObjectName(QStringLiteral("edtValorTotalCompra"));
    edtValorTotalCompra->setReadOnly(true);
    rodape->addWidget(edtValorTotalCompra);
    rodape->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Confirmar"), this);
    auto* retornar = new QPushButton(QStringLiteral("Retornar"), this);
    rodape->addWidget(ok);
    rodape->addWidget(retornar);
    v->addLayout(rodape);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Set before accept, because Itens returns nothing while this is false. Closing through
        // Retornar leaves it false.
        FIncluirSugestao = true;
        accept();
    });
    connect(retornar, &QPushButton::clicked, this, &QDialog::reject);
    // Only the quantity column is typed into; a typed text is checked when it is left.
    connect(lvwListagem, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!it || it->column() != 5 || it->row() >= static_cast<int>(Linhas.size())) return;
        // Row and text are read out before the call, since the redraw replaces this very cell; the
        // item must not be used afterwards.
        AlterarQuantidade(it->row(), it->text().toStdString());
    });
}

bool TfrmOrdemCompraSugestaoCompra::Preencher(std::int32_t Empresa_Ref, const std::string& Empresa_Razao)
{
    edtFornecedor->setText(Q(Empresa_Razao));
    Linhas.clear();
    FIncluirSugestao = false;
    TDmProduto dm;
    bool lido = false;
    try {
        lido = dm.Buscar("fornecedor_ref=" + std::to_string(Empresa_Ref) + "&ressuprimento=true");
    } catch (const std::exception&) {
        // A failed read counts as an empty suggestion: the rows were already cleared, and mostrar
        // below still blanks the old grid and total.
        lido = false;
    }
    qv::MemTable& t = dm.memTable01;
    if (lido && t.active())
        for (t.first(); !t.eof(); t.next())
            AdicionarSugestao(Linhas, static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")), TextoCampo(&t, "Descricao"),
                              t.field("Estoque_Minimo").asFloat(), t.field("Estoque").asFloat(), t.field("Custo").asCurrency());
    mostrar();
    return lido;
}

bool TfrmOrdemCompraSugestaoCompra::AlterarQuantidade(int linha, const std::string& texto)
{
    // An unknown row is refused silently; only a bad text brings up the message.
    if (linha < 0 || linha >= static_cast<int>(Linhas.size())) return false;
    const bool ok = AlterarQuantidadeSugestao(Linhas[static_cast<std::size_t>(linha)], texto);
    if (!ok) TExibirMensagem::Exibir(this, "Alerta#Quantidade inválida: \"" + texto + "\". A quantidade não foi alterada.");
    // Redrawn after a refusal too, so the cell drops the rejected text and shows the stored
    // quantity again.
    mostrar();
    return ok;
}

void TfrmOrdemCompraSugestaoCompra::mostrar()
{
    // Filling cells emits itemChanged, which would call AlterarQuantidade and come back here for
    // each quantity cell; the signals stay blocked until this method returns.
    const QSignalBlocker bloqueio(lvwListagem);
    lvwListagem->setRowCount(static_cast<int>(Linhas.size()));
    for (int i = 0; i < static_cast<int>(Linhas.size()); ++i) {
        const TLinhaSugestao& l = Linhas[static_cast<std::size_t>(i)];
        const QString textos[] = {QString::number(l.Referencia),        Q(l.Descricao),
                                  QString::number(l.Estoque_Minimo),    QString::number(l.Estoque),
                                  Q(Dinheiro(l.Custo)),                 QString::number(l.QuantidadePedido),
                                  Q(Dinheiro(l.ValorTotal))};
        for (int c = 0; c < 7; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            if (c != 5) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the new item and deletes the one it replaces.
            lvwListagem->setItem(i, c, it);
        }
    }
    // Sums every row, negative ones included: rows worth 45 and -9 show 36.
    edtValorTotalCompra->setText(Q(Dinheiro(TotalSugestao(Linhas))));
}

std::vector<qv::registro::TItemQuantidade> TfrmOrdemCompraSugestaoCompra::Itens() const
{
    std::vector<qv::registro::TItemQuantidade> itens;
    if (!FIncluirSugestao) return itens;
    // Strictly above zero, so a product already over its minimum, with a quantity such as -3, is
    // left out along with the zeros.
    for (const TLinhaSugestao& l : Linhas)
        if (l.QuantidadePedido > 0) itens.push_back({l.Referencia, l.QuantidadePedido});
    return itens;
}

std::vector<qv::registro::TItemQuantidade> AbrirSugestaoCompra(QWidget* dono, std::int32_t Empresa_Ref,
                                                               const std::string& Empresa_Razao)
{
    TfrmOrdemCompraSugestaoCompra tela(dono);
    tela.Preencher(Empresa_Ref, Empresa_Razao);
    tela.exec();
    // The items are copied out while the dialog still exists; it is destroyed on return.
    return tela.Itens();
}
