#include "efd_importar.h"
#include "efd_icms_ipi_gerado.h"
#include "encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/data/" + nome; }

std::string lerBytes(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void gravarBytes(const std::string& caminho, const std::string& bytes)
{
    std::ofstream f(caminho, std::ios::binary);
    f << bytes;
}

class Pasta : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A name of this process: suites of several checkouts may run at the same time.
        pasta_ = fs::temp_directory_path() /
                 ("efd_importar_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta_);
        fs::create_directories(pasta_);
    }
    void TearDown() override { fs::remove_all(pasta_); }
    std::string caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
    fs::path pasta_;
};

// Imports `arquivo` into a fresh component and writes it again; returns the written bytes.
std::string importarEGravar(const std::string& arquivo, const std::string& saida)
{
    TFscSPEDPisCofins sped;
    TFscSpedPCImportar imp;
    imp.FscSpedPisCofins = &sped;
    imp.Arquivo = arquivo;
    imp.Importar();
    EXPECT_EQ(imp.AvisosTotal(), 0) << (imp.Avisos().empty() ? "" : imp.Avisos().front());
    sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
    sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
    sped.SetArquivo(saida);
    sped.SaveFileTXT();
    return lerBytes(saida);
}

std::vector<std::string> linhas(const std::string& texto)
{
    std::vector<std::string> v;
    std::istringstream in(texto);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        v.push_back(l);
    }
    return v;
}

} // namespace

using EfdImportar = Pasta;

TEST_F(EfdImportar, TodosOsRegistrosVoltamIguais)
{
    std::string original = lerBytes(dados("efd_todos_registros.txt"));
    std::string gravado = importarEGravar(dados("efd_todos_registros.txt"), caminho("saida.txt"));
    auto a = linhas(original), b = linhas(gravado);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        EXPECT_EQ(a[i], b[i]) << "linha " << i + 1;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(original, gravado);
}

namespace {
const char* kCabecalho = "|0000|006|0|0||01012024|31012024|EMPRESA|11222333000181|SP|3550308||00|2|\r\n";

struct Importado {
    TFscSPEDPisCofins sped;
    TFscSpedPCImportar imp;
    Importado() { imp.FscSpedPisCofins = &sped; }
    void importar(const std::string& arquivo)
    {
        imp.Arquivo = arquivo;
        imp.Importar();
    }
};
} // namespace

// A line that cannot be read stops the import with its line number and leaves the tree as it
// was, whatever was read before it.
TEST_F(EfdImportar, LinhaInvalidaNaoMudaAArvore)
{
    struct Caso {
        std::string linha;
        const char* trecho;
    };
    const Caso casos[] = {
        // Longer than any line a layout makes: refused by its number, whatever it holds.
        {"|0450|1|" + std::string(TLeitorArquivoEfd::kMaxLinha, 'x') + "|",
         "Linha 5: linha longa demais (mais de 1 MB sem fim de linha)"},
        {"|C100|0|1|P1|55|00|1|9||32022024|15012024|1,00|0|", "Linha 5, registro C100: campo 10 (\"32022024\")"},
        {"|C100|0|1|P1|55|00|1|9||15012024|15012024|1.000,00|0|", "Linha 5, registro C100: campo 12"},
        {"|C481|01|0,00|||||||", "Linha 5, registro C481"},  // no C405 above
        {"|0150|P1|NOME|01058|", "Linha 5, registro 0150: O registro 0150 deve ser filho do registro 0140"},
        // Codes outside their table name their field like every other error.
        {"|M210|05|1,00|", "Linha 5, registro M210: campo 2 (\"05\")"},
        {"|C100|0|1|P1|55|00|1|9||15012024|15012024|1,00|0|0,00|0,00|1,00|7|", "Linha 5, registro C100: campo 17 (\"7\")"},
        {"|M500|101|0|||||0,00|0,00|0,00|0,00||0||0,00|", "Linha 5, registro M500: campo 12"},  // VL_CRED_DISP required
        {"|C170|1|IT|||UN|abc|", "Linha 5, registro C170"},
        // Amounts beyond what Currency holds (922337203685477,5807), however they get there.
        {"|M200|922337203685478|", "Linha 5, registro M200: campo 2 (\"922337203685478\"): valor fora do limite"},
        {"|M200|-922337203685478|", "Linha 5, registro M200: campo 2 (\"-922337203685478\"): valor fora do limite"},
        {"|M200|0|922337203685477,5808|", "Linha 5, registro M200: campo 3 (\"922337203685477,5808\"): valor fora"},
        {"|M200|0|922337203685477,58075|", "Linha 5, registro M200: campo 3 (\"922337203685477,58075\"): valor fora"},
        {"|M200|99999999999999999999999999999999999999,00|", "Linha 5, registro M200: campo 2"},
        {"|M500|101|0|||||0,00|0,00|0,00|0,00|1e300|0||0,00|", "Linha 5, registro M500: campo 12 (\"1e300\")"},
        // Optional amounts go through the same money reading and its range.
        {"|M100|101|0|9007199254740993,00|", "Linha 5, registro M100: campo 4 (\"9007199254740993,00\"): valor fora"},
        {"|M100|101|0|922337203685478,00|", "Linha 5, registro M100: campo 4 (\"922337203685478,00\"): valor fora"},
        {"|M100|101|0|1,00|||||||||0|1e3|", "Linha 5, registro M100: campo 14 (\"1e3\"): valor numérico inválido"},
    };
    for (const auto& c : casos) {
        Importado a;
        std::string primeiro = caminho("a.txt");
        gravarBytes(primeiro, std::string(kCabecalho) + "|C001|0|\r\n|C010|11222333000181|2|\r\n");
        a.importar(primeiro);
        ASSERT_EQ(a.sped.Bloco_C.RegistroC001->RegistroC010.Count(), 1);
        std::string ruim = caminho("b.txt");
        gravarBytes(ruim, std::string("|0000|006|0|0||01012024|31012024|OUTRA|11222333000262|SP|3550308||00|2|\r\n") +
                              "|C001|0|\r\n|C010|11222333000262|2|\r\n|C400|2D|ECF|FAB|1|\r\n" + c.linha + "\r\n");
        try {
            a.importar(ruim);
            ADD_FAILURE() << c.linha << " foi aceita";
        } catch (const EFscSpedPCImportarErro& e) {
            EXPECT_EQ(e.Linha(), 5) << c.linha;
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
        EXPECT_EQ(a.sped.Bloco_C.RegistroC001->RegistroC010.Count(), 1) << c.linha;
        EXPECT_EQ(a.sped.Bloco_0.Registro0000->NOME, "EMPRESA") << c.linha;
    }
}

// A value the file would be written back with a different text of is refused, naming its line
// and field: an amount with a digit past the places it is written with, a quantity with more
// significant digits than a double keeps. Such a value with zeros past those places, or within
// 15 digits, is read and written back as the same number.
TEST_F(EfdImportar, ValorQueMudariaAoGravarERecusado)
{
    const std::string a = std::string(kCabecalho) + "|A001|0|\r\n|A010|11222333000181|\r\n";
    const std::string c = std::string(kCabecalho) + "|C001|0|\r\n|C010|11222333000181|2|\r\n|C180|55|01012024|31012024|IT|12345678||10,00|\r\n";
    auto a100 = [](const char* vl) {
        return std::string("|A100|1|1|P1|00|1||12||14012024|15012024|") + vl + "|1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";
    };
    auto c181 = [](const char* quant) {
        return std::string("|C181|02|5102|10,00|0,00|10,00|1,6500|") + quant + "|0,0000|0,17|CTA|";
    };
    struct Caso {
        std::string inicio, linha;
        int numero;
        const char* trecho;   // the refusal; nullptr when the line is read
        std::string escrito;  // the line written back, when it is read
    };
    const Caso casos[] = {
        {a, a100("1,234"), 4, "Linha 4, registro A100: campo 12 (\"1,234\"): valor com mais de 2 casas decimais", {}},
        {a, a100("-0,001"), 4, "Linha 4, registro A100: campo 12 (\"-0,001\")", {}},
        {a, a100("1,2300"), 4, nullptr, a100("1,23")},
        {c, c181("9007199254740993,001"), 5, "Linha 5, registro C181: campo 8 (\"9007199254740993,001\"): valor com mais algarismos significativos do que o campo guarda", {}},
        {c, c181("0,0000000000000001234"), 5, "Linha 5, registro C181: campo 8 (\"0,0000000000000001234\"): valor com mais de 3 casas", {}},
        {c, c181("12,3456"), 5, "Linha 5, registro C181: campo 8 (\"12,3456\"): valor com mais de 3 casas", {}},
        {c, "|C181|02|5102|10,005|0,00|10,00|1,6500|1,000|0,0000|0,17|CTA|", 5, "Linha 5, registro C181: campo 4 (\"10,005\"): valor com mais de 2 casas", {}},
        {c, c181("123456789012,345"), 5, nullptr, c181("123456789012,345")},
        {c, c181("7,5000"), 5, nullptr, c181("7,500")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linha);
        const std::string entrada = caminho("entrada.txt");
        gravarBytes(entrada, k.inicio + k.linha + "\r\n");
        if (!k.trecho) {
            const std::string gravado = importarEGravar(entrada, caminho("saida.txt"));
            EXPECT_NE(gravado.find(k.escrito + "\r\n"), std::string::npos) << gravado;
            continue;
        }
        Importado i;
        try {
            i.importar(entrada);
            ADD_FAILURE() << k.linha << " foi aceita";
        } catch (const EFscSpedPCImportarErro& e) {
            EXPECT_EQ(e.Linha(), k.numero);
            EXPECT_NE(std::string(e.what()).find(k.trecho), std::string::npos) << e.what();
        }
    }
}

// A file that holds no line end where a line should have ended (a disk image, a database, a
// file of zero bytes) is refused by the number of the line, without reading the rest of it.
TEST_F(EfdImportar, ArquivoSemFimDeLinhaRecusadoPelaLinha)
{
    const std::uintmax_t gib = std::uintmax_t(1) << 30;
    const struct {
        const char* nome;
        std::string inicio;
        long linha;
    } casos[] = {
        {"1 GiB de zeros", "", 1},
        {"cabeçalho e depois zeros", std::string(kCabecalho) + "|C001|0|\r\n", 3},
        {"marca de UTF-16 e depois zeros", "\xFF\xFE", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Importado a;
        const std::string primeiro = caminho("a.txt");
        gravarBytes(primeiro, std::string(kCabecalho) + "|C001|0|\r\n|C010|11222333000181|2|\r\n");
        a.importar(primeiro);
        const std::string grande = caminho("grande.txt");
        gravarBytes(grande, c.inicio);
        fs::resize_file(grande, gib);
        try {
            a.importar(grande);
            ADD_FAILURE() << "aceito";
        } catch (const EFscSpedPCImportarErro& e) {
            EXPECT_EQ(e.Linha(), c.linha);
            EXPECT_EQ(std::string(e.what()).rfind("Linha " + std::to_string(c.linha) + ": linha longa demais", 0), 0u)
                << e.what();
        }
        EXPECT_EQ(a.sped.Bloco_C.RegistroC001->RegistroC010.Count(), 1);
        EXPECT_EQ(a.sped.Bloco_0.Registro0000->NOME, "EMPRESA");
    }
}

// An optional amount at the edge of the money range comes back to the cent, not through a
// binary fraction.
TEST_F(EfdImportar, ValorOpcionalNoLimiteVoltaExato)
{
    std::string entrada = caminho("m100.txt");
    gravarBytes(entrada, std::string(kCabecalho) +
                             "|M001|0|\r\n|M100|101|0|922337203685477,58|1,6500|||0,00|0,00|0,00|0,00|0,00|0|"
                             "9007199254,99|0,00|\r\n");
    std::string gravado = importarEGravar(entrada, caminho("saida.txt"));
    EXPECT_NE(gravado.find("|M100|101|0|922337203685477,58|1,6500|||0,00|0,00|0,00|0,00|0,00|0|9007199254,99|0,00|\r\n"),
              std::string::npos)
        << gravado;
}

TEST_F(EfdImportar, ArquivoAusenteOuSemNome)
{
    Importado a;
    EXPECT_THROW(a.importar(""), EFscSpedPCImportarErro);
    try {
        a.importar(caminho("nao_existe.txt"));
        FAIL();
    } catch (const EFscSpedPCImportarErro& e) {
        EXPECT_STREQ(e.what(), "Arquivo informado não existe.");
    }
}

// UTF-8 and UTF-16 byte-order marks, Windows-1252 without one; CR, LF and CR LF line ends.
TEST_F(EfdImportar, CodificacoesEFinsDeLinha)
{
    auto utf16 = [](const std::string& ascii, bool le) {
        std::string r = le ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
        for (unsigned char ch : ascii) {
            // Only ASCII and "Ç" (U+00C7) in these lines.
            unsigned u = ch;
            if (ch == 0xC3)
                continue;
            if (ch == 0x87)
                u = 0xC7;
            r += le ? std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)}
                    : std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        }
        return r;
    };
    const std::string texto = "|0000|006|0|0||01012024|31012024|AÇO LTDA|11222333000181|SP|3550308||00|2|\r"
                              "|0001|0|\n|0140|E1|AÇO|11222333000181|SP||3550308|||\r\n|0150|P1|X|01058|";
    const std::pair<const char*, std::string> casos[] = {
        {"utf8", "\xEF\xBB\xBF" + texto},
        {"cp1252", std::string("|0000|006|0|0||01012024|31012024|A\xC7O LTDA|11222333000181|SP|3550308||00|2|\r"
                               "|0001|0|\n|0140|E1|A\xC7O|11222333000181|SP||3550308|||\r\n|0150|P1|X|01058|")},
        {"utf16le", utf16(texto, true)},
        {"utf16be", utf16(texto, false)},
    };
    for (const auto& [nome, bytes] : casos) {
        Importado a;
        gravarBytes(caminho(nome), bytes);
        a.importar(caminho(nome));
        EXPECT_EQ(a.sped.Bloco_0.Registro0000->NOME, "AÇO LTDA") << nome;
        ASSERT_EQ(a.sped.Bloco_0.Registro0001->Registro0140.Count(), 1) << nome;
        EXPECT_EQ(a.sped.Bloco_0.Registro0001->Registro0140[0]->NOME, "AÇO") << nome;
        EXPECT_EQ(a.sped.Bloco_0.Registro0001->Registro0140[0]->Registro0150.Count(), 1) << nome;
    }
}

// Lines without "|" and block 9 are skipped silently; an unknown record or a line without the
// leading "|" is reported with its line number; nothing after 9999 (a signature) is read.
TEST_F(EfdImportar, LinhasIgnoradasEAvisos)
{
    Importado a;
    gravarBytes(caminho("a.txt"), std::string(kCabecalho) +
                                      "texto solto\r\n\r\n|0001|0|\r\n|0ZZZ|1|\r\n0140|E|N|\r\n|9900|0000|1|\r\n"
                                      "|0990|3|\r\n|9999|9|\r\n|0140|DEPOIS|X|\x01\x02|\r\n");
    a.importar(caminho("a.txt"));
    EXPECT_EQ(a.sped.Bloco_0.Registro0001->Registro0140.Count(), 0);
    ASSERT_EQ(a.imp.AvisosTotal(), 2);
    EXPECT_NE(a.imp.Avisos()[0].find("Linha 5:"), std::string::npos) << a.imp.Avisos()[0];
    EXPECT_NE(a.imp.Avisos()[1].find("Linha 6:"), std::string::npos) << a.imp.Avisos()[1];
}

// Field conversions and the layout-version rule of M210.
TEST_F(EfdImportar, ConversoesDeCampo)
{
    Importado a;
    gravarBytes(caminho("a.txt"),
                "|0000|004|0|0||01012024|31012024|E|11222333000181|SP|3550308||00|2|\r\n"
                "|0001|0|\r\n|0140|E|N|11222333000181|SP||3550308|||\r\n|0200|IT|D|||UN|00|||||\r\n"
                "|M001|0|\r\n|M200|1234,56|0,00|0,01|-1,5||||||||\r\n"
                "|M210|01|100,00|90,00|1,6500|||1,49|0,00|0,00|||1,49|\r\n"
                "|M100|101|0||1,65|||0,00|0,00|0,00|0,00||0||0,00|\r\n");
    std::vector<int> colunas;
    a.imp.AntesDeInserirColuna = [&](std::string&, int i) { colunas.push_back(i); };
    a.importar(caminho("a.txt"));
    const TRegistroM200& m200 = a.sped.Bloco_M.RegistroM001->RegistroM200;
    EXPECT_EQ(m200.VL_TOT_CONT_NC_PER.raw(), 12345600);
    EXPECT_EQ(m200.VL_TOT_CRED_DESC.raw(), 0);
    EXPECT_EQ(m200.VL_TOT_CRED_DESC_ANT.raw(), 100);
    EXPECT_EQ(m200.VL_TOT_CONT_NC_DEV.raw(), -15000);
    // The largest amounts a field of two decimals holds are read exactly (the four-decimal ends of
    // the money range are the reader's own, below).
    Importado b;
    gravarBytes(caminho("b.txt"), std::string(kCabecalho) +
                                      "|M001|0|\r\n|M200|922337203685477,58|-922337203685477,58|922337203685477,5700|\r\n");
    b.importar(caminho("b.txt"));
    const TRegistroM200& limite = b.sped.Bloco_M.RegistroM001->RegistroM200;
    EXPECT_EQ(limite.VL_TOT_CONT_NC_PER.raw(), 9223372036854775800LL);
    EXPECT_EQ(limite.VL_TOT_CRED_DESC.raw(), -9223372036854775800LL);
    EXPECT_EQ(limite.VL_TOT_CRED_DESC_ANT.raw(), 9223372036854775700LL);
    const TRegistroM210& m210 = *m200.RegistroM210[0];
    EXPECT_EQ(m210.VL_BC_CONT.raw(), 900000);
    EXPECT_EQ(m210.VL_BC_CONT_AJUS.raw(), 0);  // version 004: no base adjustments
    EXPECT_EQ(m210.ALIQ_PIS, NumeroOpcional(1.65));
    EXPECT_EQ(m210.VL_CONT_PER.raw(), 14900);
    const TRegistroM100& m100 = *a.sped.Bloco_M.RegistroM001->RegistroM100[0];
    EXPECT_FALSE(m100.VL_BC_PIS.has_value());
    EXPECT_EQ(m100.VL_CRED_DISP.raw(), 0);  // empty money: 0
    EXPECT_EQ(a.sped.Bloco_0.Registro0001->Registro0140[0]->Registro0200[0]->ALIQ_ICMS, std::nullopt);
    ASSERT_FALSE(colunas.empty());
    EXPECT_EQ(colunas.front(), 2);
}

// Amounts of every length read the same way: exact to four decimals (halves to even beyond),
// blanks around and a sign allowed, anything else in the text refused naming the field. Rates
// and quantities likewise, as the nearest double.
TEST(EfdLeituraDeValores, ValoresDeTodosOsTamanhos)
{
    struct Caso {
        const char* texto;
        int64_t raw;  // ignored when invalido
        bool invalido;
    };
    const Caso casos[] = {
        {"99999999999999,9999", 999999999999999999LL, false},
        {"922337203685477,5807", std::numeric_limits<int64_t>::max(), false},
        {"-922337203685477,5807", -std::numeric_limits<int64_t>::max(), false},
        {"922337203685477,58065", std::numeric_limits<int64_t>::max() - 1, false},   // ...,58065 -> ...,5806
        {"99999999999999", 999999999999990000LL, false},
        {"100000000000000,0001", 1000000000000000001LL, false},
        {"-12345678901234,5678", -123456789012345678LL, false},
        {"1,23455", 12346, false},
        {"1,23465", 12346, false},
        {"-0,00", 0, false},
        {"+3", 30000, false},
        {" 7,5\t", 75000, false},
        {",5", 5000, false},
        {"5,", 50000, false},
        {"1,2a", 0, true},
        {"1.5", 0, true},
        {"1,2,3", 0, true},
        {",", 0, true},
        {"- 1", 0, true},
        {"12345678901234567890,1", 0, true},
    };
    for (const auto& c : casos) {
        std::vector<std::string_view> campos = {"", "X999", c.texto};
        TFscSpedPCImportar_Base b;
        b.AnalisaRegistro(campos);
        if (c.invalido) {
            EXPECT_THROW(b.ProximoCampoMoeda(), EFscException) << c.texto;
        } else {
            EXPECT_EQ(b.ProximoCampoMoeda().raw(), c.raw) << c.texto;
        }
    }
    // Rates and quantities: the double nearest to the text, short or long.
    struct CasoNumero {
        const char* texto;
        double valor;  // ignored when invalido
        bool invalido;
    };
    const CasoNumero numeros[] = {
        {"1,65", 1.65, false},
        {"0,1", 0.1, false},
        {"123456789012345", 123456789012345.0, false},
        {"1234567890123456", 1234567890123456.0, false},
        {"0,000000000000001", 1e-15, false},
        {"9,99999999999999999", 0, true},   // held as 10: written back as another value
        {"9007199254740993,001", 0, true},
        {"123456789012,345", 123456789012.345, false},
        {"1,5e2", 150.0, false},
        {"-1,5", -1.5, false},
        {" 2,5 ", 2.5, false},
        {",5", 0.5, false},
        {"5,", 5.0, false},
        {"1.5", 0, true},
        {"1,2,3", 0, true},
        {"x", 0, true},
    };
    for (const auto& c : numeros) {
        std::vector<std::string_view> campos = {"", "X999", c.texto};
        TFscSpedPCImportar_Base b;
        b.AnalisaRegistro(campos);
        if (c.invalido) {
            EXPECT_THROW(b.ProximoCampoOpcional(), EFscException) << c.texto;
        } else {
            EXPECT_EQ(b.ProximoCampoOpcional(), NumeroOpcional(c.valor)) << c.texto;
        }
    }
}

// Importing into a tree that already holds a file appends the new file's records and replaces
// the one-of-a-kind records whose lines it has.
TEST_F(EfdImportar, DoisArquivosNaMesmaArvore)
{
    Importado a;
    a.importar(dados("efd_todos_registros.txt"));
    a.importar(dados("efd_todos_registros.txt"));
    EXPECT_EQ(a.sped.Bloco_C.RegistroC001->RegistroC010.Count(), 2);
    EXPECT_EQ(a.sped.Bloco_0.Registro0001->Registro0140.Count(), 2);
    EXPECT_EQ(a.sped.Bloco_M.RegistroM001->RegistroM200.RegistroM210.Count(), 2);
    EXPECT_EQ(a.sped.Bloco_M.RegistroM001->RegistroM200.VL_TOT_CONT_NC_PER.raw(), 10397300);
}

// D100's freight indicator goes through import and write unchanged, whatever the period: files
// before 2012-07-01 carry the old code table, later files the new one.
TEST_F(EfdImportar, FreteDoD100VoltaIgualEmCadaPeriodo)
{
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* codigo;
        TFscIndFrt valor;
    };
    const Caso casos[] = {
        {"01062012", "30062012", "0", tfPorContaTerceiros},
        {"01062012", "30062012", "1", tfPorContaEmitente},
        {"01062012", "30062012", "2", tfPorContaDestinatario},
        {"01062012", "30062012", "9", tfSemCobrancaFrete},
        {"01062012", "30062012", "", tfNenhum},
        {"01072012", "31072012", "0", tfPorContaEmitente},
        {"01072012", "31072012", "1", tfPorContaDestinatario},
        {"01072012", "31072012", "2", tfPorContaTerceiros},
        {"01072012", "31072012", "3", tfProprioPorContaEmitente},
        {"01072012", "31072012", "4", tfProprioPorContaDestinatario},
        {"01072012", "31072012", "9", tfSemCobrancaFrete},
        {"01012024", "31012024", "2", tfPorContaTerceiros},
    };
    for (const Caso& c : casos) {
        std::string d100 = std::string("|D100|0|1|P1|57|00|1||123|35240512345678000195570010000001231000001230|") +
                           "13" + (c.inicio + 2) + "|14" + (c.inicio + 2) + "|0||100,00|0,00|" + c.codigo +
                           "|100,00|0,00|0,00|0,00||1.1|";
        std::string texto = std::string("|0000|002|0|0||") + c.inicio + "|" + c.fim +
                            "|EMPRESA|11222333000181|SP|3550308||00|2|\r\n|0001|0|\r\n|0140||E|11222333000181|SP||3550308|||\r\n"
                            "|D001|0|\r\n|D010|11222333000181|\r\n" + d100 + "\r\n";
        gravarBytes(caminho("entrada.txt"), texto);
        Importado a;
        a.importar(caminho("entrada.txt"));
        const TRegistroD100& r = *a.sped.Bloco_D.RegistroD001->RegistroD010[0]->RegistroD100[0];
        EXPECT_EQ(r.IND_FRT, c.valor) << c.inicio << " " << c.codigo;
        std::string gravado = importarEGravar(caminho("entrada.txt"), caminho("saida.txt"));
        EXPECT_NE(gravado.find(d100 + "\r\n"), std::string::npos) << c.inicio << " " << c.codigo << "\n" << gravado;
    }
    // The own-transport codes do not exist before the change.
    gravarBytes(caminho("antigo.txt"), "|0000|002|0|0||01062012|30062012|EMPRESA|11222333000181|SP|3550308||00|2|\r\n"
                                        "|D001|0|\r\n|D010|11222333000181|\r\n|D100|0|1|P1|57|00|1||123||13062012|"
                                        "14062012|0||100,00|0,00|3|100,00|0,00|0,00|0,00|||\r\n");
    Importado a;
    try {
        a.importar(caminho("antigo.txt"));
        ADD_FAILURE() << "code 3 read in a period before 2012-07-01";
    } catch (const EFscSpedPCImportarErro& e) {
        EXPECT_EQ(e.Linha(), 4);
        EXPECT_NE(std::string(e.what()).find("D100"), std::string::npos) << e.what();
    }
}

namespace {

// One document of items built through the model, written, imported again and written again.
struct ItensEscritos {
    TFscSPEDPisCofins sped;
    explicit ItensEscritos(const std::string& arquivo)
    {
        sped.SetArquivo(arquivo);
        sped.SetDT_INI(qv::encodeDate(2024, 1, 1));
        sped.SetDT_FIN(qv::encodeDate(2024, 1, 31));
        auto* r0000 = sped.Bloco_0.Registro0000New();
        r0000->NOME = "EMPRESA";
        r0000->CNPJ = "11222333000181";
        r0000->UF = "SP";
        r0000->COD_MUN = 3550308;
        sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
        sped.Bloco_C.RegistroC010New()->CNPJ = "11222333000181";
        auto* c100 = sped.Bloco_C.RegistroC100New();
        c100->COD_MOD = "55";
        c100->NUM_DOC = "7";
        c100->DT_DOC = qv::encodeDate(2024, 1, 9);
    }
};

// Writes an imported tree to `arquivo` and returns the bytes.
std::string gravar(TFscSPEDPisCofins& sped, const std::string& arquivo)
{
    sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
    sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
    sped.SetArquivo(arquivo);
    sped.SaveFileTXT();
    return lerBytes(arquivo);
}

} // namespace

// Item records are kept in a compact form after an import: every kind of field value comes back
// from it as it was read, through the writer and through the record itself.
TEST_F(EfdImportar, ItensCompactosVoltamComCadaValor)
{
    const std::string longo = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "AÇÃO ";  // past 127 bytes: a length of two bytes in the compact form
        s += "FIM";
        return s;
    }();
    const Currency maximo = Currency::fromRaw(std::numeric_limits<int64_t>::max() / 100 * 100);
    const Currency minimo = Currency::fromRaw(-(std::numeric_limits<int64_t>::max() / 100 * 100));
    struct Caso {
        const char* nome;
        std::function<void(TRegistroC170&)> preencher;
        std::function<void(const TRegistroC170&)> conferir;
    };
    const std::vector<Caso> casos = {
        {"textos vazios e ausentes", [](TRegistroC170& r) { r.NUM_ITEM = "1"; },
         [](const TRegistroC170& r) {
             EXPECT_EQ(r.COD_ITEM, "");
             EXPECT_FALSE(r.QTD.has_value());
             EXPECT_FALSE(r.VL_BC_PIS.has_value());
             EXPECT_EQ(r.VL_PIS, MoedaOpcional(Currency()));
         }},
        {"texto longo com acentos",
         [&](TRegistroC170& r) {
             r.NUM_ITEM = "2";
             r.DESCR_COMPL = longo;
             r.COD_ITEM = "ÍTEM-ÜNICO";
         },
         [&](const TRegistroC170& r) {
             EXPECT_EQ(r.DESCR_COMPL, longo);
             EXPECT_EQ(r.COD_ITEM, "ÍTEM-ÜNICO");
         }},
        {"valores nas bordas do limite",
         [&](TRegistroC170& r) {
             r.NUM_ITEM = "3";
             r.VL_ITEM = maximo;
             r.VL_DESC = minimo;
             r.VL_BC_PIS = Currency();
             r.VL_COFINS = minimo;
         },
         [&](const TRegistroC170& r) {
             EXPECT_EQ(r.VL_ITEM.raw(), maximo.raw());
             EXPECT_EQ(r.VL_DESC.raw(), minimo.raw());
             ASSERT_TRUE(r.VL_BC_PIS.has_value());
             EXPECT_EQ(r.VL_BC_PIS->raw(), 0);
             ASSERT_TRUE(r.VL_COFINS.has_value());
             EXPECT_EQ(r.VL_COFINS->raw(), minimo.raw());
         }},
        {"números, taxas e códigos",
         [](TRegistroC170& r) {
             r.NUM_ITEM = "4";
             r.QTD = 0.0;
             r.ALIQ_PIS_PERC = 1.65;
             r.QUANT_BC_COFINS = 123456.789;
             r.IND_MOV = mfNao;
             r.CST_ICMS = sticmsSimplesNacionalOutros;
             r.CST_IPI = stipiOutrasSaidas;
             r.CST_PIS = stpisOutrasOperacoes;
             r.CST_COFINS = stcofinsOperAquiPorST;
             r.CFOP = "5102";
         },
         [](const TRegistroC170& r) {
             EXPECT_EQ(r.QTD, NumeroOpcional(0.0));
             EXPECT_EQ(r.ALIQ_PIS_PERC, NumeroOpcional(1.65));
             EXPECT_EQ(r.QUANT_BC_COFINS, NumeroOpcional(123456.789));
             EXPECT_EQ(r.IND_MOV, mfNao);
             EXPECT_EQ(r.CST_ICMS, sticmsSimplesNacionalOutros);
             EXPECT_EQ(r.CST_IPI, stipiOutrasSaidas);
             EXPECT_EQ(r.CST_PIS, stpisOutrasOperacoes);
             EXPECT_EQ(r.CST_COFINS, stcofinsOperAquiPorST);
         }},
    };
    ItensEscritos e(caminho("modelo.txt"));
    for (const Caso& c : casos)
        c.preencher(*e.sped.Bloco_C.RegistroC170New());
    e.sped.SaveFileTXT();
    const std::string escrito = lerBytes(caminho("modelo.txt"));

    Importado a;
    a.importar(caminho("modelo.txt"));
    const auto& itens = a.sped.Bloco_C.RegistroC001->RegistroC010.Last()->RegistroC100.Last()->RegistroC170;
    ASSERT_EQ(itens.Count(), static_cast<int>(casos.size()));
    // Written before any record is reached, then again after each was.
    EXPECT_EQ(gravar(a.sped, caminho("antes.txt")), escrito);

    Importado b;
    b.importar(caminho("modelo.txt"));
    const auto& itensB = b.sped.Bloco_C.RegistroC001->RegistroC010.Last()->RegistroC100.Last()->RegistroC170;
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        const TRegistroC170* r = itensB.GetItem(static_cast<int>(i));
        EXPECT_EQ(r->NUM_ITEM, std::to_string(i + 1));
        casos[i].conferir(*r);
        EXPECT_EQ(itensB.GetItem(static_cast<int>(i)), r) << "a record reached twice is the same record";
    }
    EXPECT_EQ(gravar(b.sped, caminho("depois.txt")), escrito);
}

// An imported item changed through the tree is written changed, next to compact ones and to
// items added afterwards, in their order.
TEST_F(EfdImportar, ItemImportadoAlteradoEscritoComAAlteracao)
{
    {
        ItensEscritos e(caminho("modelo.txt"));
        for (int i = 1; i <= 3; ++i) {
            auto* r = e.sped.Bloco_C.RegistroC170New();
            r->NUM_ITEM = std::to_string(i);
            r->VL_ITEM = Currency(10 * i);
        }
        e.sped.SaveFileTXT();
    }
    Importado a;
    a.importar(caminho("modelo.txt"));
    auto& itens = a.sped.Bloco_C.RegistroC001->RegistroC010.Last()->RegistroC100.Last()->RegistroC170;
    ASSERT_EQ(itens.Count(), 3);
    itens.GetItem(1)->VL_ITEM = Currency(99);
    itens.GetItem(1)->DESCR_COMPL = "ALTERADO";
    itens.New()->NUM_ITEM = "4";
    int vistos = 0;
    for (const auto& r : itens)
        vistos += r->NUM_ITEM.empty() ? 0 : 1;
    EXPECT_EQ(vistos, 4);
    std::vector<std::string> c170;
    for (const std::string& l : linhas(gravar(a.sped, caminho("saida.txt"))))
        if (l.rfind("|C170|", 0) == 0)
            c170.push_back(l);
    ASSERT_EQ(c170.size(), 4u);
    const char* inicios[] = {"|C170|1|||||10,00|", "|C170|2||ALTERADO|||99,00|", "|C170|3|||||30,00|",
                             "|C170|4|||||0,00|"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(c170[i].rfind(inicios[i], 0), 0u) << c170[i];
}

// Item lines of every form, in the writer's own text or not, come out of an import and a write
// as the records read from them are written, with the usual settings and with another money
// mask; the reference goes through the fields alone (a column hook keeps no line).
TEST_F(EfdImportar, LinhasDeItensEscritasComoSeusCampos)
{
    const std::vector<std::string> c170 = {
        "1", "ITEM0", "PRODUTO COM DESCRIÇÃO", "1,50000", "UN", "10,25", "0,00", "0", "000", "5102", "",
        "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0", "50", "", "", "", "", "01", "10,25", "1,6500", "",
        "", "0,17", "01", "10,25", "7,6000", "", "", "0,78", ""};
    ASSERT_EQ(c170.size(), 36u);
    struct Variante {
        std::size_t campo;  // 1 = NUM_ITEM; 0 = the line as it is
        const char* texto;
    };
    const Variante variantes[] = {
        {0, ""},        {21, "0,00"},   {22, "0"},        {23, "0,0000"}, {6, "10,2"},     {6, "10,250"},
        {6, "010,25"},  {6, "+10,25"},  {6, " 10,25"},    {6, "-0,00"},   {6, "-3,10"},    {6, ""},
        {7, "0"},       {4, "1,5"},     {4, ""},          {4, "-0,00000"}, {4, "1234567890,00000"},
        {25, ""},       {25, "0,00"},   {29, ""},         {29, "0,170"},  {26, "1,65"},    {1, " 1"},
        {2, "ITEM0 "},  {10, "510"},    {10, "51020"},    {10, ""},       {8, "00"},       {12, "12,3400"},
        {21, "1,00"},   {31, ""},       {35, "-0,78"},    {36, "CONTA"},
    };
    std::string itens;
    int n = 0;
    for (const Variante& v : variantes) {
        std::vector<std::string> f = c170;
        f[0] = std::to_string(++n);
        if (v.campo > 0)
            f[v.campo - 1] = v.texto;
        std::string l = "|C170";
        for (const std::string& x : f)
            l += "|" + x;
        itens += l + "|\r\n";
    }
    // Lines whose fields do not match the record: one more, one less, no final delimiter.
    itens += "|C170|90|A||||1,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|50|||||01|||||0,00|01|||||0,00||X|\r\n";
    itens += "|C170|91|A||||1,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|50|||||01|||||0,00|01|||||0,00|\r\n";
    itens += "|C170|92|A||||1,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|50|||||01|||||0,00|01|||||0,00||\r\n";
    itens += "|C170|93|A||||1,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|50|||||01|||||0,00|01|||||0,00|\r\n";
    itens += "|C175|5102|100,00|0,00|01|100,00|1,6500|||1,65|01|100,00|7,6000|||7,60|||\r\n";
    itens += "|C175|5102|100|||100,00|1,6500|||1,65|01|100,00|7,6000|||7,60|C|INFO|\r\n";
    {
        ItensEscritos e(caminho("modelo.txt"));
        e.sped.SaveFileTXT();
    }
    std::string arquivo = lerBytes(caminho("modelo.txt"));
    const std::size_t c100 = arquivo.find("|C100|");
    ASSERT_NE(c100, std::string::npos);
    // The file's own encoding (ISO 8859-1), as a writer makes it.
    arquivo.insert(arquivo.find("\r\n", c100) + 2, qv::utf8ToLatin1(itens));
    gravarBytes(caminho("entrada.txt"), arquivo);

    for (const char* mascara : {"#0.00", "#0.0000"}) {
        SCOPED_TRACE(mascara);
        auto escrever = [&](bool soCampos, bool alcancarTodos, const std::string& saida) {
            Importado a;
            if (soCampos)
                a.imp.AntesDeInserirColuna = [](std::string&, int) {};
            a.importar(caminho("entrada.txt"));
            EXPECT_EQ(a.imp.AvisosTotal(), 0);
            const auto& doc = *a.sped.Bloco_C.RegistroC001->RegistroC010.Last()->RegistroC100.Last();
            EXPECT_EQ(doc.RegistroC170.Count(), static_cast<int>(std::size(variantes)) + 4);
            if (alcancarTodos)
                for (int i = 0; i < doc.RegistroC170.Count(); ++i)
                    doc.RegistroC170.GetItem(i);
            a.sped.SetCurMascara(mascara);
            return gravar(a.sped, caminho(saida));
        };
        const std::string referencia = escrever(true, false, "campos.txt");
        const auto esperadas = linhas(referencia);
        for (bool alcancar : {false, true}) {
            SCOPED_TRACE(alcancar ? "records reached before the write" : "written from the import");
            const auto escritas = linhas(escrever(false, alcancar, "linhas.txt"));
            ASSERT_EQ(escritas.size(), esperadas.size());
            for (std::size_t i = 0; i < esperadas.size(); ++i)
                EXPECT_EQ(escritas[i], esperadas[i]) << "linha " << i + 1;
        }
        // The usual settings give the kept lines back with the writer's text of what it changes.
        if (std::string(mascara) == "#0.00") {
            EXPECT_NE(referencia.find(qv::utf8ToLatin1("|C170|2|ITEM0|PRODUTO COM DESCRIÇÃO|1,50000|UN|10,25|0,00|0|000|5102||0,00|"
                                                       "0,00|0,00|0,00|0,00|0,00|0|50|||||01|")),
                      std::string::npos);
            EXPECT_NE(referencia.find(qv::utf8ToLatin1("|C170|6|ITEM0|PRODUTO COM DESCRIÇÃO|1,50000|UN|10,25|")),
                      std::string::npos);
        }
    }
}

// A SPED Fiscal line read back through its record's reader generated from the layout: each field
// lands in its own member in line order, an amount to the layout's decimals and an empty one
// absent, so that the record writes the same line again; a text that is no amount of the field is
// refused naming the field's place in the line.
TEST(EfdIcmsIpiLeitura, LinhaLidaDeVolta)
{
    auto ler = [](const std::string& linha, auto& r) {
        std::vector<std::string_view> campos;
        efd::DividirCampos(linha, campos);
        TFscSpedPCImportar_Base cursor;
        cursor.AnalisaRegistro(campos);
        efd_icms::Ler(cursor, r);
    };
    auto escrita = [](const auto& r) {
        std::string linha = "|";
        for (const std::string& c : efd_icms::Campos(r))
            linha += c + "|";
        return linha;
    };
    {
        const std::string linha = "|E110|1,00|2,00|3,00|4,00|5,00|6,00|7,00|8,00|9,00|10,00|11,00|12,00|13,00|14,00|";
        efd_icms::TRegistroE110 r;
        ler(linha, r);
        EXPECT_EQ(r.VL_TOT_DEBITOS, Currency::parse("1"));
        EXPECT_EQ(r.VL_SLD_CREDOR_ANT, Currency::parse("9"));
        EXPECT_EQ(r.VL_SLD_CREDOR_TRANSPORTAR, Currency::parse("13"));
        EXPECT_EQ(r.DEB_ESP, Currency::parse("14"));
        EXPECT_EQ(escrita(r), linha);
    }
    {
        // Texts kept as they are, empty amounts absent, an amount of five decimals (QTD).
        const std::string linha = "|C170|1|0042|Copo de vidro|2,50000|UN|10,00||0|000|5102||10,00|18,00|1,80||||||||||"
                                  "01|10,00|1,6500|||0,17|01|10,00|7,6000|||0,76||0,00|";
        efd_icms::TRegistroC170 r;
        ler(linha, r);
        EXPECT_EQ(r.COD_ITEM, "0042");
        EXPECT_EQ(r.DESCR_COMPL, "Copo de vidro");
        EXPECT_EQ(r.QTD, Currency::parse("2.5"));
        EXPECT_FALSE(r.VL_DESC.has_value());
        EXPECT_EQ(r.CFOP, "5102");
        EXPECT_EQ(r.ALIQ_PIS, Currency::parse("1.65"));
        EXPECT_EQ(r.VL_ABAT_NT, Currency());
        EXPECT_EQ(escrita(r), linha);
    }
    {
        // A short line: the fields past its end are empty.
        efd_icms::TRegistroE520 r;
        ler("|E520|1,00|", r);
        EXPECT_EQ(r.VL_SD_ANT_IPI, Currency::parse("1"));
        EXPECT_FALSE(r.VL_SC_IPI.has_value());
    }
    struct Recusa {
        const char* linha;
        const char* campo;
    };
    for (const Recusa& c : {Recusa{"|E110|1.00|", "campo 2 (\"1.00\")"},          // a full stop is no decimal comma
                            Recusa{"|E110|0,00|1,005|", "campo 3 (\"1,005\")"},     // past the layout's two decimals
                            Recusa{"|E110|0,00|0,00|x|", "campo 4 (\"x\")"}}) {
        efd_icms::TRegistroE110 r;
        try {
            ler(c.linha, r);
            ADD_FAILURE() << c.linha << " was read";
        } catch (const EFscException& e) {
            EXPECT_NE(std::string(e.what()).find(c.campo), std::string::npos) << c.linha << ": " << e.what();
        }
    }
}
