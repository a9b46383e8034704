// The test host of the items and installments tabs: a record screen in miniature that embeds the
// header tab and both tabs, and whose CalculoValorTotal splits the products total over the
// installments the way the record screen does; the stand-in server with the product, record and
// finance routes and the local base (the product look-up reads the local product mirror).
#pragma once

#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "commerce_routes.h"
#include "finance_routes.h"
#include "fixture_produtos.h"
#include "offline_routes.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "limite_espera.h"

class THostAbasRegistro : public TfrmPadrao {
public:
    THostAbasRegistro()
    {
        resize(1280, 720);
        tbcAbas = new QTabWidget(lytPrincipal);
        lytPrincipalLayout->addWidget(tbcAbas, 1);
        complemento = new TfrmRegistroComplemento(this);
        produto = new TfrmRegistroProduto(this);
        parcela = new TfrmRegistroParcela(this);
        tbcAbas->addTab(complemento->lytPrincipal, QStringLiteral("Dados Gerais"));
        tbcAbas->addTab(produto->lytPrincipal, QStringLiteral("Produtos"));
        tbcAbas->addTab(parcela->lytPrincipal, QStringLiteral("Parcelas"));
        produto->RepasseFrmPadrao(this);
        produto->RepasseFrmRegistroComplemento(complemento);
        parcela->RepasseFrmPadrao(this);
        parcela->RepasseFrmRegistroComplemento(complemento);
        complemento->RepasseFrmPadrao(this);
        complemento->RepasseFrmRegistroParcela(parcela);
    }

    // The record total is the products' total; with a re-split asked for, the installments share it.
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override
    {
        ++chamadas;
        const Currency total = produto->Totais().Produtos + extra;
        if (!SomenteValores && !IsReorganizar && !IsReorganizarAlterarValor) return total;
        if (dividir) parcela->ReorganizarParcelas(SomenteValores, total, {}, {}, {}, {}, {});
        return total;
    }

    QTabWidget* tbcAbas;
    TfrmRegistroComplemento* complemento;
    TfrmRegistroProduto* produto;
    TfrmRegistroParcela* parcela;
    Currency extra;        // added to the products' total (a record without items)
    bool dividir = true;   // re-split the installments on each recalculation
    int chamadas = 0;
};

class AbasRegistroTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        ProdutosTest::RegistrarRotas(s);
        qv::server::registerCommerceRoutes(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerOfflineRoutes(s);
    }
    void SetUp() override
    {
        ProdutosTest::SetUp();
        BaseLocal({"Quorvel", "Quorvel"});
    }
    void TearDown() override
    {
        host.reset();
        ProdutosTest::TearDown();
    }
    // The host with its look-up loaded (after the products of the test were inserted).
    THostAbasRegistro& Host(const std::string& tipoRegistro = "C")
    {
        if (!host) {
            host = std::make_unique<THostAbasRegistro>();
            host->produto->TipoRegistro = tipoRegistro;
            host->parcela->TipoRegistro = tipoRegistro;
            host->parcela->AtualizarDados();
            host->produto->BuscarTabelaProduto(0, false);
            EXPECT_TRUE(EsperarAte([&] { return !host->produto->fProdutoConsulta->Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
        }
        return *host;
    }
    TfrmRegistroProduto& Itens() { return *Host().produto; }
    TfrmRegistroParcela& Parcelas() { return *Host().parcela; }

    // Types a code into the code box and enters it.
    bool Entrar(const std::string& codigo, double quantidade = 1)
    {
        Itens().AdicionarLinhaProduto();
        Itens().edtProduto->setText(QString::fromStdString(codigo));
        return Itens().LocalizarProdutoLinha(false, quantidade);
    }
    std::int64_t ProdutoCompleto(const std::string& descricao, double venda, double estoque, const nlohmann::json& extras = {})
    {
        nlohmann::json r = {{"descricao", descricao}, {"venda", venda},   {"estoque", estoque}, {"status", "Ativo"},
                            {"unidade", "KG"},        {"custo", venda / 2}, {"tipoItemSped", "00"}};
        for (auto& [k, v] : extras.items()) r[k] = v;
        return Inserir("produto", r);
    }
    std::int64_t Forma(const std::string& descricao, const std::string& creditoDebito, const nlohmann::json& extras = {})
    {
        nlohmann::json r = {{"descricao", descricao}, {"creditoDebito", creditoDebito}, {"status", "Ativo"}};
        for (auto& [k, v] : extras.items()) r[k] = v;
        return Inserir("TipoDocumento", r);
    }

    // The live rows of a table of the demo company, as the stand-in stores them.
    std::vector<nlohmann::json> LinhasServidor(const char* tabela)
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), q))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }

    std::unique_ptr<THostAbasRegistro> host;
};
