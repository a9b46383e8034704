// TDmProduto: products and their satellites (complements, suppliers, pictures, balances per
// company base, movements, spreadsheet rows) on the "Adm" service.
//
// Slots: 1 products / product summary (17 / 89), 2 last purchases, 3 last sales, last sold
// items and pictures (45), 4 incoming returns, 5 outgoing returns, 6 incoming transfers,
// 7 outgoing transfers and suppliers (151), 8 spreadsheet rows and balances per base (143),
// 9 spreadsheet import answer and the rows of a refresh (BuscarAtualizacao), 10 complements
// (105), 0 filter rows.
//
// The product look-up installs a working copy of the product mirror with SetConsultaEstoque;
// from then on RTabela(1, 0 or 17, false) answers that copy, so every reader of the product
// table sees the row the look-up found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classProduto.h"
#include "uDMBase.h"

class TDmProduto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaProduto = 17;
    static constexpr int kTabelaProdutoResumo = 89;
    static constexpr int kTabelaImagens = 45;
    static constexpr int kTabelaFornecedor = 151;
    static constexpr int kTabelaEstoqueBases = 143;
    static constexpr int kTabelaComplemento = 105;
    // Shapes of the movement answers (so that a product without movements reads as empty).
    static constexpr int kTabelaMovimento = 53;     // "ProdutoVendas": sales, returns, transfers
    static constexpr int kTabelaCompras = 54;       // "ProdutoCompras"
    static constexpr int kTabelaVendasItens = 144;  // "ProdutoVendasItens"


    explicit TDmProduto(QObject* parent = nullptr);
    ~TDmProduto() override;

    // ---- reads: synchronous without a success callback (a failure raises ERestConsulta after
    // its message), asynchronous with one.
    // The filter gets the stock-location key of EstoqueReferencia (EEstoqueInvalido for a
    // negative one), then "&user=<database>&".
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // Products by reference, at most kProdutosPorLista in one read (keeps a list within the
    // server's limits), into the product table (slot 1) in the server's order; a reference with no
    // product is left out, with no message. Empty or a longer list: no read, false.
    static constexpr std::size_t kProdutosPorLista = 50;
    bool BuscarLista(const std::vector<std::int64_t>& Referencias);
    // The product table (slot 1) brought up to date, asynchronously: read whole (as Buscar with an
    // empty filter) when it holds no whole read of the same filter; otherwise only the rows the
    // server changed since that read are asked for and laid over it by "Referencia" (changed
    // rows replaced, new ones appended, deleted ones taken out). With a local mirror the read is
    // Buscar's, which asks the mirror's own changes. UltimaAtualizacaoMudou() then says whether
    // any row changed.
    bool BuscarAtualizacao(TProc FuncaoErroBusca, TProc FuncaoSucessoBusca);
    bool UltimaAtualizacaoMudou() const { return FAtualizacaoMudou; }
    // How many times BuscarAtualizacao had to ask for the whole table.
    int LeiturasInteiras() const { return FLeiturasInteiras; }
    bool BuscarProdutoResumo(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarComplemento(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFornecedor(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarImagens(const std::string& Filtro);
    bool BuscarEstoqueTotal(const std::string& Produto);
    bool BuscarFiltros(const std::string& Tabela);
    bool UltimasCompras(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool UltimasVendas(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool UltimasVendasItens(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool UltimasDevolucoesEntrada(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool UltimasDevolucoesSaida(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool UltimasTransferenciasEntrada(const std::string& Filtro, TProc FuncaoErroBusca = {},
                                      TProc FuncaoSucessoBusca = {});
    bool UltimasTransferenciasSaida(const std::string& Filtro, TProc FuncaoErroBusca = {},
                                    TProc FuncaoSucessoBusca = {});
    bool ExportarPlanilha(TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // Synchronous action read "ProdutoEstoquePorData/<filter>&databasecliente=<company>".
    bool EstoquePorData(const std::string& Filtro);
    // The copy's reference lands in FRetornoId.
    bool CopiarProduto(std::int32_t Produto);

    // ---- writes
    bool Incluir(TClassProduto& Produto);
    bool IncluirRef(TClassProduto& Produto);
    bool Alterar(TClassProduto& Produto);
    // The same update naming where the change came from ("Importação XML >> Atualizar"), sent
    // as the write's "origem" query key.
    bool Alterar(TClassProduto& Produto, const std::string& Origem);
    bool AlterarCusto(TClassProduto& Produto);
    bool Excluir(const std::string& Ref);
    bool IncluirComplemento(TClassProdutoComplemento& Complemento);
    bool AlterarComplemento(TClassProdutoComplemento& Complemento);
    bool ExcluirComplemento(const std::string& Ref);
    bool IncluirFornecedor(TClassProduto_Fornecedor& Fornecedor);
    bool AlterarFornecedor(TClassProduto_Fornecedor& Fornecedor);
    bool ExcluirFornecedor(const std::string& Ref);
    bool IncluirImagens(TClassProdutoImagens& Imagem);
    bool ExcluirImagens(const std::string& Ref);
    // PUT "ProdutoImportarPlanilha": the container's reference after the write (the server
    // job the import follows), 0 when the write failed (its message shown).
    std::int32_t ImportarPlanilha(TClassImportaTabelaCompleto& Tabela);

    // ---- the look-up's working copy
    // A new in-memory copy of the product mirror: structure and rows as the local mirror table
    // holds them (description order), or, when the module has no mirror, of its product table
    // (slot 1), which keeps its row. With a location above 1 its balances are those of that
    // location (stock cache). EEstoqueInvalido for a negative location; 0 counts as 1.
    std::unique_ptr<qv::MemTable> CriarConsultaEstoque(std::int32_t Estoque);
    qv::MemTable* ConsultaEstoque() const { return FConsultaEstoque.get(); }
    // Installs a working copy (the module owns it) and returns the one it replaces.
    std::unique_ptr<qv::MemTable> SetConsultaEstoque(std::unique_ptr<qv::MemTable> Consulta);

    // While a working copy is installed, slot 1 with id 0 or 17 and dbRemoto false answers it.
    qv::MemTable* RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto) override;

    std::int32_t EstoqueReferencia() const { return FEstoqueReferencia; }
    // EEstoqueInvalido for a negative location; 0 counts as 1.
    void SetEstoqueReferencia(std::int32_t Estoque);

    std::string vTabelaProduto_Ref;   // the caller's price table, decimal text; empty means 0

private:
    std::string Usuario() const;
    std::int32_t TabelaProdutoRef() const;
    std::string PrefixoProduto(const std::string& Nome) const;

    std::string FiltroProduto(const std::string& Filtro) const;
    bool LerAlterados(const std::string& Filtro, TDateTime Desde, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca);
    bool AplicarAlterados(const std::string& Filtro, bool Excluidos);

    std::unique_ptr<qv::MemTable> FConsultaEstoque;
    std::int32_t FEstoqueReferencia = 1;
    // The whole read that slot 1 holds: its resource and the server's moment when it was asked
    // for (empty when the slot holds anything else).
    std::string FLeituraInteira;
    TDateTime FMomentoLeituraInteira = 0;
    bool FAtualizacaoMudou = true;
    int FLeiturasInteiras = 0;
};
