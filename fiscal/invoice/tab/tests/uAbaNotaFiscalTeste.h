// The fixture of the invoice tab's logic: the stand-in server with the tax registrations of a
// shop in São Paulo (products, taxation rules with their state rows, IBS/CBS rules, CFOPs and a
// series), a customer tab of its own, and the record data module whose tables the logic fills.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "commerce_routes.h"
#include "customer_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "limite_espera.h"
#include "product_routes.h"
#include "shell_routes.h"
#include "uDmCfop.h"
#include "uDmMinhaEmpresa.h"
#include "uDmProduto.h"
#include "uDmRegistroCompleto.h"
#include "uDmTributacao.h"
#include "uDmTributacaoIBS.h"
#include "uCamposRegistro.h"
#include "uPedidoServidorTeste.h"
#include "uRegistroNotaFiscal.h"
#include "uTesteDadosServidor.h"

using Json = nlohmann::json;

// The row as the record travels: the member of a field is its name with the record classes'
// "F" in front, in JSON form (so "FCP_UF_DESTINO" is "fCP_UF_DESTINO"); numbers as numbers.
inline Json LinhaJson(qv::MemTable& t)
{
    Json j = Json::object();
    for (int c = 0; c < t.fieldCount(); ++c) {
        const qv::Value v = t.field(c).value();
        const std::string nome = qv::registro::NomeJson("F" + t.fieldDef(c).name);
        // Null columns are left out instead of being sent as null, and so is the row's own
        // reference. A stored copy of the row therefore never carries the reference it has in this
        // table.
        if (nome == "referencia" || v.isNull()) continue;
        // Money travels as a plain double. A kind without a case here, such as a date if the table
        // has one, is dropped without an error, so a new kind needs its own case to reach the
        // server.
        switch (v.kind()) {
        case qv::Value::Kind::Integer: j[nome] = v.asInteger(); break;
        case qv::Value::Kind::Money:
        case qv::Value::Kind::Double: j[nome] = v.asDouble(); break;
        case qv::Value::Kind::Text: j[nome] = v.asString(); break;
        default: break;
        }
    }
    return j;
}

// The customer tab: rows by reference.
class TClientesTeste : public IHostNotaFiscal {
public:
    // The key is the reference the tab asks for; Semear fills just the entry of kCliente, and a
    // test adds others before it uses them.
    std::map<std::int32_t, TClienteNotaFiscal> Linhas;
    std::string Obs;
    // An unknown reference answers false and leaves `cliente` as the caller passed it; a known one
    // is handed out as a copy, so changes made to it do not reach Linhas.
    bool Cliente(std::int32_t referencia, TClienteNotaFiscal& cliente) override
    {
        auto it = Linhas.find(referencia);
        if (it == Linhas.end()) return false;
        cliente = it->second;
        return true;
    }
    std::string RetornoObs() override { return Obs; }
    // Lines accumulate, they do not replace each other: "a" and then "b" leaves "a\nb". The
    // separator depends on Obs being non-empty, so the first line gets no leading break.
    void SetObs(const std::string& linha) override { Obs += (Obs.empty() ? "" : "\n") + linha; }
    std::string ResumoParcelas() override { return "1x Dinheiro"; }
    std::int32_t RetornoReferencia() override { return 0; }
};

// Each test gets a freshly seeded server, while the record module and the tab are created on first
// use by Registro() and Aba(). The usual order is NovoRegistro, then Item for each product, then
// the tab's own steps, and last the reading helpers or GravarNoServidor.
class AbaNotaFiscalTeste : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerProductRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerCommerceRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
        qv::server::registerFiscalRoutes(s);
    }

    void SetUp() override
    {
        // The base set-up goes first because Semear writes through servidor_, demo_ and autor_,
        // none of which this class creates.
        TesteDadosServidor::SetUp();
        Semear();
    }
    void TearDown() override
    {
        // The tab works on the record module's tables and holds a pointer to clientes_, so it goes
        // before the module, and both go before the base takes its own set-up down.
        aba_.reset();
        registro_.reset();
        TesteDadosServidor::TearDown();
    }

    // ---- the registrations
    std::int64_t trib000_ = 0, trib060_ = 0, ibs_ = 0, smn_ = 0, cfop5102_ = 0;
    // One number ties three places together: the customer's entry in clientes_, the empresa_Ref of
    // the address row and the default recipient of VenderNFe.
    static constexpr std::int32_t kCliente = 7;

    void Atualizar(const std::string& tabela, std::int64_t ref, const Json& campos)
    {
        // This writes on the server only. A module that has already read the row keeps its old
        // values until its table is closed or loaded again, so a test either updates before the
        // first read or forces a new one.
        servidor_->records().update(autor_, *qv::server::findTable(tabela), ref, campos);
    }

    void Semear()
    {
        // The own company: São Paulo, normal regime.
        auto linhas = servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {});
        // The demo company already has its own row, so the first one is completed by reference
        // rather than a second one inserted. Each row read comes as JSON text and has to be
        // parsed.
        const std::int64_t minha = Json::parse(linhas.at(0)).at("referencia").get<std::int64_t>();
        Atualizar("minhaempresa", minha,
                  {{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"inscricaoEstadual", "110042490114"},
                   {"logradouro", "Rua das Flores"}, {"numero", "100"}, {"bairro", "Centro"}, {"cidade", "São Paulo"},
                   {"uf", "SP"}, {"cod_Uf", "35"}, {"cod_Munic", "3550308"}, {"cep", "01001-000"}, {"regime", "Regime Normal"},
                   {"email", "loja@exemplo.com.br"}, {"csc", "ABCDEF0123456789"}, {"sequencial_CSC", "000001"},
                   {"ambiente_NFe", "2"}});

        // Taxation rules: "000" (normal) and "060" (ST charged before).
        const Json pisCofins{{"cst_Pis_Sai", "01"}, {"pis_Sai", 1.65}, {"cst_Cofins_Sai", "01"}, {"cofins_Sai", 7.6},
                             {"cst_Pis_Ent", "50"}, {"pis_Ent", 1.65}, {"cst_Cofins_Ent", "50"}, {"cofins_Ent", 7.6},
                             {"cst_Ipi", "53"}, {"ipi", 0}, {"cEnq_IPI", "999"}, {"status", "Ativo"}};
        // A copy, so that the PIS, COFINS and IPI columns stay equal in both rules; update() then
        // adds the columns that differ and would overwrite any of the same name.
        Json t1 = pisCofins;
        t1.update({{"descricao", "Tributado integral"}, {"cst_Icms", "000"}, {"icms", 18}, {"estado", "SP"}});
        trib000_ = Inserir("tributacao", t1);
        Json t2 = pisCofins;
        t2.update({{"descricao", "ST cobrada antes"}, {"cst_Icms", "060"}, {"icms", 0}, {"estado", "SP"}});
        trib060_ = Inserir("tributacao", t2);
        // State rows: SP intrastate, BA interstate with the destination's internal rates.
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "SP"}, {"cst_Icms", "000"}, {"icms", 18},
                                    {"cst_ICMS_Nao_Contribuinte", "000"}, {"icms_Nao_Contribuinte", 18},
                                    {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        // The contributor rates of this rule differ by state (SP 18, BA 7, RJ 12), so the rate
        // found on an item tells which state row was chosen.
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "BA"}, {"cst_Icms", "000"}, {"icms", 7},
                                    {"cst_ICMS_Nao_Contribuinte", ""}, {"icms_Nao_Contribuinte", 0},
                                    {"aliquota_Icms_Interna", 20.5}, {"aliquota_Fcp_Interna", 2}, {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "RJ"}, {"cst_Icms", "000"}, {"icms", 12},
                                    {"aliquota_Icms_Interna", 20}, {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", trib060_}, {"estado", "SP"}, {"cst_Icms", "060"}, {"icms", 0},
                                    {"status", "Ativo"}});
        // A derived test counts the rows in the local mirror: these five plus the six of its own
        // set-up, the deleted one included, make the 11 it expects. A row added here changes that
        // count.
        Inserir("tributacao_Item", {{"tributacao_Ref", trib060_}, {"estado", "BA"}, {"cst_Icms", "060"}, {"icms", 0},
                                    {"status", "Ativo"}});

        // IBS/CBS rule with its state rates.
        ibs_ = Inserir("TributacaoIBS", {{"descricao", "Padrao"}, {"classTrib", "000001"}, {"estado", "SP"},
                                         {"aliquotaIBS_Estado", 0.1}, {"aliquotaIBS_Municipio", 0},
                                         {"aliquota_CBS", 0.9}, {"cst_IS", ""}, {"cIndOp", "020101"}, {"status", "Ativo"}});
        Inserir("TributacaoIBS_Estado", {{"tributacaoIBS_Ref", ibs_}, {"estado", "SP"}, {"aliquota", 0.1}, {"status", "Ativo"}});
        // RJ has a taxation row above but no rate here. The test of the missing IBS rate relies on
        // that gap, and a rate for RJ would make its expected failure disappear.
        Inserir("TributacaoIBS_Estado", {{"tributacaoIBS_Ref", ibs_}, {"estado", "BA"}, {"aliquota", 0.1}, {"status", "Ativo"}});

        // Products.
        Produto(101, "Refrigerante lata", trib000_, 0.35);
        // 101 and 102 share a rule and 103 has the other, so a record with 101 and 103 makes one
        // pass classify items under two rules.
        Produto(102, "Agua mineral", trib000_, 0.5);
        Produto(103, "Cerveja long neck", trib060_, 0.4);

        // Series 1 of model 55 at number 41, and the CFOPs of sales.
        smn_ = Inserir("cfop_seriemodelo",
                       {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 41}, {"status", "Ativo"}});
        // Cfop() links each code to smn_, so the series has to be stored first; before that smn_
        // is still 0.
        cfop5102_ = Cfop("5.102", "Venda de mercadoria adquirida de terceiros", "Venda;");
        Cfop("5.405", "Venda de mercadoria com ST cobrada anteriormente", "Venda;");
        Cfop("6.102", "Venda de mercadoria adquirida de terceiros", "Venda;");
        Cfop("6.108", "Venda a nao contribuinte", "Venda;");
        Cfop("6.403", "Venda de mercadoria com ST", "Venda;");
        Cfop("6.404", "Venda de mercadoria com ST", "Venda;");
        Cfop("7.102", "Venda para o exterior", "Venda;");
        // In a CFOP the first digit gives direction and reach: 1, 2 and 3 are entries from the
        // same state, another state and abroad, and 5, 6 and 7 the matching exits. The type text
        // has to agree with that digit.
        Cfop("1.102", "Compra para comercializacao", "Compra;");
        Cfop("2.102", "Compra para comercializacao", "Compra;");
        Cfop("3.102", "Compra do exterior", "Compra;");

        // The customer in Bahia, not a contributor, buying over the internet.
        Inserir("empresa_endereco", {{"empresa_Ref", kCliente}, {"tipo", "Principal"}, {"logradouro", "Av Sete"},
                                     {"numero", "10"}, {"bairro", "Centro"}, {"cidade", "Salvador"}, {"cod_Munic", "2927408"},
                                     {"estado", "BA"}, {"cod_Uf", "29"}, {"cep", "40060-000"}});
        // No state is set in the tab's customer data; "BA" stands only in the address row above,
        // stored under the same reference.
        TClienteNotaFiscal c;
        c.referencia = kCliente;
        c.RazaoSocial = "Cliente Exemplo";
        c.Cpf = "123.456.789-09";
        c.InscEstadual = "Não Contribuinte";
        c.TipoConsumidor = "1";
        c.PresencaConsumidor = "2";
        clientes_.Linhas[kCliente] = c;
    }

    std::int64_t Produto(std::int32_t ref, const std::string& descricao, std::int64_t trib, double peso)
    {
        // The taxation rule comes as an argument but the IBS/CBS rule is taken from ibs_, so that
        // rule must be stored before any product.
        Json p{{"descricao", descricao}, {"unidade", "UN"}, {"ncm", "22021000"},
               {"tipoItemSped", "00 - Mercadoria para Revenda"}, {"tributacao_Ref", trib}, {"tributacaoIBS_Ref", ibs_},
               {"peso", peso}, {"status", "Ativo"}};
        for (const char* c : {"bC_ST_Ret", "iCMS_ST_Ret", "iCMS_Substituto", "aliq_ST_Ret", "bC_FCP_ST_Ret", "aliq_FCP_ST_Ret",
                              "fCP_ST_Ret", "iCMS_Efetivo", "percentual_GLP_Petroleo", "percentual_GLP_GN_Nacional",
                              "percentual_GLP_GN_Importado", "valor_KG_GLP"})
            p[c] = 0;
        // The server assigns the reference, which need not equal the code, so the pair is kept for
        // Item() and for updates. Using a code twice stores two products and remembers the second.
        return produtos_[ref] = Inserir("produto", p);
    }
    // The stored reference of a product of the fixture, by its code (101, 102, 103).
    std::map<std::int32_t, std::int64_t> produtos_;

    std::int64_t Cfop(const std::string& codigo, const std::string& descricao, const std::string& tipos)
    {
        return Inserir("cfop", {{"codigo", codigo}, {"descricao", descricao}, {"tipoNotaFiscal", tipos},
                                {"serieModelo_Ref", smn_}, {"status", "Ativo"}});
    }

    // ---- the record
    TDmRegistroCompleto& Registro()
    {
        // Every helper and the tab share this one module, which is why a test can read through it
        // what the tab has written. Resetting only the tab keeps the record's rows.
        if (!registro_) registro_ = std::make_unique<TDmRegistroCompleto>();
        return *registro_;
    }
    TRegistroNotaFiscal& Aba(bool baseLocal = false)
    {
        // `baseLocal` counts only when the tab is created. A later call returns the existing tab
        // whatever it asks for, so a test that changes mode must reset aba_ first.
        if (!aba_) aba_ = std::make_unique<TRegistroNotaFiscal>(Registro(), baseLocal, &clientes_);
        return *aba_;
    }

    // A record of the kind with one installment of `total`; the invoice row starts empty.
    void NovoRegistro(const std::string& tipo = "C", const std::string& modelo = "IT", double total = 0)
    {
        qv::MemTable& p = *Registro().RTabela(1, TDmRegistroCompleto::kTabelaRegistro, true);
        if (!p.active()) p.open();
        // Rows of an earlier record are removed, so a second call starts over with a single
        // installment instead of adding one.
        p.emptyTable();
        p.append();
        p["NumeroParcela"].setAsInteger(1);
        p["TipoRegistro"].setAsString(tipo);
        p["ModeloRegistro"].setAsString(modelo);
        p["Valor"].setAsFloat(total);
        p["ValorOriginal"].setAsFloat(total);
        p.post();
        qv::MemTable& i = *Registro().RTabela(2, TDmRegistroCompleto::kTabelaItem, true);
        if (!i.active()) i.open();
        // The items are emptied too, so Item() must come after this method; items added before it
        // are lost.
        i.emptyTable();
        qv::MemTable& nf = *Registro().RTabela(4, TDmRegistroCompleto::kTabelaNotaFiscal, true);
        if (nf.active()) nf.emptyTable();
        // The invoice table is left closed, not just empty, so NF() has nothing to read until the
        // tab has set the invoice up.
        nf.close();
    }
    void Item(std::int32_t produto, double quantidade, double unitario, double desconto = 0)
    {
        qv::MemTable& i = Registro().TabelaItem();
        i.append();
        // A fixture code is translated to its stored reference, and any other number goes in
        // unchanged, which lets a test build an item for a product that is not registered. The
        // installment total is not adjusted: after NovoRegistro with 100, a further item of 10
        // leaves it at 100.
        i["Produto_Ref"].setAsInteger(produtos_.count(produto) ? produtos_.at(produto) : produto);
        i["Produto_Desc"].setAsString("Produto " + std::to_string(produto));
        i["Quantidade"].setAsFloat(quantidade);
        i["ValorUnitario"].setAsFloat(unitario);
        i["Desconto"].setAsFloat(desconto);
        i.post();
    }

    // The first load of the local mirrors by the tab's modules, while the server answers.
    void CarregarEspelhos(TRegistroNotaFiscal& a)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on with incomplete mirrors and later failures may merely follow from this one.
        ASSERT_TRUE(a.DmProduto().Buscar(""));
        ASSERT_TRUE(a.DmTributacao().Buscar(""));
        ASSERT_TRUE(a.DmTributacaoItem().Buscar(""));
        ASSERT_TRUE(a.DmTributacaoIBS().Buscar(""));
        ASSERT_TRUE(a.DmTributacaoIBS().BuscarEstado(""));
        ASSERT_TRUE(a.DmCfop().Buscar(""));
        ASSERT_TRUE(a.DmCfopSMN().BuscarSMN(""));
        ASSERT_TRUE(a.DmMinhaEmpresa().Buscar(""));
    }

    // The whole set-up of a sale of model 55 to the customer.
    void VenderNFe(std::int32_t cliente = kCliente)
    {
        // The order matters: the classification depends on the model and on the recipient's state
        // and registration, and the tax amounts on the classified items. The tab is in server mode
        // unless a local one already exists, and the items must be in the record beforehand.
        TRegistroNotaFiscal& a = Aba();
        a.ConfigurarNotaFiscal("C", "IT", "55", "");
        a.ConfigurarEmpresa(cliente, 0);
        a.ConfigurarTributacaoProduto();
        a.ConfigurarValorImpostos();
    }

    // The item row at 1-based position as texts of the named columns.
    std::string ItemTexto(int linha, const std::string& coluna)
    {
        qv::MemTable& i = Registro().TabelaItem();
        // Reading moves the table's current row to `linha`, and ItemNumero does the same. Before
        // the tab classifies again, a test has to put the table back on the row it means.
        i.moveTo(linha);
        return i.field(coluna).asString();
    }
    double ItemNumero(int linha, const std::string& coluna)
    {
        qv::MemTable& i = Registro().TabelaItem();
        i.moveTo(linha);
        return i.field(coluna).asFloat();
    }
    std::string NF(const std::string& coluna) { return Registro().TabelaNotaFiscal().field(coluna).asString(); }

    // The computed record stored on the stand-in as record `registro`: its items, its
    // installments (each as `parcela` leaves it) and its invoice, not yet sent.
    void GravarNoServidor(std::int64_t registro, const std::function<void(Json&)>& parcela = {})
    {
        qv::MemTable& itens = Registro().TabelaItem();
        // The loops leave the item and installment tables past their last row, so a caller that
        // goes on using them must position them again.
        for (itens.first(); !itens.eof(); itens.next()) {
            Json j = LinhaJson(itens);
            j["registro_Ref"] = registro;
            Inserir("registro_item", j);
        }
        qv::MemTable& p = Registro().Tabela();
        for (p.first(); !p.eof(); p.next()) {
            Json j = LinhaJson(p);
            // `registro` is not the reference of any inserted row but the number that joins them:
            // installments carry it in parcela_Ref, items and invoice in registro_Ref. `parcela`
            // runs after it is set and before the insert, so it can change every column, this one
            // included.
            j["parcela_Ref"] = registro;
            if (parcela) parcela(j);
            Inserir("registro", j);
        }
        Json nf = LinhaJson(Registro().TabelaNotaFiscal());
        nf["registro_Ref"] = registro;
        nf["status"] = "";
        Inserir("notafiscal", nf);
    }
    // "EnviarNotaFiscalFSC" of the stored record: the stand-in's answer and the authorised XML
    // ("" when there is none).
    std::pair<std::string, std::string> EmitirNoServidor(std::int64_t registro)
    {
        auto pedir = [&](const std::string& caminho) {
            return qv::teste::PedirAoServidor(servidor_->host(), servidor_->port(), demo_.companyDatabase, demo_.token, caminho,
                                              qv::teste::kLimiteEspera);
        };
        const auto r = pedir("/api/Rel/EnviarNotaFiscalFSC/" + std::to_string(registro) + "/" + std::to_string(demo_.companyRef));
        // Without an answer there is no point in asking for the XML, so a fixed text takes the
        // place of the server's reply.
        if (!r.Respondeu) return {"sem resposta do servidor", ""};
        const auto x = pedir("/api/Rel/RepositorioXMLRegistro/id=" + std::to_string(registro) + "&tipo=Retorno_NFE");
        std::string xml;
        if (x.Respondeu && x.Status == 200) {
            // Parsing with exceptions off turns a malformed body into a discarded value, which is
            // not an array, so it ends as an empty XML just like an empty list.
            const Json j = Json::parse(x.Corpo, nullptr, false);
            if (j.is_array() && !j.empty() && j.at(0).is_object()) xml = j.at(0).value("xml", "");
        }
        // The reply is returned whatever its HTTP status, so the caller has to judge success from
        // the text and the XML.
        return {r.Corpo, xml};
    }

    // Declared before the tab that points to it: members are destroyed in reverse order, so the
    // customers outlive the tab even if TearDown has not reset it.
    TClientesTeste clientes_;
    std::unique_ptr<TDmRegistroCompleto> registro_;
    std::unique_ptr<TRegistroNotaFiscal> aba_;
};
