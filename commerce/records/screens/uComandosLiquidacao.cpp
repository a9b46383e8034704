/*
 * Runs the payment of records and the closing of accounts from the record list, using two overlay
 * panels built here in code. A button command reaches the TLiquidacaoRegistro of its screen, which
 * checks the current row or the ticked records, reads their amounts and fills a panel. The panel's
 * OK handler validates, packs a TClassExecucaoPagamento and sends it to the data module, then
 * refreshes the list. Between opening and confirming, the amounts stay in FParcela, the payment
 * mode in FMultiplo and the locked record in FRefBloqueada. The payment form lists run parallel to
 * both form combos.
 */
#include "uComandosLiquidacao.h"
#include "uLiquidacaoRegistro.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "classExecucaoPagamento.h"
#include "number_format.h"
#include "text.h"
#include "uBindSource.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDmBanco.h"
#include "uDmPlanoContas.h"
#include "uDmRegistroCompleto.h"
#include "uDmTipoDocumento.h"
#include "uDmTransportadora.h"
#include "uExibirMensagem.h"
#include "uFrmBanco.h"
#include "uFrmPlanoContas.h"
#include "uFrmRegistroCompleto.h"
#include "uLoading.h"
#include "uPainelSobreposto.h"
#include "uTelaRegistro.h"

using namespace qv::registro;

namespace {

// Given to the object in its constructor and searched for by De; both must use this same name or a
// second instance would be made.
const char* const kNomeObjeto = "liquidacaoRegistro";


QLineEdit* caixa(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    e->setMinimumWidth(90);
    return e;
}

// Starts at today's date, so the box holds a valid date even before a panel is filled.
QDateEdit* caixaData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumWidth(110);
    return d;
}

// Builds the frame common to both panels and hands back, through the reference parameters, the
// grid for the fields and the footer for the buttons. The stretch between them keeps the footer at
// the bottom, and the one placed first in the footer pushes the buttons added later to the right.
QFrame* painel(QWidget* pai, const char* nome, const QString& titulo, QGridLayout*& grade, QHBoxLayout*& rodape)
{
    QVBoxLayout* corpo;
    QFrame* f = PainelSobreposto(pai, nome, titulo, corpo, rodape);
    grade = new QGridLayout();
    grade->setHorizontalSpacing(8);
    corpo->addLayout(grade);
    corpo->addStretch(1);
    rodape->addStretch(1);
    corpo->addLayout(rodape);
    return f;
}

// Lays out one row of a four-column grid, with the label in column 0. One widget spans columns 1
// to 3; with two, the second spans 2 and 3; with three, each takes one column. A third widget
// given without a second is ignored.
void linha(QGridLayout* g, int r, const QString& rotulo, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr)
{
    g->addWidget(new QLabel(rotulo), r, 0);
    if (!b) {
        g->addWidget(a, r, 1, 1, 3);
        return;
    }
    g->addWidget(a, r, 1);
    if (c) {
        g->addWidget(b, r, 2);
        g->addWidget(c, r, 3);
    } else {
        g->addWidget(b, r, 2, 1, 2);
    }
}

QString moeda(Currency c) { return Q(Dinheiro(c)); }

// A column that TemCampo rejects reads as zero, so the sums and panels need no test of their own.
Currency moedaTabela(qv::MemTable& t, const char* campo) { return TemCampo(&t, campo) ? t.field(campo).asCurrency() : Currency(); }
// Zero stands for no date here; the users of a due date test for a value of at least 1 before
// showing it.
TDateTime dataTabela(qv::MemTable& t, const char* campo) { return TemCampo(&t, campo) ? t.field(campo).asDateTime() : 0; }

// Zero when there is no configuration loaded.
std::int32_t refUsuario()
{
    const TConfigG* c = GetConfig();
    return c ? c->RefUsuario : 0;
}

void alertar(QWidget* origem, const std::string& texto, const TSubs& s = {}) { TExibirMensagem::Exibir(origem, texto, s); }

} // namespace

// ---------------------------------------------------------------- set-up

TLiquidacaoRegistro::TLiquidacaoRegistro(TfrmRegistroCompleto& tela)
    : QObject(&tela), DmRegistroCompletoResgata(std::make_unique<TDmRegistroCompleto>()),
      DmTipoDocumento(std::make_unique<TDmTipoDocumento>()), DmTransportadora(std::make_unique<TDmTransportadora>()),
      tela_(tela)
{
    // The screen is the QObject parent, so it frees this object, and the name lets De find it
    // again.
    setObjectName(QString::fromLatin1(kNomeObjeto));
    montarPainelPagamento();
    montarPainelFechamento();
    // Bank picker behind the "..." button, held in a replaceable function. The support screen is
    // created at the first pick and reused afterwards, and 0 means that nothing was chosen.
    EscolherBanco = [this]() -> std::int32_t {
        if (!frmBancoApoio) frmBancoApoio = new TfrmBanco(&tela_);
        if (!frmBancoApoio->CarregarGridPadrao(false, true, "", "", "", "Banco", false, false)) return 0;
        return static_cast<std::int32_t>(InteiroCampo(frmBancoApoio->DataSet(), "Referencia"));
    };
    EscolherPlanoContas = [this]() -> std::int32_t {
        if (!frmPlanoContasApoio) frmPlanoContasApoio = new TfrmPlanoContas(&tela_);
        // The restriction is applied again before each opening, so the grid is loaded with it in
        // force.
        frmPlanoContasApoio->RestringirContasEfetivas();
        if (!frmPlanoContasApoio->CarregarGridPadrao(false, true, "", "", "", "Classificação", false, false)) return 0;
        return static_cast<std::int32_t>(InteiroCampo(frmPlanoContasApoio->DataSet(), "Referencia"));
    };
    // The active payment forms, read once for both panels.
    try {
        // This has to follow the building of both panels, because the loaded forms go straight
        // into their combos.
        if (DmTipoDocumento->Buscar("status=ativo")) CarregarTiposDocumento();
    } catch (const std::exception&) {
        // The read showed its message; the combos stay empty.
    }
}

// Defined here because the owned data modules are complete types in this unit, which unique_ptr
// needs in order to destroy them.
TLiquidacaoRegistro::~TLiquidacaoRegistro() = default;

// Returns the single instance of a screen, creating it at the first request. The search covers
// direct children alone, so an object of the same name deeper in the screen is not mistaken for
// it.
TLiquidacaoRegistro& TLiquidacaoRegistro::De(TfrmRegistroCompleto& tela)
{
    if (auto* l = tela.findChild<TLiquidacaoRegistro*>(QString::fromLatin1(kNomeObjeto), Qt::FindDirectChildrenOnly)) return *l;
    // No owner is stored because the constructor makes the screen the parent, and Qt deletes
    // children with their parent.
    return *new TLiquidacaoRegistro(tela);
}

// Creates the payment panel's widgets, places them row by row and connects them. The order of the
// linha calls is the order on screen, since r advances with each one.
void TLiquidacaoRegistro::montarPainelPagamento()
{
    QGridLayout* g;
    QHBoxLayout* rodape;
    rtgExecucaoPagamento = painel(tela_.lytPrincipal, "rtgExecucaoPagamento", QStringLiteral("Executar Pagamento"), g, rodape);
    QWidget* p = rtgExecucaoPagamento;
    cbxExecucaoPagTipoDocumento_Desc = new QComboBox(p);
    cbxExecucaoPagTipoDocumento_Desc->setObjectName(QStringLiteral("cbxExecucaoPagTipoDocumento_Desc"));
    cbxExecucaoPagTipoDocumento_Desc->setMinimumWidth(200);
    edtExecucaoPagPagamento = caixaData(p, "edtExecucaoPagPagamento");
    rtgAjustarPagVenc = new QFrame(p);
    rtgAjustarPagVenc->setObjectName(QStringLiteral("rtgAjustarPagVenc"));
    auto* la = new QHBoxLayout(rtgAjustarPagVenc);
    la->setContentsMargins(0, 0, 0, 0);
    lblAjustarPagVenc = BotaoPainel(rtgAjustarPagVenc, "lblAjustarPagVenc", QStringLiteral("Dt Vencimento"), "#2980B9");
    la->addWidget(lblAjustarPagVenc);
    edtExecucaoPagPlanoContas_Ref = caixa(p, "edtExecucaoPagPlanoContas_Ref");
    SearchEditButton1 = new QPushButton(QStringLiteral("..."), p);
    SearchEditButton1->setObjectName(QStringLiteral("SearchEditButton1"));
    SearchEditButton1->setMinimumWidth(32);
    edtExecucaoPagPlanoContas_Desc = caixa(p, "edtExecucaoPagPlanoContas_Desc", true);
    edtExecucaoPagBanco_Ref = caixa(p, "edtExecucaoPagBanco_Ref");
    SearchEditButton2 = new QPushButton(QStringLiteral("..."), p);
    SearchEditButton2->setObjectName(QStringLiteral("SearchEditButton2"));
    SearchEditButton2->setMinimumWidth(32);
    edtExecucaoPagBanco_Desc = caixa(p, "edtExecucaoPagBanco_Desc", true);
    edtExecucaoPagValor = caixa(p, "edtExecucaoPagValor");
    edtExecucaoPagJuros = caixa(p, "edtExecucaoPagJuros");
    edtExecucaoPagDesconto = caixa(p, "edtExecucaoPagDesconto");
    edtExecucaoPagValorTotal = caixa(p, "edtExecucaoPagValorTotal");
    edtExecucaoPagDescricao = caixa(p, "edtExecucaoPagDescricao");
    lblExecucaoPagTotalRegistro = new QLabel(QStringLiteral("Total do Registro: "), p);
    lblExecucaoPagTotalRegistro->setObjectName(QStringLiteral("lblExecucaoPagTotalRegistro"));
    Label29 = new QLabel(p);
    Label29->setObjectName(QStringLiteral("Label29"));
    lblIssRetido = new QLabel(p);
    lblIssRetido->setObjectName(QStringLiteral("lblIssRetido"));
    // Stays hidden until a single payment is opened whose list row yields a withheld ISS text.
    lblIssRetido->hide();
    int r = 0;
    linha(g, r++, QStringLiteral("Tipo Documento"), cbxExecucaoPagTipoDocumento_Desc);
    linha(g, r++, QStringLiteral("Data Pagamento"), edtExecucaoPagPagamento, rtgAjustarPagVenc);
    linha(g, r++, QStringLiteral("Plano de Contas"), edtExecucaoPagPlanoContas_Ref, SearchEditButton1, edtExecucaoPagPlanoContas_Desc);
    linha(g, r++, QStringLiteral("Banco"), edtExecucaoPagBanco_Ref, SearchEditButton2, edtExecucaoPagBanco_Desc);
    linha(g, r++, QStringLiteral("Valor"), edtExecucaoPagValor);
    linha(g, r++, QStringLiteral("Juros"), edtExecucaoPagJuros);
    linha(g, r++, QStringLiteral("Desconto"), edtExecucaoPagDesconto);
    linha(g, r++, QStringLiteral("Valor Total a Executar"), edtExecucaoPagValorTotal);
    linha(g, r++, QStringLiteral("Descrição"), edtExecucaoPagDescricao);
    g->addWidget(lblExecucaoPagTotalRegistro, r++, 0, 1, 4);
    g->addWidget(Label29, r++, 0, 1, 4);
    g->addWidget(lblIssRetido, r++, 0, 1, 4);
    lblbtnExecucaoPagamentoCancela = BotaoPainel(p, "lblbtnExecucaoPagamentoCancela", QStringLiteral("Cancelar"), "#A01631");
    lblbtnExecucaoPagamentoOK = BotaoPainel(p, "lblbtnExecucaoPagamentoOK", QStringLiteral("Executar"), "#16A085");
    rodape->addWidget(lblbtnExecucaoPagamentoCancela);
    rodape->addWidget(lblbtnExecucaoPagamentoOK);

    // Makes a click slot that runs a member function through ExecutarHandler. The returned lambda
    // copies guarda and f, because both are parameters that are gone by the time the user clicks.
    auto h = [this](QObject* guarda, void (TLiquidacaoRegistro::*f)()) {
        return [this, guarda, f] { ExecutarHandler(&tela_, guarda, [&] { (this->*f)(); }); };
    };
    connect(lblbtnExecucaoPagamentoOK, &TLabelClicavel::clicked, this,
            h(lblbtnExecucaoPagamentoOK, &TLiquidacaoRegistro::btnExecucaoPagamentoOKClick));
    connect(lblbtnExecucaoPagamentoCancela, &TLabelClicavel::clicked, this,
            h(lblbtnExecucaoPagamentoCancela, &TLiquidacaoRegistro::btnExecucaoPagamentoCancelaClick));
    connect(lblAjustarPagVenc, &TLabelClicavel::clicked, this, h(nullptr, &TLiquidacaoRegistro::lblAjustarPagVencClick));
    // activated is sent for a choice made by the user and not for setCurrentIndex. Filling the
    // panel therefore does not replace the record's own account and bank with those of the form.
    connect(cbxExecucaoPagTipoDocumento_Desc, qOverload<int>(&QComboBox::activated), this,
            h(nullptr, &TLiquidacaoRegistro::AplicarTipoDocumentoExecucao));
    // The total box is left out on purpose of this loop's effect: leaving it triggers no
    // recalculation, so a total typed by hand is kept.
    for (QLineEdit* e : {edtExecucaoPagValor, edtExecucaoPagJuros, edtExecucaoPagDesconto})
        connect(e, &QLineEdit::editingFinished, this, h(nullptr, &TLiquidacaoRegistro::RecalcularExecucaoPagamento));
    // The false argument means that the code in the box is looked up; the search buttons below
    // pass true to open the picker instead.
    connect(edtExecucaoPagBanco_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(&tela_, nullptr, [&] { ConsultarBanco(false); }); });
    connect(edtExecucaoPagPlanoContas_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(&tela_, nullptr, [&] { ConsultarPlanoContas(false); }); });
    connect(SearchEditButton1, &QPushButton::clicked, this,
            [this] { ExecutarHandler(&tela_, SearchEditButton1, [&] { ConsultarPlanoContas(true); }); });
    connect(SearchEditButton2, &QPushButton::clicked, this,
            [this] { ExecutarHandler(&tela_, SearchEditButton2, [&] { ConsultarBanco(true); }); });
}

// Creates the closing panel. The amounts are read-only because they are the sum of the ticked
// records; the user can change the payment form, the due date and the carrier.
void TLiquidacaoRegistro::montarPainelFechamento()
{
    QGridLayout* g;
    QHBoxLayout* rodape;
    rtgFechamentoConta = painel(tela_.lytPrincipal, "rtgFechamentoConta", QStringLiteral("Fechamento de Conta"), g, rodape);
    QWidget* p = rtgFechamentoConta;
    cbxFechamentoContaTipoDocumento_Desc = new QComboBox(p);
    cbxFechamentoContaTipoDocumento_Desc->setObjectName(QStringLiteral("cbxFechamentoContaTipoDocumento_Desc"));
    cbxFechamentoContaTipoDocumento_Desc->setMinimumWidth(200);
    edtFechamentoContaVencimento = caixaData(p, "edtFechamentoContaVencimento");
    edtFechamentoContaPlanoContas_Desc = caixa(p, "edtFechamentoContaPlanoContas_Desc", true);
    edtFechamentoContaBanco_Desc = caixa(p, "edtFechamentoContaBanco_Desc", true);
    edtFechamentoContaValor = caixa(p, "edtFechamentoContaValor", true);
    edtFechamentoContaJuros = caixa(p, "edtFechamentoContaJuros", true);
    edtFechamentoContaDesconto = caixa(p, "edtFechamentoContaDesconto", true);
    edtFechamentoContaValorTotal = caixa(p, "edtFechamentoContaValorTotal", true);
    cbxFechamentoTransportadora = new QComboBox(p);
    cbxFechamentoTransportadora->setObjectName(QStringLiteral("cbxFechamentoTransportadora"));
    cbxFechamentoTransportadora->setMinimumWidth(200);
    lblFechamentoContaTotalRegistro = new QLabel(QStringLiteral("Total do Registro: "), p);
    lblFechamentoContaFreteDespesa = new QLabel(p);
    lblFechamentoContaFreteDespesa->setObjectName(QStringLiteral("lblFechamentoContaFreteDespesa"));
    int r = 0;
    linha(g, r++, QStringLiteral("Tipo Documento"), cbxFechamentoContaTipoDocumento_Desc);
    linha(g, r++, QStringLiteral("Data Vencimento"), edtFechamentoContaVencimento);
    linha(g, r++, QStringLiteral("Plano de Contas"), edtFechamentoContaPlanoContas_Desc);
    linha(g, r++, QStringLiteral("Banco"), edtFechamentoContaBanco_Desc);
    linha(g, r++, QStringLiteral("Valor"), edtFechamentoContaValor);
    linha(g, r++, QStringLiteral("Juros"), edtFechamentoContaJuros);
    linha(g, r++, QStringLiteral("Desconto"), edtFechamentoContaDesconto);
    linha(g, r++, QStringLiteral("Valor Total"), edtFechamentoContaValorTotal);
    linha(g, r++, QStringLiteral("Transportadora"), cbxFechamentoTransportadora);
    g->addWidget(lblFechamentoContaTotalRegistro, r++, 0, 1, 4);
    g->addWidget(lblFechamentoContaFreteDespesa, r++, 0, 1, 4);
    lblbtnFechamentoContaCancela = BotaoPainel(p, "lblbtnFechamentoContaCancela", QStringLiteral("Cancelar"), "#A01631");
    lblbtnFechamentoContaOk = BotaoPainel(p, "lblbtnFechamentoContaOk", QStringLiteral("Executar"), "#16A085");
    rodape->addWidget(lblbtnFechamentoContaCancela);
    rodape->addWidget(lblbtnFechamentoContaOk);
    connect(lblbtnFechamentoContaOk, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(&tela_, lblbtnFechamentoContaOk, [&] { lblbtnFechamentoContaOkClick(); }); });
    connect(lblbtnFechamentoContaCancela, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(&tela_, lblbtnFechamentoContaCancela, [&] { lblbtnFechamentoContaCancelaClick(); }); });
    // As in the payment panel, this answers a choice by the user and not the selection made while
    // the panel is filled.
    connect(cbxFechamentoContaTipoDocumento_Desc, qOverload<int>(&QComboBox::activated), this,
            [this] { ExecutarHandler(&tela_, nullptr, [&] { AplicarTipoDocumentoFechamento(); }); });
}

void TLiquidacaoRegistro::mostrarPainel(QFrame* p, bool mostrar) { MostrarPainelSobreposto(p, mostrar, 560); }

// ---------------------------------------------------------------- payment forms

void TLiquidacaoRegistro::CarregarTiposDocumento()
{
    // The five lists and both combos are emptied together because they share one index: entry i of
    // a combo is described by element i of each list.
    TipoDocumentoReferencia.clear();
    TipoDocumentoBanco.clear();
    TipoDocumentoBancoDescricao.clear();
    TipoDocumentoPlanoContas.clear();
    TipoDocumentoPlanoContasDescricao.clear();
    cbxExecucaoPagTipoDocumento_Desc->clear();
    cbxFechamentoContaTipoDocumento_Desc->clear();
    qv::MemTable& t = DmTipoDocumento->Tabela();
    // With an inactive table the lists and combos simply remain empty.
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        // A row without a positive reference is skipped before anything is added, which keeps the
        // lists and the combos aligned.
        if (InteiroCampo(&t, "Referencia") <= 0) continue;
        TipoDocumentoReferencia.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")));
        TipoDocumentoBanco.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "Banco_Ref")));
        TipoDocumentoBancoDescricao.push_back(TextoCampo(&t, "Descricao_Banco"));
        TipoDocumentoPlanoContas.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "PlanoContas_Ref")));
        TipoDocumentoPlanoContasDescricao.push_back(TextoCampo(&t, "Descricao_PlanoContas"));
        cbxExecucaoPagTipoDocumento_Desc->addItem(Q(TextoCampo(&t, "Descricao")));
        cbxFechamentoContaTipoDocumento_Desc->addItem(Q(TextoCampo(&t, "Descricao")));
    }
    // Both combos received the same rows, so counting one of them is enough.
    if (cbxExecucaoPagTipoDocumento_Desc->count() > 0) {
        cbxExecucaoPagTipoDocumento_Desc->setCurrentIndex(0);
        cbxFechamentoContaTipoDocumento_Desc->setCurrentIndex(0);
    }
}

// The form chosen in a combo: its account and bank replace the panel's when it names them.
void TLiquidacaoRegistro::aplicarForma(QComboBox* cbx, std::int32_t& conta, QLineEdit* contaDesc, std::int32_t& banco,
                                       QLineEdit* bancoDesc)
{
    const int i = cbx->currentIndex();
    // The index is -1 when the combo has no selection. Testing it first also makes the conversion
    // to an unsigned size valid.
    if (i < 0 || static_cast<std::size_t>(i) >= TipoDocumentoReferencia.size()) return;
    // Zero means that the form names no account or bank. A form with account 12 and bank 0 changes
    // the account to 12 and keeps the panel's bank.
    if (TipoDocumentoPlanoContas[i] > 0) conta = TipoDocumentoPlanoContas[i];
    if (!TipoDocumentoPlanoContasDescricao[i].empty()) contaDesc->setText(Q(TipoDocumentoPlanoContasDescricao[i]));
    if (TipoDocumentoBanco[i] > 0) banco = TipoDocumentoBanco[i];
    if (!TipoDocumentoBancoDescricao[i].empty()) bancoDesc->setText(Q(TipoDocumentoBancoDescricao[i]));
}

// The payment panel keeps its references as text in the boxes, so they are read out, passed by
// reference to aplicarForma and written back.
void TLiquidacaoRegistro::AplicarTipoDocumentoExecucao()
{
    // toInt gives 0 for an empty or non-numeric box, which aplicarForma may then replace.
    std::int32_t conta = edtExecucaoPagPlanoContas_Ref->text().toInt(), banco = edtExecucaoPagBanco_Ref->text().toInt();
    aplicarForma(cbxExecucaoPagTipoDocumento_Desc, conta, edtExecucaoPagPlanoContas_Desc, banco, edtExecucaoPagBanco_Desc);
    // A reference of zero is shown as an empty box rather than as "0".
    edtExecucaoPagPlanoContas_Ref->setText(conta > 0 ? QString::number(conta) : QString());
    edtExecucaoPagBanco_Ref->setText(banco > 0 ? QString::number(banco) : QString());
}

// The closing panel shows descriptions and has no boxes for the codes, so the references live in
// two members that aplicarForma updates directly.
void TLiquidacaoRegistro::AplicarTipoDocumentoFechamento()
{
    aplicarForma(cbxFechamentoContaTipoDocumento_Desc, FFechamentoPlanoContasRef, edtFechamentoContaPlanoContas_Desc,
                 FFechamentoBancoRef, edtFechamentoContaBanco_Desc);
}

// Selects the form with the given reference. When none matches, for example because the record's
// form is no longer active, the combo keeps its present selection.
void TLiquidacaoRegistro::selecionarForma(QComboBox* cbx, std::int32_t referencia)
{
    for (std::size_t i = 0; i < TipoDocumentoReferencia.size(); ++i)
        if (TipoDocumentoReferencia[i] == referencia) {
            cbx->setCurrentIndex(static_cast<int>(i));
            return;
        }
}

// Gives the reference behind the selected entry, or 0 when nothing is selected.
std::int32_t TLiquidacaoRegistro::formaEscolhida(QComboBox* cbx) const
{
    const int i = cbx->currentIndex();
    return i >= 0 && static_cast<std::size_t>(i) < TipoDocumentoReferencia.size() ? TipoDocumentoReferencia[i] : 0;
}

// ---------------------------------------------------------------- common steps

void TLiquidacaoRegistro::liberarRegistroAtual()
{
    // Zero means that this object holds no lock. Resetting it after the release makes repeated
    // calls harmless.
    if (FRefBloqueada > 0) tela_.DmRegistroCompleto->LiberarRegistro("registro", FRefBloqueada, true);
    FRefBloqueada = 0;
}

// Clears the stored totals together with the labels that show them, since executing a payment or
// closing an account makes the amounts on display out of date.
void TLiquidacaoRegistro::zerarTotaisPagina()
{
    tela_.TotaisPagina = {};
    tela_.lblCredito->setText(QStringLiteral("Crédito 0,00"));
    tela_.lblDebito->setText(QStringLiteral("Débito 0,00"));
    tela_.lblSaldo->setText(QStringLiteral("Saldo 0,00"));
    tela_.lblAlertaTotalizacao->hide();
}

void TLiquidacaoRegistro::recarregarLista()
{
    // The ticks are dropped before the search. Whatever still needs the ticked records, such as
    // adicionarItens, has to run before this.
    tela_.ListaRegistrosSelecionados.clear();
    tela_.btnBuscarClick(nullptr);
}

// Adds one item for each ticked record, and none when nothing is ticked. The entries are record
// numbers held as text, and std::stoi throws on an entry that is not a number.
void TLiquidacaoRegistro::adicionarItens(TClassExecucaoPagamento& e) const
{
    for (const std::string& r : tela_.ListaRegistrosSelecionados)
        e.ListaExecucaoPagamentoItem->Add().Registro_Ref = std::stoi(r);
}

// Adds up the amounts of the ticked records, read one at a time into the separate
// DmRegistroCompletoResgata so that the screen's own tables are not overwritten. It is all or
// nothing: one unreadable record makes it return false, and soma may then hold a partial sum. With
// no ticks it returns true and zero sums.
bool TLiquidacaoRegistro::somarMarcados(bool fechamento, TValoresExecucao& soma, std::int32_t* transportadora)
{
    soma = {};
    std::vector<std::string> falhas;
    TLoading::Show(tela_.window() ? tela_.window() : &tela_, QStringLiteral("Resgatando registros..."));
    for (const std::string& r : tela_.ListaRegistrosSelecionados) {
        try {
            const std::string filtro = "id=" + r;
            const bool lido = fechamento ? DmRegistroCompletoResgata->FechamentoContaBuscar(filtro)
                                         : DmRegistroCompletoResgata->ExecutarPagamentoBuscar(filtro);
            if (!lido) {
                // The loop goes on after a failure so that the message can name all the unreadable
                // records at once, as in "12, 15".
                falhas.push_back(r);
                continue;
            }
            qv::MemTable& t = fechamento ? DmRegistroCompletoResgata->TabelaFechamentoConta()
                                         : DmRegistroCompletoResgata->TabelaExecucaoPagamento();
            soma += {moedaTabela(t, "Valor"), moedaTabela(t, "Juros"), moedaTabela(t, "Desconto"), moedaTabela(t, "ValorTotal"),
                     moedaTabela(t, "Frete"), moedaTabela(t, "Despesa")};
            // Records without a carrier do not erase one already found, and the last carrier found
            // wins: 3, 0, 7 gives 7.
            if (transportadora && InteiroCampo(&t, "Transportadora_Ref") > 0)
                *transportadora = static_cast<std::int32_t>(InteiroCampo(&t, "Transportadora_Ref"));
        } catch (const std::exception&) {
            // An exception counts the same as a failed read, which also guarantees that the
            // loading notice is hidden below.
            falhas.push_back(r);
        }
    }
    TLoading::Hide();
    if (falhas.empty()) return true;
    std::string lista;
    for (const std::string& f : falhas) lista += (lista.empty() ? "" : ", ") + f;
    alertar(&tela_, "Alerta#Não foi possível ler o(s) registro(s) selecionado(s): <S1>. Nada foi executado.", {lista});
    return false;
}

// The amounts typed into the payment panel; a box that holds no number is named and refused.
TValoresExecucao TLiquidacaoRegistro::lerValoresPainel(bool& ok)
{
    // Starting from FParcela carries freight and expense through, as they have no boxes in the
    // panel; the four amounts are then overwritten.
    TValoresExecucao v = FParcela;
    ok = true;
    const std::pair<QLineEdit*, Currency*> caixas[] = {{edtExecucaoPagValor, &v.Valor},
                                                       {edtExecucaoPagJuros, &v.Juros},
                                                       {edtExecucaoPagDesconto, &v.Desconto},
                                                       {edtExecucaoPagValorTotal, &v.ValorTotal}};
    // Same order as caixas above, because i advances with that loop to pick the name shown in the
    // message.
    const char* nomes[] = {"Valor", "Juros", "Desconto", "Valor Total a Executar"};
    int i = 0;
    for (auto [caixaValor, destino] : caixas) {
        const auto lido = LerValorDigitado(caixaValor->text().toStdString());
        if (!lido) {
            // Stops at the first bad box. The returned values are then only partly read, so
            // callers must test ok before using them.
            alertar(&tela_, "Alerta#Valor inválido em \"<S1>\": <S2>", {nomes[i], caixaValor->text().toStdString()});
            caixaValor->setFocus();
            ok = false;
            return v;
        }
        *destino = *lido;
        ++i;
    }
    return v;
}

// ---------------------------------------------------------------- payment

void TLiquidacaoRegistro::btnExecRecupClick()
{
    // The row read below is the table's current one, so the positioning has to come first.
    tela_.PosicionaTabelaPrincipal();
    qv::MemTable* t = tela_.DataSet();
    // Each test protects the next one. Without a usable row, l keeps its default values and
    // DecidirPagamento is told so through haLinha.
    const bool haLinha = tela_.lvwListagem->count() > 0 && t && t->active() && !t->isEmpty();
    TLinhaPagamento l;
    if (haLinha) {
        l.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
        l.NotaFiscal_Status = TextoCampo(t, "NotaFiscal_Status");
        l.Devolucao_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Devolucao_Ref"));
        l.Executado = TextoCampo(t, "Executado");
    }
    // The caption of the button is what separates multiple from single payment; changing that text
    // elsewhere requires changing it here.
    const bool multiplo = tela_.lblbtnExecutarPgto->text() == QStringLiteral("Executar Pgto Multiplo");
    const TDecisaoPagamento d = DecidirPagamento(haLinha, l, multiplo);
    switch (d.Acao) {
    case TAcaoPagamento::Recusar: alertar(&tela_, d.Mensagem); return;
    case TAcaoPagamento::Multiplo:
        // One ticked record with a cancelled invoice is enough to refuse the whole multiple
        // payment.
        if (marcadaComNotaCancelada()) {
            alertar(&tela_, kMsgNotaFiscalCancelada);
            return;
        }
        AbrirExecucaoPagamentoMultiplo();
        return;
    case TAcaoPagamento::Executar:
    // Both remaining actions work on a single record and continue to the locking below.
    case TAcaoPagamento::Recuperar: break;
    }
    if (!tela_.DmRegistroCompleto->BloquearRegistro("registro", l.Referencia, false)) return;
    // Stored after the lock was obtained, so liberarRegistroAtual never releases a record that
    // this object failed to lock.
    FRefBloqueada = l.Referencia;
    if (d.Acao == TAcaoPagamento::Executar) {
        AbrirExecucaoPagamento();
    } else if (!tela_.RegistrosSelecionadosAtivos()) {
        RecuperarPagamento();
    } else {
        // Recovery does not start while RegistrosSelecionadosAtivos answers true, so the lock just
        // taken is given back at once.
        liberarRegistroAtual();
    }
}

// Looks up each ticked record in the loaded list and stops at the first with a cancelled invoice.
// An entry that is not a number, or that locate does not find, does not count.
bool TLiquidacaoRegistro::marcadaComNotaCancelada()
{
    qv::MemTable* t = tela_.DataSet();
    if (!t || !t->active() || tela_.ListaRegistrosSelecionados.empty()) return false;
    const int atual = t->recNo();
    bool cancelada = false;
    for (const std::string& r : tela_.ListaRegistrosSelecionados) {
        const auto ref = qv::parseInt64(r);
        if (ref && t->locate("Referencia", qv::Value::integer(*ref)) && NotaFiscalCancelada(TextoCampo(t, "NotaFiscal_Status"))) {
            cancelada = true;
            break;
        }
    }
    // locate moves the current row, so the row that was current is restored for the code that
    // follows.
    if (atual > 0) t->moveTo(atual);
    return cancelada;
}

// Fills the panel for both single and multiple payment. Form, account, bank and description come
// from the record last read into the table, but the amounts come from FParcela, which must
// therefore be set before this is called.
void TLiquidacaoRegistro::preencherPainelPagamento()
{
    qv::MemTable& t = tela_.DmRegistroCompleto->TabelaExecucaoPagamento();
    selecionarForma(cbxExecucaoPagTipoDocumento_Desc, static_cast<std::int32_t>(InteiroCampo(&t, "TipoDocumento_Ref")));
    const std::int64_t conta = InteiroCampo(&t, "PlanoContas_Ref"), banco = InteiroCampo(&t, "Banco_Ref");
    edtExecucaoPagPlanoContas_Ref->setText(conta > 0 ? QString::number(conta) : QString());
    edtExecucaoPagPlanoContas_Desc->setText(Q(TextoCampo(&t, "PlanoContas_Desc")));
    edtExecucaoPagBanco_Ref->setText(banco > 0 ? QString::number(banco) : QString());
    edtExecucaoPagBanco_Desc->setText(Q(TextoCampo(&t, "Banco_Desc")));
    edtExecucaoPagDescricao->setText(Q(TextoCampo(&t, "Descricao")));
    // The amounts on show at the opening are worked out from the stored ones, and may differ from
    // them; FParcela itself is not changed.
    const TValoresExecucao painel = ValoresIniciaisExecucao(FParcela);
    edtExecucaoPagValor->setText(moeda(painel.Valor));
    edtExecucaoPagJuros->setText(moeda(painel.Juros));
    edtExecucaoPagDesconto->setText(moeda(painel.Desconto));
    edtExecucaoPagValorTotal->setText(moeda(painel.ValorTotal));
    lblExecucaoPagTotalRegistro->setText(QStringLiteral("Total do Registro: ") + moeda(painel.ValorTotal));
}

// Opens the panel for the record locked in FRefBloqueada. Filling comes before
// PrepararExecucaoPagamento, which sets the date and enables the boxes.
void TLiquidacaoRegistro::AbrirExecucaoPagamento()
{
    FMultiplo = false;
    if (!tela_.DmRegistroCompleto->ExecutarPagamentoBuscar("id=" + std::to_string(FRefBloqueada))) {
        // Nothing was opened, so the lock must not stay behind.
        liberarRegistroAtual();
        return;
    }
    qv::MemTable& p = tela_.DmRegistroCompleto->TabelaExecucaoPagamento();
    // The values are matched by position: value, interest, discount, total, freight, expense.
    FParcela = {moedaTabela(p, "Valor"), moedaTabela(p, "Juros"), moedaTabela(p, "Desconto"), moedaTabela(p, "ValorTotal"),
                moedaTabela(p, "Frete"), moedaTabela(p, "Despesa")};
    tela_.HabilitarPaineis(false);
    qv::MemTable* linhaLista = tela_.DataSet();
    const std::string iss = TextoIssRetido(moedaTabela(*linhaLista, "ValorIssRetido"), moedaTabela(*linhaLista, "ValorTotal"));
    // A label breaks lines at a line feed, so the carriage returns in the text are converted.
    lblIssRetido->setText(Q(iss).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    lblIssRetido->setVisible(!iss.empty());
    preencherPainelPagamento();
    mostrarPainel(rtgExecucaoPagamento, true);
    PrepararExecucaoPagamento();
}

// Opens the panel for all ticked records as one payment. The amounts are their sum, while form,
// account, bank and description are those of the first ticked record. This path takes no record
// lock.
void TLiquidacaoRegistro::AbrirExecucaoPagamentoMultiplo()
{
    FMultiplo = true;
    tela_.HabilitarPaineis(false);
    lblIssRetido->hide();
    TValoresExecucao soma;
    // An empty selection passes somarMarcados with zero sums, so it is tested separately; front()
    // below is undefined on an empty list.
    if (!somarMarcados(false, soma, nullptr) || tela_.ListaRegistrosSelecionados.empty()) {
        tela_.HabilitarPaineis(true);
        return;
    }
    if (!tela_.DmRegistroCompleto->ExecutarPagamentoBuscar("id=" + tela_.ListaRegistrosSelecionados.front())) {
        tela_.HabilitarPaineis(true);
        return;
    }
    FParcela = soma;
    preencherPainelPagamento();
    mostrarPainel(rtgExecucaoPagamento, true);
    PrepararExecucaoPagamento();
    // These boxes are disabled after PrepararExecucaoPagamento because that method enables them
    // all; in the other order they would stay open for editing.
    rtgAjustarPagVenc->setEnabled(false);
    cbxExecucaoPagTipoDocumento_Desc->setEnabled(false);
    edtExecucaoPagJuros->setEnabled(false);
    // When the ticked records belong to different companies, the total cannot be altered either.
    if (tela_.EmpresaDiferente) edtExecucaoPagValorTotal->setEnabled(false);
}

// Puts the panel in its starting state for a single payment, with today as the payment date and
// the value box closed because RecalcularExecucaoPagamento writes it. It also runs again when a
// refusal asks for it, which resets a date the user had chosen.
void TLiquidacaoRegistro::PrepararExecucaoPagamento()
{
    Label29->setText(Q(TextoFreteDespesa(FParcela.Frete, FParcela.Despesa)));
    edtExecucaoPagPagamento->setDate(ParaQDate(qv::today()));
    rtgAjustarPagVenc->setEnabled(true);
    cbxExecucaoPagTipoDocumento_Desc->setEnabled(true);
    edtExecucaoPagValorTotal->setEnabled(true);
    edtExecucaoPagJuros->setEnabled(true);
    edtExecucaoPagValor->setEnabled(false);
}

// Copies the installment's due date into the payment date. A stored date below 1, such as the 0 of
// an absent column, is no date and changes nothing.
void TLiquidacaoRegistro::lblAjustarPagVencClick()
{
    const TDateTime v = dataTabela(tela_.DmRegistroCompleto->TabelaExecucaoPagamento(), "Vencimento");
    if (v >= 1) edtExecucaoPagPagamento->setDate(ParaQDate(v));
}

// Reads the panel, recalculates against the stored amounts and writes back just the value and the
// total; interest and discount stay as typed. If a box holds no number, lerValoresPainel has
// already shown the alert and nothing is rewritten.
void TLiquidacaoRegistro::RecalcularExecucaoPagamento()
{
    bool ok = false;
    TValoresExecucao painel = lerValoresPainel(ok);
    if (!ok) return;
    painel = RecalcularExecucao(painel, FParcela, FMultiplo);
    edtExecucaoPagValor->setText(moeda(painel.Valor));
    edtExecucaoPagValorTotal->setText(moeda(painel.ValorTotal));
}

// Fills the bank code and description, either from the picker (Mostrar) or from the typed code. An
// empty code or "0" clears both boxes without a message; an unknown code clears them with an
// alert.
void TLiquidacaoRegistro::ConsultarBanco(bool Mostrar)
{
    std::int32_t ref = 0;
    if (Mostrar) {
        // The picker may be unset; that counts as a cancelled pick.
        ref = EscolherBanco ? EscolherBanco() : 0;
        if (ref <= 0) return;   // pick cancelled: nothing changes
    } else {
        const std::string codigo = qv::trim(edtExecucaoPagBanco_Ref->text().toStdString());
        if (codigo.empty() || codigo == "0") {
            edtExecucaoPagBanco_Ref->clear();
            edtExecucaoPagBanco_Desc->clear();
            return;
        }
        // Text that is not a number becomes 0, fails the test ref > 0 below and ends in the
        // not-found alert.
        ref = QString::fromStdString(codigo).toInt();
    }
    // A data module local to this call, so the look-up does not disturb the tables behind the
    // panel.
    TDmBanco dm;
    bool achou = false;
    try {
        // The row returned must carry the very code asked for. The order matters too, since the
        // table is examined just after a successful read.
        achou = ref > 0 && dm.Buscar("id=" + std::to_string(ref)) && dm.Tabela().active() && !dm.Tabela().isEmpty() &&
                InteiroCampo(&dm.Tabela(), "Referencia") == ref;
    } catch (const std::exception&) {
        // A failed read is treated as a code that was not found.
        achou = false;
    }
    if (!achou) {
        edtExecucaoPagBanco_Ref->clear();
        edtExecucaoPagBanco_Desc->clear();
        alertar(&tela_, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Banco"});
        return;
    }
    edtExecucaoPagBanco_Ref->setText(QString::number(ref));
    edtExecucaoPagBanco_Desc->setText(Q(TextoCampo(&dm.Tabela(), "Descricao")));
}

// Works like ConsultarBanco, with one more step: an account that exists must also suit the type of
// the record being paid.
void TLiquidacaoRegistro::ConsultarPlanoContas(bool Mostrar)
{
    std::int32_t ref = 0;
    if (Mostrar) {
        ref = EscolherPlanoContas ? EscolherPlanoContas() : 0;
        if (ref <= 0) return;
    } else {
        const std::string codigo = qv::trim(edtExecucaoPagPlanoContas_Ref->text().toStdString());
        if (codigo.empty() || codigo == "0") {
            edtExecucaoPagPlanoContas_Ref->clear();
            edtExecucaoPagPlanoContas_Desc->clear();
            return;
        }
        ref = QString::fromStdString(codigo).toInt();
    }
    // Code and description are cleared together, so the panel never shows the name of one account
    // beside the lack of a code.
    auto limpar = [&] {
        edtExecucaoPagPlanoContas_Ref->clear();
        edtExecucaoPagPlanoContas_Desc->clear();
    };
    TDmPlanoContas dm;
    bool achou = false;
    try {
        achou = ref > 0 && dm.Buscar("id=" + std::to_string(ref)) && dm.Tabela().active() && !dm.Tabela().isEmpty() &&
                InteiroCampo(&dm.Tabela(), "Referencia") == ref;
    } catch (const std::exception&) {
        achou = false;
    }
    if (!achou) {
        limpar();
        alertar(&tela_, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Classificação"});
        return;
    }
    qv::MemTable& c = dm.Tabela();
    // An empty text means that the account is accepted. The record type comes from the current
    // list row, not from the payment table.
    const std::string recusa =
        ValidarContaExecucao(TextoCampo(&c, "TipoConta"), TextoCampo(&c, "Tipo"), TextoCampo(tela_.DataSet(), "TipoRegistro"));
    if (!recusa.empty()) {
        limpar();
        alertar(&tela_, recusa);
        return;
    }
    edtExecucaoPagPlanoContas_Ref->setText(QString::number(ref));
    edtExecucaoPagPlanoContas_Desc->setText(Q(TextoCampo(&c, "Descricao")));
}

void TLiquidacaoRegistro::btnExecucaoPagamentoOKClick()
{
    QWidget* foco = QApplication::focusWidget();
    // Clicking the label may leave the focus in an amount box, whose editingFinished has then not
    // fired. Recalculating here brings value and total up to date before they are read. The total
    // box is not in the test, so a total typed by hand is not replaced.
    if (foco == edtExecucaoPagValor || foco == edtExecucaoPagJuros || foco == edtExecucaoPagDesconto) RecalcularExecucaoPagamento();
    // While the interest box is enabled, moving the focus to it makes the box being left send
    // editingFinished, so a bank or account code just typed is looked up before it is read below.
    edtExecucaoPagJuros->setFocus();
    bool ok = false;
    const TValoresExecucao v = lerValoresPainel(ok);
    if (!ok) return;
    qv::MemTable& p = tela_.DmRegistroCompleto->TabelaExecucaoPagamento();
    qv::MemTable* linhaLista = tela_.DataSet();
    const TDateTime pagamento = DeQDate(edtExecucaoPagPagamento->date());
    // An empty message means accepted. Otherwise the result also says whether the panel must be
    // prepared again and whether the focus should go to the total.
    const TRecusaExecucao recusa = ValidarExecucao(pagamento, dataTabela(p, "DataCadastro"), TextoCampo(linhaLista, "TipoRegistro"), v);
    if (!recusa.Mensagem.empty()) {
        alertar(&tela_, recusa.Mensagem);
        if (recusa.Repreparar) PrepararExecucaoPagamento();
        if (!recusa.Foco.empty()) edtExecucaoPagValorTotal->setFocus();
        return;
    }
    // Taken before the save and the refresh, while the list row is still the one being paid.
    const bool duplicacao = GeraDuplicacao(TextoCampo(linhaLista, "TipoDuplicacao"));
    TClassExecucaoPagamento e;
    // In a multiple payment this is the first ticked record; the others travel as the items added
    // by adicionarItens.
    e.Referencia = static_cast<std::int32_t>(InteiroCampo(&p, "Referencia"));
    e.DataCadastro = dataTabela(p, "DataCadastro");
    e.TipoDocumento_Ref = formaEscolhida(cbxExecucaoPagTipoDocumento_Desc);
    e.TipoDocumento_Desc = cbxExecucaoPagTipoDocumento_Desc->currentText().toStdString();
    e.Vencimento = dataTabela(p, "Vencimento");
    e.Pagamento = pagamento;
    e.Executado = "Sim";
    e.PlanoContas_Ref = edtExecucaoPagPlanoContas_Ref->text().toInt();
    e.PlanoContas_Desc = edtExecucaoPagPlanoContas_Desc->text().toStdString();
    e.Banco_Ref = edtExecucaoPagBanco_Ref->text().toInt();
    e.Banco_Desc = edtExecucaoPagBanco_Desc->text().toStdString();
    e.Valor = v.Valor;
    e.Juros = v.Juros;
    e.Desconto = v.Desconto;
    e.ValorTotal = v.ValorTotal;
    // Freight and expense are not editable in the panel, so they come from the stored amounts.
    e.Frete = FParcela.Frete;
    e.Despesa = FParcela.Despesa;
    e.Transportadora_Ref = static_cast<std::int32_t>(InteiroCampo(&p, "Transportadora_Ref"));
    e.Descricao = edtExecucaoPagDescricao->text().toStdString();
    e.Usuario = refUsuario();
    // The ticks are read here, before recarregarLista empties them.
    adicionarItens(e);
    mostrarPainel(rtgExecucaoPagamento, false);
    // Noted before the reload so that the list can return to this record afterwards.
    const std::int32_t atual = static_cast<std::int32_t>(InteiroCampo(linhaLista, "Referencia"));
    if (tela_.DmRegistroCompleto->ExecucaoPagamentoAlterar(e)) {
        if (duplicacao)
            alertar(&tela_, "Alerta#Este pagamento gerou duplicação de registro. Clique em BUSCAR para atualizar os registros.");
        tela_.HabilitarPaineis(true);
        zerarTotaisPagina();
        // A single payment refreshes just its own row; a multiple one touches many rows and needs
        // the whole search again.
        if (tela_.ListaRegistrosSelecionados.empty()) {
            tela_.AtualizarRegistroAtual();
        } else {
            // The position to return to has to be set before the search that will use it.
            tela_.SetarRetornoPosicao(atual);
            recarregarLista();
        }
    } else {
        // The save was refused, so the panel comes back with what the user had typed.
        mostrarPainel(rtgExecucaoPagamento, true);
    }
    if (tela_.ListaRegistrosSelecionados.empty()) liberarRegistroAtual();
}

// Closes the panel without saving. Releasing matters for a single payment, which holds a lock; in
// a multiple one nothing was locked.
void TLiquidacaoRegistro::btnExecucaoPagamentoCancelaClick()
{
    tela_.HabilitarPaineis(true);
    mostrarPainel(rtgExecucaoPagamento, false);
    if (tela_.ListaRegistrosSelecionados.empty()) liberarRegistroAtual();
}

// Undoes a payment after the user confirms it: the record is read again and sent back with its own
// amounts and dates, but with Executado set to "Não". No items are added, so it affects the locked
// record alone.
void TLiquidacaoRegistro::RecuperarPagamento()
{
    if (TExibirMensagem::Exibir(&tela_, "Confirma#Deseja realmente recuperar este pagamento?") == mrSim) {
        const std::int32_t ref = FRefBloqueada;
        // Read into the second data module, which leaves the table behind the payment panel as it
        // was.
        if (DmRegistroCompletoResgata->ExecutarPagamentoBuscar("id=" + std::to_string(ref))) {
            qv::MemTable& p = DmRegistroCompletoResgata->TabelaExecucaoPagamento();
            TClassExecucaoPagamento e;
            e.Referencia = ref;
            e.TipoDocumento_Ref = static_cast<std::int32_t>(InteiroCampo(&p, "TipoDocumento_Ref"));
            e.TipoDocumento_Desc = TextoCampo(&p, "TipoDocumento_Desc");
            e.Vencimento = dataTabela(p, "Vencimento");
            e.Pagamento = dataTabela(p, "Pagamento");
            e.PlanoContas_Ref = static_cast<std::int32_t>(InteiroCampo(&p, "PlanoContas_Ref"));
            e.Banco_Ref = static_cast<std::int32_t>(InteiroCampo(&p, "Banco_Ref"));
            e.Valor = moedaTabela(p, "Valor");
            e.Juros = moedaTabela(p, "Juros");
            e.Desconto = moedaTabela(p, "Desconto");
            e.ValorTotal = moedaTabela(p, "ValorTotal");
            e.Frete = moedaTabela(p, "Frete");
            e.Despesa = moedaTabela(p, "Despesa");
            e.Descricao = TextoCampo(&p, "Descricao");
            e.Executado = "Não";
            e.Usuario = refUsuario();
            if (DmRegistroCompletoResgata->ExecucaoPagamentoAlterar(e)) {
                alertar(&tela_, "Alerta#Recuperação de pagamento realizada com sucesso.");
                tela_.AtualizarRegistroAtual();
            }
        }
    }
    // Reached after a refusal by the user, a failed read or a save alike, so the lock does not
    // depend on the outcome.
    if (tela_.ListaRegistrosSelecionados.empty()) liberarRegistroAtual();
}

// ---------------------------------------------------------------- account closing

void TLiquidacaoRegistro::CarregarTransportadoras()
{
    // The combo and RefTransportadora share an index. Both begin with a blank entry of reference
    // 0, which lets the user choose no carrier, and rows without a positive reference are skipped
    // in both.
    cbxFechamentoTransportadora->clear();
    RefTransportadora.clear();
    cbxFechamentoTransportadora->addItem(QString());
    RefTransportadora.push_back(0);
    qv::MemTable& t = DmTransportadora->Tabela();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            if (InteiroCampo(&t, "Referencia") <= 0) continue;
            RefTransportadora.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")));
            cbxFechamentoTransportadora->addItem(Q(TextoCampo(&t, "RazaoSocial")));
        }
    cbxFechamentoTransportadora->setCurrentIndex(0);
}

// Asks the data module whether the ticked installments can be closed together. It runs before the
// closing is read, so the table may still be inactive; the request then carries just the user and
// the items.
bool TLiquidacaoRegistro::VerificarParcelasFechamento()
{
    TClassExecucaoPagamento e;
    qv::MemTable& f = tela_.DmRegistroCompleto->TabelaFechamentoConta();
    if (f.active() && !f.isEmpty()) {
        e.Referencia = static_cast<std::int32_t>(InteiroCampo(&f, "Referencia"));
        e.Vencimento = DeQDate(edtFechamentoContaVencimento->date());
    }
    e.Usuario = refUsuario();
    adicionarItens(e);
    return tela_.DmRegistroCompleto->FechamentoContaVerificarParcelas(e);
}

// Serves one button with two meanings, told apart by its caption: recover an existing closing, or
// start a new one from the ticked records. Starting validates the selection, checks the
// installments, sums the amounts and opens the panel.
void TLiquidacaoRegistro::lblbtnFechamentoContaClick()
{
    try {
        // The callback rebuilds the carrier combo and its reference list from a read repeated at
        // each click.
        DmTransportadora->Buscar("", {}, [this] { CarregarTransportadoras(); });
    } catch (const std::exception&) {
        // A failed read of the carriers changes nothing.
    }
    tela_.PosicionaTabelaPrincipal();
    qv::MemTable* t = tela_.DataSet();
    if (tela_.lvwListagem->count() == 0 || !t || !t->active() || t->isEmpty() || InteiroCampo(t, "Referencia") < 1) {
        alertar(&tela_, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return;
    }
    QFrame* btn = tela_.BotoesAcessorios["btnFechamentoConta"];
    auto* rotuloBotao = btn ? btn->findChild<TLabelClicavel*>(QStringLiteral("lblbtnFechamentoConta")) : nullptr;
    // A caption that begins with "Rec" selects recovery. If the button or its label is not found,
    // the click is handled as a new closing.
    if (rotuloBotao && rotuloBotao->text().startsWith(QStringLiteral("Rec"))) {
        if (tela_.RegistrosSelecionadosAtivos()) return;
        TLinhaFechamento l;
        l.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
        l.NotaFiscal_Ref = static_cast<std::int32_t>(InteiroCampo(t, "NotaFiscal_Ref"));
        l.NotaFiscal_Status = TextoCampo(t, "NotaFiscal_Status");
        l.Executado = TextoCampo(t, "Executado");
        l.Origem = TextoCampo(t, "Origem");
        const TDecisaoRecuperacao d = DecidirRecuperacaoFechamento(l);
        // Most refusals end here with their message and no other effect. The one with
        // kMsgErroRecuperarFechamento goes on, so that the list is also reloaded after the
        // message.
        if (d.Acao == TRecuperacaoFechamento::Recusar && d.Mensagem != kMsgErroRecuperarFechamento) {
            alertar(&tela_, d.Mensagem);
            return;
        }
        tela_.HabilitarPaineis(false);
        try {
            if (d.Acao == TRecuperacaoFechamento::Recusar) {
                alertar(&tela_, d.Mensagem);
            } else if (TExibirMensagem::Exibir(&tela_, "Confirma#Deseja realmente recuperar este Fechamento de Conta?") == mrSim) {
                if (tela_.DmRegistroCompleto->FechamentoContaDeletar(std::to_string(l.Referencia)))
                    alertar(&tela_, "Alerta#Fechamento de Conta recuperado com sucesso.");
                else
                    alertar(&tela_, kMsgErroRecuperarFechamento);
            }
        } catch (...) {
            // The panels are enabled again before the error continues, otherwise the screen would
            // stay blocked after a failure.
            tela_.HabilitarPaineis(true);
            throw;
        }
        tela_.HabilitarPaineis(true);
        // The reload happens after success, failure or a "no" from the user.
        recarregarLista();
        return;
    }
    // An empty text lets the closing go on; the count of ticked records is among the things
    // checked.
    const std::string recusa =
        ValidarInicioFechamento(tela_.ListaRegistrosSelecionados.size(), tela_.PermiteFechamento, tela_.OrigemTransferencia);
    if (!recusa.empty()) {
        alertar(&tela_, recusa);
        return;
    }
    if (!VerificarParcelasFechamento()) return;
    tela_.HabilitarPaineis(false);
    TValoresExecucao soma;
    std::int32_t transportadora = 0;
    // The sum comes first and uses the second data module. Then the first ticked record is read
    // into the screen's table, from which the panel takes its form, account, bank and due date.
    if (!somarMarcados(true, soma, &transportadora) ||
        !tela_.DmRegistroCompleto->FechamentoContaBuscar("id=" + tela_.ListaRegistrosSelecionados.front())) {
        tela_.HabilitarPaineis(true);
        return;
    }
    // Has to precede preencherPainelFechamento, which shows the amounts from FParcela.
    FParcela = soma;
    preencherPainelFechamento();
    lblFechamentoContaFreteDespesa->setText(Q(TextoFreteDespesa(soma.Frete, soma.Despesa)));
    // Finds the combo entry of the carrier. With references 0, 4 and 9, carrier 9 selects entry 2.
    // Without a carrier the loop does not run and -1 leaves the combo with no selection, which the
    // OK handler reads as 0.
    int escolhido = -1;
    for (std::size_t i = 0; transportadora > 0 && i < RefTransportadora.size(); ++i)
        if (RefTransportadora[i] == transportadora) escolhido = static_cast<int>(i);
    cbxFechamentoTransportadora->setCurrentIndex(escolhido);
    mostrarPainel(rtgFechamentoConta, true);
}

void TLiquidacaoRegistro::preencherPainelFechamento()
{
    qv::MemTable& f = tela_.DmRegistroCompleto->TabelaFechamentoConta();
    selecionarForma(cbxFechamentoContaTipoDocumento_Desc, static_cast<std::int32_t>(InteiroCampo(&f, "TipoDocumento_Ref")));
    // Kept in members because the panel shows just the descriptions of the account and the bank.
    FFechamentoPlanoContasRef = static_cast<std::int32_t>(InteiroCampo(&f, "PlanoContas_Ref"));
    FFechamentoBancoRef = static_cast<std::int32_t>(InteiroCampo(&f, "Banco_Ref"));
    edtFechamentoContaPlanoContas_Desc->setText(Q(TextoCampo(&f, "PlanoContas_Desc")));
    edtFechamentoContaBanco_Desc->setText(Q(TextoCampo(&f, "Banco_Desc")));
    const TDateTime venc = dataTabela(f, "Vencimento");
    // A record without a due date gets today's.
    edtFechamentoContaVencimento->setDate(ParaQDate(venc >= 1 ? venc : qv::today()));
    edtFechamentoContaValor->setText(moeda(FParcela.Valor));
    edtFechamentoContaJuros->setText(moeda(FParcela.Juros));
    edtFechamentoContaDesconto->setText(moeda(FParcela.Desconto));
    edtFechamentoContaValorTotal->setText(moeda(FParcela.ValorTotal));
    lblFechamentoContaTotalRegistro->setText(QStringLiteral("Total do Registro: ") + moeda(FParcela.ValorTotal));
}

// Validates the due date against the registration date and today, then sends the closing with all
// ticked records as items. The panel stays open when the date is refused or the save fails, so the
// user can correct it and try again.
void TLiquidacaoRegistro::lblbtnFechamentoContaOkClick()
{
    edtFechamentoContaVencimento->setFocus();
    qv::MemTable& f = tela_.DmRegistroCompleto->TabelaFechamentoConta();
    const TDateTime vencimento = DeQDate(edtFechamentoContaVencimento->date());
    const std::string recusa = ValidarVencimentoFechamento(vencimento, dataTabela(f, "DataCadastro"), qv::today());
    if (!recusa.empty()) {
        alertar(&tela_, recusa);
        return;
    }
    const int i = cbxFechamentoTransportadora->currentIndex();
    // No selection, like the blank entry, gives 0.
    const std::int32_t transportadora =
        i >= 0 && static_cast<std::size_t>(i) < RefTransportadora.size() ? RefTransportadora[i] : 0;
    TClassExecucaoPagamento e;
    e.Referencia = static_cast<std::int32_t>(InteiroCampo(&f, "Referencia"));
    e.DataCadastro = dataTabela(f, "DataCadastro");
    e.TipoDocumento_Ref = formaEscolhida(cbxFechamentoContaTipoDocumento_Desc);
    e.TipoDocumento_Desc = cbxFechamentoContaTipoDocumento_Desc->currentText().toStdString();
    e.Vencimento = vencimento;
    e.PlanoContas_Ref = FFechamentoPlanoContasRef;
    e.PlanoContas_Desc = edtFechamentoContaPlanoContas_Desc->text().toStdString();
    e.Banco_Ref = FFechamentoBancoRef;
    e.Banco_Desc = edtFechamentoContaBanco_Desc->text().toStdString();
    // The amounts are taken from FParcela and not from the boxes, which are read-only and hold the
    // same sums as formatted text.
    e.Valor = FParcela.Valor;
    e.Juros = FParcela.Juros;
    e.Desconto = FParcela.Desconto;
    e.ValorTotal = FParcela.ValorTotal;
    e.Frete = FParcela.Frete;
    e.Despesa = FParcela.Despesa;
    // The closing is recorded as not yet paid, whereas the payment panel sends "Sim".
    e.Executado = "Não";
    e.Usuario = refUsuario();
    e.Transportadora_Ref = transportadora;
    adicionarItens(e);
    if (!tela_.DmRegistroCompleto->FechamentoContaAlterar(e)) return;
    mostrarPainel(rtgFechamentoConta, false);
    tela_.HabilitarPaineis(true);
    zerarTotaisPagina();
    // Last step, since it clears the ticks that were sent as items.
    recarregarLista();
}

// Opening this panel locks no record, so unlike the payment's cancel there is nothing to release.
void TLiquidacaoRegistro::lblbtnFechamentoContaCancelaClick()
{
    tela_.HabilitarPaineis(true);
    mostrarPainel(rtgFechamentoConta, false);
}

// ---------------------------------------------------------------- registration

void RegistrarLiquidacaoRegistro()
{
    // Ties the two buttons to their handlers by name. De creates the object and its panels at the
    // first click on a screen and returns the same one afterwards.
    RegistrarComandoRegistro("btnExecutarPgto", [](TfrmRegistroCompleto& t) { TLiquidacaoRegistro::De(t).btnExecRecupClick(); });
    RegistrarComandoRegistro("btnFechamentoConta",
                             [](TfrmRegistroCompleto& t) { TLiquidacaoRegistro::De(t).lblbtnFechamentoContaClick(); });
}
