/*
 * Builds the shared inputs of the small registrations and saves their rows, steered by the
 * TDefinicao a descendant passes in. The constructor lays out the common inputs; the descendant
 * may then add its own rows through Formulario() and must call Iniciar, which ties the screen to
 * its table, options and filters. On saving, NovoRegistro supplies an empty record of the
 * descendant's type, CarregarObjeto fills it from bdsPadrao, and the data module inserts or alters
 * it.
 */
#include "uFrmCadastroSimples.h"

#include "datetime.h"
#include "uConfigG.h"

// Takes over the data module and the definition. The body has to read def_, since def has already
// been moved from.
TfrmCadastroSimples::TfrmCadastroSimples(QWidget* owner, TModoCriacao modo, std::unique_ptr<TDmCadastro> dm,
                                         TDefinicao def)
    : TfrmGridPadrao(owner, modo), dm_(std::move(dm)), def_(std::move(def))
{
    form_ = new QFormLayout(AreaEdicao());
    cbxStatus = new QComboBox(AreaEdicao());
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    edtDescricao = new QLineEdit(AreaEdicao());
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, "Descrição");
    edtDataCadastro = new QLineEdit(AreaEdicao());
    edtDataCadastro->setObjectName(QStringLiteral("edtDataCadastro"));
    edtDataCadastro->setReadOnly(true);
    edtReferencia = new QLineEdit(AreaEdicao());
    edtReferencia->setObjectName(QStringLiteral("edtReferencia"));
    edtReferencia->setReadOnly(true);
    form_->addRow(QStringLiteral("Referência"), edtReferencia);
    form_->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form_->addRow(QStringLiteral("Status"), cbxStatus);
    form_->addRow(QStringLiteral("Descrição"), edtDescricao);
    if (!def_.Titulo.isEmpty()) ApresentarTitulo(def_.Titulo);
}

void TfrmCadastroSimples::Iniciar(const std::string& recurso, bool paginar)
{
    const TConfigG* c = GetConfig();
    // The list options go off only when the member follows the integration rule and the loaded
    // settings name one: "ERP" turns all three off, while an empty setting or no settings at all
    // leaves them on. This is worked out once here, so a later change of the setting does not
    // reach a screen already set up.
    const bool opcoes = !def_.OpcoesPorIntegracao || !c || c->OrigemIntegracaoBaseEmpresa.empty();
    Configurar(dm_.get(), def_.DefDBTabela, 1, recurso, def_.Tabela, opcoes, opcoes, opcoes);
    if (paginar) AtivarPaginacao(50);
    CarregarFiltros(def_.Tabela, false, false);
}

void TfrmCadastroSimples::VincularCampos() { VincularCamposEdicao(def_.DefDBTabela, "", bdsPadrao); }

void TfrmCadastroSimples::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    // Defaults go into the row, not the widgets, because saving reads the row. The date input is
    // read-only, so a new record gets its registration date from here.
    if (inserindo) {
        DataSet()->field("Status").setAsString("Ativo");
        DataSet()->field("DataCadastro").setAsDateTime(qv::now());
    }
    // Set in both directions, so inputs locked while viewing open again at the next insert or
    // edit. The status is disabled because a combo box has no read-only mode.
    if (def_.SomenteLeituraNaVisualizacao) {
        cbxStatus->setEnabled(!visualizando);
        edtDescricao->setReadOnly(visualizando);
    }
}

bool TfrmCadastroSimples::GravarInclusao()
{
    std::unique_ptr<TClassBase> r = NovoRegistro();
    CarregarObjeto(*r, def_.DefDBTabela, bdsPadrao);
    return dm_->Incluir(*r);
}

bool TfrmCadastroSimples::GravarAlteracao()
{
    std::unique_ptr<TClassBase> r = NovoRegistro();
    CarregarObjeto(*r, def_.DefDBTabela, bdsPadrao);
    return dm_->Alterar(*r);
}

bool TfrmCadastroSimples::ExcluirRegistro() { return dm_->Excluir(DataSet()->field("referencia").asString()); }

std::string TfrmCadastroSimples::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    // With DataPeloCadastro on, a "DateTime" filter searches the registration date whatever field
    // was asked for; other types keep their own field.
    if (def_.DataPeloCadastro && tipo == "DateTime") return "dataCadastro";
    return campo;
}
