/*
 * Accumulates an EFD file in memory, one record at a time, and hands over the finished text at the
 * end. Typed records pass the required-field check before they reach `line`, which `open`, `close`
 * and `finish` call directly; there the text and the counters change together. Those counters feed
 * the closing records, so the order of calls matters: 0000 first, then for each block `open`, its
 * records and `close`, and `finish` once, last. The free functions format values and word the
 * refusals.
 */
#include "efd_lines.h"

#include <algorithm>
#include <stdexcept>

#include "efd_txt.h"
#include "month_source.h"
#include "text.h"

namespace qv::server::taxfiles {

void EfdLines::line(std::vector<std::string> fields)
{
    // A call without fields throws here, from `at(0)`. The parent check compares with the last
    // record written one level up and comes before any text or count changes, so a misplaced
    // record leaves no partial line.
    const efd_icms::Lugar place = efd_icms::LugarDoRegistro(fields.at(0));
    if (place.nivel > 0) {
        if (*place.pai && open_[place.nivel - 1] != place.pai)
            throw std::logic_error("Registro " + fields[0] + " fora do lugar: o leiaute o põe abaixo de " + place.pai);
        open_[place.nivel] = fields[0];
    }
    text_ += '|';
    for (const std::string& f : fields) {
        // The field trimmed of blanks (as qv::trim), its "|" and line breaks written as blanks.
        std::size_t b = 0, e = f.size();
        // The cast matters for ISO 8859-1: where char is signed, an accented letter is negative
        // and would be trimmed as a blank. A "|" at either end is dropped, one inside becomes a
        // blank: "|A|B|" gives "A B".
        auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '|'; };
        while (b < e && blank(f[b]))
            ++b;
        while (e > b && blank(f[e - 1]))
            --e;
        // Only the value just appended is scanned, so the separators already written stay.
        const std::size_t at = text_.size();
        text_.append(f, b, e - b);
        for (std::size_t i = at; i < text_.size(); ++i)
            if (text_[i] == '|' || text_[i] == '\r' || text_[i] == '\n')
                text_[i] = ' ';
        text_ += '|';
    }
    text_ += "\r\n";
    ++lines_;
    ++blockLines_;
    // Codes stay in order of first appearance, which is the order of the 9900 lines.
    auto it = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == fields[0]; });
    if (it == counts_.end())
        counts_.emplace_back(fields[0], 1);
    else
        ++it->second;
}

void EfdLines::checkRequired(const std::vector<std::string>& fields)
{
    if (fields.empty())
        return;
    const std::string& reg = fields[0];
    // Where each record's data is typed: the company's own registration, the accountant's data
    // of the tax-file screens, or the registration of the participant, unit or item.
    std::string record, fill;
    if (reg == "0000" || reg == "0005") {
        record = "O registro " + reg + " (a empresa)";
        fill = kFillCompany;
    } else if (reg == "0100") {
        record = "O registro 0100 (o contabilista)";
        fill = fillAccountant("Sped Fiscal");
    } else if (reg == "0150" || reg == "0190" || reg == "0200") {
        record = "O registro " + reg + " (código " + fields.at(1) + ")";
        fill = "preencha-o no cadastro de onde ele vem";
    } else {
        return;
    }
    // `refuse` throws, so only the first empty field found is reported.
    auto refuse = [&](const std::string& name, const std::string& what) { refuseEmptyField(record, "do Sped Fiscal", name, what, fill); };
    for (const efd_icms::Obrigatorio& o : efd_icms::ObrigatoriosDoRegistro(reg))
        if (o.campo > 0 && static_cast<std::size_t>(o.campo) < fields.size() && qv::trim(fields[o.campo]).empty())
            refuse(o.nome, o.descricao);
    // A participant of Brazil (01058) names its municipality.
    if (reg == "0150" && fields.size() > 7 && fields[3] == "01058" && qv::trim(fields[7]).empty())
        refuse("COD_MUN", "Código do município do participante");
    // The company is known by its CNPJ or, a person, by its CPF.
    if (reg == "0000" && fields.size() > 7 && qv::trim(fields[6]).empty() && qv::trim(fields[7]).empty())
        refuse("CNPJ", "Número de inscrição da entidade no CNPJ");
}

void refuseEmptyField(const std::string& record, const std::string& ofFile, const std::string& name, std::string what,
                      const std::string& fill)
{
    // The description goes inside parentheses, so its final period is cut.
    while (!what.empty() && (what.back() == '.' || what.back() == ' '))
        what.pop_back();
    throw Refusal(record + " " + ofFile + " ficaria sem o campo " + name + " (" + what + "), que é obrigatório: " + fill +
                  " e gere o arquivo de novo.");
}

std::string fillAccountant(const std::string& screen)
{
    return "preencha-o em \"Dados do Contador\" na tela de geração do " + screen;
}

void EfdLines::open(const std::string& block, bool data)
{
    if (block != "0")
        blockLines_ = 0;   // block 0's count takes in 0000 too
    line({block + "001", data ? "0" : "1"});
}

void EfdLines::close(const std::string& block) { line({block + "990", std::to_string(blockLines_ + 1)}); }

std::string EfdLines::finish()
{
    blockLines_ = 0;
    line({"9001", "0"});
    // `line` adds 9900 to `counts_`, hence the loop over a copy. With 10 codes written, 9001
    // included, 13 lines of 9900 follow.
    const std::size_t n9900 = counts_.size() + 3;   // 9900 itself, 9990 and 9999 follow
    auto counts = counts_;
    counts.emplace_back("9900", static_cast<int>(n9900));
    counts.emplace_back("9990", 1);
    counts.emplace_back("9999", 1);
    for (const auto& [reg, n] : counts)
        line({"9900", reg, std::to_string(n)});
    // Adds 9990 itself and 9999: with those 13 lines, 14 + 2 = 16.
    line({"9990", std::to_string(blockLines_ + 2)});
    line({"9999", std::to_string(lines_ + 1)});
    // The text is moved out, so the object is spent.
    return std::move(text_);
}

std::string efdNumber(Currency value, int places) { return efd::FormatarDecimal(value, places); }

std::string efdDate(const std::string& iso)
{
    if (iso.size() < 10)
        return {};
    // "2024-03-15" gives "15032024"; the digits aren't checked, and anything after the tenth
    // character is ignored.
    return iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(0, 4);
}

} // namespace qv::server::taxfiles
