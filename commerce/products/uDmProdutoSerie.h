// TDmProdutoSerie: a product's serial numbers or batches (slot 1, dictionary table 61), from
// the server or, at the point of sale, from the stock cache of the chosen location.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "uDMBase.h"

// A negative location given to the serial reader.
class EReferenciaEstoqueInvalida : public std::runtime_error {
public:
    EReferenciaEstoqueInvalida() : std::runtime_error("Referencia de estoque invalida.") {}
};

class TDmProdutoSerie : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 61;
    explicit TDmProdutoSerie(QObject* parent = nullptr);
    ~TDmProdutoSerie() override;

    // Point of sale (local base mode, "PDV" in the program's title or file name): the filter's
    // "produto_ref" (a conversion error when missing or not a number) and "serie" ask the
    // stock cache; otherwise GET "ProdutoSerie/<filter with the location key>".
    bool Buscar(const std::string& Filtro);
    bool BuscarFiltros(const std::string& Tabela);

    // While the point-of-sale copy exists, slot 1 with id 0 or 61 and dbRemoto false answers it.
    qv::MemTable* RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto) override;

    std::int32_t EstoqueReferencia() const { return FEstoqueReferencia; }
    void SetEstoqueReferencia(std::int32_t Estoque) { FEstoqueReferencia = Estoque; }

private:
    std::int32_t FEstoqueReferencia = 0;
    std::unique_ptr<qv::MemTable> FConsultaLocalSerie;
};
