// The text of an EFD file (SPED Fiscal) as the stand-in writes it: "|" before, between and after
// the fields, CR LF after each line, the lines of each record code and of each block counted for
// the blocks' closing records and block 9. A "|" or a line break inside a value becomes a blank.
// Records are written through the layout's record model (`write`): each field in the layout's
// format, and each record only below the parent the layout gives it (elsewhere std::logic_error,
// a fault of the file's maker).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <map>

#include "currency.h"
#include "efd_icms_ipi_gerado.h"

namespace qv::server::taxfiles {

class EfdLines {
public:
    // The company, its accountant, a participant, unit or item (0000, 0005, 0100, 0150, 0190,
    // 0200) with a field the layout marks required left empty (or a participant of Brazil without
    // its municipality, a company without CNPJ or CPF) stops the file (Refusal, month_source.h),
    // naming the record, the field and where to fill it.
    template <class Record>
    void write(const Record& r)
    {
        std::vector<std::string> fields = efd_icms::Campos(r);
        checkRequired(fields);
        line(std::move(fields));
    }
    void line(std::vector<std::string> fields);
    // A block's opening record: IND_MOV 0 with data, 1 without.
    void open(const std::string& block, bool data);
    // Its closing record, with the block's line count (itself included).
    void close(const std::string& block);
    // Block 9 (9001, one 9900 per record code present, 9990) and the file's last line (9999).
    std::string finish();

private:
    static void checkRequired(const std::vector<std::string>& fields);
    std::string text_;
    std::vector<std::pair<std::string, int>> counts_;
    int lines_ = 0;
    int blockLines_ = 0;
    std::map<int, std::string> open_;   // the last record written at each level
};

// A required field of a file's record that would go empty: refused (Refusal, month_source.h)
// as "<record> <of the file> ficaria sem o campo <name> (<what>), que é obrigatório: <fill> e gere
// o arquivo de novo." (`record` "O registro 0000 (a empresa)", `ofFile` "do Sped Fiscal", `fill`
// where it is typed, "preencha-o no cadastro Minha Empresa").
[[noreturn]] void refuseEmptyField(const std::string& record, const std::string& ofFile, const std::string& name, std::string what,
                                   const std::string& fill);
// Where the company's own data and its accountant's are typed, as the refusals above name it.
inline constexpr const char* kFillCompany = "preencha-o no cadastro Minha Empresa";
// The accountant's, on the screen that requests the file ("Sped Fiscal", "Sped Contribuições").
std::string fillAccountant(const std::string& screen);

// "1234,56": an amount with `places` decimals (half away from zero) and a decimal comma.
std::string efdNumber(Currency value, int places = 2);
// "ddmmyyyy" of "yyyy-mm-dd..." ("" when shorter).
std::string efdDate(const std::string& iso);

} // namespace qv::server::taxfiles
