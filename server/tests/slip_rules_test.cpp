// The banks' nosso-número rules the stand-in applies on its own: the check digits of the
// 400-position remittances (the banks' own examples) and the refusal of a number too long.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "slip_rules.h"

namespace {

using qv::server::bradescoOurNumberDigit;
using qv::server::itauOurNumberDigit;

TEST(RegrasBoleto, CheckDigitsOfTheNossoNumero)
{
    struct Caso {
        const char* banco;
        const char *agencia, *conta, *carteira, *nosso, *digito;
    };
    const Caso casos[] = {
        // Bradesco's example: carteira 19, number 2; a remainder of 1 is "P", of 0 is "0".
        {"237", "", "", "19", "00000000002", "8"},
        {"237", "", "", "9", "2", "P"},
        {"237", "", "", "09", "00000000007", "0"},
        {"237", "", "", "09", "3", "8"},
        // Itaú's example: agency 0057, account 12345, carteira 110, number 12345678.
        {"341", "0057", "12345", "110", "12345678", "8"},
        {"341", "57", "12345", "110", "12345678", "8"},
        // Carteira 104 registers the number alone: agency and account take no part.
        {"341", "0057", "12345", "104", "12345678", "2"},
        {"341", "9999", "99999", "104", "12345678", "2"},
    };
    for (const Caso& c : casos) {
        const std::string d = std::string(c.banco) == "237" ? bradescoOurNumberDigit(c.carteira, c.nosso)
                                                            : itauOurNumberDigit(c.agencia, c.conta, c.carteira, c.nosso);
        EXPECT_EQ(d, c.digito) << c.banco << " " << c.carteira << " " << c.nosso;
    }
}

TEST(RegrasBoleto, ANumberBeyondTheBanksSizeIsRefused)
{
    try {
        bradescoOurNumberDigit("09", "123456789012");
        ADD_FAILURE() << "aceito";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Tamanho Máximo do Nosso Número é: 11");
    }
    EXPECT_THROW(itauOurNumberDigit("0057", "12345", "109", "123456789"), std::invalid_argument);
}

} // namespace
