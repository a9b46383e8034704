#include "uDmProdutoSerie.h"

#include "number_format.h"
#include "text.h"
#include "uConsultaProdutos.h"
#include "uDmEstoque.h"
#include "uFuncoesAdicionais.h"
#include "uIdentidadePrograma.h"

TDmProdutoSerie::TDmProdutoSerie(QObject* parent) : TDmBase("Adm", parent) {}

TDmProdutoSerie::~TDmProdutoSerie() = default;

qv::MemTable* TDmProdutoSerie::RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto)
{
    if (FConsultaLocalSerie && dmTabela == 1 && (defDBTabela == 0 || defDBTabela == kTabela) && !dbRemoto)
        return FConsultaLocalSerie.get();
    return TDmBase::RTabela(dmTabela, defDBTabela, dbRemoto);
}

bool TDmProdutoSerie::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmProdutoSerie::Buscar(const std::string& Filtro)
{
    if (FEstoqueReferencia < 0) throw EReferenciaEstoqueInvalida();
    if (FEstoqueReferencia == 0) FEstoqueReferencia = 1;
    // The point of sale: local base mode with "PDV" in the program's title or file name.
    const bool pdv = TFuncoesAdicionais::AppBaseLocal() && AppPDV();
    if (pdv) {
        if (!FConsultaLocalSerie) FConsultaLocalSerie = std::make_unique<qv::MemTable>();
        FConsultaLocalSerie->close();
        const std::string serie = ValorFiltro(Filtro, "serie").value_or("");
        const std::string textoProduto = ValorFiltro(Filtro, "produto_ref").value_or("");
        const std::optional<int> produto = qv::parseInt32(textoProduto);
        if (!produto) throw std::invalid_argument("'" + textoProduto + "' is not a valid integer value");
        TDmEstoque estoque;
        std::unique_ptr<qv::MemTable> series = estoque.ConsultarSeries(*produto, FEstoqueReferencia, serie);
        FConsultaLocalSerie->copyFrom(*series);
        FConsultaLocalSerie->first();
        return true;
    }
    const std::string filtro = DefinirChaveEstoque(Filtro, FEstoqueReferencia);
    TDmBase::RTabela(1, kTabela, true)->close();
    return Buscar01(1, kTabela, "ProdutoSerie/" + filtro, {}, {}, true, true);
}
