// The fixture of the bank-slip data tests: the record tests' server and session with the charges
// and customer routes, one bank account (its fields from the derived fixture), a payer with its
// address, the own company's CNPJ, and installments of that account made on demand.
#pragma once

#include <nlohmann/json.hpp>

#include "charges_routes.h"
#include "customer_routes.h"
#include "uDmBoleto.h"
#include "uDmRegistroCompleto.h"
#include "uServidorRegistroTeste.h"

class BoletosTeste : public ServidorRegistroTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerChargesRoutes(s);
        qv::server::registerCustomerRoutes(s);
    }
    // The account's fields.
    virtual nlohmann::json DadosConta() const = 0;

    void SetUp() override
    {
        ServidorRegistroTeste::SetUp();
        conta = servidor->records().insert(autor, *qv::server::findTable("banco"), DadosConta());
        pagador = servidor->records().insert(autor, *qv::server::findTable("empresa"),
                                             {{"razaoSocial", "Cliente Ação Ltda"}, {"cnpj", "12.345.678/0001-95"},
                                              {"endereco", "Rua das Flores, 100"}, {"bairro", "Centro"}, {"cep", "80010-000"},
                                              {"cidade", "Curitiba"}, {"estado", "PR"}});
        servidor->records().insert(autor, *qv::server::findTable("empresa_endereco"),
                                   {{"empresa_Ref", pagador}, {"logradouro", "Rua das Flores"}, {"numero", "100"},
                                    {"bairro", "Centro"}, {"cidade", "Curitiba"}, {"estado", "PR"}, {"cep", "80010-000"},
                                    {"email", "financeiro@cliente.com.br"}, {"tipo", "Principal"}});
        MudarMinhaEmpresa({{"cnpjCpf", "98.765.432/0001-10"}});
    }
    void TearDown() override
    {
        TDmBoleto::EscolherArquivoRemessa = nullptr;
        ServidorRegistroTeste::TearDown();
    }

    // A new credit installment of the account and the payer.
    std::int32_t parcela(const char* valor) { return parcelas({valor}).front(); }
    // A new credit record of the account and the payer with one installment per value, numbered 1
    // upwards; their references in that order.
    std::vector<std::int32_t> parcelas(const std::vector<const char*>& valores)
    {
        TDmRegistroCompleto dm;
        TClassRegistroCompleto r;
        std::int32_t numero = 0;
        for (const char* valor : valores) {
            TClassRegistro& p = r.ListaRegistro->Add();
            p.TipoRegistro.assign(1, 'C');
            p.ModeloRegistro.assign("PR");
            p.NumeroParcela = ++numero;
            p.Banco_Ref = static_cast<std::int32_t>(conta);
            p.Empresa_Ref = static_cast<std::int32_t>(pagador);
            p.ValorTotal = Currency::parse(valor);
            p.Valor = Currency::parse(valor);
            p.Executado.assign("Não");
        }
        EXPECT_TRUE(dm.Incluir(r));
        std::vector<std::int32_t> refs(valores.size(), 0);
        for (const std::string& linha : servidor->records().read(demo.companyRef, *qv::server::findTable("registro"), {})) {
            const nlohmann::json j = nlohmann::json::parse(linha);
            const std::int64_t n = j.value("numeroParcela", std::int64_t{0});
            if (j.value("parcela_Ref", std::int64_t{0}) == dm.RefRetornoIncluir && n >= 1 && n <= std::int64_t(refs.size()))
                refs[std::size_t(n - 1)] = j["referencia"].get<std::int32_t>();
        }
        for (std::int32_t ref : refs) EXPECT_GT(ref, 0) << "installment of record " << dm.RefRetornoIncluir << " not stored";
        return refs;
    }
    nlohmann::json registro(std::int32_t ref)
    {
        return *servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), ref);
    }
    void MudarConta(const nlohmann::json& mudanca) { servidor->records().update(autor, *qv::server::findTable("banco"), conta, mudanca); }
    void MudarMinhaEmpresa(const nlohmann::json& mudanca)
    {
        const auto& minha = *qv::server::findTable("minhaempresa");
        for (const std::string& m : servidor->records().read(demo.companyRef, minha, {}))
            servidor->records().update(autor, minha, nlohmann::json::parse(m)["referencia"].get<std::int64_t>(), mudanca);
    }
    // Changes every title of an installment.
    void MudarTitulo(std::int32_t parcelaRef, const nlohmann::json& mudanca)
    {
        const auto& t = *qv::server::findTable("boleto");
        for (const std::string& b : servidor->records().read(demo.companyRef, t, {}))
            if (nlohmann::json::parse(b)["registro_Ref"] == parcelaRef)
                servidor->records().update(autor, t, nlohmann::json::parse(b)["referencia"].get<std::int64_t>(), mudanca);
    }

    std::int64_t conta = 0;
    std::int64_t pagador = 0;
    TDmBoleto dm;
};

// An account of the 240 layout whose bank and other fields each test sets (MudarConta); the
// remittances the data module saves go to `remessa` (its save dialog answered).
class Conta240Teste : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override
    {
        return {{"descricao", "Conta de cobrança"}, {"numero", "001"}, {"agencia", "1234"}, {"conta", "56789"},
                {"layoutBoleto", "1"}};
    }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        remessa = (lugares.root() / "remessa.rem").string();
        TDmBoleto::EscolherArquivoRemessa = [this](const std::string&, const std::string&) { return remessa; };
    }
    // Positions from 1, inclusive, of a record.
    static std::string Campo(const std::string& linha, int de, int ate)
    {
        return linha.substr(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1));
    }
    std::string remessa;
};
