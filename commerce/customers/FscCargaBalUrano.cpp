// Urano, Urano (S) and Urano URF32. The Urano records are framed by a record-type character and
// STX, and closed by a checksum and ETX.
#include "FscCargaBalLeiautes.h"
#include "decimal.h"

#include "number_format.h"

#include <cstdio>
#include <cstdlib>

namespace cargabal {

namespace {

using M = TFscCargaBalModelo;
using T = TTipoArquivo;
using R = TFscCargaBalRegistro;

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

char CodigoTipoVenda(const TFscCargaBalContexto& c, TFscCargaBalTipoVenda tipo, char peso, char unidade)
{
    if (tipo == TFscCargaBalTipoVenda::tpvPeso) return peso;
    if (tipo == TFscCargaBalTipoVenda::tpvUnidade) return unidade;
    c.Recusar("o tipo de venda EAN-13 não existe na balança " + TFscCargaBal::ModeloStr(c.Modelo) + ".");
}

// The amount in cents, rounded half away from zero.
long long Centavos(Currency v)
{
    return qv::roundCents(v).raw() / 100;
}

std::string ValorMontante(Currency v) { return qv::formatFixed(v.toLongDouble(), 2); }

// "000000,00": six integer digits, decimal comma, two decimals. A price that needs more than the
// nine characters is refused instead of widening the record.
void PrecoUrano(R& r, const TFscCargaBalContexto& c, Currency v)
{
    const long long cents = Centavos(v);
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%s%06lld,%02lld", cents < 0 ? "-" : "",
                                std::llabs(cents) / 100, std::llabs(cents) % 100);
    if (n > 9) c.RecusarLargura("Valor de venda", ValorMontante(v), 9);
    r.Constante(std::string_view(buf, std::size_t(n)));
}

// "###,###,##0.00" with every separator written as a comma, right-aligned in nine with blanks.
// A price that needs more than nine characters is refused instead of being cut.
void PrecoUrf32(R& r, const TFscCargaBalContexto& c, Currency v)
{
    const long long cents = Centavos(v);
    std::string inteiro = std::to_string(std::llabs(cents) / 100);
    std::string texto;
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0) texto += ',';
        texto += inteiro[i];
    }
    char dec[8];
    std::snprintf(dec, sizeof dec, ",%02lld", std::llabs(cents) % 100);
    texto = (cents < 0 ? "-" : "") + texto + dec;
    if (texto.size() > 9) c.RecusarLargura("Valor de venda", ValorMontante(v), 9);
    r.Brancos(int(9 - texto.size())).Constante(texto);
}

// Code, sale type, name, price, shelf life and "D": the body shared by the three Urano records.
void CorpoUrano(R& r, const TFscCargaBalContexto& c, const TFscCargaBalItem& item)
{
    r.Numero(item.Codigo, 5, "Código")
        .Caractere(CodigoTipoVenda(c, item.Tipo, 'P', 'U'))
        .Texto(item.Descricao, 20);
    PrecoUrano(r, c, item.ValorVenda);
    r.Numero(item.Validade, 4, "Validade").Caractere('D');
}

// Checksum of the whole record (start characters included), upper case, then ETX.
void FecharUrano(R& r)
{
    r.Constante(SomaVerificacao(r.Linha(), true)).Caractere(ETX);
}

} // namespace

void GerarUrano(TGeracao& g)
{
    const bool s = g.Modelo == M::modUranoS;
    for (int i = 0; i < g.Produtos.Count(); ++i) {
        const TFscCargaBalItem& item = g.Produtos.Items(i);
        const auto c = g.Contexto(T::Itens, item);
        auto& arq = g.Arq(T::Itens);

        if (s) {
            R r(c, 90);
            r.Caractere('\x10').Caractere(STX);
            r.Numero(item.Codigo, 6, "Código")
                .Caractere(CodigoTipoVenda(c, item.Tipo, 'P', 'U'))
                .Texto(item.Descricao, 30);
            PrecoUrano(r, c, item.ValorVenda);
            r.Numero(item.Validade, 4, "Validade").Constante("D0000").Brancos(28);
            // The item checksum of this model covers the body alone, in lower case.
            r.Constante(SomaVerificacao(std::string_view(r.Linha()).substr(2), false)).Caractere(ETX);
            arq.Adicionar(std::move(r.Linha()));
        } else {
            R r(c, 47);
            r.Caractere('\x0A').Caractere(STX);
            CorpoUrano(r, c, item);
            FecharUrano(r);
            arq.Adicionar(std::move(r.Linha()));
        }

        if (item.Nutricional.Qtd > 0) {
            R r(c, 256);
            r.Caractere('\x0B').Caractere(STX);
            CorpoUrano(r, c, item);
            r.Brancos(209);
            FecharUrano(r);
            arq.Adicionar(std::move(r.Linha()));
        }

        if (!item.InformacaoExtra.Receita.empty()) {
            R r(c, 871);
            r.Caractere('\x0C').Caractere(STX);
            CorpoUrano(r, c, item);
            if (item.Nutricional.Qtd < 1) r.Brancos(209);
            r.Texto(item.InformacaoExtra.Receita, 615);
            FecharUrano(r);
            arq.Adicionar(std::move(r.Linha()));
        }

        g.ProgressoProduto(i, item);
    }
}

void GerarUranoURF32(TGeracao& g)
{
    for (int i = 0; i < g.Produtos.Count(); ++i) {
        const TFscCargaBalItem& item = g.Produtos.Items(i);
        const auto& n = item.Nutricional;

        {
            const auto c = g.Contexto(T::Itens, item);
            R r(c, 43);
            r.NumeroBrancos(item.Codigo, 6, "Código")
                .Caractere('*')
                .Caractere(CodigoTipoVenda(c, item.Tipo, '0', '6'))
                .Texto(item.Descricao, 20);
            PrecoUrf32(r, c, item.ValorVenda);
            r.NumeroBrancos(item.Validade, 5, "Validade")
                .Caractere(item.TipoValidade == TFscCargaBalTipoValidade::tpvMeses ? 'M' : 'D');
            g.Arq(T::Itens).Adicionar(std::move(r.Linha()));
        }

        {
            R r(g.Contexto(T::Nutricional, item), 57);
            r.NumeroBrancos(item.Codigo, 5, "Código")
                .Numero(n.Qtd, 6, "Porção")
                .Numero(n.ValorEnergetico, 5, "Valor energético")
                .Valor(n.Carboidrato, 6, 1, "Carboidratos")
                .Valor(n.Proteina, 6, 1, "Proteínas")
                .Valor(n.GorduraTotal, 6, 1, "Gorduras totais")
                .Valor(n.GorduraSaturada, 6, 1, "Gorduras saturadas")
                .Valor(n.GorduraTrans, 6, 1, "Gorduras trans")
                .Valor(n.Fibra, 6, 1, "Fibra alimentar")
                .Valor(n.Sodio, 5, 2, "Sódio");
            g.Arq(T::Nutricional).Adicionar(std::move(r.Linha()));
        }

        if (n.Qtd > 0) {
            R r(g.Contexto(T::ProdutoNutricional, item), 11);
            r.NumeroBrancos(item.Codigo, 6, "Código").NumeroBrancos(item.Codigo, 5, "Código");
            g.Arq(T::ProdutoNutricional).Adicionar(std::move(r.Linha()));
        }

        if (QtdeCaracteres(item.InformacaoExtra.Receita, 3) > 2) {
            R r(g.Contexto(T::InformacaoExtra, item), 259);
            r.Numero(item.Codigo, 4, "Código").Brancos(1).Texto(item.InformacaoExtra.Receita, 254);
            if (g.Arq(T::InformacaoExtra).AdicionarUnico(std::move(r.Linha()))) {
                R l(g.Contexto(T::ProdutoReceita, item), 11);
                l.NumeroBrancos(item.Codigo, 6, "Código").NumeroBrancos(item.Codigo, 5, "Código");
                g.Arq(T::ProdutoReceita).Adicionar(std::move(l.Linha()));
            }
        }

        g.ProgressoProduto(i, item);
    }
}

} // namespace cargabal
