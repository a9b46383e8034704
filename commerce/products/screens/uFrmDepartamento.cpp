/*
 * Builds the department grid screen and answers department lookups for other screens. One data
 * module feeds the grid and the writes, and a second one reads the list behind the parent combo,
 * so filling the combo never moves the grid's cursor. The base screen calls the overridden hooks:
 * AntesInserirAlterarVisualizar prepares a record, then the Gravar and Excluir methods pass it to
 * DmDepartamento. GetApoio uses the same grid or a silent search and returns the chosen row as a
 * small struct.
 */
#include "uFrmDepartamento.h"

#include <QFormLayout>

#include "datetime.h"
#include "text.h"

TfrmDepartamento::TfrmDepartamento(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmDepartamento"));
    setWindowTitle(QStringLiteral("Departamento"));
    QWidget* area = AreaEdicao();
    auto* form = new QFormLayout(area);
    cbxStatus = new QComboBox(area);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    edtDescricao = new QLineEdit(area);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, "Descrição");
    edtDataCadastro = new QLineEdit(area);
    edtDataCadastro->setObjectName(QStringLiteral("edtDataCadastro"));
    edtDataCadastro->setReadOnly(true);
    edtReferencia = new QLineEdit(area);
    edtReferencia->setObjectName(QStringLiteral("edtReferencia"));
    edtReferencia->setReadOnly(true);
    cbxDepartamentoPai = new QComboBox(area);
    cbxDepartamentoPai->setObjectName(QStringLiteral("cbxDepartamentoPai"));
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status"), cbxStatus);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Departamento Pai"), cbxDepartamentoPai);

    DmDepartamento = std::make_unique<TDmDepartamento>();
    // This module has its own table, which PreencherDepartamentoPai walks from first to last row.
    // Walking DmDepartamento's table instead would leave the record being edited.
    DmDepartamentoX = std::make_unique<TDmDepartamento>();
    Configurar(DmDepartamento.get(), TDmDepartamento::kTabela, 1, "Departamento/excluido=false&", "Departamento");
    // Departments are changed by deleting and creating: an edit is refused with the kit's message.
    setIsAlterar(false);
    AtivarPaginacao(50);
    bdsPadraoA->SetDataSet(&DmDepartamentoX->Tabela());
    CarregarFiltros("Departamento", false, false);
}

TfrmDepartamento::~TfrmDepartamento()
{
    // Both bind sources let go of their tables here because this body runs before the unique_ptr
    // members free the data modules that own those tables.
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmDepartamento::VincularCampos() { VincularCamposEdicao(TDmDepartamento::kTabela, "", bdsPadrao); }

void TfrmDepartamento::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    // The defaults go into the data set rather than the widgets, and only for a new record;
    // viewing an existing one must not change its status or registration date.
    if (inserindo) {
        DataSet()->field("Status").setAsString("Ativo");
        DataSet()->field("DataCadastro").setAsDateTime(qv::now());
    }
    PreencherDepartamentoPai();
}

void TfrmDepartamento::PreencherDepartamentoPai()
{
    qv::MemTable* t = DataSet();
    // Without an active table both texts are empty, so no parent is preselected and no department
    // is left out of the list.
    const std::string pai = t && t->active() ? t->field("DepartamentoPai").asString() : std::string();
    const std::string proprio = t && t->active() ? t->field("Descricao").asString() : std::string();
    cbxDepartamentoPai->clear();
    cbxDepartamentoPai->addItem(QStringLiteral("Nenhum"));
    int escolhido = 0;
    try {
        // This search has no filter text; the current record is left out below by comparing
        // descriptions, not references.
        DmDepartamentoX->Buscar("");
        qv::MemTable& todos = DmDepartamentoX->Tabela();
        for (todos.first(); !todos.eof(); todos.next()) {
            const std::string d = todos.field("Descricao").asString();
            if (qv::trim(d).empty()) continue;
            // The count is taken before the item is added, so it equals the index the item is
            // about to get. With "Nenhum" and one department already listed, the count is 2 and
            // the matching parent lands at index 2.
            if (d == pai) escolhido = cbxDepartamentoPai->count();
            if (d != proprio) cbxDepartamentoPai->addItem(QString::fromStdString(d));
        }
    } catch (const std::exception&) {
        // The read showed its message; only "Nenhum" is offered.
    }
    if (escolhido >= cbxDepartamentoPai->count()) escolhido = 0;
    cbxDepartamentoPai->setCurrentIndex(escolhido);
}

bool TfrmDepartamento::GravarInclusao()
{
    TClassDepartamento d;
    CarregarObjeto(d, TDmDepartamento::kTabela, bdsPadrao);
    return DmDepartamento->Incluir(d);
}

bool TfrmDepartamento::GravarAlteracao()
{
    TClassDepartamento d;
    CarregarObjeto(d, TDmDepartamento::kTabela, bdsPadrao);
    return DmDepartamento->Alterar(d);
}

bool TfrmDepartamento::ExcluirRegistro() { return DmDepartamento->Excluir(DataSet()->field("referencia").asString()); }

// With Mostrar the row comes from CarregarGridPadrao; without it a non-empty Id is searched
// silently, and an empty Id yields an empty result. vCarregaRetorno is cleared first because a
// leftover true would be taken below as a choice made in this call.
TRetornoApoioDepartamento TfrmDepartamento::GetApoio(const std::string& Id, bool Mostrar)
{
    TRetornoApoioDepartamento r;
    vApoio = true;
    vCarregaRetorno = false;
    bool tomou = false;
    if (Mostrar) {
        tomou = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    } else if (!Id.empty()) {
        // Silent: the identifier searched by the first search field; the list goes back to its row.
        tomou = DmDepartamento->BuscarPorPosicao("Departamento", 0, Id);
    }
    qv::MemTable* t = DataSet();
    // A result is read only from an active table standing on a real row; otherwise the caller gets
    // empty strings.
    if ((tomou || vCarregaRetorno) && t && t->active() && t->recNo() > 0) {
        r.Referencia = t->field("Referencia").asString();
        r.Descricao = t->field("Descricao").asString();
    }
    return r;
}
