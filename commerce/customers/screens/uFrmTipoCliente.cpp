/*
 * Sets up three small registration screens on the base TfrmCadastroSimples and registers routes
 * and cost centres as pickers. Each constructor hands the base its data module and table, then
 * calls Iniciar with the query path once its own widgets are in place. TfrmCentroCusto also
 * chooses between the local base and the service and adds a code field. Other screens reach the
 * pickers by table name, so RegistrarSeletoresCadastrosSimples has to run before they ask.
 */
#include "uFrmTipoCliente.h"

#include "uBaseLocalHook.h"
#include "uFuncoesAdicionais.h"
#include "uSeletorCadastro.h"
#include "uSeletorTabela.h"

TfrmTipoCliente::TfrmTipoCliente(QWidget* owner, TModoCriacao modo)
    : TfrmCadastroSimples(owner, modo, std::make_unique<TDmTipoCliente>(),
                          {"TipoCliente", TDmTipoCliente::kTabela, QStringLiteral("Cadastro Tipo Cliente")})
{
    setObjectName(QStringLiteral("TfrmTipoCliente"));
    setWindowTitle(QStringLiteral("Tipo Empresa"));
    Iniciar("TipoCliente/excluido=false&", true);
}

TfrmRota::TfrmRota(QWidget* owner, TModoCriacao modo)
    : TfrmCadastroSimples(owner, modo, std::make_unique<TDmRota>(), {"Rota", TDmRota::kTabela, QStringLiteral("Cadastro Rota")})
{
    setObjectName(QStringLiteral("TfrmRota"));
    setWindowTitle(QStringLiteral("Rota"));
    Iniciar("Rota/excluido=false&", true);
}

TfrmCentroCusto::TfrmCentroCusto(QWidget* owner, TModoCriacao modo)
    : TfrmCadastroSimples(owner, modo, std::make_unique<TDmCentroCusto>(),
                          {"CentroCusto", TDmCentroCusto::kTabela, QString(), false, false, false})
{
    setObjectName(QStringLiteral("TfrmCentroCusto"));
    setWindowTitle(QStringLiteral("CentroCusto"));
    edtCodigo = new QLineEdit(AreaEdicao());
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    SetTag(edtCodigo, 1);
    SetHint(edtCodigo, "Codigo");
    // Rows count from 0, so the code becomes the third row of the base's form.
    Formulario()->insertRow(2, QStringLiteral("Código"), edtCodigo);
    const bool local = TFuncoesAdicionais::AppBaseLocal();
    // The local table is prepared before Iniciar directs the screen to it, and only when the local
    // base exists and is open.
    if (local && GetBaseLocalDados() && GetBaseLocalDados()->Aberta())
        dm_->CriarTabelaLocal(TDmCentroCusto::kTabela, 1, "Descricao", "ultalteracao", false);
    // In local mode the path carries no filter on excluido and the second argument is false.
    Iniciar(local ? "CentroCusto/" : "CentroCusto/excluido=false&", !local);
    // Cost centres are inserted and deleted, never edited.
    setIsAlterar(false);
}

TRetornoApoioCentroCusto TfrmCentroCusto::GetApoio(const std::string& Id, bool Mostrar)
{
    TRetornoApoioCentroCusto r;
    vApoio = true;
    // Cleared before each look-up, because it is tested afterwards and a value left by an earlier
    // pick would count as a new one.
    vCarregaRetorno = false;
    // Shown for a pick; silent: the identifier searched by the first search field.
    const bool tomou = Mostrar ? CarregarGridPadrao(false, true, "", "", "", "", false, false)
                               : (!Id.empty() && dm_->BuscarPorPosicao("CentroCusto", 0, Id));
    qv::MemTable* t = DataSet();
    // Needs a current row as well as a result; otherwise the texts come back empty, which is how a
    // caller sees that nothing was taken.
    if ((tomou || vCarregaRetorno) && t && t->active() && t->recNo() > 0) {
        r.Referencia = t->field("Referencia").asString();
        r.Codigo = t->field("Codigo").asString();
        r.Descricao = t->field("Descricao").asString();
    }
    return r;
}

void RegistrarSeletoresCadastrosSimples()
{
    RegistrarSeletorTabela("Rota", [](QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        return SelecionarCadastro<TfrmRota, TDmRota>(campo, valor, linha, "descricao", "Rota", {"Descricao"});
    });
    // The search passes over the owner widget it is given; the cost centre's list has the code
    // beside the description, where the route's has the description alone.
    RegistrarSeletorTabela("CentroCusto", [](QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        return SelecionarCadastro<TfrmCentroCusto, TDmCentroCusto>(campo, valor, linha, "descricao", "Centro de Custo",
                                                                    {"Codigo", "Descricao"});
    });
}
