/*
 * Runs the invoice list: a paged grid with a column of commands, and a tabbed view that borrows
 * the layouts of the customer, product, instalment, complement and invoice screens. A typical
 * command passes Selecionado, which places the main table on the selected item, then reads that
 * row through campo and inteiro, applies a status rule, calls a fiscal module and searches the
 * list again. Opening a row for viewing clears the hosted screens, loads them by the row's
 * Registro_Ref and recomputes the side totals in CalculoValorTotal. Commands registered by other
 * parts are found by caption at the moment of the click. One reused query-only instance of the
 * screen also serves the invoice look-up of other screens.
 */
#include "uFrmNotaFiscalCompleto.h"
#include "uOrientacaoNotaRecusada.h"
#include "uFrmExportarXML.h"
#include "uFrmNotaFiscalComplemento.h"
#include "ufrmCheckListNfe.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "uAbasRegistro.h"
#include "uCensoImplementacoes.h"
#include "uComandosTela.h"
#include "uConfigG.h"
#include "uDmBoleto.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroFiscal.h"
#include "uDmRegistroFiscalServico.h"
#include "uDmTransportadora.h"
#include "uExibirMensagem.h"
#include "uFrmCancInutMotivoNF.h"
#include "uFrmCartaCorrecao.h"
#include "uFrmEmpresa.h"
#include "uFrmLogNFe.h"
#include "uFrmNFeRegistroSaida.h"
#include "uFrmPrincipal.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFuncoesAdicionais.h"
#include "uLoading.h"
#include "uRegrasNotaFiscalCompleto.h"
#include "uRelatorio.h"
#include "uSeletorTabela.h"
#include "text.h"
#include "uTextoComum.h"

using namespace qv::notafiscal;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& q) { return q.toStdString(); }
std::string texto(std::int64_t n) { return std::to_string(n); }
// CalculoValorTotal compares this text with the one already in the total label to learn whether
// the total changed, so what is shown and what is compared must both be formatted here.
std::string dinheiro(Currency v) { return comum::trim(TFuncoesAdicionais::xFLOAT_STR(v.toDouble(), 12, 2)); }

QLabel* rotulo(QWidget* pai, const char* nome, const QString& t = {})
{
    auto* l = new QLabel(t, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// The overlay "Aguarde..." while a command runs.
struct TAguarde {
    explicit TAguarde(QWidget* tela) { TLoading::Show(tela, QStringLiteral("Aguarde...")); }
    // Runs on every early return and on an exception too. The commands therefore declare the guard
    // as a named local before their first check; an unnamed temporary would hide the overlay at
    // once.
    ~TAguarde() { TLoading::Hide(); }
};

} // namespace

// The order matters: the tabs are built first because Configurar receives tbcDados, the hosted
// screens come next because they are handed to one another, and the command buttons must exist
// before the last block looks one of them up by caption.
TfrmNotaFiscalCompleto::TfrmNotaFiscalCompleto(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("frmNotaFiscalCompleto"));
    setWindowTitle(QStringLiteral("Nota Fiscal"));
    montarEdicao();
    // Created before Configurar, which gets a plain pointer to it; ownership stays with this
    // screen.
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    Configurar(DmRegistroCompleto.get(), TDmRegistroCompleto::kTabelaNotaFiscal, 4, "RegistroNotaFiscal/excluido=false&",
               "NotaFiscal", true, false, false, tbcDados, true);
    ApresentarTitulo(QStringLiteral("Nota Fiscal"));
    AtivarPaginacao(50);
    try {
        CarregarFiltros("NotaFiscal", false, false);
    } catch (const std::exception&) {
        // The search panel keeps its default fields when the filter rows cannot be read.
    }

    // The hosted screens; their layouts move into the tabs.
    fEmpresa = new TfrmEmpresa(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    // The screen object itself stays hidden. What the user sees is its lytPrincipal, which
    // addWidget reparents to the tab, and the destructor has to undo that.
    fEmpresa->hide();
    tbiEmpresa->layout()->addWidget(fEmpresa->lytPrincipal);
    fEmpresa->lytPrincipal->setProperty("telaHospedada", true);
    fEmpresa->setProperty("telaHospedada", true);
    // Lets eventFilter see the Enter key released in the customer list, where it moves on to the
    // next tab.
    fEmpresa->lvwListagem->installEventFilter(this);
    fRegistroComplemento = new TfrmRegistroComplemento(this);
    fRegistroComplemento->hide();
    tbiComplemento->layout()->addWidget(fRegistroComplemento->lytPrincipal);
    fRegistroComplemento->lytPrincipal->setProperty("telaHospedada", true);
    fRegistroComplemento->setProperty("telaHospedada", true);
    fRegistroComplemento->RepasseFrmPadrao(this);
    // The product and instalment tabs come from a factory and are used through its interface
    // (Principal, Carregar, Zerar and so on). The concrete screen behind them is reached only by
    // the casts on Tela() further down, which give null when the factory supplied another class.
    const TFabricaAbasRegistro fabrica = FabricaAbasTelas();
    fRegistroProduto = fabrica.Itens(this, fRegistroComplemento);
    fRegistroParcela = fabrica.Parcelas(this, fRegistroComplemento);
    for (auto [aba, widget] : {std::pair{tbiProduto, fRegistroProduto->Principal()}, {tbiParcela, fRegistroParcela->Principal()}}) {
        aba->layout()->addWidget(widget);
        widget->setProperty("telaHospedada", true);
    }
    if (auto* parcelas = qobject_cast<TfrmRegistroParcela*>(fRegistroParcela->Tela()))
        fRegistroComplemento->RepasseFrmRegistroParcela(parcelas);
    // Built last of the hosted screens because it is handed the other four, so they must already
    // exist here.
    fRegistroNotaFiscal = new TfrmRegistroNotaFiscal(this, nullptr, TFuncoesAdicionais::AppBaseLocal());
    fRegistroNotaFiscal->hide();
    tbiNotaFiscal->layout()->addWidget(fRegistroNotaFiscal->lytPrincipal);
    fRegistroNotaFiscal->lytPrincipal->setProperty("telaHospedada", true);
    fRegistroNotaFiscal->setProperty("telaHospedada", true);
    fRegistroNotaFiscal->RepasseFrmPadrao(this);
    fRegistroNotaFiscal->RepasseFrmEmpresa(fEmpresa);
    fRegistroNotaFiscal->RepasseFrmComplemento(fRegistroComplemento);
    fRegistroNotaFiscal->RepasseFrmParcela(qobject_cast<TfrmRegistroParcela*>(fRegistroParcela->Tela()));
    fRegistroNotaFiscal->RepasseFrmProduto(qobject_cast<TfrmRegistroProduto*>(fRegistroProduto->Tela()));

    DmRegistroFiscal = std::make_unique<TDmRegistroFiscal>();
    DmRegistroFiscalServico = std::make_unique<TDmRegistroFiscalServico>();
    montarComandos();

    // "Registrar Data  Saida" only for a company that issues without the exit date.
    bool semDataSaida = false;
    // The command appears only when the settings are read and the option is exactly "S"; a read
    // that returns false leaves it hidden, just as an exception does.
    try {
        TDmConfiguracao configuracao;
        if (configuracao.Buscar("")) semDataSaida = configuracao.ObterConfiguracao("NaoPreencherDataSaida") == "S";
    } catch (const std::exception&) {
        semDataSaida = false;   // the settings' read showed why; the command stays put away until they are read
    }
    // The key is the caption exactly as montarComandos passes it, double space included. Changing
    // one without the other makes at() throw while the screen is being built.
    QFrame* dataSaida = Comandos.at(QStringLiteral("Registrar Data  Saida")).rtg;
    AjustarBotaoComando(dataSaida, semDataSaida, 200);
    dataSaida->setVisible(semDataSaida);
    ContarItensAcessorio();
}

TfrmNotaFiscalCompleto::~TfrmNotaFiscalCompleto()
{
    // The hosted layouts go back to their screens before those are destroyed with this one.
    if (fEmpresa) fEmpresa->lytPrincipal->setParent(fEmpresa);
    if (fRegistroComplemento) fRegistroComplemento->lytPrincipal->setParent(fRegistroComplemento);
    if (fRegistroNotaFiscal) fRegistroNotaFiscal->lytPrincipal->setParent(fRegistroNotaFiscal);
    // Reset in the destructor body, so both go before the other members are destroyed and before
    // the base class deletes the child widgets.
    fRegistroProduto.reset();
    fRegistroParcela.reset();
}

// Builds the edit area: the five tabs on the left and the fixed-width panel with totals, sale data
// and the advance button on the right. The tabs are left empty here, and the constructor fills
// them with the hosted layouts.
void TfrmNotaFiscalCompleto::montarEdicao()
{
    auto* h = new QHBoxLayout(AreaEdicao());
    h->setContentsMargins(0, 0, 0, 0);
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    // Stores the new page in the member passed by reference and gives it a layout without margins.
    // The constructor relies on that layout when it calls layout()->addWidget on each tab.
    auto aba = [&](QWidget*& w, const char* nome, const QString& t) {
        w = new QWidget(tbcDados);
        w->setObjectName(QString::fromLatin1(nome));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        tbcDados->addTab(w, t);
    };
    // The tabs are added in the order in which lblLateralAvancarClick walks through them when the
    // product tab is visible.
    aba(tbiEmpresa, "tbiEmpresa", QStringLiteral("Cliente"));
    aba(tbiProduto, "tbiProduto", QStringLiteral("Produtos"));
    aba(tbiParcela, "tbiParcela", QStringLiteral("Parcelas"));
    aba(tbiComplemento, "tbiComplemento", QStringLiteral("Complemento"));
    aba(tbiNotaFiscal, "tbiNotaFiscal", QStringLiteral("Nota Fiscal"));
    h->addWidget(tbcDados, 1);

    auto* lateral = new QFrame(AreaEdicao());
    lateral->setObjectName(QStringLiteral("rtgLateral"));
    lateral->setFixedWidth(230);
    auto* v = new QVBoxLayout(lateral);
    rtgTotais = new QFrame(lateral);
    rtgTotais->setObjectName(QStringLiteral("rtgTotais"));
    rtgTotais->setStyleSheet(QStringLiteral("#rtgTotais { background: #FFD700; }"));
    auto* g = new QGridLayout(rtgTotais);
    int linha = 0;
    // Adds one caption and value pair to the grid. linha is captured by reference and incremented
    // after use, so five calls fill rows 0 to 4. The value label starts at "0.00", which is also
    // the first text CalculoValorTotal compares against.
    auto total = [&](QLabel*& l, const char* nome, const QString& t) {
        g->addWidget(new QLabel(t, rtgTotais), linha, 0);
        l = rotulo(rtgTotais, nome, QStringLiteral("0.00"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, linha++, 1);
    };
    total(lblSubTotal, "lblSubTotal", QStringLiteral("Sub Total"));
    total(lblDesconto, "lblDesconto", QStringLiteral("Desconto"));
    total(lblTotal, "lblTotal", QStringLiteral("Total"));
    total(lblFreteDesp, "lblFreteDesp", QStringLiteral("Frete/Desp"));
    total(lblJuros, "lblJuros", QStringLiteral("Juros"));
    v->addWidget(rtgTotais);
    lblLateralVendedor = rotulo(lateral, "lblLateralVendedor", QStringLiteral("   Vendedor : "));
    lblLateralData = rotulo(lateral, "lblLateralData", QStringLiteral("Data Venda : "));
    lblLateralPedido = rotulo(lateral, "lblLateralPedido", QStringLiteral("   N. Pedido : "));
    for (QLabel* l : {lblLateralVendedor, lblLateralData, lblLateralPedido}) {
        l->setWordWrap(true);
        v->addWidget(l);
    }
    v->addStretch();
    rtgLateralAvancar = new QFrame(lateral);
    rtgLateralAvancar->setObjectName(QStringLiteral("rtgLateralAvancar"));
    rtgLateralAvancar->setMinimumHeight(40);
    auto* la = new QHBoxLayout(rtgLateralAvancar);
    lblLateralAvancar = new TLabelClicavel(QStringLiteral("Avançar"), rtgLateralAvancar);
    lblLateralAvancar->setObjectName(QStringLiteral("lblLateralAvancar"));
    lblLateralAvancar->setAlignment(Qt::AlignCenter);
    lblLateralAvancar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    lblF2 = rotulo(rtgLateralAvancar, "lblF2", QStringLiteral("F2"));
    lblF2->hide();
    la->addWidget(lblLateralAvancar, 1);
    la->addWidget(lblF2);
    // The same route that F2 takes in keyReleaseEvent. No label is passed to Executar here, unlike
    // in the command buttons.
    connect(lblLateralAvancar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblLateralAvancarClick(); }); });
    v->addWidget(rtgLateralAvancar);
    h->addWidget(lateral);
}

// Creates one command button at the end of the scroll column, wires its click through Executar and
// files it in Comandos under its caption. The scroll area's widget and its vertical layout must
// exist before the first call, because both are used without a check. A repeated caption would
// replace the earlier map entry while both buttons stayed on screen.
TBotaoComando TfrmNotaFiscalCompleto::comando(const char* nome, const char* t, std::function<void()> acao)
{
    QWidget* area = scrComandos->widget();
    // Captions carry accents, as in "Carta de Correção", so they are decoded as UTF-8; the object
    // names are plain ASCII and go through Latin-1.
    const QString legenda = QString::fromUtf8(t);
    TBotaoComando b = CriarBotaoComando(area, QString::fromLatin1(nome), QStringLiteral("lbl") + QString::fromLatin1(nome), legenda,
                                        0xFF16A085);
    AjustarBotaoComando(b.rtg, true, 200);
    qobject_cast<QVBoxLayout*>(area->layout())->addWidget(b.rtg);
    // The label pointer and the action are captured by value, since b and acao are gone by the
    // time the user clicks.
    connect(b.lbl, &TLabelClicavel::clicked, this, [this, lbl = b.lbl, acao] { Executar(lbl, acao); });
    Comandos[legenda] = b;
    return b;
}

// The fixed buttons look up their registered action when clicked, so that action may be registered
// after the screen is built. The extra buttons made by the loop below exist only for commands
// already registered at this point.
void TfrmNotaFiscalCompleto::montarComandos()
{
    scrComandos = new QScrollArea(pnlAcessorio);
    scrComandos->setObjectName(QStringLiteral("scrComandos"));
    scrComandos->setWidgetResizable(true);
    scrComandos->setFrameShape(QFrame::NoFrame);
    scrComandos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* area = new QWidget();
    area->setObjectName(QStringLiteral("lytComandosNotaFiscal"));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(2, 2, 2, 2);
    // The area was created without a parent; setWidget makes the scroll area its owner. From here
    // on comando can reach it through scrComandos->widget().
    scrComandos->setWidget(area);
    scrComandos->setFixedWidth(222);
    pnlAcessorio->layout()->addWidget(scrComandos);

    comando("btnImprimirDanfe", "Imprimir Danfe", [this] { btnImprimirDanfeClick(); });
    comando("btnReenviar", "Reenviar NF-e", [this] { btnReenviarClick(); });
    comando("btnCancelarNF", "Cancelar NF-e", [this] { btnCancelarNFClick(); });
    comando("btnInutilizarNF", "Inutilizar NF-e", [this] { btnInutilizarNFClick(); });
    comando("btnInutilizarNfLista", "Inutilizar NF-e por Faixa", [this] { btnInutilizarNfListaClick(); });
    comando("btnCartaCorrecao", "Carta de Correção", [this] { btnCartaCorrecaoClick(); });
    comando("btnReenviarEmail", "Reenviar E-mail NF-e", [this] { btnReenviarEmailClick(); });
    comando("btnEspelhoNF", "Imprimir Espelho NF", [this] { btnEspelhoNFClick(); });
    comando("btnExportarXML", "Exportar XML", [this] {
        if (Selecionado()) ExecutarComandoRegistrado(QStringLiteral("Exportar XML"));
    });
    // Needs no selected row, since the import does not act on one. It is refused while a
    // background update runs and for a user whose TipoCliente is filled in. The list is searched
    // again afterwards so that imported invoices can appear.
    comando("btnImportarXmlEnt", "Importar Xml Entrada", [this] {
        if (AtualizacaoEmAndamento()) return;
        TConfigG* c = GetConfig();
        if (c && !comum::trim(c->TipoCliente).empty()) {
            TExibirMensagem::Exibir(this, "Alerta#Usuário não possui permissão para importar XML. Está com restrição do Tipo de Empresa.");
            return;
        }
        ExecutarComandoRegistrado(QStringLiteral("Importar Xml Entrada"));
        Recarregar();
    });
    // The Sintegra and both Sped commands work without a selected row, but they wait until a
    // running update has finished.
    comando("btnSintegra", "Gerar Sintegra", [this] {
        if (!AtualizacaoEmAndamento()) ExecutarComandoRegistrado(QStringLiteral("Gerar Sintegra"));
    });
    comando("btnLogNFe", "Log NFe", [this] { btnLogNFeClick(); });
    comando("lblbtnSpedFiscal", "Gerar Sped Fiscal", [this] {
        if (!AtualizacaoEmAndamento()) ExecutarComandoRegistrado(QStringLiteral("Gerar Sped Fiscal"));
    });
    comando("lblbtnSpedPisCofins", "Gerar Sped Contribuições", [this] {
        if (!AtualizacaoEmAndamento()) ExecutarComandoRegistrado(QStringLiteral("Gerar Sped Contribuições"));
    });
    comando("lblbtnManifestacaoDestinatario", "Manifestação Destinatário",
            [this] { ExecutarComandoRegistrado(QStringLiteral("Manifestação Destinatário")); });
    comando("lblbtnNFComplemento", "Nota Fiscal de Complemento", [this] { lblbtnNFComplementoClick(); });
    comando("lblbtnConsultarPendente", "Consultar Nota Fiscal Pendente", [this] { lblbtnConsultarPendenteClick(); });
    comando("lblbtnNFCeReferenciada", "NFe Referenciada a NFCe", [this] { lblbtnNFCeReferenciadaClick(); });
    comando("lblbtnRefazerConsulta", "Refazer Consulta Nota Fiscal", [this] { lblbtnRefazerConsultaClick(); });
    comando("lblbtnEnviarDataSaida", "Registrar Data  Saida", [this] { lblbtnEnviarDataSaidaClick(); });
    // Commands other parts register on this screen that have no button of their own yet.
    for (const TComandoTela& c : ComandosTela("NotaFiscal"))
        if (!Comandos.count(c.Texto) && c.Texto != QStringLiteral("Check List NFe")) {
            // The caption is copied because the lambda keeps it long after the loop variable is
            // gone.
            const QString t = c.Texto;
            // comando adds one entry to Comandos on each call, so the map's size gives a fresh
            // object name every time: with the twenty captions above already in it, the first
            // extra button is "btnComando20" and the next "btnComando21".
            comando(("btnComando" + std::to_string(Comandos.size())).c_str(), t.toUtf8().constData(),
                    [this, t] { ExecutarComandoRegistrado(t); });
        }
    // Added after the last button so the buttons stay packed at the top; a button added later
    // would land below the stretch.
    qobject_cast<QVBoxLayout*>(scrComandos->widget()->layout())->addStretch();

    // "Check List NFe" sits in the search panel.
    btnCheckList = CriarBotaoComando(pnlPesquisa, QStringLiteral("btnCheckList"), QStringLiteral("lblbtnCheckList"),
                                     QStringLiteral("Check List NFe"), 0xFF16A085);
    // This button is not filed in Comandos, which is why the loop above excludes its caption by
    // name; otherwise the command would appear a second time in the column.
    AjustarBotaoComando(btnCheckList.rtg, true, 120);
    btnCheckList.rtg->move(860, 24);
    connect(btnCheckList.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCheckList.lbl, [this] { ExecutarComandoRegistrado(QStringLiteral("Check List NFe")); }); });
}

// ---------------------------------------------------------------- helpers

std::string TfrmNotaFiscalCompleto::campo(const char* nome) { return TextoCampo(DataSet(), nome); }
// Like campo, this reads whatever row the main table stands on at that moment, so a command must
// place the table first, normally through Selecionado. The value is narrowed to 32 bits.
std::int32_t TfrmNotaFiscalCompleto::inteiro(const char* nome) { return static_cast<std::int32_t>(InteiroCampo(DataSet(), nome)); }

// Returns true only when an item is selected and the main table stands on the row whose Referencia
// equals the item's tag. With tag 57 and the table on row 42, it moves to 57 and refuses if that
// row is not found. The user has already been told when it returns false, so callers simply
// return.
bool TfrmNotaFiscalCompleto::Selecionado()
{
    QListWidgetItem* item = lvwListagem->Selecionado();
    // Tags start at 1 for real records, so an item with tag 0 or below is refused like no
    // selection at all.
    if (lvwListagem->count() == 0 || !item || TListViewPadrao::TagItem(item) < 1) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return false;
    }
    PosicionaTabelaPrincipal();
    // The row the command works on is the selected item's, never a stale current row.
    if (InteiroCampo(DataSet(), "Referencia") != TListViewPadrao::TagItem(item) &&
        !MoverParaInteiro(DataSet(), "Referencia", TListViewPadrao::TagItem(item))) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return false;
    }
    return true;
}

// Returns true, after telling the user, while a background update reports progress above zero; at
// 35 the message ends in "Evolução 35%". Callers only need to return.
bool TfrmNotaFiscalCompleto::AtualizacaoEmAndamento()
{
    // The progress source is a hook that may not have been set, so it is tested before the call,
    // and an unset hook counts as no update running.
    const auto& progresso = TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento;
    const int p = progresso ? progresso() : 0;
    if (p <= 0) return false;
    TExibirMensagem::Exibir(this, "Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
                            {std::to_string(p)});
    return true;
}

void TfrmNotaFiscalCompleto::AbrirLog(std::int32_t NotaFiscal_Ref)
{
    TfrmLogNFe log(this);
    log.Open(NotaFiscal_Ref);
}

// Repeats the search, after which the current row may be a different one. A command reads what it
// still needs from the row before calling this.
void TfrmNotaFiscalCompleto::Recarregar() { ExecutarBusca(); }

// Takes the first command registered for "NotaFiscal" whose caption matches exactly and which has
// an action, and passes it this screen. An entry without an action is skipped, and when nothing
// matches the user is told that the command is not available.
void TfrmNotaFiscalCompleto::ExecutarComandoRegistrado(const QString& t)
{
    for (const TComandoTela& c : ComandosTela("NotaFiscal"))
        if (c.Texto == t && c.Acao) {
            c.Acao(this);
            return;
        }
    TExibirMensagem::Exibir(this, "Alerta#<S1> ainda não está disponível nesta versão.", {S(t)});
}

// Copies every field of the current row as text, keyed by field name, for the look-up of other
// screens. With no open table or no rows the result is an empty object rather than null.
nlohmann::json TfrmNotaFiscalCompleto::LinhaSelecionada()
{
    nlohmann::json linha = nlohmann::json::object();
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty()) return linha;
    for (int i = 0; i < t->fieldCount(); ++i) {
        const std::string nome = t->fieldDef(i).name;
        linha[nome] = t->field(i).asString();
    }
    return linha;
}

// ---------------------------------------------------------------- list

void TfrmNotaFiscalCompleto::AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista)
{
    TfrmGridPadrao::AoPintarItemSelecionado(lvw, item, lista);
    // The base class calls this for other lists as well; only the main list has a status image.
    if (lista != "lvwListagem" || !item) return;
    const QString objetoStatus = Q(RetornarCampoGrid("Status", lista));
    const std::string status = objetoStatus.isEmpty() ? std::string() : S(TListViewPadrao::ValorItem(item, objetoStatus));
    // The image chosen last time is kept on the item under this role, with -1 standing for none
    // yet. It goes into ImagemStatus together with the status and the record's tag, and the answer
    // is stored back for the next painting.
    const int atual = item->data(Qt::UserRole + 40).isValid() ? item->data(Qt::UserRole + 40).toInt() : -1;
    const int imagem = ImagemStatus(status, TListViewPadrao::TagItem(item), atual);
    item->setData(Qt::UserRole + 40, imagem);
    // A negative image number is written as an empty value, which clears any picture left from an
    // earlier painting.
    TListViewPadrao::SetValorItem(item, QStringLiteral("ImagemAuxiliar"), imagem < 0 ? QString() : QString::number(imagem));
}

// Translates a search panel filter into the field name used for the query. A date filter follows
// the field picked in the panel, so "Data Saida" gives dataSaida and any other choice gives
// dataCadastro. "CodEmpresa" in any letter case becomes empresa_Ref, and other names pass through
// unchanged.
std::string TfrmNotaFiscalCompleto::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    if (tipo == "data" || tipo == "Data") {
        return S(cbxCampoPesquisa->currentText()) == "Data Saida" ? "dataSaida" : "dataCadastro";
    }
    if (qv::toLowerAscii(filtroServidor) == "codempresa") return "empresa_Ref";
    return filtroServidor;
}

std::string TfrmNotaFiscalCompleto::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    (void)isAlteracao;
    (void)isExclusao;
    // The row's status alone decides; both flags are ignored, so the answer is the same for a
    // change and for a deletion.
    const std::string recusa = RecusaVisualizacao(campo("Status"));
    return recusa;
}

void TfrmNotaFiscalCompleto::btnVisualizaClick(QObject* Sender)
{
    // The record is re-read first; the invoice tab is shown once the view opens
    // (AoAlterarModoEdicao).
    TfrmGridPadrao::btnVisualizaClick(Sender);
}

void TfrmNotaFiscalCompleto::AoAlterarModoEdicao(bool aberto)
{
    // The kit activates the first tab right after this; the invoice tab follows it.
    if (aberto && FVisualizando)
        QTimer::singleShot(0, this, [this] {
            // The timer fires on a later turn of the event loop, when the edit area may already
            // have been closed again; in that case the tab is left as it is.
            if (!rtgEdicao->isHidden()) MudarParaNotaFiscal();
        });
}

// Prepares the edit area before it opens: clears the five hosted screens, sets their view mode
// and, for viewing only, loads them from the selected invoice. Clearing comes first so that
// nothing from the previously opened invoice remains when a later step finds no data or returns
// early.
void TfrmNotaFiscalCompleto::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar)
{
    (void)Inserir;
    (void)Alterar;
    // Must be set before the area opens, because AoAlterarModoEdicao uses it to decide whether to
    // go to the invoice tab.
    FVisualizando = Visualizar;
    fEmpresa->Zerar();
    fRegistroProduto->Zerar();
    fRegistroParcela->Zerar();
    fRegistroComplemento->Zerar();
    fRegistroNotaFiscal->Zerar();
    fEmpresa->SetVisualizar(Visualizar);
    fRegistroProduto->SetVisualizar(Visualizar);
    fRegistroParcela->SetVisualizar(Visualizar);
    fRegistroComplemento->SetVisualizar(Visualizar);
    // While the invoice tab is visible its screen is not put in view mode; issuing from it is
    // blocked separately below by disabling rtgEmitirNF.
    fRegistroNotaFiscal->SetVisualizar(tbcDados->isTabVisible(tbcDados->indexOf(tbiNotaFiscal)) ? false : Visualizar);
    // Refreshes the side panel after the clearing. The instalments are reorganised only if the
    // total's text actually changed.
    CalculoValorTotal(false, false, true);
    if (!Visualizar) return;
    tbcDados->setCurrentWidget(tbiComplemento);
    const std::int32_t registro = inteiro("Registro_Ref");
    // An invoice without a linked record has nothing more to load, so the hosted tabs stay
    // cleared.
    if (registro <= 0) return;
    // AchouProduto is asked only after a successful load. Without items the product tab is hidden,
    // which also changes the walking order of the advance button and makes CalculoValorTotal start
    // from the complement's value.
    const bool itens = fRegistroProduto->Carregar(registro, true) && fRegistroProduto->AchouProduto();
    tbcDados->setTabVisible(tbcDados->indexOf(tbiProduto), itens);
    // Besides loading the instalments, this returns the customer's reference when there is one; an
    // absent value becomes 0 below and hides the customer list.
    const std::optional<std::int32_t> cliente = fRegistroParcela->Carregar(registro);
    qv::MemTable* nf = DataSet();
    // Only done when the table is not already being edited, so that the post here cannot close an
    // edit begun elsewhere.
    if (nf->state() == qv::MemTable::State::Browse) {
        nf->edit();
        nf->field("ValorOriginal").setAsCurrency(nf->field("ValorTotal").asCurrency());
        nf->post();
    }
    // The invoice tab reads its own copy of the row (its first row is the one shown).
    TDmRegistroCompleto nota;
    if (nota.BuscarNotaFiscal("id=" + texto(inteiro("Referencia"))))
        fRegistroNotaFiscal->CarregarDadosNFGravada(&nota.TabelaNotaFiscal(), nullptr, nullptr);
    // A stored invoice is issued again only through "Reenviar NF-e": this screen has no record save.
    fRegistroNotaFiscal->rtgEmitirNF->setEnabled(false);
    const std::int32_t empresa = cliente.value_or(0);
    if (empresa != 0) {
        fEmpresa->lvwListagem->show();
        try {
            fEmpresa->DmEmpresa->Buscar("id=" + texto(empresa));
            fEmpresa->PreencherListView(fEmpresa->lvwListagem, fEmpresa->bdsPadrao);
            if (fEmpresa->lvwListagem->count() > 0) fEmpresa->lvwListagem->Selecionar(fEmpresa->lvwListagem->item(0));
        } catch (const std::exception&) {
            // The customer tab stays empty; the invoice is still shown.
        }
    } else {
        fEmpresa->lvwListagem->hide();
    }
    // With both reorganising flags false only the totals are refreshed, and the instalments just
    // loaded keep their stored values.
    CalculoValorTotal(false, false, false);
}

// Refreshes the side panel and returns products - discount + interest + freight + expenses, plus a
// difference that brings the sum to the stored invoice total. With products 100.00, discount
// 10.00, interest 2.00, freight 5.00 and expenses 3.00 the sum is 100.00. The flags decide whether
// the instalments are redistributed as well.
Currency TfrmNotaFiscalCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor)
{
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    lblLateralPedido->setText(QStringLiteral("Ref.Pedido : ") + QString::number(fRegistroParcela->RetornoParcelaRef()));
    lblLateralData->setText(QStringLiteral("Data Emissão : ") + Q(qv::formatDateBR(c.RetornoDataEmissao())));
    lblLateralVendedor->setText(QStringLiteral("   Vendedor : ") + c.cbxVendedor->currentText());
    // With the product tab visible the base value is the sum of the items; without it, the value
    // held by the complement screen.
    const bool abaItens = tbcDados->isTabVisible(tbcDados->indexOf(tbiProduto));
    const Currency produtos = abaItens ? fRegistroProduto->ValorTotalProdutos() : c.RetornoValor();
    const Currency desconto = c.RetornoDesconto(), juros = c.RetornoJuros(), frete = c.RetornoFrete(), despesas = c.RetornoDespesas();
    lblSubTotal->setText(Q(dinheiro(produtos)));
    lblDesconto->setText(Q(dinheiro(desconto)));
    lblJuros->setText(Q(dinheiro(juros)));
    lblFreteDesp->setText(Q(dinheiro(frete + despesas)));
    // Stays zero unless the invoice tab is visible and its row has a total above zero. If that
    // total is 101.00 and the parts add up to 100.00, the difference is 1.00 and the final total
    // is 101.00, so a stored invoice shows its own total.
    Currency diferenca;
    if (tbcDados->isTabVisible(tbcDados->indexOf(tbiNotaFiscal))) {
        const Currency totalNota = fRegistroNotaFiscal->TabelaNF().active() && !fRegistroNotaFiscal->TabelaNF().isEmpty()
                                       ? fRegistroNotaFiscal->TabelaNF().field("ValorTotal").asCurrency()
                                       : Currency();
        if (totalNota > Currency()) diferenca = totalNota - (produtos - desconto + juros + frete + despesas);
    }
    const Currency total = produtos - desconto + juros + frete + despesas + diferenca;
    const std::string totalTexto = dinheiro(total);
    // The comparison is made on the formatted text, so a change too small to show in two decimals
    // does not count as one.
    const bool mudou = S(lblTotal->text()) != totalTexto;
    if (mudou) lblTotal->setText(Q(totalTexto));
    // IsReorganizar redistributes whether or not the total changed; IsReorganizarAlterarValor does
    // so only when it changed. The difference is added to the products so that the parts handed
    // over still add up to the total shown.
    if ((mudou && (IsReorganizar || IsReorganizarAlterarValor)) || (!mudou && IsReorganizar))
        fRegistroParcela->ReorganizarParcelas(SomenteValores, {produtos + diferenca, desconto, c.RetornoDescontoFinanceiro(), juros,
                                                               frete, despesas});
    // The total is written back only when the items supply the base value. Without them the
    // complement's value is itself the base: 100.00 with freight 10.00 gives 110.00, and writing
    // that back would make the next call start at 110.00 and reach 120.00.
    if (abaItens) c.SetValor(total);
    return total;
}

// ---------------------------------------------------------------- tabs

void TfrmNotaFiscalCompleto::mudarPara(QWidget* aba, const QString& legenda)
{
    // Changing the tab and relabelling the advance button go together here, so the MudarPara
    // methods should come through this helper and not set the current tab themselves.
    tbcDados->setCurrentWidget(aba);
    rtgLateralAvancar->setStyleSheet(QStringLiteral("#rtgLateralAvancar { background: #B8860B; border-radius: 4px; }"));
    lblLateralAvancar->setText(legenda);
}

void TfrmNotaFiscalCompleto::MudarParaEmpresa()
{
    mudarPara(tbiEmpresa, QStringLiteral("Avançar"));
    if (fEmpresa) fEmpresa->lvwListagem->setFocus();
}

// Hands the customer's price table to the product tab before showing it. When the product tab is
// hidden, the step passes straight on to the instalments.
void TfrmNotaFiscalCompleto::MudarParaProduto()
{
    const auto tabela = static_cast<std::int32_t>(InteiroCampo(fEmpresa->DataSet(), "TabelaProduto_Ref"));
    fRegistroProduto->BuscarTabelaProduto(tabela);
    if (!tbcDados->isTabVisible(tbcDados->indexOf(tbiProduto))) {
        MudarParaParcela();
        return;
    }
    mudarPara(tbiProduto, QStringLiteral("Avançar"));
    fRegistroProduto->Focar();
}

void TfrmNotaFiscalCompleto::MudarParaParcela()
{
    mudarPara(tbiParcela, QStringLiteral("Avançar"));
    fRegistroParcela->Focar();
}

void TfrmNotaFiscalCompleto::MudarParaComplemento()
{
    mudarPara(tbiComplemento, QStringLiteral("Retornar"));
    // A disabled field cannot take the focus, so the salesperson box gets it when the description
    // is locked.
    if (fRegistroComplemento->edtDescricao->isEnabled()) fRegistroComplemento->edtDescricao->setFocus();
    else fRegistroComplemento->cbxVendedor->setFocus();
}

void TfrmNotaFiscalCompleto::MudarParaNotaFiscal()
{
    mudarPara(tbiNotaFiscal, QStringLiteral("Retornar"));
    // The box is looked up by object name and may not be found; the tab is then shown without
    // moving the focus.
    if (auto* c = fRegistroNotaFiscal->Comp<QWidget>(QStringLiteral("cbxTipoNotaFiscal"))) c->setFocus();
}

// Carries the chosen customer into the invoice row and the complement screen, then moves one tab
// on. With items the cycle is customer, products, instalments, complement, invoice and back to the
// customer. Without items it is customer, complement, instalments and back.
void TfrmNotaFiscalCompleto::lblLateralAvancarClick()
{
    // F2 arrives here even when only the list is showing, so a hidden edit area must end the step
    // before the row is touched.
    if (getisPerdaProduto() || rtgEdicao->isHidden()) return;
    qv::MemTable* nf = DataSet();
    qv::MemTable* cliente = fEmpresa->DataSet();
    // Both tables need a current row; with either one empty the tab still changes, but no customer
    // is copied.
    if (nf && nf->active() && !nf->isEmpty() && cliente && cliente->active() && !cliente->isEmpty()) {
        nf->edit();
        nf->field("Empresa_Ref").setAsInteger(InteiroCampo(cliente, "referencia"));
        fRegistroComplemento->SetTabelaProdutoRef(static_cast<std::int32_t>(InteiroCampo(cliente, "TabelaProduto_Ref")));
        fRegistroComplemento->SetEmpresaRef(static_cast<std::int32_t>(InteiroCampo(cliente, "referencia")));
    }
    const bool itens = tbcDados->isTabVisible(tbcDados->indexOf(tbiProduto));
    const bool nota = tbcDados->isTabVisible(tbcDados->indexOf(tbiNotaFiscal));
    QWidget* atual = tbcDados->currentWidget();
    // The last else covers both the instalments and the invoice tab, so either of them returns to
    // the customer.
    if (!itens) {
        if (atual == tbiEmpresa) MudarParaComplemento();
        else if (atual == tbiComplemento) MudarParaParcela();
        else MudarParaEmpresa();
        return;
    }
    // From the complement the step reaches the invoice only if that tab is visible; otherwise it
    // falls to the last else and returns to the customer.
    if (atual == tbiEmpresa) MudarParaProduto();
    else if (atual == tbiProduto) MudarParaParcela();
    else if (atual == tbiParcela) MudarParaComplemento();
    else if (atual == tbiComplemento && nota) MudarParaNotaFiscal();
    else MudarParaEmpresa();
}

void TfrmNotaFiscalCompleto::keyReleaseEvent(QKeyEvent* e)
{
    TfrmGridPadrao::keyReleaseEvent(e);
    if (e->key() == Qt::Key_F2) Executar(nullptr, [&] { lblLateralAvancarClick(); });
}

// Only watches the key: the event always goes on to the base class and is not consumed here.
bool TfrmNotaFiscalCompleto::eventFilter(QObject* o, QEvent* e)
{
    if (fEmpresa && o == fEmpresa->lvwListagem && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            try {
                lblLateralAvancarClick();
            } catch (...) {
                // Enter in the customer list only walks on; errors are ignored.
            }
        }
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- commands

void TfrmNotaFiscalCompleto::ImprimirDANFE()
{
    // The fiscal modules are addressed by Registro_Ref, while the list, the log and the invoice
    // table use Referencia. Mixing them up would point a command at a different row. Modelo "SE",
    // the service invoice, has a module of its own.
    const std::string registro = texto(inteiro("Registro_Ref"));
    if (campo("Modelo") == "SE") DmRegistroFiscalServico->GerarPDFNotaFiscalServicoFSCNovo(registro, true);
    else DmRegistroFiscal->GerarPDFNotaFiscalFSCNovo(registro, true);
}

void TfrmNotaFiscalCompleto::btnImprimirDanfeClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    // The rule answers from the status alone. A refusal carries the message to show, and an answer
    // that is neither refusal nor execution ends the command silently.
    const TRegraStatus r = RegraStatus(TComandoStatus::Imprimir, campo("Status"));
    if (r.Acao == TAcaoStatus::Recusar) TExibirMensagem::Exibir(this, r.Mensagem);
    if (r.Acao == TAcaoStatus::Executar) ImprimirDANFE();
}

void TfrmNotaFiscalCompleto::btnReenviarClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    const std::string status = campo("Status");
    // A blank status is accepted along with "Pendente" and "Rejeitada"; any other status is turned
    // away.
    if (status != "Pendente" && status != "Rejeitada" && !status.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Só é possível reenviar Nota Fiscal Pendente");
        return;
    }
    // Kept in locals because the log is opened later by Referencia, while the send and the
    // printing use Registro_Ref.
    const std::int32_t nota = inteiro("Referencia");
    const std::string registro = texto(inteiro("Registro_Ref"));
    const bool servico = campo("Modelo") == "SE";
    DmRegistroCompleto->AtualizarDadosNF(texto(nota));
    const bool emitida = servico ? DmRegistroFiscalServico->EnviarNotaFiscalServicoFSC(registro)
                                 : DmRegistroFiscal->EnviarNotaFiscalFSC(registro);
    if (emitida) {
        // The e-mail is asked and left: the user waits for the resend only, a failure is said
        // when the mail's answer comes.
        EnviarEmailDaNotaSemEsperar(inteiro("Registro_Ref"), servico);
        // The message has a place for a text, <S1>, which is filled with nothing here.
        if (TExibirMensagem::Exibir(this, "Confirma#Nota Fiscal Autorizada. <S1>\rDeseja imprimir o DANFE?", {""}) == mrSim) {
            if (servico) DmRegistroFiscalServico->GerarPDFNotaFiscalServicoFSCNovo(registro, true);
            else DmRegistroFiscal->GerarPDFNotaFiscalFSCNovo(registro, true);
        }
    } else {
        // Only the DmRegistroFiscal branch supplies a reason. A service invoice, or an empty
        // reason, gets the general message; otherwise the reason is shown together with the
        // guidance derived from it.
        const std::string motivo = servico ? std::string() : qv::trim(DmRegistroFiscal->UltimaMensagemEmissao());
        if (motivo.empty())
            TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.");
        else
            TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.\r<S1>\r<S2>",
                                    {motivo, fiscal::OrientacaoNotaRecusada(motivo)});
        AbrirLog(nota);
    }
    // The list is searched again whether or not the invoice was authorised.
    Recarregar();
}

// Tells whether any instalment of the record has a linked bank slip. For record 100 it first reads
// the instalments with parcela_ref=100, say 7 and 8, then the slips with registroref=7 and
// registroref=8, and stops at the first linked one. The answer has three states so that a failed
// read is not taken for "no slip".
TfrmNotaFiscalCompleto::TLeituraBoleto TfrmNotaFiscalCompleto::BoletoVinculado(std::int32_t RegistroRef)
{
    if (RegistroRef <= 0) return TLeituraBoleto::Nao;
    // Created on first use and kept for later checks. Using a separate module leaves the table
    // behind the list on its current row.
    if (!DmRegistroCompletoValida) DmRegistroCompletoValida = std::make_unique<TDmRegistroCompleto>();
    // The references are gathered first, so the walk over the instalment table is finished before
    // any slip is queried.
    std::vector<std::int32_t> parcelas;
    try {
        if (!DmRegistroCompletoValida->Buscar("parcela_ref=" + texto(RegistroRef))) return TLeituraBoleto::Falhou;
        qv::MemTable& t = DmRegistroCompletoValida->Tabela();
        if (t.active())
            for (t.first(); !t.eof(); t.next()) parcelas.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")));
        for (std::int32_t parcela : parcelas) {
            TDmBoleto boletos;
            qv::MemTable* b = boletos.RTabela(1, TDmBoleto::kTabelaBoleto, true);
            if (!boletos.Buscar("registroref=" + texto(parcela))) return TLeituraBoleto::Falhou;
            if (!b->active()) continue;
            for (b->first(); !b->eof(); b->next()) {
                // Rows belonging to another record are skipped, so the answer does not depend on
                // the query returning nothing else.
                if (InteiroCampo(b, "Registro_Ref") != parcela) continue;
                const TTituloBoleto titulo{InteiroCampo(b, "NumeroRemessa_Cancelamento"), InteiroCampo(b, "NumeroRemessa_Cobranca"),
                                           TextoCampo(b, "ClientID")};
                if (TituloVinculado(titulo)) return TLeituraBoleto::Sim;
            }
        }
    } catch (const std::exception&) {
        return TLeituraBoleto::Falhou;
    }
    return TLeituraBoleto::Nao;
}

// Looks for a slip whose cancellation remittance is still pending. Unlike BoletoVinculado it
// queries the slips directly by the reference it receives, without going through the instalments.
// It keeps the same three answers, and an exception counts as a failed read.
TfrmNotaFiscalCompleto::TLeituraBoleto TfrmNotaFiscalCompleto::RemessaCancelamentoPendente(std::int32_t RegistroRef)
{
    if (RegistroRef <= 0) return TLeituraBoleto::Nao;
    try {
        TDmBoleto boletos;
        qv::MemTable* b = boletos.RTabela(1, TDmBoleto::kTabelaBoleto, true);
        if (!boletos.Buscar("registroref=" + texto(RegistroRef))) return TLeituraBoleto::Falhou;
        if (b->active())
            for (b->first(); !b->eof(); b->next()) {
                if (InteiroCampo(b, "Registro_Ref") != RegistroRef) continue;
                const TTituloBoleto titulo{InteiroCampo(b, "NumeroRemessa_Cancelamento"), InteiroCampo(b, "NumeroRemessa_Cobranca"),
                                           TextoCampo(b, "ClientID")};
                if (TituloRemessaCancelamentoPendente(titulo)) return TLeituraBoleto::Sim;
            }
    } catch (const std::exception&) {
        return TLeituraBoleto::Falhou;
    }
    return TLeituraBoleto::Nao;
}

// Either deletes the invoice record or cancels the issued invoice, as the status rule decides. For
// a cancellation the order is deadline question, slip checks, reason, then the call to the fiscal
// module, so nothing is sent until every check has passed.
void TfrmNotaFiscalCompleto::btnCancelarNFClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    if (!getIsExcluir()) {
        TExibirMensagem::Exibir(this, "Alerta#Cancelamento de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para permitir.");
        return;
    }
    const TRegraStatus r = RegraStatus(TComandoStatus::Cancelar, campo("Status"));
    if (r.Acao == TAcaoStatus::Recusar) TExibirMensagem::Exibir(this, r.Mensagem);
    const std::int32_t nota = inteiro("Referencia");
    // This path goes through DmRegistroCompleto by Referencia and does not call the fiscal
    // modules. It always ends here, even when the deletion fails.
    if (r.Acao == TAcaoStatus::Excluir) {
        if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir este registro?") != mrSim) return;
        if (DmRegistroCompleto->ExcluirNotaFiscal(texto(nota))) {
            TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal Cancelada");
            Recarregar();
        } else {
            TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.");
        }
        return;
    }
    // Also ends a refusal, whose message was shown above.
    if (r.Acao != TAcaoStatus::Executar) return;
    const std::string modelo = campo("Modelo");
    const std::int32_t registro = inteiro("Registro_Ref");
    bool permitido = true;
    // Compares the receipt time DHRecbto with the present for this model. When the rule returns a
    // question, only an explicit yes lets the cancellation go on.
    const TPerguntaPrazo pergunta = PerguntaPrazoCancelamento(modelo, DataSet()->field("DHRecbto").asDateTime(), Agora());
    if (pergunta != TPerguntaPrazo::Nenhuma) permitido = TExibirMensagem::Exibir(this, TextoPerguntaPrazo(pergunta)) == mrSim;
    if (!permitido) return;
    // A slip that cannot be checked is treated as one in collection: the cancellation waits.
    const TLeituraBoleto vinculado = BoletoVinculado(registro);
    if (vinculado == TLeituraBoleto::Sim) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não pode ser cancelada, pois a mesma possui boleto vinculado.\r"
                                      "Cancele antes o boleto (Registros, a parcela, \"Gerar Boleto\" → \"Cancelar Boleto\"), gere a "
                                      "remessa de cancelamento se ele já foi enviado ao banco e cancele a nota de novo.");
        // The command does not stop yet: the second check still runs, so the user may learn of
        // both obstacles in one attempt.
        permitido = false;
    }
    const TLeituraBoleto pendente = RemessaCancelamentoPendente(registro);
    if (pendente == TLeituraBoleto::Sim) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não pode ser cancelada, pois existe remessa de cancelamento do boleto não gerada.\r"
                                      "Gere antes a remessa de cancelamento (\"Gerar Boleto\" → aba \"Gerar Arquivo Remessa\" → "
                                      "\"Gerar Remessa\") e cancele a nota de novo.");
        permitido = false;
    }
    // One failed read is enough to stop, even if the other check found nothing.
    if (vinculado == TLeituraBoleto::Falhou || pendente == TLeituraBoleto::Falhou) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível verificar os boletos da Nota Fiscal; o cancelamento não foi feito.");
        permitido = false;
    }
    if (!permitido) return;
    TfrmCancInutMotivoNF dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Motivo Cancelamento"));
    dialogo.ExigirMotivoCancelamento = true;
    dialogo.exec();
    const std::string motivo = dialogo.Motivo();
    if (MotivoCancelamentoCurto(motivo)) {
        TExibirMensagem::Exibir(this, kMensagemMotivoCurto);
        return;
    }
    // Despite its name, FCancelar must be true for the command to continue; false ends it without
    // sending anything.
    if (!dialogo.FCancelar) return;
    // modelo and registro were read before the questions and the dialog, so the module receives
    // the invoice that was checked.
    const bool cancelada = modelo == "SE" ? DmRegistroFiscalServico->CancelarNotaFiscalServicoFSC(texto(registro), motivo)
                                          : DmRegistroFiscal->CancelarNotaFiscalFSC(texto(registro), motivo);
    if (cancelada) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal Cancelada");
        Recarregar();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao cancelar a Nota Fiscal");
        AbrirLog(nota);
    }
}

// Follows the pattern of the cancellation with its own permission message, but has no slip checks,
// no deadline question and no minimum length for the reason. The send always goes through
// DmRegistroFiscal.
void TfrmNotaFiscalCompleto::btnInutilizarNFClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    if (!getIsExcluir()) {
        TExibirMensagem::Exibir(this, "Alerta#Inutilização de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para permitir.");
        return;
    }
    TConfigG* c = GetConfig();
    // The refusal depends on the issuer's document number and state, not on the selected invoice,
    // so it is tested before the invoice's status.
    if (c && EmissorCpfRecusado(c->CnpjCpf, c->Uf)) {
        TExibirMensagem::Exibir(this, kMensagemEmissorCpf);
        return;
    }
    const TRegraStatus r = RegraStatus(TComandoStatus::Inutilizar, campo("Status"));
    if (r.Acao == TAcaoStatus::Recusar) TExibirMensagem::Exibir(this, r.Mensagem);
    if (r.Acao != TAcaoStatus::Executar) return;
    const std::int32_t nota = inteiro("Referencia");
    const std::string registro = texto(inteiro("Registro_Ref"));
    TfrmCancInutMotivoNF dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Motivo Inutilização"));
    dialogo.exec();
    if (!dialogo.FCancelar) return;
    // MotivoInutilizacao turns the typed reason into the text that is sent; the range command uses
    // it in the same way.
    if (DmRegistroFiscal->InutilizarNotaFiscalFSC(registro, MotivoInutilizacao(dialogo.Motivo()))) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal Inutilizada");
        Recarregar();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao inutilizar a Nota Fiscal");
        AbrirLog(nota);
    }
}

// Voids a range of numbers taken from the dialog. A selected row is still required, although its
// values are not used for the range, series or model.
void TfrmNotaFiscalCompleto::btnInutilizarNfListaClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    TConfigG* c = GetConfig();
    if (c && EmissorCpfRecusado(c->CnpjCpf, c->Uf)) {
        TExibirMensagem::Exibir(this, kMensagemEmissorCpf);
        return;
    }
    TfrmCancInutMotivoNF dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Inutilização por Faixa"));
    dialogo.ModoFaixa();
    dialogo.exec();
    if (!dialogo.FCancelar) return;
    std::int32_t primeiro = 0, ultimo = 0;
    // An empty text means the range was accepted and primeiro and ultimo hold its limits;
    // otherwise the text is the message to show and nothing is sent.
    if (const std::string erro = ValidarFaixa(dialogo.Idi(), dialogo.Idf(), primeiro, ultimo); !erro.empty()) {
        TExibirMensagem::Exibir(this, erro);
        return;
    }
    if (DmRegistroFiscal->InutilizarNotaFiscalFSCLista(primeiro, ultimo, dialogo.Serie(), dialogo.Modelo(),
                                                       MotivoInutilizacao(dialogo.Motivo()))) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal Inutilizada");
        Recarregar();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao inutilizar a Nota Fiscal");
        // A range has no single invoice to point to, so 0 is passed in place of a Referencia.
        AbrirLog(0);
    }
}

void TfrmNotaFiscalCompleto::btnCartaCorrecaoClick()
{
    if (!Selecionado()) return;
    const std::string modelo = campo("Modelo");
    // Tested on its own so that a service invoice gets its specific message instead of the general
    // one below.
    if (modelo == "SE") {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal de Serviço não possui carta de correção");
        return;
    }
    // Both conditions are needed: the status must be "Emitida" and the model "55".
    if (campo("Status") != "Emitida" || modelo != "55") {
        TExibirMensagem::Exibir(this, "Alerta#Só é possível fazer carta de correção para Nota Fiscal emitida pela própria empresa modelo 55 e Autorizada");
        return;
    }
    TFrmCartaCorrecao carta(this);
    carta.Open(campo("Numero"), campo("Empresa_Desc"), inteiro("Referencia"), campo("DataCadastro"));
}

void TfrmNotaFiscalCompleto::ReenviarEmailNFe()
{
    std::string endereco;
    // An address is asked for only when the row has none. Cancelling the question or typing only
    // blanks ends the command; when the row has an e-mail, endereco is passed on empty.
    if (comum::trim(campo("email")).empty()) {
        if (!TDmRegistroFiscal::PerguntarTexto("Nota sem e-mail cadastrado", "Digite o e-mail: ", endereco) ||
            comum::trim(endereco).empty())
            return;
    }
    const std::string registro = texto(inteiro("Registro_Ref"));
    // Asked and left: the answer is said when it comes, the list is free meanwhile (a screen
    // closed before it takes its modules, and the answer, with it).
    const bool servico = campo("Modelo") == "SE";
    // A reference to a table owned by one of this screen's modules, not to a local. The callbacks
    // run after this method has returned, when a local table would already be gone.
    qv::MemTable& resposta = servico ? DmRegistroFiscalServico->memTable01 : DmRegistroFiscal->memTable01;
    auto dizer = [this, &resposta](bool respondeu) {
        // Success needs both an answer and a table that says the mail went out; an answer
        // reporting a failure gives the same message as no answer.
        TExibirMensagem::Exibir(this, respondeu && TDmRegistroFiscal::EmailResolvido(resposta)
                                          ? "Alerta#E-mail enviado com sucesso"
                                          : "Alerta#E-mail não foi enviado, consulte o log para mais detalhes");
    };
    // The first callback reports a failed request and the second an answer received. Each copies
    // dizer, because the original ends with this method.
    if (servico)
        DmRegistroFiscalServico->EnviarEmailNFSeFSC(registro, endereco, [dizer] { dizer(false); }, [dizer] { dizer(true); });
    else
        DmRegistroFiscal->EnviarEmailNFeFSC(registro, endereco, [dizer] { dizer(false); }, [dizer] { dizer(true); });
}

void TfrmNotaFiscalCompleto::btnReenviarEmailClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    const TRegraStatus r = RegraStatus(TComandoStatus::Email, campo("Status"));
    if (r.Acao == TAcaoStatus::Recusar) TExibirMensagem::Exibir(this, r.Mensagem);
    if (r.Acao == TAcaoStatus::Executar) ReenviarEmailNFe();
}

void TfrmNotaFiscalCompleto::btnEspelhoNFClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    // Without a company the mirror cannot be made, so this is checked before anything is queried.
    if (inteiro("Empresa_Ref") <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Espelho de Nota Fiscal não pode ser impresso pois não possui empresa");
        return;
    }
    const std::string registro = texto(inteiro("Registro_Ref"));
    // One module serves two reads that fill different tables: the items by codregistro and the
    // instalments by parcela_ref, both with the same Registro_Ref.
    TDmRegistroCompleto dados;
    dados.BuscarItem("codregistro=" + registro);
    dados.Buscar("parcela_ref=" + registro);
    TDmTransportadora transportadora;
    TDmTransportadoraVeiculo veiculo;
    transportadora.Buscar("id=" + texto(inteiro("Transportadora_Ref")));
    veiculo.Buscar("id=" + texto(inteiro("Veiculo_Ref")));
    // The mirror of the selected invoice only.
    TDmRegistroCompleto nota;
    nota.BuscarNotaFiscal("id=" + texto(inteiro("Referencia")));
    TRelatorio relatorio(new TDmRelatorio());
    relatorio.Espelho(&nota.TabelaNotaFiscal(), &dados.TabelaItem(), &dados.Tabela(), &transportadora.Tabela(), &veiculo.Tabela(),
                      false, {});
}

void TfrmNotaFiscalCompleto::btnLogNFeClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    AbrirLog(inteiro("Referencia"));
}

void TfrmNotaFiscalCompleto::lblbtnNFComplementoClick()
{
    if (!Selecionado()) return;
    const std::string modelo = campo("Modelo");
    if (modelo == "SE") {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal de Serviço não possui complemento");
        return;
    }
    // An invoice whose Complemento_Ref is already filled is refused as well, with the same
    // message.
    if (campo("Status") != "Emitida" || modelo != "55" || inteiro("Complemento_Ref") != 0) {
        TExibirMensagem::Exibir(this, "Alerta#Só é possível fazer complemento para Nota Fiscal emitida pela própria empresa modelo 55 e Autorizada");
        return;
    }
    ExecutarComandoRegistrado(QStringLiteral("Nota Fiscal de Complemento"));
}

void TfrmNotaFiscalCompleto::lblbtnNFCeReferenciadaClick()
{
    if (!Selecionado()) return;
    // The counterpart of the complement command for model "65"; a filled Complemento_Ref is
    // refused here too.
    if (campo("Status") != "Emitida" || campo("Modelo") != "65" || inteiro("Complemento_Ref") != 0) {
        TExibirMensagem::Exibir(this, "Alerta#Só é possível fazer Nota Fiscal Referenciada para NFCe emitida pela própria empresa modelo 65 e Autorizada");
        return;
    }
    ExecutarComandoRegistrado(QStringLiteral("NFe Referenciada a NFCe"));
}

void TfrmNotaFiscalCompleto::lblbtnConsultarPendenteClick()
{
    TAguarde aguarde(this);
    // Needs no selection. The message only says whether the consultation started, not what it
    // found.
    TExibirMensagem::Exibir(this, "Aviso#<S1>",
                            {DmRegistroFiscal->ConsultarNotaFiscalFSC() ? "Consulta NF Pendente iniciada" : "Erro na Consulta NF Pendente"});
}

void TfrmNotaFiscalCompleto::lblbtnRefazerConsultaClick()
{
    TAguarde aguarde(this);
    // No selection check: the current row of the list.
    QListWidgetItem* item = lvwListagem->Selecionado();
    // Without a valid item the table is not moved and the command uses the row it already stands
    // on.
    if (item && TListViewPadrao::TagItem(item) > 0) PosicionaTabelaPrincipal();
    if (campo("Status") == "Importada") {
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Não é possível fazer consulta de NF Importada"});
        return;
    }
    if (campo("Modelo") == "SE") {
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Não é possível fazer consulta de NF de Serviço"});
        return;
    }
    // ConsultarNotaFiscalFSC takes no invoice as argument, so this row is first marked "Pendente"
    // and then the same consultation as in the pending command is started. If the marking fails,
    // nothing is consulted.
    if (!DmRegistroFiscal->AtualizarStatusNF("Pendente", texto(inteiro("Registro_Ref")))) {
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Erro na atualização de status NF"});
        return;
    }
    TExibirMensagem::Exibir(this, "Aviso#<S1>", {DmRegistroFiscal->ConsultarNotaFiscalFSC() ? "Consulta NF iniciada" : "Erro na Consulta NF"});
}

void TfrmNotaFiscalCompleto::lblbtnEnviarDataSaidaClick()
{
    TAguarde aguarde(this);
    if (!Selecionado()) return;
    const std::string modelo = campo("Modelo");
    if (modelo == "SE") {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal de Serviço não possui data de saída");
        return;
    }
    // Same limits as the correction letter: status "Emitida" and model "55".
    if (campo("Status") != "Emitida" || modelo != "55") {
        TExibirMensagem::Exibir(this, "Alerta#Só é possível registrar data de saida para Nota Fiscal emitida pela própria empresa modelo 55 e Autorizada");
        return;
    }
    TFrmNFeRegistroSaida saida(this);
    saida.Open(campo("Numero"), campo("Empresa_Desc"), campo("DataCadastro"), inteiro("Referencia"));
}

// ---------------------------------------------------------------- registration

namespace {

// The invoice look-up of other screens: a query-only list searched by number.
bool SelecionarNotaFiscal(QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    (void)dono;
    // One list is created on the first look-up and reused. It has no parent, so it outlives the
    // screen that asked; the QPointer turns null if the list is destroyed, and the next call then
    // builds another.
    static QPointer<TfrmNotaFiscalCompleto> seletor;
    if (!seletor) seletor = new TfrmNotaFiscalCompleto(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    seletor->btnBuscarNovoClick(nullptr);
    // A direct search needs both a field and a value. With field "id" and value "12" the list is
    // searched by id at once; with "id" and no value, the user searches by "numero" instead.
    const bool direto = !campo.empty() && !valor.empty();
    if (!seletor->CarregarGridPadrao(direto, !direto, direto ? campo : std::string(), direto ? campo : "numero", valor,
                                     "Nota Fiscal", false, false))
        return false;
    qv::MemTable* t = seletor->DataSet();
    // The search can succeed without leaving a usable row. In that case, as in a failed search,
    // linha is left as the caller passed it.
    if (!t || !t->active() || t->isEmpty() || InteiroCampo(t, "Referencia") <= 0) return false;
    linha = seletor->LinhaSelecionada();
    return true;
}

// The start-up check of installed implementations asks for each command this screen runs from
// another part of the program (its own buttons name them by caption).
[[maybe_unused]] const bool kCensoComandos = RegistrarGanchosPorNome(
    "RegistrarComandoTela",
    {"NotaFiscal: Exportar XML", "NotaFiscal: Importar Xml Entrada", "NotaFiscal: Gerar Sintegra",
     "NotaFiscal: Gerar Sped Fiscal", "NotaFiscal: Gerar Sped Contribuições", "NotaFiscal: Manifestação Destinatário",
     "NotaFiscal: Nota Fiscal de Complemento", "NotaFiscal: NFe Referenciada a NFCe", "NotaFiscal: Check List NFe"},
    [](const std::string& nome) {
        // For "NotaFiscal: Exportar XML" the separator is at position 10, so the screen is
        // "NotaFiscal" and the caption starts at 12. Every name in the list above must keep this
        // form.
        const std::string::size_type p = nome.find(": ");
        const QString texto = QString::fromStdString(nome.substr(p + 2));
        // The same test as in ExecutarComandoRegistrado, so a command is reported missing exactly
        // when its button would say it is not available. The captions must match those given to
        // the buttons letter for letter.
        for (const TComandoTela& c : ComandosTela(nome.substr(0, p)))
            if (c.Texto == texto && c.Acao) return true;
        return false;
    });

} // namespace

// Ties the screen to its menu button and offers SelecionarNotaFiscal as the look-up for
// "NotaFiscal", then calls the registrations of the XML export, complement and check list screens.
// It should run before the first list is opened, since extra command buttons are made only while a
// list is being built.
void RegistrarTelaNotaFiscal()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuNotaFiscal"), {ClasseTela<TfrmNotaFiscalCompleto>("uFrmNotaFiscalCompleto"), nullptr});
    RegistrarSeletorTabela("NotaFiscal", SelecionarNotaFiscal);
    RegistrarExportarXML();
    RegistrarNotaFiscalComplemento();
    RegistrarCheckListNfe();
}
