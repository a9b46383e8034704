/*
 * Runs the invoice tab of a record: it builds the inputs, totals strips and floating panels, binds
 * inputs to the invoice row, and leaves the fiscal set-up to a logic object with its own screen
 * state. A user's choice goes into that state, the logic's handler runs, and MostrarEstado copies
 * the state back to the widgets under a flag that keeps the redraw from counting as a choice.
 * Zerar prepares a new record, Calcular works out its invoice, CarregarDadosNFGravada shows a
 * stored one, and PreencherRegistroNotaFiscal adds it to the aggregate being saved. The issue
 * command checks the invoice, then hands over to the GravarRegistro callback.
 */
#include "uFrmRegistroNotaFiscal.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <QFont>
#include <QAction>
#include <QComboBox>
#include <QStyle>
#include <QToolButton>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "classRNotaFiscal.h"
#include "classRegistroCompleto.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uComponentes.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFalhaCalculoNota.h"
#include "uFrmEmpresa.h"
#include "uFrmIntermediador.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFuncoesAdicionais.h"
#include "uDmEmpresa.h"
#include "uRegistroNotaFiscal.h"
#include "uSeletorTabela.h"
#include "uServidorStatus.h"
#include "text.h"

using qv::registro::TLeitura;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A whole number typed in an input; anything else reads 0.
std::int64_t inteiroTexto(const std::string& texto)
{
    // The limit of nine digits keeps std::stoll from overflowing and the result within 32 bits. "
    // 42 " gives 42, while "-5", "1.234" and a ten-digit text give 0, which the callers treat as
    // no reference or as a series out of range.
    const std::string t = qv::trim(texto);
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return std::stoll(t);
}

// The stand-by answer while no real check is installed: it reports a failed reading, so
// ValidarNotaFiscalDevolucao refuses the referenced invoice instead of taking it as not executed.
class TExecucaoPagamentoRecusada : public IExecucaoPagamentoRegistro {
public:
    TLeitura Executado(std::int32_t) override { return TLeitura::Falhou; }
};

// A function-local static is built on first use, so code running during static initialisation can
// already call this. It answers a reference to the pointer itself, which lets
// DefinirExecucaoPagamentoRegistro replace it.
std::shared_ptr<IExecucaoPagamentoRegistro>& execucaoPagamento()
{
    static std::shared_ptr<IExecucaoPagamentoRegistro> e = std::make_shared<TExecucaoPagamentoRecusada>();
    return e;
}

// The range in this text must agree with the 920 and 959 tested in lblEmitirNFClick.
constexpr const char* kRestricaoCpf = "Para emissor com CPF só são permitidos números de série entre 920 e 959";


// A caption sized to its text.
QLabel* rotuloNF(const char* texto, QWidget* pai)
{
    // The minimum width keeps the grid from squeezing the caption and cutting its text.
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setMinimumWidth(l->sizeHint().width());
    return l;
}

// One caption over its input, at (row, column) of the grid, spanning columns.
void porBaixo(QGridLayout* grade, QLabel* l, QWidget* w, int linha, int coluna, int colunas = 1)
{
    // Takes two grid rows, caption and input, so the callers step their rows by two: 0, 2, 4 and
    // so on.
    grade->addWidget(l, linha, coluna, 1, colunas);
    grade->addWidget(w, linha + 1, coluna, 1, colunas);
}

} // namespace

void DefinirExecucaoPagamentoRegistro(std::shared_ptr<IExecucaoPagamentoRegistro> execucao)
{
    // A null argument brings the refusing implementation back, so the pointer is not null when
    // ExecucaoPagamentoRegistro dereferences it. Replacing it can destroy the former object, so a
    // reference obtained earlier must not be kept across this call.
    execucaoPagamento() = execucao ? std::move(execucao) : std::make_shared<TExecucaoPagamentoRecusada>();
}

IExecucaoPagamentoRegistro& ExecucaoPagamentoRegistro() { return *execucaoPagamento(); }

// ---------------------------------------------------------------- creation

TfrmRegistroNotaFiscal::TfrmRegistroNotaFiscal(QWidget* owner, TDmRegistroCompleto* registro, bool baseLocal)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmRegistroNotaFiscal"));
    // Without a data module from the caller the tab creates and owns one. DmRegistroCompleto
    // points to whichever is used, and a module passed in stays the caller's and must outlive this
    // tab.
    if (!registro) {
        dmProprio_ = std::make_unique<TDmRegistroCompleto>();
        registro = dmProprio_.get();
    }
    DmRegistroCompleto = registro;
    criarTela();

    // The invoice row becomes the tab's dataset (one empty row when it has none) and the inputs
    // are bound to it by name.
    qv::MemTable& nf = *DmRegistroCompleto->RTabela(4, TDmRegistroCompleto::kTabelaNotaFiscal, true);
    // The bound inputs need a current row even before there is an invoice, hence the empty row. It
    // is posted at once, so the tab opens with no edit pending.
    if (!nf.active()) nf.open();
    if (nf.isEmpty()) {
        nf.append();
        nf.post();
    }
    bdsPadrao->SetDataSet(&nf);
    VincularCamposEdicao(TDmRegistroCompleto::kTabelaNotaFiscal, "", bdsPadrao);

    // The set-up logic with its data modules, and the own company (its state) when it can be read.
    logica_ = std::make_unique<TRegistroNotaFiscal>(*DmRegistroCompleto, baseLocal, this);
    // The CFOP registry is read here just when the issuer's state is known. An exception on the
    // way must not stop the tab from opening.
    try {
        logica_->CarregarUfEmitente();
        if (!logica_->Estado.vUFEmpresaEmitente.empty()) CarregarCfops();
    } catch (const std::exception&) {
        // No own company yet: the next set-up stops with the issuer-state message.
    }
    // The combo connections keep references into the logic object and its state. They hold because
    // logica_ is set once, here, and lives as long as the tab; replacing it would leave them
    // dangling.
    TRegistroNotaFiscal& l = *logica_;
    TEstadoAbaNotaFiscal& e = l.Estado;
    ligarCombo(cbxCfopDescricao, e.cbxCfopDescricao, [&l] { l.cbxCfopDescricaoChangeTracking(); });
    ligarCombo(cbxTipoNotaFiscal, e.cbxTipoNotaFiscal, {});
    ligarCombo(cbxTipoOperacao, e.cbxTipoOperacao, [&l] { l.cbxTipoOperacaoChangeTracking(); });
    ligarCombo(cbxPresencaConsumidor, e.cbxPresencaConsumidor, [&l] { l.cbxPresencaConsumidorChange(); });
    ligarCombo(cbxTipoConsumidor, e.cbxTipoConsumidor, [&l] { l.cbxTipoConsumidorChange(); });
    ligarCombo(cbxFretePorConta, e.cbxFretePorConta, [&l] { l.cbxFretePorContaChangeTracking(); });
    ligarCombo(cbxFinalidade, e.cbxFinalidade, [&l] { l.cbxFinalidadeChangeTracking(); });
    ligarCombo(cbxTipoCredito, e.cbxTipoCredito, [&l] { l.cbxTipoCreditoChangeTracking(); });
    ligarCombo(cbxTipoDebito, e.cbxTipoDebito, [&l] { l.cbxTipoDebitoChangeTracking(); });
    ligarCombo(cbxReterIss, e.cbxReterIss, [&l] { l.cbxReterIssChange(); });
    ligarCombo(cbxReterPisCofins, e.cbxReterPisCofins, [&l] { l.cbxReterPisCofinsChange(); });
    ligarCombo(cbxVeiculo, e.cbxVeiculo, {});
    ligarCombo(cbxCodigo_Consumo, e.cbxCodigo_Consumo, [&l] { l.cbxCodigo_ConsumoChangeTracking(); });
    ligarCombo(cbxTipo_Ligacao, e.cbxTipo_Ligacao, [&l] { l.cbxTipo_LigacaoChangeTracking(); });
    ligarCombo(cbxGrupo_Tensao, e.cbxGrupo_Tensao, [&l] { l.cbxGrupo_TensaoChangeTracking(); });
    // The default online test, held in a callback that lblEmitirNFClick asks before issuing a
    // model 55 invoice. Without a configuration it asks with client 0.
    ServidorAcessivel = [] {
        TConfigG* cfg = GetConfig();
        return ServidorOnline(cfg ? cfg->RefCliente : 0, true);
    };
    // The first redraw comes after the connections; its flag and the signal blockers keep it from
    // running their handlers.
    MostrarEstado();
}

// The dataset belongs to a data module, possibly dmProprio_, which is destroyed after this body;
// the binding source must let go of it first.
TfrmRegistroNotaFiscal::~TfrmRegistroNotaFiscal()
{
    bdsPadrao->SetDataSet(nullptr);
}

// The label is kept in totais_ under `nome`, the same key under which the logic stores the amount
// in Estado.Totais. A name that differs between the two would leave the label at "0,00".
QLabel* TfrmRegistroNotaFiscal::totalLabel(QWidget* pai, QGridLayout* g, int coluna, const char* legenda, const std::string& nome)
{
    auto* titulo = new QLabel(QString::fromUtf8(legenda), pai);
    auto* valor = new QLabel(QStringLiteral("0,00"), pai);
    valor->setObjectName(Q(nome));
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor->setMinimumWidth(90);
    titulo->setMinimumWidth(titulo->sizeHint().width());
    g->addWidget(titulo, 0, coluna);
    g->addWidget(valor, 1, coluna);
    totais_[nome] = valor;
    return valor;
}

void TfrmRegistroNotaFiscal::criarTela()
{
    // The order matters: the bar, the scrolling area and the strips join the main layout from top
    // to bottom as they are created, and the groups need the grid that criarAreaEdicao answers.
    // The panels stay out of the layout and float above it.
    QWidget* raiz = lytPrincipal;
    rtgFrmPadraoTitulo->hide();
    criarBarraTitulo();
    QGridLayout* g = criarAreaEdicao();
    criarGrupoVolume(g);
    criarGruposServicos(g);
    criarFaixasTotais();
    criarPaineis();
    raiz->installEventFilter(this);
}

// Title bar: goldenrod in the back office edition, the edition's accent otherwise.
void TfrmRegistroNotaFiscal::criarBarraTitulo()
{
    QWidget* raiz = lytPrincipal;
    Rectangle1 = new QFrame(raiz);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    // The selector by object name limits the colour to the bar, so the frames and labels inside it
    // do not inherit the background.
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background: %1; }")
                                  .arg(EdicaoSistema() == "QV" ? QStringLiteral("#B8860B") : QStringLiteral("#FFD700")));
    // Lets eventFilter see the bar's own resize, which can come without a resize of the whole tab.
    Rectangle1->installEventFilter(this);
    auto* barra = new QHBoxLayout(Rectangle1);
    barra->setContentsMargins(8, 4, 8, 4);
    lblTitulo = new QLabel(QStringLiteral("Nota Fiscal"), Rectangle1);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    barra->addWidget(lblTitulo, 1);
    // The frame and label pointers are taken by reference because the lambda fills the class
    // members that the issue command later enables and disables.
    auto botao = [&](QFrame*& quadro, TLabelClicavel*& rotulo, const char* nome, const char* rotuloNome, const char* texto) {
        quadro = new QFrame(Rectangle1);
        quadro->setObjectName(QString::fromUtf8(nome));
        quadro->setStyleSheet(QStringLiteral("QFrame { background: #FFFFFF; border-radius: 4px; }"));
        auto* l = new QHBoxLayout(quadro);
        l->setContentsMargins(2, 2, 2, 2);
        rotulo = new TLabelClicavel(QString::fromUtf8(texto), quadro);
        rotulo->setObjectName(QString::fromUtf8(rotuloNome));
        rotulo->setAlignment(Qt::AlignCenter);
        l->addWidget(rotulo);
        barra->addWidget(quadro);
    };
    botao(rtgbtnObsNF, lblbtnObsNF, "rtgbtnObsNF", "lblbtnObsNF", "Observação");
    rtgbtnObsNF->setFixedWidth(110);
    botao(rtgEmitirNF, lblEmitirNF, "rtgEmitirNF", "lblEmitirNF", "Emitir NF");
    rtgEmitirNF->setFixedWidth(163);
    lytPrincipalLayout->addWidget(Rectangle1);
    // The two buttons guard against a second click differently: the issue command tests
    // IsEmissaoNF itself, while the observation button goes through painel and its busy flag.
    connect(lblEmitirNF, &TLabelClicavel::clicked, this, [this] { Executar(lblEmitirNF, [&] { lblEmitirNFClick(lblEmitirNF); }); });
    connect(lblbtnObsNF, &TLabelClicavel::clicked, this, [this] { painel(lblbtnObsNF, [&] { lblbtnObsNFClick(); }); });
}

// The input area: the invoice's header inputs in a grid that scrolls; answers the grid, which
// the groups below join.
QGridLayout* TfrmRegistroNotaFiscal::criarAreaEdicao()
{
    QWidget* raiz = lytPrincipal;
    ScrollBox1 = new QScrollArea(raiz);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    Rectangle3 = new QFrame();
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    // Rectangle3 is created without a parent; setWidget gives it to the scroll area, which deletes
    // it.
    ScrollBox1->setWidget(Rectangle3);
    lytPrincipalLayout->addWidget(ScrollBox1, 1);
    auto* g = new QGridLayout(Rectangle3);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);

    auto edit = [&](const char* nome, int largura = 0) {
        auto* e = new QLineEdit(Rectangle3);
        e->setObjectName(QString::fromUtf8(nome));
        if (largura) e->setMinimumWidth(largura);
        return e;
    };
    // A combo starts with nothing selected. The minimum contents length, with its size policy,
    // keeps long entries such as CFOP descriptions from stretching the whole grid.
    auto combo = [&](const char* nome, const std::vector<std::string>& itens = {}) {
        auto* c = new QComboBox(Rectangle3);
        c->setObjectName(QString::fromUtf8(nome));
        for (const std::string& i : itens) c->addItem(Q(i));
        c->setCurrentIndex(-1);
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto rotulo = [&](const char* texto) { return rotuloNF(texto, Rectangle3); };

    edtReferencia = edit("edtReferencia", 70);
    edtReferencia->setReadOnly(true);
    edtDataCadastro = edit("edtDataCadastro", 90);
    edtDataCadastro->setReadOnly(true);
    edtDataSaida = edit("edtDataSaida", 90);
    edtModelo = edit("edtModelo", 50);
    edtModelo->setReadOnly(true);
    edtSerie = edit("edtSerie", 50);
    edtNumero = edit("edtNumero", 70);
    edtEmpresa_Ref = edit("edtEmpresa_Ref", 70);
    edtEmpresa_Ref->setToolTip(QStringLiteral("Código Empresa"));
    edtEmpresa_Ref->setReadOnly(true);
    edtEmpresa_Desc = edit("edtEmpresa_Desc", 200);
    edtEmpresa_Desc->setReadOnly(true);
    lblDataSaida = rotulo("Data Saída");
    porBaixo(g, rotulo("Referência"), edtReferencia, 0, 0);
    porBaixo(g, rotulo("Data"), edtDataCadastro, 0, 1);
    porBaixo(g, lblDataSaida, edtDataSaida, 0, 2);
    porBaixo(g, rotulo("Modelo *"), edtModelo, 0, 3);
    porBaixo(g, rotulo("Série *"), edtSerie, 0, 4);
    porBaixo(g, rotulo("Número *"), edtNumero, 0, 5);
    porBaixo(g, rotulo("Empresa"), edtEmpresa_Ref, 2, 0);
    porBaixo(g, rotulo("Razão Social"), edtEmpresa_Desc, 2, 1, 3);

    cbxCfopDescricao = combo("cbxCfopDescricao");
    cbxTipoNotaFiscal = combo("cbxTipoNotaFiscal");
    cbxTipoOperacao = combo("cbxTipoOperacao");
    cbxVeiculo = combo("cbxVeiculo");
    porBaixo(g, rotulo("CFOP"), cbxCfopDescricao, 2, 4, 2);
    porBaixo(g, rotulo("Tipo Nota Fiscal"), cbxTipoNotaFiscal, 4, 0, 2);
    porBaixo(g, rotulo("Tipo de Operação"), cbxTipoOperacao, 4, 2, 2);
    porBaixo(g, rotulo("Veiculo"), cbxVeiculo, 4, 4, 2);

    edtSeguroNota = edit("edtSeguroNota", 80);
    edtIntermediador_Ref = edit("edtIntermediador_Ref", 70);
    edtIntermediador_Desc = edit("edtIntermediador_Desc", 150);
    edtIntermediador_Desc->setReadOnly(true);
    edtNotaFiscalReferenciada = edit("edtNotaFiscalReferenciada", 90);
    edtNotaFiscalReferenciada->setToolTip(QStringLiteral("Número Nota Fiscal"));
    // The search buttons beside the intermediary and referenced-invoice inputs.
    auto comBusca = [&](QLineEdit* e, const char* nome, std::function<void()> busca) {
        auto* caixa = new QWidget(Rectangle3);
        auto* l = new QHBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        // The input was created on Rectangle3 and moves into the box, so that box and button take
        // one grid cell together and the input is hidden or moved along with them.
        e->setParent(caixa);
        l->addWidget(e, 1);
        auto* b = new QToolButton(caixa);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(QStringLiteral("..."));
        l->addWidget(b);
        // `busca` is captured by value: the connection outlives this function and its local
        // lambdas.
        connect(b, &QToolButton::clicked, this, [this, busca] { Executar(nullptr, busca); });
        return caixa;
    };
    QWidget* intermediador = comBusca(edtIntermediador_Ref, "btnEditEmpresa_Ref", [this] { BuscarIntermediador(true); });
    QWidget* referenciada = comBusca(edtNotaFiscalReferenciada, "btnEditNotaFiscal_Ref", [this] { BuscarNotaFiscalReferenciada(true); });
    porBaixo(g, rotulo("Seguro total"), edtSeguroNota, 6, 0);
    porBaixo(g, rotulo("Intermediador"), intermediador, 6, 1);
    // The description has no caption of its own, so it is placed directly on row 7, the input row
    // of the "Intermediador" pair that starts at row 6.
    g->addWidget(edtIntermediador_Desc, 7, 2, 1, 2);
    porBaixo(g, rotulo("Nota Fiscal Referenciada"), referenciada, 6, 4, 2);
    // These two inputs act on leaving them, through FocusOut in eventFilter, and not through a
    // signal of the line edit.
    edtSeguroNota->installEventFilter(this);
    edtIntermediador_Ref->installEventFilter(this);

    // These lists are fixed and filled at once; the CFOP, invoice type, operation and vehicle
    // combos start empty and get their entries from the state in mostrarCombo.
    cbxFretePorConta = combo("cbxFretePorConta", itens_nf::FretePorConta());
    cbxPresencaConsumidor = combo("cbxPresencaConsumidor", itens_nf::PresencaConsumidor());
    cbxTipoConsumidor = combo("cbxTipoConsumidor", itens_nf::TipoConsumidor());
    cbxFinalidade = combo("cbxFinalidade", itens_nf::Finalidade());
    cbxTipoCredito = combo("cbxTipoCredito", itens_nf::TipoCredito());
    cbxTipoDebito = combo("cbxTipoDebito", itens_nf::TipoDebito());
    porBaixo(g, rotulo("Frete Por Conta"), cbxFretePorConta, 8, 0, 2);
    porBaixo(g, rotulo("Presenca Consumidor"), cbxPresencaConsumidor, 8, 2, 2);
    porBaixo(g, rotulo("Tipo Consumidor"), cbxTipoConsumidor, 8, 4, 2);
    porBaixo(g, rotulo("Finalidade da Nota"), cbxFinalidade, 10, 0, 2);
    // These two captions are kept as members because MostrarEstado hides and shows them together
    // with their combos; the other captions stay visible.
    lblTipoCredito = rotulo("Tipo Crédito");
    lblTipoDebito = rotulo("Tipo Débito");
    porBaixo(g, lblTipoCredito, cbxTipoCredito, 10, 2, 2);
    porBaixo(g, lblTipoDebito, cbxTipoDebito, 10, 4, 2);
    return g;
}

// Volumes.
void TfrmRegistroNotaFiscal::criarGrupoVolume(QGridLayout* g)
{
    auto* volume = new QGroupBox(QStringLiteral("Volume"), Rectangle3);
    volume->setObjectName(QStringLiteral("GroupBoxVolume"));
    volume->setToolTip(QStringLiteral("Tipo Mercadoria"));
    auto* gv = new QGridLayout(volume);
    // The volume inputs live in the group's own grid, in a single caption and input pair of rows,
    // so just the column varies.
    auto editVol = [&](const char* nome, const char* legenda, int coluna) {
        auto* e = new QLineEdit(volume);
        e->setObjectName(QString::fromUtf8(nome));
        e->setMinimumWidth(70);
        porBaixo(gv, rotuloNF(legenda, volume), e, 0, coluna);
        return e;
    };
    edtVol_Quantidade = editVol("edtVol_Quantidade", "Quantidade", 0);
    edtVol_Marca = editVol("edtVol_Marca", "Marca", 1);
    edtVol_Numeracao = editVol("edtVol_Numeracao", "Numeração", 2);
    edtVol_Especie = editVol("edtVol_Especie", "Espécie", 3);
    edtVol_PesoBruto = editVol("edtVol_PesoBruto", "Peso Bruto", 4);
    edtVol_PesoLiquido = editVol("edtVol_PesoLiquido", "Peso Liquido", 5);
    // The key is shown, not typed, and gets more than the 70 pixels that editVol gives the other
    // inputs.
    edtChave = editVol("edtChave", "Chave", 6);
    edtChave->setReadOnly(true);
    edtChave->setMinimumWidth(160);
    g->addWidget(volume, 12, 0, 1, 6);
}

// Utilities data and the service retentions (hidden until the set-up shows them).
void TfrmRegistroNotaFiscal::criarGruposServicos(QGridLayout* g)
{
    // The group is created with the rest and MostrarEstado decides its visibility from
    // GroupBoxServicosVisivel, so the inputs exist and can be bound even while hidden.
    GroupBoxServicos = new QGroupBox(QStringLiteral("Dados Adicionais"), Rectangle3);
    GroupBoxServicos->setObjectName(QStringLiteral("GroupBoxServicos"));
    auto* gs = new QGridLayout(GroupBoxServicos);
    auto editServ = [&](const char* nome, const char* legenda, int linha, int coluna) {
        auto* e = new QLineEdit(GroupBoxServicos);
        e->setObjectName(QString::fromUtf8(nome));
        e->setMinimumWidth(60);
        porBaixo(gs, rotuloNF(legenda, GroupBoxServicos), e, linha, coluna);
        return e;
    };
    edtCst_Icms_Servico = editServ("edtCst_Icms_Servico", "CST ICMS", 0, 0);
    edtAliquota_ICMS_Servico = editServ("edtAliquota_ICMS_Servico", "Aliq. ICMS", 0, 1);
    edtBaseCalculo_Icms_Servico = editServ("edtBaseCalculo_Icms_Servico", "B. Cálculo ICMS", 0, 2);
    auto comboServ = [&](const char* nome, const char* legenda, const std::vector<std::string>& itens, int linha, int coluna) {
        auto* c = new QComboBox(GroupBoxServicos);
        c->setObjectName(QString::fromUtf8(nome));
        for (const std::string& i : itens) c->addItem(Q(i));
        c->setCurrentIndex(-1);
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        porBaixo(gs, rotuloNF(legenda, GroupBoxServicos), c, linha, coluna);
        return c;
    };
    // These texts should match the entries in the logic's state: mostrarCombo compares the two
    // lists and replaces the combo's entries with the state's when they differ.
    cbxCodigo_Consumo = comboServ("cbxCodigo_Consumo", "Código Consumo",
                                  {"01 - Comercial", "02 - Consumo Próprio", "03 - Iluminação Pública", "04 - Industrial",
                                   "05 - Poder Publico", "06 - Residencial", "07 - Rural", "08 - Serviço Público"},
                                  0, 3);
    cbxTipo_Ligacao = comboServ("cbxTipo_Ligacao", "Tipo Ligação", {"1 - Consumo", "2 - Bifásico", "3 - Trifásico"}, 0, 4);
    cbxGrupo_Tensao = comboServ("cbxGrupo_Tensao", "Grupo Tensão",
                                {"01 - A1 - Alta Tensão (230kV ou mais)", "02 - A2 - Alta Tensão (88 a 138kV)",
                                 "03 - A3 Alta Tensão (69kV)", "04 - A3a - Alta Tensão (30kV a 4kV)",
                                 "05 - A4 - Alta Tensão (2,3kV a 25kV)", "06 - AS - Alta Tensão Subterraneo 06",
                                 "07 - B1 - Residencial 07", "08 - B1 - Residencial Baixa Renda 08", "09 - B2 - Rural 09",
                                 "10 - B2 - Cooperativa de Eletrificação Rural", "11 - B2 - Serviço público irrigação",
                                 "12 - B3 - Demais Classes", "13 - B4a - Iluminação Público - rede distribuição",
                                 "14 - B4b - Iluminação Público - bulbo lâmpada"},
                                0, 5);
    edtCst_Pis_Servico = editServ("edtCst_Pis_Servico", "CST PIS", 2, 0);
    edtAliquota_PIS_Servico = editServ("edtAliquota_PIS_Servico", "Aliq. PIS", 2, 1);
    edtBaseCalculo_PisCofins_Servico = editServ("edtBaseCalculo_PisCofins_Servico", "B. Cálculo PIS COFINS", 2, 2);
    edtCst_Cofins_Servico = editServ("edtCst_Cofins_Servico", "CST COFINS", 2, 3);
    edtAliquota_COFINS_Servico = editServ("edtAliquota_COFINS_Servico", "Aliq. COFINS", 2, 4);
    g->addWidget(GroupBoxServicos, 14, 0, 1, 6);
    // Leaving one of these inputs, or pressing Enter in it, reruns the service ICMS step in the
    // logic and redraws. The base and rate are passed as typed, so the logic does the number
    // parsing.
    for (QLineEdit* e : {edtAliquota_ICMS_Servico, edtBaseCalculo_Icms_Servico, edtAliquota_PIS_Servico,
                         edtAliquota_COFINS_Servico, edtBaseCalculo_PisCofins_Servico})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            Executar(nullptr, [&] {
                logica_->AtualizarIcmsServico(S(edtBaseCalculo_Icms_Servico->text()), S(edtAliquota_ICMS_Servico->text()));
                MostrarEstado();
            });
        });

    GroupBoxNFServicos = new QGroupBox(QStringLiteral("Dados Adicionais Serviço"), Rectangle3);
    GroupBoxNFServicos->setObjectName(QStringLiteral("GroupBoxNFServicos"));
    auto* gn = new QGridLayout(GroupBoxNFServicos);
    cbxReterIss = new QComboBox(GroupBoxNFServicos);
    cbxReterIss->setObjectName(QStringLiteral("cbxReterIss"));
    cbxReterPisCofins = new QComboBox(GroupBoxNFServicos);
    cbxReterPisCofins->setObjectName(QStringLiteral("cbxReterPisCofins"));
    // Unlike the other combos, these are not set to an empty selection here; the index shown comes
    // from the state, which Zerar puts at 0, the entry for "Não".
    for (QComboBox* c : {cbxReterIss, cbxReterPisCofins}) {
        for (const std::string& i : itens_nf::SimNao()) c->addItem(Q(i));
        c->setMinimumContentsLength(6);
    }
    porBaixo(gn, rotuloNF("Reter ISS", GroupBoxNFServicos), cbxReterIss, 0, 0);
    porBaixo(gn, rotuloNF("Reter PIS/COFINS", GroupBoxNFServicos), cbxReterPisCofins, 0, 1);
    g->addWidget(GroupBoxNFServicos, 16, 0, 1, 3);
    // Row 17 lies below the last group and takes the spare height, which keeps the inputs together
    // at the top.
    g->setRowStretch(17, 1);
}

// Totals strips (each in a horizontal scroll box, with ">>" and "<<").
void TfrmRegistroNotaFiscal::criarFaixasTotais()
{
    QWidget* raiz = lytPrincipal;
    auto faixa = [&](QScrollArea*& rolagem, QFrame*& painel, const char* nomeRolagem, const char* nomePainel,
                     const std::vector<std::pair<const char*, std::string>>& rotulos) {
        // The scroll area and its two arrows share one row widget. MostrarEstado reaches that row
        // through the scroll area's parentWidget to hide or show the strip as a whole, so the
        // scroll area must stay a direct child of it.
        auto* linha = new QWidget(raiz);
        auto* hl = new QHBoxLayout(linha);
        hl->setContentsMargins(0, 0, 0, 0);
        rolagem = new QScrollArea(linha);
        rolagem->setObjectName(QString::fromUtf8(nomeRolagem));
        rolagem->setWidgetResizable(true);
        rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        rolagem->setFixedHeight(64);
        painel = new QFrame();
        painel->setObjectName(QString::fromUtf8(nomePainel));
        auto* gt = new QGridLayout(painel);
        gt->setContentsMargins(4, 2, 4, 2);
        int coluna = 0;
        // The columns follow the order of the list, so a new total needs just another pair here,
        // with the name the logic uses for it.
        for (const auto& [legenda, nome] : rotulos) totalLabel(painel, gt, coluna++, legenda, nome);
        rolagem->setWidget(painel);
        // The arrows of both strips run the same two handlers, which move both scroll bars at
        // once; the object names differ by the strip's prefix.
        auto* avancar = new TLabelClicavel(QStringLiteral(">>"), linha);
        auto* voltar = new TLabelClicavel(QStringLiteral("<<"), linha);
        avancar->setObjectName(QString::fromUtf8(nomePainel) + QStringLiteral("Label38"));
        voltar->setObjectName(QString::fromUtf8(nomePainel) + QStringLiteral("Label39"));
        connect(avancar, &TLabelClicavel::clicked, this, [this] { Label38Click(); });
        connect(voltar, &TLabelClicavel::clicked, this, [this] { Label39Click(); });
        hl->addWidget(voltar);
        hl->addWidget(rolagem, 1);
        hl->addWidget(avancar);
        lytPrincipalLayout->addWidget(linha);
        return linha;
    };
    QWidget* faixaProdutos = faixa(HorzScrollBoxTotais, pnlTotais, "HorzScrollBoxTotais", "pnlTotais",
                                   {{"Valor IBS", "lblTotalIBSNFe"},
                                    {"Valor CBS", "lblTotalCBSNFe"},
                                    {"Valor IS", "lblTotalISNFe"},
                                    {"B. Cálculo Icms", "lblTValor_Total_Base_ICMS"},
                                    {"Valor Icms", "lblTValor_Total_ICMS"},
                                    {"B. Cálculo Icms Substituição", "lblTValor_Total_Base_ICMS_ST"},
                                    {"V. Icms Substituição", "lblTValor_Total_ICMS_ST"},
                                    {"Valor Ipi", "lblTValor_Total_IPI"},
                                    {"Valor Fcp St", "lblTValor_Total_FCP_ST"},
                                    {"B. Cálculo Fcp St", "lblTValor_Total_Base_FCP_ST"},
                                    {"Valor Frete", "lblTFrete"},
                                    {"O. Desp. Acessórias", "lblTDespesa"},
                                    {"Valor Total Produtos", "lblTValor_Total_Produtos"},
                                    {"Valor Total Nota", "lblTValorTotal"}});
    QWidget* faixaServicos = faixa(HorzScrollBoxTotaisServico, pnlTotaisServico, "HorzScrollBoxTotaisServico",
                                   "pnlTotaisServico",
                                   {{"Valor IBS", "lblTotalIBSNFSe"},
                                    {"Valor CBS", "lblTotalCBSNFSe"},
                                    {"Valor IS", "lblTotalISNFSe"},
                                    {"Aliq. IR", "lblAliqIr"},
                                    {"Aliq. CSLL", "lblAliqCsll"},
                                    {"Valor CSLL", "lblValorCsll"},
                                    {"Valor IR", "lblValorIr"},
                                    {"Valor INSS", "lblValorInss"},
                                    {"Aliq. INSS", "lblAliqInss"},
                                    {"Valor Pis", "lblValorPisServico"},
                                    {"Valor Cofins", "lblValorCofinsServico"},
                                    {"Valor Total Serviços", "lblTotalServicos"},
                                    {"Valor Total Nota", "lblTotalNotaServico"},
                                    {"Base Calc. ISS", "lblBaseCalculoIss"},
                                    {"Valor ISS", "lblValorIss"}});
    faixaServicos->setObjectName(QStringLiteral("faixaServicos"));
    faixaProdutos->setObjectName(QStringLiteral("faixaProdutos"));
    // at() throws when a name is missing from the strips above, so a renamed label shows up when
    // the tab is created. lblValorIss matters beyond display: PreencherRegistroNotaFiscal reads
    // the withheld ISS from its text.
    lblTValorTotal = totais_.at("lblTValorTotal");
    lblTValor_Total_Produtos = totais_.at("lblTValor_Total_Produtos");
    lblValorIss = totais_.at("lblValorIss");
}

// The restriction panel and the observation panel, over the input area.
void TfrmRegistroNotaFiscal::criarPaineis()
{
    QWidget* raiz = lytPrincipal;
    // A panel is a child of the main widget but not of its layout, so it can lie over the inputs.
    // It stays hidden until mostrarPainel gives it a size and a place.
    auto painelFlutuante = [&](const char* nome, const char* titulo) {
        auto* p = new QFrame(raiz);
        p->setObjectName(QString::fromUtf8(nome));
        // Selecting by object name gives the frame its border without drawing one around the
        // labels inside.
        p->setStyleSheet(QStringLiteral("#%1 { background: #FFFFFF; border: 2px solid #B8860B; border-radius: 6px; }").arg(QString::fromUtf8(nome)));
        auto* v = new QVBoxLayout(p);
        auto* t = new QLabel(QString::fromUtf8(titulo), p);
        t->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(t);
        p->hide();
        return p;
    };
    auto botaoPainel = [&](QWidget* pai, QHBoxLayout* l, const char* nome, const char* texto) {
        auto* b = new TLabelClicavel(QString::fromUtf8(texto), pai);
        b->setObjectName(QString::fromUtf8(nome));
        b->setAlignment(Qt::AlignCenter);
        b->setMinimumWidth(90);
        b->setStyleSheet(QStringLiteral("background: #B8860B; color: white; padding: 4px; border-radius: 4px;"));
        l->addWidget(b);
        return b;
    };
    rtgRestricaoNF = painelFlutuante("rtgRestricaoNF", "Restrição para Emissão de NF");
    lvwRestricaoNF = new QListWidget(rtgRestricaoNF);
    lvwRestricaoNF->setObjectName(QStringLiteral("lvwRestricaoNF"));
    lvwRestricaoNF->setWordWrap(true);
    rtgRestricaoNF->layout()->addWidget(lvwRestricaoNF);
    auto* lr = new QHBoxLayout();
    lr->addStretch(1);
    lblbtnRestricaoNFFechar = botaoPainel(rtgRestricaoNF, lr, "lblbtnRestricaoNFFechar", "Fechar");
    // The cast holds because painelFlutuante installs a QVBoxLayout on the panels it makes;
    // changing that layout type means changing this line and the same one for the observation
    // panel.
    static_cast<QVBoxLayout*>(rtgRestricaoNF->layout())->addLayout(lr);
    connect(lblbtnRestricaoNFFechar, &TLabelClicavel::clicked, this,
            [this] { painel(lblbtnRestricaoNFFechar, [&] { lblbtnRestricaoNFFecharClick(); }); });

    rtgObservacaoNF = painelFlutuante("rtgObservacaoNF", "Observação");
    memObservacaoNF = new QPlainTextEdit(rtgObservacaoNF);
    memObservacaoNF->setObjectName(QStringLiteral("memObservacaoNF"));
    rtgObservacaoNF->layout()->addWidget(memObservacaoNF);
    auto* lo = new QHBoxLayout();
    lblIncluirObservacaoNF = botaoPainel(rtgObservacaoNF, lo, "lblIncluirObservacaoNF", "Incluir");
    lo->addStretch(1);
    lblbtnObservacaoNFCancela = botaoPainel(rtgObservacaoNF, lo, "lblbtnObservacaoNFCancela", "Cancelar");
    lblbtnObservacaoNFOK = botaoPainel(rtgObservacaoNF, lo, "lblbtnObservacaoNFOK", "Gravar");
    static_cast<QVBoxLayout*>(rtgObservacaoNF->layout())->addLayout(lo);
    connect(lblIncluirObservacaoNF, &TLabelClicavel::clicked, this,
            [this] { painel(lblIncluirObservacaoNF, [&] { lblIncluirObservacaoNFClick(); }); });
    connect(lblbtnObservacaoNFCancela, &TLabelClicavel::clicked, this,
            [this] { painel(lblbtnObservacaoNFCancela, [&] { lblbtnObservacaoNFCancelaClick(); }); });
    connect(lblbtnObservacaoNFOK, &TLabelClicavel::clicked, this,
            [this] { painel(lblbtnObservacaoNFOK, [&] { lblbtnObservacaoNFOKClick(); }); });
}

void TfrmRegistroNotaFiscal::ligarCombo(QComboBox* cbx, TComboAba& estado, std::function<void()> handler)
{
    // A choice of the user: the state takes it, the logic's change handler runs, the tab is redrawn.
    connect(cbx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, cbx, &estado, handler](int i) {
        // While MostrarEstado writes to the widgets, an index change is the state being shown and
        // not a choice. Passing it on would run the logic's handlers again from inside the redraw.
        if (mostrando_) return;
        Executar(cbx, [&] {
            estado.SelecionarIndice(i);
            if (handler) handler();
        });
        // A handler can change other combos too, for example their entries or visibility, so the
        // whole state is shown again and not just this combo.
        MostrarEstado();
    });
}

// ---------------------------------------------------------------- showing the state

void TfrmRegistroNotaFiscal::CarregarCfops()
{
    // Its mirror on a local base, else all of it from the server.
    if (logica_->BaseLocal()) logica_->AbrirCadastrosLocais();
    else logica_->DmCfop().Buscar("");
}

qv::MemTable& TfrmRegistroNotaFiscal::TabelaNF() { return DmRegistroCompleto->TabelaNotaFiscal(); }

std::string TfrmRegistroNotaFiscal::ModeloNF() const { return logica_->Estado.ModeloNF; }

bool TfrmRegistroNotaFiscal::isNFEmitir() const { return logica_->isNFEmitir(); }

void TfrmRegistroNotaFiscal::mostrarCombo(QComboBox* cbx, const TComboAba& e)
{
    // Clearing and filling a combo changes its index several times; the blocker keeps those
    // signals from reaching the handler set by ligarCombo.
    const QSignalBlocker bloqueio(cbx);
    // The entries are rebuilt just when count or text differ from the state, which spares long
    // lists such as the CFOPs on a redraw. The loop stops at the first difference.
    bool iguais = cbx->count() == static_cast<int>(e.Itens.size());
    for (int i = 0; iguais && i < cbx->count(); ++i) iguais = S(cbx->itemText(i)) == e.Itens[static_cast<std::size_t>(i)];
    if (!iguais) {
        cbx->clear();
        for (const std::string& i : e.Itens) cbx->addItem(Q(i));
    }
    // An index beyond the list shows no selection: with 3 entries, index 5 becomes -1. A state
    // index of -1 passes the test and means the same.
    cbx->setCurrentIndex(e.Indice < cbx->count() ? e.Indice : -1);
    cbx->setVisible(e.Visivel);
    // A combo locked by a stored invoice must stay disabled whatever the state says, so the
    // function leaves before Habilitado is applied. limparTravas ends this by emptying the list.
    if (!travados_.empty() && std::find(travados_.begin(), travados_.end(), cbx) != travados_.end()) return;
    cbx->setEnabled(e.Habilitado);
}

void TfrmRegistroNotaFiscal::MostrarEstado()
{
    // Keeps a redraw from starting inside another one.
    if (mostrando_) return;
    mostrando_ = true;
    TEstadoAbaNotaFiscal& e = logica_->Estado;
    // Pairs each widget with its part of the state. A new combo needs an entry here as well as its
    // ligarCombo call, or the logic's changes to it would not be shown.
    const std::pair<QComboBox*, TComboAba*> combos[] = {
        {cbxCfopDescricao, &e.cbxCfopDescricao},       {cbxTipoNotaFiscal, &e.cbxTipoNotaFiscal},
        {cbxTipoOperacao, &e.cbxTipoOperacao},         {cbxPresencaConsumidor, &e.cbxPresencaConsumidor},
        {cbxTipoConsumidor, &e.cbxTipoConsumidor},     {cbxFretePorConta, &e.cbxFretePorConta},
        {cbxFinalidade, &e.cbxFinalidade},             {cbxTipoCredito, &e.cbxTipoCredito},
        {cbxTipoDebito, &e.cbxTipoDebito},             {cbxReterIss, &e.cbxReterIss},
        {cbxReterPisCofins, &e.cbxReterPisCofins},     {cbxVeiculo, &e.cbxVeiculo},
        {cbxCodigo_Consumo, &e.cbxCodigo_Consumo},     {cbxTipo_Ligacao, &e.cbxTipo_Ligacao},
        {cbxGrupo_Tensao, &e.cbxGrupo_Tensao}};
    for (const auto& [cbx, estado] : combos) mostrarCombo(cbx, *estado);
    lblTipoCredito->setVisible(e.cbxTipoCredito.Visivel);
    lblTipoDebito->setVisible(e.cbxTipoDebito.Visivel);
    // Setting the text moves the cursor to the end, so it is written just when it differs from
    // what the input already shows.
    auto texto = [](QLineEdit* edt, const std::string& t) {
        const QSignalBlocker b(edt);
        if (S(edt->text()) != t) edt->setText(Q(t));
    };
    texto(edtVol_Quantidade, e.edtVol_Quantidade);
    texto(edtVol_PesoBruto, e.edtVol_PesoBruto);
    texto(edtVol_PesoLiquido, e.edtVol_PesoLiquido);
    // While the referenced invoice can be entered, an empty state leaves the input alone, so a
    // number still being typed survives a redraw. When the input is not available, the state is
    // copied even if empty, which clears a leftover number.
    if (!e.edtNotaFiscalReferenciada.empty() || !e.NotaFiscalReferenciadaVisivel) texto(edtNotaFiscalReferenciada, e.edtNotaFiscalReferenciada);
    edtNotaFiscalReferenciada->setEnabled(e.NotaFiscalReferenciadaVisivel);
    lblDataSaida->setText(Q(e.CaptionDataSaida));
    cbxCfopDescricao->setToolTip(Q(e.HintCfop));
    GroupBoxServicos->setVisible(e.GroupBoxServicosVisivel);
    cbxTipo_Ligacao->setVisible(e.TipoLigacaoGrupoTensaoVisiveis);
    cbxGrupo_Tensao->setVisible(e.TipoLigacaoGrupoTensaoVisiveis);
    GroupBoxNFServicos->setVisible(e.LayoutServico);
    // The product and service strips exclude each other: LayoutServico shows the service strip and
    // hides the product one.
    if (QWidget* f = HorzScrollBoxTotais->parentWidget()) f->setVisible(!e.LayoutServico);
    if (QWidget* f = HorzScrollBoxTotaisServico->parentWidget()) f->setVisible(e.LayoutServico);
    // The labels lead and not the amounts: a label whose name is missing from the state, or stored
    // empty, goes back to "0,00". That is how clearing Totais in Zerar resets both strips.
    for (auto& [nome, rotulo] : totais_) {
        auto it = e.Totais.find(nome);
        rotulo->setText(it != e.Totais.end() && !it->second.empty() ? Q(it->second) : QStringLiteral("0,00"));
    }
    // The flag is dropped before the messages because a message may let the user act, and a redraw
    // must then work. The counter moves on before each message opens, so a nested redraw does not
    // repeat it. When the list has become shorter than the counter, counting restarts: with 3
    // shown and a new list of 1, that one is shown.
    mostrando_ = false;
    // The alerts the logic raised since the last redraw.
    if (alertasMostrados_ > e.Alertas.size()) alertasMostrados_ = 0;
    while (alertasMostrados_ < e.Alertas.size()) TExibirMensagem::Exibir(this, e.Alertas[alertasMostrados_++]);
}

// ---------------------------------------------------------------- host of the logic

bool TfrmRegistroNotaFiscal::Cliente(std::int32_t referencia, TClienteNotaFiscal& c)
{
    // An external host replaces the company screen completely: its answer is final, even when it
    // is false.
    if (hostExterno_) return hostExterno_->Cliente(referencia, c);
    if (!FfrmEmpresa || !FfrmEmpresa->DmEmpresa) return false;
    qv::MemTable* t = FfrmEmpresa->DataSet();
    // locate makes the company's row the current one in that screen's table, and the reads below
    // depend on it. When the reference is not found, `c` is left untouched.
    if (!t || !t->active() || !t->locate("Referencia", qv::Value::integer(referencia))) return false;
    c.referencia = referencia;
    c.RazaoSocial = TextoCampo(t, "RazaoSocial");
    c.Cnpj = TextoCampo(t, "Cnpj");
    c.Cpf = TextoCampo(t, "Cpf");
    c.InscEstadual = TextoCampo(t, "InscEstadual");
    c.InscMunicipal = TextoCampo(t, "InscMunicipal");
    c.Simples = TextoCampo(t, "Simples");
    c.ForcarDifal = TextoCampo(t, "ForcarDifal");
    c.TipoConsumidor = TextoCampo(t, "TipoConsumidor");
    c.PresencaConsumidor = TextoCampo(t, "PresencaConsumidor");
    c.ReterIss = TextoCampo(t, "ReterIss");
    c.ReterPisCofins = TextoCampo(t, "ReterPisCofins");
    return true;
}

std::string TfrmRegistroNotaFiscal::RetornoObs()
{
    // The observation prefers the header tab to the external host, the reverse of the client and
    // installment look-ups. SetObs keeps the same preference, so reading and writing meet in the
    // same place.
    if (FfrmComplemento) return FfrmComplemento->RetornoObs();
    return hostExterno_ ? hostExterno_->RetornoObs() : std::string();
}

void TfrmRegistroNotaFiscal::SetObs(const std::string& linha)
{
    if (FfrmComplemento) FfrmComplemento->SetObs(linha);
    else if (hostExterno_) hostExterno_->SetObs(linha);
}

std::string TfrmRegistroNotaFiscal::ResumoParcelas()
{
    // Without a host and without an installment tab the summary is empty, and the reference below
    // is 0.
    if (hostExterno_) return hostExterno_->ResumoParcelas();
    return fRegistroParcela ? fRegistroParcela->CalcularResumo() : std::string();
}

std::int32_t TfrmRegistroNotaFiscal::RetornoReferencia()
{
    if (hostExterno_) return hostExterno_->RetornoReferencia();
    return fRegistroParcela ? fRegistroParcela->RetornoReferencia() : 0;
}

// ---------------------------------------------------------------- the record screen's operations

void TfrmRegistroNotaFiscal::limparTravas()
{
    // Undoes travar by the same rule: line edits through their read-only flag, other widgets
    // through enabling. The list is then emptied, which also lets mostrarCombo set the enabled
    // state of the combos again.
    for (QWidget* w : travados_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(false);
        else w->setEnabled(true);
    }
    travados_.clear();
}

// A line edit becomes read-only instead of disabled, so its text can still be selected and copied.
// Other widgets have no such mode and are disabled. The widget is remembered for limparTravas.
void TfrmRegistroNotaFiscal::travar(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(true);
    else w->setEnabled(false);
    travados_.push_back(w);
}

void TfrmRegistroNotaFiscal::Zerar()
{
    // The state object is the same for one record after another and is reset field by field. A new
    // field that belongs to a single record needs its reset in this method, or its value carries
    // over to the next.
    TEstadoAbaNotaFiscal& e = logica_->Estado;
    // 1. Retentions back to "Não", totals to zero.
    e.cbxReterIss.SelecionarIndice(0);
    e.cbxReterPisCofins.SelecionarIndice(0);
    e.Totais.clear();
    // 2. The CFOP registry.
    CarregarCfops();
    // 3. One new invoice row.
    logica_->AbrirNotaFiscal();
    // A pending edit is dropped before the table is emptied. The empty row that follows is posted,
    // so the bound inputs have a current row and the new record starts with no change pending.
    qv::MemTable& nf = TabelaNF();
    nf.cancel();
    nf.emptyTable();
    nf.append();
    nf.post();
    // 4. NF type, operation type and CFOP lose their selection; the operation types are emptied.
    e.cbxTipoNotaFiscal.SelecionarIndice(-1);
    e.cbxCfopDescricao.SelecionarIndice(-1);
    e.cbxTipoOperacao.Limpar();
    // The next record's recipient decides its consumer type afresh.
    e.cbxTipoConsumidor.SelecionarIndice(-1);
    e.TipoConsumidorEscolhidoPara.reset();
    // 5.-6. Recipient and calculation note.
    e.vUFEmpresaEmissor.clear();
    e.vidEmpresa = 0;
    // A new calculation note replaces the former one, so amounts of the previous record cannot
    // enter the next calculation.
    logica_->ObjNotaFiscalCalculoImposto = TNotaFiscalClass();
    // 7. Panels redrawn from the empty row.
    logica_->AtualizarTotaisNota(nullptr);
    // 8. Issue button, flags and lists.
    rtgEmitirNF->setEnabled(true);
    lblEmitirNF->setEnabled(true);
    IsEmissaoNF = false;
    e.IsIncluirDespesaIcms = true;
    e.ListaCfopMensagem.clear();
    e.PesoTotal = e.QuantidadeTotal = 0;
    e.cbxTipoCredito.Visivel = false;
    e.cbxTipoDebito.Visivel = false;
    e.edtVol_Quantidade.clear();
    e.edtVol_PesoBruto.clear();
    e.edtVol_PesoLiquido.clear();
    e.edtNotaFiscalReferenciada.clear();
    e.Alertas.clear();
    // The counter goes back together with the list; otherwise the first alerts of the next record
    // could count as already shown.
    alertasMostrados_ = 0;
    // What a stored invoice made read-only is editable again for the next record.
    limparTravas();
    rtgRestricaoNF->hide();
    rtgObservacaoNF->hide();
    lvwRestricaoNF->clear();
    // Comes after the panels are hidden, because an open panel may have left the input area
    // disabled.
    HabilitarEmissaoNF(true);
    MostrarEstado();
}

// Disables the contents and not the scroll area, so a viewed invoice can still be scrolled. This
// is separate from HabilitarEmissaoNF: Qt keeps a widget disabled by its own flag when its parent
// is enabled again, so closing a panel does not end the view mode.
void TfrmRegistroNotaFiscal::SetVisualizar(bool Visualizar) { Rectangle3->setEnabled(!Visualizar); }

// Blocks the issue button and the whole input area together, used while a panel is open; the
// panel's closing handlers call it again with true.
void TfrmRegistroNotaFiscal::HabilitarEmissaoNF(bool Habilitar)
{
    rtgEmitirNF->setEnabled(Habilitar);
    ScrollBox1->setEnabled(Habilitar);
}

void TfrmRegistroNotaFiscal::SetNomeEmpresa(const std::string& Nome) { lblTitulo->setText(QStringLiteral("Nota Fiscal : ") + Q(Nome)); }

void TfrmRegistroNotaFiscal::Rectangle1Resize()
{
    // A bar of 700 pixels gets a button of 50, one of 900 a button of 163. The label's word wrap
    // flag serves as the memory of the present mode, so the font is changed just when the mode
    // changes.
    const bool estreito = Rectangle1->width() < 890;
    rtgEmitirNF->setFixedWidth(estreito ? 50 : 163);
    // Narrowed, the caption takes two short lines in a smaller font, whole ("Emitir" over "NF").
    if (lblEmitirNF->wordWrap() == estreito) return;
    lblEmitirNF->setWordWrap(estreito);
    // The size is taken from the bar's font and not from the label's own, so narrowing repeatedly
    // does not shrink it further: from 10 points it becomes 8.5, and widening gives 10 again.
    QFont fonte = Rectangle1->font();
    if (estreito) fonte.setPointSizeF(fonte.pointSizeF() * 0.85);
    lblEmitirNF->setFont(fonte);
}

void TfrmRegistroNotaFiscal::Calcular(const std::string& TipoRegistro, const std::string& ModeloRegistro,
                                      const std::string& Modelo, std::int32_t EmpresaRef, std::int32_t TransportadoraRef)
{
    // The destructor redraws on success and on failure alike, so what the logic had set before an
    // exception, its alerts included, is still shown.
    struct Redesenho {
        TfrmRegistroNotaFiscal* tela;
        ~Redesenho() { tela->MostrarEstado(); }
    } redesenho{this};
    // The steps build on one another: type and model first, then the parties, the products'
    // taxation and last the amounts. An exception skips the steps after it, so a failed company
    // set-up leaves the taxes uncalculated.
    try {
        logica_->ConfigurarNotaFiscal(TipoRegistro, ModeloRegistro, Modelo, "");
        logica_->ConfigurarEmpresa(EmpresaRef, TransportadoraRef);
        logica_->ConfigurarTributacaoProduto();
        logica_->ConfigurarValorImpostos();
    } catch (const EAbort&) {
        // Caught ahead of the general handler so that it leaves unchanged; below, it would become
        // an ordinary error with a text.
        throw;
    } catch (const std::exception& e) {
        // The explanation is built from the error's text and the CFOP messages gathered so far, so
        // those must not be cleared between the failure and this line.
        throw std::runtime_error(ExplicarFalhaCalculoNota(e.what(), logica_->Estado.ListaCfopMensagem));
    }
}

void TfrmRegistroNotaFiscal::CarregarDadosNFGravada(qv::MemTable* FDSNotaFiscal, qv::MemTable*, qv::MemTable*)
{
    // Without a stored invoice row nothing is loaded and the tab stays as it was.
    if (!FDSNotaFiscal || !FDSNotaFiscal->active() || FDSNotaFiscal->isEmpty()) return;
    TEstadoAbaNotaFiscal& e = logica_->Estado;
    // Both references are copied out before the searches below refill tables of the data module,
    // so they do not depend on where the caller's table stands afterwards.
    const std::int64_t registroRef = InteiroCampo(FDSNotaFiscal, "Registro_Ref");
    const std::int64_t notaRef = InteiroCampo(FDSNotaFiscal, "Referencia");
    // The record (its installments and items) and the stored invoice row.
    if (!DmRegistroCompleto->Buscar("id=" + std::to_string(registroRef)))
        throw std::runtime_error("Não foi possível ler o registro " + std::to_string(registroRef) + " da nota fiscal.");
    DmRegistroCompleto->BuscarItem("codregistro=" + std::to_string(registroRef));
    if (!DmRegistroCompleto->BuscarNotaFiscal("id=" + std::to_string(notaRef)))
        throw std::runtime_error("Não foi possível ler a nota fiscal " + std::to_string(notaRef) + ".");
    qv::MemTable& nf = TabelaNF();
    nf.first();
    // NF type.
    const std::string tipo = qv::toUpperAscii(TextoCampo(&nf, "TipoRegistro"));
    const std::string modelo = qv::toUpperAscii(TextoCampo(&nf, "ModeloRegistro"));
    // An item record ("IT") is a sale for "C" and a purchase for "D"; "DV" and "TR" decide by the
    // model alone. With other combinations the pointer stays null and the type combo is left as it
    // was.
    const char* tipoNota = nullptr;
    if (tipo == "C" && modelo == "IT") tipoNota = "Venda";
    else if (tipo == "D" && modelo == "IT") tipoNota = "Compra";
    else if (modelo == "DV") tipoNota = "Devolução";
    else if (modelo == "TR") tipoNota = "Transferência";
    if (tipoNota) {
        // A type missing from the present list replaces that list, since a text can be selected
        // only if it is among the entries.
        if (!e.cbxTipoNotaFiscal.Contem(tipoNota)) e.cbxTipoNotaFiscal.Itens = {tipoNota};
        e.cbxTipoNotaFiscal.Selecionar(tipoNota);
    }
    e.TipoRegistro = tipo;
    e.ModeloRegistro = modelo;
    // Type, model and invoice model are all in the state before the operation types are filled by
    // the logic, which works on that state.
    e.ModeloNF = TextoCampo(&nf, "Modelo");
    logica_->PreencherCbxTipoOperacao();
    // CFOP from the registry: every registry row of the invoice's CFOP reference.
    const std::string cfopDesc = TextoCampo(&nf, "Cfop_Desc");
    // Cuts the code from the stored description: "5.102 - Venda" gives "5.102 -" as its first
    // seven characters and "5.102" up to the blank. An empty description gives an empty code and
    // the CFOP combo stays empty.
    std::string codigo = qv::trim(cfopDesc.substr(0, std::min<std::size_t>(7, cfopDesc.size())));
    codigo = codigo.substr(0, codigo.find(' '));
    e.cbxCfopDescricao.Limpar();
    if (!codigo.empty() && logica_->DmCfop().Buscar("codigo=" + codigo)) {
        // The search goes by code, but an entry is taken just when its reference is the invoice's,
        // so other rows that share the code are left out.
        qv::MemTable& c = logica_->DmCfop().Tabela();
        const std::int64_t cfopRef = InteiroCampo(&nf, "Cfop_ref");
        for (c.first(); !c.eof(); c.next())
            if (InteiroCampo(&c, "referencia") == cfopRef)
                e.cbxCfopDescricao.Itens.push_back(TextoCampo(&c, "codigo") + " - " + TextoCampo(&c, "descricao"));
        // The first entry whose leading five characters equal the code is selected. Without a
        // match the entries are there but none is selected.
        for (std::size_t i = 0; i < e.cbxCfopDescricao.Itens.size(); ++i)
            if (e.cbxCfopDescricao.Itens[i].substr(0, 5) == codigo.substr(0, 5)) {
                e.cbxCfopDescricao.SelecionarIndice(static_cast<int>(i));
                break;
            }
    }
    // The note as stored (nothing computed) and its totals.
    logica_->AtualizarTotaisNota(&logica_->MontarNotaFiscalCalculo(false));
    // Read-only until the next Zerar.
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataSaida, cbxTipoNotaFiscal, edtIntermediador_Ref, edtIntermediador_Desc,
                                                       edtVol_Quantidade, edtVol_Marca, edtVol_Numeracao, edtVol_Especie,
                                                       edtVol_PesoBruto, edtVol_PesoLiquido, cbxCfopDescricao, cbxFretePorConta,
                                                       cbxPresencaConsumidor, cbxTipoConsumidor, cbxVeiculo, cbxReterIss,
                                                       cbxReterPisCofins})
        travar(w);
    // Comes after the locks: mostrarCombo then finds the combos in travados_ and leaves them
    // disabled.
    MostrarEstado();
}

void TfrmRegistroNotaFiscal::PreencherRegistroNotaFiscal(TClassRegistroCompleto& Registro)
{
    // Everything is worked out before the invoice joins the aggregate: a failure adds nothing
    // and stops the save with its message.
    try {
        qv::MemTable& nf = TabelaNF();
        // Values still in a pending edit go into the row before it is copied into the object; a
        // row already posted needs nothing.
        if (nf.state() == qv::MemTable::State::Edit || nf.state() == qv::MemTable::State::Insert) nf.post();
        auto nota = std::make_unique<TClassRNotaFiscal>();
        CarregarObjeto(*nota, TDmRegistroCompleto::kTabelaNotaFiscal, bdsPadrao);
        auto& registros = *Registro.ListaRegistro;
        // Read before the branches, because a return writes it into the first installment and a
        // referenced credit into all of them.
        const std::int32_t devolucao = static_cast<std::int32_t>(InteiroCampo(&nf, "Devolucao_Ref"));
        const bool retorno = qv::toUpperAscii(logica_->Estado.ModeloRegistro) == "DV";
        // A return takes precedence: a record of model "DV" follows the return rule even when the
        // purpose and credit type would also make it a referenced credit.
        const bool credito = !retorno && isCreditoReferenciado();
        const bool reterIss = nota->ReterIss == "Sim";
        // Both cases write to registros[0] further down, which needs at least one installment. The
        // test stands before the changes, so a refusal leaves the installments as they were.
        if ((retorno || reterIss) && registros.Vazia())
            throw std::runtime_error("o registro não tem parcelas");
        // The withheld ISS is parsed from the label's text, so the totals must have been shown
        // before saving. The conversion runs before the installments are changed.
        Currency iss;
        if (reterIss) iss = Currency::fromDouble(TFuncoesAdicionais::STR_FLOAT(S(lblValorIss->text())));
        // A return puts the reference on the first installment alone. A referenced credit puts it
        // on all installments and sets MovimentaFinanceiro to "Não" on them. Otherwise the
        // invoice's own reference is set to 0, so one left in the row from an earlier choice is
        // not saved.
        if (retorno) registros[0]->Devolucao_Ref = devolucao;
        else if (credito)
            for (std::size_t i = 0; i < registros.Count(); ++i) {
                registros[i]->Devolucao_Ref = devolucao;
                registros[i]->MovimentaFinanceiro = "Não";
            }
        else nota->Devolucao_Ref = 0;
        if (reterIss) registros[0]->ValorIssRetido = iss;
        // Added last, and moved: the aggregate owns the invoice from here on.
        Registro.ListaRNotaFiscal->Add(std::move(nota));
    } catch (const std::exception& erro) {
        throw std::runtime_error(std::string("Não foi possível preparar a nota fiscal do registro: ") + erro.what());
    }
}

// ---------------------------------------------------------------- look-ups

void TfrmRegistroNotaFiscal::BuscarIntermediador(bool Mostrar)
{
    // The look-up screen exists for this one call; `this` is passed as its owner, and it is
    // destroyed on return, after the answer has been copied into `r`.
    TfrmIntermediador intermediador(this, TModoCriacao::CreateSemLinkDireto);
    TRetornoApoioIntermediador r;
    intermediador.GetApoio(S(edtIntermediador_Ref->text()), Mostrar, r);
    // A blank description means that no row was taken, by a closed list or a search without a hit.
    // The invoice row then stays unchanged.
    if (qv::trim(r.Descricao).empty()) return;
    qv::MemTable& nf = TabelaNF();
    // The row is left in edit; PreencherRegistroNotaFiscal posts it when the record is saved. The
    // bound inputs get the values through the row.
    nf.edit();
    nf.field("Intermediador_Ref").setAsInteger(inteiroTexto(r.Referencia));
    nf.field("Intermediador_Desc").setAsString(r.Descricao);
}

// The answer tells whether an invoice was picked or found, not whether it was accepted:
// ValidarNotaFiscalDevolucao can withdraw the reference again and the answer is still true.
bool TfrmRegistroNotaFiscal::BuscarNotaFiscalReferenciada(bool Mostrar)
{
    // The first three characters of the entry are the operation code. With "025" the invoice
    // referenced is the advance billing one and goes into a field of its own; with other codes it
    // goes into Devolucao_Ref.
    const std::string operacao = qv::trim(S(cbxTipoOperacao->currentText())).substr(0, 3);
    const bool antecipada = operacao == "025";
    qv::MemTable& nf = TabelaNF();
    nlohmann::json linha;
    if (SelecionarLinhaTabela("NotaFiscal", "Nota Fiscal", this, Mostrar ? "" : "numero",
                              S(edtNotaFiscalReferenciada->text()), linha)) {
        nf.edit();
        logica_->Estado.edtNotaFiscalReferenciada = CampoLinhaTabela(linha, "Numero");
        edtNotaFiscalReferenciada->setText(Q(logica_->Estado.edtNotaFiscalReferenciada));
        const std::int64_t ref = inteiroTexto(CampoLinhaTabela(linha, "Referencia"));
        if (antecipada) {
            // An advance billing invoice also sets the return reference to 0, so one chosen
            // earlier does not remain beside it. It skips the payment check, which concerns
            // returns.
            nf.field("NotaFiscalAntecipada_Ref").setAsInteger(ref);
            nf.field("Devolucao_Ref").setAsInteger(0);
        } else {
            nf.field("Devolucao_Ref").setAsInteger(ref);
            ValidarNotaFiscalDevolucao();
        }
        return true;
    }
    // A typed number without a match clears the reference and the input, so no unknown number
    // stays on screen. Closing the shown list without a pick keeps what was there before.
    if (!Mostrar) {
        nf.edit();
        nf.field(antecipada ? "NotaFiscalAntecipada_Ref" : "Devolucao_Ref").setAsInteger(0);
        logica_->Estado.edtNotaFiscalReferenciada.clear();
        edtNotaFiscalReferenciada->clear();
    }
    return false;
}

// Accepts the reference just chosen or takes it back. It needs Devolucao_Ref already set and
// accepts on a single path: the invoice is read, has a record, and that record is reported as not
// executed.
void TfrmRegistroNotaFiscal::ValidarNotaFiscalDevolucao()
{
    qv::MemTable& nf = TabelaNF();
    const std::int64_t ref = InteiroCampo(&nf, "Devolucao_Ref");
    std::string alerta;
    const bool lida = DmRegistroCompleto->BuscarNotaFiscalDevolucao("id=" + std::to_string(ref));
    qv::MemTable& dev = DmRegistroCompleto->TabelaNotaFiscalDevolucao();
    // A failed reading, an empty answer and a missing record reference all end up as 0 or less and
    // share the first alert.
    const std::int64_t registro = lida && dev.active() && !dev.isEmpty() ? InteiroCampo(&dev, "Registro_Ref") : 0;
    if (registro <= 0) {
        alerta = "Alerta#NF vinculada não existe na base de dados ou não possui a mesma empresa.";
    } else {
        switch (ExecucaoPagamentoRegistro().Executado(static_cast<std::int32_t>(registro))) {
        case TLeitura::Nao: return;
        case TLeitura::Sim:
            alerta = "Alerta#Registro da NF vinculada se encontra executado. Para emitir Nota Fiscal de Devolução ele não pode estar executado.";
            break;
        // A failed check refuses the reference too, since an executed record cannot be ruled out.
        // This is also the answer while no real implementation is installed.
        case TLeitura::Falhou:
            alerta = "Alerta#Não foi possível verificar a execução do registro da NF vinculada. A nota não foi referenciada.";
            break;
        }
    }
    // The paths that reach this line are refusals: after the message the row, the state and the
    // input are cleared together, so the next redraw does not bring the number back.
    TExibirMensagem::Exibir(this, alerta);
    nf.edit();
    nf.field("Devolucao_Ref").clear();
    logica_->Estado.edtNotaFiscalReferenciada.clear();
    edtNotaFiscalReferenciada->clear();
}

// True for purpose 5 with credit type 03, 04 or 06, read from the leading digits of the entries
// shown. The semicolons on both sides make the search match whole codes: "04 - ..." looks for
// ";04;" and is found, "05 - ..." is not. An empty purpose is tested before its first character is
// read.
bool TfrmRegistroNotaFiscal::isCreditoReferenciado() const
{
    const std::string finalidade = qv::trim(S(cbxFinalidade->currentText()));
    const std::string credito = qv::trim(S(cbxTipoCredito->currentText())).substr(0, 2);
    return !finalidade.empty() && finalidade[0] == '5' && credito.size() == 2 &&
           std::string(";03;04;06;").find(";" + credito + ";") != std::string::npos;
}

void TfrmRegistroNotaFiscal::AdicionarRestricaoNF(const std::string& Texto)
{
    lvwRestricaoNF->setUpdatesEnabled(false);
    // Creating the item with the list as its parent adds it there, and the list deletes it on
    // clear.
    auto* item = new QListWidgetItem(Q(Texto), lvwRestricaoNF);
    item->setForeground(QColor(0xFF, 0x00, 0x00));
    lvwRestricaoNF->setUpdatesEnabled(true);
}

// Replaces the lines of an earlier refusal. It shows the panel without disabling the input area.
void TfrmRegistroNotaFiscal::MostrarRecusa(const std::vector<std::string>& Linhas)
{
    lvwRestricaoNF->clear();
    for (const std::string& l : Linhas) AdicionarRestricaoNF(l);
    mostrarPainel(rtgRestricaoNF);
}

std::vector<std::string> TfrmRegistroNotaFiscal::LinhasRestricao() const
{
    std::vector<std::string> r;
    for (int i = 0; i < lvwRestricaoNF->count(); ++i) r.push_back(S(lvwRestricaoNF->item(i)->text()));
    return r;
}

// ---------------------------------------------------------------- the issue command

std::int32_t TfrmRegistroNotaFiscal::parcelaRef() const { return ParcelaRef ? ParcelaRef() : 0; }

void TfrmRegistroNotaFiscal::mostrarPainel(QFrame* p)
{
    QWidget* raiz = lytPrincipal;
    // The panel is centred with a margin of 20 pixels on each side, up to 640 by 320: a main
    // widget of 800 by 600 gives 640 by 320 at (80, 140). On a very small one the minimum of 200
    // by 160 applies, and the panel may then reach over the edge.
    const int largura = std::min(raiz->width() - 40, 640), altura = std::min(raiz->height() - 40, 320);
    p->setGeometry((raiz->width() - largura) / 2, (raiz->height() - altura) / 2, std::max(largura, 200), std::max(altura, 160));
    // Raised because it overlaps widgets of the same parent and could otherwise lie beneath them.
    p->raise();
    p->show();
}

// The checks run in order and the first refusal ends the command, with nothing saved by then.
// Refusals about the invoice appear in the restriction panel, the two early ones for model 55 as
// messages.
void TfrmRegistroNotaFiscal::lblEmitirNFClick(QObject*)
{
    qv::MemTable& nf = TabelaNF();
    const std::string modelo = qv::trim(ModeloNF());
    // 1. NF-e 55: online only, with the series and number the set-up got from the server.
    if (modelo == "55") {
        // A missing callback counts as offline, so a model 55 invoice is not issued without a
        // positive answer.
        if (!ServidorAcessivel || !ServidorAcessivel()) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A NF-e modelo 55 so pode ser gravada e emitida online, com acesso ao nosso servidor."});
            return;
        }
        if (InteiroCampo(&nf, "Numero") <= 0 || qv::trim(TextoCampo(&nf, "Serie")).empty()) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {"NF-e 55 sem serie ou numero. Retorne e recalcule a nota com acesso ao servidor."});
            return;
        }
    }
    // A click while one command runs does nothing (it must not end the running one).
    if (IsEmissaoNF) return;
    // 2. However the command ends, the button is given back.
    struct Fim {
        // Created after the IsEmissaoNF test on purpose: were it above, the early return of a
        // second click would reset the flag and the button of the command still running. It covers
        // refusals, exceptions and the normal end.
        TfrmRegistroNotaFiscal* tela;
        ~Fim()
        {
            tela->IsEmissaoNF = false;
            tela->rtgEmitirNF->setEnabled(true);
            tela->lblEmitirNF->setEnabled(true);
        }
    } fim{this};
    // 3. A volume value still being typed is committed.
    edtVol_PesoLiquido->setFocus();
    // Two focus moves are needed because the cursor may already be in one of the two inputs. If it
    // is in the net weight, the first call changes nothing and the second one makes that input
    // lose focus and commit.
    edtVol_Quantidade->setFocus();

    // `limpar` empties the list first; without it the lines join those already there.
    // `desabilitar` blocks the issue button and the input area until the panel's "Fechar" calls
    // HabilitarEmissaoNF(true).
    auto recusar = [&](const std::vector<std::string>& linhas, bool limpar, bool desabilitar) {
        if (limpar) lvwRestricaoNF->clear();
        for (const std::string& l : linhas) AdicionarRestricaoNF(l);
        if (desabilitar) HabilitarEmissaoNF(false);
        mostrarPainel(rtgRestricaoNF);
    };
    // 5. Delivery of an advance-billed sale needs its billing invoice.
    if (qv::trim(S(cbxTipoOperacao->currentText())).substr(0, 3) == "025" && InteiroCampo(&nf, "NotaFiscalAntecipada_Ref") < 1) {
        // The input area stays enabled here, because the user has to enter the missing reference
        // there; the same holds for the next two refusals.
        recusar({"Informe a Nota Fiscal de faturamento antecipado que será referenciada."}, true, false);
        return;
    }
    // 6. A credit note of a return, a value reduction or a partial refusal needs its origin.
    if (isCreditoReferenciado() && InteiroCampo(&nf, "Devolucao_Ref") < 1) {
        recusar({"Informe a Nota Fiscal de origem que sera referenciada."}, true, false);
        return;
    }
    // 6b. A return of goods names the note whose goods come back: the authority refuses a return
    // without it. A return that leaves the shop (a purchase going back to its supplier) names the
    // supplier's note; one that comes in, the shop's sale.
    if (qv::trim(S(cbxFinalidade->currentText())).substr(0, 1) == "4" && InteiroCampo(&nf, "Devolucao_Ref") < 1) {
        // "C" is the outgoing side, as in a sale, so a return of that type sends goods back to a
        // supplier. The direction changes the wording and not the refusal.
        const bool aoFornecedor = qv::toUpperAscii(qv::trim(logica_->Estado.TipoRegistro)) == "C";
        recusar({std::string("Nota de devolução sem a nota devolvida: informe em \"Nota Fiscal Referenciada\" ") +
                     (aoFornecedor ? "a nota fiscal da compra cujas mercadorias voltam ao fornecedor"
                                   : "a nota fiscal da venda cujas mercadorias voltam") +
                     " e emita de novo."},
                true, false);
        return;
    }
    // 7. An issuer with a CPF issues NF-e on series 920 to 959 only.
    TConfigG* cfg = GetConfig();
    // Punctuation is dropped before counting: a CPF has 11 digits and a CNPJ 14, so the length
    // tells the issuer's kind. Without a configuration the text is empty and the rule does not
    // apply.
    std::string digitos;
    for (char c : qv::trim(cfg ? cfg->CnpjCpf : std::string()))
        if (c >= '0' && c <= '9') digitos += c;
    if (digitos.size() == 11 && modelo == "55") {
        // Read from the input as typed. An empty or non-numeric series reads 0 and is refused as
        // out of range; 920 and 959 themselves pass.
        const std::int64_t serie = inteiroTexto(S(edtSerie->text()));
        if (serie < 920 || serie > 959) {
            recusar({kRestricaoCpf}, false, true);
            return;
        }
    }
    if (modelo != "SS") {
        // 8a. ICMS-ST retained before: the server's lines. A record not stored yet has nothing
        // the server could check (it refuses the id 0), so it is not asked.
        const std::string tipoConsumidor = S(cbxTipoConsumidor->currentText()).substr(0, 1);
        // The reference is 0 while the record is not stored or no callback is set; the server
        // query is then skipped and its answer is taken as empty.
        const std::int32_t parcela = parcelaRef();
        const std::string resposta =
            parcela > 0 ? DmRegistroCompleto->VerificarEmissaoNFSTRetida(std::to_string(parcela), tipoConsumidor) : std::string();
        // The lines are in this table and not in the answer's text, which just tells whether
        // something came back. The table can hold rows of an earlier query, so a blank answer must
        // stop the reading.
        qv::MemTable& v = DmRegistroCompleto->TabelaVerificar();
        if (!qv::trim(resposta).empty() && v.active() && !v.isEmpty()) {
            std::vector<std::string> linhas;
            for (v.first(); !v.eof(); v.next()) {
                const std::string r = qv::trim(TextoCampo(&v, "Resultado"));
                if (!r.empty()) linhas.push_back(r);
            }
            v.first();
            recusar(linhas, true, true);
            return;
        }
        // 8b. ISS withheld on a record whose slip is already in a remittance.
        if (modelo == "SE" && S(cbxReterIss->currentText()) == "Sim" && BoletoVinculado) {
            // Asked just for model "SE" with ISS withheld, and just when the callback is set;
            // without it the command goes on.
            const TLeitura boleto = BoletoVinculado(parcelaRef());
            if (boleto == TLeitura::Sim) {
                recusar({"Este registro possui boleto emitido, não é permitido reter o ISS."}, true, true);
                return;
            }
            // A failed query refuses as well, since an issued slip cannot be ruled out.
            // TLeitura::Nao is the one answer that lets the command continue.
            if (boleto == TLeitura::Falhou) {
                recusar({"A verificação de boletos do registro falhou; não é permitido reter o ISS sem ela."}, true, true);
                return;
            }
        }
    }
    // 9. Hand-over to the record screen's save, which issues after saving.
    IsEmissaoNF = true;
    // IsEmissaoNF is already true at this point, so the record screen's save can tell an issue
    // from a plain save.
    rtgEmitirNF->setEnabled(false);
    lblEmitirNF->setEnabled(false);
    // `fim` resets the flag and the button as soon as this call returns, so the callback has to
    // read IsEmissaoNF while it runs and not later. Without a callback the command ends with
    // nothing done.
    if (GravarRegistro) GravarRegistro(lblEmitirNF);
}

// ---------------------------------------------------------------- panels

void TfrmRegistroNotaFiscal::painel(QObject* botao, const std::function<void()>& corpo)
{
    // The label's busy flag: a second click while the first runs is ignored.
    if (botao->property("ocupado").toBool()) return;
    // The flag is a dynamic property of the button itself, so the buttons do not block one
    // another. A property not set yet reads false, which lets the first click through.
    botao->setProperty("ocupado", true);
    struct Libera {
        QObject* b;
        // Releases the button when painel is left, also by an exception; otherwise one failure
        // would leave it dead.
        ~Libera() { b->setProperty("ocupado", false); }
    } libera{botao};
    Executar(nullptr, corpo);
}

void TfrmRegistroNotaFiscal::lblbtnRestricaoNFFecharClick()
{
    // The counterpart of refusals that disabled the input area; for the others this call changes
    // nothing. The lines stay in the list until the next refusal clears them or Zerar does.
    HabilitarEmissaoNF(true);
    rtgRestricaoNF->hide();
}

void TfrmRegistroNotaFiscal::lblbtnObsNFClick()
{
    // The inputs stay blocked while the panel is open, and both "Gravar" and "Cancelar" must give
    // them back.
    HabilitarEmissaoNF(false);
    // The text comes from the header tab or the host and not from the invoice row, so lines added
    // there since the last time are included.
    memObservacaoNF->setPlainText(Q(RetornoObs()));
    mostrarPainel(rtgObservacaoNF);
}

void TfrmRegistroNotaFiscal::lblIncluirObservacaoNFClick()
{
    TfrmObsNF obs(this, TModoCriacao::CreateSemLinkDireto);
    TRetornoApoioObsNF r;
    obs.GetApoio("", true, r);
    // The standard text goes below what is already written. Closing the list without a pick leaves
    // it empty and adds nothing. Nothing reaches the invoice before "Gravar".
    if (!r.Obs.empty()) memObservacaoNF->appendPlainText(Q(r.Obs));
}

void TfrmRegistroNotaFiscal::lblbtnObservacaoNFOKClick()
{
    const std::string texto = S(memObservacaoNF->toPlainText());
    qv::MemTable& nf = TabelaNF();
    // The text is written in two places: the invoice row, which is saved with the invoice, and the
    // header tab, from which the panel is filled the next time.
    nf.edit();
    nf.field("Obs").setAsString(texto);
    // The header tab's observation becomes this text (what was removed here goes there too).
    if (FfrmComplemento) {
        // Cleared first so that the old lines do not stay beside the new text.
        FfrmComplemento->memObservacao->clear();
        FfrmComplemento->SetObs(texto);
    } else if (hostExterno_) {
        hostExterno_->SetObs(texto);
    }
    rtgObservacaoNF->hide();
    HabilitarEmissaoNF(true);
}

void TfrmRegistroNotaFiscal::lblbtnObservacaoNFCancelaClick()
{
    // The edited text is not stored; opening the panel again fills it from RetornoObs.
    rtgObservacaoNF->hide();
    HabilitarEmissaoNF(true);
}

// ---------------------------------------------------------------- input handlers

void TfrmRegistroNotaFiscal::edtSeguroNotaExit()
{
    // An empty input starts no recalculation, and the state keeps the insurance value it had.
    if (qv::trim(S(edtSeguroNota->text())).empty()) return;
    logica_->Estado.edtSeguroNota = S(edtSeguroNota->text());
    // The insurance enters the amounts, so the last step of Calcular is repeated alone; type,
    // parties and taxation stay as set up.
    logica_->ConfigurarValorImpostos();
    MostrarEstado();
}

void TfrmRegistroNotaFiscal::edtIntermediador_RefExit()
{
    qv::MemTable& nf = TabelaNF();
    // Emptying the code removes the intermediary from the row, description included, since the
    // description input is not one the user types in. A filled code is searched just while the row
    // is being edited, so passing through the input without a change does not query the server.
    if (qv::trim(S(edtIntermediador_Ref->text())).empty()) {
        nf.edit();
        nf.field("Intermediador_Ref").clear();
        nf.field("Intermediador_Desc").clear();
        edtIntermediador_Desc->clear();
    } else if (nf.state() == qv::MemTable::State::Edit || nf.state() == qv::MemTable::State::Insert) {
        BuscarIntermediador(false);
    }
}

void TfrmRegistroNotaFiscal::Label38Click()
{
    // The scroll bar limits the value to its own maximum, so 500 means as far as possible on a
    // strip with less to scroll. Moving the hidden strip as well does no harm.
    for (QScrollArea* a : {HorzScrollBoxTotais, HorzScrollBoxTotaisServico}) a->horizontalScrollBar()->setValue(500);
}

void TfrmRegistroNotaFiscal::Label39Click()
{
    for (QScrollArea* a : {HorzScrollBoxTotais, HorzScrollBoxTotaisServico}) a->horizontalScrollBar()->setValue(0);
}

void TfrmRegistroNotaFiscal::resizeEvent(QResizeEvent* e)
{
    // The base class handles the event first, then the bar is adapted. The event filter covers
    // resizes of the bar itself; running both is harmless because the method repeats without
    // effect.
    TfrmPadrao::resizeEvent(e);
    Rectangle1Resize();
}

bool TfrmRegistroNotaFiscal::eventFilter(QObject* o, QEvent* e)
{
    // Reacts to events without consuming them: the base class gets each one and its answer is
    // returned, so inputs keep their normal focus handling.
    if (o == Rectangle1 && e->type() == QEvent::Resize) Rectangle1Resize();
    if (e->type() == QEvent::FocusOut) {
        if (o == edtSeguroNota) Executar(nullptr, [&] { edtSeguroNotaExit(); });
        else if (o == edtIntermediador_Ref) Executar(nullptr, [&] { edtIntermediador_RefExit(); });
    }
    return TfrmPadrao::eventFilter(o, e);
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirExecucaoPagamentoRegistro", [] { return typeid(*execucaoPagamento()) != typeid(TExecucaoPagamentoRecusada); });
} // namespace

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("NotaFiscal");
} // namespace
