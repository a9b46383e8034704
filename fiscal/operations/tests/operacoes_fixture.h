// The fiscal operations against the stand-in server started in-process: the shell, record and
// fiscal routes, the own company filled as an issuer, the default print templates in the
// per-user print folder, and sales whose rows the test writes itself.
#pragma once

#include <gtest/gtest.h>

#include <libxml/xmlschemas.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "commerce_routes.h"
#include "fiscal_routes.h"
#include "fiscal_sale_rows.h"
#include "print_test_support.h"
#include "record_store.h"
#include "shell_routes.h"
#include "uDmRegistroFiscal.h"
#include "uTesteDadosServidor.h"

// Base of the fiscal tests. SetUp prepares the issuer and the templates, and a test then calls
// Venda to write a sale straight into the server's store and drives the module with the record
// number it returns. Tests reach the server side through autoridade_ and go from record to invoice
// through notas_. GoogleTest builds a new fixture for each test, so the maps and the numbering
// start afresh.
class OperacoesFiscais : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerCommerceRoutes(s);
        qv::server::FiscalOptions o;
        // Mail goes to a folder under the test's own root, where a test can look for it through
        // autoridade_->outbox().
        o.outbox = lugares_.root() / "email_saida";
        autoridade_ = qv::server::registerFiscalRoutes(s, o);
    }
    void SetUp() override
    {
        // The base comes first: AtualizarEmpresa below already needs the server and the demo
        // company.
        TesteDadosServidor::SetUp();
        AtualizarEmpresa({{"cnpjCpf", "11.222.333/0001-81"},
                          {"razaoSocial", "Loja Exemplo Ltda"},
                          {"inscEstadual", "110042490114"},
                          {"logradouro", "Rua das Flores"},
                          {"numero", "100"},
                          {"bairro", "Centro"},
                          {"cidade", "São Paulo"},
                          {"uf", "SP"},
                          {"cod_Munic", "3550308"},
                          {"cep", "01001-000"},
                          {"regime", "Regime Normal"},
                          {"email", "loja@exemplo.com.br"},
                          {"csc", "ABCDEF0123456789"},
                          {"sequencial_CSC", "000001"}});
        const std::filesystem::path pasta = TDmRegistroFiscal::PastaImpressao();
        std::filesystem::create_directories(pasta);
        // Both template sets land in one flat folder. Without overwrite_existing copy_file would
        // fail on a file already there, and a template damaged by an earlier test would stay.
        for (const char* origem : {QUORVEL_DANFE_TEMPLATES, QUORVEL_NFSE_TEMPLATES})
            for (const auto& e : std::filesystem::directory_iterator(origem))
                std::filesystem::copy_file(e.path(), pasta / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }

    // Writes the given fields to every own-company row of the demo company. The store returns each
    // row as JSON text, so it is parsed to get the reference that update needs.
    void AtualizarEmpresa(const nlohmann::json& campos)
    {
        const auto& empresa = *qv::server::findTable("minhaempresa");
        for (const std::string& s : servidor_->records().read(demo_.companyRef, empresa, {}))
            servidor_->records().update(autor_, empresa, nlohmann::json::parse(s)["referencia"].get<std::int64_t>(), campos);
    }
    // A company setting (a second call changes the same row).
    void Configurar(const std::string& chave, const std::string& valor)
    {
        // The map remembers the row of each key. Setting UtilizarFortesReport to "S" and later to
        // "N" therefore changes one row and never leaves two that disagree.
        auto it = configuracoes_.find(chave);
        if (it == configuracoes_.end())
            configuracoes_[chave] = Inserir("config", {{"descricao", chave}, {"conteudo", valor}, {"status", "Ativo"}});
        else
            servidor_->records().update(autor_, *qv::server::findTable("config"), it->second, {{"conteudo", valor}});
    }

    // A sale of the model with `itens` items (the last with the NCM given) and its invoice header.
    std::int64_t Venda(const std::string& modelo, int itens = 2, const std::string& ncmUltimo = "22021000")
    {
        // Raised before use, so the first sale of a test is record 701.
        const std::int64_t registro = ++ultimoRegistro_;
        for (const auto& [tabela, linha] : qv::server::testing::fiscalSaleRows(registro, modelo, itens, "", modelo != "65", ncmUltimo)) {
            const std::int64_t ref = Inserir(tabela, linha);
            // Only the invoice header's reference is kept, as the tests need it for the log, the
            // letters and the events.
            if (tabela == "notafiscal") notas_[registro] = ref;
        }
        return registro;
    }

    // The invoice as the server holds it now, read past the module's own routes. The record must
    // come from Venda; at(0) throws when no row is found. Each call is a snapshot, so call it
    // again after an operation.
    nlohmann::json NotaDe(std::int64_t registro)
    {
        const auto& t = *qv::server::findTable("notafiscal");
        qv::server::ReadQuery q;
        q.id = notas_[registro];
        return nlohmann::json::parse(servidor_->records().read(demo_.companyRef, t, q).at(0));
    }

    static std::string Texto(const std::string& pdf) { return printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -"); }
    // Draws the first page at 200 dpi into the folder and returns what zbarimg reads, as lines
    // such as "CODE-128:" followed by the data. Every PNG in the folder is scanned, so give it one
    // without other images.
    static std::string Codigos(const std::string& pdf, const std::filesystem::path& pasta)
    {
        printtest::run("pdftoppm -r 200 -f 1 -l 1 -png " + printtest::quoted(pdf) + " " + printtest::quoted(pasta / "p"));
        std::string r;
        for (const auto& e : std::filesystem::directory_iterator(pasta))
            if (e.path().extension() == ".png") r += printtest::run("zbarimg -q " + printtest::quoted(e.path()));
        return r;
    }
    // Errors of validating `xml` against an official schema ("" when valid).
    static std::string ErrosEsquema(const std::string& xml, const std::string& esquema)
    {
        const std::string arquivo = std::string(QUORVEL_FIXTURES) + "/nfe-schemas/" + esquema;
        std::string erros;
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(arquivo.c_str());
        xmlSchemaPtr s = xmlSchemaParse(pc);
        xmlSchemaFreeParserCtxt(pc);
        if (!s) return "esquema ilegível";
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr, XML_PARSE_NONET);
        if (!doc) {
            xmlSchemaFree(s);
            return "XML malformado";
        }
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
        // The lambda captures nothing, as a C callback requires, and gets the text through the
        // context pointer. It runs only during the validation below, while erros is alive.
        xmlSchemaSetValidStructuredErrors(
            vc, [](void* ctx, xmlError* e) { *static_cast<std::string*>(ctx) += e->message; }, &erros);
        const int rc = xmlSchemaValidateDoc(vc, doc);
        // The validation context refers to the schema, so it is freed before it.
        xmlSchemaFreeValidCtxt(vc);
        xmlFreeDoc(doc);
        xmlSchemaFree(s);
        // A failure that left no message still gets a text, so that an empty result always means
        // valid.
        if (rc != 0 && erros.empty()) erros = "inválido";
        return erros;
    }

    std::shared_ptr<qv::server::FiscalAuthority> autoridade_;
    std::map<std::int64_t, std::int64_t> notas_;   // record -> invoice
    std::map<std::string, std::int64_t> configuracoes_;
    std::int64_t ultimoRegistro_ = 700;
};
