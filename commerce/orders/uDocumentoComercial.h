// The installment and item classes of quotes and purchase orders: the same fields in the same
// order (their record JSON is the wire format), with the kind fields and the item's document
// field named after the document. One definition serves both documents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"

// One installment of a document; every installment repeats the header fields.
#define QV_DOCUMENTO_PARCELA(Classe, Tipo, Modelo, TipoDesc)                                              \
    class Classe : public TClassCadastro {                                                                \
    public:                                                                                               \
        Currency ValorOriginal;           /* document total at the time of the split */                  \
        Currency Valor;                   /* the installment's share of the products total */            \
        Currency Juros;                                                                                   \
        std::string StrJuros;             /* interest as typed (amount or percentage) */                  \
        Currency Desconto;                                                                                \
        std::string StrDesconto;                                                                          \
        std::int32_t TipoDocumento_Ref = 0;                                                               \
        std::string TipoDocumento_Desc;                                                                   \
        std::int32_t Vendedor_Ref = 0;    /* salesperson (buyer on a purchase order) */                   \
        std::string Vendedor_Nome;                                                                        \
        std::string Documento;                                                                            \
        std::string Descricao;                                                                            \
        std::int32_t Empresa_Ref = 0;     /* customer (supplier on a purchase order) */                   \
        std::string Empresa_Razao;                                                                        \
        std::string Tipo;                 /* "C" quote, "D" purchase order */                             \
        std::string Modelo;               /* "IT" */                                                      \
        std::string Executado;            /* "Sim" once executed into a record */                         \
        std::int32_t Parcela_Ref = 0;     /* the document: its first installment's key */                 \
        std::int32_t NumeroParcela = 0;                                                                   \
        Currency ValorTotal;                                                                              \
        Currency Frete;                                                                                   \
        Currency Despesa;                                                                                 \
        std::int32_t Prazo = 0;                                                                           \
        TDateTime Vencimento = 0;                                                                         \
        std::int32_t Transportadora_Ref = 0;                                                              \
        std::string TipoDesc;                                                                             \
        std::string Obs;                                                                                  \
        std::string DataVencimento;                                                                       \
        std::int32_t Banco_Ref = 0;                                                                       \
        std::string Banco_Desc;                                                                           \
        std::int32_t TabelaProduto_Ref = 0;                                                               \
        std::int32_t FreteTipo_Ref = 0;                                                                   \
        std::string FreteTipo_Desc;                                                                       \
        std::int32_t PlanoContas_Ref = 0;                                                                 \
        std::string PlanoContas_Desc;                                                                     \
        std::int32_t Usuario_Ref = 0;                                                                     \
        std::string FormaPagamento;                                                                       \
        TDateTime UltimaAlteracao = 0;                                                                    \
        TDateTime DataEntrega = 0;                                                                        \
        TDateTime DataPrevisaoEntrega = 0;                                                                \
        std::string Origem;               /* "Desktop" from the back-office screens */                    \
        Currency Troco;                                                                                   \
        QV_REGISTRO(Classe, TClassCadastro, QV_CAMPO(ValorOriginal), QV_CAMPO(Valor), QV_CAMPO(Juros),    \
                    QV_CAMPO(StrJuros), QV_CAMPO(Desconto), QV_CAMPO(StrDesconto), QV_CAMPO(TipoDocumento_Ref), \
                    QV_CAMPO(TipoDocumento_Desc), QV_CAMPO(Vendedor_Ref), QV_CAMPO(Vendedor_Nome),          \
                    QV_CAMPO(Documento), QV_CAMPO(Descricao), QV_CAMPO(Empresa_Ref), QV_CAMPO(Empresa_Razao), \
                    QV_CAMPO(Tipo), QV_CAMPO(Modelo), QV_CAMPO(Executado), QV_CAMPO(Parcela_Ref),          \
                    QV_CAMPO(NumeroParcela), QV_CAMPO(ValorTotal), QV_CAMPO(Frete), QV_CAMPO(Despesa),     \
                    QV_CAMPO(Prazo), QV_CAMPO_DATAHORA(Vencimento), QV_CAMPO(Transportadora_Ref),          \
                    QV_CAMPO(TipoDesc), QV_CAMPO(Obs), QV_CAMPO(DataVencimento), QV_CAMPO(Banco_Ref),      \
                    QV_CAMPO(Banco_Desc), QV_CAMPO(TabelaProduto_Ref), QV_CAMPO(FreteTipo_Ref),            \
                    QV_CAMPO(FreteTipo_Desc), QV_CAMPO(PlanoContas_Ref), QV_CAMPO(PlanoContas_Desc),       \
                    QV_CAMPO(Usuario_Ref), QV_CAMPO(FormaPagamento), QV_CAMPO_DATAHORA(UltimaAlteracao),   \
                    QV_CAMPO_DATAHORA(DataEntrega), QV_CAMPO_DATAHORA(DataPrevisaoEntrega), QV_CAMPO(Origem), \
                    QV_CAMPO(Troco))                                                                      \
    }

// One item line of a document.
#define QV_DOCUMENTO_ITEM(Classe, Documento_Ref)                                                          \
    class Classe : public TClassCadastro {                                                                \
    public:                                                                                               \
        std::int32_t Documento_Ref = 0;   /* the document (Parcela_Ref of its installments) */            \
        std::int32_t Produto_Ref = 0;                                                                     \
        std::string Produto_Desc;                                                                         \
        Currency Quantidade;              /* four decimals */                                             \
        Currency Desconto;                /* the line's share of the document discount */                 \
        Currency DescontoItem;                                                                            \
        Currency AcressimoItem;                                                                           \
        double ValorUnitario = 0;                                                                         \
        Currency ValorTotal;                                                                              \
        std::int32_t Tributacao_Ref = 0;                                                                  \
        std::string Unidade;                                                                              \
        std::int32_t Comanda_Ref = 0;                                                                     \
        std::int32_t KitProdutoItem_Ref = 0;                                                              \
        std::string Serie;                                                                                \
        std::int32_t Produto_Ref_Estoque = 0;                                                             \
        double Quantidade_Estoque = 0;                                                                    \
        Currency Rateio_Frete;                                                                            \
        Currency Rateio_Despesa;                                                                          \
        std::int32_t ItemSequencial = 0;                                                                  \
        TDateTime DataFabricacao = 0;                                                                     \
        TDateTime DataValidade = 0;                                                                       \
        TDateTime DataEngarrafamento = 0;                                                                 \
        TDateTime UltimaAlteracao = 0;                                                                    \
        std::string Obs;                                                                                  \
        Currency ValorMinimo;                                                                             \
        Currency ValorMinimoTotal;                                                                        \
        QV_REGISTRO(Classe, TClassCadastro, QV_CAMPO(Documento_Ref), QV_CAMPO(Produto_Ref),               \
                    QV_CAMPO(Produto_Desc), QV_CAMPO(Quantidade), QV_CAMPO(Desconto), QV_CAMPO(DescontoItem), \
                    QV_CAMPO(AcressimoItem), QV_CAMPO(ValorUnitario), QV_CAMPO(ValorTotal),                \
                    QV_CAMPO(Tributacao_Ref), QV_CAMPO(Unidade), QV_CAMPO(Comanda_Ref),                    \
                    QV_CAMPO(KitProdutoItem_Ref), QV_CAMPO(Serie), QV_CAMPO(Produto_Ref_Estoque),          \
                    QV_CAMPO(Quantidade_Estoque), QV_CAMPO(Rateio_Frete), QV_CAMPO(Rateio_Despesa),        \
                    QV_CAMPO(ItemSequencial), QV_CAMPO_DATAHORA(DataFabricacao),                           \
                    QV_CAMPO_DATAHORA(DataValidade), QV_CAMPO_DATAHORA(DataEngarrafamento),                \
                    QV_CAMPO_DATAHORA(UltimaAlteracao), QV_CAMPO(Obs), QV_CAMPO(ValorMinimo),              \
                    QV_CAMPO(ValorMinimoTotal))                                                           \
    }

// The whole document: installments in order, then item lines; the lists own their objects.
#define QV_DOCUMENTO_COMPLETO(Classe, Parcela, ListaParcelas, Item, ListaItens)                           \
    class Classe : public TClassBase {                                                                    \
    public:                                                                                               \
        std::unique_ptr<TListaObjetos<Parcela>> ListaParcelas = std::make_unique<TListaObjetos<Parcela>>(); \
        std::unique_ptr<TListaObjetos<Item>> ListaItens = std::make_unique<TListaObjetos<Item>>();        \
        QV_REGISTRO(Classe, TClassBase, QV_CAMPO(ListaParcelas), QV_CAMPO(ListaItens))                    \
    }
