/*
 * Two registration screens over TfrmGridPadrao: the management chart of accounts and the
 * accounting chart. Each constructor creates the edit fields, then hands its data module, table
 * and search resource to the base grid. Before an edit, AntesInserirAlterarVisualizar puts the
 * defaults into the row and prepares the controls; to save, the row is copied into a plain object
 * that goes to the module. The management screen has more state: a second module for the list of
 * nominal accounts, and handlers that keep the nominal account and the DRE item in step with the
 * combos.
 */
#include "uFrmPlanoContas.h"

#include <QFormLayout>

#include "text.h"

namespace {

// Tag 1 is given to required fields alone. The hint carries the field's readable name, and items
// and hint go through fromUtf8 because they contain accents.
QComboBox* combo(QWidget* pai, const char* nome, std::initializer_list<const char*> itens, const char* dica, bool obrigatorio)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    SetHint(c, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(c, 1);
    return c;
}

QLineEdit* texto(QWidget* pai, const char* nome, const char* dica, bool obrigatorio)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    SetHint(e, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(e, 1);
    return e;
}

} // namespace

// ---------------------------------------------------------------- management chart

TfrmPlanoContas::TfrmPlanoContas(QWidget* owner) : TfrmGridPadrao(owner)
{
    setObjectName(QStringLiteral("frmPlanoContas"));
    setWindowTitle(QStringLiteral("Classificação de Conta"));
    ApresentarTitulo(QStringLiteral("Cadastro Classificação Conta"));
    auto* form = new QFormLayout(AreaEdicao());
    cbxStatus = combo(AreaEdicao(), "cbxStatus", {"Ativo", "Inativo"}, "Status", true);
    edtDescricao = texto(AreaEdicao(), "edtDescricao", "Descrição", true);
    cbxTipo = combo(AreaEdicao(), "cbxTipo", {"Pagar", "Receber"}, "Tipo", true);
    cbxTipoConta = combo(AreaEdicao(), "cbxTipoConta", {"Efetiva", "Nominal"}, "Tipo Conta", true);
    // Left empty here; CarregarContasNominais fills it each time an insertion or a change starts.
    cbxContaNominal = combo(AreaEdicao(), "cbxContaNominal", {}, "Conta Nominal", false);
    cbxItemDRE = new QComboBox(AreaEdicao());
    cbxItemDRE->setObjectName(QStringLiteral("cbxItemDRE"));
    // The items come from the shared list, in its order. Code below relies on positions 0 and 4 of
    // that list, so reordering it changes the defaults.
    for (const char* i : plano_contas::ItensDRE) cbxItemDRE->addItem(QString::fromUtf8(i));
    form->addRow(QStringLiteral("Status"), cbxStatus);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Tipo"), cbxTipo);
    form->addRow(QStringLiteral("Tipo Conta"), cbxTipoConta);
    form->addRow(QStringLiteral("Conta Nominal"), cbxContaNominal);
    form->addRow(QStringLiteral("Item DRE"), cbxItemDRE);

    DmPlanoContas = new TDmPlanoContas(this);
    // A separate module for the drop-down list, so that loading the nominal accounts does not
    // replace the rows of the grid.
    DmPlanoContasNominal = new TDmPlanoContas(this);
    Configurar(DmPlanoContas, TDmPlanoContas::kTabela, 1, "PlanoContas/excluido=false&", "PlanoContas");
    AtivarPaginacao(50);
    CarregarFiltros("PlanoContas", false, false);
    // Closing the nominal drop-down while editing sets the row's nominal account.
    connect(cbxContaNominal, &QComboBox::activated, this, [this](int) {
        qv::MemTable* t = DataSet();
        // In Browse state no row is being inserted or changed, so there is nothing to write to.
        // activated comes from a choice by the user, not from setCurrentIndex, so the selections
        // made while preparing an edit do not write back.
        if (!t || t->state() == qv::MemTable::State::Browse) return;
        // The combo shows a text while the row stores a number, so the reference is taken from the
        // item, which CarregarContasNominais builds as "15 - name".
        t->field("planoContas_Nominal_Ref").setAsInteger(plano_contas::RefNominalDoItem(Std(cbxContaNominal->currentText())));
    });
    // A new account starts as "Receber" under "100 - RECEITAS": made a "Pagar" one before its DRE
    // item was chosen, it goes under the operating expenses instead (and back, while still untouched).
    connect(cbxTipo, &QComboBox::currentTextChanged, this, [this](const QString& tipo) {
        qv::MemTable* t = DataSet();
        // This signal also comes when code changes the combo, for instance when another row is
        // shown, so it is limited to an insertion in progress. Existing accounts keep their DRE
        // item when their type changes.
        if (!isEmInsersao || !t || t->state() == qv::MemTable::State::Browse) return;
        const QString receitas = QString::fromUtf8(plano_contas::ItensDRE[0]);
        const QString despesas = QString::fromUtf8(plano_contas::ItensDRE[4]);
        const QString atual = cbxItemDRE->currentText();
        // There are two swaps: "Pagar" with item 0 gives item 4, and "Receber" with item 4 gives
        // item 0. With any other item, say item 2, the result is empty and the user's choice
        // stays.
        const QString novo = tipo == QLatin1String("Pagar") && atual == receitas    ? despesas
                             : tipo == QLatin1String("Receber") && atual == despesas ? receitas
                                                                                     : QString();
        if (novo.isEmpty()) return;
        // The row and the combo are both set, so what is displayed is also what will be saved.
        t->field("itemDRE").setAsString(Std(novo));
        cbxItemDRE->setCurrentText(novo);
    });
}

// Replaces the resource set by the constructor and searches again, so the grid offers effective
// accounts alone. The text ends in "&", like the first one, so that further conditions can follow
// it.
void TfrmPlanoContas::RestringirContasEfetivas()
{
    setFResourceBusca("PlanoContas/excluido=false&tipoconta=Efetiva&");
    btnBuscarNovoClick(this);
}

void TfrmPlanoContas::CarregarContasNominais()
{
    cbxContaNominal->clear();
    // The empty item takes index 0 and means no nominal account. It is added before the search, so
    // it is there even when the search returns false or throws.
    cbxContaNominal->addItem(QString());
    try {
        if (!DmPlanoContasNominal->Buscar("tipoconta=Nominal&order=Descricao")) return;
        qv::MemTable& t = DmPlanoContasNominal->Tabela();
        for (t.first(); !t.eof(); t.next())
            cbxContaNominal->addItem(QStr(std::to_string(t.field("referencia").asInteger()) + " - " +
                                          t.field("descricao").asString()));
    } catch (const std::exception&) {
        // the read showed its message; only the empty item is offered
    }
}

void TfrmPlanoContas::VincularCampos() { VincularCamposEdicao(TDmPlanoContas::kTabela, "", bdsPadrao); }

void TfrmPlanoContas::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    qv::MemTable* t = DataSet();
    // The list is read again for each insertion or change, so nominal accounts registered
    // meanwhile appear. Viewing a row does not load it.
    if (inserindo || editando) CarregarContasNominais();
    if (inserindo && t) {
        // The starting values come from plano_contas::NovaConta and are copied to the row field by
        // field, which lets the bound controls show them before anything is saved.
        TClassPlanoContas nova;
        plano_contas::NovaConta(nova, qv::now());
        t->field("status").setAsString(nova.Status);
        t->field("dataCadastro").setAsDateTime(nova.DataCadastro);
        t->field("tipo").setAsString(nova.Tipo);
        t->field("tipoConta").setAsString(nova.TipoConta);
        // Reference 0 is the row's side of the empty item selected just below; the two must agree.
        t->field("planoContas_Nominal_Ref").setAsInteger(0);
        t->field("itemDRE").setAsString(nova.ItemDRE);
        cbxContaNominal->setCurrentIndex(0);
    } else if (editando && t) {
        // Selected first, so an account whose nominal account is not in the list shows the empty
        // item and not the choice left from an earlier edit.
        cbxContaNominal->setCurrentIndex(0);
        // The separator is part of the prefix: "1 - " matches "1 - name" but not "12 - name",
        // which a search for "1" alone would also accept. It must stay equal to the format used in
        // CarregarContasNominais.
        const QString prefixo = QString::number(t->field("planoContas_Nominal_Ref").asInteger()) + QStringLiteral(" - ");
        for (int i = 1; i < cbxContaNominal->count(); ++i)
            if (cbxContaNominal->itemText(i).startsWith(prefixo, Qt::CaseInsensitive)) {
                cbxContaNominal->setCurrentIndex(i);
                break;
            }
        // An account without a DRE item receives the first one as soon as it is opened for change,
        // and saving then stores it.
        if (qv::trim(t->field("itemDRE").asString()).empty()) t->field("itemDRE").setAsString(plano_contas::ItensDRE[0]);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cbxStatus, edtDescricao, cbxTipoConta, cbxContaNominal})
        w->setEnabled(!visualizando);
}

// Checks a fresh object read from the edited row, built the same way as in the two save methods,
// so the rules see the values that would be sent.
std::string TfrmPlanoContas::ValidarGravacao()
{
    TClassPlanoContas c;
    CarregarObjeto(c, TDmPlanoContas::kTabela, bdsPadrao);
    return plano_contas::ValidarGravacao(c);
}

// The object starts from its defaults and is filled from the row on each call; nothing is kept
// between saves.
bool TfrmPlanoContas::GravarInclusao()
{
    TClassPlanoContas c;
    CarregarObjeto(c, TDmPlanoContas::kTabela, bdsPadrao);
    return DmPlanoContas->Incluir(c);
}

bool TfrmPlanoContas::GravarAlteracao()
{
    TClassPlanoContas c;
    CarregarObjeto(c, TDmPlanoContas::kTabela, bdsPadrao);
    return DmPlanoContas->Alterar(c);
}

// Works on the current row, so the grid must be positioned on the account to delete. The reference
// is passed as text.
bool TfrmPlanoContas::ExcluirRegistro() { return DmPlanoContas->Excluir(DataSet()->field("referencia").asString()); }

// Turns a filter key into a column of the table. The "id" test comes first and wins whatever the
// type; after it, a key of type DateTime becomes dataCadastro whatever its name. So "id" gives
// "referencia", and "descricao" with a text type stays "descricao".
std::string TfrmPlanoContas::RetornarFiltroTabela(const std::string& chave, const std::string& tipo)
{
    if (chave == "id") return "referencia";
    if (tipo == "DateTime") return "dataCadastro";
    return chave;
}

// ---------------------------------------------------------------- accounting chart

TfrmPlanoContasContabil::TfrmPlanoContasContabil(QWidget* owner) : TfrmGridPadrao(owner)
{
    setObjectName(QStringLiteral("frmPlanoContasContabil"));
    setWindowTitle(QStringLiteral("Classificação de Conta"));
    ApresentarTitulo(QStringLiteral("Cadastro Classificação Conta Contábil"));
    auto* form = new QFormLayout(AreaEdicao());
    cbxStatus = combo(AreaEdicao(), "cbxStatus", {"Ativo", "Inativo"}, "Status", true);
    edtCod_Cta = texto(AreaEdicao(), "edtCod_Cta", "Código Conta Contábil", true);
    edtDescricao = texto(AreaEdicao(), "edtDescricao", "Descrição", true);
    // Each item starts with its code, and the code belongs to the item text. Natureza, like the
    // other fields created with false, is not marked as required.
    cbxNatureza = combo(AreaEdicao(), "cbxNatureza",
                        {"01 - Contas de ativo", "02 - Contas de passivo", "03 - Patrimônio líquido",
                         "04 - Contas de resultado", "05 - Contas de compensação", "09 - Outras"},
                        "Natureza", false);
    cbxTipo = combo(AreaEdicao(), "cbxTipo", {"S - Sintética (grupo de contas)", "A - Analítica (conta)"}, "Tipo", false);
    edtNivel = texto(AreaEdicao(), "edtNivel", "Nível", false);
    edtCod_Cta_Ref = texto(AreaEdicao(), "edtCod_Cta_Ref", "Código Conta Correlacionada", false);
    edtCnpj_Est = texto(AreaEdicao(), "edtCnpj_Est", "CNPJ", false);
    cbxTipoProduto = combo(AreaEdicao(), "cbxTipoProduto",
                           {"Nenhum", "Venda", "Complemento", "Matéria Prima", "Consumo", "Outros"}, "Tipo Produto", false);
    // The order of the pairs is the order of the form's rows. QWidget* is the common type that
    // lets line edits and combos share one table.
    const std::pair<const char*, QWidget*> linhas[] = {
        {"Status", cbxStatus}, {"Código Conta Contábil", edtCod_Cta}, {"Descrição", edtDescricao},
        {"Natureza", cbxNatureza}, {"Tipo", cbxTipo}, {"Nível", edtNivel},
        {"Código Conta Correlacionada", edtCod_Cta_Ref}, {"CNPJ", edtCnpj_Est}, {"Tipo Produto", cbxTipoProduto}};
    for (const auto& [titulo, w] : linhas) form->addRow(QString::fromUtf8(titulo), w);
    // Two handlers are attached by name to the CNPJ field, one for key releases and one for
    // leaving it.
    AnexarHandler(edtCnpj_Est, "edtCnpjKeyUp");
    AnexarHandler(edtCnpj_Est, "edtCnpjExit");

    DmPlanoContasContabil = new TDmPlanoContasContabil(this);
    Configurar(DmPlanoContasContabil, TDmPlanoContasContabil::kTabela, 1, "PlanoContasContabil/excluido=false&",
               "PlanoContasContabil");
    AtivarPaginacao(50);
    CarregarFiltros("PlanoContasContabil", false, false);
}

void TfrmPlanoContasContabil::VincularCampos()
{
    VincularCamposEdicao(TDmPlanoContasContabil::kTabela, "", bdsPadrao);
}

// The flag for changing a row is ignored: this chart has no nominal list to load, and an existing
// row is shown as stored. Just an insertion receives starting values, taken from
// plano_contas::NovaContaContabil.
void TfrmPlanoContasContabil::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    qv::MemTable* t = DataSet();
    if (inserindo && t) {
        TClassPlanoContasContabil nova;
        plano_contas::NovaContaContabil(nova, qv::now());
        t->field("status").setAsString(nova.Status);
        t->field("dataCadastro").setAsDateTime(nova.DataCadastro);
        t->field("natureza").setAsString(nova.Natureza);
        t->field("tipo").setAsString(nova.Tipo);
        t->field("tipoProduto").setAsString(nova.TipoProduto);
    }
    cbxStatus->setEnabled(!visualizando);
    edtDescricao->setEnabled(!visualizando);
}

bool TfrmPlanoContasContabil::GravarInclusao()
{
    TClassPlanoContasContabil c;
    CarregarObjeto(c, TDmPlanoContasContabil::kTabela, bdsPadrao);
    return DmPlanoContasContabil->Incluir(c);
}

bool TfrmPlanoContasContabil::GravarAlteracao()
{
    TClassPlanoContasContabil c;
    CarregarObjeto(c, TDmPlanoContasContabil::kTabela, bdsPadrao);
    return DmPlanoContasContabil->Alterar(c);
}

// Acts on the grid's current row, as in the management chart, and sends its reference as text.
bool TfrmPlanoContasContabil::ExcluirRegistro()
{
    return DmPlanoContasContabil->Excluir(DataSet()->field("referencia").asString());
}

// Same mapping and same order of tests as in the management chart: "id" first, then any DateTime
// key, then the key unchanged.
std::string TfrmPlanoContasContabil::RetornarFiltroTabela(const std::string& chave, const std::string& tipo)
{
    if (chave == "id") return "referencia";
    if (tipo == "DateTime") return "dataCadastro";
    return chave;
}
