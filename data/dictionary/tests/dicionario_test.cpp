/*
 * Pins the table and field dictionary to exact figures: totals, widths, captions, fonts,
 * conditional columns and saved screen layouts. A DefBancoDados is built from a table number, a
 * screen name and optionally a context and a layout source; the tests then read its field list,
 * often through nomes and campo. A named screen takes positions and widths from the layout, which
 * is the in-memory LayoutMemoria or the Tabela.ini in the user's folder. Two tests change
 * process-wide state, the context provider with its global flag and USERPROFILE, and reset it
 * before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <unistd.h>

#include "uDefBancoDados.h"

namespace {

// Stands in for the layout file, so that a test can state the saved values of a screen directly.
class LayoutMemoria : public LayoutTabela {
public:
    std::map<std::string, std::map<std::string, std::string>> valores;
    // A missing section and a missing key both give an empty text, the same answer as a key saved
    // with no value. The lookup uses find because the method is const and must not create entries.
    std::string Ler(const std::string& secao, const std::string& chave) const override
    {
        auto s = valores.find(secao);
        if (s == valores.end()) return {};
        auto k = s->second.find(chave);
        return k == s->second.end() ? std::string() : k->second;
    }
};

// Keeps the order of the list, which is what the layout tests compare.
std::vector<std::string> nomes(const DefBancoDados& d)
{
    std::vector<std::string> r;
    for (const auto& c : d.ListaCampos()) r.push_back(c.NomeCampo);
    return r;
}

// The result refers into the list held by d, so it is valid only while d lives. An unknown name
// throws, which fails the calling test instead of handing back a field that does not exist.
const DefCampo& campo(const DefBancoDados& d, const std::string& nome)
{
    for (const auto& c : d.ListaCampos())
        if (c.NomeCampo == nome) return c;
    throw std::runtime_error("sem campo " + nome);
}

} // namespace

TEST(Dicionario, TotaisDasTabelasECampos)
{
    const auto& tabelas = DefBancoDados::ListaTabelas();
    ASSERT_EQ(tabelas.size(), 177u);
    int clientes = 0;
    // insert reports false in its second member when the id is already there, so a repeated id is
    // named at once.
    std::set<int> ids;
    std::map<std::string, int> porTipo;
    int total = 0, ate37 = 0, ate110 = 0, ate184 = 0;
    for (const auto& t : tabelas) {
        EXPECT_TRUE(ids.insert(t.DefDbTabela).second) << "id repetido " << t.DefDbTabela;
        // The flag counts as 0 or 1, which makes the sum the number of client tables.
        clientes += t.IsTabelaCliente;
        DefBancoDados d(t.DefDbTabela, "");
        EXPECT_EQ(d.ListaCampos().size(), t.QuantidadeCampos);
        for (const auto& c : d.ListaCampos()) ++porTipo[c.TipoCampo];
        int n = static_cast<int>(d.ListaCampos().size());
        // Each table goes to exactly one of three id ranges, up to 37, 38 to 110 and the rest, so
        // the partial sums must add up to the total: 1058 + 799 + 791 = 2648. A change to one
        // table's fields therefore has to be carried into the total, its range and the count of
        // its type.
        total += n;
        (t.DefDbTabela <= 37 ? ate37 : t.DefDbTabela <= 110 ? ate110 : ate184) += n;
    }
    EXPECT_EQ(clientes, 127);
    EXPECT_EQ(total, 2648);   // with the return rows' credit date
    EXPECT_EQ(ate37, 1058);
    EXPECT_EQ(ate110, 799);
    EXPECT_EQ(ate184, 791);
    std::map<std::string, int> esperado{{"String", 1109}, {"Integer", 571}, {"Currency", 503}, {"DateTime", 280},
                                        {"Double", 94},   {"Boolean", 36},  {"Memo", 30},      {"CheckItem", 13},
                                        {"Blob", 11},     {"ImagemAuxiliar", 1}};
    EXPECT_EQ(porTipo, esperado);
    for (int id = 1; id <= 184; ++id) {
        // Seven ids between 1 and 184 have no table, which leaves the 177 asserted at the start.
        bool semTabela = id == 6 || id == 12 || id == 13 || (id >= 114 && id <= 117);
        EXPECT_EQ(ids.count(id) == 0, semTabela) << id;
    }
    // Creation order: by id, with 67 between 5 and 7.
    EXPECT_EQ(tabelas[4].DefDbTabela, 5);
    EXPECT_EQ(tabelas[5].DefDbTabela, 67);
    EXPECT_EQ(tabelas[6].DefDbTabela, 7);
}

TEST(Dicionario, BancoSemJanela)
{
    DefBancoDados d(1, "", ContextoDicionario{});
    ASSERT_EQ(d.ListaCampos().size(), 47u);
    EXPECT_EQ(d.Linhas(), 1);
    EXPECT_EQ(d.ListaCampos().front().NomeCampo, "Referencia");
    EXPECT_EQ(d.ListaCampos().back().NomeCampo, "UltimaAlteracao");
    for (const auto& c : d.ListaCampos()) {
        // With no screen name no layout is applied, so position and shown width stay 0. The font,
        // by contrast, must exist for every field, since callers read through the pointer.
        EXPECT_EQ(c.Posicao, 0);
        EXPECT_EQ(c.TamanhoApresenta, 0);
        ASSERT_TRUE(c.DFont);
    }
    const DefCampo& data = campo(d, "DataCadastro");
    // The declared size stays 5, while the field width grows to the 13 characters of "Data
    // Cadastro".
    EXPECT_EQ(data.TamanhoDado, 5);
    EXPECT_EQ(data.TamanhoCampo, 13);
    EXPECT_EQ(data.Cabecalho, "Data Cadastro");
    EXPECT_EQ(data.ValorInicial, "now");
    EXPECT_EQ(campo(d, "Referencia").TamanhoCampo, 10);
    EXPECT_TRUE(campo(d, "Referencia").ApresentaGrid);
    EXPECT_EQ(campo(d, "Referencia").Cabecalho, "Referência");   // no caption: the name in words
    const DefCampo& dig = campo(d, "DigitoAgencia");
    EXPECT_EQ(dig.NomeNaClasse, "DigitoAG");
    EXPECT_EQ(dig.TamanhoCampo, 14);  // "Digito Agencia"
    EXPECT_EQ(campo(d, "Conta").NomeNaClasse, "Conta");
    EXPECT_EQ(campo(d, "Descricao").TamanhoCampo, 60);
    EXPECT_EQ(campo(d, "Saldo").DFont->Size, -1);
    EXPECT_EQ(campo(d, "Saldo").DFont->Color, 0xFF000000u);
    EXPECT_EQ(campo(d, "Saldo").DFont->Style, 0);
}

TEST(Dicionario, LinhasFontesEVirtuais)
{
    DefBancoDados registro(18, "", ContextoDicionario{});
    // One field placed on the second grid line is enough to make the table two lines high.
    EXPECT_EQ(registro.Linhas(), 2);
    const DefCampo& venc = campo(registro, "Vencimento");
    EXPECT_EQ(venc.LinhaGrid(), 2);
    EXPECT_EQ(venc.DFont->Color, 0xFF0000FFu);
    EXPECT_FALSE(venc.DFont->Negrito());
    const DefCampo& total = campo(registro, "ValorTotal");
    EXPECT_TRUE(total.CampoVirtual);
    EXPECT_EQ(total.DFont->Color, 0xFF008000u);
    EXPECT_TRUE(total.DFont->Negrito());
    EXPECT_EQ(campo(registro, "Data").NomeNaClasse, "DataCadastro");
    EXPECT_EQ(campo(registro, "CheckItem").TipoCampo, "CheckItem");

    DefBancoDados relatorio(81, "", ContextoDicionario{});
    EXPECT_EQ(campo(relatorio, "Descricao").DFont->Size, 18);

    // A field on line 2 that is not shown still makes two lines (Cheque: every field on line 2).
    DefBancoDados cheque(113, "", ContextoDicionario{});
    EXPECT_EQ(cheque.Linhas(), 2);
}

TEST(Dicionario, IdsSemTabelaEMesmoNome)
{
    // Gaps inside the numbering and values outside it (0, 185, -3) behave alike: no exception, an
    // empty list and a line count of 1, even when a screen name is given.
    for (int id : {0, 6, 12, 13, 114, 115, 116, 117, 185, -3}) {
        DefBancoDados d(id, "Qualquer", ContextoDicionario{});
        EXPECT_TRUE(d.ListaCampos().empty()) << id;
        EXPECT_EQ(d.Linhas(), 1);
    }
    // Two tables share one name, so a table is identified by its number and not by its name. The
    // field lists must differ, or a lookup by name could pass unnoticed.
    DefBancoDados a(19, ""), b(131, "");
    std::string nomeA, nomeB;
    for (const auto& t : DefBancoDados::ListaTabelas()) {
        if (t.DefDbTabela == 19) nomeA = t.NomeTabela;
        if (t.DefDbTabela == 131) nomeB = t.NomeTabela;
    }
    EXPECT_EQ(nomeA, "registro_item");
    EXPECT_EQ(nomeB, "registro_item");
    EXPECT_NE(nomes(a), nomes(b));
}

TEST(Dicionario, FabricaLarguraECabecalho)
{
    // Table 0 has no fields, which leaves d as a bare factory for the calls below.
    DefBancoDados d(0, "");
    // Header longer than the size; a size of 3 with a three-letter header; empty header.
    EXPECT_EQ(d.CriarCampo("Data Cadastro", "DataCadastro", "DateTime", "", 5, false, true, "", nullptr).TamanhoCampo, 13);
    // Both the size and the header are 3 long, yet the width is 10: that is the least width the
    // factory gives here.
    EXPECT_EQ(d.CriarCampo("Cst", "Cst", "String", "", 3, false, true, "", nullptr).TamanhoCampo, 10);
    DefCampo vazio = d.CriarCampo("", "Estoque_Inventario_Inicial", "Double", "", 0, false, true, "", nullptr);
    // The caption made from the name has 26 characters, but the width was worked out from the
    // empty header that was passed, so it stays at the minimum.
    EXPECT_EQ(vazio.TamanhoCampo, 10);  // the field name widens nothing
    EXPECT_EQ(vazio.Cabecalho, "Estoque Inventario Inicial");
    // Width counts characters, not bytes.
    EXPECT_EQ(d.CriarCampo("Descrição Produto Ação", "X", "String", "", 5, false, true, "", nullptr).TamanhoCampo, 22);
    // The factory calls above left the count at 1, and the virtual field below raises it to 2.
    // Creating a field can thus change the object it is called on, which makes the order of these
    // checks matter.
    EXPECT_EQ(d.Linhas(), 1);
    DefCampo v = d.CriarCampoVirtual("", "Y", "String", "", 200, false, false, "Z", nullptr);
    EXPECT_TRUE(v.CampoVirtual);
    EXPECT_EQ(v.NomeNaClasse, "Z");
    EXPECT_EQ(v.TamanhoCampo, 200);
    EXPECT_EQ(d.Linhas(), 2);
}

TEST(Dicionario, CondicoesDoProduto)
{
    struct Caso {
        std::string edicao, estoqueLinha, custoLinha;
        bool totalEstoques;
        bool estoque, estoqueBaseTotal, estoqueTotal, custo;
    };
    // Stock and cost settings ignore case, as "s" and "S" or "sim" and "Sim" show, but blanks are
    // not trimmed: "SIM " with its trailing blank leaves the cost hidden. The base total follows
    // the boolean alone, and the edition "PM" hides the stock group.
    const Caso casos[] = {
        {"QV", "", "", false, true, false, false, false},
        {"PM", "", "", false, false, false, false, false},
        {"TV", "s", "sim", true, true, true, true, true},
        {"QV", "N", "SIM ", false, true, false, false, false},
        {"QV", "S", "Sim", false, true, false, true, true},
    };
    for (const auto& k : casos) {
        // The context takes the total-stock flag second, ahead of the two line settings, which is
        // not the order of Caso. Both line settings are texts, so swapping them would still
        // compile.
        ContextoDicionario ctx{k.edicao, k.totalEstoques, k.estoqueLinha, k.custoLinha};
        DefBancoDados d(17, "", ctx);
        // Adds the settings of the row to any failure message, because the expectations below look
        // the same for every row.
        SCOPED_TRACE(k.edicao + "/" + k.estoqueLinha + "/" + k.custoLinha);
        EXPECT_EQ(campo(d, "Estoque").ApresentaGrid, k.estoque);
        EXPECT_EQ(campo(d, "Tributacao_Desc").ApresentaGrid, k.estoque);
        EXPECT_EQ(campo(d, "ApresentaECommerce").ApresentaGrid, k.estoque);
        EXPECT_EQ(campo(d, "TributacaoIBS_Desc").ApresentaGrid, k.estoque);
        EXPECT_EQ(campo(d, "EstoqueBaseTotal").ApresentaGrid, k.estoqueBaseTotal);
        EXPECT_EQ(campo(d, "EstoqueTotal").ApresentaGrid, k.estoqueTotal);
        EXPECT_EQ(campo(d, "Custo").ApresentaGrid, k.custo);
    }
}

TEST(Dicionario, ContextoAtualLeProvedorEVariavel)
{
    // The provider answers false for the total-stock flag while the global variable says true. The
    // column EstoqueBaseTotal must appear all the same, so the variable counts even against the
    // provider.
    DefinirProvedorContextoDicionario([] { return ContextoDicionario{"PM", false, "S", ""}; });
    ApresentaTotalEstoques = true;
    DefBancoDados d(17, "");
    EXPECT_FALSE(campo(d, "Estoque").ApresentaGrid);
    EXPECT_TRUE(campo(d, "EstoqueTotal").ApresentaGrid);
    EXPECT_TRUE(campo(d, "EstoqueBaseTotal").ApresentaGrid);
    // Clearing both puts later tests back on the default context; the objects they build without
    // an explicit context would otherwise still see "PM".
    DefinirProvedorContextoDicionario(nullptr);
    ApresentaTotalEstoques = false;
    DefBancoDados e(17, "");
    // Without a provider the edition comes from the build setting QUORVEL_EDICAO, so the expected
    // value is computed from it and the test holds for each edition.
    EXPECT_EQ(campo(e, "Estoque").ApresentaGrid, std::string(QUORVEL_EDICAO) != "PM");
    EXPECT_FALSE(campo(e, "EstoqueBaseTotal").ApresentaGrid);
}

TEST(Dicionario, LayoutSemSecaoUsaLarguraLimitada)
{
    LayoutMemoria layout;
    DefBancoDados d(22, "frmTipoCliente", ContextoDicionario{}, &layout);
    EXPECT_EQ(nomes(d), (std::vector<std::string>{"Referencia", "DataCadastro", "Descricao", "Status", "UltimaAlteracao"}));
    // A named screen with nothing saved numbers its fields from 1 in dictionary order, unlike the
    // case with no screen name, where they stay at 0.
    EXPECT_EQ(campo(d, "Referencia").Posicao, 1);
    EXPECT_EQ(campo(d, "UltimaAlteracao").Posicao, 5);
    // Without a saved width the field's own width is shown, up to 30: Referencia keeps 10, and a
    // field of 60 is cut to 30.
    EXPECT_EQ(campo(d, "Status").TamanhoApresenta, 30);
    EXPECT_EQ(campo(d, "Descricao").TamanhoApresenta, 20);
    EXPECT_EQ(campo(d, "Referencia").TamanhoApresenta, 10);
    DefBancoDados banco(1, "frmBanco", ContextoDicionario{}, &layout);
    EXPECT_EQ(campo(banco, "Descricao").TamanhoApresenta, 30);  // size 60 capped
}

TEST(Dicionario, LayoutPosicoesELarguras)
{
    // Table 5 (config): Referencia, Descricao, Conteudo, UltimaAlteracao, Status.
    struct Caso {
        std::map<std::string, std::string> secao;
        std::vector<std::string> ordem;
    };
    // Positions are read as trimmed whole numbers. In the third row " 7 " counts as 7 and "x" as
    // none, so Conteudo, UltimaAlteracao and Status fall in places 3, 4 and 5, ahead of Descricao
    // at 7 and Referencia at 10.
    const Caso casos[] = {
        {{{"Referencia", "3"}, {"Descricao", "1"}, {"Conteudo", "2"}, {"UltimaAlteracao", "4"}, {"Status", "5"}},
         {"Descricao", "Conteudo", "Referencia", "UltimaAlteracao", "Status"}},
        // 1, 1, none: the second takes 2, the third 3.
        {{{"Referencia", "1"}, {"Descricao", "1"}},
         {"Referencia", "Descricao", "Conteudo", "UltimaAlteracao", "Status"}},
        // Gaps in the positions are skipped.
        {{{"Referencia", "10"}, {"Descricao", " 7 "}, {"Conteudo", "x"}},
         {"Conteudo", "UltimaAlteracao", "Status", "Descricao", "Referencia"}},
        // A field given index + 1 that an earlier field saved: both stay, the later one goes last.
        {{{"Referencia", "2"}}, {"Referencia", "Conteudo", "UltimaAlteracao", "Status", "Descricao"}},
        // Every field claims position 1.
        {{{"Referencia", "1"}, {"Descricao", "1"}, {"Conteudo", "1"}, {"UltimaAlteracao", "2"}, {"Status", "1"}},
         {"Referencia", "Descricao", "Conteudo", "UltimaAlteracao", "Status"}},
        // Negative positions count as none.
        {{{"Referencia", "-4"}, {"Status", "1"}}, {"Referencia", "Descricao", "Conteudo", "UltimaAlteracao", "Status"}},
    };
    for (const auto& k : casos) {
        LayoutMemoria layout;
        // The section name joins the screen name and the table number, so a layout belongs to one
        // table on one screen.
        layout.valores["Tabela_frmConfig_5"] = k.secao;
        DefBancoDados d(5, "frmConfig", ContextoDicionario{}, &layout);
        EXPECT_EQ(nomes(d), k.ordem);
        std::set<int> posicoes;
        for (const auto& c : d.ListaCampos()) posicoes.insert(c.Posicao);
        // A set drops duplicates, so it is as large as the list only if no two fields ended on the
        // same position.
        EXPECT_EQ(posicoes.size(), d.ListaCampos().size()) << "positions stay unique";
    }

    LayoutMemoria layout;
    layout.valores["Tabela_frmConfig_5"] = {{"Tam_Referencia", "45"}, {"Tam_Descricao", "0"}, {"Tam_Conteudo", "abc"}};
    DefBancoDados d(5, "frmConfig", ContextoDicionario{}, &layout);
    // The limit of 30 holds only for widths that were not saved: a stored 45 is used as it is. A
    // stored "0" or an unreadable "abc" counts as not saved and falls back to the limited width.
    EXPECT_EQ(campo(d, "Referencia").TamanhoApresenta, 45);
    EXPECT_EQ(campo(d, "Descricao").TamanhoApresenta, 30);
    EXPECT_EQ(campo(d, "Conteudo").TamanhoApresenta, 30);
    // Another screen's section does not apply.
    DefBancoDados outra(5, "frmOutra", ContextoDicionario{}, &layout);
    EXPECT_EQ(campo(outra, "Referencia").TamanhoApresenta, 10);
}

TEST(Dicionario, LayoutDoArquivoTabelaIni)
{
    namespace fs = std::filesystem;
    // The process id keeps runs that overlap on one machine out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("dicionario_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / ".Brenvik");
    {
        // The inner block closes the stream at its end, so the content is on disk before the
        // dictionary reads it.
        std::ofstream f(dir / ".Brenvik" / "Tabela.ini", std::ios::binary);
        // Section and keys differ in case from what is asked for, lines end in CR LF, and one
        // value has a blank before it; all must still be read. The section ending in _50 begins
        // like the one ending in _5, so a comparison by prefix would pick up a wrong position.
        f << "; saved layouts\r\n[tabela_FRMCONFIG_5]\r\nstatus=1\r\nreferencia= 5\r\nTAM_STATUS=12\r\n[Tabela_frmConfig_50]\r\nReferencia=2\r\n";
    }
    const char* antes = std::getenv("USERPROFILE");
    // The text is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    std::string salvo = antes ? antes : "";
    ::setenv("USERPROFILE", dir.c_str(), 1);
    EXPECT_EQ(CaminhoTabelaIni(), dir / ".Brenvik" / "Tabela.ini");
    DefBancoDados d(5, "frmConfig");
    EXPECT_EQ(nomes(d).front(), "Status");
    EXPECT_EQ(campo(d, "Status").TamanhoApresenta, 12);
    EXPECT_EQ(d.LerPosicaoCampo(5, "Status", "frmConfig"), 1);
    // 0 is the answer for a field with no saved position, which is why real positions start at 1.
    EXPECT_EQ(d.LerPosicaoCampo(5, "Descricao", "frmConfig"), 0);
    fs::remove_all(dir);
    // With the file gone the object must still be built, falling back to the dictionary order.
    DefBancoDados semArquivo(5, "frmConfig");
    EXPECT_EQ(nomes(semArquivo).front(), "Referencia");
    // An unset variable is removed again instead of being set to an empty text, since the two are
    // different states for later readers.
    if (antes) ::setenv("USERPROFILE", salvo.c_str(), 1);
    else ::unsetenv("USERPROFILE");
}

// A field the dictionary gives no caption is headed by its name in words, never the raw name.
TEST(CabecalhoDoCampo, NomeEmPalavras)
{
    // Words are split at capitals and underscores, a final _Ref is dropped, known words regain
    // their accents and known acronyms become upper case: "TributacaoIbs_Ref" gives "Tributação
    // IBS".
    const std::pair<const char*, const char*> casos[] = {
        {"RazaoSocial", "Razão Social"},
        {"Tributacao_Ref", "Tributação"},
        {"TipoTabelaProduto", "Tipo Tabela Produto"},
        {"Exibir_Total_Impostos", "Exibir Total Impostos"},
        {"TributacaoIbs_Ref", "Tributação IBS"},
        {"Codigo", "Código"},
        {"ncm", "NCM"},
        {"Prioridade", "Prioridade"},
    };
    for (const auto& [campo, esperado] : casos) EXPECT_EQ(CabecalhoDoNomeCampo(campo), esperado) << campo;
    DefBancoDados cfop(3, "");
    // Without this flag the test would pass silently if the field vanished from the table, because
    // the check inside the loop would never run.
    bool viu = false;
    for (const DefCampo& c : cfop.ListaCampos())
        if (c.NomeCampo == "Tributacao_Ref") {
            viu = true;
            EXPECT_EQ(c.Cabecalho, "Tributação");
        }
    EXPECT_TRUE(viu);
}

// A caption the dictionary gives is shown in words: written in one piece like a field name, or
// with a word lacking its accent, it is mended; any other caption is kept exactly.
TEST(CabecalhoDoCampo, CabecalhoDadoEmPalavras)
{
    // "CFOP" is the guard against splitting too eagerly: it is written in one piece and in
    // capitals, yet must not be broken into letters.
    const std::pair<const char*, const char*> casos[] = {
        {"DataCadastro", "Data Cadastro"},
        {"Numeracao NF", "Numeração NF"},
        {"Valor Unitario", "Valor Unitário"},
        {"% Aliquota ICMS Interna", "% Aliquota ICMS Interna"},
        {"Data de Emissão", "Data de Emissão"},
        {"CFOP", "CFOP"},
        {"Descrição", "Descrição"},
        {"Qtd.", "Qtd."},
    };
    for (const auto& [dado, esperado] : casos) EXPECT_EQ(CabecalhoEscrito(dado), esperado) << dado;
    // as the lists get them
    for (const auto& [tabela, campo, esperado] : {std::tuple{18, "Data", "Data Cadastro"}, std::tuple{4, "Numeracao_Nf", "Numeração NF"}}) {
        bool viu = false;
        // The object is named because its fields are read by reference; a temporary made inside
        // the loop header could be gone before the first field is looked at.
        const DefBancoDados def(tabela, "");
        for (const DefCampo& c : def.ListaCampos())
            if (c.NomeCampo == campo) {
                viu = true;
                EXPECT_EQ(c.Cabecalho, esperado) << campo;
            }
        EXPECT_TRUE(viu) << campo;
    }
}
