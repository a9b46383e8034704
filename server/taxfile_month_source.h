// The month a tax file reads, from the stand-in's store (taxfiles/month_source.h): every NF-e and
// NFC-e the company issued (read from its authorised XML as stored, through the NF-e reader:
// taxfiles/issued_document.h) and every supplier's NF-e it imported (read from the invoice and
// item rows the import stored), with the participants they name; the voidings the authority
// accepted; the stock at a past day; the company's latest SPED Fiscal of the month before; its
// settings and own registration. What a file cannot declare (an issued document without its XML,
// a recipient or supplier without its registration code) stops the file with a refusal that says
// what to do.
#pragma once

#include <cstdint>
#include <string>

#include "month_source.h"

namespace qv::server {
class Server;
}

namespace qv::server::taxfiles {

class StoreMonthSource : public MonthSource {
public:
    StoreMonthSource(Server& server, std::int32_t company) : server_(server), company_(company) {}
    // The store's indexes that let a month's reads take that month's rows alone (the invoices by
    // their access key's year and month, the stored XML by its kind): made once as the server
    // starts.
    static void indexStore(Server& server);

    std::int32_t company() const override { return company_; }
    std::vector<Document> documents(const std::string& start, const std::string& end) override;
    std::vector<VoidedRange> voided(const std::string& start, const std::string& end) override;
    // Today's balance at the company's own location less what the stock adjustments and the
    // records that move stock (sales, purchases, returns) moved after the day.
    std::vector<InventoryItem> inventory(const std::string& day) override;
    // The latest SPED Fiscal the stand-in made for the company of that period.
    PreviousFile<CarriedBalances> previousBalances(const std::string& start) override;
    // The latest EFD-Contribuições the stand-in made for the company of that period.
    PreviousFile<CarriedCredits> previousCredits(const std::string& start) override;
    // An invoice row (issued or imported) made before the day.
    bool documentsBefore(const std::string& start) override;
    std::string setting(const std::string& key) override;
    CompanyRecord ownCompany() override;
    std::map<std::string, std::string> productUnits(const std::set<std::string>& codes) override;
    std::filesystem::path logFolder() override;

private:
    Server& server_;
    std::int32_t company_;
};

// A company setting's stored text ("" when none).
std::string settingValue(Server& server, std::int32_t company, const std::string& key);

} // namespace qv::server::taxfiles
