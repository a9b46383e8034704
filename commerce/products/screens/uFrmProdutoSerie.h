// TfrmProdutoSerie ("Estoque Série Produto"): a product's serial numbers or batches as a
// list-only screen. Item-entry screens open it as a picker (SelecionarSerie) to choose the
// serial of an item line; the product screen opens it as a read-only list.
//
// Calling order of a pick: create once (query-only, without the direct list link); before each
// pick SetEstoqueReferencia with the item's stock location; SelecionarSerie with the product;
// when it answers true, read "Serie", "DataFabricacao" and "DataValidade" of the current row of
// DataSet().
#pragma once

#include <cstdint>
#include <memory>

#include "uDmProdutoSerie.h"
#include "uFrmGridPadrao.h"

class TfrmProdutoSerie : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr int kRegistrosPagina = 100;

    explicit TfrmProdutoSerie(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::CreateSemLinkDiretoConsulta);
    ~TfrmProdutoSerie() override;

    std::unique_ptr<TDmProdutoSerie> DmProdutoSerie;

    std::int32_t EstoqueReferencia() const { return FEstoqueReferencia; }
    // EEstoqueInvalido ("Estoque invalido.") below 0; 0 counts as 1; the same location does
    // nothing; otherwise the list's table is closed and the location stored here and in the
    // data module.
    void SetEstoqueReferencia(std::int32_t Estoque);
    // The pick: true when the user chose a serial, then the current row of the list's table.
    bool SelecionarSerie(std::int32_t Produto);

    std::int32_t PaginaSerie() const { return FPaginaSerie; }
    bool SelecionandoSerie() const { return FSelecionandoSerie; }
    void PaginaAnterior();
    void ProximaPagina();

    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override
    {
        (void)tipo;
        return filtroServidor;
    }

private:
    void PreencherPagina();
    void VincularTabelaSerie();

    std::int32_t FEstoqueReferencia = 1;
    bool FSelecionandoSerie = false;
    std::int32_t FPaginaSerie = 1;
};
