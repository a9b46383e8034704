/*
 * Builds the salesperson form and ties its inputs to the current row of the data module's table.
 * The linked user arrives either from the users list or from a typed code; both ways end in
 * VincularUsuario, which writes row and boxes together, and then in VerificarUsuarioUnico, which
 * reads the box back and may undo the link. The user linked when the form opens is remembered, so
 * that after a successful save AtualizarSessao can compare the old and the new link with the
 * logged-in user.
 */
#include "uFrmVendedor.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include "uFuncoesApoioSistema.h"
#include "classVendedor.h"
#include "datetime.h"
#include "uConfigG.h"
#include "uDmUsuario.h"
#include "uExibirMensagem.h"
#include "uFrmUsuario.h"

namespace {

QLineEdit* Entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

} // namespace

TfrmVendedor::TfrmVendedor(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmVendedor"));
    setWindowTitle(QStringLiteral("Vendedor"));
    ApresentarTitulo(QStringLiteral("Cadastro Vendedor"));
    QWidget* area = AreaEdicao();
    auto* form = new QFormLayout(area);
    cbxStatus = new QComboBox(area);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    edtNome = Entrada(area, "edtNome");
    SetTag(edtNome, 1);
    SetHint(edtNome, "Nome");
    edtSobrenome = Entrada(area, "edtSobrenome");
    edtComissao = Entrada(area, "edtComissao");
    edtDataCadastro = Entrada(area, "edtDataCadastro", true);
    edtReferencia = Entrada(area, "edtReferencia", true);
    edtUsuario_Ref = Entrada(area, "edtUsuario_Ref");
    edtUsuario_Nome = Entrada(area, "edtUsuario_Nome", true);
    edtMultiplicadorPreco = Entrada(area, "edtMultiplicadorPreco");
    cbxTipoCliente = new QComboBox(area);
    cbxTipoCliente->setObjectName(QStringLiteral("cbxTipoCliente"));
    cbxTipoComissao = new QComboBox(area);
    cbxTipoComissao->setObjectName(QStringLiteral("cbxTipoComissao"));
    cbxTipoComissao->addItems({QStringLiteral("Vendedor"), QStringLiteral("Produto")});
    btnEditUsuario_Ref = new TLabelClicavel(QString(), area);
    MostrarLupa(btnEditUsuario_Ref);
    btnEditUsuario_Ref->setObjectName(QStringLiteral("btnEditUsuario_Ref"));
    auto* usuario = new QWidget(area);
    auto* lu = new QHBoxLayout(usuario);
    lu->setContentsMargins(0, 0, 0, 0);
    lu->addWidget(edtUsuario_Ref);
    lu->addWidget(btnEditUsuario_Ref);
    // The stretch factor of 1 gives the spare width of the row to the user's name, so the code box
    // and the button keep their natural size.
    lu->addWidget(edtUsuario_Nome, 1);
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status"), cbxStatus);
    form->addRow(QStringLiteral("Nome"), edtNome);
    form->addRow(QStringLiteral("Sobrenome"), edtSobrenome);
    form->addRow(QStringLiteral("Comissão (%)"), edtComissao);
    form->addRow(QStringLiteral("Tipo Comissão"), cbxTipoComissao);
    form->addRow(QStringLiteral("Usuário"), usuario);
    form->addRow(QStringLiteral("Tipo Empresa"), cbxTipoCliente);
    form->addRow(QStringLiteral("Multiplicador Preço"), edtMultiplicadorPreco);
    AnexarHandler(edtComissao, "edtCurrencyKeyDown");
    AnexarHandler(edtMultiplicadorPreco, "edtCurrencyKeyDown");
    AnexarHandler(edtUsuario_Ref, "edtIntegerKeyDown");

    // Both data modules must exist before the calls below, which hand out a raw pointer to one and
    // the address of the other's table. The form stays their owner.
    DmVendedor = std::make_unique<TDmVendedor>();
    DmTipoCliente = std::make_unique<TDmTipoCliente>();
    Configurar(DmVendedor.get(), TDmVendedor::kTabela, 1, "Vendedor/excluido=false&", "Vendedor");
    bdsPadraoA->SetDataSet(&DmTipoCliente->Tabela());
    AtivarPaginacao(50);
    CarregarFiltros("Vendedor", false, false);

    connect(btnEditUsuario_Ref, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEditUsuario_Ref, [this] { btnEditUsuario_RefClick(); }); });
    connect(edtUsuario_Ref, &QLineEdit::editingFinished, this,
            [this] { Executar(nullptr, [this] { edtUsuario_RefExit(); }); });
}

TfrmVendedor::~TfrmVendedor()
{
    // The data sources belong to the base class and outlive this class's unique_ptr members, which
    // are destroyed right after this body. Detaching first keeps them from pointing at tables that
    // are already gone.
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmVendedor::VincularCampos() { VincularCamposEdicao(TDmVendedor::kTabela, "", bdsPadrao); }

// Turns a grid column into the name used for filtering. The test on "id" comes first, so it yields
// "referencia" whatever its type; a column of type "DateTime" becomes "dataCadastro", and others
// pass unchanged.
std::string TfrmVendedor::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    if (campo == "id") return "referencia";
    if (tipo == "DateTime") return "dataCadastro";
    return campo;
}

void TfrmVendedor::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    qv::MemTable* t = DataSet();
    // Taken before the user can change anything: AtualizarSessao needs the link as it was when the
    // form opened, and by then the row holds the new one.
    FUsuario_Ref = t->field("Usuario_Ref").asInteger();
    // Defaults go to a new row only; an existing one keeps its stored status, date and commission
    // type.
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("TipoComissao").setAsString("Vendedor");
    }
    for (QWidget* w : std::initializer_list<QWidget*>{edtNome, edtSobrenome, edtUsuario_Ref, edtComissao})
        static_cast<QLineEdit*>(w)->setReadOnly(visualizando);
    cbxStatus->setEnabled(!visualizando);
    btnEditUsuario_Ref->setEnabled(!visualizando);
    CarregarTiposCliente();
}

void TfrmVendedor::CarregarTiposCliente()
{
    // Copied before the list is emptied, so that clearing the box cannot alter the value searched
    // for below.
    const std::string atual = DataSet() && DataSet()->active() ? DataSet()->field("TipoCliente").asString() : std::string();
    cbxTipoCliente->clear();
    cbxTipoCliente->addItem(QStringLiteral("Nenhum"));
    int escolhido = 0;
    try {
        DmTipoCliente->Buscar("");
        qv::MemTable& tipos = DmTipoCliente->Tabela();
        for (tipos.first(); !tipos.eof(); tipos.next()) {
            const std::string d = tipos.field("Descricao").asString();
            cbxTipoCliente->addItem(QString::fromStdString(d));
            // The new entry's index is the count less one, because "Nenhum" holds index 0. With
            // "Nenhum", "A" and "B" in the box, a row holding "B" gives 3 - 1 = 2. A type that
            // matches nothing leaves 0, so "Nenhum" is shown.
            if (d == atual) escolhido = cbxTipoCliente->count() - 1;   // the last equal one wins
        }
    } catch (const std::exception&) {
        // The read showed its message; only "Nenhum" is offered.
    }
    cbxTipoCliente->setCurrentIndex(escolhido);
}

// Sets or removes the link in the row and in the boxes at once, so that the two agree. A code of
// zero or less means no user: both fields are cleared rather than set to 0, and the boxes go blank
// whatever name was passed.
void TfrmVendedor::VincularUsuario(std::int64_t referencia, const std::string& nome)
{
    qv::MemTable* t = DataSet();
    // A row that is only being browsed is put into edit state before its fields are written; one
    // already in insert or edit is left as it is.
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    if (referencia > 0) {
        t->field("Usuario_Ref").setAsInteger(referencia);
        t->field("Usuario_Nome").setAsString(nome);
    } else {
        t->field("Usuario_Ref").clear();
        t->field("Usuario_Nome").clear();
    }
    // The box is rewritten from the number, so a code typed as "007" that resolves to user 7 shows
    // "7". VerificarUsuarioUnico relies on this, as it compares the codes as text.
    edtUsuario_Ref->setText(referencia > 0 ? QString::number(referencia) : QString());
    edtUsuario_Nome->setText(QString::fromStdString(referencia > 0 ? nome : std::string()));
}

void TfrmVendedor::btnEditUsuario_RefClick()
{
    // The list form is created at the first click and kept for later ones, set to consultation
    // only.
    if (!frmUsuarioApoio) {
        frmUsuarioApoio = new TfrmUsuario(this);
        frmUsuarioApoio->setFForcarSoConsulta(true);
    }
    if (frmUsuarioApoio->CarregarGridPadrao(false, true, "referencia", "Referencia", edtUsuario_Ref->text().toStdString(),
                                            "Usuário", false, false)) {
        qv::MemTable* u = frmUsuarioApoio->DataSet();
        if (u && u->active() && u->recNo() > 0)
            VincularUsuario(u->field("referencia").asInteger(), u->field("nome").asString());
    }
    // Runs even when nothing was chosen, and then checks the code already in the box.
    VerificarUsuarioUnico();
}

void TfrmVendedor::edtUsuario_RefExit()
{
    // Leaving the box while merely viewing must change nothing; without this test VincularUsuario
    // would put the row into edit state.
    if (!isEmInsersao && !isEmEdicao) return;
    const std::string codigo = edtUsuario_Ref->text().trimmed().toStdString();
    // Stays 0 when the code is empty, finds nobody or the read fails. In these cases the call
    // below removes the link instead of keeping the earlier user beside a different code.
    std::int64_t achado = 0;
    std::string nome;
    if (!codigo.empty()) {
        TDmUsuario usuarios;
        try {
            if (usuarios.Buscar("id=" + codigo) && usuarios.Tabela().recordCount() > 0) {
                achado = usuarios.Tabela().field("referencia").asInteger();
                nome = usuarios.Tabela().field("nome").asString();
            }
        } catch (const std::exception&) {
            // the read showed its message; the code is taken as no user
            TFuncoesApoioSistema::GravarLogFalha("TfrmVendedor (usuário)");
        }
    }
    VincularUsuario(achado, nome);
    VerificarUsuarioUnico();
}

// Reads the salespeople into a table of its own, so the form's current row does not move. It takes
// the code from the box, hence VincularUsuario must have run before it. The first other
// salesperson with the same user causes the alert and removal of the link.
void TfrmVendedor::VerificarUsuarioUnico()
{
    // An empty user code links nobody: it takes no part in the uniqueness test.
    const std::string usuario = edtUsuario_Ref->text().trimmed().toStdString();
    if (usuario.empty()) return;
    TDmVendedor todos;
    try {
        todos.Buscar("");
    } catch (const std::exception&) {
        return;   // the read has shown its message, so the user knows the code went unchecked
    }
    const std::string proprio = edtReferencia->text().trimmed().toStdString();
    qv::MemTable& t = todos.Tabela();
    for (t.first(); !t.eof(); t.next()) {
        // The salesperson being edited is skipped, or its own stored link would count as a
        // duplicate.
        if (t.field("Referencia").asString() == proprio) continue;
        if (t.field("Usuario_Ref").asString() == usuario) {
            TExibirMensagem::Exibir(this, "Alerta#Usuário já cadastrado em outro vendedor.");
            VincularUsuario(0, "");
            return;
        }
    }
}

bool TfrmVendedor::GravarInclusao()
{
    TClassVendedor v;
    CarregarObjeto(v, TDmVendedor::kTabela, bdsPadrao);
    // The session is refreshed only once the save has succeeded, so a refused one leaves it
    // untouched.
    const bool ok = DmVendedor->Incluir(v);
    if (ok) AtualizarSessao();
    return ok;
}

bool TfrmVendedor::GravarAlteracao()
{
    TClassVendedor v;
    CarregarObjeto(v, TDmVendedor::kTabela, bdsPadrao);
    const bool ok = DmVendedor->Alterar(v);
    if (ok) AtualizarSessao();
    return ok;
}

bool TfrmVendedor::ExcluirRegistro() { return DmVendedor->Excluir(DataSet()->field("referencia").asString()); }

void TfrmVendedor::AtualizarSessao()
{
    TConfigG* c = GetConfig();
    if (!c || c->RefUsuario <= 0) return;
    const std::int64_t agora = DataSet()->field("Usuario_Ref").asInteger();
    // Either side of the change may concern the logged-in user. With user 5 logged in, a link
    // going from 5 to 8 or from 3 to 5 refreshes the session, while 3 to 8 returns here.
    if (c->RefUsuario != FUsuario_Ref && c->RefUsuario != agora) return;
    TDmUsuario usuarios;
    try {
        if (usuarios.Buscar("id=" + std::to_string(c->RefUsuario))) usuarios.AtualizarConfig();
    } catch (const std::exception&) {
        // the session keeps the settings it has until the next login
        TFuncoesApoioSistema::GravarLogFalha("TfrmVendedor.AtualizarSessao");
    }
}
