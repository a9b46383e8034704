/*
 * Shows a company's sales and its titles as cards in two modal forms that share the helpers below.
 * A form's Open switches the wait state on, empties its lists, hands callbacks to its data module
 * and then stays in a local event loop until the form is hidden. The success callback turns the
 * module's table into cards and ends the wait state; the error callback just ends it. Callbacks
 * hold a QPointer to the form, so one that arrives after the form is gone does nothing. The class
 * at the end plugs both forms into the customer screen and gives them different lifetimes.
 */
#include "uFrmEmpresaHistorico.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "datetime.h"
#include "decimal.h"
#include "mem_table.h"
#include "number_format.h"
#include "text.h"
#include "uCartaoLista.h"
#include "uConfigG.h"
#include "uFrmEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"

namespace {

constexpr QRgb kDestaque = 0xFF16A085;   // the forms kit's accent colour
// Background of the option whose page is hidden; Opcao gives kDestaque to the chosen one.
constexpr QRgb kOpcao = 0xFFE67E22;

// Amounts held as money (four decimals), shown as "#,##0.00": the cents rounded half away from
// zero on the exact amount (1,005 shows 1,01).
QString Valor(Currency v)
{
    return QString::fromStdString(qv::formatNumber(qv::roundCents(v).toLongDouble(), 2));
}
// Answers an empty text for a null field and for a date before desde; the default 0 means no lower
// limit. With desde at 31/12/1901, a date of 30/12/1899 shows as blank instead of as a real day.
QString Data(const qv::Field& f, TDateTime desde = 0)
{
    const qv::Value v = f.value();
    if (v.isNull()) return {};
    const TDateTime d = v.asDateTime();
    if (desde != 0 && d < desde) return {};
    return QString::fromStdString(qv::formatDateTime("dd/mm/yyyy", d));
}
QString Texto(const qv::Field& f) { return QString::fromStdString(f.asString()); }

void Limpar(QListWidget* l)
{
    l->clear();
}

// The wait state: "Aguarde..." shown and the content dimmed; pending window messages run.
void Aguarde(QLabel* rotulo, QWidget* conteudo, bool ligar)
{
    rotulo->setVisible(ligar);
    if (ligar) {
        // The widget takes ownership of the effect and deletes the one it had, so switching the
        // wait state on twice leaks nothing; the nullptr below removes and deletes it.
        auto* o = new QGraphicsOpacityEffect(conteudo);
        o->setOpacity(0.4);
        conteudo->setGraphicsEffect(o);
    } else {
        conteudo->setGraphicsEffect(nullptr);
    }
    // Lets the change be painted before the caller goes on. It also delivers any other pending
    // event, such as a click, so handlers may run inside this call.
    QApplication::processEvents();
}

// Returns once the form is hidden, which lets a caller free it on the next line. The loop reads
// tela again after each round of events, so the form must stay alive until this returns.
// WaitForMoreEvents makes the loop sleep while nothing is pending.
void MostrarModal(TfrmPadrao* tela)
{
    tela->setWindowModality(Qt::ApplicationModal);
    tela->show();
    while (tela->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The session's client number as text, or "0" when there is no configuration yet.
std::string ClienteSessao()
{
    const TConfigG* c = GetConfig();
    return std::to_string(c ? c->RefCliente : 0);
}

} // namespace

// ================================================================ last sales

TfrmEmpresaUltimasVendasItens::TfrmEmpresaUltimasVendasItens(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmEmpresaUltimasVendasItens"));
    setWindowTitle(QStringLiteral("Ultimas Vendas"));
    ApresentarTitulo(QStringLiteral("Ultimas Vendas (Limitado a 100 registros)"));
    DmProduto = std::make_unique<TDmProduto>();
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    lbVendas = new QListWidget(corpo);
    lbVendas->setObjectName(QStringLiteral("lbVendas"));
    // The cards are for reading, so rows cannot be selected.
    lbVendas->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(lbVendas);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), corpo);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    v->addWidget(lblAguarde);
}

TfrmEmpresaUltimasVendasItens::~TfrmEmpresaUltimasVendasItens() = default;

void TfrmEmpresaUltimasVendasItens::MostrarAguarde()
{
    // Set before the wait state is drawn: Aguarde runs pending events, and code called from them
    // must already see Lendo() as true.
    FLendo = true;
    Aguarde(lblAguarde, lbVendas, true);
}

void TfrmEmpresaUltimasVendasItens::EsconderAguarde()
{
    FLendo = false;
    Aguarde(lblAguarde, lbVendas, false);
}

void TfrmEmpresaUltimasVendasItens::Open(const std::string& vIdEmpresa, bool modal)
{
    // Comes before the read is started, because the callbacks given to the read switch the wait
    // state off again.
    MostrarAguarde();
    vId = vIdEmpresa;
    Limpar(lbVendas);
    QPointer<TfrmEmpresaUltimasVendasItens> vivo(this);
    // The key joins company and session client with a slash: company 42 for client 7 is asked as
    // "42/7".
    DmProduto->UltimasVendasItens(
        vId + "/" + ClienteSessao(),
        [vivo] {
            if (vivo) vivo->EsconderAguarde();
        },
        [vivo] {
            if (vivo) vivo->PreencherVendas();
        });
    // The read is started before this call, because MostrarModal does not return until the form is
    // closed. Without modal the caller gets control back at once and can follow the read through
    // Lendo().
    if (modal) MostrarModal(this);
}

void TfrmEmpresaUltimasVendasItens::PreencherVendas()
{
    try {
        qv::MemTable* t = DmProduto->RTabela(3, TDmProduto::kTabelaVendasItens, false);
        int n = 0;
        // A missing or inactive table is not an error here: the list stays empty and no message
        // appears.
        if (t && t->active()) {
            for (t->first(); !t->eof(); t->next()) {
                if (t->field("Referencia").asInteger() <= 0) continue;
                const double qtd = t->field("Quantidade").asFloat();
                // The card number counts the cards, not the rows: references 5, 0 and 9 give cards
                // 1 and 2. ValorUnitario and Desconto are read as floating point and pass through
                // Currency, so Valor rounds them to cents just as it does ValorTotal.
                QFrame* card = CriarCartao(
                    lbVendas, ++n,
                    {{QStringLiteral("Produto"), QString::number(t->field("Referencia").asInteger())},
                     {QStringLiteral("Descrição"), Texto(t->field("Descricao"))},
                     {QStringLiteral("Quant."), QString::fromStdString(qv::formatGeneral(qtd))},
                     {QStringLiteral("Valor Unit."), Valor(Currency::fromDouble(t->field("ValorUnitario").asFloat()))},
                     {QStringLiteral("Desconto"), Valor(Currency::fromDouble(t->field("Desconto").asFloat()))},
                     {QStringLiteral("Valor Total"), Valor(t->field("ValorTotal").asCurrency())},
                     {QStringLiteral("Data"), Data(t->field("Data"))}},
                    kDestaque, kDestaque);
                AdicionarCartao(lbVendas, card);
            }
            t->first();
        }
    } catch (...) {
        // Cards shown so far would look like all the sales: none stays, and the user is told.
        TFuncoesApoioSistema::GravarLogFalha("TfrmEmpresaUltimasVendasItens.PreencherVendas");
        Limpar(lbVendas);
        TExibirMensagem::Exibir(this, "Alerta#As últimas vendas do cliente não puderam ser mostradas.\rFeche e abra o histórico de novo.");
    }
    // Also reached after a failure, since the catch above does not rethrow, so success and failure
    // end the wait state in the same place.
    EsconderAguarde();
}

// ================================================================ receivables and payables

TfrmMovimentacaoEmpresa::TfrmMovimentacaoEmpresa(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmMovimentacaoEmpresa"));
    setWindowTitle(QStringLiteral("Movimentação de Empresa"));
    ApresentarTitulo(QStringLiteral("Movimentação de Empresa (Limitado a 100 registros)"));
    DmEmpresa = std::make_unique<TDmEmpresa>();
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* opcoes = new QWidget(corpo);
    auto* ho = new QHBoxLayout(opcoes);
    // Builds one option: a frame that carries the colour and, inside it, the label that takes the
    // click. The label is handed back through lbl, the frame as the result.
    auto opcao = [&](const char* nome, const QString& texto, TLabelClicavel*& lbl) {
        auto* r = new QFrame(opcoes);
        r->setObjectName(QString::fromLatin1(nome));
        auto* h = new QHBoxLayout(r);
        lbl = new TLabelClicavel(texto, r);
        // Swaps the three-letter prefix: "rtgOpcaoReceber" gives "lblOpcaoReceber".
        lbl->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(nome).mid(3));
        h->addWidget(lbl);
        ho->addWidget(r);
        return r;
    };
    rtgOpcaoReceber = opcao("rtgOpcaoReceber", QStringLiteral("Registros a Receber (Crédito)"), lblOpcaoReceber);
    rtgOpcaoPagar = opcao("rtgOpcaoPagar", QStringLiteral("Registros a Pagar (Débito)"), lblOpcaoPagar);
    ho->addStretch();
    v->addWidget(opcoes);
    tbcMovimento = new QStackedWidget(corpo);
    tbcMovimento->setObjectName(QStringLiteral("tbcMovimento"));
    // Builds one page, a list with its total below, and adds it to the stack. The list and the
    // total label come back through the two reference parameters.
    auto pagina = [&](const char* lista, const char* total, QListWidget*& lb, QLabel*& txt) {
        auto* p = new QWidget(tbcMovimento);
        auto* pv = new QVBoxLayout(p);
        lb = new QListWidget(p);
        lb->setObjectName(QString::fromLatin1(lista));
        lb->setSelectionMode(QAbstractItemView::NoSelection);
        pv->addWidget(lb);
        auto* rodape = new QWidget(p);
        auto* hr = new QHBoxLayout(rodape);
        hr->addStretch();
        hr->addWidget(new QLabel(QStringLiteral("Valor Total:"), rodape));
        txt = new QLabel(QStringLiteral("0,00"), rodape);
        txt->setObjectName(QString::fromLatin1(total));
        hr->addWidget(txt);
        pv->addWidget(rodape);
        tbcMovimento->addWidget(p);
    };
    // The order of these two calls fixes the page numbers Opcao relies on: receivables 0, payables
    // 1.
    pagina("lbReceber", "txtValorReceberTotal", lbReceber, txtValorReceberTotal);
    pagina("lbPagar", "txtValorPagarTotal", lbPagar, txtValorPagarTotal);
    v->addWidget(tbcMovimento);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), corpo);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    v->addWidget(lblAguarde);
    connect(lblOpcaoReceber, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { lblOpcaoReceberClick(); }); });
    connect(lblOpcaoPagar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { lblOpcaoPagarClick(); }); });
    // Needs the two frames and both pages, so it stays after their creation.
    Opcao(true);
}

TfrmMovimentacaoEmpresa::~TfrmMovimentacaoEmpresa() = default;

void TfrmMovimentacaoEmpresa::Opcao(bool receber)
{
    auto pintar = [](QFrame* r, QRgb cor) {
        // Keeps the colour as a number next to the style sheet, so it can be read back without
        // parsing the style text.
        r->setProperty("qvCor", QVariant::fromValue(static_cast<unsigned>(cor)));
        // The selector names the frame, so the background does not spread to the label inside it.
        // QColor::name() drops the alpha: 0xFF16A085 becomes "#16a085".
        r->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;}").arg(r->objectName(), QColor::fromRgba(cor).name()));
    };
    pintar(rtgOpcaoReceber, receber ? kDestaque : kOpcao);
    pintar(rtgOpcaoPagar, receber ? kOpcao : kDestaque);
    tbcMovimento->setCurrentIndex(receber ? 0 : 1);
}

void TfrmMovimentacaoEmpresa::lblOpcaoReceberClick() { Opcao(true); }
void TfrmMovimentacaoEmpresa::lblOpcaoPagarClick() { Opcao(false); }

void TfrmMovimentacaoEmpresa::MostrarAguarde()
{
    // Raised before the events that Aguarde runs, so Lendo() is already true for them.
    FLendo = true;
    Aguarde(lblAguarde, tbcMovimento, true);
}

void TfrmMovimentacaoEmpresa::EsconderAguarde()
{
    FLendo = false;
    Aguarde(lblAguarde, tbcMovimento, false);
}

// An absent or inactive table answers a sum with nothing added, which is a valid total. The empty
// optional is kept for a failure halfway, so the caller can tell "no titles" from "total unknown".
std::optional<Currency> TfrmMovimentacaoEmpresa::SomarMovimento(qv::MemTable* t, QListWidget* lista)
{
    Currency soma;
    try {
        if (!t || !t->active()) return soma;
        // Lower limit for the Pagamento date on the cards: an earlier date is shown as blank.
        const TDateTime nuncaPago = qv::encodeDate(1901, 12, 31);
        for (t->first(); !t->eof(); t->next()) {
            // Every row counts in the total (its value, without interest); rows with a record get a card.
            soma += t->field("Valor").asCurrency();
            const std::int64_t ref = t->field("Referencia").asInteger();
            // Skips the card but not the amount: rows of 100,00 with reference 8 and 50,00 with
            // reference 0 give one card and a total of 150,00.
            if (ref <= 0) continue;
            // Case and outer spaces do not matter, so " sim " is paid; another text, or none,
            // leaves the title open. The result picks the card's colour below.
            const bool pago = qv::toUpperAscii(qv::trim(t->field("Executado").asString())) == "SIM";
            // The card carries the record's own reference as its number, unlike the sales cards,
            // which are counted.
            QFrame* card = CriarCartao(lista, static_cast<int>(ref),
                                       {{QStringLiteral("Referencia"), QString::number(ref)},
                                        {QStringLiteral("Parcela"), QString::number(t->field("NumeroParcela").asInteger())},
                                        {QStringLiteral("Documento"), Texto(t->field("Documento"))},
                                        {QStringLiteral("Executado"), Texto(t->field("Executado"))},
                                        {QStringLiteral("Tipo Documento"), Texto(t->field("TipoDocumento_Desc"))},
                                        {QStringLiteral("Descrição"), Texto(t->field("Descricao"))},
                                        {QStringLiteral("Valor"), Valor(t->field("Valor").asCurrency())},
                                        {QStringLiteral("Juros"), Valor(t->field("Juros").asCurrency())},
                                        {QStringLiteral("Valor Total"), Valor(t->field("ValorTotal").asCurrency())},
                                        {QStringLiteral("Data"), Data(t->field("Data"))},
                                        {QStringLiteral("Vencimento"), Data(t->field("Vencimento"))},
                                        {QStringLiteral("Pagamento"), Data(t->field("Pagamento"), nuncaPago)}},
                                       0xFFFFFFFF, kDestaque);
            PintarCartao(card, pago ? kPago : kAberto, kDestaque);
            AdicionarCartao(lista, card);
        }
        t->first();
    } catch (const std::exception& e) {
        // The cards shown so far and their sum would look like all the titles: none stays, the
        // total is left blank, and the user is told.
        TFuncoesApoioSistema::GravarLogLocal(std::string("TfrmMovimentacaoEmpresa.SomarMovimento: ") + e.what());
        Limpar(lista);
        TExibirMensagem::Exibir(this, "Alerta#Os títulos do cliente não puderam ser mostrados por inteiro (<S1>).\rFeche "
                                      "e abra a movimentação de novo.",
                                {e.what()});
        // Open shows this as a blank total; a zero here would read as a company with no titles.
        return std::nullopt;
    }
    return soma;
}

void TfrmMovimentacaoEmpresa::Open(const std::string& vIdEmpresa, bool modal)
{
    // Kept in the form because the payables read starts later, from a callback, and takes the
    // company from vId.
    vId = vIdEmpresa;
    MostrarAguarde();
    Limpar(lbReceber);
    Limpar(lbPagar);
    // Both totals go back to zero along with the lists, so figures of the company shown before do
    // not stand beside the new read.
    txtValorReceberTotal->setText(QStringLiteral("0,00"));
    txtValorPagarTotal->setText(QStringLiteral("0,00"));
    QPointer<TfrmMovimentacaoEmpresa> vivo(this);
    // Error callback of both reads. If the receivables read fails, the payables read is not
    // started, because it is launched from the success callback below.
    auto fim = [vivo] {
        if (vivo) vivo->EsconderAguarde();
    };
    auto total = [](const std::optional<Currency>& v) {
        return v ? QString::fromStdString(qv::formatFixed(v->toLongDouble(), 2)) : QString();
    };
    // The reads run in sequence: receivables are shown first, then payables are requested, and the
    // wait state lasts until the second one ends. A table that cannot be shown does not break the
    // chain; its total is left blank and the next read goes on.
    DmEmpresa->xRegistrosReceber(vId, fim, [vivo, fim, total] {
        if (!vivo) return;
        vivo->txtValorReceberTotal->setText(
            total(vivo->SomarMovimento(vivo->DmEmpresa->RTabela(3, TDmEmpresa::kTabelaReceber, true), vivo->lbReceber)));
        vivo->DmEmpresa->xRegistrosPagar(vivo->vId, fim, [vivo, total] {
            if (!vivo) return;
            vivo->txtValorPagarTotal->setText(
                total(vivo->SomarMovimento(vivo->DmEmpresa->RTabela(2, TDmEmpresa::kTabelaPagar, true), vivo->lbPagar)));
            vivo->EsconderAguarde();
        });
    });
    if (modal) MostrarModal(this);
}

// ================================================================ installation

namespace {

// Keeps the sales form for later calls but builds the titles form anew on each call.
class THistoricoEmpresaTelas : public IHistoricoEmpresa {
public:
    void Movimentacao(QWidget* dono, std::int32_t empresa) override
    {
        // Made for one showing and freed when it closes.
        std::unique_ptr<TfrmMovimentacaoEmpresa> tela(new TfrmMovimentacaoEmpresa(dono));
        // With an owner, a widget would be drawn inside it; this flag makes the form a window of
        // its own.
        tela->setWindowFlag(Qt::Window, true);
        tela->resize(1000, 600);
        // Open is modal by default and returns after closing, so the form is not freed while it is
        // on the screen.
        tela->Open(std::to_string(empresa));
    }
    void UltimasVendas(QWidget* dono, std::int32_t empresa) override
    {
        // The form belongs to the dono of the call that created it. When that owner destroys it,
        // the QPointer turns null and the next call builds another one; until then the same form
        // is reused, and Open empties it for the new company.
        if (!vendas_) {
            vendas_ = new TfrmEmpresaUltimasVendasItens(dono);
            vendas_->setWindowFlag(Qt::Window, true);
            vendas_->resize(1000, 600);
        }
        vendas_->Open(std::to_string(empresa));
    }

private:
    QPointer<TfrmEmpresaUltimasVendasItens> vendas_;
};

} // namespace

// The shared object handed over here holds the pointer to the sales form, so the form can be
// reused for as long as the object is kept.
void InstalarHistoricoEmpresa() { DefinirHistoricoEmpresa(std::make_shared<THistoricoEmpresaTelas>()); }
