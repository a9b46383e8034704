/*
 * Drives the report base class through its public calls and compares the exact text it returns.
 * The first two tests change decimal places or masks on the object returned by CasasDecimais(),
 * and the formatters of the same report follow those changes. The last test follows the PDF folder
 * and the document name; either setter can change both, so its checks depend on the calls made
 * before them.
 */
#include "FscDFeReport.h"
#include "paths.h"

#include <gtest/gtest.h>


using dfe::TDetFormato;
using dfe::TFscDFeReport;

TEST(FscDFeReport, DecimalSettingsAreClampedAndFormattersFollowThem)
{
    TFscDFeReport r;
    auto& c = r.CasasDecimais();
    // Each row pairs a setter with its getter, so one loop covers three settings. Quantities stop
    // at 4 places, unit values at 10, and negatives become 0: writing 7 to qCom reads back 4. The
    // row that writes 3 to Aliquota has to stay last, because a later check uses that value.
    struct Limite {
        void (dfe::TCasasDecimais::*atribuir)(int);
        int (dfe::TCasasDecimais::*ler)() const;
        int escrito, lido;
    } limites[] = {{&dfe::TCasasDecimais::AtribuirqCom, &dfe::TCasasDecimais::qCom, 5, 4},
                   {&dfe::TCasasDecimais::AtribuirqCom, &dfe::TCasasDecimais::qCom, 7, 4},
                   {&dfe::TCasasDecimais::AtribuirqCom, &dfe::TCasasDecimais::qCom, -1, 0},
                   {&dfe::TCasasDecimais::AtribuirvUnCom, &dfe::TCasasDecimais::vUnCom, 11, 10},
                   {&dfe::TCasasDecimais::AtribuirvUnCom, &dfe::TCasasDecimais::vUnCom, 12, 10},
                   {&dfe::TCasasDecimais::AtribuirAliquota, &dfe::TCasasDecimais::Aliquota, -3, 0},
                   {&dfe::TCasasDecimais::AtribuirAliquota, &dfe::TCasasDecimais::Aliquota, 3, 3}};
    for (const auto& l : limites) {
        (c.*l.atribuir)(l.escrito);
        EXPECT_EQ((c.*l.ler)(), l.lido) << l.escrito;
    }

    c.AtribuirqCom(2);
    // Without the second argument a whole quantity drops its decimals and its thousands point;
    // with true it keeps the two places set above.
    EXPECT_EQ(r.FormatarQuantidade(3), "3");
    EXPECT_EQ(r.FormatarQuantidade(1500), "1500");
    EXPECT_EQ(r.FormatarQuantidade(3, true), "3,00");
    c.AtribuirqCom(3);
    EXPECT_EQ(r.FormatarQuantidade(1234.5), "1.234,500");
    c.AtribuirqCom(0);
    // Zero places don't round a fraction away: 2.6 doesn't become 3.
    EXPECT_EQ(r.FormatarQuantidade(2.6), "2,6");
    c.AtribuirvUnCom(4);
    EXPECT_EQ(r.FormatarValorUnitario(0.1), "0,1000");
    EXPECT_EQ(r.FormatarAliquota(18), "18,000");  // Aliquota 3 from the table above
    c.Formato = TDetFormato::tdetMascara;
    c.MaskqCom = "#,##0.00";
    EXPECT_EQ(r.FormatarQuantidade(2.5, true), "2,50");
    // An empty mask gives two places with a thousands point, although vUnCom was set to 4 earlier.
    c.MaskvUnCom = "";
    EXPECT_EQ(r.FormatarValorUnitario(1234.5), "1.234,50");
    EXPECT_EQ(TFscDFeReport::MascaraDecimais(0), "0");
    EXPECT_EQ(TFscDFeReport::MascaraDecimais(4), ",0.0000");
}

TEST(FscDFeReport, QuantitiesAndUnitValuesKeepTheNotesDecimals)
{
    // Never fewer places than the note carries, so that quantity x unit value still gives the line
    // total printed beside them; the settings' places (or mask) are the least.
    struct Caso {
        TDetFormato formato;
        const char* mascara;  // qCom and vUnCom mask in mask mode
        int casas;            // qCom and vUnCom places in places mode
        double qtd, vun;
        const char *qtdEsperada, *vunEsperado;
    };
    const TDetFormato dec = TDetFormato::tdetInteger, msk = TDetFormato::tdetMascara;
    // 1.23456 is rounded to the four places a quantity may have, while 0.0000000001 needs all ten
    // of a unit value. 0.3 * 3 is slightly below 0.9 in binary and must still print 0,900, without
    // its stray digits.
    for (const Caso& k : {Caso{dec, "", 2, 2, 170.475, "2,00", "170,475"},
                          Caso{dec, "", 2, 11.002, 1.5, "11,002", "1,50"},
                          Caso{dec, "", 2, 1.23456, 0.0000000001, "1,2346", "0,0000000001"},
                          Caso{dec, "", 4, 3, 2.5, "3,0000", "2,5000"},
                          Caso{dec, "", 0, 1, 10, "1", "10"},
                          Caso{msk, "#,##0.00", 0, 11.002, 170.475, "11,002", "170,475"},
                          Caso{msk, "#,##0", 0, 2.5, 1234.5, "2,5", "1.234,5"},
                          Caso{msk, "#,##0.000", 0, 1, 0.3 * 3, "1,000", "0,900"}}) {
        TFscDFeReport r;
        dfe::TCasasDecimais& c = r.CasasDecimais();
        c.Formato = k.formato;
        c.MaskqCom = c.MaskvUnCom = k.mascara;
        c.AtribuirqCom(k.casas);
        c.AtribuirvUnCom(k.casas);
        EXPECT_EQ(r.FormatarQuantidade(k.qtd, true), k.qtdEsperada) << k.qtd;
        EXPECT_EQ(r.FormatarValorUnitario(k.vun), k.vunEsperado) << k.vun;
    }
}

TEST(FscDFeReport, PdfFolderAndDocumentNameRules)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscDFeReport r;
    EXPECT_EQ(r.ObterPathPDF(), (qv::paths::dataDir() / "pdf").string() + "/");
    r.AtribuirPathPDF("/saida");
    EXPECT_EQ(r.ObterPathPDF(), "/saida/");
    // A blank path is ignored, so the earlier folder stays.
    r.AtribuirPathPDF("   ");
    EXPECT_EQ(r.ObterPathPDF(), "/saida/");
    r.AtribuirPathPDF("DANFE.pdf");
    EXPECT_EQ(r.ObterPathPDF(), "/saida/");
    EXPECT_EQ(r.NomeDocumento(), "DANFE.pdf");
    r.AtribuirPathPDF("\\notas\\Notas.2024");  // an extension: a file name
    EXPECT_EQ(r.ObterPathPDF(), "/notas/");
    EXPECT_EQ(r.NomeDocumento(), "Notas.2024");
    r.AtribuirNomeDocumento("Nota123");
    EXPECT_EQ(r.NomeDocumento(), "Nota123.pdf");
    // An extension in capitals counts as .pdf and isn't doubled; the folder in front replaces the
    // current one.
    r.AtribuirNomeDocumento("/x/Nota.PDF");
    EXPECT_EQ(r.NomeDocumento(), "Nota.PDF");
    EXPECT_EQ(r.ObterPathPDF(), "/x/");
    r.AtribuirNumCopias(3);
    // A negative number is ignored and leaves 3 in place, while 0 is accepted below.
    r.AtribuirNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 3);
    r.AtribuirNumCopias(0);
    EXPECT_EQ(r.NumCopias(), 0);

    struct Separador : TFscDFeReport {
        std::string AplicarSeparadorPathPDF(const std::string& p) override { return p + "12345678000190"; }
    } s;
    s.AtribuirPathPDF("/base");
    EXPECT_EQ(s.ObterPathPDF(), "/base/");
    // The override takes effect only with this switch on, and the closing slash is added after its
    // result.
    s.UsaSeparadorPathPDF = true;
    EXPECT_EQ(s.ObterPathPDF(), "/base/12345678000190/");
    EXPECT_DOUBLE_EQ(s.MargemDireita, 5.1);
    EXPECT_EQ(s.NumCopias(), 1);
    EXPECT_TRUE(s.MostraPreview);
}
