// Return files in the 400-position layouts of Bradesco (237) and Itaú (341), built field by field
// at the positions of the layouts, for the tests of the return reader and of the stand-in's route.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cnab400_teste {

// A return file in a 400-position layout, built at the layout's positions.
struct TituloRetorno {
    // Written at positions 109-110 of the detail. "06" counts as a liquidation in the trailer, so
    // a title left with its defaults is a paid one.
    std::string ocorrencia = "06";
    std::string nossoNumero;   // digits
    // Cents, each written with leading zeros over 13 positions: 15075 becomes 0000000015075.
    std::int64_t valor = 0, pago = 0, juros = 0, desconto = 0, tarifa = 0;
    std::string data = "090227", vencimento = "100227";
    std::string credito;    // the credit's date at 296-301 (DDMMAA); empty: blank
    std::string motivos;    // Bradesco's motives at 319-328, Itaú's errors at 378-385, two characters each
};

// `codigoEmpresa` goes only into Bradesco's header. `conta` needs 7 digits for 237 and 5 for 341:
// the account's digit is appended straight after it, so another length would shift that digit.
struct Retorno {
    std::string banco = "237";
    std::string codigoEmpresa = "4567";
    std::string agencia = "1234";
    std::string conta = "1234567";
    std::vector<TituloRetorno> titulos;
    bool totais = true;
};

// Overwrites from position `de`, counted from 1. The line keeps its length as long as `t` ends
// within it, and an empty `t` changes nothing, which is how an empty `credito` leaves its field
// blank.
inline void Por(std::string& l, int de, const std::string& t) { l.replace(static_cast<std::size_t>(de - 1), t.size(), t); }

// `v` must not be negative nor have more than `largura` digits: the padding's length is an
// unsigned difference.
inline std::string Num(std::int64_t v, int largura)
{
    const std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}

// Gives a header, one detail per title and a trailer, so title i of the vector, counted from 0, is
// line i + 2 of the file.
inline std::vector<std::string> LinhasRetorno(const Retorno& r)
{
    const bool bradesco = r.banco == "237";
    std::vector<std::string> l;
    std::string h(400, ' ');
    Por(h, 1, "02RETORNO01COBRANCA");
    if (bradesco) {
        Por(h, 27, Num(std::stoll(r.codigoEmpresa), 20));
    } else {
        Por(h, 27, r.agencia + "00" + r.conta + "6");
    }
    Por(h, 47, "EMPRESA TESTE LTDA");
    Por(h, 77, r.banco);
    Por(h, 80, bradesco ? "BRADESCO" : "BANCO ITAU SA");
    Por(h, 95, "110227");
    l.push_back(h);
    int entradas = 0, liquidacoes = 0, baixas = 0;
    std::int64_t soma = 0;
    for (const TituloRetorno& t : r.titulos) {
        std::string d(400, ' ');
        d[0] = '1';
        Por(d, 2, "02" "98765432000110");
        if (bradesco) {
            Por(d, 18, "000" "0" "009" "0" + r.agencia + r.conta + "8");
            Por(d, 71, Num(std::stoll(t.nossoNumero), 11) + "P");
            Por(d, 108, "9");
        } else {
            Por(d, 18, r.agencia + "00" + r.conta + "6");
            Por(d, 63, Num(std::stoll(t.nossoNumero), 8));
            Por(d, 83, "109");
            Por(d, 108, "I");
        }
        Por(d, 109, t.ocorrencia);
        Por(d, 111, t.data);
        Por(d, 147, t.vencimento);
        Por(d, 153, Num(t.valor, 13));
        Por(d, 166, r.banco);
        Por(d, 176, Num(t.tarifa, 13));
        Por(d, 189, std::string(52, '0'));
        Por(d, 241, Num(t.desconto, 13));
        Por(d, 254, Num(t.pago, 13));
        Por(d, 267, Num(t.juros, 13));
        Por(d, 280, std::string(13, '0'));
        Por(d, 296, t.credito);
        Por(d, bradesco ? 319 : 378, t.motivos);
        l.push_back(d);
        // Each comparison adds 0 or 1. The three counts reach only Bradesco's trailer, the sum
        // only Itaú's.
        entradas += t.ocorrencia == "02";
        liquidacoes += t.ocorrencia == "06";
        baixas += t.ocorrencia == "09" || t.ocorrencia == "10";
        soma += t.valor;
    }
    std::string tr(400, ' ');
    Por(tr, 1, "9201" + r.banco);
    // The zeros go in first, so that without `totais` the counters are zero and not blank.
    Por(tr, 58, std::string(5, '0'));
    Por(tr, 87, std::string(5, '0'));
    Por(tr, 104, std::string(5, '0'));
    Por(tr, 208, std::string(27, '0'));
    if (r.totais) {
        if (bradesco) {
            Por(tr, 18, Num(50, 8) + Num(123456, 14));   // the account's whole collection, not this file
            Por(tr, 58, Num(entradas, 5));
            Por(tr, 87, Num(liquidacoes, 5));
            Por(tr, 104, Num(baixas, 5));
        } else {
            Por(tr, 18, Num(50, 8) + Num(123456, 14));
            // A 3 at 208-212, the number of titles at 213-220 and their sum at 221-234: 5 + 8 + 14
            // positions, the 27 filled with zeros above.
            Por(tr, 208, Num(3, 5) + Num(static_cast<std::int64_t>(r.titulos.size()), 8) + Num(soma, 14));
        }
    }
    l.push_back(tr);
    // Numbered last, once the trailer is in place: the header is 000001 and, with three titles,
    // the trailer is 000005.
    for (std::size_t i = 0; i < l.size(); ++i)
        Por(l[i], 395, Num(static_cast<std::int64_t>(i) + 1, 6));
    return l;
}

inline std::string Texto(const std::vector<std::string>& linhas)
{
    std::string s;
    for (const auto& l : linhas) s += l + "\r\n";
    return s;
}

} // namespace cnab400_teste
