// The customer screen against the stand-in server: the checks before saving, the address rules,
// the aggregate save, the look-ups and the company picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "customer_routes.h"
#include "lookup_routes.h"
#include "uConsultasCadastro.h"
#include "uEncaixeTela.h"
#include "uFrmEmpresa.h"
#include <QScrollArea>
#include "uMemTableModel.h"
#include "uSeletorMunicipio.h"
#include "uSeletorTabela.h"
#include "datetime.h"
#include "text.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

// Brings two members of the screen into public reach, so the tests can run the save checks without
// a save and bind the inputs at a chosen moment. Tests that need neither use TfrmEmpresa directly.
struct Empresa : TfrmEmpresa {
    using TfrmEmpresa::ValidarGravacao;
    using TfrmEmpresa::VincularCampos;
};

// Canned answers for the postal-code and company-number look-ups.
class TConsultaFixa : public IConsultaCadastro {
public:
    TEnderecoCep BuscarCep(const std::string& Cep) override
    {
        // The state comes in lower case and the district is empty on purpose: the tests expect
        // "SP" on the screen and the district input left open. A code without "13010" gets an
        // empty answer, which the screen treats as not found.
        if (Cep.find("13010") != std::string::npos) return {"Rua Barão de Jaguara", "", "Campinas", "sp", "3509502"};
        return {};
    }
    TDadosCnpj ConsultarCnpj(const std::string& Cnpj) override
    {
        // The comparison is with bare digits, so the screen has to strip the punctuation of
        // "11.222.333/0001-81" before it asks. Every other number throws, which plays a look-up
        // that is out of order.
        if (Cnpj != "11222333000181") throw std::runtime_error("fora do ar");
        // The postal code has only seven digits, as happens when a leading zero is lost; the tests
        // expect it back as "01310-100".
        return {"Acme Ltda", "Rua", "das Flores", "10", "", "Centro", "São Paulo", "sp", "1310100", "1133334444",
                "Acme", "4711302"};
    }
};

class EmpresaTelaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerCustomerRoutes(s);
        qv::server::registerLookupRoutes(s);
    }
    // The look-up is a setting of the whole program, so it is removed after each test, before the
    // base class takes the server down.
    void TearDown() override
    {
        DefinirConsultaCadastro(nullptr);
        TesteDadosServidor::TearDown();
    }

    // Opens the record `ref` for editing, or a new one when `ref` is 0. The ASSERTs end only this
    // helper, not the test that called it, which is why callers often check isEmEdicao again
    // before they go on.
    void Editar(TfrmEmpresa& tela, std::int64_t ref = 0)
    {
        tela.btnBuscarNovoClick(nullptr);
        // The search runs in the background; the search button is enabled again when it has ended,
        // and only then can a row be selected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
        if (ref == 0) {
            tela.btnInserirClick(nullptr);
            ASSERT_TRUE(tela.isEmInsersao);
            return;
        }
        tela.SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        tela.btnAlterarClick(nullptr);
        // Entering the edit is asynchronous as well, while an insertion is in force as soon as its
        // click returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs));
    }
    // Saves through the button and tells whether the screen left its edit state. A refused save
    // keeps the record open, so the wait runs to its limit and the answer is false.
    bool Gravar(TfrmEmpresa& tela)
    {
        // The answer to the confirmation has to be queued before the click, because the question
        // is asked while the click is handled.
        mensagens_->Responder(mrSim);
        tela.btnGravarClick(nullptr);
        (void)QTest::qWaitFor([&] { return !tela.isEmInsersao && !tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs);
        return !tela.isEmInsersao && !tela.isEmEdicao;
    }
    // Returns the stored addresses as JSON text, so tests can search them for a "key":"value" pair
    // without parsing.
    std::vector<std::string> Enderecos() const
    {
        return servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa_endereco"), {});
    }
};

} // namespace

TEST_F(EmpresaTelaTest, ChecagensAntesDeGravar)
{
    // Holds the CNPJ that the second case types for a new company, stored as digits only while the
    // case types it with punctuation.
    const auto quinze = Inserir("empresa", {{"razaoSocial", "Quinze"}, {"status", "Ativo"}, {"cnpj", "11222333000181"},
                                            {"inscEstadual", "Isento"}, {"tipo", "Cliente"}});
    Empresa tela;
    Editar(tela);
    // The values a new record starts with, before anything is typed. One "Principal" address
    // already exists, so the user never has to create it.
    EXPECT_EQ(tela.DataSet()->field("Status").asString(), "Ativo");
    EXPECT_EQ(tela.DataSet()->field("TipoConsumidor").asString(), "2 - Automático");
    EXPECT_EQ(tela.Enderecos().field("Tipo").asString(), "Principal");
    ASSERT_EQ(tela.cbxTipo->count(), 2);   // no customer types registered
    EXPECT_EQ(tela.cbxTipo->itemText(0), "Cliente");
    EXPECT_EQ(tela.cbxTipo->itemText(1), "Fornecedor");

    struct Caso {
        const char *cnpj, *cpf, *ie, *esperado;
    };
    // Each row is typed into the three inputs of the same open record. An empty expected text
    // means the check must let the record through; otherwise the text has to appear somewhere in
    // the message.
    const Caso casos[] = {
        {"", "", "Isento", "Preencha o CNPJ ou o CPF para gravar a empresa"},
        {"11.222.333/0001-81", "", "Isento", "CNPJ já está cadastrado na base de dados."},
        {"12.345.678/0001-95", "123.456.789-09", "Isento", "Não é permitido o preecnhimento de CNPJ e CPF"},
        // The fifth check's text replaces the fourth's.
        {"12.345.678/0001-95", "", "", "Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida."},
        {"12.345.678/0001-95", "", "123456", ""},
        {"", "123.456.789-09", "Não Contribuinte", ""},
    };
    for (const Caso& c : casos) {
        tela.edtCnpj->setText(c.cnpj);
        tela.edtCpf->setText(c.cpf);
        tela.cbxInscEstadual->setCurrentText(c.ie);
        const std::string m = tela.ValidarGravacao();
        // For a valid case the message must be exactly empty: searching for "" would succeed in
        // any message.
        if (std::string(c.esperado).empty()) EXPECT_EQ(m, "") << c.cnpj << c.cpf << c.ie;
        else EXPECT_NE(m.find(c.esperado), std::string::npos) << c.cnpj << "|" << m;
    }
    // With this permission a company without CNPJ and CPF is accepted, the very input that the
    // first case refuses.
    tela.PermitirEmpresaSemRestricao = true;
    tela.edtCnpj->clear();
    tela.edtCpf->clear();
    EXPECT_EQ(tela.ValidarGravacao(), "");
    tela.btnCancelarClick(nullptr);

    // The company itself keeps its own number.
    Editar(tela, quinze);
    // The stored digits come back unformatted; this is the number refused above as a duplicate for
    // a new company.
    ASSERT_EQ(tela.edtCnpj->text(), "11222333000181");
    EXPECT_EQ(tela.ValidarGravacao(), "");
}

TEST_F(EmpresaTelaTest, EnderecosEGravacaoDoConjunto)
{
    Empresa tela;
    // Allows a duplicate company, so this test depends on the address rules and not on the check
    // of the number.
    tela.PermitirEmpresaDuplicada = true;
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    t->field("RazaoSocial").setAsString("Padaria Sol");
    t->field("Cpf").setAsString("123.456.789-09");
    t->field("InscEstadual").setAsString("Não Contribuinte");
    qv::MemTable& a = tela.Enderecos();
    for (auto [campo, valor] : {std::pair{"Logradouro", "Rua A"}, {"Numero", "1"}, {"Bairro", "Centro"},
                                {"Cidade", "Campinas"}, {"Cep", "13010-000"}})
        a.field(campo).setAsString(valor);
    // The new record came with its "Principal" row, so this insertion becomes the "Cobrança" one
    // and leaves it as the current row, which the next loop fills.
    tela.btnInserirEndClick();   // billing
    EXPECT_EQ(a.field("Tipo").asString(), "Cobrança");
    for (auto [campo, valor] : {std::pair{"Logradouro", "Rua B"}, {"Numero", "2"}, {"Bairro", "Centro"},
                                {"Cidade", "Campinas"}, {"Cep", "13010-001"}})
        a.field(campo).setAsString(valor);
    // A third address is refused with a message and no row is added, so the count stays at 2.
    tela.btnInserirEndClick();
    EXPECT_TRUE(Mostrou("Permitido somente um endereço de \"Principal\" e um de \"Cobrança\"."));
    EXPECT_EQ(a.recordCount(), 2);
    // Back to the main address, because the delete button acts on the current row.
    a.first();
    tela.btnExcluirEndClick();
    EXPECT_TRUE(Mostrou("Endereço \"Principal\" Obrigatório. Não pode ser excluído."));
    // Two delivery addresses, one without a street: only the other is sent.
    for (const char* rua : {"Rua Entrega", ""}) {
        // Delivery addresses live in a list of their own. Inserting opens their inputs, and the
        // click on the list further down closes them again.
        tela.lblbtnInserirEntregaClick();
        EXPECT_TRUE(tela.edtEntregaLogradouro->isEnabled());
        qv::MemTable& e = tela.Entregas();
        e.field("Logradouro").setAsString(rua);
        e.field("Cidade").setAsString("Campinas");
        // Stores the row before the list is clicked, so the pass with the empty street also leaves
        // a row behind for the save to sort out.
        e.post();
        tela.lvwEmpresaEntregaClick();
        EXPECT_FALSE(tela.edtEntregaLogradouro->isEnabled());
    }
    // The inputs get the same values as the row, so that reading either side at the save gives the
    // same company.
    tela.edtRazaoSocial->setText("Padaria Sol");
    tela.edtCpf->setText("123.456.789-09");
    tela.cbxInscEstadual->setCurrentText("Não Contribuinte");
    // The billing row is current after the insertions. The main address is made current and put
    // into edit before the inputs are bound to it.
    a.first();
    a.edit();
    tela.VincularCampos();
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    auto enderecos = Enderecos();
    // Main, billing and one delivery address: four rows were on the screen, and the delivery row
    // without a street was not sent.
    ASSERT_EQ(enderecos.size(), 3u);
    int principal = 0, cobranca = 0, entrega = 0;
    for (const std::string& e : enderecos) {
        principal += e.find("\"tipo\":\"Principal\"") != std::string::npos;
        cobranca += e.find("\"tipo\":\"Cobrança\"") != std::string::npos;
        // A delivery address is told by its status, not by its type, and the street shows that the
        // filled one of the two was kept.
        entrega += e.find("\"status\":\"Entrega\"") != std::string::npos && e.find("Rua Entrega") != std::string::npos;
    }
    EXPECT_EQ(principal, 1);
    EXPECT_EQ(cobranca, 1);
    EXPECT_EQ(entrega, 1);

    // Edited again: the stored delivery address is not sent twice; deleting the billing address
    // leaves the main one.
    const auto ref = servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa"), {}).size();
    // `ref` holds the number of companies, not a key. With a single company in a fresh store its
    // key is 1, which the next step uses.
    ASSERT_EQ(ref, 1u);
    Editar(tela, 1);
    ASSERT_TRUE(tela.isEmEdicao);
    // The stored rows are split again when they are read: main and billing in one list, the
    // delivery address in the other.
    EXPECT_EQ(tela.Enderecos().recordCount(), 2);
    EXPECT_EQ(tela.Entregas().recordCount(), 1);
    // The billing address is the last of the two rows; unlike the main one it may be deleted.
    tela.Enderecos().last();
    tela.btnExcluirEndClick();
    EXPECT_EQ(tela.Enderecos().recordCount(), 1);
    EXPECT_EQ(tela.Enderecos().field("Tipo").asString(), "Principal");
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    enderecos = Enderecos();
    int entregas = 0;
    for (const std::string& e : enderecos) entregas += e.find("Rua Entrega") != std::string::npos;
    // The second save sends the whole company again, so a delivery address sent as new would be
    // stored twice and give 2 here.
    EXPECT_EQ(entregas, 1);
}

// A supplier as the XML import registers it ("Fornecedor", no customer types of the shop's own):
// the screen shows it as a supplier and a save keeps it one.
TEST_F(EmpresaTelaTest, FornecedorContinuaFornecedor)
{
    // The shop has no customer types here, so the type box offers just its two built-in entries,
    // and "Fornecedor" has to be found among them.
    const std::int64_t ref = Inserir("empresa", {{"razaoSocial", "FIMATEC TEXTIL LTDA"}, {"status", "Ativo"},
                                                 {"cnpj", "58.716.523/0001-19"}, {"inscEstadual", "112006603110"},
                                                 {"tipo", "Fornecedor"}, {"tipoConsumidor", "0 - Normal"}});
    Inserir("empresa_endereco", {{"empresa_Ref", ref}, {"tipo", "Principal"}, {"logradouro", "Rua Joaquim Carlos"},
                                 {"numero", "1200"}, {"bairro", "Pari"}, {"cidade", "Sao Paulo"}, {"estado", "SP"},
                                 {"status", "Ativo"}});
    Empresa tela;
    tela.PermitirEmpresaSemRestricao = true;
    Editar(tela, ref);
    ASSERT_TRUE(tela.isEmEdicao);
    EXPECT_EQ(tela.cbxTipo->currentText(), "Fornecedor");
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    // Read from the server's store and not from the screen, since the screen could go on showing a
    // type that the save had changed.
    const auto gravada = servidor_->records().get(demo_.companyRef, *qv::server::findTable("empresa"), ref);
    ASSERT_TRUE(gravada.has_value());
    EXPECT_EQ(gravada->value("tipo", ""), "Fornecedor") << gravada->dump();
}

TEST_F(EmpresaTelaTest, EntregasQueNaoSeLeemSaoDitas)
{
    const std::int64_t cliente = Inserir("empresa", {{"razaoSocial", "Mercado Bom"}, {"status", "Ativo"}});
    Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"logradouro", "Rua Principal"}, {"tipo", "Principal"}});
    Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"logradouro", "Rua da Entrega"}, {"tipo", "Entrega"},
                                 {"status", "Entrega"}});
    // Only requests whose address holds "status=entrega" fail. The company and its other addresses
    // are still read, so the edit opens as usual.
    servidor_->injectFault(qv::server::Fault::status500("GET", "status=entrega", 0));
    Empresa tela;
    Editar(tela, cliente);
    // An empty list looks just like a customer without delivery addresses, hence the message that
    // has to come with it.
    EXPECT_EQ(tela.Entregas().recordCount(), 0);
    EXPECT_TRUE(Mostrou("Os endereços de entrega deste cadastro não foram lidos do servidor")) << Mensagens();
    servidor_->clearFaults();
    int entregas = 0;
    for (const std::string& e : Enderecos()) entregas += e.find("Rua da Entrega") != std::string::npos;
    // The failed read changes nothing on the server: the address is still stored, once.
    EXPECT_EQ(entregas, 1);
}

// The program's look-up against the stand-in's own sample: its CNPJ fills the form; a number the
// service has no data for says so, instead of calling it an error of the look-up.
TEST_F(EmpresaTelaTest, ConsultaDeCnpjPeloServidor)
{
    // Uses the look-up that asks the server, through the routes registered by the fixture, instead
    // of the canned answers of the other tests.
    DefinirConsultaCadastro(NovaConsultaCadastroServidor());
    Empresa tela;
    Editar(tela);
    struct Caso {
        const char* cnpj;
        const char* razao;     // filled in; empty: nothing filled
        const char* mensagem;
    } casos[] = {
        {"11.222.333/0001-81", "EMPRESA DE DEMONSTRACAO LTDA", "não preenhe a INSCRIÇÃO ESTADUAL"},
        {"11.444.777/0001-61", "", "O serviço de consulta não tem dados para este CNPJ."},
    };
    for (const Caso& c : casos) {
        // Cleared for each case, so that a message of the first number cannot satisfy the check of
        // the second.
        mensagens_->Limpar();
        // The name is emptied first. In the second case it must still be empty afterwards, which
        // shows that nothing was filled in.
        tela.DataSet()->field("RazaoSocial").setAsString("");
        tela.edtCnpj->setText(c.cnpj);
        mensagens_->Responder(mrSim);
        tela.ConsultarCnpj();
        EXPECT_EQ(tela.DataSet()->field("RazaoSocial").asString(), c.razao) << c.cnpj;
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
    }
    // Checked after both cases: the address from the first number is still there, so the number
    // without data did not wipe it.
    EXPECT_EQ(tela.Enderecos().field("Cep").asString(), "01310-100");
    // the stand-in's postal-code look-up gives the municipality code with the address
    tela.edtEnderecoCep->setText("01310-100");
    tela.ValidarCep("01310-100", true);
    EXPECT_EQ(tela.Enderecos().field("Cod_Munic").asString(), "3550308");
}

TEST_F(EmpresaTelaTest, ConsultasDeCepECnpj)
{
    DefinirConsultaCadastro(std::make_shared<TConsultaFixa>());
    Empresa tela;
    Editar(tela);
    // A postal code whose answer has no district: only the district stays open.
    tela.edtEnderecoCep->setText("13010-000");
    tela.ValidarCep("13010-000", true);
    // The canned answer says "Campinas" and "sp"; the screen stores both in capitals.
    EXPECT_EQ(tela.Enderecos().field("Cidade").asString(), "CAMPINAS");
    EXPECT_EQ(tela.Enderecos().field("Estado").asString(), "SP");
    EXPECT_EQ(tela.Enderecos().field("Cod_Munic").asString(), "3509502");   // the invoice's recipient municipality
    // Filled inputs are closed in two ways: the city is disabled, while the street stays enabled
    // and becomes read-only. A check on one of the two properties alone would miss the other.
    EXPECT_FALSE(tela.edtEnderecoCidade->isEnabled());
    EXPECT_TRUE(tela.edtEnderecoBairro->isEnabled());
    EXPECT_TRUE(tela.edtEnderecoLogradouro->isReadOnly());
    // Unknown to the look-up, or mistyped: the alert says which, and every input is open again
    // for the address to be typed.
    const std::pair<const char*, const char*> desconhecidos[] = {
        {"99999-999", "CEP 99999-999 não encontrado na consulta de CEP. Preencha o endereço (logradouro, bairro, cidade e "
                      "estado) à mão."},
        {"9999-99", "CEP Inválido. Informe os 8 dígitos do CEP, ou deixe-o em branco e preencha o endereço à mão."},
    };
    for (const auto& [cep, aviso] : desconhecidos) {
        // Each round starts with a code that is found, which closes the inputs. Without it they
        // would be open already, and the checks below would prove nothing.
        tela.ValidarCep("13010-000", true);
        ASSERT_FALSE(tela.edtEnderecoCidade->isEnabled());
        mensagens_->Limpar();
        tela.ValidarCep(cep, true);
        EXPECT_TRUE(Mostrou(aviso)) << cep << "\n" << Mensagens();
        EXPECT_TRUE(tela.edtEnderecoCidade->isEnabled()) << cep;
        EXPECT_TRUE(tela.edtEnderecoLogradouro->isEnabled()) << cep;
        EXPECT_FALSE(tela.edtEnderecoLogradouro->isReadOnly()) << cep;
    }

    // The company number fills the names and the address, the postal code with its leading zero.
    tela.edtCnpj->setText("11.222.333/0001-81");
    mensagens_->Responder(mrSim);
    tela.ConsultarCnpj();
    EXPECT_EQ(tela.DataSet()->field("RazaoSocial").asString(), "ACME LTDA");
    // The canned "1310100" is filled up to eight digits and then formatted: 01310100 becomes
    // 01310-100.
    EXPECT_EQ(tela.Enderecos().field("Cep").asString(), "01310-100");
    EXPECT_EQ(tela.DataSet()->field("Cnae").asString(), "4711302");
    // The answer gives the kind of street and its name apart, "Rua" and "das Flores"; the screen
    // joins them with one space.
    EXPECT_EQ(tela.Enderecos().field("Logradouro").asString(), "RUA DAS FLORES");
    EXPECT_TRUE(Mostrou("não preenhe a INSCRIÇÃO ESTADUAL"));
    tela.edtCnpj->setText("99.999.999/0001-99");
    mensagens_->Responder(mrSim);
    // The canned look-up throws for this number. The exception has to end in a message and must
    // not leave the button's handler.
    tela.ConsultarCnpj();
    EXPECT_TRUE(Mostrou("Erro ao Consultar CNPJ."));

    // A CPF makes the company a final consumer without state registration.
    tela.edtCpf->setText("123.456.789-09");
    // Setting the text in code does not move the focus, so the exit handler is called by hand.
    tela.edtCpfExit();
    EXPECT_EQ(tela.DataSet()->field("InscEstadual").asString(), "Não Contribuinte");
    EXPECT_EQ(tela.DataSet()->field("TipoConsumidor").asString(), "1 - Consumidor Final");
    // ISS retention needs a municipal registration.
    tela.cbxReterIss->setCurrentIndex(1);
    EXPECT_TRUE(Mostrou("Empresa sem Inscrição Municipal não pode reter ISS."));
    // The refused choice is taken back: the box returns to its first entry and does not keep
    // showing a retention that is not allowed.
    EXPECT_EQ(tela.cbxReterIss->currentIndex(), 0);
}

TEST_F(EmpresaTelaTest, SeletorDeEmpresaPelaReferencia)
{
    const auto ref = Inserir("empresa", {{"razaoSocial", "Fornecedor X"}, {"status", "Ativo"}});
    RegistrarTelasClientes();
    nlohmann::json linha;
    // With the column and the value given, the row is found directly, so the test needs no answer
    // from a user.
    ASSERT_TRUE(SelecionarLinhaTabela("Empresa", "Empresa", nullptr, "referencia", std::to_string(ref), linha));
    EXPECT_EQ(CampoLinhaTabela(linha, "RazaoSocial"), "Fornecedor X");
    EXPECT_EQ(CampoLinhaTabela(linha, "referencia"), std::to_string(ref));
    // Zero, a key that does not exist and a text that merely begins with a number all have to
    // fail. "1 or 1=1" must not be read as company 1.
    for (const char* v : {"0", "999", "1 or 1=1"})
        EXPECT_FALSE(SelecionarLinhaTabela("Empresa", "Empresa", nullptr, "referencia", v, linha)) << v;
    // Removes the hooks that RegistrarTelasClientes installed, as they would otherwise stay for
    // the tests that follow.
    RegistrarSeletorTabela("Empresa", {});
    DefinirImportacaoPlanilhaEmpresa({});
}

TEST_F(EmpresaTelaTest, CapturaDaTela)
{
    Inserir("empresa", {{"razaoSocial", "Mercado Bom Preço"}, {"status", "Ativo"}, {"cnpj", "11222333000181"}});
    // Only the picture is wanted here: the list is loaded, an insertion opened and cancelled, and
    // the screen is drawn as it stands after that.
    TfrmEmpresa tela;
    tela.resize(1100, 800);
    Editar(tela);
    tela.btnCancelarClick(nullptr);
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    // The environment variable wins; without it the folder fixed at build time is used. It is
    // created when absent, since saving the picture does not create folders.
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela.grab().save(QString::fromStdString(pasta + "/tela_empresa.png")));
}

TEST_F(EmpresaTelaTest, VendedorERotaPeloCodigo)
{
    // An inactive salesperson can still be chosen, but the name carries "(Inativo)" and is shown
    // in red; the active one gets the plain name in black.
    const auto ana = Inserir("vendedor", {{"nome", "Ana"}, {"status", "Inativo"}});
    const auto bia = Inserir("vendedor", {{"nome", "Bia"}, {"status", "Ativo"}});
    const auto norte = Inserir("rota", {{"descricao", "Norte"}, {"status", "Ativo"}});
    TfrmEmpresa tela;
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    tela.edtVendedor_Ref->setText(QString::number(ana));
    tela.SelecionarVendedor(false);
    EXPECT_EQ(t->field("Vendedor_Ref").asInteger(), ana);
    EXPECT_EQ(t->field("DescricaoVendedor").asString(), "Ana (Inativo)");
    EXPECT_TRUE(tela.edtDescricaoVendedor->styleSheet().contains("FF0000"));
    tela.edtVendedor_Ref->setText(QString::number(bia));
    tela.SelecionarVendedor(false);
    EXPECT_EQ(t->field("DescricaoVendedor").asString(), "Bia");
    EXPECT_TRUE(tela.edtDescricaoVendedor->styleSheet().contains("000000"));
    // An empty, zero or unknown code clears the salesperson chosen before. The reference has to
    // become null and not 0, so that the row points to nobody.
    for (const char* codigo : {"", "0", "999"}) {
        tela.edtVendedor_Ref->setText(codigo);
        tela.SelecionarVendedor(false);
        EXPECT_TRUE(t->field("Vendedor_Ref").isNull()) << codigo;
        EXPECT_EQ(t->field("DescricaoVendedor").asString(), "") << codigo;
    }
    // The route follows the same path as the salesperson: code in the input, then the selection,
    // then the description in the row.
    tela.edtRota_Ref->setText(QString::number(norte));
    tela.SelecionarRota(false);
    EXPECT_EQ(t->field("DescricaoRota").asString(), "Norte");
}

TEST_F(EmpresaTelaTest, FormasDePagamentoAtivasComDescricao)
{
    Inserir("tipodocumento", {{"descricao", "Dinheiro"}, {"status", "Ativo"}});
    Inserir("tipodocumento", {{"descricao", "Cheque"}, {"status", "Inativo"}});
    Inserir("tipodocumento", {{"descricao", "  "}, {"status", "Ativo"}});
    Inserir("tipodocumento", {{"descricao", "Boleto"}, {"status", "ativo"}});
    TfrmEmpresa tela;
    // The box is filled while the screen is built, without a search or an edit. It holds an empty
    // entry and two of the four rows: "Cheque" is inactive and the third has a blank description.
    // The status "ativo" in small letters still counts.
    ASSERT_EQ(tela.cbxTipoDocumentoPadrao->count(), 3);
    EXPECT_EQ(tela.cbxTipoDocumentoPadrao->itemText(0), "");
    EXPECT_EQ(tela.cbxTipoDocumentoPadrao->itemText(1), "Dinheiro");
    EXPECT_EQ(tela.cbxTipoDocumentoPadrao->itemText(2), "Boleto");
}

TEST_F(EmpresaTelaTest, UsoEmbutidoECadastroRapido)
{
    TfrmEmpresa sozinha;
    sozinha.Zerar();
    EXPECT_FALSE(BotaoMostrado(sozinha.btnInserirR));
    // Created in this mode the screen is used from inside another one and shows its quick buttons,
    // which the screen created on its own above keeps hidden.
    TfrmEmpresa tela(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    tela.Zerar();
    for (QFrame* b : {tela.btnInserirR, tela.btnMovimento, tela.btnUltimasVendasR}) {
        EXPECT_TRUE(BotaoMostrado(b));
        EXPECT_TRUE(b->isEnabled());
    }
    tela.SetVisualizar(true);
    EXPECT_TRUE(tela.pnlPesquisa->isHidden());
    tela.SetVisualizar(false);

    // Offline the quick registration does not open.
    auto anterior = PodeExecutarRotinaOnline();
    PodeExecutarRotinaOnline() = [] { return false; };
    tela.lblbtnInserirRClick();
    tela.lblbtnMovimentoClick();
    PodeExecutarRotinaOnline() = anterior;
    // No row is selected, yet that complaint must not appear: being offline is checked first and
    // ends the command.
    EXPECT_FALSE(Mostrou("Selecione um registro válido"));
    EXPECT_TRUE(Mostrou("O sistema está rodando offline. Rotina não permitida offline."));
    EXPECT_TRUE(tela.rtgCadastroRapido->isHidden());

    tela.lblbtnInserirRClick();
    ASSERT_FALSE(tela.rtgCadastroRapido->isHidden());
    EXPECT_EQ(tela.cbxRInscEstadual->currentText(), "Não Contribuinte");
    tela.PermitirEmpresaSemRestricao = true;   // the address checks are another table's
    struct Caso {
        const char *cnpj, *ie, *esperado;
    };
    // The quick registration accepts a customer without any number here, because the restriction
    // is lifted, but it still wants a state registration from the list and a filled one beside a
    // CNPJ.
    const Caso casos[] = {
        {"", "Não Contribuinte", ""},
        {"", "", "somente pode conter os valores"},
        {"12.345.678/0001-95", "Isento", ""},
        {"12.345.678/0001-95", "", "Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida."},
    };
    tela.edtRRazaoSocial->setText("Cliente Balcão");
    for (const Caso& c : casos) {
        tela.edtRCnpj->setText(c.cnpj);
        tela.cbxRInscEstadual->setCurrentText(c.ie);
        const std::string m = tela.ValidarCadastroRapido();
        if (std::string(c.esperado).empty()) EXPECT_EQ(m, "") << c.cnpj << "|" << c.ie;
        else EXPECT_NE(m.find(c.esperado), std::string::npos) << m;
    }
    // The restriction is back, so the address counts again. The first missing part is named: the
    // street, and once street, number and district are filled, the city.
    tela.PermitirEmpresaSemRestricao = false;
    tela.edtRCnpj->clear();
    tela.edtRCpf->setText("123.456.789-09");
    tela.cbxRInscEstadual->setCurrentText("Não Contribuinte");
    EXPECT_EQ(tela.ValidarCadastroRapido(), "Gravação abortada. Preencha o LOGRADOURO para gravar a empresa");
    tela.edtRLogradouro->setText("Rua Um");
    tela.edtRNumero->setText("5");
    tela.edtRBairro->setText("Centro");
    EXPECT_EQ(tela.ValidarCadastroRapido(), "Gravação abortada. Preencha a CIDADE para gravar a empresa");
    tela.edtRCidade->setText("Campinas");
    tela.edtRCep->setText("13010-000");
    tela.cbxREstado->setCurrentText("SP");
    EXPECT_EQ(tela.ValidarCadastroRapido(), "");

    // The answer to the confirmation is queued, then the save ends the insertion and hides the
    // panel, which is what the next lines wait for.
    mensagens_->Responder(mrSim);
    tela.lblbtnRGravarClick();
    (void)QTest::qWaitFor([&] { return !tela.isEmInsersao; }, qv::teste::kLimiteEsperaMs);
    EXPECT_TRUE(tela.rtgCadastroRapido->isHidden()) << Mensagens();
    const auto empresas = servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa"), {});
    ASSERT_EQ(empresas.size(), 1u);
    EXPECT_NE(empresas[0].find("Cliente Balcão"), std::string::npos);
    // The address typed in the quick panel is stored together with the company, and just once.
    EXPECT_EQ(Enderecos().size(), 1u);

    // "Cancelar" leaves the list mode with nothing pending.
    tela.lblbtnInserirRClick();
    // Cancelling must end the insertion that opening the panel started; a pending one would keep
    // the list's buttons disabled.
    tela.lblbtnRCancelarClick();
    EXPECT_TRUE(tela.rtgCadastroRapido->isHidden());
    EXPECT_FALSE(tela.isEmInsersao);
    EXPECT_TRUE(tela.btnInserirR->isEnabled());
}

TEST_F(EmpresaTelaTest, BaseLocalSemReferenciaAvisaAEtapa)
{
    // Switches the session to the local mirror, where a customer saved on the server has to be
    // copied to the local base afterwards.
    BaseLocal();
    TfrmEmpresa tela;
    // Reference 0 means that the server did not give the key back. The customer is saved already,
    // so the text reports a pending copy and not a failed save.
    tela.SincronizarClienteGravado(0);
    EXPECT_TRUE(Mostrou("Cliente gravado no servidor. Sincronizacao local pendente: Referencia do cliente gravado nao retornada."))
        << Mensagens();
    mensagens_->Limpar();
    const auto ref = Inserir("empresa", {{"razaoSocial", "Sincronizada"}, {"status", "Ativo"}});
    Inserir("empresa_endereco", {{"empresa_Ref", ref}, {"tipo", "Principal"}, {"cidade", "Campinas"}, {"status", "Ativo"}});
    // With a real reference the company and its address can be read back, and no pending copy is
    // reported.
    tela.SincronizarClienteGravado(ref);
    EXPECT_FALSE(Mostrou("Sincronizacao local pendente")) << Mensagens();
}

namespace {

// Municipalities for the tests: "CAMPINAS" in SP only; "CAMP" answers with another name; "SEM UF"
// answers without a state.
class TMunicipiosFixos : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string& Cidade, const std::string&, bool, TMunicipioEscolhido& m) override
    {
        // Compared in capitals, so the answer does not depend on how the screen or the test writes
        // the city.
        const std::string c = qv::toUpperAscii(Cidade);
        // "CAMP" is answered with the name CAMPINAS, which differs from what was typed. That
        // difference is what leads the screen to call the city invalid.
        if (c == "CAMPINAS" || c == "CAMP") m = {"CAMPINAS", "SP", {"SP"}, ""};
        else if (c == "SEM UF") m = {"SEM UF", "", {}, ""};
        else return false;
        return true;
    }
};

} // namespace

// The municipality picked gives the address its code, replacing the one a CEP look-up left
// (a São Paulo CEP, then Belo Horizonte picked by hand); a city typed over empties it.
class TMunicipiosComCodigo : public ISeletorMunicipio {
public:
    bool Selecionar(QWidget*, const std::string& Cidade, const std::string&, bool, TMunicipioEscolhido& m) override
    {
        // Knows one city only, so the code of Campinas seen in the tests can come from nowhere but
        // the postal code look-up.
        if (qv::toUpperAscii(Cidade) != "BELO HORIZONTE") return false;
        m = {"BELO HORIZONTE", "MG", {"MG"}, "3106200"};
        return true;
    }
};

TEST_F(EmpresaTelaTest, CidadeEscolhidaDaOCodigoDoMunicipio)
{
    DefinirConsultaCadastro(std::make_shared<TConsultaFixa>());
    DefinirSeletorMunicipio(std::make_shared<TMunicipiosComCodigo>());
    Empresa tela;
    Editar(tela);
    tela.ValidarCep("13010-000", true);
    ASSERT_EQ(tela.Enderecos().field("Cod_Munic").asString(), "3509502");
    // The postal code look-up closed the city input; it is opened by hand so that another city can
    // be entered.
    tela.edtEnderecoCidade->setEnabled(true);
    tela.edtEnderecoCidade->setText(QStringLiteral("Belo Horizonte"));
    EXPECT_EQ(tela.ValidarCidade(true), "");
    // The old code 3509502 must be gone: a row with Belo Horizonte as its city and the code of
    // Campinas would name two municipalities.
    EXPECT_EQ(tela.Enderecos().field("Cod_Munic").asString(), "3106200");
    EXPECT_EQ(tela.cbxEnderecoEstado->currentText(), QStringLiteral("MG"));
    tela.edtEnderecoCidade->selectAll();
    // Real key presses are needed: QLineEdit emits textEdited for them and not for setText, and
    // only typing by a user should drop the code.
    QTest::keyClicks(tela.edtEnderecoCidade, QStringLiteral("Contagem"));
    EXPECT_EQ(tela.Enderecos().field("Cod_Munic").asString(), "");
    DefinirSeletorMunicipio(nullptr);
}

// The quick registration of a sale keeps the code of its city like the full form: its CEP's, or the
// municipality picked by hand in its place (a CEP the look-up does not know stays typed), and the
// saved address carries it; a city typed by hand without a code is checked before the save.
TEST_F(EmpresaTelaTest, CadastroRapidoGuardaOCodigoDaCidadeEscolhida)
{
    DefinirConsultaCadastro(std::make_shared<TConsultaFixa>());
    DefinirSeletorMunicipio(std::make_shared<TMunicipiosComCodigo>());
    // The quick registration belongs to the embedded use, so the screen is created in the mode
    // that shows its button.
    TfrmEmpresa tela(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    tela.Zerar();
    // Runs one quick registration from the button to the save and returns the last address stored.
    // A null `cidade` keeps the city that came with the postal code; otherwise the city is entered
    // and checked through the picker.
    auto cadastrar = [&](const char* nome, const char* cpf, const char* cep, const char* cidade) {
        tela.lblbtnInserirRClick();
        EXPECT_FALSE(tela.rtgCadastroRapido->isHidden());
        tela.edtRRazaoSocial->setText(QString::fromUtf8(nome));
        tela.edtRCpf->setText(QString::fromUtf8(cpf));
        tela.cbxRInscEstadual->setCurrentText("Não Contribuinte");
        tela.edtRCep->setText(QString::fromUtf8(cep));
        // Asked before the city is entered, because the look-up fills the city and its code, and
        // the municipality picked by hand has to replace them.
        tela.ValidarCepCadastroRapido(cep);
        if (cidade) {
            tela.edtRCidade->setText(QString::fromUtf8(cidade));
            EXPECT_EQ(tela.ValidarCidadeCadastroRapido(true), "");
        }
        tela.edtRLogradouro->setText("Rua Um");
        tela.edtRNumero->setText("5");
        tela.edtRBairro->setText("Centro");
        // Run before the save so that a refusal shows its text here and not as a wait that runs
        // out.
        EXPECT_EQ(tela.ValidarCadastroRapido(), "");
        mensagens_->Responder(mrSim);
        tela.lblbtnRGravarClick();
        (void)QTest::qWaitFor([&] { return !tela.isEmInsersao; }, qv::teste::kLimiteEsperaMs);
        EXPECT_TRUE(tela.rtgCadastroRapido->isHidden()) << Mensagens();
        const auto enderecos = Enderecos();
        // With nothing stored an empty JSON value comes back and the checks on it fail with a
        // readable text. Otherwise the last row is the customer just saved.
        return enderecos.empty() ? nlohmann::json() : nlohmann::json::parse(enderecos.back());
    };
    // The CEP's own code (Campinas, which the picker does not hold).
    nlohmann::json e = cadastrar("Cliente Balcão", "123.456.789-09", "13010-000", nullptr);
    EXPECT_EQ(qv::toUpperAscii(e.value("cidade", "")), "CAMPINAS") << e.dump();
    EXPECT_EQ(e.value("cod_Munic", ""), "3509502") << e.dump();
    // A real CEP the look-up does not know, the city picked by hand.
    e = cadastrar("Outro Cliente", "529.982.247-25", "30110-999", "Belo Horizonte");
    // "30110-999" has no canned answer, so the alert is shown, yet the typed code still reaches
    // the stored address in the next check.
    EXPECT_TRUE(Mostrou("não encontrado")) << Mensagens();
    EXPECT_EQ(e.value("cep", ""), "30110-999") << e.dump();
    EXPECT_EQ(e.value("estado", ""), "MG") << e.dump();
    EXPECT_EQ(e.value("cod_Munic", ""), "3106200") << e.dump();

    // A new quick registration starts without the last one's code: a city typed by hand beside a
    // CEP is checked before the save.
    tela.lblbtnInserirRClick();
    tela.edtRRazaoSocial->setText("Terceiro");
    tela.edtRCpf->setText("111.444.777-35");
    // The code is only typed and not looked up, so nothing gives this city a municipality code.
    tela.edtRCep->setText(QStringLiteral("32000-000"));
    tela.edtRCidade->setText(QStringLiteral("Contagem"));
    tela.cbxREstado->setCurrentText("MG");
    // Counts how often the check asks for a municipality and always answers that none was chosen.
    class Contar : public ISeletorMunicipio {
    public:
        explicit Contar(int& n) : n_(n) {}
        bool Selecionar(QWidget*, const std::string&, const std::string&, bool, TMunicipioEscolhido&) override
        {
            ++n_;
            return false;
        }
        int& n_;
    };
    int perguntas = 0;
    // The picker keeps a reference to the counter `perguntas`, so it has to be removed before the
    // counter goes out of scope; the test does so just after the check.
    DefinirSeletorMunicipio(std::make_shared<Contar>(perguntas));
    (void)tela.ValidarCadastroRapido();
    // Exactly one question shows two things: the code of the customer before was forgotten, since
    // a kept one would make the question needless, and the city is not asked for twice.
    EXPECT_EQ(perguntas, 1);
    DefinirSeletorMunicipio(nullptr);
    tela.lblbtnRCancelarClick();
}

// The delivery address and the quick registration look their postal code up like the main address,
// but lock the inputs they filled whenever the code has digits.
TEST_F(EmpresaTelaTest, CepCnpjECidadeDasEntregasEDoCadastroRapido)
{
    DefinirConsultaCadastro(std::make_shared<TConsultaFixa>());
    DefinirSeletorMunicipio(std::make_shared<TMunicipiosFixos>());
    Empresa tela;
    Editar(tela);
    tela.lblbtnInserirEntregaClick();
    ASSERT_TRUE(tela.edtEntregaCep->isEnabled());
    tela.rtgCadastroRapido->show();
    // Describes one set of address inputs with its look-up, so the delivery address and the quick
    // registration go through the same steps.
    struct Gemeo {
        const char* nome;
        QLineEdit *cep, *logradouro, *bairro, *cidade;
        QComboBox* estado;
        std::function<void(const std::string&)> consultar;
        std::function<std::string()> cidadeDoRegistro;   // "" for the quick registration (no row)
    };
    const Gemeo gemeos[] = {
        {"entrega", tela.edtEntregaCep, tela.edtEntregaLogradouro, tela.edtEntregaBairro, tela.edtEntregaCidade,
         tela.cbxEntregaEstado, [&](const std::string& c) { tela.ValidarCepEntrega(c); },
         [&] { return tela.Entregas().field("Cidade").asString(); }},
        {"rapido", tela.edtRCep, tela.edtRLogradouro, tela.edtRBairro, tela.edtRCidade, tela.cbxREstado,
         [&](const std::string& c) { tela.ValidarCepCadastroRapido(c); }, [] { return std::string("CAMPINAS"); }},
    };
    for (const Gemeo& g : gemeos) {
        mensagens_->Limpar();
        g.consultar("13010-000");
        EXPECT_EQ(g.cidade->text(), "CAMPINAS") << g.nome;
        // The delivery address must also reach its row, not just the input. The quick registration
        // has no row, so its function returns the expected name and the check always holds.
        EXPECT_EQ(g.cidadeDoRegistro(), "CAMPINAS") << g.nome;
        EXPECT_EQ(g.estado->currentText(), "SP") << g.nome;
        EXPECT_TRUE(g.logradouro->isReadOnly()) << g.nome;
        EXPECT_FALSE(g.cidade->isEnabled()) << g.nome;
        EXPECT_TRUE(g.bairro->isEnabled()) << g.nome;   // the answer had no district
        // An emptied postal code has no digits and opens all the inputs again, so that an address
        // can be typed without one.
        g.consultar("");
        EXPECT_TRUE(g.cidade->isEnabled()) << g.nome;
        EXPECT_FALSE(g.logradouro->isReadOnly()) << g.nome;
        // An unknown code has digits but fills nothing, so besides the alert the inputs have to
        // stay open.
        g.consultar("99999-999");
        EXPECT_TRUE(Mostrou("CEP 99999-999 não encontrado na consulta de CEP.")) << g.nome;
        EXPECT_TRUE(g.estado->isEnabled()) << g.nome;
    }

    // The city checks and their twins' texts.
    struct Caso {
        int gemeo;   // 0 main, 1 delivery, 2 quick registration
        const char *cidade, *uf, *esperado;
    };
    // The picker's answers decide each text. "campinas" with RJ fails because the states given are
    // only SP; "camp" because another name comes back; "sem uf" because no state comes back.
    // "nenhuma" is not found at all and gives no text. The delivery and quick texts are spelled
    // "Cídade", unlike the main address's.
    const Caso casos[] = {
        {0, "campinas", "SP", ""},
        {1, "campinas", "RJ", "Estado inválido. Consulte lista de estados para esta cidade."},
        {2, "camp", "SP", "Cídade inválida. Consulte lista de cidades."},
        {0, "camp", "SP", "Cidade inválida. Consulte lista de cidades."},
        {1, "sem uf", "SP", "Cídade/Estado inválido. Consulte lista de cidades/estados."},
        {0, "sem uf", "SP", "Cidade/Estado inválido. Consulte lista de cidades/estados."},
        {2, "nenhuma", "SP", ""},
    };
    for (const Caso& c : casos) {
        QLineEdit* cidade = c.gemeo == 0 ? tela.edtEnderecoCidade : c.gemeo == 1 ? tela.edtEntregaCidade : tela.edtRCidade;
        QComboBox* uf = c.gemeo == 0 ? tela.cbxEnderecoEstado : c.gemeo == 1 ? tela.cbxEntregaEstado : tela.cbxREstado;
        // The look-ups before may have closed the city and the state, so both are opened for each
        // case.
        for (QWidget* w : std::initializer_list<QWidget*>{cidade, uf}) w->setEnabled(true);
        cidade->setText(c.cidade);
        uf->setCurrentText(c.uf);
        const std::string r = c.gemeo == 0   ? tela.ValidarCidade(false)
                              : c.gemeo == 1 ? tela.ValidarCidadeEntrega(false)
                                             : tela.ValidarCidadeCadastroRapido(false);
        EXPECT_EQ(r, c.esperado) << c.gemeo << " " << c.cidade << "/" << c.uf;
    }

    // The quick registration's company number fills its inputs only.
    tela.edtRCnpj->setText("11.222.333/0001-81");
    mensagens_->Responder(mrSim);
    tela.ConsultarCnpjCadastroRapido();
    // The values are read from the quick inputs themselves: the answer is put there in capitals,
    // with the postal code filled up to eight digits.
    EXPECT_EQ(tela.edtRRazaoSocial->text(), "ACME LTDA");
    EXPECT_EQ(tela.edtRCep->text(), "01310-100");
    EXPECT_EQ(tela.edtRCidade->text(), "SÃO PAULO");
    EXPECT_EQ(tela.cbxREstado->currentText(), "SP");
    tela.edtRCnpj->clear();
    mensagens_->Limpar();
    // With an empty number the look-up is not asked; the user is told to fill in the CNPJ first.
    tela.ConsultarCnpjCadastroRapido();
    EXPECT_TRUE(Mostrou("Preencha o CNPJ para consulta dados da empresa.")) << Mensagens();
    tela.btnCancelarClick(nullptr);
    DefinirSeletorMunicipio(nullptr);
}

TEST_F(EmpresaTelaTest, CadastroRapidoChecaAoSair)
{
    Empresa tela;
    // An input, the handler that runs when it is left, the text typed, the message expected (null
    // for none) and whether the handler empties the input.
    struct Caso {
        QLineEdit* entrada;
        void (TfrmEmpresa::*sair)();
        const char *texto, *mensagem;
        bool limpa;
    };
    // A wrong check digit, as in "...0001-80" against "...0001-81", empties the CNPJ or CPF. An
    // inconsistent telephone gets only a warning and stays as typed, and an empty one is not
    // checked.
    const Caso casos[] = {
        {tela.edtRCnpj, &TfrmEmpresa::edtRCnpjExit, "11.222.333/0001-80", "CNPJ inválido! Verifique a digitação.", true},
        {tela.edtRCnpj, &TfrmEmpresa::edtRCnpjExit, "11.222.333/0001-81", nullptr, false},
        {tela.edtRCpf, &TfrmEmpresa::edtRCpfExit, "123.456.789-00", "CPF inválido! Verifique a digitação.", true},
        {tela.edtRCpf, &TfrmEmpresa::edtRCpfExit, "123.456.789-09", nullptr, false},
        {tela.edtRTelefone, &TfrmEmpresa::edtRTelefoneExit, "3333-444", "Número de Telefone inconsistente.", false},
        {tela.edtRTelefone, &TfrmEmpresa::edtRTelefoneExit, "(11) 3333-4444", nullptr, false},
        {tela.edtRTelefone, &TfrmEmpresa::edtRTelefoneExit, "", nullptr, false},
    };
    for (const Caso& c : casos) {
        mensagens_->Limpar();
        // Set back each time, because a valid CPF changes this box and would carry over into the
        // next case.
        tela.cbxRInscEstadual->setCurrentIndex(0);
        c.entrada->setText(c.texto);
        (tela.*c.sair)();
        if (c.mensagem) EXPECT_TRUE(Mostrou(c.mensagem)) << c.texto;
        else EXPECT_TRUE(mensagens_->Mensagens().empty()) << c.texto << ": " << Mensagens();
        // The input must be empty when the handler clears it, or when nothing was typed to begin
        // with; in the other cases the text stays.
        EXPECT_EQ(c.entrada->text().isEmpty(), c.limpa || std::string(c.texto).empty()) << c.texto;
    }
    // The valid CPF above made the company "Não Contribuinte" and a final consumer.
    tela.edtRCpf->setText("123.456.789-09");
    tela.edtRCpfExit();
    EXPECT_EQ(tela.cbxRInscEstadual->currentText(), "Não Contribuinte");
    EXPECT_EQ(tela.cbxRTipoConsumidor->currentIndex(), 1);
}

TEST_F(EmpresaTelaTest, EmpresaVinculadaTabelaDePrecoECoresDosEnderecos)
{
    // Replaces the company picker with one that knows only reference 55, so the test needs no
    // stored companies and no window. The price table picker below knows only 7.
    RegistrarSeletorTabela("Empresa", [](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
        if (valor != "55") return false;
        l = {{"referencia", 55}, {"RazaoSocial", "Matriz SA"}};
        return true;
    });
    RegistrarSeletorTabela("TabelaProduto", [](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
        if (valor != "7") return false;
        l = {{"referencia", 7}, {"Descricao", "Atacado"}};
        return true;
    });
    Empresa tela;
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    struct Caso {
        QLineEdit* codigo;
        std::function<void()> sair;
        const char *digitado, *campoRef, *campoDesc, *ref, *desc;
    };
    // Each input is tried twice on the same record, first with a code that is found. The second
    // code, unknown or empty, therefore has to clear the values the first one left.
    const Caso casos[] = {
        {tela.edtEmpresaVinculada_Ref, [&] { tela.SelecionarEmpresaVinculada(false); }, "55", "EmpresaVinculada_Ref",
         "EmpresaVinculada_Desc", "55", "Matriz SA"},
        {tela.edtEmpresaVinculada_Ref, [&] { tela.SelecionarEmpresaVinculada(false); }, "999", "EmpresaVinculada_Ref",
         "EmpresaVinculada_Desc", "", ""},
        {tela.edtTabelaProduto_Ref, [&] { tela.SelecionarTabelaProduto(false); }, "7", "TabelaProduto_Ref",
         "DescricaoTabelaProduto", "7", "Atacado"},
        {tela.edtTabelaProduto_Ref, [&] { tela.SelecionarTabelaProduto(false); }, "", "TabelaProduto_Ref",
         "DescricaoTabelaProduto", "", ""},
    };
    for (const Caso& c : casos) {
        c.codigo->setText(c.digitado);
        c.sair();
        // A null reference is read as an empty text, so one comparison covers both the filled and
        // the cleared cases.
        EXPECT_EQ(t->field(c.campoRef).isNull() ? std::string() : t->field(c.campoRef).asString(), c.ref) << c.digitado;
        EXPECT_EQ(t->field(c.campoDesc).asString(), c.desc) << c.digitado;
    }

    // The main address's type in green, the billing address's in red.
    tela.btnInserirEndClick();
    // Posts the new billing row, so that both addresses are stored rows when the grid's model is
    // loaded again.
    tela.Enderecos().post();
    auto* m = qobject_cast<TMemTableModel*>(tela.lvwEmpresaEndereco->model());
    ASSERT_NE(m, nullptr);
    m->Recarregar();
    // The column is searched by its title, so the check does not depend on the order of the
    // columns.
    int colTipo = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Tipo") colTipo = c;
    ASSERT_GE(colTipo, 0);
    ASSERT_EQ(m->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const QString tipo = m->data(m->index(r, colTipo), Qt::DisplayRole).toString();
        const QColor cor = m->data(m->index(r, colTipo), Qt::ForegroundRole).value<QColor>();
        // The colour is compared as 0xAARRGGBB with full opacity: 0xFF008000 is green and
        // 0xFFFF0000 is red.
        EXPECT_EQ(cor.rgba(), tipo == "Principal" ? 0xFF008000u : 0xFFFF0000u) << tipo.toStdString();
    }
    tela.btnCancelarClick(nullptr);
    RegistrarSeletorTabela("TabelaProduto", {});
}

// The linked company, its last readjustment and base month are shown to the first company only.
TEST_F(EmpresaTelaTest, CamposDaPrimeiraEmpresa)
{
    const auto propria = sessao_.RefCliente;
    for (const int cliente : {1, 2}) {
        // Set before the screen is built, because each pass looks at a new screen without opening
        // a record.
        sessao_.RefCliente = cliente;
        Empresa tela;
        QWidget* dados = tela.tbcDados->widget(0);
        // The window is never shown, so isVisible would be false for every input. isVisibleTo asks
        // whether the input would be seen if its tab page were.
        EXPECT_EQ(tela.edtEmpresaVinculada_Ref->isVisibleTo(dados), cliente == 1);
        EXPECT_EQ(tela.cbxMesBase->isVisibleTo(dados), cliente == 1);
        EXPECT_TRUE(tela.cbxDiaVencimentoFiado->isVisibleTo(dados));
        EXPECT_FALSE(tela.edtUltimoReajuste->isEnabled());
    }
    // A new company's base month is the current one.
    Empresa tela;
    auto mesAtual = [] { return QString::asprintf("%02d", QDate::currentDate().month()).toStdString(); };
    // The month is taken before and after the insertion and either value is accepted, so a run
    // across midnight at the end of a month does not fail. The text has two digits, "03" for
    // March.
    const std::string antes = mesAtual();
    Editar(tela);
    const std::string depois = mesAtual();
    const std::string mes = tela.DataSet()->field("MesBase").asString();
    EXPECT_TRUE(mes == antes || mes == depois) << mes;
    EXPECT_FALSE(tela.edtUltimoReajuste->isEnabled());
    tela.btnCancelarClick(nullptr);
    // The session belongs to the fixture, so its own company is put back after the loop changed
    // it.
    sessao_.RefCliente = propria;
}

TEST_F(EmpresaTelaTest, InscricaoEstadualEscolhidaETipoPosicionado)
{
    Inserir("TipoCliente", {{"descricao", "Fornecedor"}, {"status", "Ativo"}});
    Inserir("TipoCliente", {{"descricao", "Cliente"}, {"status", "Ativo"}});
    const auto e = Inserir("empresa", {{"razaoSocial", "Distribuidora"}, {"status", "Ativo"}, {"cnpj", "11222333000181"},
                                       {"inscEstadual", "123456"}, {"tipo", "Fornecedor"}});
    Empresa tela;
    Editar(tela, e);
    EXPECT_EQ(tela.cbxTipo->currentText(), "Fornecedor");
    // Moves the table of types to its last row first; the call below then has to find the row by
    // the company's type, wherever the table stood.
    tela.DmTipoCliente->Tabela().last();
    tela.PosicionarTipoCliente();
    EXPECT_EQ(tela.DmTipoCliente->Tabela().field("Descricao").asString(), "Fornecedor");
    // Picking from the list writes to the row at once while the record is being edited, without
    // leaving the input.
    tela.cbxInscEstadual->setCurrentIndex(1);
    EXPECT_EQ(tela.DataSet()->field("InscEstadual").asString(), "Isento");
    tela.btnCancelarClick(nullptr);
    // Outside an edit the choice does not touch the row.
    tela.cbxInscEstadual->setCurrentIndex(2);
    // After the cancel the row is only being shown, so the choice may change the box but must not
    // reach the data.
    EXPECT_NE(tela.DataSet()->field("InscEstadual").asString(), "Não Contribuinte");
}

// At 1280x720 the long "Dados" form scrolls inside its tab: every input and label keeps at least
// its minimum size, none overlaps another and no label is cut.
TEST_F(EmpresaTelaTest, DadosCabemEm1280x720)
{
    TfrmEmpresa tela;
    tela.resize(1280, 720);
    tela.show();
    Editar(tela);
    // Lets the pending layout work run, so that the sizes measured below are the final ones.
    QApplication::processEvents();
    QWidget* area = tela.AreaEdicao();
    const auto problemas = ProblemasEncaixe(area);
    // All the problems are gathered into one text, so a single run lists every input that does not
    // fit.
    std::string texto;
    for (const auto& p : problemas) texto += p + "\n";
    EXPECT_TRUE(problemas.empty()) << texto;
    // the address tabs too: their row commands drawn as buttons
    for (int aba = 1; aba < tela.tbcDados->count(); ++aba) {
        // A page that was never current may not have its layout yet; it is made current, and the
        // events run, before it is measured.
        tela.tbcDados->setCurrentIndex(aba);
        QApplication::processEvents();
        for (const auto& p : ProblemasEncaixe(area)) ADD_FAILURE() << tela.tbcDados->tabText(aba).toStdString() << ": " << p;
    }
    tela.tbcDados->setCurrentIndex(0);
    QApplication::processEvents();
    // Found by its object name, which the screen therefore has to keep.
    auto* rolagem = area->findChild<QScrollArea*>(QStringLiteral("tbiDadosRolagem"));
    ASSERT_NE(rolagem, nullptr);
    EXPECT_GT(rolagem->widget()->height(), rolagem->viewport()->height());   // longer than the window: it scrolls
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela.grab().save(QString::fromStdString(pasta + "/tela_empresa_dados_1280x720.png")));
    tela.btnCancelarClick(nullptr);
}

// A record whose date is the empty date (30/12/1899, 01/01/1900) shows an empty input, not that
// date; a real date still shows.
TEST_F(EmpresaTelaTest, DataVaziaNaoApareceNaEntrada)
{
    struct Caso {
        const char* gravada;
        bool vazia;
    };
    // Both empty dates must be tried because they are different days; the 1985 record shows that
    // the input is not simply left empty for everyone.
    for (const Caso& c : {Caso{"1899-12-30T00:00:00", true}, Caso{"1900-01-01T00:00:00", true},
                          Caso{"1985-03-10T00:00:00", false}}) {
        const auto ref = Inserir("empresa", {{"razaoSocial", std::string("Data ") + c.gravada}, {"status", "Ativo"},
                                             {"dataNascimento", c.gravada}});
        TfrmEmpresa tela;
        // Each record is opened in a new screen, so no text of the record before can remain in the
        // input.
        Editar(tela, ref);
        const QString texto = tela.edtDataNascimento->text();
        EXPECT_EQ(texto.isEmpty(), c.vazia) << c.gravada << " -> " << texto.toStdString();
        if (!c.vazia) {
            // Only the year is looked for, which leaves the way the date is written to other
            // tests.
            EXPECT_TRUE(texto.contains(QStringLiteral("1985"))) << texto.toStdString();
        }
        tela.btnCancelarClick(nullptr);
    }
}

// A new customer typed as a user types it: the CPF, then straight into Razão Social (by a click
// and by Tab from the inputs between), then on. What was typed after the CPF is kept in the
// input and in the row, and a new customer starts with no birth date (not the day of the registration).
TEST_F(EmpresaTelaTest, RazaoSocialDigitadaLogoAposOCpfFica)
{
    Empresa tela;
    tela.resize(1280, 720);
    tela.show();
    QApplication::setActiveWindow(&tela);
    // Focus changes reach the inputs only in an active window, and this test depends on the
    // handlers that run when an input is left.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela, qv::teste::kLimiteEsperaMs));
    for (const bool porClique : {true, false}) {
        SCOPED_TRACE(porClique ? "click" : "Tab");
        Editar(tela);
        // Null in the row and empty on the screen: a default date would be stored as the
        // customer's birth date without anyone having typed it.
        EXPECT_TRUE(tela.DataSet()->field("DataNascimento").isNull());
        EXPECT_EQ(tela.edtDataNascimento->text().toStdString(), "");
        tela.edtCpf->setFocus();
        // Digits alone, as a user types them, without the dots and the hyphen.
        QTest::keyClicks(tela.edtCpf, QStringLiteral("12345678909"));
        if (porClique) {
            QTest::mouseClick(tela.edtRazaoSocial, Qt::LeftButton);
        } else {
            // Tab on from the CPF until the name, typing nothing in between
            for (int i = 0; i < 5 && QApplication::focusWidget() != tela.edtRazaoSocial; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Checked before typing, since keys sent after a wrong focus change would land in another
        // input; on failure the name of the focused one is shown.
        ASSERT_EQ(QApplication::focusWidget(), tela.edtRazaoSocial)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nenhum") << Mensagens();
        QTest::keyClicks(tela.edtRazaoSocial, QStringLiteral("Maria da Silva"));
        // Leaving the name input writes it to the row, so both the input and the row can be
        // checked afterwards.
        QTest::keyClick(tela.edtRazaoSocial, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(tela.edtRazaoSocial->text().trimmed().isEmpty());
        // Compared in capitals, so the test holds whether or not the screen changes the case of
        // the name.
        EXPECT_EQ(qv::toUpperAscii(tela.DataSet()->field("RazaoSocial").asString()), "MARIA DA SILVA");
        EXPECT_EQ(tela.DataSet()->field("InscEstadual").asString(), "Não Contribuinte");   // the CPF's exit ran
        // The record is incomplete and may be refused for other reasons; it just must not be
        // refused for a missing name.
        EXPECT_EQ(tela.ValidarGravacao().find("Razão Social"), std::string::npos) << tela.ValidarGravacao();
        mensagens_->Limpar();
        // Ends the insertion, so the pass with Tab starts from a new customer as well.
        tela.btnCancelarClick(nullptr);
    }
}

// A new customer after an address was looked up and the edit left on "Endereços": the panel opens
// on "Dados" (the CPF and name typed first land there) and the address inputs the look-up had
// filled and closed are open again for an address typed by hand.
TEST_F(EmpresaTelaTest, NovaEmpresaAbreEmDadosComEnderecoAberto)
{
    DefinirConsultaCadastro(std::make_shared<TConsultaFixa>());
    Empresa tela;
    Editar(tela);
    tela.tbcDados->setCurrentIndex(1);   // "Endereços"
    tela.edtEnderecoCep->setText("13010-000");
    tela.ValidarCep("13010-000", true);
    // The state the next insertion has to undo: the city is closed by the look-up when the record
    // is cancelled.
    ASSERT_FALSE(tela.edtEnderecoCidade->isEnabled());
    mensagens_->Limpar();
    tela.btnCancelarClick(nullptr);
    ASSERT_FALSE(tela.isEmInsersao);
    // The same screen is used again, because a new one would start on the first tab with open
    // inputs and show nothing.
    Editar(tela);
    EXPECT_EQ(tela.tbcDados->currentIndex(), 0);
    EXPECT_TRUE(tela.edtEnderecoCep->text().trimmed().isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{tela.edtEnderecoLogradouro, tela.edtEnderecoBairro,
                                                      tela.edtEnderecoCidade, tela.cbxEnderecoEstado})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The street is closed by read-only and not by being disabled, so being enabled says nothing
    // about it and it needs this check of its own.
    EXPECT_FALSE(tela.edtEnderecoLogradouro->isReadOnly());
}

// A birth date that is no date is refused in the shop's words, naming the input as the screen
// shows it, and stays in the input as typed until it is mended; the save refuses it too. A date
// typed as eight digits is read as dd/mm/aaaa.
TEST_F(EmpresaTelaTest, DataNascimentoInvalidaRecusadaSemPerderODigitado)
{
    Empresa tela;
    tela.resize(1280, 720);
    tela.show();
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela, qv::teste::kLimiteEsperaMs));
    Editar(tela);
    // What is typed, and the date the row must hold afterwards.
    struct Caso {
        const char* digitado;
        const char* gravada;   // nullptr: refused
    };
    // "31/02/1990" has the right shape but no such day exists, and "31021990" is the same day as
    // eight digits. "1990-02-28x" begins with a real date, so a reader that stopped at the first
    // ten characters would accept it.
    for (const Caso& c : {Caso{"31/02/1990", nullptr}, Caso{"31021990", nullptr}, Caso{"1990-02-28x", nullptr},
                          Caso{"28021990", "28/02/1990"}, Caso{"04/05/1990", "04/05/1990"}}) {
        SCOPED_TRACE(c.digitado);
        mensagens_->Limpar();
        tela.edtDataNascimento->setFocus();
        // Selects what the case before left in the input, so that the keys replace it and are not
        // added to it.
        tela.edtDataNascimento->selectAll();
        QTest::keyClicks(tela.edtDataNascimento, QString::fromLatin1(c.digitado));
        QTest::keyClick(tela.edtDataNascimento, Qt::Key_Tab);
        QApplication::processEvents();
        if (!c.gravada) {
            EXPECT_TRUE(Mostrou("Data inválida em \"Data Nascimento\": \"" + std::string(c.digitado) + "\"")) << Mensagens();
            EXPECT_TRUE(Mostrou("dd/mm/aaaa")) << Mensagens();
            // The word would come from an error text about the data field; the user has to read
            // the name of the input instead.
            EXPECT_FALSE(Mostrou("Field")) << Mensagens();
            // The refused text stays as typed, so the user can mend one digit instead of starting
            // again.
            EXPECT_EQ(tela.edtDataNascimento->text().toStdString(), c.digitado);
            // the save stops on it, the record still open with what was typed
            mensagens_->Limpar();
            // No answer is queued for the confirmation, since the save has to stop at the date
            // before it asks.
            tela.btnGravarClick(nullptr);
            EXPECT_TRUE(Mostrou("Data inválida em \"Data Nascimento\"")) << Mensagens();
            EXPECT_TRUE(tela.isEmInsersao);
            EXPECT_EQ(tela.edtDataNascimento->text().toStdString(), c.digitado);
        } else {
            EXPECT_FALSE(Mostrou("Data inválida")) << Mensagens();
            // Formatted back from the row's value: "28021990" must come out as 28/02/1990, which
            // proves the order day, month, year.
            EXPECT_EQ(qv::formatDateBR(tela.DataSet()->field("DataNascimento").asDateTime()), c.gravada);
        }
    }
    tela.btnCancelarClick(nullptr);
}

// "Inserir" under the addresses opens a "Cobrança" address under the page's marks: left empty it
// is not stored, the save refused naming the field; once deleted, the company saves with its
// main address alone.
TEST_F(EmpresaTelaTest, EnderecoDeCobrancaVazioNaoEGravado)
{
    Empresa tela;
    tela.PermitirEmpresaDuplicada = true;
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    t->field("RazaoSocial").setAsString("Padaria Lua");
    t->field("Cpf").setAsString("123.456.789-09");
    t->field("InscEstadual").setAsString("Não Contribuinte");
    qv::MemTable& a = tela.Enderecos();
    for (auto [campo, valor] : {std::pair{"Logradouro", "Rua A"}, {"Numero", "1"}, {"Bairro", "Centro"},
                                {"Cidade", "Campinas"}, {"Cep", "13010-000"}})
        a.field(campo).setAsString(valor);
    // The new "Cobrança" row is left with no street, number or city, just as after a click made by
    // mistake.
    tela.btnInserirEndClick();
    ASSERT_EQ(a.field("Tipo").asString(), "Cobrança");
    tela.edtRazaoSocial->setText("Padaria Lua");
    tela.edtCpf->setText("123.456.789-09");
    tela.cbxInscEstadual->setCurrentText("Não Contribuinte");
    // The complete main address is made the current one, so the refusal below concerns a row that
    // is not on display.
    a.first();
    a.edit();
    tela.VincularCampos();
    mensagens_->Responder(mrSim);
    tela.btnGravarClick(nullptr);
    (void)QTest::qWaitFor([&] { return Mensagens().find("abortada") != std::string::npos || !tela.isEmInsersao; },
                          qv::teste::kLimiteEsperaMs);
    // The record stays open after the refusal, so nothing that was typed is lost.
    EXPECT_TRUE(tela.isEmInsersao);
    EXPECT_TRUE(Mostrou("Gravação abortada. Preencha \"Logradouro\" do endereço de \"Cobrança\" ou exclua esse endereço."))
        << Mensagens();
    // Not even the complete main address may be stored: the company and its addresses are sent
    // together or not at all.
    EXPECT_TRUE(Enderecos().empty());

    // The empty row is the last one; deleting acts on the current row, and the main address could
    // not be deleted.
    a.last();
    ASSERT_EQ(a.field("Tipo").asString(), "Cobrança");
    tela.btnExcluirEndClick();
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    const auto gravados = Enderecos();
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_NE(gravados[0].find("\"tipo\":\"Principal\""), std::string::npos) << gravados[0];
}

// The "Simples Nacional" box shows each record's own value (a supplier the import stored as
// Simples ticked, a customer stored without it unticked, whatever the record before showed)
// and a save stores what it shows.
TEST_F(EmpresaTelaTest, SimplesNacionalLidoEGravadoComORegistro)
{
    // Stores a company with a main address, so that it can be saved again from the screen, and
    // returns its key.
    auto cadastro = [&](const char* nome, const char* cnpj, const char* tipo, const char* simples) {
        nlohmann::json e{{"razaoSocial", nome}, {"status", "Ativo"}, {"cnpj", cnpj}, {"inscEstadual", "Isento"},
                         {"tipo", tipo}, {"tipoConsumidor", "0 - Normal"}};
        // With an empty value the key is left out altogether, as in a record stored before anyone
        // set it.
        if (*simples) e["simples"] = simples;
        const std::int64_t ref = Inserir("empresa", e);
        Inserir("empresa_endereco", {{"empresa_Ref", ref}, {"tipo", "Principal"}, {"logradouro", "Rua A"}, {"numero", "1"},
                                     {"bairro", "Centro"}, {"cidade", "Sao Paulo"}, {"estado", "SP"}, {"status", "Ativo"}});
        return ref;
    };
    const std::int64_t fornecedor = cadastro("MALHARIA DO SIMPLES", "58.716.523/0001-19", "Fornecedor", "S");
    const std::int64_t cliente = cadastro("CLIENTE SEM REGIME", "11.222.333/0001-81", "Cliente", "");
    auto simples = [&](std::int64_t ref) {
        const auto e = servidor_->records().get(demo_.companyRef, *qv::server::findTable("empresa"), ref);
        // A record that is not found gives "?", which differs from a record without the value, so
        // the two cannot be confused in a failure.
        return e ? e->value("simples", std::string()) : std::string("?");
    };
    Empresa tela;
    tela.PermitirEmpresaSemRestricao = true;
    // One screen goes through both records on purpose: a box that was not refreshed would keep the
    // tick of the supplier when the customer opens.
    Editar(tela, fornecedor);
    ASSERT_TRUE(tela.isEmEdicao);
    EXPECT_TRUE(tela.ckbSimples->isChecked());
    tela.btnCancelarClick(nullptr);
    Editar(tela, cliente);
    ASSERT_TRUE(tela.isEmEdicao);
    EXPECT_FALSE(tela.ckbSimples->isChecked()) << "the box kept the supplier's state";
    tela.ckbSimples->setChecked(true);
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    // The customer had no value before; ticking the box stores "S".
    EXPECT_EQ(simples(cliente), "S");
    Editar(tela, fornecedor);
    ASSERT_TRUE(tela.isEmEdicao);
    tela.ckbSimples->setChecked(false);
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    // Unticking stores "N" and neither an empty value nor the old "S".
    EXPECT_EQ(simples(fornecedor), "N");
    Editar(tela, cliente);
    // Closes the circle: the value saved before is read from the server again, after the supplier
    // was shown unticked in between.
    EXPECT_TRUE(tela.ckbSimples->isChecked());
}

// A click on a row of the address grid shows that row; the stray empty "Cobrança" row the save
// refused is clicked and removed, and the record saved with its main address.
TEST_F(EmpresaTelaTest, LinhaDeEnderecoClicadaEMostradaEALinhaVaziaExcluida)
{
    Empresa tela;
    tela.PermitirEmpresaDuplicada = true;
    tela.resize(1280, 720);
    tela.show();
    // Mouse clicks are sent to positions in the grid, so the window has to be on the screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));
    Editar(tela);
    qv::MemTable* t = tela.DataSet();
    t->field("RazaoSocial").setAsString("Padaria Lua");
    t->field("Cpf").setAsString("123.456.789-09");
    t->field("InscEstadual").setAsString("Não Contribuinte");
    qv::MemTable& a = tela.Enderecos();
    for (auto [campo, valor] : {std::pair{"Logradouro", "Rua A"}, {"Numero", "1"}, {"Bairro", "Centro"},
                                {"Cidade", "Campinas"}, {"Cep", "13010-000"}})
        a.field(campo).setAsString(valor);
    // Creates the empty billing row that the save will refuse; it is the second row of the grid.
    tela.btnInserirEndClick();
    tela.edtRazaoSocial->setText("Padaria Lua");
    tela.edtCpf->setText("123.456.789-09");
    tela.cbxInscEstadual->setCurrentText("Não Contribuinte");
    mensagens_->Responder(mrSim);
    tela.btnGravarClick(nullptr);
    (void)QTest::qWaitFor([&] { return Mensagens().find("abortada") != std::string::npos; }, qv::teste::kLimiteEsperaMs);
    // The refusal must leave the insertion open, otherwise there would be no rows left to click
    // on.
    ASSERT_TRUE(tela.isEmInsersao);
    QTableView* grade = tela.lvwEmpresaEndereco;
    // The tab is found through the grid itself, so its position among the tabs may change.
    tela.tbcDados->setCurrentWidget(grade->parentWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grade->isVisible(); }, qv::teste::kLimiteEsperaMs));
    // Clicks the middle of a row's first cell. The row is scrolled into view first, because a cell
    // outside the view has no usable place to click.
    auto clicar = [&](int linha) {
        const QModelIndex i = grade->model()->index(linha, 0);
        grade->scrollTo(i);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
        QApplication::processEvents();
    };
    clicar(0);
    // The box and the street must follow the click to the main address, whichever row was current
    // after the refused save.
    EXPECT_EQ(tela.cbxEnderecoTipo->currentText(), QStringLiteral("Principal"));
    EXPECT_EQ(tela.edtEnderecoLogradouro->text(), QStringLiteral("Rua A"));
    clicar(1);
    EXPECT_EQ(tela.cbxEnderecoTipo->currentText(), QStringLiteral("Cobrança"));
    // The empty street shows that the inputs moved on to the second row and did not keep "Rua A".
    EXPECT_EQ(tela.edtEnderecoLogradouro->text(), QString());
    mensagens_->Limpar();
    tela.btnExcluirEndClick();
    // This refusal belongs to the main address. Seeing it here would mean that the delete acted on
    // a row other than the one clicked.
    EXPECT_EQ(Mensagens().find("Não pode ser excluído"), std::string::npos) << Mensagens();
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_EQ(a.field("Tipo").asString(), "Principal");
    // After the deletion the inputs show the row that remains, so the save does not write the
    // emptied inputs over the main address.
    EXPECT_EQ(tela.edtEnderecoLogradouro->text(), QStringLiteral("Rua A"));
    ASSERT_TRUE(Gravar(tela)) << Mensagens();
    const auto gravados = Enderecos();
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_NE(gravados[0].find("\"tipo\":\"Principal\""), std::string::npos) << gravados[0];
}
