// The product and stock tests: the stand-in server with the product routes; the stock cache's
// process-wide state reset around each test.
#pragma once

#include "product_routes.h"
#include "production_routes.h"
#include "uDmEstoque.h"
#include "uTesteDadosServidor.h"

class ProdutosTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerProductRoutes(s); }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        TDmEstoque::EsquecerUltimaSincronizacao();
    }
    void TearDown() override
    {
        TDmEstoque::Relogio = nullptr;
        TDmEstoque::EsquecerUltimaSincronizacao();
        TesteDadosServidor::TearDown();
    }
    std::int64_t Produto(const std::string& descricao, double venda, double estoque = 0, const std::string& codigo = "")
    {
        return Inserir("produto", {{"descricao", descricao}, {"venda", venda}, {"estoque", estoque},
                                   {"codigoBarras", codigo}, {"status", "Ativo"}});
    }
};

// The same with the comanda, break-down and recipe routes.
class ProdutosProducaoTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        ProdutosTest::RegistrarRotas(s);
        qv::server::registerProductionRoutes(s);
    }
};
