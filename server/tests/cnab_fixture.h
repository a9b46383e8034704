// Return files in the FEBRABAN 240-position layout, built field by field at the positions of the
// layout, for the tests of the return reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cnab_teste {

// A line of 240 blanks with `texto` written from position `de` (from 1).
inline void Por(std::string& linha, int de, const std::string& texto) { linha.replace(static_cast<std::size_t>(de - 1), texto.size(), texto); }

inline std::string Num(std::int64_t v, int largura)
{
    std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}

struct Titulo {
    std::string movimento = "06";
    std::string nossoNumero;
    std::int64_t valorCentavos = 0;
    std::int64_t pagoCentavos = 0;
    std::int64_t jurosCentavos = 0;
    std::int64_t descontoCentavos = 0;
    std::int64_t tarifaCentavos = 0;
    std::string vencimento = "10022027";
    std::string pagamento = "09022027";
    std::string credito;          // the credit's date (U 146-153); empty: the occurrence's
    std::string motivos;          // the motives of the occurrence, two characters each (T 214-223, Santander 209-218)
    bool segmentoY = false;       // an optional segment Y after the title's U
};

// A title of the return paid (or written off, by the movement) for its whole value.
inline Titulo TituloPago(const char* movimento, const char* nossoNumero, std::int64_t valorCentavos)
{
    Titulo t;
    t.movimento = movimento;
    t.nossoNumero = nossoNumero;
    t.valorCentavos = valorCentavos;
    t.pagoCentavos = valorCentavos;
    return t;
}

struct Arquivo {
    std::string banco = "001";
    std::string agencia = "01234";
    std::string conta = "000000056789";
    std::string convenio = "1234567";
    std::vector<Titulo> titulos;
    bool totaisNoTrailer = true;
};

// A line of 240 blanks of the bank, lot and record type.
inline std::string Nova(const std::string& banco, const std::string& lote, char tipo)
{
    std::string s(240, ' ');
    Por(s, 1, banco);
    Por(s, 4, lote);
    s[7] = tipo;
    return s;
}

// Segment U of a title (FEBRABAN's positions, Santander's too): interest, discount, abatement,
// IOF, what the payer paid, what is credited (nothing on a tariff), other expenses and credits, the
// dates of the occurrence and the credit.
inline std::string SegmentoU(const std::string& banco, const Titulo& t, int seq)
{
    std::string U = Nova(banco, "0001", '3');
    Por(U, 9, Num(seq, 5));
    U[13] = 'U';
    Por(U, 16, t.movimento);
    Por(U, 18, Num(t.jurosCentavos, 15));
    Por(U, 33, Num(t.descontoCentavos, 15));
    Por(U, 48, Num(0, 15));
    Por(U, 63, Num(0, 15));
    Por(U, 78, Num(t.pagoCentavos, 15));
    Por(U, 93, Num(std::max<std::int64_t>(0, t.pagoCentavos - t.tarifaCentavos), 15));
    Por(U, 108, Num(0, 15));
    Por(U, 123, Num(0, 15));
    Por(U, 138, t.pagamento);
    Por(U, 146, t.credito.empty() ? t.pagamento : t.credito);
    return U;
}

// An optional segment Y of a title (FEBRABAN's positions: 16-17 the movement, 18-19 the record's
// kind, here "08", Caixa's Y-08 and Santander's optional one).
inline std::string SegmentoY(const std::string& banco, const Titulo& t, int seq)
{
    std::string Y = Nova(banco, "0001", '3');
    Por(Y, 9, Num(seq, 5));
    Y[13] = 'Y';
    Por(Y, 16, t.movimento);
    Por(Y, 18, "08");
    return Y;
}

// The lot's and the file's trailers after the lines `l` (file header, lot header, T and U of each
// title): records, titles and their sum (zeros when the bank leaves them out).
inline void Trailers(const Arquivo& a, std::vector<std::string>& l)
{
    std::int64_t soma = 0;
    for (const Titulo& t : a.titulos) soma += t.valorCentavos;
    std::string tl = Nova(a.banco, "0001", '5');
    Por(tl, 18, Num(static_cast<std::int64_t>(l.size()), 6));   // the lot's header, details and trailer
    Por(tl, 24, Num(a.totaisNoTrailer ? static_cast<std::int64_t>(a.titulos.size()) : 0, 6));
    Por(tl, 30, Num(a.totaisNoTrailer ? soma : 0, 17));
    l.push_back(tl);
    std::string ta = Nova(a.banco, "9999", '9');
    Por(ta, 18, Num(1, 6));
    Por(ta, 24, Num(static_cast<std::int64_t>(l.size()) + 1, 6));
    l.push_back(ta);
}

inline std::vector<std::string> Linhas(const Arquivo& a)
{
    std::vector<std::string> l;
    auto nova = [&](char tipo, const std::string& lote) { return Nova(a.banco, lote, tipo); };
    std::string h = nova('0', "0000");
    Por(h, 18, "2");
    Por(h, 19, "12345678000199");
    Por(h, 33, a.convenio);
    Por(h, 53, a.agencia);
    Por(h, 58, "0");
    Por(h, 59, a.conta);
    Por(h, 71, "0");
    Por(h, 73, "EMPRESA TESTE LTDA");
    h[142] = '2';
    Por(h, 144, "11022027");
    Por(h, 152, "101500");
    Por(h, 158, "000001");
    Por(h, 164, "101");
    l.push_back(h);
    std::string hl = nova('1', "0001");
    hl[8] = 'T';
    Por(hl, 10, "01");
    Por(hl, 14, "060");
    l.push_back(hl);
    int seq = 0;
    for (const Titulo& t : a.titulos) {
        std::string T = nova('3', "0001");
        Por(T, 9, Num(++seq, 5));
        T[13] = 'T';
        Por(T, 16, t.movimento);
        Por(T, 18, a.agencia);
        Por(T, 23, "0");
        Por(T, 24, a.conta);
        Por(T, 36, "0");
        Por(T, 38, t.nossoNumero + std::string(20 - t.nossoNumero.size(), ' '));
        Por(T, 58, "1");
        Por(T, 74, t.vencimento);
        Por(T, 82, Num(t.valorCentavos, 15));
        Por(T, 97, a.banco);
        Por(T, 199, Num(t.tarifaCentavos, 15));
        Por(T, 214, t.motivos);
        l.push_back(T);
        l.push_back(SegmentoU(a.banco, t, ++seq));
        if (t.segmentoY) l.push_back(SegmentoY(a.banco, t, ++seq));
    }
    Trailers(a, l);
    return l;
}

// A Santander return (its CNAB 240 collection manual, file layout 040, lot 030) of the titles of
// `a`: the header with the agency and digit at 33-37, the account (9) and digit at 38-47 and the
// beneficiary code (`convenio`, 9) at 53-61; segment T with the agency and account at 18-32, the
// nosso número and its digit at 41-53, the due date at 70-77, the value at 78-92 and the fee at
// 194-208; segment U as FEBRABAN's. `a.agencia` holds 4 digits, `a.conta` 9.
inline std::vector<std::string> LinhasSantander(const Arquivo& a)
{
    std::vector<std::string> l;
    auto nova = [&](char tipo, const std::string& lote) { return Nova("033", lote, tipo); };
    const std::string codigo = Num(std::stoll(a.convenio.empty() ? "0" : a.convenio), 9);
    std::string h = nova('0', "0000");
    Por(h, 17, "2");
    Por(h, 18, "011222333000181");
    Por(h, 33, a.agencia + "0" + a.conta + "0");
    Por(h, 53, codigo);
    Por(h, 73, "EMPRESA TESTE LTDA");
    Por(h, 103, "BANCO SANTANDER");
    h[142] = '2';
    Por(h, 144, "11022027");
    Por(h, 158, "000001");
    Por(h, 164, "040");
    l.push_back(h);
    std::string hl = nova('1', "0001");
    hl[8] = 'T';
    Por(hl, 10, "01");
    Por(hl, 14, "030");
    Por(hl, 18, "2");
    Por(hl, 19, "011222333000181");
    Por(hl, 34, codigo);
    Por(hl, 54, a.agencia + "0" + a.conta + "0");
    Por(hl, 74, "EMPRESA TESTE LTDA");
    Por(hl, 184, "00000001");
    Por(hl, 192, "11022027");
    l.push_back(hl);
    int seq = 0;
    for (const Titulo& t : a.titulos) {
        std::string T = nova('3', "0001");
        Por(T, 9, Num(++seq, 5));
        T[13] = 'T';
        Por(T, 16, t.movimento);
        Por(T, 18, a.agencia + "0" + a.conta + "0");
        Por(T, 41, std::string(13 - t.nossoNumero.size(), '0') + t.nossoNumero);
        Por(T, 54, "5");
        Por(T, 55, "SEU NUMERO");
        Por(T, 70, t.vencimento);
        Por(T, 78, Num(t.valorCentavos, 15));
        Por(T, 93, "033");
        Por(T, 96, "12340");
        Por(T, 126, "00");
        Por(T, 128, "2");
        Por(T, 129, "012345678000195");
        Por(T, 144, "CLIENTE ACAO LTDA");
        Por(T, 184, a.conta + "0");
        Por(T, 194, Num(t.tarifaCentavos, 15));
        Por(T, 209, t.motivos.empty() ? std::string("0000000000") : t.motivos);
        l.push_back(T);
        l.push_back(SegmentoU("033", t, ++seq));
        if (t.segmentoY) l.push_back(SegmentoY("033", t, ++seq));
    }
    Trailers(a, l);
    return l;
}

inline std::string Texto(const std::vector<std::string>& linhas)
{
    std::string s;
    for (const auto& l : linhas) s += l + "\r\n";
    return s;
}

} // namespace cnab_teste
