/*
 * Keeps a commercial record's extra data (dates, amounts, freight, sellers, bank, account class,
 * extra companies, repetition, cost centres) in tabs, and gives it to the record form through
 * Retorno and Set methods. Most values live only in the widgets: amounts stay as text and are
 * parsed when read. The reference combos pair their items by position with a vector of record
 * numbers, filled in callbacks that AtualizarDados starts. Leaving an amount or changing the
 * freight type leads to Recalcular, which has the attached record form work out its total again.
 * The record's type and model must be known before the lists that depend on them are filled.
 */
#include "uFrmRegistroComplemento.h"

#include "number_format.h"

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "text.h"
#include "uCentroCustoRegistro.h"
#include "uConfigG.h"
#include "uDmBanco.h"
#include "uDmPlanoContas.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uTelaRegistro.h"

namespace {

// Caption of the item that PreencherFretesTipo pairs with reference -1; the rest of the code
// recognises external freight by that number, not by this text.
const char* const kFreteExterno = "Frete Externo";
// The order is fixed by use: SetPerfilMovimentacao selects by index, and the two RetornoMovimenta
// methods compare the combo's text with entries 1 and 2. Moving an entry would swap the meaning of
// records already saved.
const char* const kPerfis[] = {"Financeiro e estoque", "Somente financeiro", "Somente baixa de estoque"};

// Meant for both sides of a comparison, so that " Ativo " and "ATIVO" count as the same text.
std::string Normalizado(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

} // namespace

// ---------------------------------------------------------------- creation

QLineEdit* TfrmRegistroComplemento::novaEntrada(QWidget* pai, const char* nome, bool moeda, bool percentual)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // When both flags are set, moeda wins. The exit handlers attached here have to be in place
    // before ligarEntradas, which wraps them with the form's own steps.
    if (moeda) {
        AnexarHandler(e, "edtCurrencyKeyDown");
        AnexarHandler(e, "edtCurrencyExit");
    } else if (percentual) {
        AnexarHandler(e, "edtCurrencyPercentualKeyDown");
        AnexarHandler(e, "edtCurrencyPercentualExit");
    }
    return e;
}

TfrmRegistroComplemento::TfrmRegistroComplemento(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmBanco(std::make_unique<TDmBanco>()),
      DmPlanoContas(std::make_unique<TDmPlanoContas>())
{
    setObjectName(QStringLiteral("frmRegistroComplemento"));
    ApresentarTitulo(QStringLiteral("Complemento"));
    rtgFrmPadraoTitulo->setStyleSheet(QStringLiteral("background: %1;").arg(CorCss(0xFFB8860B)));

    tbcComplemento = new QTabWidget(lytPrincipal);
    tbcComplemento->setObjectName(QStringLiteral("tbcComplemento"));
    lytPrincipalLayout->addWidget(tbcComplemento, 1);

    criarAbaDadosGerais();
    criarAbaDadosAdicionais();
    criarAbaDuplicacao();
    criarAbaCentroCusto();
    // Runs after the tabs are built, since it wraps handlers and connects signals of widgets they
    // create. The items added so far therefore trigger none of the form's change handlers.
    ligarEntradas();
    if (TFuncoesAdicionais::AppBaseLocal()) {
        DmBanco->CriarTabelaLocal(TDmBanco::kTabela, 1, "Descricao", "ultalteracao", false);
        DmPlanoContas->CriarTabelaLocal(TDmPlanoContas::kTabela, 1, "Descricao", "ultalteracao", false);
    }
    SetPerfilMovimentacao("Sim", "Sim");
    CarregarFases();
    // Lets eventFilter see the resizes of lytPrincipal, which AjustarLayout needs to choose
    // between filling the area and centring the tabs.
    lytPrincipal->installEventFilter(this);
}

// "Dados Gerais".
void TfrmRegistroComplemento::criarAbaDadosGerais()
{
    tabDadosGerais = new QWidget(tbcComplemento);
    auto* g = new QGridLayout(tabDadosGerais);
    int linha = 0;
    // The label goes on the row linha holds at that moment. The widget in column 3 is added with
    // linha++, which closes the row, so a label must be created before its own widget.
    auto rotulo = [&](const char* texto, int coluna) { g->addWidget(new QLabel(QString::fromUtf8(texto), tabDadosGerais), linha, coluna); };
    auto data = [&](const char* nome) {
        auto* d = new QDateEdit(QDate::currentDate(), tabDadosGerais);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    auto combo = [&](const char* nome) {
        auto* c = new QComboBox(tabDadosGerais);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    rotulo("Data", 0);
    edtDataEmissao = data("edtDataEmissao");
    g->addWidget(edtDataEmissao, linha, 1);
    rotulo("Descrição *", 2);
    edtDescricao = novaEntrada(tabDadosGerais, "edtDescricao", false, false);
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    g->addWidget(edtDescricao, linha++, 3);
    rotulo("Nº Documento", 0);
    edtDocumento = novaEntrada(tabDadosGerais, "edtDocumento", false, false);
    g->addWidget(edtDocumento, linha, 1);
    rotulo("Valor (Sub Total) *", 2);
    edtValor = novaEntrada(tabDadosGerais, "edtValor", true, false);
    SetTag(edtValor, 1);
    SetHint(edtValor, QStringLiteral("Valor (Sub Total)"));
    g->addWidget(edtValor, linha++, 3);
    rotulo("Juros", 0);
    edtStrJuros = novaEntrada(tabDadosGerais, "edtStrJuros", false, true);
    g->addWidget(edtStrJuros, linha, 1);
    rotulo("Desconto", 2);
    edtStrDesconto = novaEntrada(tabDadosGerais, "edtStrDesconto", false, true);
    g->addWidget(edtStrDesconto, linha++, 3);
    rotulo("Desconto Financeiro", 0);
    edtDescontoFinanceiro = novaEntrada(tabDadosGerais, "edtDescontoFinanceiro", false, true);
    g->addWidget(edtDescontoFinanceiro, linha, 1);
    rotulo("Vendedor", 2);
    cbxVendedor = combo("cbxVendedor");
    g->addWidget(cbxVendedor, linha++, 3);
    rotulo("Vendedor Auxiliar", 0);
    cbxVendedorAuxiliar = combo("cbxVendedorAuxiliar");
    g->addWidget(cbxVendedorAuxiliar, linha, 1);
    rotulo("Tipo Frete", 2);
    cbxFreteTipo = combo("cbxFreteTipo");
    g->addWidget(cbxFreteTipo, linha++, 3);
    rotulo("Frete", 0);
    edtFrete = novaEntrada(tabDadosGerais, "edtFrete", true, false);
    g->addWidget(edtFrete, linha, 1);
    rotulo("Despesas Acessórias", 2);
    edtDespesa = novaEntrada(tabDadosGerais, "edtDespesa", true, false);
    g->addWidget(edtDespesa, linha++, 3);
    rotulo("Transportadora", 0);
    cbxTransportadora = combo("cbxTransportadora");
    g->addWidget(cbxTransportadora, linha, 1);
    rotulo("Data Previsão Entrega", 2);
    edtDataPrevisaoEntrega = data("edtDataPrevisaoEntrega");
    g->addWidget(edtDataPrevisaoEntrega, linha++, 3);
    rotulo("Classificação Conta", 0);
    cbxClassificacaoConta = combo("cbxClassificacaoConta");
    g->addWidget(cbxClassificacaoConta, linha, 1);
    rotulo("Banco", 2);
    cbxBanco = combo("cbxBanco");
    g->addWidget(cbxBanco, linha++, 3);
    rotulo("Competência", 0);
    edtCompetencia = data("edtCompetencia");
    g->addWidget(edtCompetencia, linha, 1);
    rotulo("Ordem de Compra", 2);
    edtOrdemCompra = novaEntrada(tabDadosGerais, "edtOrdemCompra", false, false);
    g->addWidget(edtOrdemCompra, linha++, 3);
    rotulo("Fase do Pedido", 0);
    cbxFase = combo("cbxFase");
    g->addWidget(cbxFase, linha, 1);
    rotulo("Movimentação do registro", 2);
    cbxPerfilMovimentacao = combo("cbxPerfilMovimentacao");
    for (const char* p : kPerfis) cbxPerfilMovimentacao->addItem(QString::fromUtf8(p));
    g->addWidget(cbxPerfilMovimentacao, linha++, 3);
    rotulo("Observação", 0);
    memObservacao = new QPlainTextEdit(tabDadosGerais);
    memObservacao->setObjectName(QStringLiteral("memObservacao"));
    g->addWidget(memObservacao, linha++, 1, 1, 3);
    tbcComplemento->addTab(tabDadosGerais, QStringLiteral("Dados Gerais"));
}

// "Dados Adicionais".
void TfrmRegistroComplemento::criarAbaDadosAdicionais()
{
    tabDadosAdicionais = new QWidget(tbcComplemento);
    auto* a = new QGridLayout(tabDadosAdicionais);
    // Builds one line of value, company code, picker button and company name, and hands the three
    // inputs back through the reference parameters. nome forms the object names and stays plain
    // ASCII ("Balanca" gives edtBalancaValor), while tipo is the key passed to
    // ConsultarEmpresaAdicional and keeps its accent ("Balança").
    auto adicional = [&](int l, const char* titulo, const char* nome, QLineEdit*& codigo, QLineEdit*& razao, QLineEdit*& valor,
                         const char* tipo) {
        a->addWidget(new QLabel(QString::fromUtf8(std::string("Valor ") + titulo), tabDadosAdicionais), l, 0);
        valor = novaEntrada(tabDadosAdicionais, (std::string("edt") + nome + "Valor").c_str(), true, false);
        a->addWidget(valor, l, 1);
        a->addWidget(new QLabel(QString::fromUtf8(std::string("Emp. ") + titulo), tabDadosAdicionais), l, 2);
        codigo = novaEntrada(tabDadosAdicionais, (std::string("edt") + nome + "Empresa").c_str(), false, false);
        AnexarHandler(codigo, "edtIntegerKeyDown");
        a->addWidget(codigo, l, 3);
        auto botao = CriarBotaoComando(tabDadosAdicionais, Q(std::string("btn") + nome + "Empresa"),
                                       Q(std::string("lblbtn") + nome + "Empresa"), QStringLiteral("..."));
        AjustarBotaoComando(botao.rtg, true, 32);
        a->addWidget(botao.rtg, l, 4);
        a->addWidget(new QLabel(QString::fromUtf8(std::string("Razão Social ") + titulo), tabDadosAdicionais), l, 5);
        razao = new QLineEdit(tabDadosAdicionais);
        razao->setObjectName(Q(std::string("edt") + nome + "Razao"));
        razao->setReadOnly(true);
        a->addWidget(razao, l, 6);
        // A copy of its own, because the two handlers below run long after this helper has
        // returned.
        const std::string t = tipo;
        connect(botao.lbl, &TLabelClicavel::clicked, this, [this, t] { Executar(nullptr, [&] { ConsultarEmpresaAdicional(t, false); }); });
        // Leaving the code checks it without a dialog (true), while the button above opens the
        // picker (false). Both write to the same pair of inputs.
        Controlador()->Handlers(codigo).exit = [this, t](QWidget*) { Executar(nullptr, [&] { ConsultarEmpresaAdicional(t, true); }); };
    };
    adicional(0, "Sacaria", "Sacaria", edtSacariaEmpresa, edtSacariaRazao, edtSacariaValor, "Sacaria");
    adicional(1, "Descarga", "Descarga", edtDescargaEmpresa, edtDescargaRazao, edtDescargaValor, "Descarga");
    adicional(2, "Balança", "Balanca", edtBalancaEmpresa, edtBalancaRazao, edtBalancaValor, "Balança");
    a->setRowStretch(3, 1);
    tbcComplemento->addTab(tabDadosAdicionais, QStringLiteral("Dados Adicionais"));
}

// "Duplicação".
void TfrmRegistroComplemento::criarAbaDuplicacao()
{
    tabDuplicacao = new QWidget(tbcComplemento);
    auto* d = new QVBoxLayout(tabDuplicacao);
    d->addWidget(new QLabel(QStringLiteral("Tipo Duplicação do Registro"), tabDuplicacao));
    cbxTipoDuplicacao = new QComboBox(tabDuplicacao);
    cbxTipoDuplicacao->setObjectName(QStringLiteral("cbxTipoDuplicacao"));
    // RetornoTipoDuplicacao returns these captions and SetTipoDuplicacao finds them again by text,
    // so rewording one would leave values stored under the old caption unmatched. "Sem Duplicação"
    // must stay first, as Zerar goes back to index 0.
    cbxTipoDuplicacao->addItems({QStringLiteral("Sem Duplicação"), QStringLiteral("Semanal"), QStringLiteral("Quinzenal"),
                                 QStringLiteral("Mensal"), QStringLiteral("Anual")});
    d->addWidget(cbxTipoDuplicacao);
    d->addWidget(new QLabel(QStringLiteral("Numero de Parcelas"), tabDuplicacao));
    edtNumeroParcelas = novaEntrada(tabDuplicacao, "edtNumeroParcelas", false, false);
    AnexarHandler(edtNumeroParcelas, "edtIntegerKeyDown");
    d->addWidget(edtNumeroParcelas);
    for (const char* nota : {"* O novo registro será criado após a execução do pagamento atual",
                             "* Duplicação não disponível para os itens da aba Dados Adicionais",
                             "* Duplicação disponível apenas para registros com parcela única",
                             "* Preencher o Numero de Parcelas apenas se tiver um numero fixo para a Duplicação"})
        d->addWidget(new QLabel(QString::fromUtf8(nota), tabDuplicacao));
    d->addStretch(1);
    tbcComplemento->addTab(tabDuplicacao, QStringLiteral("Duplicação"));
}

// "Centro de Custo".
void TfrmRegistroComplemento::criarAbaCentroCusto()
{
    tabCentroCusto = new QWidget(tbcComplemento);
    auto* c = new QVBoxLayout(tabCentroCusto);
    auto* comandos = new QHBoxLayout();
    auto inserir = CriarBotaoComando(tabCentroCusto, "btnCentroCustoInserir", "lblbtnCentroCustoInserir", "Inserir Centro de Custo");
    auto excluir = CriarBotaoComando(tabCentroCusto, "btnCentroCustoExcluir", "lblbtnCentroCustoExcluir", "Excluir Centro de Custo");
    AjustarBotaoComando(inserir.rtg, true, 160);
    AjustarBotaoComando(excluir.rtg, true, 160);
    comandos->addWidget(inserir.rtg);
    comandos->addWidget(excluir.rtg);
    comandos->addStretch(1);
    comandos->addWidget(new QLabel(QStringLiteral("% Total"), tabCentroCusto));
    lblPercentualTotal = new QLabel(tabCentroCusto);
    lblPercentualTotal->setObjectName(QStringLiteral("lblPercentualTotal"));
    comandos->addWidget(lblPercentualTotal);
    c->addLayout(comandos);
    lbRegistroCentroCusto = new QListWidget(tabCentroCusto);
    lbRegistroCentroCusto->setObjectName(QStringLiteral("lbRegistroCentroCusto"));
    // Rows are marked with the tick in their own frame, so the list's selection would be a second,
    // unused kind of marking.
    lbRegistroCentroCusto->setSelectionMode(QAbstractItemView::NoSelection);
    c->addWidget(lbRegistroCentroCusto, 1);
    tbcComplemento->addTab(tabCentroCusto, QStringLiteral("Centro de Custo"));
    connect(inserir.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblbtnCentroCustoInserirClick(); }); });
    connect(excluir.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblbtnCentroCustoExcluirClick(); }); });
}

// Leaving inputs: the money behaviour first, then this tab's own step; the lists' changes.
void TfrmRegistroComplemento::ligarEntradas()
{
    auto aoSair = [this](QWidget* w, std::function<void()> proprio) {
        auto& h = Controlador()->Handlers(w);
        // The earlier handler is copied before h.exit is replaced. Calling h.exit from inside the
        // new handler would call that same handler again without end.
        auto anterior = h.exit;
        h.exit = [this, anterior, proprio](QWidget* s) {
            if (anterior) anterior(s);
            Executar(nullptr, proprio);
        };
    };
    aoSair(edtValor, [this] { edtValorExit(); });
    aoSair(edtFrete, [this] { edtFreteExit(); });
    aoSair(edtDespesa, [this] { edtDespesaExit(); });
    aoSair(edtStrJuros, [this] { edtStrJurosExit(); });
    aoSair(edtStrDesconto, [this] { edtStrDescontoExit(); });
    aoSair(edtDescontoFinanceiro, [this] { edtDescontoFinanceiroExit(); });
    aoSair(edtDescricao, [this] { edtDescricaoExit(); });
    aoSair(edtDataEmissao, [this] { edtDataEmissaoExit(); });
    aoSair(edtDataPrevisaoEntrega, [this] { edtDataPrevisaoEntregaExit(); });

    // This signal is also raised when code changes the index. PreencherFretesTipo and Zerar block
    // it for that reason, while SetFreteTipoRef lets it through, so selecting another type from a
    // record runs the freight calculation too.
    connect(cbxFreteTipo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { Executar(nullptr, [&] { cbxFreteTipoChange(); }); });
    // The repetition combo shares the freight type's change handler.
    connect(cbxTipoDuplicacao, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { Executar(nullptr, [&] { cbxFreteTipoChange(); }); });
    connect(cbxPerfilMovimentacao, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { Executar(nullptr, [&] { AlterouEstoque(); }); });
}

bool TfrmRegistroComplemento::eventFilter(QObject* o, QEvent* e)
{
    if (o == lytPrincipal && e->type() == QEvent::Resize) AjustarLayout();
    return TfrmPadrao::eventFilter(o, e);
}

// Below 500 pixels in height the tabs take the whole area; from 500 on they are centred and
// limited in size. With a minimum hint of 600 by 480, for example, the limit becomes 600 by 509:
// the larger of hint and default is taken for width and height separately.
void TfrmRegistroComplemento::AjustarLayout()
{
    if (lytPrincipal->height() < 500) {
        tbcComplemento->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // An empty alignment removes the centring set by the other branch, so the widget stretches
        // over the whole layout cell again.
        lytPrincipalLayout->setAlignment(tbcComplemento, Qt::Alignment());
    } else {
        // 544 by 509, or what the form needs when its captions and lists take more in this font
        const QSize precisa = tbcComplemento->minimumSizeHint();
        tbcComplemento->setMaximumSize(std::max(544, precisa.width()), std::max(509, precisa.height()));
        lytPrincipalLayout->setAlignment(tbcComplemento, Qt::AlignCenter);
    }
}

// Defaulted here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TfrmRegistroComplemento::~TfrmRegistroComplemento() = default;

// ---------------------------------------------------------------- helpers

void TfrmRegistroComplemento::Recalcular()
{
    // Without an attached record form there is no total to work out, so the tabs can be filled on
    // their own.
    if (FfrmPadrao) FfrmPadrao->CalculoValorTotal(true, false, true);
}

void TfrmRegistroComplemento::AlterouEstoque()
{
    if (OnEstoqueChange) OnEstoqueChange();
}

Currency TfrmRegistroComplemento::valorDe(const QLineEdit* e) const
{
    // As typed or shown, thousands full stops in their places ("1.234,56" is no 0); a text that is
    // no number is refused on leaving the input and on the record's save (RecusaValorDigitado).
    return TFuncoesApoio::LerValorDigitado(e->text().trimmed().toStdString()).value_or(Currency());
}

// The one list of money inputs and the names they have in messages. valorDe turns an unreadable
// text into zero, so an amount missing from this list would be read as zero without
// RecusaValorDigitado refusing it.
std::vector<std::pair<QLineEdit*, const char*>> TfrmRegistroComplemento::entradasDeValor() const
{
    return {{edtValor, "Valor (Sub Total)"}, {edtFrete, "Frete"},           {edtDespesa, "Despesas Acessórias"},
            {edtSacariaValor, "Valor Sacaria"}, {edtDescargaValor, "Valor Descarga"}, {edtBalancaValor, "Valor Balança"}};
}

// Returns the refusal for the first unreadable amount in the order of entradasDeValor, or an empty
// text when they can all be read.
std::string TfrmRegistroComplemento::RecusaValorDigitado() const
{
    for (const auto& [e, legenda] : entradasDeValor()) {
        const std::string texto = e->text().trimmed().toStdString();
        if (!TFuncoesApoio::LerValorDigitado(texto)) return TFuncoesApoio::RecusaNumeroDigitado(legenda, texto);
    }
    return {};
}

// True when the text reads as an amount. Otherwise the user is told which input is meant and the
// caller must stop, leaving the typed text in place to be corrected. An input that is not in
// entradasDeValor gets false without a message.
bool TfrmRegistroComplemento::conferirValorDigitado(QLineEdit* e)
{
    const std::string texto = e->text().trimmed().toStdString();
    if (TFuncoesApoio::LerValorDigitado(texto)) return true;
    for (const auto& [entrada, legenda] : entradasDeValor())
        if (entrada == e) TExibirMensagem::Exibir(this, "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(legenda, texto));
    return false;
}

// The text is passed on as it stands together with the base, because these inputs may hold what
// the user typed or a plain money text put there by SetJuros or SetDesconto. The result is brought
// back to Currency, so later sums do not run on doubles.
Currency TfrmRegistroComplemento::percentualDe(const QLineEdit* e, Currency base) const
{
    return Currency::fromDouble(TFuncoesApoio::RetornarValorPercentual(e->text().toStdString(), base.toDouble()));
}

// Selects the first item whose reference matches. With no match the selection stays as it was, so
// a caller that must not keep an old choice has to clear it first, as SetVendedorOrcamentoPDV
// does. Both lengths are checked, so a vector longer than its combo cannot give an index outside
// it.
void TfrmRegistroComplemento::selecionarPorRef(QComboBox* cbx, const std::vector<std::int32_t>& refs, std::int32_t ref)
{
    for (std::size_t i = 0; i < refs.size() && static_cast<int>(i) < cbx->count(); ++i)
        if (refs[i] == ref) {
            cbx->setCurrentIndex(static_cast<int>(i));
            return;
        }
}

// Turns the combo's position into the reference at the same position. With references 0, -1, 7 and
// index 2 selected the result is 7; with nothing selected (index -1) it is 0, the same as for the
// blank item.
std::int32_t TfrmRegistroComplemento::refSelecionada(const QComboBox* cbx, const std::vector<std::int32_t>& refs) const
{
    const int i = cbx->currentIndex();
    return i >= 0 && i < static_cast<int>(refs.size()) ? refs[static_cast<std::size_t>(i)] : 0;
}

// The pointer leads into vendedores_ and is valid only until PreencherVendedores fills that vector
// again, so callers use it at once and do not store it. Null means no such seller, which includes
// reference 0 from an empty selection.
const TVendedorComplemento* TfrmRegistroComplemento::vendedor(std::int32_t ref) const
{
    for (const auto& v : vendedores_)
        if (v.Referencia == ref) return &v;
    return nullptr;
}

// ---------------------------------------------------------------- values read

TDateTime TfrmRegistroComplemento::RetornoDataEmissao() const { return DeQDate(edtDataEmissao->date()); }
TDateTime TfrmRegistroComplemento::RetornoDataPrevisaoEntrega() const { return DeQDate(edtDataPrevisaoEntrega->date()); }
TDateTime TfrmRegistroComplemento::RetornoCompetencia() const { return DeQDate(edtCompetencia->date()); }
std::string TfrmRegistroComplemento::RetornoDescricao() const { return edtDescricao->text().toStdString(); }
std::string TfrmRegistroComplemento::RetornoDocumento() const { return edtDocumento->text().toStdString(); }
Currency TfrmRegistroComplemento::RetornoValor() const { return valorDe(edtValor); }
Currency TfrmRegistroComplemento::RetornoJuros() const { return percentualDe(edtStrJuros, RetornoValor()); }
std::string TfrmRegistroComplemento::RetornoStrJuros() const { return edtStrJuros->text().toStdString(); }
Currency TfrmRegistroComplemento::RetornoDesconto() const { return percentualDe(edtStrDesconto, RetornoValor()); }
std::string TfrmRegistroComplemento::RetornoStrDesconto() const { return edtStrDesconto->text().toStdString(); }

// Works on the value after the other adjustments, without the extra expenses. A value of 1000,
// discount of 100, freight of 50 and interest of 20 give a base of 970.
Currency TfrmRegistroComplemento::RetornoDescontoFinanceiro() const
{
    const Currency base = RetornoValor() - RetornoDesconto() + RetornoFrete() + RetornoJuros();
    return percentualDe(edtDescontoFinanceiro, base);
}

// With freight type -1 the result is zero even if edtFrete shows an amount, which also keeps that
// freight out of the base in RetornoDescontoFinanceiro. The amount itself stays in the input.
Currency TfrmRegistroComplemento::RetornoFrete() const
{
    // Freight under "Frete Externo" travels apart from the record's total.
    if (RetornoFreteTipoRef() == -1) return Currency();
    return valorDe(edtFrete);
}

Currency TfrmRegistroComplemento::RetornoDespesas() const { return valorDe(edtDespesa); }
std::int32_t TfrmRegistroComplemento::RetornoFreteTipoRef() const { return refSelecionada(cbxFreteTipo, RefFreteTipo); }
std::int32_t TfrmRegistroComplemento::RetornoTransportadoraRef() const { return refSelecionada(cbxTransportadora, RefTransportadora); }
std::int32_t TfrmRegistroComplemento::RetornoVendedorRef() const { return refSelecionada(cbxVendedor, RefVendedor); }
// Uses RefVendedor as well, because PreencherVendedores puts the same sellers in the same order
// into both combos.
std::int32_t TfrmRegistroComplemento::RetornoVendedorAuxiliarRef() const { return refSelecionada(cbxVendedorAuxiliar, RefVendedor); }

// The commission data comes from the loaded seller row, not from a widget. With no seller selected
// the type is empty and the rate below is 0.
std::string TfrmRegistroComplemento::RetornoTipoComissao() const
{
    const auto* v = vendedor(RetornoVendedorRef());
    return v ? v->TipoComissao : std::string();
}

double TfrmRegistroComplemento::RetornoComissaoVendedor() const
{
    const auto* v = vendedor(RetornoVendedorRef());
    return v ? v->Comissao : 0;
}

std::string TfrmRegistroComplemento::RetornoTipoComissaoAuxiliar() const
{
    const auto* v = vendedor(RetornoVendedorAuxiliarRef());
    return v ? v->TipoComissao : std::string();
}

double TfrmRegistroComplemento::RetornoComissaoVendedorAuxiliar() const
{
    const auto* v = vendedor(RetornoVendedorAuxiliarRef());
    return v ? v->Comissao : 0;
}

std::int32_t TfrmRegistroComplemento::RetornoBancoRef() const { return refSelecionada(cbxBanco, RefBanco); }
std::string TfrmRegistroComplemento::RetornoBancoDescricao() const { return cbxBanco->currentText().toStdString(); }
std::int32_t TfrmRegistroComplemento::RetornoPlanoContasRef() const { return refSelecionada(cbxClassificacaoConta, RefClassificacaoConta); }
std::string TfrmRegistroComplemento::RetornoPlanoContasDescricao() const { return cbxClassificacaoConta->currentText().toStdString(); }
std::string TfrmRegistroComplemento::RetornoObs() const { return memObservacao->toPlainText().toStdString(); }
std::string TfrmRegistroComplemento::RetornoOrdemCompra() const { return edtOrdemCompra->text().toStdString(); }
// isHidden is true only when the combo itself was hidden, as CarregarFases does when no phases are
// configured. isVisible would also be false while another tab is in front, and the phase would
// then be lost on saving.
std::string TfrmRegistroComplemento::RetornoFasePdv() const { return cbxFase->isHidden() ? std::string() : cbxFase->currentText().toStdString(); }
std::string TfrmRegistroComplemento::RetornoTipoDuplicacao() const { return cbxTipoDuplicacao->currentText().toStdString(); }
std::string TfrmRegistroComplemento::RetornoNumeroParcelasDuplicacao() const { return edtNumeroParcelas->text().toStdString(); }

// Only "Somente baixa de estoque" turns finance off, and in the next method only "Somente
// financeiro" turns stock off. The first profile gives "Sim" for both, and no item gives "Não" for
// both.
std::string TfrmRegistroComplemento::RetornoMovimentaFinanceiro() const
{
    return cbxPerfilMovimentacao->currentText() == QString::fromUtf8(kPerfis[2]) ? "Não" : "Sim";
}

std::string TfrmRegistroComplemento::RetornoMovimentaEstoque() const
{
    return cbxPerfilMovimentacao->currentText() == QString::fromUtf8(kPerfis[1]) ? "Não" : "Sim";
}

std::int32_t TfrmRegistroComplemento::RetornoSacariaEmpresaRef() const { return TFuncoesAdicionais::STR_INT(edtSacariaEmpresa->text().toStdString()); }
Currency TfrmRegistroComplemento::RetornoSacariaValor() const { return valorDe(edtSacariaValor); }
std::int32_t TfrmRegistroComplemento::RetornoDescargaEmpresaRef() const { return TFuncoesAdicionais::STR_INT(edtDescargaEmpresa->text().toStdString()); }
Currency TfrmRegistroComplemento::RetornoDescargaValor() const { return valorDe(edtDescargaValor); }
std::int32_t TfrmRegistroComplemento::RetornoBalancaEmpresaRef() const { return TFuncoesAdicionais::STR_INT(edtBalancaEmpresa->text().toStdString()); }
Currency TfrmRegistroComplemento::RetornoBalancaValor() const { return valorDe(edtBalancaValor); }

// ---------------------------------------------------------------- values written

void TfrmRegistroComplemento::SetDataEmissao(TDateTime Data) { edtDataEmissao->setDate(ParaQDate(Data)); }
void TfrmRegistroComplemento::SetDataPrevisaoEntrega(TDateTime Data) { edtDataPrevisaoEntrega->setDate(ParaQDate(Data)); }

// A date up to 1 January 1901 counts as not filled in and is replaced by the issue date on the
// form. SetDataEmissao therefore has to come first, or the period would take the previous issue
// date.
void TfrmRegistroComplemento::SetCompetencia(TDateTime Data)
{
    edtCompetencia->setDate(Data <= qv::encodeDate(1901, 1, 1) ? edtDataEmissao->date() : ParaQDate(Data));
}

void TfrmRegistroComplemento::SetDescricao(const std::string& Descricao) { edtDescricao->setText(Q(TFuncoesApoio::TratarStringCompleto(Descricao))); }
void TfrmRegistroComplemento::SetDocumento(const std::string& Documento) { edtDocumento->setText(Q(Documento)); }
void TfrmRegistroComplemento::SetValor(Currency Valor) { edtValor->setText(Q(Dinheiro(Valor))); }

// The text kept with the record comes first, so an entry such as "2%" is shown as it was entered.
// The amount is used only when that text is blank. SetDesconto follows the same rule.
void TfrmRegistroComplemento::SetJuros(const std::string& StrJuros, Currency Juros)
{
    edtStrJuros->setText(Q(qv::trim(StrJuros).empty() ? Dinheiro(Juros) : StrJuros));
}

void TfrmRegistroComplemento::SetDesconto(const std::string& StrDesconto, Currency Desconto)
{
    edtStrDesconto->setText(Q(qv::trim(StrDesconto).empty() ? Dinheiro(Desconto) : StrDesconto));
}

void TfrmRegistroComplemento::SetDescontoFinanceiro(Currency v) { edtDescontoFinanceiro->setText(Q(Dinheiro(v))); }
void TfrmRegistroComplemento::SetFrete(Currency Frete) { edtFrete->setText(Q(Dinheiro(Frete))); }
void TfrmRegistroComplemento::SetDespesas(Currency Despesa) { edtDespesa->setText(Q(Dinheiro(Despesa))); }
void TfrmRegistroComplemento::SetFreteTipoRef(std::int32_t r) { selecionarPorRef(cbxFreteTipo, RefFreteTipo, r); }
void TfrmRegistroComplemento::SetTransportadoraRef(std::int32_t r) { selecionarPorRef(cbxTransportadora, RefTransportadora, r); }
void TfrmRegistroComplemento::SetVendedorRef(std::int32_t r) { selecionarPorRef(cbxVendedor, RefVendedor, r); }
void TfrmRegistroComplemento::SetVendedorAuxiliarRef(std::int32_t r) { selecionarPorRef(cbxVendedorAuxiliar, RefVendedor, r); }
void TfrmRegistroComplemento::SetBancoRef(std::int32_t r) { selecionarPorRef(cbxBanco, RefBanco, r); }
void TfrmRegistroComplemento::SetPlanoContasRef(std::int32_t r) { selecionarPorRef(cbxClassificacaoConta, RefClassificacaoConta, r); }

// A positive reference ties the form to the quote's seller and locks the combo. It is remembered
// because the seller list may be filled later, and PreencherVendedores then applies it again. Zero
// or less unlocks the combo and leaves the current choice.
void TfrmRegistroComplemento::SetVendedorOrcamentoPDV(std::int32_t VendedorRef)
{
    FVendedorOrcamentoPDV = VendedorRef;
    cbxVendedor->setEnabled(VendedorRef <= 0);
    if (VendedorRef > 0) {
        // Cleared first, since SetVendedorRef changes nothing when the seller is not in the list;
        // the combo then shows nobody instead of the seller selected before.
        cbxVendedor->setCurrentIndex(-1);
        SetVendedorRef(VendedorRef);
    }
}

// Stores the price table and tells the caller whether it differs from the one before; nothing is
// recalculated here.
bool TfrmRegistroComplemento::SetTabelaProdutoRef(std::int32_t r)
{
    const bool mudou = r != TabelaProduto_Ref;
    TabelaProduto_Ref = r;
    return mudou;
}

// Adds the text as a new paragraph below what the note already holds. Zerar empties the note, so a
// record loaded after it starts with a blank one.
void TfrmRegistroComplemento::SetObs(const std::string& Obs) { memObservacao->appendPlainText(Q(Obs)); }
void TfrmRegistroComplemento::SetOrdemCompra(const std::string& Valor) { edtOrdemCompra->setText(Q(Valor)); }

// Compares trimmed, upper-cased texts. A phase that is not among the configured ones leaves the
// current selection unchanged.
void TfrmRegistroComplemento::SetFasePdv(const std::string& FasePdv)
{
    for (int i = 0; i < cbxFase->count(); ++i)
        if (Normalizado(cbxFase->itemText(i).toStdString()) == Normalizado(FasePdv)) {
            cbxFase->setCurrentIndex(i);
            return;
        }
}

// An unknown text leaves the selection as it is. A real change of index raises the signal shared
// with the freight type, so the freight calculation and the total run as well.
void TfrmRegistroComplemento::SetTipoDuplicacao(const std::string& TipoDuplicacao)
{
    for (int i = 0; i < cbxTipoDuplicacao->count(); ++i)
        if (Normalizado(cbxTipoDuplicacao->itemText(i).toStdString()) == Normalizado(TipoDuplicacao)) {
            cbxTipoDuplicacao->setCurrentIndex(i);
            return;
        }
}

void TfrmRegistroComplemento::SetNumeroParcelasDuplicacao(const std::string& Numero) { edtNumeroParcelas->setText(Q(Numero)); }

// Finance is tested first: "Não" for finance selects index 2, otherwise "Não" for stock selects
// index 1, and the remaining cases select index 0. Blank texts therefore end at "Financeiro e
// estoque". The literal goes through Normalizado too, so its accented letter is treated the same
// way on both sides.
void TfrmRegistroComplemento::SetPerfilMovimentacao(const std::string& AMovimentaFinanceiro, const std::string& AMovimentaEstoque)
{
    int i = 0;
    if (Normalizado(AMovimentaFinanceiro) == Normalizado("Não")) i = 2;
    else if (Normalizado(AMovimentaEstoque) == Normalizado("Não")) i = 1;
    {
        // Without the blocker a change of index would notify once through the signal and once
        // through the call below. That call stays outside so that the listener is also told when
        // the index did not change.
        const QSignalBlocker b(cbxPerfilMovimentacao);
        cbxPerfilMovimentacao->setCurrentIndex(i);
    }
    AlterouEstoque();
}

void TfrmRegistroComplemento::SetEstoqueReferencia(std::int32_t AEstoqueRef)
{
    if (AEstoqueRef < 0) throw std::runtime_error("Referencia de estoque negativa.");
    const std::int32_t anterior = FEstoqueReferencia;
    // Reference 0 stands for "not given" and becomes stock 1. The field is set before the
    // notification so that a listener asking for the stock already gets the new one.
    FEstoqueReferencia = AEstoqueRef == 0 ? 1 : AEstoqueRef;
    try {
        AlterouEstoque();
    } catch (...) {
        // A listener that throws has refused the change: the earlier reference comes back and the
        // exception goes on to the caller, so the form never keeps a stock that was not accepted.
        FEstoqueReferencia = anterior;
        throw;
    }
}

// The names must match the tipo texts used in criarAbaDadosAdicionais. A text other than "Sacaria"
// or "Descarga" ends at the Balança inputs.
void TfrmRegistroComplemento::empresaAdicional(const std::string& Tipo, QLineEdit*& codigo, QLineEdit*& razao) const
{
    if (Tipo == "Sacaria") {
        codigo = edtSacariaEmpresa;
        razao = edtSacariaRazao;
    } else if (Tipo == "Descarga") {
        codigo = edtDescargaEmpresa;
        razao = edtDescargaRazao;
    } else {
        codigo = edtBalancaEmpresa;
        razao = edtBalancaRazao;
    }
}

// Writes the code and runs the same silent lookup as leaving the input, which fills in the company
// name. A reference of 0 therefore ends with both inputs empty, not with a visible "0". The two
// setters below work alike.
void TfrmRegistroComplemento::SetSacariaEmpresaRef(std::int32_t r)
{
    edtSacariaEmpresa->setText(QString::number(r));
    ConsultarEmpresaAdicional("Sacaria", true);
}

void TfrmRegistroComplemento::SetDescargaEmpresaRef(std::int32_t r)
{
    edtDescargaEmpresa->setText(QString::number(r));
    ConsultarEmpresaAdicional("Descarga", true);
}

void TfrmRegistroComplemento::SetBalancaEmpresaRef(std::int32_t r)
{
    edtBalancaEmpresa->setText(QString::number(r));
    ConsultarEmpresaAdicional("Balança", true);
}

void TfrmRegistroComplemento::SetSacariaValor(Currency v) { edtSacariaValor->setText(Q(qv::trim(Dinheiro(v)))); }
void TfrmRegistroComplemento::SetDescargaValor(Currency v) { edtDescargaValor->setText(Q(qv::trim(Dinheiro(v)))); }
void TfrmRegistroComplemento::SetBalancaValor(Currency v) { edtBalancaValor->setText(Q(qv::trim(Dinheiro(v)))); }

void TfrmRegistroComplemento::ConsultarEmpresaAdicional(const std::string& Tipo, bool Silencioso)
{
    QLineEdit* codigo = nullptr;
    QLineEdit* razao = nullptr;
    empresaAdicional(Tipo, codigo, razao);
    if (!Silencioso) {
        // Closing the picker without a choice keeps the code and name already there.
        if (auto e = CadastrosComplemento().EscolherEmpresa(this)) {
            codigo->setText(QString::number(e->Referencia));
            razao->setText(Q(e->RazaoSocial));
        }
        return;
    }
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(codigo->text().toStdString());
    // A blank or zero code means no company, so no lookup is made and an old name is not left
    // beside an empty code.
    if (ref <= 0) {
        codigo->clear();
        razao->clear();
        return;
    }
    TEmpresaComplemento e;
    switch (CadastrosComplemento().ConsultarEmpresa(ref, e)) {
    case TConsultaCadastro::Encontrado:
        codigo->setText(QString::number(e.Referencia));
        razao->setText(Q(e.RazaoSocial));
        break;
    case TConsultaCadastro::NaoEncontrado:
        // A code known not to exist is removed, so that it cannot be saved with the record.
        codigo->clear();
        razao->clear();
        break;
    case TConsultaCadastro::Indisponivel:
        razao->clear();   // the code stays: it cannot be checked now
        break;
    }
}

// ---------------------------------------------------------------- combos

void TfrmRegistroComplemento::AtualizarDados()
{
    // The fills run in callbacks, so code after this call must not count on the combos being
    // ready. A fill empties its combo and goes back to the default choice, so a reference selected
    // earlier is not kept; the quote's seller is the exception, because PreencherVendedores sets
    // it again.
    CadastrosComplemento().Vendedores(this, [this](std::vector<TVendedorComplemento> l) { PreencherVendedores(l); });
    carregarPlanoContas();
    DmBanco->Buscar("", {}, [this] { PreencherBancos(); });
    carregarFretesTipo();
    CadastrosComplemento().Transportadoras(this, [this](std::vector<TOpcaoCadastro> l) { PreencherTransportadoras(l); });
}

void TfrmRegistroComplemento::carregarFretesTipo()
{
    CadastrosComplemento().FretesTipo(this, [this](std::vector<TOpcaoCadastro> l) { PreencherFretesTipo(l); });
}

void TfrmRegistroComplemento::carregarPlanoContas()
{
    DmPlanoContas->Buscar("tipoconta=Efetiva", {}, [this] { PreencherPlanoContas(); });
}

void TfrmRegistroComplemento::PreencherVendedores(const std::vector<TVendedorComplemento>& linhas)
{
    const QSignalBlocker b1(cbxVendedor), b2(cbxVendedorAuxiliar);
    cbxVendedor->clear();
    cbxVendedorAuxiliar->clear();
    RefVendedor.clear();
    vendedores_.clear();
    // This is a position in the combo, not a seller's reference, so it has to be worked out anew
    // whenever the list changes. -1 means that no seller belongs to the user.
    VendedorPadrao = -1;
    TConfigG* s = GetConfig();
    for (const auto& v : linhas) {
        // Inactive sellers get neither an item nor a reference. VendedorPadrao is taken from the
        // size of RefVendedor, not from the row number: with an inactive seller, an active one and
        // then the user's own, it becomes 1.
        if (Normalizado(v.Status) != "ATIVO") continue;
        // The test for a positive user keeps sellers without a linked user (0) from matching a
        // configuration that has no user either. If several sellers belong to the user, the last
        // one counts.
        if (s && v.Usuario_Ref == s->RefUsuario && s->RefUsuario > 0) VendedorPadrao = static_cast<int>(RefVendedor.size());
        cbxVendedor->addItem(Q(v.Nome));
        cbxVendedorAuxiliar->addItem(Q(v.Nome));
        RefVendedor.push_back(v.Referencia);
        vendedores_.push_back(v);
    }
    // A seller fixed by a quote wins over the user's own. Calling the setter again selects it in
    // the new list and keeps the combo locked.
    if (FVendedorOrcamentoPDV <= 0) cbxVendedor->setCurrentIndex(VendedorPadrao);
    else SetVendedorOrcamentoPDV(FVendedorOrcamentoPDV);
    cbxVendedorAuxiliar->setCurrentIndex(-1);
}

void TfrmRegistroComplemento::PreencherPlanoContas()
{
    qv::MemTable& t = DmPlanoContas->Tabela();
    // With no table loaded the current list stays, instead of being replaced by an empty one.
    if (!t.active()) return;
    cbxClassificacaoConta->clear();
    RefClassificacaoConta.clear();
    for (t.first(); !t.eof(); t.next()) {
        // Tested again although carregarPlanoContas already filters by it, so rows of another kind
        // in the table stay out of the combo.
        if (Normalizado(t.field("tipoConta").asString()) != "EFETIVA") continue;
        const std::string tipo = Normalizado(t.field("tipo").asString());
        // Accounts to pay appear only for record type "D" and accounts to receive only for "C"; an
        // account of another type appears for both. The result depends on FTipoRegistro, which is
        // why SetarFreteExterno loads this list again after changing it.
        if (tipo == "PAGAR" && FTipoRegistro != "D") continue;
        if (tipo == "RECEBER" && FTipoRegistro != "C") continue;
        cbxClassificacaoConta->addItem(Q(t.field("descricao").asString()));
        RefClassificacaoConta.push_back(static_cast<std::int32_t>(t.field("referencia").asInteger()));
    }
    cbxClassificacaoConta->setCurrentIndex(ClassificacaoInicial());
}

// The first account is preselected, except for model "DV" or an empty list, where nothing is
// selected and RetornoPlanoContasRef gives 0.
int TfrmRegistroComplemento::ClassificacaoInicial() const
{
    return cbxClassificacaoConta->count() > 0 && FModeloRegistro != "DV" ? 0 : -1;
}

void TfrmRegistroComplemento::PreencherBancos()
{
    qv::MemTable& t = DmBanco->Tabela();
    if (!t.active()) return;
    cbxBanco->clear();
    RefBanco.clear();
    for (t.first(); !t.eof(); t.next()) {
        cbxBanco->addItem(Q(t.field("descricao").asString()));
        RefBanco.push_back(static_cast<std::int32_t>(t.field("referencia").asInteger()));
    }
    cbxBanco->setCurrentIndex(cbxBanco->count() > 0 ? 0 : -1);
}

void TfrmRegistroComplemento::PreencherFretesTipo(const std::vector<TOpcaoCadastro>& linhas)
{
    // Clearing and adding items change the current index. Unblocked, that would run
    // CalcularFretePorTipo with its address lookup and messages while the combo and its references
    // are only half filled.
    const QSignalBlocker b(cbxFreteTipo);
    cbxFreteTipo->clear();
    RefFreteTipo.clear();
    cbxFreteTipo->addItem(QString());
    // Reference 0 is the blank choice and -1 external freight, offered only for type "D". With
    // server rows 7 and 9 the references are 0, -1, 7, 9 for "D" and 0, 7, 9 otherwise. Each
    // push_back must follow its addItem, or positions and references would drift apart.
    RefFreteTipo.push_back(0);
    if (FTipoRegistro == "D") {
        cbxFreteTipo->addItem(QString::fromUtf8(kFreteExterno));
        RefFreteTipo.push_back(-1);
    }
    for (const auto& l : linhas) {
        cbxFreteTipo->addItem(Q(l.Texto));
        RefFreteTipo.push_back(l.Referencia);
    }
    cbxFreteTipo->setCurrentIndex(0);
}

void TfrmRegistroComplemento::PreencherTransportadoras(const std::vector<TOpcaoCadastro>& linhas)
{
    cbxTransportadora->clear();
    RefTransportadora.clear();
    cbxTransportadora->addItem(QString());
    // The blank first item allows a record without a carrier, which reads back as reference 0.
    RefTransportadora.push_back(0);
    for (const auto& l : linhas) {
        cbxTransportadora->addItem(Q(l.Texto));
        RefTransportadora.push_back(l.Referencia);
    }
    cbxTransportadora->setCurrentIndex(0);
}

void TfrmRegistroComplemento::CarregarFases()
{
    try {
        TConfigG* s = GetConfig();
        const std::string fases = s ? s->FasesPdv : std::string();
        std::vector<std::string> lista;
        std::string::size_type inicio = 0;
        // Splits the setting at semicolons and drops blank parts: "Aberto; Pronto;;" gives
        // "Aberto" and "Pronto". The <= lets a text that ends in a semicolon, or is empty, pass
        // through once more; that last part is blank, find returns npos and the loop breaks.
        while (inicio <= fases.size()) {
            const auto fim = fases.find(';', inicio);
            const std::string parte = qv::trim(fases.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
            if (!parte.empty()) lista.push_back(parte);
            if (fim == std::string::npos) break;
            inicio = fim + 1;
        }
        cbxFase->clear();
        for (const auto& f : lista) cbxFase->addItem(Q(f));
        // Hiding the combo is more than appearance: RetornoFasePdv returns an empty phase while it
        // is hidden.
        cbxFase->setVisible(!lista.empty());
        if (!lista.empty()) cbxFase->setCurrentIndex(0);
    } catch (const std::exception&) {
        // the combo stays as it was
    }
}

// ---------------------------------------------------------------- handlers

void TfrmRegistroComplemento::conferirLimiteDesconto(QLineEdit* campo)
{
    // The limit applies to type "C" only; for other types the input is kept as typed and just the
    // total is worked out again. With a limit of 50 an entry worth 80 is replaced by 50, and
    // because the setter writes an amount, a percentage typed there is then gone.
    if (FTipoRegistro == "C") {
        const double valor = TFuncoesApoio::RetornarValorPercentual(campo->text().toStdString(), RetornoValor().toDouble());
        // The small margin absorbs rounding of doubles, so a discount exactly at the limit is not
        // refused.
        if (valor > FDescontoMaximoTotal + 1e-9) {
            TExibirMensagem::Exibir(this, "Alerta#Limite de desconto atingido. \rO valor de desconto será ajustado para o máximo "
                                          "permitido.\r(Consulte valores de \"venda\" e \"preço promoção\" dos produtos).");
            campo->setText(Q(Dinheiro(Currency::fromDouble(FDescontoMaximoTotal))));
        }
    }
    // Comes after the correction, so the total is based on the amount that stays in the input.
    Recalcular();
}

void TfrmRegistroComplemento::edtStrDescontoExit() { conferirLimiteDesconto(edtStrDesconto); }
void TfrmRegistroComplemento::edtDescontoFinanceiroExit() { conferirLimiteDesconto(edtDescontoFinanceiro); }
void TfrmRegistroComplemento::edtStrJurosExit() { Recalcular(); }

void TfrmRegistroComplemento::edtValorExit()
{
    // An unreadable text stops here: formatting it would write zero over what the user typed, and
    // the total would follow.
    if (!conferirValorDigitado(edtValor)) return;
    edtValor->setText(Q(Dinheiro(RetornoValor())));
    Recalcular();
}

void TfrmRegistroComplemento::edtFreteExit()
{
    if (!conferirValorDigitado(edtFrete)) return;
    // Reads the input directly and not through RetornoFrete, which gives zero for external freight
    // and would wipe out the amount just typed.
    edtFrete->setText(Q(Dinheiro(valorDe(edtFrete))));
    Recalcular();
}

void TfrmRegistroComplemento::edtDespesaExit()
{
    if (!conferirValorDigitado(edtDespesa)) return;
    edtDespesa->setText(Q(Dinheiro(RetornoDespesas())));
    Recalcular();
}

// Passes the typed text through the same treatment SetDescricao gives to loaded text, so both end
// up in the same form.
void TfrmRegistroComplemento::edtDescricaoExit() { SetDescricao(RetornoDescricao()); }

// The issue date may be today or earlier. It is corrected before the loop below, so the instalment
// forms move their due dates from the corrected date and not from the future one typed.
void TfrmRegistroComplemento::edtDataEmissaoExit()
{
    const TDateTime hoje = qv::today();
    if (RetornoDataEmissao() > hoje) {
        SetDataEmissao(hoje);
        TExibirMensagem::Exibir(this, "Alerta#Data de Emissão não pode ser maior que hoje. Ajustada para hoje.");
    }
    // Only the instalment forms that are attached are told; the others are null.
    for (IAjusteVencimento* p : {FfrmRegistroParcela, FfrmOrcamentoParcela, FfrmOrdemCompraParcela})
        if (p) p->AjustarDataVencimento(RetornoDataEmissao());
}

// The mirror of the issue date's rule: the forecast may be today or later, and an earlier date is
// moved to today.
void TfrmRegistroComplemento::edtDataPrevisaoEntregaExit()
{
    const TDateTime hoje = qv::today();
    if (RetornoDataPrevisaoEntrega() < hoje) {
        SetDataPrevisaoEntrega(hoje);
        TExibirMensagem::Exibir(this, "Alerta#Data de Previão de Entrega não pode ser menor que hoje. Ajustada para hoje.");
    }
}

void TfrmRegistroComplemento::cbxFreteTipoChange()
{
    CalcularFretePorTipo();
    Recalcular();
}

void TfrmRegistroComplemento::CalcularFretePorTipo()
{
    const std::int32_t tipo = RetornoFreteTipoRef();
    // With no type or with external freight nothing can be looked up, so the amount is typed by
    // hand. This also unlocks an input that an earlier type had locked.
    if (tipo == 0 || tipo == -1) {
        edtFrete->setReadOnly(false);
        return;
    }
    std::string cidade, bairro;
    // The price depends on the city and district of the main address of Empresa_Ref. A missing
    // address and a failed lookup get different messages, because only the first is something the
    // user can put right in the customer's record; in both cases the amount is left as it was.
    switch (CadastrosComplemento().EnderecoPrincipal(Empresa_Ref, cidade, bairro)) {
    case TConsultaCadastro::NaoEncontrado:
        TExibirMensagem::Exibir(this, "Alerta#Cliente sem endereço principal cadastrado.\rEdite o cadastro do cliente e "
                                      "adicione o endereço principal.");
        return;
    case TConsultaCadastro::Indisponivel:
        TExibirMensagem::Exibir(this, "Alerta#Endereços de clientes indisponíveis: o frete não foi calculado.");
        return;
    case TConsultaCadastro::Encontrado:
        break;
    }
    const Currency frete = CadastrosComplemento().ConsultaFrete(cidade, bairro, cbxFreteTipo->currentText().toStdString());
    // A price that is found is written and locked against typing. A result of zero counts as no
    // price: the current amount stays and the input is opened for a manual value.
    if (frete > Currency()) {
        SetFrete(frete);
        edtFrete->setReadOnly(true);
    } else {
        edtFrete->setReadOnly(false);
    }
    Recalcular();
}

// ---------------------------------------------------------------- other operations

void TfrmRegistroComplemento::SetarFreteExterno(const std::string& TipoRegistro, const std::string& ModeloRegistro,
                                                std::int32_t VinculadoRegistro_Ref)
{
    // Type and model are stored first, because the freight and account lists loaded below read
    // them when they are filled; loaded earlier, they would offer the items of the previous type.
    FTipoRegistro = TipoRegistro;
    FModeloRegistro = ModeloRegistro;
    carregarFretesTipo();
    const bool compra = TipoRegistro == "D";
    tbcComplemento->setTabVisible(tbcComplemento->indexOf(tabDadosAdicionais), compra);
    tbcComplemento->setTabVisible(tbcComplemento->indexOf(tabDuplicacao), ModeloRegistro != "DV");
    const bool vinculado = VinculadoRegistro_Ref > 0;
    // A record linked to another one (reference above 0) does not allow changes to freight,
    // interest, discount and expenses. A later call with reference 0 enables them again, so the
    // form can be reused for the next record.
    for (QWidget* w : std::initializer_list<QWidget*>{edtFrete, cbxFreteTipo, edtStrJuros, edtStrDesconto, edtDespesa})
        w->setEnabled(!vinculado);
    if (vinculado) edtValor->setEnabled(false);
    if (compra)
        for (QWidget* w : std::initializer_list<QWidget*>{edtSacariaEmpresa, edtSacariaRazao, edtSacariaValor, edtDescargaEmpresa,
                                                          edtDescargaRazao, edtDescargaValor, edtBalancaEmpresa, edtBalancaRazao,
                                                          edtBalancaValor})
            w->setEnabled(!vinculado);
    carregarPlanoContas();
}

void TfrmRegistroComplemento::SetValorMinimoTotal(Currency ValorMinimo, bool VerificaValorMinimo)
{
    // The discount may take the value down to the minimum and no further: a value of 500 with a
    // minimum of 420 allows 80. The figure depends on the value shown now, so it has to be set
    // again when the value changes.
    const double maximo = (RetornoValor() - ValorMinimo).toDouble();
    const bool mudou = maximo != FDescontoMaximoTotal;
    FDescontoMaximoTotal = maximo;
    // The discount is checked only when the limit has really moved, which avoids repeating the
    // warning. The new limit is stored before that check, so a nested call with the same figures
    // finds no change and ends there.
    if (mudou && VerificaValorMinimo) edtStrDescontoExit();
}

void TfrmRegistroComplemento::SetNomeEmpresa(const std::string& nome)
{
    const QString t = Q("Complemento : " + nome);
    setWindowTitle(t);
    ApresentarTitulo(t);
}

// Disabling the tab widget blocks everything inside it at once. Qt keeps the state set on each
// input, so those locked by SetarFreteExterno are still locked when the tabs are enabled again.
void TfrmRegistroComplemento::SetVisualizar(bool Visualizar) { tbcComplemento->setEnabled(!Visualizar); }

void TfrmRegistroComplemento::Zerar()
{
    // Reset so that a seller list arriving later falls back to the user's own seller and does not
    // bring back the quote's.
    FVendedorOrcamentoPDV = 0;
    FEstoqueReferencia = 1;
    cbxVendedor->setEnabled(true);
    cbxVendedor->setCurrentIndex(VendedorPadrao);
    cbxVendedorAuxiliar->setEnabled(true);
    cbxVendedorAuxiliar->setCurrentIndex(-1);
    {
        // Going back to the blank type must not start a freight lookup or a new total for a form
        // that is being emptied. The repetition combo further down is blocked for the same reason,
        // as it shares the handler.
        const QSignalBlocker b(cbxFreteTipo);
        cbxFreteTipo->setCurrentIndex(cbxFreteTipo->count() > 0 ? 0 : -1);
    }
    cbxTransportadora->setCurrentIndex(cbxTransportadora->count() > 0 ? 0 : -1);
    cbxBanco->setCurrentIndex(cbxBanco->count() > 0 ? 0 : -1);
    cbxClassificacaoConta->setCurrentIndex(ClassificacaoInicial());
    const QDate hoje = ParaQDate(qv::today());
    edtDataEmissao->setDate(hoje);
    edtDataPrevisaoEntrega->setDate(hoje);
    edtCompetencia->setDate(hoje);
    for (QLineEdit* e : {edtDescricao, edtDocumento, edtValor, edtStrJuros, edtStrDesconto, edtDescontoFinanceiro, edtFrete,
                         edtDespesa, edtOrdemCompra, edtSacariaEmpresa, edtSacariaRazao, edtSacariaValor, edtDescargaEmpresa,
                         edtDescargaRazao, edtDescargaValor, edtBalancaEmpresa, edtBalancaRazao, edtBalancaValor, edtNumeroParcelas})
        e->clear();
    // Clearing the text does not lift the lock CalcularFretePorTipo sets when it finds a price, so
    // it is lifted here.
    edtFrete->setReadOnly(false);
    memObservacao->clear();
    {
        const QSignalBlocker b(cbxTipoDuplicacao);
        cbxTipoDuplicacao->setCurrentIndex(0);
    }
    // Until SetValorMinimoTotal supplies a limit, records of type "C" accept no discount above
    // zero.
    FDescontoMaximoTotal = 0;
    tbcComplemento->setCurrentWidget(tabDadosGerais);
    LimparCentroCusto();
    if (cbxFase->count() > 0) cbxFase->setCurrentIndex(0);
    // Comes last because it notifies the stock listener, which then finds the form already emptied
    // and the stock back at 1.
    SetPerfilMovimentacao("Sim", "Sim");
}

// ---------------------------------------------------------------- cost centres

void TfrmRegistroComplemento::AdicionarCentroCusto(std::int32_t Referencia, const std::string& Codigo, double Percentual,
                                                   const std::string& Descricao)
{
    auto* item = new QListWidgetItem();
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, Referencia);
    auto* frame = new TFrmRegistroCentroCustoFrame(lbRegistroCentroCusto);
    frame->Iniciar(Referencia, Codigo, Descricao, Percentual, this);
    // The item has no text of its own, so without this hint its height would not fit the frame.
    item->setSizeHint(frame->sizeHint());
    lbRegistroCentroCusto->addItem(item);
    // Works only once the item is in the list, hence after addItem. The list then owns the frame;
    // ListaRegistroCentroCustoFrame keeps only a plain pointer to it.
    lbRegistroCentroCusto->setItemWidget(item, frame);
    // Added at the end, like the item, so position i names the same row in the vector and in the
    // list. Deletion depends on that.
    ListaRegistroCentroCustoFrame.push_back({Referencia, frame});
}

void TfrmRegistroComplemento::lblbtnCentroCustoInserirClick()
{
    auto escolhido = CadastrosComplemento().EscolherCentroCusto(this);
    if (!escolhido) return;
    // A cost centre may appear only once. The new row starts at 0 percent, to be filled in by the
    // user.
    for (const auto& r : ListaRegistroCentroCustoFrame)
        if (r.Referencia == escolhido->Referencia) {
            TExibirMensagem::Exibir(this, "Alerta#Centro de Custo já inserido, selecione outro para inserir.");
            return;
        }
    AdicionarCentroCusto(escolhido->Referencia, escolhido->Codigo, 0, escolhido->Descricao);
}

void TfrmRegistroComplemento::lblbtnCentroCustoExcluirClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir o(s) Centro de Custo(s) selecionado(s)?") != mrSim) return;
    const bool algum = std::any_of(ListaRegistroCentroCustoFrame.begin(), ListaRegistroCentroCustoFrame.end(),
                                   [](const TRegistroCentroCustoFrame& r) { return r.Frame->Check(); });
    if (!algum) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum Centro de Custo está selecionado.");
        return;
    }
    // Goes from the last row to the first, so a removal shifts only rows already checked. With
    // rows 1 and 2 of four ticked, 2 goes first and 1 keeps its place; counting upwards, the row
    // after a removed one would be skipped.
    for (int i = static_cast<int>(ListaRegistroCentroCustoFrame.size()) - 1; i >= 0; --i) {
        if (!ListaRegistroCentroCustoFrame[static_cast<std::size_t>(i)].Frame->Check()) continue;
        delete lbRegistroCentroCusto->takeItem(i);
        // Removed in the same step as the list item, so both sides keep the same positions and no
        // pointer to a removed frame remains.
        ListaRegistroCentroCustoFrame.erase(ListaRegistroCentroCustoFrame.begin() + i);
    }
    ValidarCentroCustoPercentual(false);
}

void TfrmRegistroComplemento::LimparCentroCusto()
{
    // The vector goes first because its pointers lead to frames that clearing the list destroys.
    ListaRegistroCentroCustoFrame.clear();
    lbRegistroCentroCusto->clear();
}

bool TfrmRegistroComplemento::CarregarCentroCusto(std::int32_t FRegistroRef)
{
    LimparCentroCusto();
    // The table holds amounts while the rows show percentages of the record's value, so SetValor
    // must have run before this method is called.
    const Currency base = RetornoValor();
    bool lido = false;
    try {
        lido = DmRegistroCompleto->BuscarRegistroCentroCusto("codregistro=" + std::to_string(FRegistroRef));
    } catch (const std::exception&) {
        // An exception and a refused read end the same way: the list is empty and the result is
        // false. True with an empty list means the record has no cost centres, so the caller can
        // tell the two apart.
        lido = false;
    }
    if (!lido) return false;
    qv::MemTable& t = DmRegistroCompleto->TabelaCentroCusto();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            const std::int64_t ref = t.field("referencia").asInteger();
            const std::int64_t centro = t.field("centroCusto_Ref").asInteger();
            // Rows without a valid reference of their own or without a cost centre are left out.
            if (ref <= 0 || centro <= 0) continue;
            AdicionarCentroCusto(static_cast<std::int32_t>(centro), t.field("codigo").asString(),
                                 qv::registro::PercentualCentroCusto(t.field("valor").asCurrency(), base),
                                 t.field("descricao").asString());
        }
    // Shows the total for the loaded rows without a message, even when they do not add up.
    ValidarCentroCustoPercentual(false);
    return true;
}

std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> TfrmRegistroComplemento::RetornarCentroCusto()
{
    std::vector<qv::registro::TLinhaCentroCusto> linhas;
    // The percentage is passed as typed, and MontarCentrosCusto receives it with the record's
    // current value. The caller owns the list it gets back.
    for (const auto& r : ListaRegistroCentroCustoFrame) linhas.push_back({r.Referencia, r.Frame->Percentual()});
    return qv::registro::MontarCentrosCusto(linhas, RetornoValor());
}

bool TfrmRegistroComplemento::ValidarCentroCustoPercentual(bool isMensagem)
{
    // Cost centres are optional, so a record without rows is valid.
    if (ListaRegistroCentroCustoFrame.empty()) return true;
    std::vector<std::string> textos;
    for (const auto& r : ListaRegistroCentroCustoFrame) textos.push_back(r.Frame->Percentual());
    const auto v = qv::registro::ValidarCentroCustoPercentual(textos, isMensagem);
    // The sum is shown whatever the outcome. The message appears only when isMensagem is true, so
    // leaving a row's percentage, loading and deleting can refresh the total without interrupting
    // the user.
    lblPercentualTotal->setText(Q(TFuncoesAdicionais::yFLOAT_STR(v.Soma)));
    if (!v.Valido && isMensagem && !v.Mensagem.empty()) TExibirMensagem::Exibir(this, v.Mensagem);
    return v.Valido;
}
