/*
 * Builds two registry screens on a shared grid base: each constructor creates the inputs, hands
 * its data module, table and server filter to the base, and loads the filters. The base works
 * through the overrides, which bind the inputs, prepare a new row and store or delete it; for
 * saving, the bound row is copied into an object that goes to the data module. GetApoio uses the
 * same list as a look-up, shown for a pick or searched silently, and copies the row taken into the
 * caller's answer.
 */
#include "uFrmIntermediador.h"

#include <QFormLayout>

#include "datetime.h"
#include "text.h"

namespace {

// The input belongs to `pai`, which deletes it, so the raw pointers the screens keep need no
// delete.
QLineEdit* Entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// The texts double as the values of the row's Status field: "Ativo" must stay spelled as
// AntesInserirAlterarVisualizar writes it into a new row.
QComboBox* Status(QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QStringLiteral("cbxStatus"));
    c->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    return c;
}

} // namespace

TfrmIntermediador::TfrmIntermediador(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmIntermediador"));
    setWindowTitle(QStringLiteral("Intermediador"));
    ApresentarTitulo(QStringLiteral("Cadastro Intermediador"));
    QWidget* a = AreaEdicao();
    auto* f = new QFormLayout(a);
    cbxStatus = Status(a);
    edtReferencia = Entrada(a, "edtReferencia", true);
    edtDataCadastro = Entrada(a, "edtDataCadastro", true);
    edtDescricao = Entrada(a, "edtDescricao");
    edtCNPJ = Entrada(a, "edtCNPJ");
    edtIdentificador = Entrada(a, "edtIdentificador");
    for (auto [w, dica] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {edtDescricao, "Descrição"}, {edtCNPJ, "CNPJ"}, {edtIdentificador, "Identificador"}}) {
        SetTag(w, 1);
        SetHint(w, dica);
    }
    f->addRow(QStringLiteral("Referência"), edtReferencia);
    f->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    f->addRow(QStringLiteral("Status"), cbxStatus);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    f->addRow(QStringLiteral("CNPJ"), edtCNPJ);
    f->addRow(QStringLiteral("Identificador"), edtIdentificador);
    // The module must exist before Configurar, which gets just a raw pointer; ownership stays with
    // the screen.
    DmIntermediador = std::make_unique<TDmIntermediador>();
    Configurar(DmIntermediador.get(), TDmIntermediador::kTabela, 1, "Intermediador/excluido=false&", "Intermediador");
    AtivarPaginacao(50);
    CarregarFiltros("Intermediador", false, false);
}

// The body runs before the members are destroyed, so the binding source lets go of the dataset
// while DmIntermediador still exists.
TfrmIntermediador::~TfrmIntermediador() { bdsPadrao->SetDataSet(nullptr); }

void TfrmIntermediador::VincularCampos() { VincularCamposEdicao(TDmIntermediador::kTabela, "", bdsPadrao); }

void TfrmIntermediador::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    // Defaults go into a new row alone; an edited or viewed one keeps its stored date and status.
    if (inserindo) {
        DataSet()->field("DataCadastro").setAsDateTime(qv::now());
        DataSet()->field("Status").setAsString("Ativo");
    }
    AnexarHandler(edtCNPJ, "edtCnpjKeyUp");
    AnexarHandler(edtCNPJ, "edtCnpjExit");
    // Set on each call, in both directions, so an edit after a view gets the inputs back.
    cbxStatus->setEnabled(!visualizando);
    edtDescricao->setReadOnly(visualizando);
}

bool TfrmIntermediador::GravarInclusao()
{
    // A fresh object per save, filled from the bound row, carries nothing over from an earlier
    // one.
    TClassIntermediador i;
    CarregarObjeto(i, TDmIntermediador::kTabela, bdsPadrao);
    return DmIntermediador->Incluir(i);
}

bool TfrmIntermediador::GravarAlteracao()
{
    TClassIntermediador i;
    CarregarObjeto(i, TDmIntermediador::kTabela, bdsPadrao);
    return DmIntermediador->Alterar(i);
}

bool TfrmIntermediador::ExcluirRegistro() { return DmIntermediador->Excluir(DataSet()->field("referencia").asString()); }

// When no row is taken, Retorno keeps the texts it came with; callers pass a new one and test a
// text for empty.
void TfrmIntermediador::GetApoio(const std::string& vId, bool Mostrar, TRetornoApoioIntermediador& Retorno)
{
    vApoio = true;
    bool tomar = false;
    if (Mostrar) tomar = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    else if (!vId.empty()) tomar = DmIntermediador->BuscarPorPosicao("Intermediador", 1, vId);
    qv::MemTable* t = DataSet();
    // A successful search can still leave no current row; recNo() above 0 rules that out before
    // the fields are read.
    if (tomar && t && t->active() && t->recNo() > 0) {
        Retorno.Referencia = t->field("Referencia").asString();
        Retorno.Descricao = t->field("Descricao").asString();
    }
    Retorno.Inativo = false;
}

// Assembled like the intermediary screen, but without the paging call and with a multi-line input
// for the observation text.
TfrmObsNF::TfrmObsNF(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmObsNF"));
    setWindowTitle(QStringLiteral("ObsNF"));
    QWidget* a = AreaEdicao();
    auto* f = new QFormLayout(a);
    cbxStatus = Status(a);
    edtReferencia = Entrada(a, "edtReferencia", true);
    edtDataCadastro = Entrada(a, "edtDataCadastro", true);
    edtDescricao = Entrada(a, "edtDescricao");
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, "Descrição");
    edtObs = new QPlainTextEdit(a);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    f->addRow(QStringLiteral("Referência"), edtReferencia);
    f->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    f->addRow(QStringLiteral("Status"), cbxStatus);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    f->addRow(QStringLiteral("Observação"), edtObs);
    DmObsNF = std::make_unique<TDmObsNF>();
    Configurar(DmObsNF.get(), TDmObsNF::kTabela, 1, "ObsNF/excluido=false&", "ObsNF");
    CarregarFiltros("ObsNF", false, false);
}

TfrmObsNF::~TfrmObsNF() { bdsPadrao->SetDataSet(nullptr); }

void TfrmObsNF::VincularCampos() { VincularCamposEdicao(TDmObsNF::kTabela, "", bdsPadrao); }

void TfrmObsNF::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    if (inserindo) {
        DataSet()->field("DataCadastro").setAsDateTime(qv::now());
        DataSet()->field("Status").setAsString("Ativo");
    }
}

bool TfrmObsNF::GravarInclusao()
{
    TClassObsNF o;
    CarregarObjeto(o, TDmObsNF::kTabela, bdsPadrao);
    return DmObsNF->Incluir(o);
}

bool TfrmObsNF::GravarAlteracao()
{
    TClassObsNF o;
    CarregarObjeto(o, TDmObsNF::kTabela, bdsPadrao);
    return DmObsNF->Alterar(o);
}

bool TfrmObsNF::ExcluirRegistro() { return DmObsNF->Excluir(DataSet()->field("referencia").asString()); }

void TfrmObsNF::GetApoio(const std::string& vId, bool Mostrar, TRetornoApoioObsNF& Retorno)
{
    vApoio = true;
    bool tomar = false;
    // The silent branch searches position 0, where the intermediary look-up uses 1: the position
    // counts from zero in the server's list of search fields for that table.
    if (Mostrar) tomar = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    else if (!vId.empty()) tomar = DmObsNF->BuscarPorPosicao("ObsNF", 0, vId);
    qv::MemTable* t = DataSet();
    if (tomar && t && t->active() && t->recNo() > 0) {
        Retorno.Referencia = t->field("Referencia").asString();
        Retorno.Descricao = t->field("Descricao").asString();
        Retorno.Obs = t->field("Obs").asString();
    }
    Retorno.Inativo = false;
}
