/*
 * Edits and lists vehicle records, and offers the same screen as a picker. The constructor builds
 * the edit controls, creates the data module and hands it to the inherited grid screen, which
 * works through the overrides here: binding, defaults before an edit, saving and deleting. A save
 * copies the bound record into a fresh TClassMDFeVeiculo and passes it to DmMDFeVeiculo, whose
 * boolean result goes straight back to the base class. The form owns the data module while the
 * binding source is inherited, so the two must be parted before destruction.
 */
#include "uFrmMDFeVeiculo.h"

#include "datetime.h"
#include "uConfigG.h"

using namespace mdfetela;

TfrmMDFeVeiculo::TfrmMDFeVeiculo(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmMDFeVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro Veiculo"));
    ApresentarTitulo(QStringLiteral("Cadastro Veiculo"));
    QWidget* area = AreaEdicao();
    auto* form = new QFormLayout(area);
    cbxStatus = Combo(area, "cbxStatus", {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    QStringList ufs;
    for (const char* uf : kUfs) ufs << QString::fromLatin1(uf);
    cbxUf = Combo(area, "cbxUf", ufs);
    edtCnpj = Entrada(area, "edtCnpj", 18);
    edtCpf = Entrada(area, "edtCpf", 14);
    // Eleven digits, two points and a hyphen make the 14 characters allowed for a formatted CPF.
    SomenteCaracteres(edtCpf, QStringLiteral("0123456789.-"));
    edtDataCadastro = Entrada(area, "edtDataCadastro", 0, true);
    edtDescricao = Entrada(area, "edtDescricao", 50);
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, "Descrição");
    edtReferencia = Entrada(area, "edtReferencia", 0, true);
    edtPlaca = Entrada(area, "edtPlaca", 9);
    cbxTipoCarroceria = Combo(area, "cbxTipoCarroceria",
                              {QStringLiteral("00 - Não Aplicável"), QStringLiteral("01 - Aberta"), QStringLiteral("02 - Fechada"),
                               QStringLiteral("03 - Graneleira"), QStringLiteral("04 - Porta Container"), QStringLiteral("05 - Sider")});
    cbxTipoRodado = Combo(area, "cbxTipoRodado",
                          {QStringLiteral("00 - Não Aplicável"), QStringLiteral("01 - Truck"), QStringLiteral("02 - Toco"),
                           QStringLiteral("03 - Cavalo Mecânico"), QStringLiteral("04 - VAN"), QStringLiteral("05 - Utilitário"),
                           QStringLiteral("06 - Outros")});
    edtCapacidadeKG = Entrada(area, "edtCapacidadeKG", 9);
    SomenteCaracteres(edtCapacidadeKG, QStringLiteral("0123456789"));
    edtRenavam = Entrada(area, "edtRenavam", 20);
    edtTara = Entrada(area, "edtTara", 9);
    SomenteCaracteres(edtTara, QStringLiteral("0123456789"));
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status *"), cbxStatus);
    form->addRow(QStringLiteral("Descrição *"), edtDescricao);
    form->addRow(QStringLiteral("Placa *"), edtPlaca);
    form->addRow(QStringLiteral("Estado"), cbxUf);
    form->addRow(QStringLiteral("Cnpj *"), edtCnpj);
    form->addRow(QStringLiteral("Cpf *"), edtCpf);
    form->addRow(QStringLiteral("Renavam"), edtRenavam);
    form->addRow(QStringLiteral("Tara (Kg)"), edtTara);
    form->addRow(QStringLiteral("Capacidade (Kg)"), edtCapacidadeKG);
    form->addRow(QStringLiteral("Tipo Rodado"), cbxTipoRodado);
    form->addRow(QStringLiteral("Tipo Carroceria"), cbxTipoCarroceria);

    // The module must exist before Configurar, which receives a bare pointer to it.
    DmMDFeVeiculo = std::make_unique<TDmMDFeVeiculo>();
    Configurar(DmMDFeVeiculo.get(), TDmMDFeVeiculo::kTabela, 1, "MDFeVeiculo/excluido=false&", "MDFeVeiculo", true, true,
               true, nullptr, true);
    AtivarPaginacao(50);
    // The picker opens this form with CreateSemLinkDireto, so only a form made with Create passes
    // true here.
    CarregarFiltros("MDFeVeiculo", modo == TModoCriacao::Create, false);
}

// The form's own members are destroyed before its base class, so bdsPadrao would be left pointing
// at a table of the freed DmMDFeVeiculo if it were not detached.
TfrmMDFeVeiculo::~TfrmMDFeVeiculo() { bdsPadrao->SetDataSet(nullptr); }

void TfrmMDFeVeiculo::VincularCampos() { VincularCamposEdicao(TDmMDFeVeiculo::kTabela, "", bdsPadrao); }

void TfrmMDFeVeiculo::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    // Attached ahead of the insert test, because CPF and CNPJ are also typed when a vehicle is
    // altered. The defaults further down are for new records only and would overwrite stored
    // values in an edit.
    AnexarHandler(edtCpf, "edtCpfKeyUp");
    AnexarHandler(edtCpf, "edtCpfExit");
    AnexarHandler(edtCnpj, "edtCnpjKeyUp");
    AnexarHandler(edtCnpj, "edtCnpjExit");
    if (!inserindo) return;
    qv::MemTable* t = DataSet();
    t->field("Status").setAsString("Ativo");
    t->field("DataCadastro").setAsDateTime(qv::now());
    t->field("Uf").setAsString(UfDaEmpresa("MG"));
    t->field("TipoCarroceria").setAsString("05 - Sider");
    t->field("TipoRodado").setAsString("06 - Outros");
}

void TfrmMDFeVeiculo::CarregarVeiculo(TClassMDFeVeiculo& v) { CarregarObjeto(v, TDmMDFeVeiculo::kTabela, bdsPadrao); }

bool TfrmMDFeVeiculo::GravarInclusao()
{
    TClassMDFeVeiculo v;
    CarregarVeiculo(v);
    return DmMDFeVeiculo->Incluir(v);
}

bool TfrmMDFeVeiculo::GravarAlteracao()
{
    TClassMDFeVeiculo v;
    CarregarVeiculo(v);
    return DmMDFeVeiculo->Alterar(v);
}

bool TfrmMDFeVeiculo::ExcluirRegistro()
{
    // With no configuration loaded, the deletion is passed on under user 0.
    const TConfigG* s = GetConfig();
    return DmMDFeVeiculo->Excluir(static_cast<std::int32_t>(DataSet()->field("referencia").asInteger()), s ? s->RefUsuario : 0);
}

std::string TfrmMDFeVeiculo::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    // Translates a search field to the server's name for it. The two names are tested before the
    // type; a date field of whatever name then becomes dataCadastro, and the rest, such as
    // "placa", pass unchanged.
    if (campo == "razao") return "razaoSocial";
    if (campo == "id") return "referencia";
    if (tipo == "DateTime") return "dataCadastro";
    return campo;
}

bool SelecionarMDFeVeiculo(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    // The owner argument is ignored; it stays in the signature because RegistrarSeletorTabela
    // takes this function as the "MDFeVeiculo" picker.
    return ::SelecionarCadastro<TfrmMDFeVeiculo, TDmMDFeVeiculo>(campo, valor, linha, "descricao", "Veiculo", {"Descricao", "Placa"},
                                                                  TModoCriacao::CreateSemLinkDireto);
}
