/*
 * Turns the result of a production run into an unsaved transfer record. The header row is filled
 * from the outgoing-transfer entry of the kinds table, then each run line with a product becomes a
 * zero-priced item. The caller owns the returned record.
 */
#include "uRegistroProducao.h"

#include "text.h"
#include "uTiposRegistro.h"

namespace qv::registro {

std::unique_ptr<TClassRegistroCompleto> MontarRegistroProducao(const TResultadoExecucaoProducao& r, bool Receita,
                                                               std::int32_t EmpresaPadrao, std::int32_t Estoque_Ref,
                                                               TDateTime Hoje)
{
    // Used without a null check, so this key must stay spelled exactly as in the TiposRegistro
    // table.
    const TTipoRegistroDef* tipo = TipoPorChave("TransferênciaS");
    auto registro = std::make_unique<TClassRegistroCompleto>();
    TClassRegistro& p = registro->ListaRegistro->Add();
    p.NumeroParcela = 1;
    p.TipoRegistro = tipo->TipoRegistro;
    p.ModeloRegistro = tipo->ModeloRegistro;
    p.MovimentaFinanceiro = tipo->MovimentaFinanceiro;
    p.MovimentaEstoque = tipo->MovimentaEstoque;
    p.SetEstoque_Ref(Estoque_Ref);
    p.Empresa_Ref = EmpresaPadrao;
    p.Executado = "Não";
    p.Vencimento = Hoje;
    p.Descricao = std::string(Receita ? "Executar Receita " : "Executar Desmembramento ") + r.Descricao;
    if (Receita) p.Obs = r.Obs;
    bool primeira = true;
    for (const TLinhaExecucaoProducao& l : r.Linhas) {
        // Skipped before `primeira` is cleared, so the batch and expiry go to the first line that
        // is kept.
        if (l.Produto_Ref <= 0) continue;
        TClassRegistroItem& i = registro->ListaRegistroItem->Add();
        i.Produto_Ref = l.Produto_Ref;
        i.Produto_Desc = l.Produto_Desc;
        i.Quantidade = Currency::fromDouble(l.Quantidade);
        i.Custo = l.Custo;
        i.ValorUnitario = 0;
        // A blank batch leaves the expiry unset too.
        if (Receita && primeira && !qv::trim(r.Serie).empty()) {
            i.Serie = r.Serie;
            i.DataValidade = r.DataValidade;
        }
        primeira = false;
    }
    return registro;
}

} // namespace qv::registro
