#include "slip_rules.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "datetime.h"
#include "table_info.h"
#include "text.h"
#include "uFscBoleto.h"
#include "uFuncoesAdicionais.h"

namespace qv::server {

std::string digitsOf(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (isAsciiDigit(c))
            d += c;
    return d;
}

namespace {

std::string zeros(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

// A field of the bank's size: a whole number above 0 is written with zeros in front, any
// other text is kept as given.
std::string sized(const std::string& value, std::size_t width)
{
    const std::string t = qv::trim(value);
    const std::string d = digitsOf(t);
    if (t.empty() || d.size() != t.size() || d.find_first_not_of('0') == std::string::npos)
        return t;
    return zeros(d.substr(d.find_first_not_of('0')), width);
}

// The number's digits in the bank's width; longer is refused.
std::string ourNumberOf(const std::string& ourNumber, std::size_t width)
{
    const std::string d = digitsOf(ourNumber);
    if (d.size() > width)
        throw std::invalid_argument("Tamanho Máximo do Nosso Número é: " + std::to_string(width));
    return zeros(d, width);
}

// Σ digit x weight, the weights running from `low` to `high` from the rightmost digit.
int weightedSum(const std::string& digits, int low, int high)
{
    int sum = 0, weight = low;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (!isAsciiDigit(*it))
            continue;
        sum += (*it - '0') * weight;
        weight = weight == high ? low : weight + 1;
    }
    return sum;
}

// Weights 9 down to 2 from the right, then 9 again; the remainder of 11 is the digit.
int remainderNineToTwo(const std::string& digits)
{
    int sum = 0, weight = 9;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 2 ? 9 : weight - 1;
    }
    return sum % 11;
}

} // namespace

std::string bradescoOurNumberDigit(const std::string& wallet, const std::string& ourNumber)
{
    const int r = weightedSum(sized(wallet, 2) + ourNumberOf(ourNumber, 11), 2, 7) % 11;
    return r == 1 ? "P" : r == 0 ? "0" : std::to_string(11 - r);
}

std::string itauOurNumberDigit(const std::string& agency, const std::string& account, const std::string& wallet,
                               const std::string& ourNumber)
{
    static const std::set<std::string> numberAlone{"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                                   "112", "212", "166", "113", "126", "131", "145", "150", "168"};
    const std::string cart = sized(wallet, 3);
    const std::string number = ourNumberOf(ourNumber, 8);
    const std::string text = numberAlone.count(cart) ? cart + number : sized(agency, 4) + sized(account, 5) + cart + number;
    int sum = 0, weight = 2;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (!isAsciiDigit(*it))
            continue;
        const int p = (*it - '0') * weight;
        sum += p / 10 + p % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return std::to_string((10 - sum % 10) % 10);
}

BancoDoBrasilNumber bancoDoBrasilOurNumber(const std::string& agreementText, const std::string& wallet,
                                           const std::string& ourNumber)
{
    const std::string agreement = qv::trim(agreementText);
    if (agreement.empty())
        throw std::invalid_argument("Banco do Brasil requer que o Convênio do Cedente seja informado.");
    const std::string cart = sized(wallet.substr(0, wallet.find('/')), 2);
    if (cart.empty())
        throw std::invalid_argument("Banco do Brasil requer que a carteira seja informada antes do Nosso Número.");
    const std::size_t l = agreement.size();
    if (l > 7)
        throw std::invalid_argument("Banco do Brasil: o Convênio do Cedente \"" + agreement + "\" tem " + std::to_string(l) +
                                    " dígitos, e o banco emite convênios de até 7 dígitos. Confira o Convênio do Cedente.");
    // The sequence's own digits decide, not the zeros it was padded with.
    std::string significant = digitsOf(ourNumber);
    significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
    const std::size_t n = significant.size();
    const bool free17 = (l == 6 && n > 5 && (cart == "16" || cart == "18")) ||
                        (l == 7 && n > 10 && (cart == "17" || cart == "18"));
    const std::size_t width = free17 ? 17
                              : l <= 4 ? 7
                              : l == 5 ? 5
                              : l == 6 && (cart == "12" || cart == "15" || cart == "17" || cart == "18") ? 5
                              : l == 6 ? 11
                                       : 10;
    const std::string number = ourNumberOf(ourNumber, width);
    BancoDoBrasilNumber out;
    if (free17 && l == 6)
        out.number = number;
    else if (l <= 4)
        out.number = zeros(agreement, 4) + number;
    else if (l <= 6)
        out.number = zeros(agreement, 6) + number.substr(number.size() - 5);   // the sequence's last five
    else
        out.number = agreement + number.substr(number.size() - 10);
    out.number = digitsOf(out.number);
    if (out.number.size() != 17) {
        const int r = remainderNineToTwo(out.number);
        out.digit = r == 10 ? "X" : std::to_string(r);
    }
    return out;
}

namespace {

// yyyy-mm-dd (a record's date-time text) as a date; empty or not a date: 0, as the slip reads a
// field the title does not have.
TDateTime dateOf(const std::string& iso)
{
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-')
        return 0;
    const std::string y = iso.substr(0, 4), m = iso.substr(5, 2), d = iso.substr(8, 2);
    if (digitsOf(y + m + d).size() != 8)
        return 0;
    return qv::encodeDate(std::stoi(y), std::stoi(m), std::stoi(d));
}

} // namespace

std::string slipPrintedOurNumber(const BankSlipAccount& a, const BankSlipTitle& title)
{
    // The slip's model filled from the account as the program's slip fills it: the bank kind from
    // the number and the whole carteira, the beneficiary's agency, account, convênio, modality
    // (after the carteira's "/"), code in the bank and document, Sicoob's layout version from its
    // sub-carteira, the 240 layout's rules when the account's slips follow it; the title's
    // carteira (before the "/"), number, record date and due date.
    try {
        TFscBoleto boleto;
        boleto.LayoutRemessa = a.layout240 ? TFscLayoutRemessa::c240 : TFscLayoutRemessa::c400;
        const std::string bank = qv::trim(a.bank);
        boleto.Banco().setTipoCobranca(TFscBoleto::GetTipoCobranca(TFuncoesAdicionais::STR_INT(bank), a.wallet));
        TFscCedente& ced = boleto.Cedente();
        ced.setAgencia(a.agency);
        ced.AgenciaDigito = a.agencyDigit;
        ced.setConta(a.account);
        ced.ContaDigito = a.accountDigit;
        ced.Convenio = a.agreement;
        const std::size_t slash = a.wallet.find('/');
        ced.Modalidade = slash == std::string::npos ? a.wallet : a.wallet.substr(slash + 1);
        ced.CodigoCedente = a.codeInBank;
        if (bank == "756") {
            boleto.Banco().setLayoutVersaoArquivo(a.subWallet == "81" ? 81 : 810);
            boleto.Configuracoes.WebService.VersaoDF = "V3";
        }
        ced.TipoInscricao = digitsOf(a.companyDocument).size() == 14 ? TFscPessoa::pJuridica : TFscPessoa::pFisica;
        ced.ResponEmissao = TFscResponEmissao::tbCliEmite;
        try {
            DefinirDocumentoBeneficiario(ced, a.companyDocument);
        } catch (const std::exception& e) {
            throw BeneficiaryDocumentError(e.what());
        }
        TFscTitulo& t = boleto.CriarTituloNaLista();
        t.setCarteira(a.wallet.substr(0, slash));
        t.setNossoNumero(title.ourNumber);
        t.DataDocumento = dateOf(title.documentDate);
        t.setVencimento(dateOf(title.dueDate));
        t.Parcela = std::max(1, title.installment);
        return boleto.Banco().MontarCampoNossoNumero(t);
    } catch (const BeneficiaryDocumentError&) {
        throw;   // the company's, not the title's
    } catch (const std::exception& e) {
        // The slip library's refusal (EFscBoleto, a conversion error) is the bank's: the caller
        // names the title and reports it.
        throw std::invalid_argument(e.what());
    }
}

std::string cnab240TitleIdentification(const BankSlipAccount& a, const BankSlipTitle& title)
{
    const std::string& ourNumber = title.ourNumber;
    const std::string bank = digitsOf(a.bank);
    const std::string walletText = a.wallet.substr(0, a.wallet.find('/'));
    std::string id;
    if (bank == "001") {
        const BancoDoBrasilNumber bb = bancoDoBrasilOurNumber(a.agreement, walletText, ourNumber);
        id = bb.number + bb.digit;
    } else if (bank == "104") {
        const std::string composed = bankComposedOurNumber(a, ourNumber);   // modality, 15 digits, check digit
        id = "000" + composed.substr(0, 17);
    } else if (bank == "237") {
        const std::string cart = sized(walletText, 3);
        id = (cart.size() > 3 ? cart : zeros(cart, 3)) + "00000" + ourNumberOf(ourNumber, 11) +
             bradescoOurNumberDigit(walletText, ourNumber);
    } else if (bank == "341") {
        const std::string cart = sized(walletText, 3);
        id = cart + ourNumberOf(ourNumber, 8) + itauOurNumberDigit(a.agency, a.account, walletText, ourNumber);
    } else {
        // Letters and digits of the printed number: its separators ("/", "-", ".", blanks) are the
        // slip's, a check digit "X" or "P" is the bank's.
        std::string printed;
        for (char c : slipPrintedOurNumber(a, title))
            if (isAsciiDigit(c) || (c >= 'A' && c <= 'Z'))
                printed += c;
        if (printed.empty())
            throw std::invalid_argument("Nosso Número \"" + ourNumber + "\" vazio no boleto do banco " + bank);
        if (bank == "033" || bank == "008" || bank == "353") {
            if (printed.size() > 13)
                throw std::invalid_argument("Nosso Número \"" + printed + "\" não cabe nas 13 posições do Santander");
            id = std::string(7, ' ') + zeros(printed, 13);
        } else if (bank == "756") {
            if (printed.size() > 10)
                throw std::invalid_argument("Nosso Número \"" + printed + "\" não cabe nas 10 posições do Sicoob");
            // The modality as the slip's bar code takes it: after the carteira's "/", else the carteira.
            const std::size_t slash = a.wallet.find('/');
            const std::string modality = qv::trim(slash == std::string::npos ? a.wallet : a.wallet.substr(slash + 1));
            if (modality.size() > 2)
                throw std::invalid_argument("Modalidade \"" + modality + "\" da carteira não cabe em 2 posições");
            // The instalment as the slip's bar code takes it: the record's instalment, 1 for a single one.
            const int installment = std::max(1, title.installment);
            if (installment > 99)
                throw std::invalid_argument("Parcela " + std::to_string(installment) + " não cabe em 2 posições");
            id = zeros(printed, 10) + zeros(std::to_string(installment), 2) + zeros(modality, 2) + "4";
        } else {
            id = printed;
        }
    }
    if (id.empty() || id.size() > 20)
        throw std::invalid_argument("Nosso Número \"" + ourNumber + "\" não cabe nas 20 posições do título");
    return id + std::string(20 - id.size(), ' ');
}

std::string bankComposedOurNumber(const BankSlipAccount& a, const std::string& ourNumber)
{
    const std::string bank = digitsOf(a.bank);
    const std::size_t slash = a.wallet.find('/');
    const std::string walletText = a.wallet.substr(0, slash);
    if (bank == "001")
        return bancoDoBrasilOurNumber(a.agreement, walletText, ourNumber).number;
    if (bank == "104") {
        const std::string cart = qv::trim(walletText);
        if (cart != "RG" && cart != "SR")
            throw std::invalid_argument("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
        const std::string nn17 = (cart == "RG" ? "14" : "24") + ourNumberOf(ourNumber, 15);
        const int r = remainderNineToTwo(nn17);
        return nn17 + (r == 10 ? "0" : std::to_string(r));
    }
    if (bank == "237")
        return sized(walletText, 2) + ourNumberOf(ourNumber, 11);
    if (bank == "341")
        return sized(walletText, 3) + ourNumberOf(ourNumber, 8);
    return {};
}

} // namespace qv::server
