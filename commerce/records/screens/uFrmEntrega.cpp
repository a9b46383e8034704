/*
 * Takes in partial deliveries of one sale record: it shows what is still owed on each item, checks
 * the typed quantities, saves them as a new delivery and lists the delivered items so that they
 * can be deleted. Carregar fixes the record and CarregarEntregas reads both lists; after a save or
 * a deletion they are read again instead of being patched in place. Each list widget has a vector
 * beside it with the row's values and input widgets, and the two are filled and cleared together.
 * Typed quantities stay as text in their boxes and are parsed again at each use.
 */
#include "uFrmEntrega.h"
#include "uLoading.h"
#include "uEmissaoRelatorioServidor.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "uBindSource.h"
#include "uComponentes.h"
#include "uDmEntregaCompleto.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uItensRegistro.h"
#include "uPainelSobreposto.h"
#include "uTelaRegistro.h"

namespace {

QString quantidade(double q) { return Q(TFuncoesAdicionais::yFLOAT_STR(q)); }

} // namespace

TfrmEntrega::TfrmEntrega(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto), DmRegistro(std::make_unique<TDmRegistroCompleto>()),
      DmEntrega(std::make_unique<TDmEntregaCompleto>())
{
    setObjectName(QStringLiteral("frmEntrega"));
    setWindowTitle(QStringLiteral("Controle de Entrega"));
    tbcEntrega = new QTabWidget(lytPrincipal);
    tbcEntrega->setObjectName(QStringLiteral("tbcEntrega"));
    lytPrincipalLayout->addWidget(tbcEntrega, 1);

    auto* aEntregar = new QWidget(tbcEntrega);
    auto* v = new QVBoxLayout(aEntregar);
    auto* cab = new QGridLayout();
    edtDataEntrega = new QDateEdit(QDate::currentDate(), aEntregar);
    edtDataEntrega->setObjectName(QStringLiteral("edtDataEntrega"));
    edtDataEntrega->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataEntrega->setCalendarPopup(true);
    edtDescricao = new QLineEdit(aEntregar);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtObs = new QLineEdit(aEntregar);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    cab->addWidget(new QLabel(QStringLiteral("Data Entrega"), aEntregar), 0, 0);
    cab->addWidget(edtDataEntrega, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Descrição"), aEntregar), 0, 2);
    cab->addWidget(edtDescricao, 0, 3);
    cab->addWidget(new QLabel(QStringLiteral("Obs"), aEntregar), 1, 0);
    cab->addWidget(edtObs, 1, 1, 1, 3);
    v->addLayout(cab);
    lstEntregar = new QListWidget(aEntregar);
    lstEntregar->setObjectName(QStringLiteral("lstEntregar"));
    v->addWidget(lstEntregar, 1);
    auto* b1 = new QHBoxLayout();
    b1->addStretch(1);
    lblRetornar = BotaoPainel(aEntregar, "lblRetornar", QStringLiteral("Retornar"), "#A01631");
    lblbtnEntregar = BotaoPainel(aEntregar, "lblbtnEntregar", QStringLiteral("Gravar Entrega"), "#16A085");
    chkImprimir = new QCheckBox(QStringLiteral("Imprimir Entrega ao gravar"), aEntregar);
    chkImprimir->setObjectName(QStringLiteral("chkImprimir"));
    // Position 0 is ahead of the stretch added first, so the check box sits at the left edge while
    // the two buttons stay at the right.
    b1->insertWidget(0, chkImprimir);
    b1->addWidget(lblRetornar);
    b1->addWidget(lblbtnEntregar);
    v->addLayout(b1);
    tbcEntrega->addTab(aEntregar, QStringLiteral("Produtos a Entregar"));

    auto* entregues = new QWidget(tbcEntrega);
    auto* v2 = new QVBoxLayout(entregues);
    lstEntregue = new QListWidget(entregues);
    lstEntregue->setObjectName(QStringLiteral("lstEntregue"));
    v2->addWidget(lstEntregue, 1);
    auto* b2 = new QHBoxLayout();
    b2->addStretch(1);
    lblEntregasRealizadasRetornar = BotaoPainel(entregues, "lblEntregasRealizadasRetornar", QStringLiteral("Retornar"), "#A01631");
    lblbtnApagarEntrega = BotaoPainel(entregues, "lblbtnApagarEntrega", QStringLiteral("Apagar Entrega Selecionada"), "#E67E22");
    lblbtnApagarEntrega->setMinimumWidth(200);
    b2->addWidget(lblEntregasRealizadasRetornar);
    b2->addWidget(lblbtnApagarEntrega);
    v2->addLayout(b2);
    tbcEntrega->addTab(entregues, QStringLiteral("Entregas Realizadas"));

    connect(lblbtnEntregar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnEntregar, [&] { lblbtnEntregarClick(); }); });
    connect(lblbtnApagarEntrega, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnApagarEntrega, [&] { lblbtnApagarEntregaClick(); }); });
    // Both tabs have their own return button with the same handler. r is captured by copy because
    // the click comes long after the loop variable is gone.
    for (TLabelClicavel* r : {lblRetornar, lblEntregasRealizadasRetornar})
        connect(r, &TLabelClicavel::clicked, this, [this, r] { Executar(r, [&] { lblRetornarClick(); }); });
    connect(edtDescricao, &QLineEdit::returnPressed, edtObs, [this] { edtObs->setFocus(); });
    // Zero stands for "no previous line", so Enter in the note jumps to the first item that still
    // takes a quantity.
    connect(edtObs, &QLineEdit::returnPressed, this, [this] { SelecionarProximo(0); });
    Impressao = new TEmissaoRelatorioServidor(this);
    // Fim runs on every outcome of a print request, a failed start included, so the busy panel
    // shown by ImprimirEntrega is hidden here and nowhere else.
    Impressao->Fim = [] { TLoading::Hide(); };
    resize(900, 560);
}

TfrmEntrega::~TfrmEntrega() = default;

bool TfrmEntrega::Carregar(std::int32_t Referencia)
{
    tbcEntrega->setCurrentIndex(0);
    if (Referencia <= 0) return false;
    // Stored before the lists are read, because CarregarEntregas filters by it and a saved
    // delivery carries it as Registro_Ref. The header boxes are reset below so that nothing typed
    // for an earlier record is saved with this one.
    FRegistroRef = Referencia;
    edtDataEntrega->setDate(QDate::currentDate());
    edtDescricao->clear();
    edtObs->clear();
    CarregarEntregas();
    edtDescricao->setFocus();
    return true;
}

// show() returns at once, so a local event loop holds the caller here until the window is hidden
// or closed. WaitForMoreEvents sleeps between events instead of spinning.
void TfrmEntrega::Abrir(std::int32_t Referencia)
{
    if (!Carregar(Referencia)) return;
    // Has to be set before show(): Qt does not apply a change of modality to a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TfrmEntrega::limparListas()
{
    // The vectors hold bare pointers to widgets owned by the list rows. They are emptied first, so
    // no entry outlives the widgets that clear() takes away.
    ListaEntregarFrame.clear();
    ListaEntregueFrame.clear();
    lstEntregar->clear();
    lstEntregue->clear();
}

// Inside a catch block: a list cut short would look complete, so none of it is shown, and the
// user is told.
void TfrmEntrega::listaIncompleta(QListWidget* lista, const char* parte, const char* aviso)
{
    // Clears the widget only. The caller empties the matching vector itself, since this method is
    // not told which one belongs to the list.
    lista->clear();
    TFuncoesApoioSistema::GravarLogFalha(std::string("TfrmEntrega.CarregarEntregas (") + parte + ")");
    TExibirMensagem::Exibir(this, std::string("Alerta#") + aviso + "\rFeche e abra o controle de entrega de novo.");
}

// The two reads have separate handlers: when the items to deliver cannot be read, only that list
// is emptied and the deliveries already made are still loaded, and the other way round.
void TfrmEntrega::CarregarEntregas()
{
    limparListas();
    try {
        if (DmRegistro->BuscarItem("codregistro=" + std::to_string(FRegistroRef))) {
            qv::MemTable& t = DmRegistro->TabelaItem();
            for (t.first(); t.active() && !t.eof(); t.next()) {
                // A row needs both references: its own links the saved delivery back to the record
                // item, and the product's goes into the delivery item.
                if (InteiroCampo(&t, "Referencia") <= 0 || InteiroCampo(&t, "Produto_Ref") <= 0) continue;
                TLinhaEntregar l;
                l.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "Referencia"));
                l.Produto_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Produto_Ref"));
                l.Produto_Desc = TextoCampo(&t, "Produto_Desc");
                l.Unidade = TextoCampo(&t, "Unidade");
                l.Vendida = t.field("Quantidade").asFloat();
                l.Entregue = t.field("Quantidade_Entregue").asFloat();
                adicionarEntregar(std::move(l));
            }
        }
    } catch (const std::exception&) {
        ListaEntregarFrame.clear();
        listaIncompleta(lstEntregar, "itens", "Os produtos a entregar deste registro não puderam ser lidos e não são mostrados.");
    }
    try {
        if (DmEntrega->Buscar("registroref=" + std::to_string(FRegistroRef))) {
            qv::MemTable& e = DmEntrega->Tabela();
            // References and dates are copied out before the first BuscarItem, so the walk over
            // the deliveries does not depend on what the item searches do to the module's tables.
            // The date travels along because each item row shows the date of its delivery.
            std::vector<std::pair<std::int64_t, double>> entregas;
            for (e.first(); e.active() && !e.eof(); e.next())
                if (InteiroCampo(&e, "Referencia") > 0) entregas.emplace_back(InteiroCampo(&e, "Referencia"), e.field("DataCadastro").asDateTime());
            for (auto [ref, data] : entregas) {
                if (!DmEntrega->BuscarItem("codentrega=" + std::to_string(ref))) continue;
                // The reference kept for each row is the item's, not the delivery's, so a deletion
                // later removes single items.
                qv::MemTable& i = DmEntrega->TabelaItem();
                for (i.first(); i.active() && !i.eof(); i.next())
                    if (InteiroCampo(&i, "Produto_Ref") > 0)
                        adicionarEntregue(static_cast<std::int32_t>(InteiroCampo(&i, "Referencia")), TextoCampo(&i, "Produto_Ref"),
                                          TextoCampo(&i, "Produto_Desc"), TextoCampo(&i, "Unidade"), i.field("Quantidade").asFloat(), data);
            }
        }
    } catch (const std::exception&) {
        ListaEntregueFrame.clear();
        listaIncompleta(lstEntregue, "entregas", "As entregas realizadas deste registro não puderam ser lidas por inteiro e não são mostradas.");
    }
}

// The pending quantity decides the look and the use of the row. Sold 10 and delivered 4 leaves 6:
// red, open for typing, no message. Sold 10 and delivered 10 leaves 0: green, read-only, with
// "Produto Totalmente Entregue" shown.
void TfrmEntrega::adicionarEntregar(TLinhaEntregar l)
{
    auto* f = new QFrame();
    const bool pendente = l.Pendente() > 0;
    f->setStyleSheet(QStringLiteral("QFrame { background: %1; } QLabel { color: white; }")
                         .arg(pendente ? QStringLiteral("#FF0000") : QStringLiteral("#008000")));
    auto* h = new QHBoxLayout(f);
    auto rotulo = [&](const QString& texto, int largura) {
        auto* r = new QLabel(texto, f);
        r->setMinimumWidth(largura);
        h->addWidget(r);
    };
    rotulo(QString::number(l.Produto_Ref), 60);
    rotulo(Q(l.Produto_Desc), 220);
    rotulo(Q(l.Unidade), 40);
    rotulo(QStringLiteral("Venda: ") + quantidade(l.Vendida), 90);
    rotulo(QStringLiteral("Entregue: ") + quantidade(l.Entregue), 100);
    l.edtQuantEntregar = new QLineEdit(QStringLiteral("0"), f);
    l.edtQuantEntregar->setObjectName(QStringLiteral("edtQuantEntregar"));
    l.edtQuantEntregar->setMinimumWidth(80);
    l.edtQuantEntregar->setReadOnly(!pendente);
    h->addWidget(l.edtQuantEntregar);
    l.lblMensagem = new QLabel(QStringLiteral("Produto Totalmente Entregue"), f);
    l.lblMensagem->setVisible(!pendente);
    h->addWidget(l.lblMensagem);
    l.Frame = f;
    auto* item = new QListWidgetItem(lstEntregar);
    item->setData(Qt::UserRole, l.Referencia);
    // Taken only now that the layout holds all its widgets; the item does not follow the frame's
    // size by itself, and an earlier hint would give too small a row.
    item->setSizeHint(f->sizeHint());
    lstEntregar->setItemWidget(item, f);
    // The handler keeps the reference, not the address of the line: l is moved into the vector,
    // whose entries can move again as it grows. The line is looked up when the signal comes.
    const std::int32_t ref = l.Referencia;
    // editingFinished is sent on Enter and on loss of focus. The focus goes on to the next open
    // line only when the quantity is accepted.
    connect(l.edtQuantEntregar, &QLineEdit::editingFinished, this, [this, ref] {
        Executar(nullptr, [&] {
            for (TLinhaEntregar& x : ListaEntregarFrame)
                if (x.Referencia == ref && edtQuantEntregarExit(x)) SelecionarProximo(ref);
        });
    });
    ListaEntregarFrame.push_back(std::move(l));
}

void TfrmEntrega::adicionarEntregue(std::int32_t referencia, const std::string& produto, const std::string& descricao,
                                    const std::string& unidade, double q, double data)
{
    auto* f = new QFrame();
    f->setStyleSheet(QStringLiteral("QFrame { background: #008000; } QLabel, QCheckBox { color: white; }"));
    auto* h = new QHBoxLayout(f);
    auto* check = new QCheckBox(f);
    h->addWidget(check);
    for (const QString& t : {Q(produto), Q(descricao), Q(unidade), quantidade(q), Q(qv::formatDateBR(data))}) h->addWidget(new QLabel(t, f));
    auto* item = new QListWidgetItem(lstEntregue);
    item->setData(Qt::UserRole, referencia);
    item->setSizeHint(f->sizeHint());
    lstEntregue->setItemWidget(item, f);
    // Only what a deletion needs is kept: the item's reference and its check box.
    ListaEntregueFrame.push_back({referencia, check});
}

bool TfrmEntrega::edtQuantEntregarExit(TLinhaEntregar& l)
{
    const auto q = qv::registro::LerNumeroDigitado(l.edtQuantEntregar->text().toStdString());
    if (!q || *q < 0) {
        l.edtQuantEntregar->setText(QStringLiteral("0"));
        TExibirMensagem::Exibir(this, "Alerta#Quantidade a entregar inválida para o produto <S1>. A quantidade foi zerada.",
                                {std::to_string(l.Produto_Ref)});
        return false;
    }
    // Compared in whole thousandths, because the difference of two doubles is not exact. Sold 0.3
    // and delivered 0.1 gives 0.19999999999999998, so a typed 0.2 would be refused although it is
    // just what is left; here both sides are 200.
    if (std::llround(*q * 1000) > std::llround(l.Pendente() * 1000)) {
        // With 6 pending, a typed 8 becomes 6 and the result is still false. A save therefore
        // stops, and the user sees the new figure before pressing the button again.
        l.edtQuantEntregar->setText(quantidade(l.Pendente()));
        TExibirMensagem::Exibir(this, "Alerta#A quantidade definida para entrega é maior que a quantidade vendida menos a quantidade "
                                      "já entregue.\rA quantidade será ajustada para o máximo permitido.");
        return false;
    }
    return true;
}

void TfrmEntrega::SelecionarProximo(std::int32_t RefAnterior)
{
    bool passou = RefAnterior <= 0;
    for (TLinhaEntregar& l : ListaEntregarFrame) {
        if (!passou) {
            passou = l.Referencia == RefAnterior;
            continue;
        }
        if (!l.edtQuantEntregar->isReadOnly()) {
            l.edtQuantEntregar->setFocus();
            return;
        }
    }
}

void TfrmEntrega::lblbtnEntregarClick()
{
    // Every line is checked again from its own values before anything is sent.
    bool algum = false;
    for (TLinhaEntregar& l : ListaEntregarFrame) {
        if (!edtQuantEntregarExit(l)) return;
        // The dereference relies on the check just above, which returns true only for text that
        // could be read as a number.
        algum = algum || *qv::registro::LerNumeroDigitado(l.edtQuantEntregar->text().toStdString()) > 0;
    }
    if (!algum) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum produto foi definido com quantidade a entregar. Gravação Abortada.");
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente gravar a Entrega?") != mrSim) return;
    TClassEntregaCompleto e;
    TClassEntrega& c = e.ListaEntrega->Add();
    c.Descricao = edtDescricao->text().toStdString();
    c.Obs = edtObs->text().toStdString();
    c.Registro_Ref = FRegistroRef;
    c.DataCadastro = DeQDate(edtDataEntrega->date());
    for (const TLinhaEntregar& l : ListaEntregarFrame) {
        const double q = *qv::registro::LerNumeroDigitado(l.edtQuantEntregar->text().toStdString());
        // Lines left at 0 are not part of the delivery. The check on algum has made sure that at
        // least one line gets past this point.
        if (q <= 0) continue;
        TClassEntregaItem& i = e.ListaEntregaItem->Add();
        i.Produto_Ref = l.Produto_Ref;
        i.Produto_Desc = l.Produto_Desc;
        i.Quantidade = Currency::fromDouble(q);
        i.Unidade = l.Unidade;
        // Ties the delivered quantity to the record item. The product alone could not tell apart
        // two items of the same product.
        i.RegistroItem_Ref = l.Referencia;
    }
    // When the save fails nothing is reloaded, so the typed quantities are still there for another
    // try.
    if (!DmEntrega->Incluir(e)) return;
    // Rebuilds the rows with the new delivered totals and puts the boxes back to 0, so pressing
    // the button again does not send the same quantities twice.
    CarregarEntregas();
    // Read after the reload, so the searches in CarregarEntregas must leave the reference as
    // Incluir set it.
    const std::int32_t chave = DmEntrega->RefRetornoIncluir;
    if (chkImprimir->isChecked() && chave > 0) ImprimirEntrega(std::to_string(chave));
}

void TfrmEntrega::ImprimirEntrega(const std::string& Chave)
{
    // Tested before the busy panel is shown, since Iniciar does nothing while an earlier request
    // runs.
    if (Impressao->EmAndamento()) return;
    TLoading::Show(this, QStringLiteral("Gerando Relatório..."));
    TEmissaoRelatorioServidor::TPedido pedido;
    pedido.Nome = "Entrega";
    pedido.ReferenciaPadrao = 114;
    pedido.Tabela = "entrega";
    pedido.Filtro = "E.Referencia = " + Chave;
    pedido.ReferenciaLocal = DmRegistro->RetornarReferenciaLocal();
    // The result is not needed: on failure Iniciar tells the user and calls Fim itself, which
    // hides the panel.
    Impressao->Iniciar(pedido);
}

void TfrmEntrega::lblbtnApagarEntregaClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir as Entregas selecionadas?") != mrSim) return;
    bool algum = false;
    std::vector<std::int32_t> marcados;
    for (const TLinhaEntregue& l : ListaEntregueFrame)
        if (l.Check->isChecked()) marcados.push_back(l.Referencia);
    // ExcluirItem stands to the left of || so that it runs for each marked item. The other way
    // round, the first success would skip all the rest.
    for (std::int32_t r : marcados) algum = DmEntrega->ExcluirItem(std::to_string(r)) || algum;
    // One success is enough for a reload, so after a partly failed deletion the list shows what is
    // really left.
    if (algum) CarregarEntregas();
}

void TfrmEntrega::lblRetornarClick()
{
    // Closing the window also makes isVisible() false, which ends the wait loop in Abrir.
    limparListas();
    close();
}
