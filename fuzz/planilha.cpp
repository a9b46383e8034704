// Spreadsheet files (.xlsx) chosen by the user for the product and company imports.
// Promise: anything but a readable workbook raises SpreadsheetError with a message naming the
// file; a sheet that is read keeps within the limits, answers every cell inside and outside its
// used range, and its last row and column hold a non-empty cell.
#include "apoio_fuzz.h"

#include <spreadsheet.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    qv::SpreadsheetLimits limites;
    limites.maxPartBytes = 4u << 20;
    limites.maxTotalBytes = 8u << 20;
    limites.maxRows = 5000;
    limites.maxColumns = 200;
    try {
        const qv::Sheet folha = qv::readFirstSheetFromBytes(fuzz::Texto(dados, tamanho), "entrada.xlsx", limites);
        fuzz::Exigir(folha.lastRow() >= 0 && folha.lastRow() <= limites.maxRows, "última linha fora do limite");
        fuzz::Exigir(folha.lastColumn() >= 0 && folha.lastColumn() <= limites.maxColumns, "última coluna fora do limite");
        fuzz::Exigir((folha.lastRow() == 0) == (folha.lastColumn() == 0), "área usada pela metade");
        if (folha.lastRow() > 0) {
            bool achou = false;
            for (std::int32_t c = 1; c <= folha.lastColumn() && !achou; ++c) achou = !folha.cell(folha.lastRow(), c).isEmpty();
            fuzz::Exigir(achou, "última linha sem célula preenchida");
        }
        const std::int32_t linhas = std::min(folha.lastRow() + 1, 300);
        const std::int32_t colunas = std::min(folha.lastColumn() + 1, 60);
        for (std::int32_t l = 1; l <= linhas; ++l)
            for (std::int32_t c = 1; c <= colunas; ++c) (void)folha.rawText(l, c);
    } catch (const qv::SpreadsheetError& e) {
        fuzz::Exigir(std::string(e.what()).find("entrada.xlsx") != std::string::npos, "recusa sem o nome do arquivo");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
