// The DANFSe value formats and the print base (defaults, party merges, the link, the refused
// operations).
#include "FscDFeUtil.h"
#include "FscNFSeXDANFSeFormatos.h"
#include "apoio.h"

#include <gtest/gtest.h>

using namespace nfse;
namespace f = nfse::danfse;

TEST(DANFSeFormatos, ValoresECelulas)
{
    struct Caso { double v; const char *valor, *moeda, *perc; };
    // The dash of the cells depends on the unrounded value: 0 and -3 give "-", while 0.004 is
    // above zero and prints "R$ 0,00". Valor has no dash and prints zero and negatives as numbers.
    for (const Caso& c : {Caso{1234.5, "1.234,50", "R$ 1.234,50", "1.234,50%"}, Caso{0, "0,00", "-", "-"},
                          Caso{-3, "-3,00", "-", "-"}, Caso{1234567.006, "1.234.567,01", "R$ 1.234.567,01", "1.234.567,01%"},
                          Caso{0.004, "0,00", "R$ 0,00", "0,00%"}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(f::Valor(c.v), c.valor);
        EXPECT_EQ(f::CelulaMoeda(c.v), c.moeda);
        EXPECT_EQ(f::CelulaPercentual(c.v), c.perc);
    }
}

// The masks go by length once punctuation is out, so a text already masked comes back the same.
// Phones first lose the country code 55 and leading zeros, but 0300 and 0800 stay: "55 0021 98765
// 4321" becomes 21987654321, then "(21)98765-4321". Of two numbers in one text only the first is
// printed.
TEST(DANFSeFormatos, DocumentosCepETelefone)
{
    struct Par { const char *entrada, *saida; };
    // Eleven characters take the CPF mask and fourteen the CNPJ mask, letters included; thirteen
    // fit neither and come back as given.
    for (const Par& p : {Par{"12345678901", "123.456.789-01"}, Par{"123.456.789-01", "123.456.789-01"},
                         Par{"12345678000195", "12.345.678/0001-95"}, Par{"12ABC678000195", "12.ABC.678/0001-95"},
                         Par{"1234567890123", "1234567890123"}, Par{"", ""}})
        EXPECT_EQ(f::CpfCnpj(p.entrada), p.saida) << p.entrada;
    // Up to five digits are zero-filled on the left to five and get "-000", so "123" gives
    // "00123-000". Seven are filled to eight, "1234567" giving "01234-567", and a ninth digit is
    // dropped.
    for (const Par& p : {Par{"", "00000-000"}, Par{"123", "00123-000"}, Par{"12345", "12345-000"},
                         Par{"1234567", "01234-567"}, Par{"20040-020", "20040-020"}, Par{"123456789", "12345-678"}})
        EXPECT_EQ(f::Cep(p.entrada), p.saida) << p.entrada;
    // The phone mask every printout shares (the DANFSe's cells included).
    for (const Par& p : {Par{"", ""}, Par{"abc", ""}, Par{"1234", "1234"}, Par{"12345678", "1234-5678"},
                         Par{"912345678", "91234-5678"}, Par{"(21) 2222-3333", "(21)2222-3333"},
                         Par{"021 2222 3333", "(21)2222-3333"}, Par{"21987654321", "(21)98765-4321"},
                         Par{"0300 123 4567", "0300-123-4567"}, Par{"08001234567", "0800-123-4567"},
                         Par{"0 21 1234 567", "21123-4567"}, Par{"552122223333", "(21)2222-3333"},
                         Par{"5521987654321", "(21)98765-4321"}, Par{"55 0021 98765 4321", "(21)98765-4321"},
                         Par{"551912345678", "(19)1234-5678"}, Par{"33933501", "3393-3501"},
                         Par{"(19)1234-5678 (19)98765-4321", "(19)1234-5678"}, Par{"()-", ""}})
        EXPECT_EQ(dfe::FormatarFone(p.entrada), p.saida) << p.entrada;
}

TEST(DANFSeFormatos, CnpjPreenchidoEInscricaoEstadualPorEstado)
{
    struct Par { const char *entrada, *saida; };
    // Cnpj fills with zeros on the left to fourteen: "12345678901" becomes 00012345678901 and
    // prints "00.012.345/6789-01". Empty input therefore prints a mask of zeros, and fifteen
    // digits are left alone.
    for (const Par& p : {Par{"12345678000195", "12.345.678/0001-95"}, Par{"12345678901", "00.012.345/6789-01"},
                         Par{"", "00.000.000/0000-00"}, Par{"123456789012345", "123456789012345"}})
        EXPECT_EQ(f::Cnpj(p.entrada), p.saida) << p.entrada;
    // Nine digits are filled to a CPF of eleven and twelve to a CNPJ of fourteen. Unlike Cnpj,
    // empty input stays empty.
    for (const Par& p : {Par{"", ""}, Par{"12345678901", "123.456.789-01"}, Par{"123456789", "001.234.567-89"},
                         Par{"123456789012", "00.123.456/7890-12"}, Par{"12345678000195", "12.345.678/0001-95"}})
        EXPECT_EQ(f::CpfOuCnpj(p.entrada), p.saida) << p.entrada;
    struct Caso { const char *ie, *uf, *saida; };
    // The state and the length choose the mask together: BA has one for eight digits and another
    // for nine, TO one for nine and another for eleven. The state is matched without regard to
    // case or outer blanks ("sp "). When no mask fits, the text returns untouched, even with the
    // blanks of " isento ".
    for (const Caso& c : {
             Caso{"110042490114", "SP", "110.042.490.114"}, Caso{"P011004243002", "SP", "P-01100424.3/002"},
             Caso{"0623079040081", "MG", "062.307.904/0081"}, Caso{"2240219290", "RS", "224/0219290"},
             Caso{"78604302", "RJ", "78.604.30-2"}, Caso{"12345663", "BA", "123456-63"},
             Caso{"100000306", "BA", "1000003-06"}, Caso{"0321418-40", "PE", "0321418-40"},
             Caso{"18100100000049", "PE", "18.1.001.0000004-9"}, Caso{"251040852", "SC", "251.040.852"},
             Caso{"0100482300112", "AC", "01.004.823/001-12"}, Caso{"0730000100109", "DF", "07300001001-09"},
             Caso{"1234567890", "PR", "12345678-90"}, Caso{"29010227836", "TO", "29.01.022783-6"},
             Caso{"290227836", "TO", "29022783-6"}, Caso{"00000000062521", "RO", "0000000006252-1"},
             Caso{"110042490114", "sp ", "110.042.490.114"},
             Caso{" isento ", "SP", " isento "}, Caso{"ISENTO", "MG", "ISENTO"},
             Caso{"12345", "SP", "12345"},           // no mask of the state has 5 digits
             Caso{"110042490114", "XX", "110042490114"}, Caso{"110042490114", "", "110042490114"},
             Caso{"", "SP", ""}, Caso{"ABC123", "SP", "ABC123"}})
        EXPECT_EQ(f::InscricaoEstadual(c.ie, c.uf), c.saida) << c.ie << " " << c.uf;
}

TEST(DANFSeFormatos, TextosCortadosPorCaractereEDatas)
{
    EXPECT_EQ(f::Encurtar("abc", 3), "abc");
    // The limit counts the characters kept; the three dots come on top, so the result can be three
    // longer than the limit.
    EXPECT_EQ(f::Encurtar("abcd", 3), "abc...");
    EXPECT_EQ(f::Encurtar("ãéíõú", 2), "ãé...");  // never inside a UTF-8 sequence
    EXPECT_EQ(f::Cortar("çç", 1), "ç");
    const std::string nome66(66, 'N');
    EXPECT_EQ(f::Encurtar(nome66, 65), std::string(65, 'N') + "...");
    // An empty complement takes its separator with it, so no ", , " is printed.
    EXPECT_EQ(f::LinhaEndereco("Rua A", "10", "", "Centro"), "Rua A, 10, Centro");
    EXPECT_EQ(f::LinhaEndereco("Rua A", "10", "Sala 2", "Centro"), "Rua A, 10, Sala 2, Centro");
    // The tail ", 1, B" has 6 characters, so the street gets 71 and the whole line reaches 77.
    const std::string rua(77 - std::string(", 1, B").size(), 'R');
    EXPECT_EQ(f::LinhaEndereco(rua, "1", "", "B"), rua + ", 1, B");  // exactly 77 prints whole
    // One more character makes 78: the line is cut to 77 and the dots bring it to 80.
    EXPECT_EQ(f::LinhaEndereco(rua + "R", "1", "", "B").size(), 80u);
    // A NIF wins over the document number and prints without a mask.
    EXPECT_EQ(f::NifOuDocumento("NIF-77", "12345678901"), "NIF-77");
    EXPECT_EQ(f::NifOuDocumento("", "12345678901"), "123.456.789-01");
    // Zero is the first day of the date count, not a blank: an unset date prints as 30/12/1899.
    EXPECT_EQ(f::DataHora(0), "30/12/1899 00:00:00");
    EXPECT_EQ(f::DataHora(qv::encodeDateTime(2026, 3, 4, 10, 30, 5, 0)), "04/03/2026 10:30:05");
    EXPECT_EQ(f::Data(qv::encodeDate(2026, 3, 4)), "04/03/2026");
}

namespace {
// Adds nothing to the base, so the tests below see the base's own defaults and operations.
class TDANFSeTeste : public TFscNFSeXDANFSeClass {};
} // namespace

TEST(DANFSeBase, PadroesEOperacoesRecusadas)
{
    TDANFSeTeste d;
    EXPECT_TRUE(d.FormatarNumeroDocumentoNFSe);
    EXPECT_EQ(d.Producao, TnfseSimNao::snSim);
    EXPECT_EQ(d.TipoDANFSE, TTipoDANFSE::tpGeral);
    EXPECT_EQ(d.TamanhoFonte, 6);
    EXPECT_FALSE(d.ImprimeCanhoto);
    TNFSe n;
    // The base refuses each print operation by raising an exception whose message is the
    // operation's own name; mensagem hands that text back.
    EXPECT_EQ(teste::mensagem([&] { d.VisualizarDANFSe(n); }), "VisualizarDANFSe");
    EXPECT_EQ(teste::mensagem([&] { d.ImprimirDANFSe(n); }), "ImprimirDANFSe");
    EXPECT_EQ(teste::mensagem([&] { d.ImprimirDANFSePDF(n); }), "ImprimirDANFSePDF");
    // Without a component there is neither a configuration nor a document to merge from, so the
    // call raises.
    EXPECT_EQ(teste::mensagem([&] { d.SetDadosPrestador(); }), "Componente FscNFSe não associado.");
}

TEST(DANFSeBase, MesclasDoPrestadorEDoTomador)
{
    teste::Ambiente a;
    TDANFSeTeste d;
    d.SetFscNFSe(a.nfse.get());
    // SetFscNFSe links both sides: the component now points back to d.
    EXPECT_EQ(a.nfse->DANFSE(), &d);
    // No document: the list's index error passes on.
    EXPECT_NE(teste::mensagem([&] { d.SetDadosPrestador(); }), "(nada levantado)");
    EXPECT_NE(teste::mensagem([&] { d.SetDadosTomador(0); }), "(nada levantado)");

    // The configured issuer is the fallback for fields the document leaves empty. The name and
    // phone come from here, while the CNPJ set on the document below replaces the configured one.
    auto& e = a.Geral().Emitente;
    e.RazSocial = "Emitente Configurado";
    e.CNPJ = "11111111000111";
    e.DadosEmitente.Telefone = "2122223333";
    TNFSe& n = a.nfse->NotasFiscais().New().NFSe();
    n.Prestador.IdentificacaoPrestador.CpfCnpj = "22222222000122";
    d.Prestador.Logo = "logo.png";
    d.SetDadosPrestador();
    EXPECT_EQ(d.Prestador.RazaoSocial, "Emitente Configurado");
    EXPECT_EQ(d.Prestador.CNPJ, "22222222000122");
    EXPECT_EQ(d.Prestador.Fone, "2122223333");
    // A logo set on the print object survives the merge.
    EXPECT_EQ(d.Prestador.Logo, "logo.png");
    // The merge can be repeated: once the document has its own name, that name replaces the
    // configured one taken by the first call.
    n.Prestador.RazaoSocial = "Do Documento";
    d.SetDadosPrestador();
    EXPECT_EQ(d.Prestador.RazaoSocial, "Do Documento");

    d.Tomador.Email = "configurado@x";
    // The document has no phone, so this value must survive the merge, while the e-mail set beside
    // it is replaced.
    d.Tomador.Fone = "1";
    n.Tomador.Contato.Email = "doc@x";
    d.SetDadosTomador(0);
    EXPECT_EQ(d.Tomador.Email, "doc@x");
    EXPECT_EQ(d.Tomador.Fone, "1");
    // A later document without the value keeps the earlier document's.
    TNFSe outra;
    d.SetDadosTomador(outra);
    EXPECT_EQ(d.Tomador.Email, "doc@x");

    // Destroying the component must clear the pointer d holds, or d would keep a dangling one.
    a.nfse.reset();
    EXPECT_EQ(d.FscNFSe(), nullptr);
}

TEST(DANFSeFormatos, CelulasIBSCBSEObjetosDoModelo)
{
    TNFSe n;
    auto c = f::CelulasIBSCBS(n);
    // In an empty document every cell is a dash, including those that join several values.
    for (const auto& [nome, texto] : f::ObjetosIBSCBS(c)) EXPECT_EQ(texto, "-") << nome;  // nothing informed

    n.IBSCBS.valores.trib.gIBSCBS.CST = dfe::TCSTIBSCBS::cst200;
    n.IBSCBS.valores.trib.gIBSCBS.cClassTrib = "200001";
    n.IBSCBS.cIndOp = "100301";
    n.infNFSe.IBSCBS.cLocalidadeIncid = 3304557;
    n.infNFSe.IBSCBS.xLocalidadeIncid = "Rio de Janeiro";
    n.infNFSe.IBSCBS.UFLocalidadeIncid = "RJ";
    // The discount of 10, the ISS of 5 and the PIS of 1.5 add up to the "R$ 16,50" expected in
    // Memo254.
    n.Servico.Valores.DescontoIncondicionado = 10;
    n.infNFSe.valores.ValorIss = 5;
    n.Servico.Valores.tribFed.vPis = 1.5;
    // One informed percentage is enough to print its whole cell: the others show "0,00%" instead
    // of a dash, as in "0,00% 20,00% 0,00%".
    n.infNFSe.IBSCBS.valores.mun.pRedAliqMun = 20;
    n.infNFSe.IBSCBS.valores.uf.pIBSUF = 0.1;
    n.infNFSe.IBSCBS.totCIBS.gIBS.vIBSTot = 1;
    n.infNFSe.IBSCBS.totCIBS.gCBS.vCBS = 9;
    c = f::CelulasIBSCBS(n);
    const std::vector<std::pair<std::string, std::string>> esperado = {
        {"Memo268", "200 / 200001"}, {"Memo270", "100301 / 3304557 / Rio de Janeiro/RJ"}, {"Memo254", "R$ 16,50"},
        {"Memo266", "-"}, {"Memo261", "0,00% 20,00% 0,00%"}, {"Memo263", "0,10% 0,00%"}, {"Memo256", "-"},
        {"Memo259", "-"}, {"Memo272", "-"}, {"Memo265", "-"}, {"Memo274", "R$ 1,00"}, {"Memo276", "-"},
        {"Memo280", "-"}, {"Memo278", "R$ 9,00"}, {"Memo204", "R$ 10,00"}};
    // Comparing whole vectors also checks the object names, their order and their number, so
    // adding or moving a cell means changing the list above.
    EXPECT_EQ(f::ObjetosIBSCBS(c), esperado);
}
