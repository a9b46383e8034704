/*
 * Builds, on one modal screen, a new invoice that starts from an existing one and then saves and
 * issues it. Each opening clears the screen, reads the starting invoice, copies its header and
 * items into the tables behind the inputs, picks the CFOP and totals the note. The inputs write to
 * those tables, and TotalizarNota recomputes the header from the item rows after each change.
 * Issuing turns the tables into a record object, saves it and only then asks for authorization.
 * The same screen object is reused between openings, so opening must undo whatever the last one
 * left.
 */
#include "uFrmNotaFiscalComplemento.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "classRegistroCompleto.h"
#include "uBindSource.h"
#include "uComandosTela.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmEmpresa.h"
#include "uDmMinhaEmpresa.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroFiscal.h"
#include "uEventoNotaTela.h"
#include "uExibirMensagem.h"
#include "uFrmGridPadrao.h"
#include "uFrmLogNFe.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uRestCliente.h"
#include "uSeletorTabela.h"
#include "uTextoComum.h"
#include "text.h"
#include "uValidacaoFiscal.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& q) { return q.toStdString(); }

constexpr int kTabelaItemNota = 131;   // the invoice-item view of the record items (the list's columns)

const char* const kTituloComplementar = "Nota Fiscal Complementar";
const char* const kTituloReferenciada = "Nota Fiscal Referenciada";

// The header fields both kinds copy from the invoice they start from.
const char* const kCamposCopiados[] = {"Empresa_Ref", "Ambiente",  "TipoConsumidor", "Empresa_Desc", "Cnpj",          "Cpf",
                                       "InscEstadual", "InscMunicipal", "Simples",   "Logradouro",   "EndNumero",     "Complemento",
                                       "Bairro",      "Cidade",    "Estado",         "Cod_Uf",       "Cep",           "Cod_Munic",
                                       "Telefone",    "Email",     "TipoRegistro",   "ModeloRegistro"};

// The item amounts a complementary invoice starts from zero.
const char* const kCamposZerados[] = {
    "Quantidade",        "ValorUnitario",       "Desconto",       "Valor_Ipi",       "Valor_Icms_St", "Valor_Fcp_St",
    "Quantidade_Nota_Fiscal", "ValorUnitario_Nota_Fiscal", "ValorTotal", "BaseCalculo_Icms", "Valor_Icms", "Ipi",
    "BaseCalculo_Ipi",   "Icms_St",             "Mva",            "BaseCalculo_Icms_St", "Pis",       "Cofins",
    "BaseCalculo_Fcp",   "Valor_Fcp",           "Fcp_St",         "BaseCalculo_Fcp_St", "Rateio_Frete", "Rateio_Despesa",
    "Base_St_Pauta",     "Valor_St_Pauta",      "ReducaoBase",    "ReducaoBaseST",   "valor_Base_PIS_COFINS"};

// A field the table doesn't have is skipped without a sound, so the same copying code can run over
// tables with different columns. A misspelled field name therefore shows up as a missing value,
// not as an error. The table must already be in edit or insert state, which the callers see to
// with edit() or append().
void Definir(qv::MemTable& t, const char* campo, const qv::Value& v)
{
    const int i = t.fieldIndex(campo);
    if (i >= 0) t.setValue(i, v);
}
void DefinirTexto(qv::MemTable& t, const char* campo, const std::string& v) { Definir(t, campo, qv::Value::text(v)); }
void DefinirInteiro(qv::MemTable& t, const char* campo, std::int64_t v) { Definir(t, campo, qv::Value::integer(v)); }
// Writes the zero that fits the field's own type: money for a Money column, a floating number for
// a Double, an integer for the rest. The zeroed item fields mix quantities, rates and amounts, so
// one kind of zero would not suit them all.
void Zero(qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    if (i < 0) return;
    const qv::FieldType tipo = t.fieldDef(i).type;
    if (tipo == qv::FieldType::Money) t.setValue(i, qv::Value::money(Currency()));
    else if (tipo == qv::FieldType::Double) t.setValue(i, qv::Value::number(0));
    else t.setValue(i, qv::Value::integer(0));
}
// Reads an amount from the current row. Like Numero and Texto below, it answers with an empty
// value (zero here) when the column doesn't exist, so callers need no check of their own but can't
// tell a missing column from a zero one.
Currency Dinheiro(const qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    return i < 0 ? Currency() : t.value(i).asCurrency();
}
double Numero(const qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    return i < 0 ? 0.0 : t.value(i).asDouble();
}
std::string Texto(const qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    return i < 0 ? std::string() : t.value(i).asString();
}

// The first `n` characters of a text (UTF-8 aware, as the combo shows them).
std::string Inicio(const QString& s, int n) { return S(s.left(n)); }

QLabel* Rotulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    // The label's own address, in hexadecimal, goes into its object name, so no two labels alive
    // at the same time share a name even though they are all made here.
    l->setObjectName(QStringLiteral("lblRotulo") + QString::number(reinterpret_cast<quintptr>(l), 16));
    return l;
}

// The object name matters beyond lookup: ligarCampos hooks the event filter to the inputs whose
// name starts with "edtItem", and edtItemKeyUp and edtItemExit choose their action by comparing
// the full name. Renaming an input silently drops it from that handling. A maximo of 0 leaves Qt's
// default length limit in place.
QLineEdit* Entrada(const char* nome, QWidget* pai, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

} // namespace

// Hands out a reference to one shared function object, so assigning to Mostrar() changes how every
// instance is shown. Abrir calls it as its last step and takes its return to mean that the user
// has finished with the screen; a replacement that returns at once makes Abrir return at once too.
std::function<void(TFrmNotaFiscalComplemento&)>& TFrmNotaFiscalComplemento::Mostrar()
{
    static std::function<void(TFrmNotaFiscalComplemento&)> f = [](TFrmNotaFiscalComplemento& t) {
        ExibirTelaModal(t, t.FDialogo, QSize(1180, 680));
    };
    return f;
}

// Picks the code by comparing states after trimming and upper-casing both. With an own state of
// "SP", a recipient in " sp" gives "5.929" and one in "RJ" gives "6.929". A recipient with a blank
// state is treated as being in the own state and gives "5.929".
std::string TFrmNotaFiscalComplemento::CfopDestinatario(const std::string& Estado, const std::string& UFProprio)
{
    const std::string uf = qv::toUpperAscii(qv::trim(Estado));
    return !uf.empty() && uf != qv::toUpperAscii(qv::trim(UFProprio)) ? "6.929" : "5.929";
}

// These three tables belong to one data module. Referenciada holds the invoice the user started
// from and is only read here; Cabecalho and Itens hold the new invoice, and the inputs are bound
// to them.
qv::MemTable& TFrmNotaFiscalComplemento::Cabecalho() { return DmRegistroCompleto->TabelaNotaFiscal(); }
qv::MemTable& TFrmNotaFiscalComplemento::Itens() { return DmRegistroCompleto->TabelaItem(); }
qv::MemTable& TFrmNotaFiscalComplemento::Referenciada() { return DmRegistroCompleto->TabelaNotaFiscalDevolucao(); }

// The order counts. The tables are opened and attached to the bind sources before any widget is
// made; ligarCampos comes after all the criar methods because it searches the finished inputs by
// name; lerEmpresaPropria comes last because it disables inputs that must already exist, and it
// fills UFProprio, which the CFOP choice needs at the first opening.
TFrmNotaFiscalComplemento::TFrmNotaFiscalComplemento(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmCfop(std::make_unique<TDmCfop>()),
      DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()),
      FValidacaoFiscal(std::make_unique<TValidacaoFiscal>())
{
    setObjectName(QStringLiteral("FrmNotaFiscalComplemento"));
    setWindowTitle(QString::fromUtf8(kTituloComplementar));
    setFDmBase(DmRegistroCompleto.get());
    // All four tables are open from the start, so Zerar can check their state and empty them at
    // the first opening, before anything has been read into them.
    for (qv::MemTable* t : {&Cabecalho(), &Itens(), &Referenciada(), &DmRegistroCompleto->Tabela()})
        if (!t->active()) t->open();
    bdsPadrao->SetDataSet(&Cabecalho());
    bdsPadraoAux->SetDataSet(&Itens());
    bdsPadraoA->SetDataSet(&Referenciada());
    bdsPadraoB->SetDataSet(&DmRegistroCompleto->Tabela());

    auto* corpo = new QWidget(lytPrincipal);
    corpo->setObjectName(QStringLiteral("lytNotaComplemento"));
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);

    criarTitulo(corpo, v);
    criarCabecalho(corpo, v);
    criarItens(corpo, v);
    criarDadosAuxiliares(corpo, v);
    criarTotais(corpo, v);
    criarBarraEmissao(corpo, v);
    ligarCampos();
    lerEmpresaPropria();
}

// The title band, in the edition's accent.
void TFrmNotaFiscalComplemento::criarTitulo(QWidget* corpo, QVBoxLayout* v)
{
    rtgTitulo = new QFrame(corpo);
    rtgTitulo->setObjectName(QStringLiteral("rtgTitulo"));
    auto* lt = new QHBoxLayout(rtgTitulo);
    lt->setContentsMargins(8, 2, 8, 2);
    lblTitulo = new QLabel(QString::fromUtf8(kTituloComplementar), rtgTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    lblTitulo->setFont(ft);
    lt->addWidget(lblTitulo);
    lt->addStretch();
    const QRgb cor = EdicaoSistema() == "QV" ? 0xFFB8860B : TImagens::CorDestaqueEdicao(EdicaoSistema());
    // A style sheet wants the colour as text, so it goes through QColor, whose name() gives
    // "#rrggbb" and drops the alpha part. The selector names rtgTitulo so the background stays on
    // this frame.
    rtgTitulo->setStyleSheet(QStringLiteral("QFrame#rtgTitulo{background:%1;} QLabel{color:white;}").arg(QColor::fromRgba(cor).name()));
    v->addWidget(rtgTitulo);
}

// The header: date, company, model, series, number, CFOP and the referenced key.
void TFrmNotaFiscalComplemento::criarCabecalho(QWidget* corpo, QVBoxLayout* v)
{
    auto* g = new QGridLayout();
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    edtDataCadastro = new QDateEdit(corpo);
    edtDataCadastro->setObjectName(QStringLiteral("edtDataCadastro"));
    edtDataCadastro->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEmpresa_Ref = Entrada("edtEmpresa_Ref", corpo, 9);
    // Nine characters at most: the largest number that can be typed, 999999999, still fits the
    // 32-bit integer MontarRegistroCompleto narrows Empresa_Ref to.
    edtEmpresa_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]{0,9}")), edtEmpresa_Ref));
    btnEditEmpresa_Ref = new QToolButton(corpo);
    btnEditEmpresa_Ref->setText(QStringLiteral("..."));
    btnEditEmpresa_Ref->setObjectName(QStringLiteral("btnEditEmpresa_Ref"));
    btnEditEmpresa_Ref->setToolTip(QStringLiteral("Pesquisar Empresa"));
    edtEmpresa_Desc = Entrada("edtEmpresa_Desc", corpo, 0);
    edtModelo = Entrada("edtModelo", corpo, 0);
    edtSerie = Entrada("edtSerie", corpo, 0);
    edtNumero = Entrada("edtNumero", corpo, 9);
    cbxCfopDescricao = new QComboBox(corpo);
    cbxCfopDescricao->setObjectName(QStringLiteral("cbxCfopDescricao"));
    cbxCfopDescricao->setEditable(true);
    // The box is editable, so its text may name no CFOP at all. NoInsert keeps Enter from adding
    // such a text to the list; whether the text names a known CFOP is checked later by
    // LocalizarCfopCombo.
    cbxCfopDescricao->setInsertPolicy(QComboBox::NoInsert);
    cbxCfopDescricao->setMinimumContentsLength(30);
    cbxCfopDescricao->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edtChaveReferenciada = Entrada("edtChaveReferenciada", corpo, 50);
    edtChaveReferenciada->setReadOnly(true);
    auto* empresa = new QHBoxLayout();
    empresa->setSpacing(2);
    empresa->addWidget(edtEmpresa_Ref);
    empresa->addWidget(btnEditEmpresa_Ref);
    edtEmpresa_Ref->setMaximumWidth(110);
    g->addWidget(Rotulo(QStringLiteral("Data"), corpo), 0, 0);
    g->addWidget(edtDataCadastro, 1, 0);
    g->addWidget(Rotulo(QStringLiteral("Empresa"), corpo), 0, 1);
    g->addLayout(empresa, 1, 1);
    g->addWidget(Rotulo(QString::fromUtf8("Razão Social"), corpo), 0, 2);
    g->addWidget(edtEmpresa_Desc, 1, 2);
    g->addWidget(Rotulo(QStringLiteral("Modelo"), corpo), 0, 3);
    g->addWidget(edtModelo, 1, 3);
    g->addWidget(Rotulo(QString::fromUtf8("Série"), corpo), 0, 4);
    g->addWidget(edtSerie, 1, 4);
    g->addWidget(Rotulo(QString::fromUtf8("Número"), corpo), 0, 5);
    g->addWidget(edtNumero, 1, 5);
    g->addWidget(Rotulo(QStringLiteral("CFOP"), corpo), 2, 0, 1, 3);
    g->addWidget(cbxCfopDescricao, 3, 0, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Chave Nota Referenciada"), corpo), 2, 3, 1, 3);
    g->addWidget(edtChaveReferenciada, 3, 3, 1, 3);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);
    g->setColumnStretch(5, 1);
    v->addLayout(g);
}

// The items: their commands, their list and the current item's inputs.
void TFrmNotaFiscalComplemento::criarItens(QWidget* corpo, QVBoxLayout* v)
{
    pnlCabecalhoItem = new QWidget(corpo);
    pnlCabecalhoItem->setObjectName(QStringLiteral("pnlCabecalhoItem"));
    auto* lc = new QHBoxLayout(pnlCabecalhoItem);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* itensTitulo = Rotulo(QStringLiteral("Itens da Nota"), pnlCabecalhoItem);
    lc->addWidget(itensTitulo);
    lc->addStretch();
    btnIncluirProduto = CriarBotaoComando(pnlCabecalhoItem, QStringLiteral("btnIncluirProduto"), QStringLiteral("lblbtnIncluirProduto"),
                                          QStringLiteral("Incluir CFOP"), 0xFF27AE60);
    btnExcluirProduto = CriarBotaoComando(pnlCabecalhoItem, QStringLiteral("btnExcluirProduto"), QStringLiteral("lblbtnExcluirProduto"),
                                          QStringLiteral("Excluir Produto"), 0xFFC0392B);
    btnDadosAuxiliares = CriarBotaoComando(pnlCabecalhoItem, QStringLiteral("btnDadosAuxiliares"), QStringLiteral("lblDadosAuxiliares"),
                                           QStringLiteral("Icms ST / IPI"), 0xFF2980B9);
    for (const TBotaoComando& b : {btnIncluirProduto, btnExcluirProduto, btnDadosAuxiliares}) {
        AjustarBotaoComando(b.rtg, true, 130);
        lc->addWidget(b.rtg);
    }
    lblbtnIncluirProduto = btnIncluirProduto.lbl;
    lblbtnExcluirProduto = btnExcluirProduto.lbl;
    lblDadosAuxiliares = btnDadosAuxiliares.lbl;
    v->addWidget(pnlCabecalhoItem);

    lvwRegistroItem = new QTableView(corpo);
    lvwRegistroItem->setObjectName(QStringLiteral("lvwRegistroItem"));
    lvwRegistroItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwRegistroItem->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwRegistroItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwRegistroItem->verticalHeader()->hide();
    lvwRegistroItem->setMinimumHeight(120);
    v->addWidget(lvwRegistroItem, 1);

    rtgItem = new QWidget(corpo);
    rtgItem->setObjectName(QStringLiteral("rtgItem"));
    auto* gi = new QGridLayout(rtgItem);
    gi->setContentsMargins(0, 0, 0, 0);
    gi->setHorizontalSpacing(6);
    gi->setVerticalSpacing(2);
    edtItemProduto_Ref = Entrada("edtItemProduto_Ref", rtgItem, 18);
    edtItemProduto_Desc = Entrada("edtItemProduto_Desc", rtgItem, 18 * 7);
    edtItemQuantidade = Entrada("edtItemQuantidade", rtgItem, 18);
    edtItemValorUnitario = Entrada("edtItemValorUnitario", rtgItem, 18);
    edtItemValorTotal = Entrada("edtItemValorTotal", rtgItem, 18);
    edtItemCst_Icms = Entrada("edtItemCst_Icms", rtgItem, 18);
    edtItemIcms = Entrada("edtItemIcms", rtgItem, 18);
    edtItemBaseCalculo_Icms = Entrada("edtItemBaseCalculo_Icms", rtgItem, 18);
    edtItemValor_Icms = Entrada("edtItemValor_Icms", rtgItem, 18);
    // The position in this array is the grid column, with the caption in row 0 and its input in
    // row 1. Reordering the entries changes the picture but not the Enter sequence, which
    // edtItemKeyUp spells out separately.
    const std::pair<const char*, QLineEdit*> itens[] = {
        {"Produto", edtItemProduto_Ref},        {"Descrição", edtItemProduto_Desc},        {"Quantidade", edtItemQuantidade},
        {"Valor Unitário", edtItemValorUnitario}, {"Valor Total", edtItemValorTotal},      {"CST Icms", edtItemCst_Icms},
        {"% Icms", edtItemIcms},                {"B. Cálculo Icms", edtItemBaseCalculo_Icms}, {"Valor Icms", edtItemValor_Icms}};
    int col = 0;
    for (const auto& [rotulo, e] : itens) {
        gi->addWidget(Rotulo(QString::fromUtf8(rotulo), rtgItem), 0, col);
        gi->addWidget(e, 1, col);
        gi->setColumnStretch(col, e == edtItemProduto_Desc ? 4 : 1);
        ++col;
    }
    v->addWidget(rtgItem);
}

// The auxiliary data of an item (ICMS ST, IPI, notes), hidden until asked for.
void TFrmNotaFiscalComplemento::criarDadosAuxiliares(QWidget* corpo, QVBoxLayout* v)
{
    rtgDadosAuxiliares = new QFrame(corpo);
    rtgDadosAuxiliares->setObjectName(QStringLiteral("rtgDadosAuxiliares"));
    rtgDadosAuxiliares->setFrameShape(QFrame::StyledPanel);
    auto* ga = new QGridLayout(rtgDadosAuxiliares);
    ga->setContentsMargins(6, 2, 6, 4);
    ga->setHorizontalSpacing(6);
    ga->setVerticalSpacing(2);
    ga->addWidget(Rotulo(QStringLiteral("Dados Auxiliares"), rtgDadosAuxiliares), 0, 0, 1, 3);
    edtItemBaseCalculo_Icms_St = Entrada("edtItemBaseCalculo_Icms_St", rtgDadosAuxiliares, 18);
    edtItemValor_Icms_St = Entrada("edtItemValor_Icms_St", rtgDadosAuxiliares, 18);
    edtItemCst_Ipi = Entrada("edtItemCst_Ipi", rtgDadosAuxiliares, 18);
    edtItemIpi = Entrada("edtItemIpi", rtgDadosAuxiliares, 18);
    edtItemBaseCalculo_Ipi = Entrada("edtItemBaseCalculo_Ipi", rtgDadosAuxiliares, 18);
    edtItemValor_Ipi = Entrada("edtItemValor_Ipi", rtgDadosAuxiliares, 18);
    const std::pair<const char*, QLineEdit*> auxiliares[] = {
        {"B. Cálculo Icms ST", edtItemBaseCalculo_Icms_St}, {"Valor Icms ST", edtItemValor_Icms_St}, {"CST Ipi", edtItemCst_Ipi},
        {"% Ipi", edtItemIpi}, {"B. Cálculo Ipi", edtItemBaseCalculo_Ipi}, {"Valor Ipi", edtItemValor_Ipi}};
    int col = 0;
    for (const auto& [rotulo, e] : auxiliares) {
        ga->addWidget(Rotulo(QString::fromUtf8(rotulo), rtgDadosAuxiliares), 1, col);
        ga->addWidget(e, 2, col);
        ++col;
    }
    edtObs = new QPlainTextEdit(rtgDadosAuxiliares);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setFixedHeight(72);
    // After the loop col is 6, the first free column to the right of the six inputs. The notes
    // take it and span three rows from row 1, which leaves row 3 on the left for the close button.
    ga->addWidget(Rotulo(QStringLiteral("Obs"), rtgDadosAuxiliares), 0, col);
    ga->addWidget(edtObs, 1, col, 3, 1);
    ga->setColumnStretch(col, 3);
    btnDadosAuxiliaresFechar = CriarBotaoComando(rtgDadosAuxiliares, QStringLiteral("btnDadosAuxiliaresFechar"),
                                                 QStringLiteral("lblbtnDadosAuxiliaresFechar"), QStringLiteral("Fechar"), 0xFF7F8C8D);
    AjustarBotaoComando(btnDadosAuxiliaresFechar.rtg, true, 90);
    ga->addWidget(btnDadosAuxiliaresFechar.rtg, 3, 0, Qt::AlignLeft | Qt::AlignBottom);
    lblbtnDadosAuxiliaresFechar = btnDadosAuxiliaresFechar.lbl;
    rtgDadosAuxiliares->hide();
    v->addWidget(rtgDadosAuxiliares);
    // Only digits are accepted, and the empty text too, since the pattern allows zero characters.
    // ValidarItem lets a blank IPI code through, so clearing the input is a valid choice.
    edtItemCst_Ipi->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtItemCst_Ipi));
    edtItemProduto_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtItemProduto_Ref));
}

// The totals.
void TFrmNotaFiscalComplemento::criarTotais(QWidget* corpo, QVBoxLayout* v)
{
    auto* totais = new QFrame(corpo);
    totais->setObjectName(QStringLiteral("rtgTotais"));
    totais->setFrameShape(QFrame::StyledPanel);
    auto* gt = new QGridLayout(totais);
    gt->setContentsMargins(6, 2, 6, 2);
    gt->setHorizontalSpacing(10);
    gt->setVerticalSpacing(0);
    const char* const legendas[] = {"B. Cálculo Icms", "Valor Icms", "B. Cálculo Icms Substituição", "V. Icms Substituição",
                                    "Valor Ipi",       "Valor Fcp St", "B. Cálculo Fcp St",         "Valor Frete",
                                    "O. Desp. Acessórias", "Valor Total Produtos", "Valor Total Nota"};
    int n = 0;
    for (const char* legenda : legendas) {
        // Six totals fit on a line and each takes two grid rows, caption above value. Total number
        // 7, for instance, lands in column 1 with its caption in row 2 and its value in row 3.
        const int linha = (n / 6) * 2, coluna = n % 6;
        gt->addWidget(Rotulo(QString::fromUtf8(legenda), totais), linha, coluna);
        auto* valor = new QLabel(QStringLiteral("0,00"), totais);
        valor->setObjectName(QStringLiteral("lblTotal%1").arg(n));
        valor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont fv = valor->font();
        fv.setBold(true);
        valor->setFont(fv);
        gt->addWidget(valor, linha + 1, coluna);
        // The caption itself is the key under which TotalizarNota finds the value label again,
        // with at(), which throws when the key is absent. A caption changed here must be changed
        // there letter by letter, accents included.
        Totais[QString::fromUtf8(legenda)] = valor;
        ++n;
    }
    v->addWidget(totais);
}

// "Emitir NF".
void TFrmNotaFiscalComplemento::criarBarraEmissao(QWidget* corpo, QVBoxLayout* v)
{
    auto* barra = new QHBoxLayout();
    barra->addStretch();
    rtgEmitirNF = CriarBotaoComando(corpo, QStringLiteral("rtgEmitirNF"), QStringLiteral("lblEmitirNF"), QStringLiteral("Emitir NF"), 0xFF27AE60);
    AjustarBotaoComando(rtgEmitirNF.rtg, true, 160);
    lblEmitirNF = rtgEmitirNF.lbl;
    barra->addWidget(rtgEmitirNF.rtg);
    v->addLayout(barra);
}

// The inputs' handlers and bindings, the list and the commands.
void TFrmNotaFiscalComplemento::ligarCampos()
{
    // The screen's own input handlers first: the bound inputs' links (installed next) then run
    // before them, so a field is written before it is totalled.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().startsWith(QStringLiteral("edtItem"))) e->installEventFilter(this);

    // ---- bindings
    VincularCamposEdicao(TDmRegistroCompleto::kTabelaNotaFiscal, "", bdsPadrao);
    // The item inputs are bound to the item table under the prefix "Item" that their names carry
    // after "edt", while the header inputs above are bound with no prefix. Both calls come after
    // the event filters are installed because Qt runs the filter installed last first.
    VincularCamposEdicao(TDmRegistroCompleto::kTabelaItem, "Item", bdsPadraoAux);
    definirGridPadraoTGrid(kTabelaItemNota, lvwRegistroItem, bdsPadraoAux);
    AtivarDesativarFuncao(true);
    // The notes take at most 100 characters, typed or pasted.
    connect(edtObs, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = edtObs->toPlainText();
        if (texto.size() <= 100) return;
        // setPlainText would raise textChanged again from inside its own handler, so the signals
        // are held while the text is cut. Replacing the whole text also sends the cursor to the
        // start, hence the move to the end. Pasting 130 characters leaves the first 100.
        const QSignalBlocker b(edtObs);
        edtObs->setPlainText(texto.left(100));
        edtObs->moveCursor(QTextCursor::End);
    });

    connect(btnEditEmpresa_Ref, &QToolButton::clicked, this, [this] { Executar(btnEditEmpresa_Ref, [this] { btnEditEmpresa_RefClick(); }); });
    connect(lblEmitirNF, &TLabelClicavel::clicked, this, [this] { Executar(lblEmitirNF, [this] { lblEmitirNFClick(); }); });
    connect(lblbtnIncluirProduto, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnIncluirProduto, [this] { lblbtnIncluirProdutoClick(); }); });
    connect(lblbtnExcluirProduto, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnExcluirProduto, [this] { lblbtnExcluirProdutoClick(); }); });
    connect(lblDadosAuxiliares, &TLabelClicavel::clicked, this, [this] { Executar(lblDadosAuxiliares, [this] { lblDadosAuxiliaresClick(); }); });
    connect(lblbtnDadosAuxiliaresFechar, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnDadosAuxiliaresFechar, [this] { lblbtnDadosAuxiliaresFecharClick(); }); });
    connect(lvwRegistroItem, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Executar(nullptr, [this, i] {
            qv::MemTable& t = Itens();
            // Model rows count from 0 and table records from 1, so a click on row 2 means record
            // 3. A click on the record that is already current is ignored, which leaves an edit in
            // progress open instead of posting it.
            if (!i.isValid() || i.row() + 1 == t.recNo()) return;
            // What was typed in the row being left is posted first, so moving to another record
            // doesn't happen with an edit still open.
            PostarSeEditando(t);
            t.moveTo(i.row() + 1);
        });
    });
    // This is the other direction of the click handler: when the table moves or changes by code,
    // the list's selection follows. It can't loop back, because selecting a row by code doesn't
    // raise the view's clicked signal.
    connect(bdsPadraoAux, &TBindSource::alterado, this, [this](qv::MemTable::Change) { MostrarItemAtual(); });
}

// The own company: its regime (for the session and the code checks) and its state; the header
// inputs are the invoice's own and stay locked.
void TFrmNotaFiscalComplemento::lerEmpresaPropria()
{
    std::string regime;
    try {
        TDmMinhaEmpresa minha;
        if (minha.Buscar("")) {
            qv::MemTable& t = minha.Tabela();
            if (t.active() && !t.isEmpty()) {
                // The search has no filter, and the first row is taken as the own company.
                // UFProprio is stored trimmed and in capitals.
                t.first();
                regime = Texto(t, "Regime");
                UFProprio = qv::toUpperAscii(qv::trim(Texto(t, "Uf")));
            }
        }
    } catch (const std::exception&) {
        // the read showed its message: the regime stays the normal one, the own state unknown
    }
    // The same regime goes to the session and to the fiscal checks, so that ValidarItem judges the
    // tax codes by the regime the rest of the session sees. After a failed read both get the empty
    // text that regime started with.
    if (TConfigG* c = GetConfig()) c->Regime = regime;
    CarregarValidacaoFiscal(*FValidacaoFiscal, regime);

    // From here on only two places unlock any of these: Abrir gives back the company inputs for a
    // referenced invoice, and HabilitarIncluirCfop gives back the CFOP box once the item list has
    // been emptied.
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataCadastro, edtEmpresa_Ref, btnEditEmpresa_Ref, edtEmpresa_Desc, edtModelo,
                                                      edtSerie, edtNumero, edtChaveReferenciada, cbxCfopDescricao})
        w->setEnabled(false);
}

// The bind sources let go of the tables while these still exist. The tables belong to
// DmRegistroCompleto, which is destroyed right after this body along with the other members, and a
// bind source left attached would point at freed memory.
TFrmNotaFiscalComplemento::~TFrmNotaFiscalComplemento()
{
    for (TBindSource* b : {bdsPadrao, bdsPadraoAux, bdsPadraoA, bdsPadraoB}) b->SetDataSet(nullptr);
}

// Ends an edit or insert in progress by saving it to the table, and does nothing in any other
// state, so callers can use it freely before moving the cursor or reading the rows.
void TFrmNotaFiscalComplemento::PostarSeEditando(qv::MemTable& t)
{
    if (t.active() && (t.state() == qv::MemTable::State::Edit || t.state() == qv::MemTable::State::Insert)) t.post();
}

// Rejecting the dialog ends its modal loop, which lets Mostrar and then Abrir return. When the
// screen isn't inside a dialog, hiding it is all there is to do; either way the object itself
// lives on.
void TFrmNotaFiscalComplemento::Fechar()
{
    if (auto* d = qobject_cast<QDialog*>(FDialogo)) d->reject();
    else hide();
}

// ---------------------------------------------------------------- opening

void TFrmNotaFiscalComplemento::HabilitarEdicaoItens(bool sim)
{
    rtgItem->setEnabled(sim);
    rtgDadosAuxiliares->setEnabled(sim);
    btnExcluirProduto.rtg->setEnabled(sim);
    btnDadosAuxiliares.rtg->setEnabled(sim);
}

// The button and the CFOP box go together: the user may choose a CFOP only while the note has no
// items, because the new line is built from that choice. lblbtnExcluirProdutoClick turns them on
// when the last item goes; Zerar and the inclusion itself turn them off.
void TFrmNotaFiscalComplemento::HabilitarIncluirCfop(bool sim)
{
    btnIncluirProduto.rtg->setEnabled(sim);
    cbxCfopDescricao->setEnabled(sim);
}

// Brings the reused screen back to a known start, in the state a complementary invoice needs: that
// title, items editable, company locked. Abrir changes this for a referenced invoice, so its own
// settings must come after this call or they would be undone.
void TFrmNotaFiscalComplemento::Zerar()
{
    try {
        DmCfop->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the list stays as it was
    }
    for (qv::MemTable* t : {&Cabecalho(), &Itens()}) {
        // A row still being typed when the screen was last closed is dropped before the table is
        // emptied, so no unfinished edit carries over into the new invoice.
        if (t->state() == qv::MemTable::State::Edit || t->state() == qv::MemTable::State::Insert) t->cancel();
        t->emptyTable();
    }
    {
        // Signals are held while the box is cleared, so that the intermediate states reach no
        // handler.
        const QSignalBlocker b(cbxCfopDescricao);
        cbxCfopDescricao->clear();
        cbxCfopDescricao->setCurrentIndex(-1);
        cbxCfopDescricao->setEditText({});
        cbxCfopDescricao->setToolTip({});
    }
    edtChaveReferenciada->clear();
    rtgEmitirNF.rtg->setEnabled(true);
    HabilitarIncluirCfop(false);
    edtItemProduto_Desc->setReadOnly(true);
    IsEmissaoNF = false;
    rtgDadosAuxiliares->hide();
    // With both tables empty this writes zero to every total label, replacing the previous
    // invoice's figures. The header step inside is skipped, since there is no header row yet.
    TotalizarNota();
    lblTitulo->setText(QString::fromUtf8(kTituloComplementar));
    setWindowTitle(lblTitulo->text());
    HabilitarEdicaoItens(true);
    edtEmpresa_Ref->setEnabled(false);
    btnEditEmpresa_Ref->setEnabled(false);
}

// Loads the starting invoice and checks that the row found really is the one asked for. An empty
// answer, a row with another reference, a failed read or a reference of zero or less all give
// false, and Abrir then stops before copying anything.
bool TFrmNotaFiscalComplemento::LerNotaReferenciada(std::int32_t RefNf)
{
    if (RefNf <= 0) return false;
    try {
        DmRegistroCompleto->BuscarNotaFiscalDevolucao("id=" + std::to_string(RefNf));
    } catch (const std::exception&) {
        return false;   // the read showed its message; nothing is opened
    }
    qv::MemTable& r = Referenciada();
    if (!r.active() || r.isEmpty()) return false;
    r.first();
    return InteiroCampo(&r, "Referencia") == RefNf;
}

// Starts the new header row from the referenced invoice and posts it, so the later steps find a
// row they can edit. Complemento_Ref keeps the link to the invoice it came from. The two kinds
// differ in the CFOP, series and model: a complementary note takes them from the original, a
// referenced one gets a CFOP by state and model 55.
void TFrmNotaFiscalComplemento::CopiarCabecalho(bool Referenciada_)
{
    qv::MemTable& r = Referenciada();
    qv::MemTable& c = Cabecalho();
    c.append();
    Definir(c, "DataCadastro", qv::Value::dateTime(qv::today()));
    DefinirInteiro(c, "Complemento_Ref", InteiroCampo(&r, "Referencia"));
    if (Referenciada_) {
        DefinirInteiro(c, "Cfop_Ref", 0);
        // For now Cfop_Desc holds the bare code, not a description. MontarListaCfop reads its
        // first characters to know which codes to search for and which one to select, and
        // CarregarCfopSelecionado later replaces it with the description.
        DefinirTexto(c, "Cfop_Desc", CfopDestinatario(Texto(r, "Estado"), UFProprio));
    } else {
        for (const char* campo : {"Cfop_Ref", "Cfop_Desc"}) Definir(c, campo, r.value(r.fieldIndex(campo)));
    }
    for (const char* campo : kCamposCopiados)
        if (r.fieldIndex(campo) >= 0) Definir(c, campo, r.value(r.fieldIndex(campo)));
    if (Referenciada_) {
        DefinirTexto(c, "Serie", "");
        DefinirTexto(c, "Modelo", "55");
    } else {
        for (const char* campo : {"Serie", "Modelo"}) Definir(c, campo, r.value(r.fieldIndex(campo)));
    }
    DefinirTexto(c, "FretePorConta", "9.Sem Frete");
    DefinirTexto(c, "PresencaConsumidor", "0 - Não se aplica");
    if (Referenciada_) {
        DefinirTexto(c, "Finalidade", "2 - Complementar");
        DefinirTexto(c, "TipoDebito", "Nenhum");
        DefinirTexto(c, "TipoCredito", "Nenhum");
    }
    c.post();
}

// Reads the installments and items of the record behind the referenced invoice, then passes each
// item to ajustar. Referenciada must already be loaded, since its Registro_Ref is the search key.
// The installments stay in the data module's own table, from which MontarRegistroCompleto later
// takes document type, bank and account.
bool TFrmNotaFiscalComplemento::LerItens(const std::function<void(qv::MemTable&)>& ajustar)
{
    // Without its items or its installments the new invoice would open partial (no items, or no
    // payment form, bank and account): it is not opened, and the user is told why.
    const std::string registro = std::to_string(InteiroCampo(&Referenciada(), "Registro_Ref"));
    try {
        DmRegistroCompleto->Buscar("parcela_ref=" + registro);
        DmRegistroCompleto->BuscarItem("codregistro=" + registro);
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Alerta#A nota não foi aberta: os itens e as parcelas da nota " +
                                          Texto(Referenciada(), "Numero") + " não puderam ser lidos. Tente de novo.");
        return false;
    }
    AjustarItens(ajustar);
    return true;
}

// Opens the screen for either kind and returns true only if it was shown, whether or not an
// invoice came out of it. The header has to be copied before the CFOP list is built, since the
// list depends on the header's CFOP, and the items have to be in place before the totals. Any
// failed read ends the opening with false, and nothing is shown.
bool TFrmNotaFiscalComplemento::Abrir(std::int32_t RefNf, bool ReferenciadaNFCe)
{
    Zerar();
    if (ReferenciadaNFCe) {
        lblTitulo->setText(QString::fromUtf8(kTituloReferenciada));
        setWindowTitle(lblTitulo->text());
        HabilitarEdicaoItens(false);
        edtEmpresa_Ref->setEnabled(true);
        btnEditEmpresa_Ref->setEnabled(true);
    }
    if (!LerNotaReferenciada(RefNf)) return false;
    CopiarCabecalho(ReferenciadaNFCe);
    MontarListaCfop();
    edtChaveReferenciada->setText(Q(Texto(Referenciada(), "Chave")));
    if (ReferenciadaNFCe) {
        const std::string cfop = CfopDestinatario(Texto(Referenciada(), "Estado"), UFProprio);
        // A referenced invoice keeps the original quantities and amounts; only the operation code
        // of each item changes, to the same code the header received.
        if (!LerItens([&](qv::MemTable& t) { DefinirTexto(t, "Operacao", cfop); })) return false;
    } else {
        const bool lidos = LerItens([this](qv::MemTable& t) {
            const std::string cst = qv::trim(Texto(t, "Cst_Icms"));
            // The length of the original ICMS code tells the two families apart: "000" has three
            // characters and becomes "090", while "0102" has four and becomes "0900". Each item is
            // judged on its own, but the flag keeps the answer of the last one, and ItemCst uses
            // it later for a CFOP line added by hand.
            isSimples = cst.size() != 3;
            DefinirTexto(t, "Cst_Icms", isSimples ? "0900" : "090");
            DefinirTexto(t, "Cst_Ipi", "99");
            DefinirTexto(t, "Cst_Pis", "49");
            DefinirTexto(t, "Cst_Cofins", "49");
            // The complementary note keeps the products but none of their amounts; the user types
            // only the difference to be added.
            for (const char* campo : kCamposZerados) Zero(t, campo);
        });
        if (!lidos) return false;
    }
    CarregarCfopSelecionado();
    TotalizarNota();
    Mostrar()(*this);
    return true;
}

bool TFrmNotaFiscalComplemento::AbrirNFReferenciada(std::int32_t RefNf) { return Abrir(RefNf, true); }
bool TFrmNotaFiscalComplemento::AbrirNFVinculada(std::int32_t RefNf) { return Abrir(RefNf, false); }

// ---------------------------------------------------------------- CFOPs

void TFrmNotaFiscalComplemento::MontarListaCfop()
{
    const std::string cfop = Texto(Cabecalho(), "Cfop_Desc");
    const QString atual = Q(cfop).left(5);
    try {
        DmCfop->Buscar("codigo=" + qv::rest::CodificarComponente(S(Q(cfop).left(1)) + "."));
    } catch (const std::exception&) {
        // the read showed its message: the list is built from what the table holds
    }
    const QSignalBlocker b(cbxCfopDescricao);
    cbxCfopDescricao->clear();
    qv::MemTable& t = DmCfop->Tabela();
    int escolhido = -1;
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            // Rows without a reference and CFOPs of a model other than 55 are not offered.
            if (InteiroCampo(&t, "Referencia") <= 0 || Texto(t, "Modelo") != "55") continue;
            const QString item = Q(Texto(t, "Codigo") + " - " + Texto(t, "Descricao"));
            cbxCfopDescricao->addItem(item);
            if (escolhido < 0 && !atual.isEmpty() && item.left(5) == atual) escolhido = cbxCfopDescricao->count() - 1;
        }
    // When nothing matched, escolhido is still -1, which leaves the box without a selection; the
    // text is cleared as well so that no code seems chosen.
    cbxCfopDescricao->setCurrentIndex(escolhido);
    if (escolhido < 0) cbxCfopDescricao->setEditText({});
}

// On success the CFOP table is left standing on the matching row, and CarregarCfopSelecionado
// depends on that to read the other fields. After false, the position of the table means nothing.
bool TFrmNotaFiscalComplemento::LocalizarCfopCombo()
{
    qv::MemTable& t = DmCfop->Tabela();
    const std::string codigo = qv::trim(Inicio(cbxCfopDescricao->currentText(), 7));
    if (!t.active() || t.isEmpty() || codigo.empty()) return false;
    for (t.first(); !t.eof(); t.next())
        if (Texto(t, "Codigo") == codigo) return true;
    return false;
}

// Copies the chosen CFOP's reference, description, series and model into the header. The number
// comes from the CFOP's own counter plus one: a Numeracao_Nf of 120 proposes 121. It does nothing
// while there is no header row.
void TFrmNotaFiscalComplemento::CarregarCfopSelecionado()
{
    qv::MemTable& t = DmCfop->Tabela();
    if (!t.active() || t.isEmpty()) return;
    // A text that names no CFOP of the list leaves the header as it is ("Emitir NF" refuses it).
    if (!LocalizarCfopCombo()) return;
    qv::MemTable& c = Cabecalho();
    if (c.isEmpty()) return;
    c.edit();
    DefinirInteiro(c, "Cfop_Ref", InteiroCampo(&t, "Referencia"));
    DefinirTexto(c, "Cfop_Desc", Texto(t, "Descricao"));
    DefinirTexto(c, "Serie", Texto(t, "Serie"));
    DefinirInteiro(c, "Numero", InteiroCampo(&t, "Numeracao_Nf") + 1);
    DefinirTexto(c, "Modelo", Texto(t, "Modelo"));
    c.post();
    edtSerie->setEnabled(false);
    edtNumero->setEnabled(false);
    cbxCfopDescricao->setToolTip(Q(Texto(t, "Descricao")));
}

void TFrmNotaFiscalComplemento::AjustarCfopNFReferenciada(const std::string& EstadoDestinatario)
{
    const std::string cfop = CfopDestinatario(EstadoDestinatario, UFProprio);
    AjustarItens([&](qv::MemTable& t) { DefinirTexto(t, "Operacao", cfop); });
}

// Runs the given change over every item, each in its own edit and post, and returns to the first
// row. An edit in progress is posted first, because the loop moves the cursor.
void TFrmNotaFiscalComplemento::AjustarItens(const std::function<void(qv::MemTable&)>& ajustar)
{
    qv::MemTable& t = Itens();
    if (!t.active() || t.isEmpty()) return;
    PostarSeEditando(t);
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        // The rows came from a saved record. Clearing both references cuts them loose from it, so
        // they go into the new invoice as items of their own and not as the old ones.
        DefinirInteiro(t, "Referencia", 0);
        DefinirInteiro(t, "Registro_Ref", 0);
        ajustar(t);
        t.post();
    }
    t.first();
}

// ---------------------------------------------------------------- recipient

bool TFrmNotaFiscalComplemento::SelecionarEmpresa()
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("Empresa", "Empresa", this, "", "", linha)) return false;
    const std::string ref = CampoLinhaTabela(linha, "referencia");
    if (ref.empty() || ref.find_first_not_of("0123456789") != std::string::npos || ref == "0") return false;
    std::string razao = CampoLinhaTabela(linha, "RazaoSocial");
    // The picked row names the company; its state is read from its registration.
    std::string estado = CampoLinhaTabela(linha, "Estado");
    if (estado.empty()) {
        TDmEmpresa dm;
        try {
            dm.Buscar("id=" + ref);
        } catch (const std::exception&) {
            return false;   // the read showed its message; the recipient stays as it was
        }
        qv::MemTable& e = dm.Tabela();
        if (!e.active() || e.isEmpty()) return false;
        e.first();
        estado = Texto(e, "Estado");
        if (razao.empty()) razao = Texto(e, "RazaoSocial");
    }
    qv::MemTable& c = Cabecalho();
    if (c.isEmpty()) return false;
    const std::string cfop = CfopDestinatario(estado, UFProprio);
    c.edit();
    DefinirInteiro(c, "Empresa_Ref", std::stoll(ref));
    DefinirTexto(c, "Empresa_Desc", razao);
    // The bare code must be in the header before MontarListaCfop runs, as that is where it looks.
    // A move from a recipient in the own state to one outside changes "5.929" to "6.929", so the
    // list is searched again under "6." and the items get the new code too.
    DefinirTexto(c, "Cfop_Desc", cfop);
    c.post();
    MontarListaCfop();
    CarregarCfopSelecionado();
    AjustarCfopNFReferenciada(estado);
    return true;
}

void TFrmNotaFiscalComplemento::btnEditEmpresa_RefClick()
{
    if (!edtEmpresa_Ref->isEnabled()) return;
    SelecionarEmpresa();
}

// ---------------------------------------------------------------- items

std::string TFrmNotaFiscalComplemento::ItemCst() const { return isSimples ? "0900" : "090"; }

// Selects in the list the record the table stands on, converting from records counted from 1 to
// rows counted from 0. A closed table counts as record 0 and selects nothing. The first check
// covers changes that arrive before the list has a model.
void TFrmNotaFiscalComplemento::MostrarItemAtual()
{
    qv::MemTable& t = Itens();
    if (!lvwRegistroItem->model()) return;
    const int r = t.active() ? t.recNo() : 0;
    if (r > 0 && lvwRegistroItem->currentIndex().row() != r - 1) lvwRegistroItem->selectRow(r - 1);
}

// A disabled or missing input is passed over and the focus stays where it is.
void TFrmNotaFiscalComplemento::FocarItem(QWidget* w)
{
    if (w && w->isEnabled()) w->setFocus();
}

void TFrmNotaFiscalComplemento::CalcularTotalItem()
{
    qv::MemTable& t = Itens();
    if (t.active() && !t.isEmpty()) {
        const double q = Numero(t, "Quantidade"), u = Numero(t, "ValorUnitario");
        if (q > 0 && u > 0) {
            t.edit();
            Definir(t, "ValorTotal", qv::Value::money(Currency::fromDouble(q * u)));
            t.post();
        }
    }
    TotalizarNota();
}

void TFrmNotaFiscalComplemento::TotalizarNota()
{
    // Every amount is added as stored (Currency): the item rows, never the texts the list shows.
    qv::MemTable& t = Itens();
    Currency base, icms, baseSt, icmsSt, ipi, produtos;
    if (t.active()) {
        const int cur = t.recNo();
        const bool editando = t.state() == qv::MemTable::State::Edit;
        const int iBase = t.fieldIndex("BaseCalculo_Icms"), iIcms = t.fieldIndex("Valor_Icms"),
                  iBaseSt = t.fieldIndex("BaseCalculo_Icms_St"), iIcmsSt = t.fieldIndex("Valor_Icms_St"),
                  iIpi = t.fieldIndex("Valor_Ipi"), iTotal = t.fieldIndex("ValorTotal");
        // Reads a row without moving the table's cursor, so totalling never changes the selected
        // item or posts what the user is still typing. The row under edit is read from its edit
        // buffer, the others from storage; a missing column counts as zero.
        auto valor = [&](int r, int campo) {
            if (campo < 0) return Currency();
            if (editando && r == cur) return t.value(campo).asCurrency();   // the row being typed
            return t.storedValue(t.storedRowOf(r), campo).asCurrency();
        };
        for (int r = 1; r <= t.recordCount(); ++r) {
            base += valor(r, iBase);
            icms += valor(r, iIcms);
            baseSt += valor(r, iBaseSt);
            icmsSt += valor(r, iIcmsSt);
            ipi += valor(r, iIpi);
            produtos += valor(r, iTotal);
        }
    }
    qv::MemTable& c = Cabecalho();
    Currency frete, despesa;
    if (c.active() && !c.isEmpty()) {
        c.edit();
        Definir(c, "Valor_Total_Base_ICMS", qv::Value::money(base));
        Definir(c, "Valor_Total_ICMS", qv::Value::money(icms));
        Definir(c, "Valor_Total_Base_ICMS_ST", qv::Value::money(baseSt));
        Definir(c, "Valor_Total_ICMS_ST", qv::Value::money(icmsSt));
        Definir(c, "Valor_Total_IPI", qv::Value::money(ipi));
        Definir(c, "Valor_Total_Produtos", qv::Value::money(produtos));
        Definir(c, "Valor_Total_Base_FCP_ST", qv::Value::money(Currency()));
        Definir(c, "Valor_Total_FCP_ST", qv::Value::money(Currency()));
        // The note's total is products plus ICMS ST plus IPI. Products of 100.00 with 18.00 of
        // ICMS ST and 5.00 of IPI give 123.00. The ordinary ICMS has its own total but isn't added
        // here. MontarRegistroCompleto takes this field as the value of the record.
        Definir(c, "ValorTotal", qv::Value::money(icmsSt + ipi + produtos));
        c.post();
        frete = Dinheiro(c, "Frete");
        despesa = Dinheiro(c, "Despesa");
    }
    auto mostrar = [&](const char* legenda, Currency v) {
        Totais.at(QString::fromUtf8(legenda))->setText(Q(TFuncoesApoio::FormatarValor("#,##0.00", v)));
    };
    mostrar("B. Cálculo Icms", base);
    mostrar("Valor Icms", icms);
    mostrar("B. Cálculo Icms Substituição", baseSt);
    mostrar("V. Icms Substituição", icmsSt);
    mostrar("Valor Ipi", ipi);
    mostrar("Valor Fcp St", Currency());
    mostrar("B. Cálculo Fcp St", Currency());
    mostrar("Valor Frete", frete);
    mostrar("O. Desp. Acessórias", despesa);
    mostrar("Valor Total Produtos", produtos);
    mostrar("Valor Total Nota", icmsSt + ipi + produtos);
}

void TFrmNotaFiscalComplemento::lblDadosAuxiliaresClick()
{
    qv::MemTable& t = Itens();
    if (t.active() && !t.isEmpty()) t.edit();
    rtgDadosAuxiliares->show();
    FocarItem(edtItemBaseCalculo_Icms_St);
}

// The panel holds the ICMS ST and IPI amounts, which are part of the note's total, so closing it
// totals again.
void TFrmNotaFiscalComplemento::lblbtnDadosAuxiliaresFecharClick()
{
    rtgDadosAuxiliares->hide();
    FocarItem(edtItemValor_Icms);
    TotalizarNota();
}

// Adds a single line that stands for the CFOP itself instead of a product, with fixed neutral
// codes and the ICMS code of the family found at opening. Afterwards the CFOP box is locked again
// and the description becomes editable, since here it is free text and not a product's name.
void TFrmNotaFiscalComplemento::lblbtnIncluirProdutoClick()
{
    if (!btnIncluirProduto.rtg->isEnabled()) return;
    qv::MemTable& t = Itens();
    if (t.active() && !t.isEmpty()) return;   // one CFOP line at most, and only in place of the items
    const QString texto = cbxCfopDescricao->currentText();
    const std::string cfop = qv::trim(Inicio(texto, 5));
    std::string digitos;
    for (char ch : cfop)
        if (ch >= '0' && ch <= '9') digitos += ch;
    if (!t.active()) t.open();
    t.append();
    // The digits of the code serve as the product reference: "5.929" becomes 5929. At most nine
    // digits are used, which keeps the conversion within range, and a text without digits gives 0.
    DefinirInteiro(t, "Produto_Ref", digitos.empty() ? 0 : std::stoll(digitos.substr(0, 9)));
    DefinirTexto(t, "Produto_Desc", qv::trim(S(texto.mid(9))));
    DefinirTexto(t, "Operacao", cfop);
    DefinirTexto(t, "Unidade", "Un");
    DefinirTexto(t, "Cst_Icms", ItemCst());
    DefinirTexto(t, "Cst_Ipi", "99");
    DefinirTexto(t, "Cst_Pis", "49");
    DefinirTexto(t, "Cst_Cofins", "49");
    DefinirTexto(t, "Ncm", "00000000");
    t.post();
    HabilitarIncluirCfop(false);
    edtItemProduto_Desc->setReadOnly(false);
    CarregarCfopSelecionado();
    FocarItem(edtItemQuantidade);
}

void TFrmNotaFiscalComplemento::lblbtnExcluirProdutoClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente o item selecionado da Nota Complementar?") != mrSim) return;
    qv::MemTable& t = Itens();
    if (!t.active()) t.open();
    if (!t.isEmpty()) {
        // The row is about to go, so changes still being typed in it are dropped, not posted.
        if (t.state() == qv::MemTable::State::Edit) t.cancel();
        t.remove();
        if (!t.isEmpty()) t.edit();
    }
    // An emptied note is the one case in which the user may choose a CFOP and add a line for it.
    if (t.isEmpty()) HabilitarIncluirCfop(true);
    TotalizarNota();
}

// Enter (13) and Pause (19) walk the inputs in a fixed order, from product to ICMS amount on the
// main row and from ICMS ST base to the notes in the auxiliary panel. Other keys do nothing here.
// The key codes come from eventFilter, which translates Qt's own.
void TFrmNotaFiscalComplemento::edtItemKeyUp(QWidget* edt, int Key)
{
    if (Key != 13 && Key != 19) return;
    const QString n = edt->objectName();
    auto ir = [this](QWidget* w) { FocarItem(w); };
    if (n == QLatin1String("edtItemProduto_Ref") || n == QLatin1String("edtItemProduto_Desc")) ir(edtItemQuantidade);
    else if (n == QLatin1String("edtItemQuantidade")) ir(edtItemValorUnitario);
    else if (n == QLatin1String("edtItemValorUnitario")) ir(edtItemValorTotal);
    else if (n == QLatin1String("edtItemValorTotal")) {
        ir(edtItemCst_Icms);
        TotalizarNota();
    } else if (n == QLatin1String("edtItemCst_Icms")) ir(edtItemIcms);
    else if (n == QLatin1String("edtItemIcms")) ir(edtItemBaseCalculo_Icms);
    else if (n == QLatin1String("edtItemBaseCalculo_Icms")) ir(edtItemValor_Icms);
    else if (n == QLatin1String("edtItemValor_Icms")) {
        // The ICMS amount is the last input of an item, so Enter posts the row and goes on to the
        // next one, starting again at the quantity. On the last row the cursor stays put instead
        // of running past the end.
        qv::MemTable& t = Itens();
        try {
            if (t.active() && !t.isEmpty()) {
                PostarSeEditando(t);
                if (t.recNo() < t.recordCount()) t.next();
            }
        } catch (const std::exception&) {
            // staying on the row is fine
        }
        ir(edtItemQuantidade);
    } else if (n == QLatin1String("edtItemBaseCalculo_Icms_St")) ir(edtItemValor_Icms_St);
    else if (n == QLatin1String("edtItemValor_Icms_St")) ir(edtItemCst_Ipi);
    else if (n == QLatin1String("edtItemCst_Ipi")) ir(edtItemIpi);
    else if (n == QLatin1String("edtItemIpi")) ir(edtItemBaseCalculo_Ipi);
    else if (n == QLatin1String("edtItemBaseCalculo_Ipi")) ir(edtItemValor_Ipi);
    else if (n == QLatin1String("edtItemValor_Ipi")) ir(edtObs);
}

// Leaving quantity or unit price recomputes the item's total; leaving one of the other amounts
// only adds up the note again. That difference is what keeps a total typed by hand from being
// overwritten as soon as its input is left.
void TFrmNotaFiscalComplemento::edtItemExit(QWidget* edt)
{
    const QString n = edt->objectName();
    if (n == QLatin1String("edtItemQuantidade") || n == QLatin1String("edtItemValorUnitario")) CalcularTotalItem();
    else if (n == QLatin1String("edtItemCst_Icms") || n == QLatin1String("edtItemValorTotal") || n == QLatin1String("edtItemValor_Icms") ||
             n == QLatin1String("edtItemValor_Icms_St") || n == QLatin1String("edtItemValor_Ipi"))
        TotalizarNota();
}

bool TFrmNotaFiscalComplemento::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QLineEdit*>(o);
    if (w && w->objectName().startsWith(QStringLiteral("edtItem"))) {
        switch (e->type()) {
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            const int tecla = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? 13 : k->key() == Qt::Key_Pause ? 19 : 0;
            if (tecla) Executar(nullptr, [&] { edtItemKeyUp(w, tecla); });
            break;
        }
        case QEvent::FocusIn: Executar(nullptr, [this] { edtItemCst_IcmsEnter(); }); break;
        case QEvent::FocusOut: Executar(nullptr, [&] { edtItemExit(w); }); break;
        default: break;
        }
    }
    // The event is only watched, never consumed: it goes on to the base class and then to the
    // input itself, so typing and focus work as usual.
    return TfrmPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- issue

bool TFrmNotaFiscalComplemento::ValidarItem()
{
    if (!FValidacaoFiscal) return true;
    qv::MemTable& t = Itens();
    const std::string cstIcms = qv::trim(Texto(t, "Cst_Icms"));
    const std::string cstIpi = qv::trim(Texto(t, "Cst_Ipi"));
    const char* erro = nullptr;
    if (!cstIcms.empty() && !FValidacaoFiscal->ValidarCST(cstIcms)) erro = "CST ICMS inválido";
    else if (!cstIcms.empty() && !FValidacaoFiscal->ValidarCSTSimples(cstIcms)) erro = "CST ICMS inválido para o Regime Tributário";
    else if (!cstIpi.empty() && !FValidacaoFiscal->ValidarCST_IPI(cstIpi)) erro = "CST IPI inválido";
    if (!erro) return true;
    TExibirMensagem::Exibir(this, "Alerta#<S1>", {erro});
    return false;
}

// Turns the tables into the object that is saved: one entry per item, one record with a single
// installment for the whole value, and one invoice. It returns null, with the user already told
// why, if an item fails its check or there are no items. In the first case the cursor stays on the
// refused item.
std::unique_ptr<TClassRegistroCompleto> TFrmNotaFiscalComplemento::MontarRegistroCompleto()
{
    auto registro = std::make_unique<TClassRegistroCompleto>();
    qv::MemTable& t = Itens();
    if (!t.active()) t.open();
    PostarSeEditando(t);
    for (t.first(); !t.eof(); t.next()) {
        if (!ValidarItem()) return nullptr;
        TClassRegistroItem& item = registro->ListaRegistroItem->Add();
        CarregarObjeto(item, TDmRegistroCompleto::kTabelaItem, bdsPadraoAux);
        item.Quantidade_Estoque = 0;   // the new invoice moves no stock
    }
    if (t.isEmpty()) {
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Nenhum produto lançado na nota. Gravação abortada."});
        return nullptr;
    }
    t.first();
    qv::MemTable& c = Cabecalho();
    PostarSeEditando(c);
    qv::MemTable& reg = DmRegistroCompleto->Tabela();
    // These are the installments read by LerItens for the original invoice. The first one supplies
    // document type, bank and account; without any, the three references are 0.
    if (reg.active() && !reg.isEmpty()) reg.first();
    TClassRegistro& r = registro->ListaRegistro->Add();
    r.ValorOriginal = Dinheiro(c, "ValorTotal");
    r.Valor = r.ValorOriginal;
    r.Obs = S(edtObs->toPlainText());
    // The company input is enabled only when a referenced invoice is opened, so its state serves
    // here as the sign of which kind this is. Enabling that input in any other situation would
    // change the description that is saved.
    r.Descricao = edtEmpresa_Ref->isEnabled() ? "Nota Fiscal Referenciada a NFCe" : "Nota Fiscal de Complemento";
    r.NumeroParcela = 1;
    if (TConfigG* s = GetConfig()) r.Usuario_Ref = s->RefUsuario;
    r.Origem = "NFe";
    r.Competencia = qv::today();
    r.TipoRegistro = Texto(c, "TipoRegistro");
    r.ModeloRegistro = Texto(c, "ModeloRegistro");
    r.Empresa_Ref = static_cast<std::int32_t>(InteiroCampo(&c, "Empresa_Ref"));
    r.DataCadastro = c.value(c.fieldIndex("DataCadastro")).asDateTime();
    r.Vencimento = r.DataCadastro;
    const bool comRegistro = reg.active() && !reg.isEmpty();
    r.TipoDocumento_Ref = comRegistro ? static_cast<std::int32_t>(InteiroCampo(&reg, "TipoDocumento_Ref")) : 0;
    r.Banco_Ref = comRegistro ? static_cast<std::int32_t>(InteiroCampo(&reg, "Banco_Ref")) : 0;
    r.PlanoContas_Ref = comRegistro ? static_cast<std::int32_t>(InteiroCampo(&reg, "PlanoContas_Ref")) : 0;
    CarregarObjeto(registro->ListaRNotaFiscal->Add(), TDmRegistroCompleto::kTabelaNotaFiscal, bdsPadrao);
    return registro;
}

// An exception and a plain refusal end the same way, with one message and false, so the caller has
// a single failure to handle.
bool TFrmNotaFiscalComplemento::GravarRegistro(TClassRegistroCompleto& ORegistroCompleto)
{
    bool ok = false;
    try {
        ok = DmRegistroCompleto->Incluir(ORegistroCompleto);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Erro ao gravar NF de Complemento"});
    return ok;
}

namespace {

// The e-mail answer comes back on its own time, possibly after the screen was closed or gone:
// it names the screen's unit only and never reaches the screen itself.
void FuncaoErroEnvioEmail()
{
    TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uFrmNotaFiscalComplemento"), "Aviso#<S1>",
                            {"Email não enviado, consulte o Log para mais detalhes"});
}
// A message that was sent needs no notice; only the failure above speaks up.
void FuncaoSucessoEnvioEmail() {}

} // namespace

void TFrmNotaFiscalComplemento::EnviarEmail(std::int32_t Registro)
{
    DmRegistroFiscal->EnviarEmailNFeFSC(std::to_string(Registro), "", FuncaoErroEnvioEmail, FuncaoSucessoEnvioEmail);
}

// Saves first and then asks for authorization, which works on the saved record's reference. False
// means that nothing was saved and the screen stays open for correction. Once the record exists
// the answer is true even if authorization failed, so the screen closes and a second click can't
// save the same note again.
bool TFrmNotaFiscalComplemento::GravarEmitirNota()
{
    std::unique_ptr<TClassRegistroCompleto> registro = MontarRegistroCompleto();
    if (!registro) return false;
    if (!GravarRegistro(*registro)) return false;
    // The new reference comes from the object if it was filled in there, otherwise from the one
    // the data module kept from the insertion. It has to be taken before the object is released on
    // the next line.
    const std::int32_t ref = registro->Referencia > 0 ? registro->Referencia : DmRegistroCompleto->RefRetornoIncluir;
    registro.reset();
    qv::MemTable& c = Cabecalho();
    c.edit();
    DefinirInteiro(c, "Registro_Ref", ref);
    c.post();

    bool emitida = false;
    try {
        emitida = DmRegistroFiscal->EnviarNotaFiscalFSC(std::to_string(ref));
    } catch (const std::exception&) {
        // A failed call is handled like a refused invoice: the user gets the message and, where
        // possible, the log.
        emitida = false;
    }
    if (emitida) {
        EnviarEmail(ref);
        if (TExibirMensagem::Exibir(this, "Confirma#Nota Fiscal Autorizada. <S1>\rDeseja imprimir o DANFE?", {""}) == mrSim)
            DmRegistroFiscal->GerarPDFNotaFiscalFSCNovo(std::to_string(ref), true);
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.");
        std::int64_t nota = 0;
        try {
            // The record is read again because the invoice's own reference, which the log needs,
            // isn't known here. If this read fails or finds no row, nota stays 0 and the log
            // simply isn't opened.
            if (DmRegistroCompleto->Buscar("parcela_ref=" + std::to_string(ref))) {
                qv::MemTable& reg = DmRegistroCompleto->Tabela();
                if (reg.active() && !reg.isEmpty()) {
                    reg.first();
                    nota = InteiroCampo(&reg, "NotaFiscal_Ref");
                }
            }
        } catch (const std::exception&) {
            nota = 0;
        }
        if (nota > 0) {
            TfrmLogNFe log(FDialogo ? FDialogo : this);
            log.Open(static_cast<std::int32_t>(nota));
        }
    }
    return true;   // the record is saved whatever the result
}

void TFrmNotaFiscalComplemento::lblEmitirNFClick()
{
    // What is being typed reaches its field before anything is read: the input is left (the
    // command is a label, which takes no focus).
    if (QWidget* f = lytPrincipal->window()->focusWidget(); f && lytPrincipal->isAncestorOf(f)) {
        // A made-up focus-out event passes through the same event filters as a real one, so the
        // input's value is written to its field first and edtItemExit totals after that. Without
        // it, the last value typed could be missing from the invoice.
        QFocusEvent saida(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(f, &saida);
    }
    // An empty text and one that isn't a number both convert to 0, so this refuses them together
    // with a plain zero.
    if (edtEmpresa_Ref->text().trimmed().toLongLong() == 0) {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal referenciada não pode ser gerada pois não possui empresa.\r"
                                      "Inclua uma empresa para gerar a NF.");
        return;
    }
    // Message boxes run their own event loop, so a second click could arrive while the first is
    // still being served. This check stands before the guard object below, so a rejected second
    // click doesn't clear the flag that belongs to the first.
    if (IsEmissaoNF) return;
    const QString cfop = cbxCfopDescricao->currentText().trimmed();
    // An empty box is let through, and the header then goes out with the CFOP it already has; only
    // a text that is actually there is looked up.
    if (!cfop.isEmpty() && !LocalizarCfopCombo()) {
        TExibirMensagem::Exibir(this, "Alerta#O CFOP \"<S1>\" não está cadastrado. Escolha um CFOP da lista para gerar a NF.",
                                {S(cfop)});
        return;
    }
    // Clears the flag and gives the button back on every way out from here: a refused
    // confirmation, a failed save, an exception or success. On success it runs after Fechar, so
    // closing must not destroy the screen while this click is still being handled.
    struct Fim {
        TFrmNotaFiscalComplemento* t;
        ~Fim()
        {
            t->IsEmissaoNF = false;
            t->rtgEmitirNF.rtg->setEnabled(true);
        }
    } fim{this};
    rtgDadosAuxiliares->hide();
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente incluir um novo registro?") != mrSim) return;
    IsEmissaoNF = true;
    rtgEmitirNF.rtg->setEnabled(false);
    if (GravarEmitirNota()) Fechar();
}

// ---------------------------------------------------------------- registration

namespace {

// Runs a command from the invoice list, on the selected invoice. It quietly does nothing if the
// owner isn't such a list or the list has no rows. The list is searched again whenever the screen
// was shown, even if the user issued nothing.
void AbrirComplemento(QWidget* dono, bool referenciada)
{
    auto* lista = qobject_cast<TfrmGridPadrao*>(dono);
    if (!lista) return;
    qv::MemTable* t = lista->DataSet();
    if (!t || !t->active() || t->isEmpty()) return;
    const auto ref = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
    // One complement screen per list, kept between openings.
    auto* tela = lista->findChild<TFrmNotaFiscalComplemento*>(QStringLiteral("FrmNotaFiscalComplemento"), Qt::FindDirectChildrenOnly);
    if (!tela) {
        tela = new TFrmNotaFiscalComplemento(lista);
        tela->hide();
    }
    const bool mostrada = referenciada ? tela->AbrirNFReferenciada(ref) : tela->AbrirNFVinculada(ref);
    if (mostrada) lista->ExecutarBusca();
}

} // namespace

// Both commands appear under "NotaFiscal" and share AbrirComplemento; the flag decides between a
// complementary note with zeroed amounts and a referenced note that keeps the items as they were.
void RegistrarNotaFiscalComplemento()
{
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Nota Fiscal de Complemento"), [](QWidget* dono) { AbrirComplemento(dono, false); }});
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("NFe Referenciada a NFCe"), [](QWidget* dono) { AbrirComplemento(dono, true); }});
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Empresa");
} // namespace
