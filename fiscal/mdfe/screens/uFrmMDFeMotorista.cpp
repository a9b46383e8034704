/*
 * Registers drivers on top of the generic grid screen TfrmGridPadrao. The constructor lays out the
 * edit controls, creates the data module and hands its table to the base, which supplies the
 * dataset used here. Saving copies the bound record into a fresh TClassMDFeMotorista and passes it
 * to the data module, whose result is returned unchanged. The function at the end offers the same
 * screen as a picker.
 */
#include "uFrmMDFeMotorista.h"

#include "datetime.h"
#include "uConfigG.h"

using namespace mdfetela;

TfrmMDFeMotorista::TfrmMDFeMotorista(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmMDFeMotorista"));
    setWindowTitle(QStringLiteral("Cadastro Motorista"));
    ApresentarTitulo(QStringLiteral("Cadastro Motorista"));
    QWidget* area = AreaEdicao();
    auto* form = new QFormLayout(area);
    cbxStatus = Combo(area, "cbxStatus", {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    // Fourteen characters hold a punctuated CPF: 11 digits, two dots and a hyphen, as in
    // 000.000.000-00.
    edtCpf = Entrada(area, "edtCpf", 14);
    SetHint(edtCpf, "CPF");
    SomenteCaracteres(edtCpf, QStringLiteral("0123456789.-"));
    edtDataCadastro = Entrada(area, "edtDataCadastro", 0, true);
    edtNome = Entrada(area, "edtNome", 100);
    SetTag(edtNome, 1);
    SetHint(edtNome, "Nome");
    edtReferencia = Entrada(area, "edtReferencia", 0, true);
    edtRg = Entrada(area, "edtRg", 8);
    SomenteCaracteres(edtRg, QStringLiteral("0123456789."));
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status *"), cbxStatus);
    form->addRow(QStringLiteral("Nome *"), edtNome);
    form->addRow(QStringLiteral("Cpf *"), edtCpf);
    form->addRow(QStringLiteral("Rg"), edtRg);

    DmMDFeMotorista = std::make_unique<TDmMDFeMotorista>();
    // The base receives a plain pointer while the unique_ptr keeps ownership, so the module has to
    // exist before this call.
    Configurar(DmMDFeMotorista.get(), TDmMDFeMotorista::kTabela, 1, "MDFeMotorista/excluido=false&", "MDFeMotorista", true,
               true, true, nullptr, true);
    AtivarPaginacao(50);
    CarregarFiltros("MDFeMotorista", modo == TModoCriacao::Create, false);
}

// Members are destroyed after this body, so the binding lets go of the dataset before the data
// module that holds it disappears.
TfrmMDFeMotorista::~TfrmMDFeMotorista() { bdsPadrao->SetDataSet(nullptr); }

void TfrmMDFeMotorista::VincularCampos() { VincularCamposEdicao(TDmMDFeMotorista::kTabela, "", bdsPadrao); }

void TfrmMDFeMotorista::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    AnexarHandler(edtCpf, "edtCpfKeyUp");
    AnexarHandler(edtCpf, "edtCpfExit");
    // The CPF handlers are attached in every mode, but the defaults below are for new records;
    // editing or viewing must not overwrite the stored status and registration date.
    if (!inserindo) return;
    DataSet()->field("Status").setAsString("Ativo");
    DataSet()->field("DataCadastro").setAsDateTime(qv::now());
}

void TfrmMDFeMotorista::CarregarMotorista(TClassMDFeMotorista& m) { CarregarObjeto(m, TDmMDFeMotorista::kTabela, bdsPadrao); }

bool TfrmMDFeMotorista::GravarInclusao()
{
    TClassMDFeMotorista m;
    CarregarMotorista(m);
    return DmMDFeMotorista->Incluir(m);
}

bool TfrmMDFeMotorista::GravarAlteracao()
{
    TClassMDFeMotorista m;
    CarregarMotorista(m);
    return DmMDFeMotorista->Alterar(m);
}

bool TfrmMDFeMotorista::ExcluirRegistro()
{
    const TConfigG* s = GetConfig();
    // Without a configuration the deletion is sent with user 0.
    return DmMDFeMotorista->Excluir(static_cast<std::int32_t>(DataSet()->field("referencia").asInteger()),
                                    s ? s->RefUsuario : 0);
}

std::string TfrmMDFeMotorista::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    // Order matters: the names are tested before the type, so "id" becomes "referencia" whatever
    // its type. Other DateTime columns become "dataCadastro", and a name such as "nome" passes
    // through as it is.
    if (campo == "razao") return "razaoSocial";
    if (campo == "id") return "referencia";
    if (tipo == "DateTime") return "dataCadastro";
    return campo;
}

bool SelecionarMDFeMotorista(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    // A screen built in this mode passes false to CarregarFiltros where Create passes true.
    return ::SelecionarCadastro<TfrmMDFeMotorista, TDmMDFeMotorista>(campo, valor, linha, "nome", "Motorista", {"Nome", "Cpf"},
                                                                      TModoCriacao::CreateSemLinkDireto);
}
