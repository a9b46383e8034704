// Companies, addresses, the small registrations, carriers and freight against the stand-in server.
#include <gtest/gtest.h>

#include "customer_routes.h"
#include "uDmCadastrosSimples.h"
#include "uDmEmpresa.h"
#include "uDmEmpresaEndereco.h"
#include "uDmFrete.h"
#include "uDmTransportadora.h"
#include "uTesteDadosServidor.h"

namespace {

class CadastrosTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerCustomerRoutes(s); }

    std::int64_t Empresa(const std::string& razao, const std::string& cnpj, const std::string& tipo = "Cliente",
                         const std::string& cpf = "")
    {
        return Inserir("empresa", {{"razaoSocial", razao}, {"cnpj", cnpj}, {"cpf", cpf}, {"tipo", tipo}, {"status", "Ativo"}});
    }
};

TClassEmpresaEndereco& Endereco(TClassEmpresaCompleto& c, const std::string& tipo, const std::string& cidade,
                                const std::string& bairro)
{
    auto& e = c.ListaEmpresaEndereco->Add();
    e.Tipo = tipo;
    e.Cidade = cidade;
    e.Bairro = bairro;
    e.Status = tipo == "Entrega" ? "Entrega" : "Ativo";
    return e;
}

} // namespace

TEST_F(CadastrosTest, RestricaoDoTipoDeClienteNaLeitura)
{
    Empresa("Atacado A", "", "Atacado");
    const auto varejo = Empresa("Varejo B", "", "Varejo");
    TDmEmpresa dm;
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(varejo)));
    EXPECT_EQ(dm.UltimoRecurso.rfind("Cliente/excluido=false&id=" + std::to_string(varejo), 0), 0u) << dm.UltimoRecurso;
    EXPECT_EQ(dm.Tabela().recordCount(), 1);

    sessao_.TipoCliente = "Atacado & Cia";   // a restriction is a free text: encoded
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(dm.UltimoRecurso.rfind("Cliente/excluido=false&restricaotipocliente=Atacado%20%26%20Cia&", 0), 0u)
        << dm.UltimoRecurso;
    EXPECT_EQ(dm.Tabela().recordCount(), 0);
    sessao_.TipoCliente = "Atacado";
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(varejo)));
    EXPECT_EQ(dm.UltimoRecurso.rfind("Cliente/excluido=false&restricaotipocliente=Atacado&id=", 0), 0u);
    EXPECT_EQ(dm.Tabela().recordCount(), 0);
    ASSERT_TRUE(dm.Buscar(""));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("RazaoSocial").asString(), "Atacado A");
}

TEST_F(CadastrosTest, VerificacaoDeCnpjECpfDuplicados)
{
    const auto a = Empresa("A", "12.345.678/0001-95");
    Empresa("B", "", "Cliente", "123.456.789-09");
    const auto letras = Empresa("C", "12.ABC.345/01DE-35");
    Empresa("E", " 33 444 555 0001 66");
    Empresa("F", "45.abc.678/0001-90");
    const auto apagada = Empresa("D", "22.333.444/0001-55");
    ASSERT_TRUE(servidor_->records().markDeleted(autor_, *qv::server::findTable("empresa"), apagada));
    TDmEmpresa dm;
    struct Caso {
        std::string filtro, propria;
        bool esperado;
    };
    const Caso casos[] = {
        {"cnpj=12345678000195", "0", true},
        {"Cnpj=12.345.678/0001-95", "", true},
        {"CNPJ=12345678000195", std::to_string(a), false},   // only its own row holds it
        {"cnpj=11111111000111", "0", false},
        {"cpf=12345678909", "0", true},
        {"rg=12345678000195", "0", false},                   // unknown key: no request
        {"cnpj=./-", "0", false},                            // no digits: no request
        {"cnpj", "0", false},
        {"cnpj=12ABC34501DE35", "0", true},                  // the letters of a letter CNPJ count
        {"cnpj=12.ABC.345/01DE-35", std::to_string(letras), false},
        {"cnpj=12XYZ34501DE35", "0", false},
        {"cnpj=33.444.555/0001-66", "0", true},              // stored with blanks instead of the mask
        {"cnpj=45ABC678000190", "0", true},                  // stored with lower-case letters
        {"cnpj=22333444000155", "0", false},                 // a deleted company does not count
        {"cnpj=23345678000195", "0", false},                 // the same digits but one
    };
    for (const Caso& c : casos) EXPECT_EQ(dm.CNPJCPFCadastrado(c.filtro, c.propria), c.esperado) << c.filtro;
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();

    // A read that fails refuses the save (it used to read as "not registered").
    ServidorFora();
    EXPECT_TRUE(dm.CNPJCPFCadastrado("cnpj=99999999000199", "0"));
    EXPECT_TRUE(Mostrou("Não foi possível verificar se o CNPJ/CPF já está cadastrado")) << Mensagens();
}

TEST_F(CadastrosTest, EmpresaComDoisEnderecosGravadaInteira)
{
    TDmEmpresa dm;
    TClassEmpresaCompleto c;
    auto& e = c.ListaEmpresa->Add();
    e.RazaoSocial = "Mercado Sol";
    e.Tipo = "Cliente";
    e.Status = "Ativo";
    e.LimiteCredito = Currency::fromDouble(1500);
    Endereco(c, "Principal", "Campinas", "Centro").Logradouro = "Rua A";
    Endereco(c, "Entrega", "Campinas", "Cambuí").Logradouro = "Rua B";
    ASSERT_TRUE(dm.Incluir(c)) << Mensagens();
    ASSERT_GT(c.Referencia, 0);
    EXPECT_EQ(dm.RefRetornoIncluir, c.Referencia);

    TDmEmpresaEndereco enderecos;
    ASSERT_TRUE(enderecos.Buscar("codEmpresa=" + std::to_string(c.Referencia)));
    EXPECT_EQ(enderecos.Tabela().recordCount(), 2);
    ASSERT_TRUE(enderecos.Buscar("codempresa=" + std::to_string(c.Referencia) + "&status=entrega"));
    ASSERT_EQ(enderecos.Tabela().recordCount(), 1);
    EXPECT_EQ(enderecos.Tabela().field("Bairro").asString(), "Cambuí");
    const std::int64_t entrega = enderecos.Tabela().field("Referencia").asInteger();

    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(c.Referencia)));
    EXPECT_EQ(dm.Tabela().field("Cidade").asString(), "Campinas");   // the principal address on the row
    EXPECT_EQ(dm.Tabela().field("Endereco").asString(), "Rua A");

    // An update replaces the company and updates the addresses that carry their key.
    TClassEmpresaCompleto alt;
    auto& e2 = alt.ListaEmpresa->Add();
    e2.Referencia = c.Referencia;
    e2.RazaoSocial = "Mercado Sol Ltda";
    e2.Status = "Ativo";
    auto& d = Endereco(alt, "Entrega", "Campinas", "Taquaral");
    d.Referencia = static_cast<std::int32_t>(entrega);
    ASSERT_TRUE(dm.Alterar(alt)) << Mensagens();
    ASSERT_TRUE(enderecos.Buscar("codempresa=" + std::to_string(c.Referencia) + "&status=entrega"));
    ASSERT_EQ(enderecos.Tabela().recordCount(), 1);
    EXPECT_EQ(enderecos.Tabela().field("Bairro").asString(), "Taquaral");
    ASSERT_TRUE(enderecos.Excluir(std::to_string(entrega)));
    ASSERT_TRUE(dm.Excluir(std::to_string(c.Referencia)));
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(c.Referencia)));
    EXPECT_EQ(dm.Tabela().recordCount(), 0);
}

TEST_F(CadastrosTest, AplicativoDeVendasSoCriaClientes)
{
    DefinirIdentidadePrograma({"TVVenda.exe", "TVVenda"});   // the sales application
    TDmEmpresa dm;
    TClassEmpresaCompleto c;
    c.ListaEmpresa->Add().RazaoSocial = "Novo";
    EXPECT_FALSE(dm.Alterar(c));
    EXPECT_TRUE(Mostrou("O TVVenda offline permite novos cadastros. Altere clientes existentes no Desktop."));
    mensagens_->Limpar();
    EXPECT_FALSE(dm.Excluir("5"));
    EXPECT_TRUE(mensagens_->Mensagens().empty());
    // Until the offline customer queue is installed, an insert is refused with a clear text.
    EXPECT_FALSE(dm.Incluir(c));
    EXPECT_TRUE(Mostrou("cadastro de clientes offline"));

    struct Fila : IClienteOffline {
        bool Incluir(TClassEmpresaCompleto&, std::int32_t& ref, std::string&) override
        {
            ref = 77;
            return true;
        }
    };
    DefinirClienteOffline(std::make_shared<Fila>());
    EXPECT_TRUE(dm.Incluir(c));
    EXPECT_EQ(dm.RefRetornoIncluir, 77);
    DefinirClienteOffline(nullptr);
    EXPECT_EQ(servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa"), {}).size(), 0u);
}

TEST_F(CadastrosTest, PontoDeVendaSoEnfileiraClienteQuandoOServidorNaoResponde)
{
    BaseLocal();   // the point of sale
    int enfileirados = 0;
    struct Fila : IClienteOffline {
        int* n;
        explicit Fila(int* contador) : n(contador) {}
        bool Incluir(TClassEmpresaCompleto&, std::int32_t& ref, std::string&) override
        {
            ref = 1000000000 + ++*n;
            return true;
        }
    };
    DefinirClienteOffline(std::make_shared<Fila>(&enfileirados));
    TDmEmpresa dm;
    TClassEmpresaCompleto online;
    auto& e = online.ListaEmpresa->Add();
    e.RazaoSocial = "Com servidor";
    e.Status = "Ativo";
    ASSERT_TRUE(dm.Incluir(online)) << Mensagens();
    EXPECT_EQ(enfileirados, 0);
    EXPECT_EQ(servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa"), {}).size(), 1u);

    ServidorFora();
    TClassEmpresaCompleto offline;
    offline.ListaEmpresa->Add().RazaoSocial = "Sem servidor";
    ASSERT_TRUE(dm.Incluir(offline)) << Mensagens();
    EXPECT_EQ(enfileirados, 1);
    EXPECT_EQ(dm.RefRetornoIncluir, 1000000001);
    DefinirClienteOffline(nullptr);
}

TEST_F(CadastrosTest, CadastrosSimplesETransportadoraComVeiculos)
{
    TDmCentroCusto cc;
    TClassCentroCusto centro;
    centro.Codigo = "01";
    centro.Descricao = "Loja";
    centro.Status = "Ativo";
    ASSERT_TRUE(cc.Buscar(""));
    ASSERT_TRUE(cc.Incluir(centro));
    EXPECT_GT(centro.Referencia, 0);
    ASSERT_TRUE(cc.Buscar(""));
    EXPECT_EQ(cc.Tabela().field("Codigo").asString(), "01");

    TDmTransportadora dm;
    TClassTransportadoraCompleto t;
    auto& tr = t.ListaClassTransportadora->Add();
    tr.RazaoSocial = "Leva e Traz";
    tr.Status = "Ativo";
    for (const char* placa : {"ABC1D23", "XYZ9Z99"}) {
        auto& v = t.ListaClassTransportadoraVeiculo->Add();
        v.Placa = placa;
        v.Status = "Ativo";
    }
    ASSERT_TRUE(dm.Incluir(t)) << Mensagens();
    ASSERT_GT(t.Referencia, 0);
    TDmTransportadoraVeiculo veiculos;
    ASSERT_TRUE(veiculos.Buscar("codTransp=" + std::to_string(t.Referencia)));
    ASSERT_EQ(veiculos.Tabela().recordCount(), 2);
    const std::string primeiro = veiculos.Tabela().field("Referencia").asString();
    ASSERT_TRUE(veiculos.Excluir(primeiro));   // deleted at once, the carrier not saved again
    ASSERT_TRUE(veiculos.Buscar("codTransp=" + std::to_string(t.Referencia)));
    EXPECT_EQ(veiculos.Tabela().recordCount(), 1);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(CadastrosTest, FreteFiltrosValoresEBairrosAusentes)
{
    struct Caso {
        const char *cidade, *bairro, *tipo, *esperado;
    };
    const Caso filtros[] = {
        {"Campinas", "", "", "cidade=Campinas"},
        {" Campinas ", " Centro ", "", "cidade=Campinas&bairro=Centro"},
        {"", "Centro", "3", "bairro=Centro&fretetipo=3"},
        {"São Paulo", "Vila & Cia", "", "cidade=S%C3%A3o%20Paulo&bairro=Vila%20%26%20Cia"},
        {"", "", "", ""},
    };
    for (const Caso& c : filtros) EXPECT_EQ(FiltroLocalFrete(c.cidade, c.bairro, c.tipo), c.esperado);

    // a shop that does not deliver itself has no delivery districts to check against
    mensagens_->Limpar();
    EXPECT_TRUE(TDmFreteValor().ConsultaFreteValido("Campinas", "Taquaral"));
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();

    TDmFreteTipo tipos;
    TClassFreteTipo proprio;
    proprio.Descricao = "Entrega";
    proprio.TipoFrete = "Próprio";
    proprio.Status = "Ativo";
    ASSERT_TRUE(tipos.Incluir(proprio));
    TDmFreteBairro bairros;
    auto bairro = [&](const char* b, double valor) {
        TClassFreteBairro fb;
        fb.FreteTipo_Ref = proprio.Referencia;
        fb.Cidade = "Campinas";
        fb.Bairro = b;
        fb.ValorFrete = Currency::fromDouble(valor);
        fb.Status = "Ativo";
        ASSERT_TRUE(bairros.Incluir(fb));
    };
    bairro("Centro", 7.5);
    bairro("Cambuí", 0);

    TDmFreteValor valor;
    EXPECT_DOUBLE_EQ(valor.ConsultaFrete("Campinas", "Centro", "", "", "", ""), 7.5);
    EXPECT_DOUBLE_EQ(valor.ConsultaFrete("campinas", "cambuí", "", "", "", ""), 0);   // 0 without alert
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();
    EXPECT_DOUBLE_EQ(valor.ConsultaFrete("Campinas", "Taquaral", "", "", "", ""), 0);   // no delivery
    EXPECT_TRUE(Mostrou("Esta região não é passível de entrega"));
    mensagens_->Limpar();
    EXPECT_TRUE(valor.ConsultaFreteValido("Campinas", "Centro"));
    EXPECT_FALSE(valor.ConsultaFreteValido("Campinas", "Taquaral"));
    EXPECT_TRUE(Mostrou("Esta região não é passível de entrega"));
    ASSERT_FALSE(mensagens_->Mensagens().empty());
    EXPECT_NE(mensagens_->Mensagens().back().Tipo, TTipoMensagem::Erro);   // a warning, not an error

    // Customer districts without an entry, described "city : district"; then added.
    const auto cliente = Empresa("Cliente", "");
    Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"tipo", "Principal"}, {"cidade", "Campinas"},
                                 {"bairro", "Taquaral"}, {"status", "Ativo"}});
    Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"tipo", "Entrega"}, {"cidade", "Campinas"},
                                 {"bairro", "centro"}, {"status", "Entrega"}});
    ASSERT_TRUE(valor.CheckListBairros());
    ASSERT_EQ(valor.Tabela().recordCount(), 1);
    EXPECT_EQ(valor.Tabela().field("Descricao").asString(), "Campinas : Taquaral");
    ASSERT_TRUE(tipos.CadastrarBairrosAusentes());
    ASSERT_TRUE(valor.CheckListBairros());
    EXPECT_EQ(valor.Tabela().recordCount(), 0);
    EXPECT_TRUE(valor.ConsultaFreteValido("Campinas", "Taquaral"));
}

TEST_F(CadastrosTest, VerificacaoDeDuplicidadeNoEspelhoLocal)
{
    const auto a = Empresa("A", "12.345.678/0001-95");
    Empresa("B", "", "Cliente", "123.456.789-09");
    BaseLocal();
    TDmEmpresa dm;
    ASSERT_TRUE(dm.CriarTabelaLocal(TDmEmpresa::kTabelaEmpresa, 1, "RazaoSocial", "ultalteracao", false));
    ASSERT_TRUE(dm.Buscar(""));   // the read fills the mirror
    ServidorFora();               // the check reads the mirror only
    EXPECT_TRUE(dm.CNPJCPFCadastrado("cnpj=12345678000195", "0"));
    EXPECT_FALSE(dm.CNPJCPFCadastrado("cnpj=12345678000195", std::to_string(a)));
    EXPECT_TRUE(dm.CNPJCPFCadastrado("Cpf=123.456.789-09", ""));
    EXPECT_FALSE(dm.CNPJCPFCadastrado("cpf=98765432100", ""));
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();
}
