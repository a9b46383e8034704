// The product and stock routes of the stand-in server ("Adm"):
//
//   GET  Produto/<filter>, ProdutoResumo/<filter>   products; besides the record filters the
//        keys tabelaprodutoref (a number, accepted), user (accepted), estoque_ref (the balances
//        of that location fill "estoque" and "estoqueTotal"; every row gets "estoqueBaseTotal",
//        the sum over all locations), fornecedor_ref (products with a live supplier row of that
//        company), ressuprimento=true (only products whose stock is below their "estoque_Minimo") and
//        precosugerido=s (products with a suggested price).
//        The summary projects the rows onto its own fields.
//   GET  ProdutoComplemento/, ProdutoFornecedor/, ProdutoPromocao/   with produtoref /
//        codproduto standing for produto_Ref; descriptions, prices and supplier names filled
//        from the records they point to; codproduto answers only promotions active now.
//   GET  ProdutoConsultarEstoqueBases/<p>/<c>   the product's balance per company base (one base).
//   GET  ProdutoUltimasCompras|Vendas|DevolucoesEntrada|DevolucoesSaida|TransferenciasEntrada|
//        TransferenciasSaida/<p>/<c>   up to 100 item lines of the product from the stored
//        records of that kind, newest first; ProdutoUltimasVendasItens/<company>/<c> and
//        ClienteItensVendidos/codempresa=<company> the items sold to a company.
//   GET  CopiarProduto/<p>/<c>/<u>   "{id:<copy>}".
//   PUT  ProdutoRef   inserts a product.   POST ProdutoAlterarCusto   updates cost and the
//        withheld-tax values only.
//   GET  ProdutoEstoquePorData/data=<date>&...   the products with their balances (the stand-in
//        keeps no stock history: the current balances).
//   GET  Estoque/<c>, PUT Estoque/<c>   stock locations (location 1 "Principal" always exists);
//        the write answers {"Sucesso":true,"Referencia":n}.
//   GET  ProdutoEstoque/<p>/<l>/<c>   {"Produto_Ref","Estoque_Ref","Estoque"}.
//   GET  EstoqueCache/, ProdutoEstoqueCache/, ProdutoSerieCache/<filter>   pages of the point of
//        sale's stock cache: [{"PaginaFim":"S"|"N","DataHoraServidor":<UTC ISO 8601>},
//        {"Lista":[rows in ascending "Referencia", every column present]}]; keys
//        PaginacaoPaginaAtual, PaginacaoNumeroRegistros, ultalteracao and (balances)
//        estoque_ref. Deleted locations come with status "Excluido", deleted balances and
//        serials with balance 0.
//
// Pictures (ProdutoImagens), suppliers (ProdutoFornecedor) and serials (ProdutoSerie) are
// the generic records of their tables under those names. A key a route does not know, or a
// value of the wrong form, gets a read error "Erro: ...".
#pragma once

#include "server.h"

namespace qv::server {

void registerProductRoutes(Server& server);

} // namespace qv::server
