/*
 * Builds the edit screen of a tax rule and moves its data between the inputs, two in-memory tables
 * and the server. One table holds the rule, the other its rows by state; inputs are tied to both
 * by object name, so the names built here must match the field names. Tax codes drive the form:
 * AjustarCamposTributarios checks them against the company's regime and opens or closes the rate
 * inputs, and ValidarTaxasItem then relies on which inputs are open. A save runs ValidarGravacao
 * first, then GravarTributacao writes the rule, its item rows and the removals held in
 * FItensExcluidos. Item rows are kept in edit while the rule is edited, so code that posts them to
 * read or walk the table has to put the current row back in edit.
 */
#include "uFrmTributacao.h"

#include <tuple>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "classTributacao.h"
#include "classTributacao_Item.h"
#include "datetime.h"
#include "text.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uFrmConsultaFiscal.h"
#include "uValidacaoTributacao.h"

namespace {

// Pairs an input's name with its caption. The name does double duty: Grade builds the "edt" and
// "lbl" object names from it, and HabilitarTaxa uses the same text as the table's field name, so
// renaming an entry breaks the look-up by name and the zeroing of the field.
struct Campo {
    const char* nome;
    const char* rotulo;
};

// The item inputs (prefix "Tributacao_Item").
const Campo camposItem[] = {
    {"Cst_Icms", "Cst Icms"},
    {"Icms", "% Icms"},
    {"cst_ICMS_Nao_Contribuinte", "Cst Icms Não Contribuinte"},
    {"icms_Nao_Contribuinte", "% Icms Não Contribuinte"},
    {"CBenef", "CBenef"},
    {"CBenef_Nao_Contribuinte", "CBenef Não Contribuinte"},
    {"Aliquota_Icms_Interna", "% Aliquota ICMS Interna"},
    {"Aliquota_Fcp_Interna", "% Aliquota FCP Interna"},
    {"Fcp", "% Fcp"},
    {"Fcp_St", "% Fcp St"},
    {"Mva", "% Mva"},
    {"Icms_St", "% Icms St"},
    {"base_ST_Pauta", "Base ST por Un"},
    {"valor_ST_Pauta", "Valor ST por Un"},
    {"ReducaoBase", "Reducao Base ICMS"},
    {"ReducaoBaseST", "Reducao Base ICMS ST"},
    {"Diferimento", "% Diferimento"},
    {"AliquotaAproveitamento", "% Aliq. de Aproveitamento"},
};

// Used both to lay out camposItem and to work out the cells left after it, so the two stay in step
// when the number of columns changes.
constexpr int kColunasItem = 4;

// The goods inputs of the rule.
const Campo camposProduto[] = {
    {"Cst_Ipi", "Cst Ipi"},
    {"Ipi", "% Ipi"},
    {"Ex_TIpi", "EX TIPI"},
    {"CEnq_IPI", "Enquadramento IPI (cEnq)"},
    {"Cst_Pis_Ent", "Cst Pis Entrada"},
    {"Pis_Ent", "% Pis Entrada"},
    {"Cst_Pis_Sai", "Cst Pis Saída"},
    {"Pis_Sai", "% Pis Saída"},
    {"Cst_Cofins_Ent", "Cst Cofins Entrada"},
    {"Cofins_Ent", "% Cofins Entrada"},
    {"Cst_Cofins_Sai", "Cst Cofins Saída"},
    {"Cofins_Sai", "% Cofins Saída"},
    {"Natureza_Receita_Pis_Cofins", "Natureza Receita"},
    {"Codigo_Receita_Pis", "Código Receita Pis"},
    {"Codigo_Receita_Cofins", "Código Receita Cofins"},
};

// The inputs of a service rule. They get no prefix, like the goods inputs above, so a name may not
// appear in both lists: two inputs would then answer to one object name.
const Campo camposServico[] = {
    {"Iss", "% Iss"},
    {"CstPisServico", "Cst Pis Serviço"},
    {"PisServico", "% Pis Serviço"},
    {"CstCofinsServico", "Cst Cofins Serviço"},
    {"CofinsServico", "% Cofins Serviço"},
    {"Inss", "% Inss"},
    {"Ir", "% Ir"},
    {"Csll", "% Csll"},
    {"CodigoListaServico", "Cod. Lista Serviço"},
    {"CodigoTributacao", "Cod. Tributação"},
    {"Nbs", "NBS"},
};

// The code inputs whose exit checks the codes again.
const char* const entradasCodigo[] = {
    "edtTributacao_ItemCBenef", "edtTributacao_ItemCBenef_Nao_Contribuinte", "edtTributacao_ItemCst_Icms",
    "edtTributacao_Itemcst_ICMS_Nao_Contribuinte", "edtNatureza_Receita_Pis_Cofins", "edtCodigo_Receita_Pis",
    "edtCodigo_Receita_Cofins", "edtCst_Pis_Ent", "edtCst_Pis_Sai", "edtCst_Cofins_Ent", "edtCst_Cofins_Sai",
    "edtEx_TIpi", "edtCst_Ipi", "edtCstPisServico", "edtCstCofinsServico", "edtCodigoListaServico",
    "edtCodigoTributacao", "edtNbs"};

// The parent owns the input. The object name is what later look-ups go by, so it has to be set
// before the inputs are bound or searched for.
QLineEdit* NovaEntrada(QWidget* pai, const std::string& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromStdString(nome));
    return e;
}

// Label/input pairs, `colunas` pairs a line.
template <std::size_t N>
QGridLayout* Grade(QWidget* pai, const Campo (&campos)[N], const std::string& prefixo, int colunas)
{
    // Creating the layout with a parent installs it on that widget, so pai must not have a layout
    // yet. The pointer is returned for callers that add more cells.
    auto* g = new QGridLayout(pai);
    for (std::size_t i = 0; i < N; ++i) {
        const int linha = static_cast<int>(i) / colunas, coluna = static_cast<int>(i) % colunas * 2;
        auto* rotulo = new QLabel(QString::fromUtf8(campos[i].rotulo), pai);
        // The label is named too, because AjustarCamposTributarios finds the label of the item's
        // ICMS rate by name to change its caption.
        rotulo->setObjectName(QString::fromStdString("lbl" + prefixo + campos[i].nome));
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(NovaEntrada(pai, "edt" + prefixo + campos[i].nome), linha, coluna + 1);
    }
    return g;
}

// The code's second and third characters (after trimming).
std::string Meio(const std::string& cst)
{
    // Skips the leading origin digit: "051" gives "51". A code shorter than three characters gives
    // an empty string, which matches none of the codes it is compared with.
    const std::string c = qv::trim(cst);
    return c.size() >= 3 ? c.substr(1, 2) : std::string();
}

// True while the table has a row open for changes, inserted or edited; a null table counts as not
// being edited, so callers need no test of their own.
bool EmEdicao(const qv::MemTable* t)
{
    return t && (t->state() == qv::MemTable::State::Edit || t->state() == qv::MemTable::State::Insert);
}

} // namespace

// The order matters: the inputs are created first, then the data modules are handed to the base
// screen, the item table is opened and attached to its data source and grid, and the signals are
// connected last, so that filling the boxes here runs no handler.
TfrmTributacao::TfrmTributacao(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmTributacao"));
    setWindowTitle(QStringLiteral("Tributação"));
    ApresentarTitulo(QStringLiteral("Cadastro Tributação"));
    const TConfigG* config = GetConfig();
    // A blank or space-only origin counts as no integration. The flag turns off including,
    // changing and duplicating, all at once, further down.
    const bool integracao = config && !qv::trim(config->OrigemIntegracaoBaseProduto).empty();

    QWidget* a = AreaEdicao();
    auto* raiz = new QVBoxLayout(a);
    auto* regra = new QGridLayout();
    edtDescricao = NovaEntrada(a, "edtDescricao");
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    cbxTipoTributacao = new QComboBox(a);
    cbxTipoTributacao->setObjectName(QStringLiteral("cbxTipoTributacao"));
    cbxTipoTributacao->addItems({QStringLiteral("Produto"), QStringLiteral("Serviço")});
    regra->addWidget(new QLabel(QStringLiteral("Descrição *"), a), 0, 0);
    regra->addWidget(edtDescricao, 0, 1);
    regra->addWidget(new QLabel(QStringLiteral("Tipo Tributação"), a), 0, 2);
    regra->addWidget(cbxTipoTributacao, 0, 3);
    raiz->addLayout(regra);

    lytServico = new QGroupBox(QStringLiteral("Serviço"), a);
    lytServico->setObjectName(QStringLiteral("lytServico"));
    Grade(lytServico, camposServico, "", 4);
    raiz->addWidget(lytServico);

    lytProduto = new QWidget(a);
    lytProduto->setObjectName(QStringLiteral("lytProduto"));
    auto* produto = new QVBoxLayout(lytProduto);
    produto->setContentsMargins(0, 0, 0, 0);
    auto* grupoItens = new QGroupBox(QStringLiteral("ICMS por Estado"), lytProduto);
    auto* itens = new QVBoxLayout(grupoItens);
    lvwTributacao_Item = new QTableView(grupoItens);
    lvwTributacao_Item->setObjectName(QStringLiteral("lvwTributacao_Item"));
    lvwTributacao_Item->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwTributacao_Item->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTributacao_Item->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTributacao_Item->setMinimumHeight(110);
    itens->addWidget(lvwTributacao_Item);
    auto* botoes = new QHBoxLayout();
    // the state rows' commands, drawn as buttons
    for (auto [rotulo, nome, texto] : {std::tuple{&lblbtnFiscalTributacao_ItemInserir, "FiscalTributacao_ItemInserir", "Inserir"},
                                       std::tuple{&lblbtnFiscalTributacao_ItemExcluir, "FiscalTributacao_ItemExcluir", "Excluir"}}) {
        // The loop carries the address of the member that keeps the label, because the clicks
        // connected at the end of the constructor come from the label, while the frame around it
        // is what goes into the layout.
        const TBotaoComando b = CriarBotaoComando(grupoItens, QStringLiteral("btn") + QString::fromLatin1(nome),
                                                  QStringLiteral("lblbtn") + QString::fromLatin1(nome), QString::fromLatin1(texto));
        *rotulo = b.lbl;
        botoes->addWidget(b.rtg);
    }
    botoes->addStretch(1);
    itens->addLayout(botoes);
    auto* estado = new QHBoxLayout();
    cbxTributacao_ItemEstado = new QComboBox(grupoItens);
    cbxTributacao_ItemEstado->setObjectName(QStringLiteral("cbxTributacao_ItemEstado"));
    // The names of this box and of the choices beside it start with "cbxTributacao_Item", the
    // prefix under which VincularCampos ties the item table's fields to the inputs.
    for (const std::string& uf : qv::tributacao::Estados()) cbxTributacao_ItemEstado->addItem(QString::fromStdString(uf));
    estado->addWidget(new QLabel(QStringLiteral("Estado"), grupoItens));
    estado->addWidget(cbxTributacao_ItemEstado);
    // A choice "Não" / "Sim" of the state's row, "Não" being what a row saved before it keeps.
    auto escolha = [](QWidget* pai, const char* nome, const QString& dica) {
        // "Não" is added first, so it is index 0 and the box shows it until a row says otherwise.
        auto* c = new QComboBox(pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
        SetHint(c, dica);
        return c;
    };
    // The state's choices beside it, on the row the state selector leaves free: the rule's form
    // keeps to a 720-pixel display.
    // Whether the state's own law charges the DIFAL of a Simples Nacional seller; "Não" (what a
    // row saved before the choice keeps) charges none.
    cbxTributacao_ItemDifalSimples = escolha(grupoItens, "cbxTributacao_ItemDifalSimples",
            QStringLiteral("DIFAL do Simples Nacional: o STF (ADI 5464) afastou a cláusula nona do Convênio ICMS "
                           "93/2015, que cobrava do Simples o DIFAL da venda a não contribuinte de outro estado; "
                           "\"Não\": nada é cobrado. \"Sim\" só para o estado cuja própria lei, posterior à LC "
                           "190/2022, ainda o cobra do Simples."));
    estado->addSpacing(12);
    estado->addWidget(new QLabel(QStringLiteral("DIFAL do Simples"), grupoItens));
    estado->addWidget(cbxTributacao_ItemDifalSimples);
    // Whether the margin typed is the published (original) one, adjusted for interstate sales;
    // "Não" (what a row saved before the choice keeps) takes it as typed, already adjusted.
    cbxTributacao_ItemMvaOriginal = escolha(grupoItens, "cbxTributacao_ItemMvaOriginal",
            QStringLiteral("\"Sim\": a MVA digitada é a original (publicada) e, na venda interestadual, é ajustada: "
                           "MVA ajustada = [(1 + MVA original) x (1 - ALQ interestadual) / (1 - ALQ interna)] - 1. "
                           "\"Não\": a MVA é usada como digitada (já ajustada)."));
    estado->addSpacing(12);
    estado->addWidget(new QLabel(QStringLiteral("MVA Original"), grupoItens));
    estado->addWidget(cbxTributacao_ItemMvaOriginal);
    // Whether the destination adjusts the margin of a Simples Nacional sender too; "Não" (what a
    // row saved before the choice keeps) takes the original margin for one.
    cbxTributacao_ItemMvaAjustadaSimples = escolha(grupoItens, "cbxTributacao_ItemMvaAjustadaSimples",
            QStringLiteral("MVA do remetente do Simples Nacional: pelo Convênio ICMS 142/2018 (cláusula décima terceira), "
                           "na venda interestadual de quem é do Simples Nacional vale a MVA original, sem ajuste. \"Sim\" "
                           "só para o estado de destino cuja própria legislação manda ajustar a MVA também para ele."));
    estado->addSpacing(6);
    estado->addWidget(new QLabel(QStringLiteral("Ajusta p/ Simples"), grupoItens));
    estado->addWidget(cbxTributacao_ItemMvaAjustadaSimples);
    // Whether the ICMS the state relieves comes off the document's total; "Não" (what a row saved
    // before the choice keeps) only states it.
    cbxTributacao_ItemDeduzDesoneracao = escolha(grupoItens, "cbxTributacao_ItemDeduzDesoneracao",
            QStringLiteral("\"Sim\": o ICMS desonerado sai do total da nota (indDeduzDeson 1), dado ao comprador como "
                           "desconto, como na venda à Zona Franca de Manaus. \"Não\": só é informado."));
    estado->addSpacing(12);
    estado->addWidget(new QLabel(QStringLiteral("Deduz Desoneração"), grupoItens));
    estado->addWidget(cbxTributacao_ItemDeduzDesoneracao);
    estado->addStretch(1);
    itens->addLayout(estado);
    auto* gradeItem = new QWidget(grupoItens);
    // The returned grid is kept because two more pairs, the double base and the relief motive, are
    // added after the inputs it was built with.
    QGridLayout* grade = Grade(gradeItem, camposItem, "Tributacao_Item", kColunasItem);
    // How the state charges the DIFAL of a sale to a non-contributor: "Não" (the single base,
    // what a row saved before the choice existed keeps) or "Sim" (the double base).
    cbxTributacao_ItemBaseDupla = escolha(gradeItem, "cbxTributacao_ItemBaseDupla",
            QStringLiteral("DIFAL por base dupla (LC 190/2022 e a lei do estado de destino): base = (valor - ICMS "
                           "interestadual) / (1 - alíquota interna com FCP); DIFAL = base x alíquota interna - ICMS "
                           "interestadual. \"Não\": base única, o valor da operação."));
    // in the free cell after the last inputs: the rule's form keeps to a 720-pixel display
    constexpr int livre = int(std::size(camposItem));  // the cell after the last input
    grade->addWidget(new QLabel(QStringLiteral("Base Dupla DIFAL"), gradeItem), livre / kColunasItem, livre % kColunasItem * 2);
    grade->addWidget(cbxTributacao_ItemBaseDupla, livre / kColunasItem, livre % kColunasItem * 2 + 1);
    // The motive of the ICMS relief the state grants, as the layout codes it; empty (what a row
    // saved before the choice keeps) grants none. The document works out the amount relieved.
    cbxTributacao_ItemMotivoDesoneracao = new QComboBox(gradeItem);
    cbxTributacao_ItemMotivoDesoneracao->setObjectName(QStringLiteral("cbxTributacao_ItemMotivoDesoneracao"));
    // The first entry is empty and means no relief; ValidarTaxasItem tests just whether the chosen
    // text is blank. The others begin with the motive's number, which is not the entry's position:
    // "7 - SUFRAMA" is at index 6.
    cbxTributacao_ItemMotivoDesoneracao->addItems(
        {QString(), QStringLiteral("1 - Táxi"), QStringLiteral("3 - Uso na agropecuária"), QStringLiteral("4 - Frotista/Locadora"),
         QStringLiteral("5 - Diplomático/Consular"),
         QStringLiteral("6 - Utilitários e Motocicletas da Amazônia Ocidental e Áreas de Livre Comércio"),
         QStringLiteral("7 - SUFRAMA"), QStringLiteral("8 - Venda a Órgão Público"), QStringLiteral("9 - Outros"),
         QStringLiteral("10 - Deficiente Condutor"), QStringLiteral("11 - Deficiente Não Condutor"),
         QStringLiteral("12 - Órgão de fomento e desenvolvimento agropecuário"), QStringLiteral("16 - Olimpíadas Rio 2016"),
         QStringLiteral("90 - Solicitado pelo Fisco")});
    // Without this policy the box would take the width of its longest entry and stretch its whole
    // column of the grid; it is sized for about ten characters instead.
    cbxTributacao_ItemMotivoDesoneracao->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxTributacao_ItemMotivoDesoneracao->setMinimumContentsLength(10);
    SetHint(cbxTributacao_ItemMotivoDesoneracao,
            QStringLiteral("Motivo da desoneração do ICMS (motDesICMS); vazio: sem desoneração. CST 20, 70 e 90: o ICMS que "
                           "a operação deveria sem a desoneração menos o cobrado; CST 30, 40, 41 e 50: o ICMS que a operação "
                           "deveria, pelo \"% Icms da Desoneração\". Ao consumidor final o IPI entra na base. "
                           "Motivos aceitos: CST 20, 70 e 90: 3, 9, 12; CST 30: 6, 7, 9; CST 40, 41 e 50: os demais."));
    grade->addWidget(new QLabel(QStringLiteral("Motivo Desoneração"), gradeItem), (livre + 1) / kColunasItem,
                     (livre + 1) % kColunasItem * 2);
    grade->addWidget(cbxTributacao_ItemMotivoDesoneracao, (livre + 1) / kColunasItem, (livre + 1) % kColunasItem * 2 + 1);
    itens->addWidget(gradeItem);
    produto->addWidget(grupoItens);
    auto* grupoRegra = new QGroupBox(QStringLiteral("IPI, PIS e COFINS"), lytProduto);
    Grade(grupoRegra, camposProduto, "", 4);
    const TBotaoComando pesquisar =
        CriarBotaoComando(grupoRegra, QStringLiteral("rtgSearchEditButton1"), QStringLiteral("SearchEditButton1"), QStringLiteral("Pesquisar"));
    SearchEditButton1 = pesquisar.lbl;
    // in the free cell of the revenue codes' row: the rule's form keeps to a 720-pixel display
    if (auto* g = qobject_cast<QGridLayout*>(grupoRegra->layout()))
        g->addWidget(pesquisar.rtg, g->rowCount() - 1, 6, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    produto->addWidget(grupoRegra);
    raiz->addWidget(lytProduto);
    raiz->addStretch(1);

    btnDuplicarTributacao = ComandoAcessorio(QStringLiteral("DuplicarTributacao"), QStringLiteral("Duplicar Tributação"));

    // The modules exist before Configurar, which receives a plain pointer to the first one;
    // ownership stays with this screen.
    DmTributacao = std::make_unique<TDmTributacao>();
    DmTributacao_Item = std::make_unique<TDmTributacao_Item>();
    Configurar(DmTributacao.get(), TDmTributacao::kTabela, 1, "Tributacao/excluido=false&", "Tributacao", true,
               !integracao, !integracao);
    if (integracao) {
        // The products come from an integration base: consultation only.
        setIsIncluir(false);
        setIsAlterar(false);
        // The command's label sits inside a frame, so the parent is hidden to make the whole
        // button go, not just its text.
        btnDuplicarTributacao->parentWidget()->hide();
    }
    // the accessory panel was empty (and put away) when the base screen was built
    setIsAcessorio(!integracao);
    pnlAcessorio->setVisible(!integracao);
    pnlAcessorio->setEnabled(!integracao);
    AtivarPaginacao(50);
    // Reference 0 leaves the item table open and empty, so the data source and the grid are
    // attached to an active table before any rule has been chosen.
    CarregarItens(0);
    bdsPadraoAux->SetDataSet(&Itens());
    definirGridPadraoTGrid(TDmTributacao_Item::kTabela, lvwTributacao_Item, bdsPadraoAux);
    // The result is not used here: the call loads the company's codes now, and later checks reuse
    // them until the company's data changes.
    Validacao();

    connect(lblbtnFiscalTributacao_ItemInserir, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnFiscalTributacao_ItemInserir, [this] { btnFiscalTributacao_ItemInserirClickClick(); }); });
    connect(lblbtnFiscalTributacao_ItemExcluir, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnFiscalTributacao_ItemExcluir, [this] { btnFiscalTributacao_ItemExcluirClick(); }); });
    connect(btnDuplicarTributacao, &TLabelClicavel::clicked, this,
            [this] { Executar(btnDuplicarTributacao, [this] { btnDuplicarTributacaoClick(); }); });
    // The search writes the chosen code to the rule, so the command does nothing while the rule is
    // merely being viewed.
    connect(SearchEditButton1, &TLabelClicavel::clicked, this, [this] {
        Executar(SearchEditButton1, [this] {
            if (isEmEdicao || isEmInsersao) BuscarNaturezaReceita(true);
        });
    });
    connect(cbxTipoTributacao, &QComboBox::currentIndexChanged, this, [this] { cbxTipoTributacaoChangeTracking(); });
    // The view counts rows from 0; SelecionarItem turns that into the table's position, which
    // starts at 1.
    connect(lvwTributacao_Item, &QTableView::clicked, this, [this](const QModelIndex& i) { SelecionarItem(i.row()); });
    for (const char* nome : entradasCodigo)
        if (QLineEdit* e = Entrada(QString::fromLatin1(nome)))
            // a question asked by a command (Cancelar) takes the keyboard: the code is checked
            // when the user leaves the input, not then
            AoSairDaEntrada(e, this, [this] { Executar(nullptr, [this] { edtTributacao_ItemCst_IcmsExit(); }); });
    // The type box was filled before its signal was connected, so the panel that matches its first
    // choice has to be shown by hand.
    cbxTipoTributacaoChangeTracking();
    CarregarFiltros("Tributacao", false, false);
}

TfrmTributacao::~TfrmTributacao()
{
    // the inputs lose the focus while the window closes: their exits no longer run
    for (QObject* o : Componentes())
        if (auto* e = qobject_cast<QLineEdit*>(o)) disconnect(e, nullptr, this, nullptr);
    // Both sources let go of their tables first, so neither still refers to one while the data
    // modules are being destroyed.
    bdsPadraoAux->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmTributacao::VincularCampos()
{
    // The rule's inputs carry no prefix and the item's carry "Tributacao_Item". The prefix keeps
    // the two tables apart where a field such as Status or Referencia exists in both.
    VincularCamposEdicao(TDmTributacao::kTabela, "", bdsPadrao);
    VincularCamposEdicao(TDmTributacao_Item::kTabela, "Tributacao_Item", bdsPadraoAux);
}

// Reads the box and not the TipoTributacao field, so validation and saving follow the choice on
// the screen. The text compared is the one added to the box in the constructor and has to stay
// identical to it.
bool TfrmTributacao::Servico() const { return cbxTipoTributacao->currentText() == QStringLiteral("Serviço"); }

// Just the visibility changes: the inputs of the hidden panel still exist, keep their text and are
// still found by name.
void TfrmTributacao::cbxTipoTributacaoChangeTracking()
{
    const bool servico = Servico();
    lytProduto->setVisible(!servico);
    lytServico->setVisible(servico);
}

// Loads the rows of one rule; 0 or less means a rule that has no key yet. Whatever the read does,
// the table is active on return, so callers can append or move in it directly.
void TfrmTributacao::CarregarItens(std::int64_t tributacao)
{
    try {
        DmTributacao_Item->BuscarDaTributacao(static_cast<std::int32_t>(tributacao));
    } catch (const std::exception&) {
        // the read showed its message; the rule shows no items
    }
    qv::MemTable& t = Itens();
    if (!t.active()) t.open();
    // Guarantees that a rule without a key starts with no rows, whatever the read for key 0
    // brought back.
    if (tributacao <= 0) t.emptyTable();
}

// Sends what was typed in the current row to the table and opens the row again. Needed after any
// code that posts the items, since HabilitarTaxa clears a field just when its table is being
// edited. While viewing it posts a pending row but opens none, and an empty table stays as it is.
void TfrmTributacao::ItensEmEdicao()
{
    qv::MemTable& t = Itens();
    if (!t.active()) t.open();
    if (t.state() == qv::MemTable::State::Edit || t.state() == qv::MemTable::State::Insert) t.post();
    if ((isEmEdicao || isEmInsersao) && t.recNo() > 0) t.edit();
}

// Prepares both tables before the form opens. A new rule gets its defaults and one basic item; an
// existing one gets its saved rows, with the first one current.
void TfrmTributacao::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    (void)editando;
    // Removals noted for the rule edited before must not be sent with this one.
    FItensExcluidos.clear();
    qv::MemTable* t = DataSet();
    qv::MemTable& itens = Itens();
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        if (t->fieldIndex("DataCadastro") >= 0) t->field("DataCadastro").setAsDateTime(qv::now());
        if (qv::trim(t->field("TipoTributacao").asString()).empty()) t->field("TipoTributacao").setAsString("Produto");
        CarregarItens(0);
        // A new rule is never without a row: this one is the basic item. Its Status "Inativo" is
        // the mark by which ConfigurarCamposVisualizacao locks its state and the delete command
        // refuses to remove it.
        itens.append();
        // the basic item, at the shop's own state: the row it fills first is its own state's
        itens.field("Estado").setAsString(UfDaEmpresa("MG"));
        itens.field("Status").setAsString("Inativo");
    } else {
        CarregarItens(t->field("Referencia").asInteger());
        itens.first();
        // While viewing, the row is left closed so that nothing can be written to it.
        if (!visualizando && !itens.isEmpty()) itens.edit();
    }
    // Anything other than "Serviço", blank included, shows the rule as goods.
    cbxTipoTributacao->setCurrentIndex(qv::trim(t->field("TipoTributacao").asString()) == "Serviço" ? 1 : 0);
    // The box signals only a change of index. When the new rule has the same type as the last one
    // shown there is no signal, so the panels are set here.
    cbxTipoTributacaoChangeTracking();
    if (!visualizando) AjustarCamposTributarios(true);
}

// Applies the view or edit state to the controls specific to this screen. It has to run again
// whenever the current item changes, since the state box depends on that row: it is open for an
// ordinary row in edit and closed for the basic item.
void TfrmTributacao::ConfigurarCamposVisualizacao(bool Visualizar)
{
    qv::MemTable& itens = Itens();
    const bool basico = itens.active() && qv::trim(itens.field("Status").asString()) == "Inativo";
    cbxTributacao_ItemEstado->setEnabled(!Visualizar && !basico);
    lblbtnFiscalTributacao_ItemInserir->setEnabled(!Visualizar);
    lblbtnFiscalTributacao_ItemExcluir->setEnabled(!Visualizar);
    SearchEditButton1->setEnabled(!Visualizar);
    // the kit enabled every input: the codes decide again which rates are open
    if (!Visualizar) AjustarCamposTributarios(false);
}

void TfrmTributacao::SelecionarItem(int linha)
{
    qv::MemTable& itens = Itens();
    if (!itens.active()) return;
    // The row being left is posted before the cursor moves, so what was typed in it stays with it.
    if (EmEdicao(&itens)) itens.post();
    // Row 0 of the grid is record 1 of the table. If there is no such record the method stops
    // before opening a row or changing the controls.
    if (!itens.moveTo(linha + 1)) return;
    const bool editando = isEmEdicao || isEmInsersao;
    if (editando) itens.edit();
    ConfigurarCamposVisualizacao(!editando);
}

// The result is false in both cases, so a check can return it directly as its refusal; with
// mostrar false the refusal is silent.
bool TfrmTributacao::Alerta(bool mostrar, const std::string& texto)
{
    if (mostrar) TExibirMensagem::Exibir(this, "Alerta#<S1>", {texto});
    return false;
}

// Opens or closes one rate. Closing also sets the field to zero, so a rate typed under one code
// does not survive a change to a code that has no such rate; opening leaves the value alone. For
// example, campo "Fcp" with item true is the input "edtTributacao_ItemFcp" and the field "Fcp" of
// the item table.
void TfrmTributacao::HabilitarTaxa(const char* campo, bool habilitar, bool item)
{
    const std::string nome = std::string("edt") + (item ? "Tributacao_Item" : "") + campo;
    if (QLineEdit* e = Entrada(QString::fromStdString(nome))) e->setEnabled(habilitar);
    if (habilitar) return;
    qv::MemTable* t = item ? &Itens() : DataSet();
    // The value is cleared just when the table is in edit or insert, so viewing a rule never
    // changes it, and a rate that is already zero is not written again.
    if (EmEdicao(t) && t->fieldIndex(campo) >= 0 && t->field(campo).asCurrency() != Currency())
        t->field(campo).setAsCurrency(Currency());
}

// The codes of the own company's regime, read again once the company was saved (the screen is
// kept for the whole session).
TValidacaoFiscal& TfrmTributacao::Validacao()
{
    // The cached codes carry the generation of the company data they were read from; a different
    // number means that they must be read again.
    const std::uint64_t geracao = GeracaoDadosEmpresa();
    if (!FValidacaoFiscal || FGeracaoValidacao != geracao) {
        // The new codes are read into a separate object first. If the read throws, the cached
        // object and its generation stay as they were and the next call tries again.
        auto v = std::make_unique<TValidacaoFiscal>();
        CarregarValidacaoFiscalEmpresa(*v);
        FValidacaoFiscal = std::move(v);
        FGeracaoValidacao = geracao;
    }
    // The reference holds until a later call replaces the object, so it should not be kept beyond
    // the current operation.
    return *FValidacaoFiscal;
}

// Checks the tax codes on the form and opens the rates that each accepted code allows. It stops at
// the first refused code and returns false: the codes after it are not examined, and rates already
// adjusted stay adjusted. Blank codes are passed over and leave their rates as they were.
bool TfrmTributacao::AjustarCamposTributarios(bool mostrar)
{
    // Closing an input that has the focus moves the focus and may set off the exit check again in
    // the middle of this one. The nested call answers true without checking anything; the outer
    // call gives the real answer.
    if (FAjustando) return true;
    FAjustando = true;
    // Resets the flag on every way out, the early refusals and exceptions included. A flag left on
    // would make all later checks answer true.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FAjustando};
    const TValidacaoFiscal& v = Validacao();
    // Has to come before the rates are adjusted: it leaves the current row in edit, without which
    // closing a rate would not clear its field.
    ItensEmEdicao();
    // Reads the code from the input, trimmed; an input that does not exist counts as blank.
    auto texto = [this](const char* nome) {
        QLineEdit* e = Entrada(QString::fromLatin1(nome));
        return e ? qv::trim(e->text().toStdString()) : std::string();
    };
    const bool temItem = Itens().active() && Itens().recNo() > 0;
    // An ICMS code typed without its origin where only the form with the national origin fits
    // the regime ("102" under the Simples Nacional) is completed in the input and the item.
    if (temItem && (isEmEdicao || isEmInsersao))
        for (const auto& [nome, campo] : {std::pair{"edtTributacao_ItemCst_Icms", "Cst_Icms"},
                                          std::pair{"edtTributacao_Itemcst_ICMS_Nao_Contribuinte", "cst_ICMS_Nao_Contribuinte"}}) {
            const std::string digitado = texto(nome);
            const std::string aceito = v.CstNoRegime(digitado);
            // An empty answer means there is no completed form to offer: the text stays as typed
            // and ValidarCST decides on it below. An equal one needs no change.
            if (aceito.empty() || aceito == digitado) continue;
            if (QLineEdit* e = Entrada(QString::fromLatin1(nome))) e->setText(QString::fromStdString(aceito));
            qv::MemTable& itens = Itens();
            // The completed code goes to the field as well as to the input, so the row must be
            // open for changes before the field is written.
            if (itens.state() == qv::MemTable::State::Browse) itens.edit();
            if (itens.fieldIndex(campo) >= 0) itens.field(campo).setAsString(aceito);
        }
    const std::string cst = temItem ? texto("edtTributacao_ItemCst_Icms") : std::string();
    // The form the company's regime expects, told with every refusal of an ICMS code.
    const std::string forma = v.IsSimplesNacional ? "(Simples Nacional: origem seguida do CSOSN, por exemplo 0102)"
                                                  : "(origem seguida do CST, por exemplo 000)";
    const std::string regime = " O regime tributário é o da empresa em Minha Empresa.";
    if (!cst.empty()) {
        if (!v.ValidarCST(cst))
            return Alerta(mostrar, "CST ICMS inválido: \"" + cst + "\" não é um código do Regime Tributário da empresa " + forma +
                                       "." + regime);
        if (!v.ValidarCSTSimples(cst)) return Alerta(mostrar, "CST ICMS inválido para o Regime Tributário " + forma + "." + regime);
        // An exempt, untaxed or suspended code keeps the rate of the operation that would have
        // been owed: the relief is worked out from it.
        const bool desoneracao = v.isICMSDesoneracao(cst);
        // Two kinds of code open this rate: those that charge ICMS and those whose relief is
        // worked out from it. In the second case the label changes too, so that the rate is not
        // taken for one that is charged.
        HabilitarTaxa("Icms", v.isICMS(cst) || desoneracao, true);
        if (auto* rotulo = findChild<QLabel*>(QStringLiteral("lblTributacao_ItemIcms")))
            rotulo->setText(desoneracao ? QStringLiteral("% Icms da Desoneração") : QStringLiteral("% Icms"));
        HabilitarTaxa("Fcp", v.isFCP(cst), true);
        const bool st = v.ValidarCST_ST(cst);
        // One answer governs all five: under a code without tax substitution they are closed and
        // cleared together, so no margin or per-unit value is left behind from an earlier code.
        for (const char* c : {"Mva", "Icms_St", "Fcp_St", "base_ST_Pauta", "valor_ST_Pauta"}) HabilitarTaxa(c, st, true);
        const bool reducao = v.ValidarCST_Reducao(cst);
        HabilitarTaxa("ReducaoBase", reducao, true);
        HabilitarTaxa("ReducaoBaseST", reducao, true);
        HabilitarTaxa("Diferimento", v.isDiferimento(cst), true);
    }
    // Closed first and opened again only after the non-contributor code has passed both checks, so
    // a blank or refused code leaves it closed. Its text is kept, unlike a closed rate, which goes
    // to zero.
    if (QLineEdit* e = Entrada(QStringLiteral("edtTributacao_ItemCBenef_Nao_Contribuinte"))) e->setEnabled(false);
    const std::string nc = temItem ? texto("edtTributacao_Itemcst_ICMS_Nao_Contribuinte") : std::string();
    if (!nc.empty()) {
        if (!v.ValidarCST(nc))
            return Alerta(mostrar, "CST ICMS Não Contribuinte inválido: \"" + nc + "\" não é um código do Regime Tributário da "
                                   "empresa " + forma + "." + regime);
        if (!v.ValidarCSTSimples(nc))
            return Alerta(mostrar, "CST ICMS Não Contribuinte inválido para o Regime Tributário " + forma + "." + regime);
        // Here only a code that charges ICMS opens the rate; the relief case accepted for the main
        // code does not apply.
        HabilitarTaxa("icms_Nao_Contribuinte", v.isICMS(nc), true);
        if (QLineEdit* e = Entrada(QStringLiteral("edtTributacao_ItemCBenef_Nao_Contribuinte"))) e->setEnabled(true);
    }
    qv::MemTable* regra = DataSet();
    // The rates below belong to the rule's own table, and HabilitarTaxa clears them just while
    // that table is being edited.
    if ((isEmEdicao || isEmInsersao) && regra && regra->state() == qv::MemTable::State::Browse && regra->recNo() > 0)
        regra->edit();
    // Ties a code input to its refusal message and to the rate it governs; ipi chooses between the
    // IPI checks and those shared by PIS and COFINS.
    struct Codigo {
        const char *entrada, *mensagem, *taxa;
        bool ipi;
    };
    const Codigo codigos[] = {
        {"edtCst_Ipi", "CST IPI inválido", "Ipi", true},
        {"edtCst_Pis_Ent", "CST PIS Entrada inválido", "Pis_Ent", false},
        {"edtCst_Pis_Sai", "CST PIS Saída inválido", "Pis_Sai", false},
        {"edtCst_Cofins_Ent", "CST COFINS Entrada inválido", "Cofins_Ent", false},
        {"edtCst_Cofins_Sai", "CST COFINS Saída inválido", "Cofins_Sai", false},
    };
    for (const Codigo& c : codigos) {
        const std::string codigo = texto(c.entrada);
        if (codigo.empty()) continue;
        // The first invalid code ends the loop, so the order of the table decides which message
        // the user sees when several are wrong.
        if (!(c.ipi ? v.ValidarCST_IPI(codigo) : v.ValidarCST_PIS_COFINS(codigo))) return Alerta(mostrar, c.mensagem);
        HabilitarTaxa(c.taxa, c.ipi ? v.isIPI(codigo) : v.isPIS_COFINS(codigo), false);
    }
    // This rate depends on no code typed in the form: the answer comes from the company's codes
    // alone.
    if (temItem) HabilitarTaxa("AliquotaAproveitamento", v.isAproveitamento(), true);
    return true;
}

// One handler serves all the inputs in entradasCodigo, so leaving any of them checks the whole
// form again, not just the input that was left.
void TfrmTributacao::edtTributacao_ItemCst_IcmsExit()
{
    if (!isEmEdicao && !isEmInsersao) return;
    if (!BuscarNaturezaReceita(false)) Abort();
    AjustarCamposTributarios(true);
}

// Checks the revenue nature against the PIS output code or, with Mostrar, lets the user look it
// up. True means the code may stay; false means it was refused and the field has been cleared.
bool TfrmTributacao::BuscarNaturezaReceita(bool Mostrar)
{
    QLineEdit* natureza = Entrada(QStringLiteral("edtNatureza_Receita_Pis_Cofins"));
    QLineEdit* cstSaida = Entrada(QStringLiteral("edtCst_Pis_Sai"));
    TRetornoApoio r;
    {
        // The look-up screen lives only in this block, so it is gone before the result is stored,
        // the focus moves or a message appears.
        TfrmNaturezaReceita tela(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
        tela.GetApoio(qv::trim(natureza->text().toStdString()), qv::trim(cstSaida->text().toStdString()), r, Mostrar);
    }
    // Nothing to load: the field is left untouched and the check passes.
    if (!r.Carregar) return true;
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    // A result to load without a code is a refusal. The field is emptied so that the rejected
    // nature cannot be saved with the rule.
    if (qv::trim(r.Codigo).empty()) {
        if (QLineEdit* e = Entrada(QStringLiteral("edtCst_Pis_Ent"))) e->setFocus();
        t->field("Natureza_Receita_Pis_Cofins").setAsString("");
        TExibirMensagem::Exibir(this, "Alerta#Código Natureza inválido ou o mesmo não corresponde ao CST informado.");
        return false;
    }
    t->field("Natureza_Receita_Pis_Cofins").setAsString(r.Codigo);
    return true;
}

namespace {

// The item rows as the item check reads them (the cursor is put back).
std::vector<qv::tributacao::ItemTributacao> LerItens(qv::MemTable& t)
{
    // Posts the open row first so that its typed values are read with the others. The table is
    // left in browse, so a caller that goes on editing has to call ItensEmEdicao afterwards.
    std::vector<qv::tributacao::ItemTributacao> itens;
    if (!t.active()) return itens;
    if (EmEdicao(&t)) t.post();
    const int atual = t.recNo();
    for (t.first(); !t.eof(); t.next())
        itens.push_back({t.field("Estado").asString(), t.field("Status").asString(), t.field("Cst_Icms").asString(),
                         t.field("Icms").asCurrency(), t.field("cst_ICMS_Nao_Contribuinte").asString(),
                         t.field("icms_Nao_Contribuinte").asCurrency()});
    // The position was taken after the post, so a row just inserted is also found again; 0 means
    // there was no row to return to.
    if (atual > 0) t.moveTo(atual);
    return itens;
}

} // namespace

void TfrmTributacao::btnFiscalTributacao_ItemInserirClickClick()
{
    if (!isEmEdicao && !isEmInsersao) return;
    qv::MemTable& itens = Itens();
    // The rows already there have to pass the item check before another is added. With no current
    // row there is nothing to check.
    if (itens.active() && itens.recNo() > 0) {
        const std::string m = qv::tributacao::ValidarItensTributacao(
            LerItens(itens), [this](const std::string& c) { return Validacao().isICMS(c); });
        if (!m.empty()) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
            // Reading the items closed the current row; it is opened again so that the user can
            // correct what the message refers to.
            ItensEmEdicao();
            return;
        }
    }
    if (!itens.active()) itens.open();
    // The first state a shop adds is its own: a new row starts at the company's state while the
    // rule has no row for it yet, the basic item included (then with no state, to be chosen).
    const std::string propria = UfDaEmpresa("");
    bool temPropria = propria.empty();
    for (const auto& i : LerItens(itens)) temPropria = temPropria || qv::trim(i.Estado) == propria;
    itens.append();
    // With the company in SP, a rule that has only a row for MG gets a new row for SP; once an SP
    // row exists, the new one starts blank. A company without a state also gives a blank row.
    itens.field("Estado").setAsString(temPropria ? "" : propria);
    itens.field("Status").setAsString("Ativo");
    ConfigurarCamposVisualizacao(false);
}

void TfrmTributacao::btnFiscalTributacao_ItemExcluirClick()
{
    if (!isEmEdicao && !isEmInsersao) return;
    qv::MemTable& itens = Itens();
    // A row still being inserted may have no position yet but can be removed all the same, hence
    // the test of the state as well.
    if (!itens.active() || (itens.recNo() <= 0 && itens.state() != qv::MemTable::State::Insert)) return;
    if (qv::trim(itens.field("Status").asString()) == "Inativo") {
        TExibirMensagem::Exibir(this, "Alerta#Não Permitida exclusão de item básico com o seu estado.");
        return;
    }
    // A saved item is deleted on the server only when the rule is saved.
    const std::int64_t ref = itens.field("Referencia").asInteger();
    // A row still being inserted was never posted, so cancelling is enough to make it disappear. A
    // posted row has any open edit cancelled first and is then removed.
    if (itens.state() == qv::MemTable::State::Insert) {
        itens.cancel();
    } else {
        if (itens.state() == qv::MemTable::State::Edit) itens.cancel();
        itens.remove();
    }
    // A reference above 0 means the row exists on the server. Rows that were never saved have
    // nothing to delete there and are not noted.
    if (ref > 0) FItensExcluidos.push_back(ref);
    if (!itens.isEmpty()) {
        itens.first();
        itens.edit();
    }
    ConfigurarCamposVisualizacao(false);
}

// Checks that the rates left open on the current row are filled and returns the message, or an
// empty text when all is well. What counts as open is the enabled state of the inputs, so
// AjustarCamposTributarios must have run for this same row just before.
std::string TfrmTributacao::ValidarTaxasItem()
{
    qv::MemTable& itens = Itens();
    if (!itens.active() || itens.recNo() <= 0) return {};
    auto aberta = [this](const char* campo) {
        QLineEdit* e = Entrada(QString::fromStdString(std::string("edtTributacao_Item") + campo));
        return e && e->isEnabled();
    };
    // A negative rate counts as missing, the same as zero.
    auto zero = [&itens](const char* campo) { return itens.field(campo).asCurrency() <= Currency(); };
    // Only the two digits after the origin matter: "051" and "151" both give "51", a code for
    // which the ICMS rate may stay at zero.
    const std::string meio = Meio(itens.field("Cst_Icms").asString());
    const bool dispensa = meio == "90" || meio == "51";
    // The rate of an exempt, untaxed or suspended code is the relief's: needed once a motive is given.
    const bool desoneracao = meio == "30" || meio == "40" || meio == "41" || meio == "50";
    const bool comMotivo = !qv::trim(cbxTributacao_ItemMotivoDesoneracao->currentText().toStdString()).empty();
    // A relief code has its own branch so that it does not reach the general demand below: "040"
    // with rate zero passes when no motive is chosen and is refused once there is one.
    if (aberta("Icms") && zero("Icms") && desoneracao) {
        if (comMotivo)
            return "Para a desoneração deste CST informe em \"% Icms da Desoneração\" a alíquota do ICMS que a operação "
                   "deveria sem a desoneração";
    } else if (aberta("Icms") && zero("Icms") && !dispensa) {
        return "Para este CST o ICMS precisa estar preenchido";
    }
    if (aberta("icms_Nao_Contribuinte") && zero("icms_Nao_Contribuinte") && !dispensa)
        return "Para este CST o ICMS Não Contribuinte precisa estar preenchido";
    // A per-unit base takes the place of the margin and of the ST rate. Code "010" with a per-unit
    // base of 5.00 passes with MVA zero; with that base at zero, the MVA is asked for first and
    // then the ST rate.
    const bool semPauta = zero("base_ST_Pauta") && meio != "90";
    if (aberta("Mva") && zero("Mva") && semPauta) return "Para este CST o MVA precisa estar preenchido";
    if (aberta("Icms_St") && zero("Icms_St") && semPauta) return "Para este CST o ICMS ST precisa estar preenchido";
    if (aberta("ReducaoBase") && zero("ReducaoBase") && !dispensa)
        return "Para este CST a Redução de Base precisa estar preenchida";
    return {};
}

// Returns the first reason not to save, or an empty text. The steps depend on each other: the item
// rows are read and reopened, the codes are checked and the rates adjusted, and only then are the
// rates tested.
std::string TfrmTributacao::ValidarGravacao()
{
    qv::MemTable* t = DataSet();
    // The description is refused only when the input and the field are both blank, so a value
    // present in just one of them is enough.
    if (qv::trim(edtDescricao->text().toStdString()).empty() && qv::trim(t->field("Descricao").asString()).empty())
        return "Informe a descricao da tributacao.";
    // A service rule needs only its description here: the checks that follow concern goods codes
    // and state rows, and GravarItensTributacao skips the rows for a service as well.
    if (Servico()) return {};
    const std::string cstIpi = qv::trim(Entrada(QStringLiteral("edtCst_Ipi"))->text().toStdString());
    const std::string cEnq = Entrada(QStringLiteral("edtCEnq_IPI"))->text().toStdString();
    std::string m = qv::tributacao::ValidarCstIpiCEnq(cstIpi, cEnq);
    if (!m.empty()) return m;
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    // The normalised form is stored only after the pair of IPI code and cEnq has been accepted, so
    // a refused value stays as it was typed.
    t->field("CEnq_IPI").setAsString(qv::tributacao::NormalizarCEnq(cEnq));
    m = qv::tributacao::ValidarItensTributacao(LerItens(Itens()),
                                               [this](const std::string& c) { return Validacao().isICMS(c); });
    // Done before the message is tested, so the current row is open again whether the save goes on
    // or stops.
    ItensEmEdicao();
    if (!m.empty()) return m;
    // The specific message has already been shown by the check itself; the text returned is just
    // the general reason for stopping.
    if (!AjustarCamposTributarios(true)) return "Erro nos dados tributários";
    // the sale's invoice takes its PIS and COFINS codes from these two: a rule without them
    // would be refused only when the invoice is computed
    for (const auto& [entrada, rotulo] : {std::pair{"edtCst_Pis_Sai", "Cst Pis Saída"}, {"edtCst_Cofins_Sai", "Cst Cofins Saída"}})
        if (qv::trim(Entrada(QString::fromLatin1(entrada))->text().toStdString()).empty()) {
            Entrada(QString::fromLatin1(entrada))->setFocus();
            return std::string("Informe o ") + rotulo + " desta tributação: a nota fiscal de venda usa este código.";
        }
    // Comes last because it reads which inputs are open, as the code check above has just set
    // them.
    return ValidarTaxasItem();
}

bool TfrmTributacao::GravarTributacao()
{
    // The row still open is posted first, so that its last values are in the table when the items
    // are walked.
    if (EmEdicao(&Itens())) Itens().post();
    TClassTributacao r;
    CarregarObjeto(r, TDmTributacao::kTabela, bdsPadrao);
    // A rule saved by an earlier attempt whose items failed is updated, not inserted again.
    const bool ok = r.Referencia > 0 ? DmTributacao->Alterar(r) : DmTributacao->Incluir(r);
    if (!ok) return false;
    // The key is kept before the items are written. If an item fails, the rule already exists on
    // the server, and with its key at hand the next save updates it.
    GuardarReferenciaGravada(r.Referencia);
    return GravarItensTributacao(r.Referencia);
}

// Writes the rows one by one, then the held removals, and goes on after a failure so that one bad
// row does not hold back the rest. It returns true only when everything went through; otherwise
// the message lists what is left and the next save tries it again.
bool TfrmTributacao::GravarItensTributacao(std::int32_t tributacao)
{
    if (Servico()) return true;
    qv::MemTable& itens = Itens();
    if (!itens.active()) return true;
    if (EmEdicao(&itens)) itens.post();
    // A click on the grid runs SelecionarItem, which moves the cursor this loop walks with, so the
    // grid is closed meanwhile. The guard below opens it again on every way out.
    lvwTributacao_Item->setEnabled(false);
    struct Fim {
        QWidget* w;
        ~Fim() { w->setEnabled(true); }
    } fim{lvwTributacao_Item};
    TDmTributacao_Item gravador;
    std::vector<std::string> falhas;
    for (itens.first(); !itens.eof(); itens.next()) {
        TClassTributacao_Item i;
        CarregarObjeto(i, TDmTributacao_Item::kTabela, bdsPadraoAux);
        // The key comes from the argument, because the rows of a new rule were typed before the
        // rule had one.
        i.Tributacao_Ref = tributacao;
        if (qv::trim(i.Status).empty()) i.Status = "Ativo";
        const bool novo = i.Referencia <= 0;
        bool ok = false;
        try {
            ok = novo ? gravador.Incluir(i) : gravador.Alterar(i);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            // The state names the row in the message. The row itself is not changed, so a new one
            // still has no key and is inserted at the next attempt.
            falhas.push_back(qv::trim(i.Estado).empty() ? std::string("(sem estado)") : qv::trim(i.Estado));
            continue;
        }
        // the row keeps its key: saving again updates it instead of inserting it twice
        itens.edit();
        itens.field("Tributacao_Ref").setAsInteger(tributacao);
        // Only a row just inserted receives its key; an updated one already has it.
        if (novo) itens.field("Referencia").setAsInteger(i.Referencia);
        if (qv::trim(itens.field("Status").asString()).empty()) itens.field("Status").setAsString("Ativo");
        itens.post();
    }
    // Only the removals that failed are carried over. The ones that succeeded leave the list, so
    // the next save does not ask for them again.
    std::vector<std::int64_t> pendentes;
    for (std::int64_t ref : FItensExcluidos) {
        bool ok = false;
        try {
            ok = gravador.Excluir(std::to_string(ref));
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            pendentes.push_back(ref);
            falhas.push_back("exclusão do item " + std::to_string(ref));
        }
    }
    FItensExcluidos = std::move(pendentes);
    // The loop ended past the last row; going back to the first one and opening it lets the user
    // go on editing after a partial failure.
    itens.first();
    if (itens.recNo() > 0) itens.edit();
    if (falhas.empty()) return true;
    std::string lista;
    // Joined with commas and no leading one, for example "SP, exclusão do item 12".
    for (const std::string& f : falhas) lista += (lista.empty() ? "" : ", ") + f;
    TExibirMensagem::Exibir(this,
                            "Alerta#A tributação foi gravada, mas não foi possível gravar: <S1>. Corrija e grave novamente "
                            "para concluir.",
                            {lista});
    return false;
}

bool TfrmTributacao::CancelarEdicao()
{
    // the removals held until the save are dropped and the saved items read again
    FItensExcluidos.clear();
    qv::MemTable* t = DataSet();
    // Without a current rule, as after giving up a new one, the key is 0 and the item table is
    // left empty.
    CarregarItens(t && t->active() && t->recNo() > 0 ? t->field("Referencia").asInteger() : 0);
    return true;
}

bool TfrmTributacao::ExcluirRegistro() { return DmTributacao->Excluir(DataSet()->field("referencia").asString()); }

void TfrmTributacao::btnDuplicarTributacaoClick()
{
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    // 0 stands for no usable selection: the table is missing, closed or has no current row. The
    // test below then refuses the command before the question is asked.
    const std::int64_t ref = t && t->active() && t->recNo() > 0 ? t->field("referencia").asInteger() : 0;
    if (ref <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente duplicar esta tributação?") != mrSim) return;
    // When the copy fails the method ends here, so neither the refresh nor the success message
    // follows.
    if (!DmTributacao->CopiarTributacao(static_cast<std::int32_t>(ref))) return;
    // The copy's key is set as the position to return to before the search runs again, so that the
    // refreshed list can stop at the new rule and not at the one it was copied from.
    SetarRetornoPosicao(DmTributacao->FRetornoId);
    btnBuscarClick(nullptr);
    TExibirMensagem::Exibir(this, "Aviso#Duplicação da tributação efetuada com sucesso");
}
