// The registration screens against the stand-in server: salespeople's user link and session refresh, cost centres never edited, carriers' checks and vehicles, freight
// districts and the check list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "customer_routes.h"
#include "uFrmFreteTipo.h"
#include "uFrmTipoCliente.h"
#include "uFrmTransportadora.h"
#include "uFrmVendedor.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class TelasCadastroTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerCustomerRoutes(s); }

    // Runs the screen's insert (or the edit of the row with `ref`) up to its edit area.
    template <class T>
    void Editar(T& tela, std::int64_t ref = 0)
    {
        tela.btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
        if (ref == 0) {
            tela.btnInserirClick(nullptr);
            ASSERT_TRUE(tela.isEmInsersao);
            return;
        }
        tela.SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        tela.btnAlterarClick(nullptr);
        (void)QTest::qWaitFor([&] { return tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs);
    }
    // Saves with the confirmation answered yes; true when the screen left its edit mode.
    template <class T>
    bool Gravar(T& tela)
    {
        mensagens_->Responder(mrSim);
        tela.btnGravarClick(nullptr);
        (void)QTest::qWaitFor([&] { return !tela.isEmInsersao && !tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs);
        return !tela.isEmInsersao && !tela.isEmEdicao;
    }
};

// Exposes the checks of the screens.
struct Transportadora : TfrmTransportadora {
    using TfrmTransportadora::ValidarGravacao;
};

} // namespace

TEST_F(TelasCadastroTest, CentroDeCustoInseridoMasNuncaAlterado)
{
    TfrmCentroCusto tela;
    Editar(tela);
    EXPECT_EQ(tela.DataSet()->field("Status").asString(), "Ativo");
    EXPECT_GT(tela.DataSet()->field("DataCadastro").asDateTime(), 0);
    tela.edtCodigo->setText("01");
    tela.edtDescricao->setText("Loja");
    tela.DataSet()->field("Codigo").setAsString("01");
    tela.DataSet()->field("Descricao").setAsString("Loja");
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    ASSERT_GT(tela.DataSet()->field("Referencia").asInteger(), 0);   // the key the server returned
    tela.btnAlterarClick(nullptr);
    EXPECT_FALSE(tela.isEmEdicao);
    EXPECT_TRUE(Mostrou("Alteração não permitida"));

    // The silent look-up by its reference.
    const std::string ref = tela.DataSet()->field("Referencia").asString();
    TfrmCentroCusto apoio;
    const TRetornoApoioCentroCusto r = apoio.GetApoio(ref, false);
    EXPECT_EQ(r.Referencia, ref);
    EXPECT_EQ(r.Codigo, "01");
    EXPECT_EQ(r.Descricao, "Loja");

    // With an integration named in the settings, customer types offer no row options.
    sessao_.OrigemIntegracaoBaseEmpresa = "ERP";
    TfrmTipoCliente tipos;
    EXPECT_FALSE(tipos.getFOPcaoEditar());
    EXPECT_FALSE(tipos.getFOpcaoExcluir());
    EXPECT_FALSE(tipos.getFOpcaoVisualizar());
    sessao_.OrigemIntegracaoBaseEmpresa.clear();
    TfrmTipoCliente tipos2;
    EXPECT_TRUE(tipos2.getFOPcaoEditar());
}

TEST_F(TelasCadastroTest, VendedorComUsuarioUnicoEAtualizacaoDaSessao)
{
    const auto outro = servidor_->addUser(demo_.companyRef, "outro@demo.local", "Outro");
    Inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    Inserir("tipocliente", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    const auto ana = Inserir("vendedor", {{"nome", "Ana"}, {"usuario_Ref", outro.userRef}, {"status", "Ativo"},
                                          {"tipoCliente", "Sumido"}, {"multiplicadorPreco", 1.2}});
    TfrmVendedor tela;
    Editar(tela);
    EXPECT_EQ(tela.cbxTipoCliente->count(), 3);   // "Nenhum" and the two types
    EXPECT_EQ(tela.cbxTipoCliente->currentText(), "Nenhum");
    EXPECT_EQ(tela.DataSet()->field("TipoComissao").asString(), "Vendedor");

    // The other user is Ana's: leaving the input clears the link after the alert.
    tela.edtUsuario_Ref->setText(QString::number(outro.userRef));
    tela.edtUsuario_RefExit();
    EXPECT_TRUE(Mostrou("Usuário já cadastrado em outro vendedor."));
    EXPECT_TRUE(tela.DataSet()->field("Usuario_Ref").isNull());
    EXPECT_TRUE(tela.edtUsuario_Ref->text().isEmpty());

    // The logged-in user linked to a new salesperson: the session takes it up at once.
    mensagens_->Limpar();
    tela.edtUsuario_Ref->setText(QString::number(demo_.userRef));
    tela.edtUsuario_RefExit();
    EXPECT_FALSE(Mostrou("Usuário já cadastrado"));
    EXPECT_EQ(tela.DataSet()->field("Usuario_Ref").asInteger(), demo_.userRef);
    tela.DataSet()->field("Nome").setAsString("Bruno");
    tela.DataSet()->field("MultiplicadorPreco").setAsFloat(1.5);
    tela.edtNome->setText("Bruno");
    sessao_.NomeUsuario = "antes";
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    EXPECT_NE(sessao_.NomeUsuario, "antes");   // the user was read again into the session
    const auto bruno = tela.DataSet()->field("Referencia").asInteger();

    // Another user's salesperson saved: the session is left alone.
    sessao_.NomeUsuario = "antes";
    Editar(tela, ana);
    ASSERT_TRUE(tela.isEmEdicao);
    tela.DataSet()->field("Sobrenome").setAsString("Silva");
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    EXPECT_EQ(sessao_.NomeUsuario, "antes");

    // Unlinking the user from its own salesperson still refreshes (it was linked when editing began).
    Editar(tela, bruno);
    ASSERT_TRUE(tela.isEmEdicao);
    tela.edtUsuario_Ref->clear();
    tela.edtUsuario_RefExit();
    EXPECT_TRUE(tela.DataSet()->field("Usuario_Ref").isNull());
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    EXPECT_NE(sessao_.NomeUsuario, "antes");
}

TEST_F(TelasCadastroTest, TransportadoraChecaInscricaoEGravaVeiculos)
{
    Transportadora tela;
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    EXPECT_EQ(t->field("Status").asString(), "Ativo");
    EXPECT_EQ(t->field("Tipo").asString(), "Próprio");
    EXPECT_EQ(t->field("InscEstadual").asString(), "Isento");
    EXPECT_EQ(tela.DmTransportadoraVeiculo->Tabela().recordCount(), 0);

    struct Caso {
        const char *cnpj, *cpf, *ie, *esperado;
    };
    const Caso casos[] = {
        {"", "123.456.789-09", "Isento", ""},
        {"", "123.456.789-09", "Não Contribuinte", ""},
        {"", "123.456.789-09", "123456", "somente pode conter os valores"},
        {"12.345.678/0001-95", "", "", "deve conter valores"},
        {"12.345.678/0001-95", "", "123456", ""},
        {"12.345.678/0001-95", "123.456.789-09", "Isento", "Não é permitido o preecnhimento de CNPJ e CPF"},
    };
    for (const Caso& c : casos) {
        t->field("Cnpj").setAsString(c.cnpj);
        t->field("Cpf").setAsString(c.cpf);
        t->field("InscEstadual").setAsString(c.ie);
        const std::string m = tela.ValidarGravacao();
        if (std::string(c.esperado).empty()) EXPECT_EQ(m, "") << c.cnpj << c.cpf << c.ie;
        else EXPECT_NE(m.find(c.esperado), std::string::npos) << m;
    }

    t->field("Cnpj").setAsString("");
    t->field("Cpf").setAsString("123.456.789-09");
    t->field("InscEstadual").setAsString("Isento");
    t->field("RazaoSocial").setAsString("Leva e Traz");
    tela.edtRazaoSocial->setText("Leva e Traz");
    for (const char* placa : {"ABC1D23", "XYZ9Z99"}) {
        tela.btnVeiculoInserirClick();
        tela.DmTransportadoraVeiculo->Tabela().field("Placa").setAsString(placa);
        tela.DmTransportadoraVeiculo->Tabela().post();
    }
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    const auto veiculos = servidor_->records().read(demo_.companyRef, *qv::server::findTable("transportadora_Veiculo"), {});
    ASSERT_EQ(veiculos.size(), 2u);
    for (const std::string& v : veiculos) {
        EXPECT_NE(v.find("\"status\":\"Ativo\""), std::string::npos) << v;
        EXPECT_NE(v.find("\"transportadora_Ref\":1"), std::string::npos) << v;
    }

    // The postal-code look-up is not installed yet: the code counts as unknown.
    Editar(tela);
    tela.edtCep->setText("01310-100");
    tela.ValidarCep("01310-100", true);
    EXPECT_TRUE(Mostrou("CEP 01310-100 não encontrado na consulta de CEP. Preencha o endereço")) << Mensagens();
    EXPECT_TRUE(tela.edtLogradouro->isEnabled());
    EXPECT_TRUE(tela.DataSet()->field("Cep").asString().empty());
}

TEST_F(TelasCadastroTest, FreteProprioComBairrosEListaDeConferencia)
{
    TfrmFreteTipo tela;
    // the accessory commands added by the screen itself are shown and usable, also once opened
    QCoreApplication::processEvents();
    tela.show();
    for (QWidget* b : {static_cast<QWidget*>(tela.btnCheckListFrete), static_cast<QWidget*>(tela.btnCadastrarBairrosAusentes)}) {
        EXPECT_TRUE(b->isVisibleTo(&tela)) << b->objectName().toStdString();
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(tela.getIsAcessorio());
    EXPECT_TRUE(BotaoMostrado(tela.btnInserir));
    tela.hide();
    Editar(tela);
    EXPECT_TRUE(tela.pnlEndereco->isHidden());
    qv::MemTable* t = tela.DataSet();
    t->field("Descricao").setAsString("Entrega");
    tela.edtDescricao->setText("Entrega");
    t->field("TipoFrete").setAsString("Próprio");
    qv::MemTable& b = tela.DmFreteBairro->Tabela();
    b.field("Cidade").setAsString("Campinas");
    b.field("Bairro").setAsString("Centro");
    b.field("ValorFrete").setAsCurrency(Currency::fromDouble(5));
    tela.btnInserirEndClick();
    b.field("Cidade").setAsString("Campinas");
    b.field("Bairro").setAsString("Cambuí");
    b.post();
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    const auto bairros = servidor_->records().read(demo_.companyRef, *qv::server::findTable("FreteBairro"), {});
    ASSERT_EQ(bairros.size(), 2u);
    EXPECT_NE(bairros[0].find("\"descricao\":\"Campinas : Centro\""), std::string::npos) << bairros[0];
    EXPECT_NE(bairros[1].find("\"descricao\":\"Campinas : Cambuí\""), std::string::npos) << bairros[1];
    EXPECT_NE(bairros[1].find("\"status\":\"Ativo\""), std::string::npos);

    // Three customer districts without an entry: three red lines and a red title.
    const auto cliente = Inserir("empresa", {{"razaoSocial", "C"}, {"status", "Ativo"}});
    for (const char* bairro : {"Taquaral", "Guanabara", "Bosque"})
        Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"tipo", "Entrega"}, {"cidade", "Campinas"},
                                     {"bairro", bairro}, {"status", "Entrega"}});
    TfrmFreteTipoCheckList lista;
    lista.Limpar();
    lista.CornerButton1Click();
    ASSERT_EQ(lista.ListBox1->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lista.ListBox1->item(i)->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(lista.Label1->styleSheet().contains("#ff0000"));
    EXPECT_TRUE(lista.Label1->text().startsWith("Bairros do Cadastro - "));
    EXPECT_EQ(lista.lblStatus->text(), "Verificação Concluída");
}

// The pickers of routes and cost centres (the delivery order's "Rota", the record header's cost
// centre): a reference is found silently with the fields the callers read; a deleted or unknown
// one, or a value that is no reference, is not.
TEST_F(TelasCadastroTest, SeletoresDeRotaECentroDeCustoAchamPelaReferencia)
{
    RegistrarSeletoresCadastrosSimples();
    const std::int64_t rota = Inserir("Rota", {{"descricao", "Zona Norte"}, {"status", "Ativo"}});
    const std::int64_t apagada = Inserir("Rota", {{"descricao", "Antiga"}, {"status", "Ativo"}});
    servidor_->records().markDeleted(autor_, *qv::server::findTable("Rota"), apagada);
    const std::int64_t centro = Inserir("CentroCusto", {{"codigo", "1.02"}, {"descricao", "Loja"}, {"status", "Ativo"}});
    nlohmann::json linha;
    ASSERT_TRUE(SelecionarLinhaTabela("Rota", "Rota", nullptr, "referencia", std::to_string(rota), linha));
    EXPECT_EQ(CampoLinhaTabela(linha, "referencia"), std::to_string(rota));
    EXPECT_EQ(CampoLinhaTabela(linha, "Descricao"), "Zona Norte");
    ASSERT_TRUE(SelecionarLinhaTabela("CentroCusto", "Centro de Custo", nullptr, "referencia", std::to_string(centro), linha));
    EXPECT_EQ(CampoLinhaTabela(linha, "Codigo"), "1.02");
    EXPECT_EQ(CampoLinhaTabela(linha, "Descricao"), "Loja");
    for (const std::string& valor : {std::to_string(apagada), std::to_string(rota + 100), std::string("1 or 1=1")})
        EXPECT_FALSE(SelecionarLinhaTabela("Rota", "Rota", nullptr, "referencia", valor, linha)) << valor;
}
