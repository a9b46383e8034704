// Filizola: items, departments, nutrition and recipes.
#include "FscCargaBalLeiautes.h"

namespace cargabal {

namespace {

using T = TTipoArquivo;
using R = TFscCargaBalRegistro;

// Only sale by weight and by unit exist in this layout.
char CodigoTipoVenda(const TFscCargaBalContexto& c, TFscCargaBalTipoVenda tipo)
{
    // Only these two types give a code. The EAN-13 types fall through to Recusar, which is
    // [[noreturn]], so no return value is needed after it.
    if (tipo == TFscCargaBalTipoVenda::tpvPeso) return 'P';
    if (tipo == TFscCargaBalTipoVenda::tpvUnidade) return 'U';
    c.Recusar("o tipo de venda EAN-13 não existe na balança " + TFscCargaBal::ModeloStr(c.Modelo) + ".");
}

} // namespace

void GerarFilizola(TGeracao& g)
{
    for (int i = 0; i < g.Produtos.Count(); ++i) {
        // Bound as non-const because AjustarCodigoInformacaoExtra may write the code back into the
        // item.
        TFscCargaBalItem& item = g.Produtos.Items(i);
        const int codigoInfo = AjustarCodigoInformacaoExtra(item);

        {
            const auto c = g.Contexto(T::Itens, item);
            R r(c, 169);
            // The widths add up to 169 (6+1+22+7+3+126+4). A price of 12.34 becomes 0001234 and a
            // tare of 0.150 becomes 0150; a tare of 10 needs five digits and is refused.
            r.Numero(item.Codigo, 6, "Código")
                .Caractere(CodigoTipoVenda(c, item.Tipo))
                .Texto(item.Descricao, 22)
                .Valor(item.ValorVenda, 7, 2, "Valor de venda")
                .Numero(item.Validade, 3, "Validade")
                .Brancos(126)
                .Valor(item.Tara.Valor, 4, 3, "Tara");
            g.Arq(T::Itens).Adicionar(std::move(r.Linha()));
        }

        if (!item.Setor.Descricao.empty() || item.Teclado.Tecla > 0) {
            R r(g.Contexto(T::Setores, item), 25);
            // The position counts the whole product list, so it has gaps wherever an item writes
            // no record here.
            r.Texto(item.Setor.Descricao, 12)
                .Numero(item.Codigo, 6, "Código")
                .Numero(i + 1, 4, "Posição na lista")
                .Numero(item.Teclado.Tecla, 3, "Tecla");
            g.Arq(T::Setores).Adicionar(std::move(r.Linha()));
        }

        const auto& n = item.Nutricional;
        if (!n.Descricao.empty()) {
            R r(g.Contexto(T::Nutricional, item), 131);
            r.Numero(item.Codigo, 6, "Código").Texto(n.Descricao, 35).Numero(n.ValorEnergetico, 5, "Valor energético");
            const std::pair<Currency, const char*> pares[] = {
                {n.Carboidrato, "Carboidratos"},       {n.Proteina, "Proteínas"},
                {n.GorduraTotal, "Gorduras totais"},   {n.GorduraSaturada, "Gorduras saturadas"},
                {n.GorduraTrans, "Gorduras trans"},    {n.Fibra, "Fibra alimentar"},
            };
            // Each five-character value is followed by a four-character slot; the zeros of the
            // first turn close the energy value. 12.39 is truncated to 00123.
            for (const auto& [valor, campo] : pares) r.Zeros(4).Valor(valor, 5, 1, campo);
            // The asterisks fill two value slots and their followers, which keeps sodium in its
            // column and the record at 131 characters.
            r.Zeros(4).Constante("*****").Constante("****").Constante("*****").Constante("****");
            r.Valor(n.Sodio, 5, 1, "Sódio").Zeros(4);
            g.Arq(T::Nutricional).Adicionar(std::move(r.Linha()));
        }

        // Counting stops at three characters, enough for the test without walking a long recipe.
        if (QtdeCaracteres(item.InformacaoExtra.Receita, 3) > 2) {
            R r(g.Contexto(T::InformacaoExtra, item), 865);
            r.Brancos(12)
                .Numero(item.Codigo, 6, "Código")
                .Numero(codigoInfo, 6, "Código da receita")
                .Texto(item.InformacaoExtra.Receita, 840)
                .Caractere('@');
            g.Arq(T::InformacaoExtra).AdicionarUnico(std::move(r.Linha()));
        }

        g.ProgressoProduto(i, item);
    }
}

} // namespace cargabal
