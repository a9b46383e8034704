// Ramuza: one items file, one record per item.
#include "FscCargaBalLeiautes.h"

namespace cargabal {

namespace {

using T = TTipoArquivo;
using R = TFscCargaBalRegistro;

char CodigoTipoVenda(const TFscCargaBalContexto& c, TFscCargaBalTipoVenda tipo)
{
    if (tipo == TFscCargaBalTipoVenda::tpvPeso) return '0';
    if (tipo == TFscCargaBalTipoVenda::tpvUnidade) return '1';
    // Reached by both EAN-13 types; nothing is returned because Recusar never comes back.
    c.Recusar("o tipo de venda EAN-13 não existe na balança " + TFscCargaBal::ModeloStr(c.Modelo) + ".");
}

} // namespace

void GerarRamuza(TGeracao& g)
{
    for (int i = 0; i < g.Produtos.Count(); ++i) {
        const TFscCargaBalItem& item = g.Produtos.Items(i);
        const auto& n = item.Nutricional;
        const auto c = g.Contexto(T::Itens, item);
        R r(c, 192);
        // The tare is the raw Currency integer with four implied decimals: 0.15 gives 01500, and
        // 10 needs six digits and is refused. The four-digit position limits the list to 9999
        // items.
        r.Numero(i + 1, 4, "Posição na lista")
            .Constante("A0")
            .Numero(item.Codigo, 6, "Código")
            .Valor(item.ValorVenda, 6, 2, "Valor de venda")
            .Caractere(CodigoTipoVenda(c, item.Tipo))
            .Numero(item.Validade, 3, "Validade")
            .Zeros(13)
            .Numero(item.Tara.Valor.raw(), 5, "Tara")
            .Numero(item.ModeloEtiqueta, 2, "Modelo de etiqueta");

        r.Constante("01").Numero(n.Qtd, 5, "Porção").Numero(n.ValorEnergetico, 3, "Valor energético");
        const std::pair<Currency, const char*> grupos[] = {
            {n.Carboidrato, "Carboidratos"},     {n.Proteina, "Proteínas"},
            {n.GorduraTotal, "Gorduras totais"}, {n.GorduraSaturada, "Gorduras saturadas"},
            {n.GorduraTrans, "Gorduras trans"},  {n.Fibra, "Fibra alimentar"},
            {n.Sodio, "Sódio"},
        };
        // The energy block above is 01, so the seven nutrients run from 02 to 08. The number is
        // built as a single character and works only up to 9.
        int grupo = 2;
        for (const auto& [valor, campo] : grupos) {
            r.Caractere('0').Caractere(char('0' + grupo++)).Numero(n.Qtd, 5, "Porção").Valor(valor, 3, 2, campo);
        }
        // These empty blocks bring the ten-character blocks to twelve whatever the item holds, so
        // the record is 42 + 120 + 30 = 192 characters.
        for (int k = 0; k < 4; ++k) r.Zeros(10);
        r.Constante("##").Texto(item.Descricao, 24).Constante("####");
        g.Arq(T::Itens).Adicionar(std::move(r.Linha()));

        g.ProgressoProduto(i, item);
    }
}

} // namespace cargabal
