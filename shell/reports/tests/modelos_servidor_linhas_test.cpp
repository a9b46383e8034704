// The stand-in's list reports: a description too long for its column wraps and its row grows, so
// the next row starts below it instead of printing over its second line.
#include <gtest/gtest.h>

#include <QFile>

#include "mem_table.h"
#include "prepared_report.h"
#include "report.h"
#include "template_loader.h"
#include "text_layout.h"

namespace {

// Reads a template from the Qt resources compiled into the program. A name that is not there marks
// the test as failed but does not stop it.
std::string Modelo(const char* nome)
{
    QFile f(QStringLiteral(":/relatorios/%1.fr3").arg(QString::fromUtf8(nome)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll().toStdString();
}

} // namespace

TEST(ModelosDoServidor, LinhaComDescricaoLongaCresce)
{
    const std::string descricao =
        "PARAFUSO SEXTAVADO ACO INOX M8 X 40 MM COM PORCA E ARRUELA LISA PACOTE COM CEM UNIDADES PARA USO EXTERNO";
    struct Caso {
        const char* modelo;
        const char* dataset;
        // The field names have to match those the template's expressions use, since the table is
        // bound under the template's own data set name.
        std::vector<std::pair<const char*, qv::FieldType>> campos;
        std::vector<const char*> colunasLongas;   // objects whose text is long in the first row
    } casos[] = {
        {"Produtos Cadastrados", "DBProduto",
         {{"Referencia", qv::FieldType::Integer}, {"Descricao", qv::FieldType::Text}, {"Unidade", qv::FieldType::Text},
          {"Venda", qv::FieldType::Double}},
         {"Desc"}},
        {"Vendas por Periodo", "DBRegistro",
         {{"Data", qv::FieldType::DateTime}, {"Descricao", qv::FieldType::Text}, {"Empresa_Razao", qv::FieldType::Text},
          {"Valor", qv::FieldType::Double}, {"ST", qv::FieldType::Double}},
         {"Desc", "Cli"}},
    };
    for (const Caso& c : casos) {
        qv::MemTable t;
        for (const auto& [nome, tipo] : c.campos) t.addField(nome, tipo);
        t.open();
        // Row 0 gets the long description in its text fields and row 1 gets "CURTA". The numeric
        // and date fields are left unset because the test measures text alone.
        for (int linha = 0; linha < 2; ++linha) {
            t.append();
            for (const auto& [nome, tipo] : c.campos)
                if (tipo == qv::FieldType::Text) t.field(nome).setAsString(linha == 0 ? descricao : "CURTA");
            t.post();
        }
        qv::print::Report r;
        qv::print::loadTemplateText(r, Modelo(c.modelo), c.modelo);
        r.setDataset(c.dataset, &t);
        // The report receives the address of each table, so the tables must stay alive until
        // prepare() has run.
        qv::MemTable empresa;   // the title's company name, where the report has one
        empresa.addField("RazaoSocial", qv::FieldType::Text);
        empresa.open();
        empresa.append();
        empresa.field("RazaoSocial").setAsString("LOJA");
        empresa.post();
        r.setDataset("DBMEmpresa", &empresa);
        qv::MemTable total;   // the closing total, where the report has one
        total.addField("Quantidade", qv::FieldType::Integer);
        total.addField("Total", qv::FieldType::Double);
        total.addField("ST", qv::FieldType::Double);
        total.open();
        total.append();
        total.post();
        r.setDataset("DBTotal", &total);
        const qv::print::PreparedReport p = r.prepare();
        ASSERT_FALSE(p.pages.empty()) << c.modelo;
        for (const char* objeto : c.colunasLongas) {
            // With two data rows a column object draws two texts: the first belongs to the long
            // row, the second to the short one. Only the first page is searched, so both rows must
            // fit on it.
            std::vector<const qv::print::DrawOp*> linhas;
            for (const auto& op : p.pages[0].ops)
                if (op.name == objeto && op.kind == qv::print::DrawOp::Kind::Text) linhas.push_back(&op);
            ASSERT_EQ(linhas.size(), 2u) << c.modelo << " " << objeto;
            const qv::print::DrawOp& primeira = *linhas[0];
            ASSERT_EQ(primeira.text, descricao);
            // The height the whole text takes when wrapped at the width it was really drawn with.
            const double precisa = qv::print::wrappedHeight(primeira.text, primeira.style, primeira.box.w);
            // Guards the sample itself: if the description fitted on one line, the two checks
            // below would pass even for a row that never grows.
            EXPECT_GT(precisa, 1.5 * qv::print::wrappedHeight("CURTA", primeira.style, primeira.box.w))
                << c.modelo << ": the sample must wrap";
            EXPECT_GE(primeira.box.h + 0.5, precisa) << c.modelo << " " << objeto;
            // Half a unit is allowed for rounding. With a first row at 100 that needs 28, the
            // second row must start at 127.5 or lower.
            EXPECT_GE(linhas[1]->box.y + 0.5, primeira.box.y + precisa) << c.modelo << " " << objeto;
        }
    }
}
