// The DRE model of a company: an ordered list of report lines, each taking its values from
// products, from accounts of the management chart or from other lines (composition). Read and
// written whole. Lines new in the editor carry negative temporary references (-1, -2, ...) that
// the links between lines use, so that the server resolves them within the same save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classCadastro.h"

class TClassDRELinhaVinculo : public TClassCadastro {
public:
    std::int32_t DRELinha_Ref = 0;   // carried by the nesting
    std::string TipoVinculo;         // "Produto" or "PlanoContas"
    std::int32_t ValorRef = 0;       // the product or account
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassDRELinhaVinculo, TClassCadastro,
        QV_CAMPO(DRELinha_Ref),
        QV_CAMPO(TipoVinculo),
        QV_CAMPO(ValorRef),
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

class TClassDRELinhaComposicao : public TClassCadastro {
public:
    std::int32_t DRELinha_Ref = 0;          // carried by the nesting
    std::int32_t LinhaComponente_Ref = 0;   // the component line
    std::string Operacao;                   // "+" or "-"
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassDRELinhaComposicao, TClassCadastro,
        QV_CAMPO(DRELinha_Ref),
        QV_CAMPO(LinhaComponente_Ref),
        QV_CAMPO(Operacao),
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

class TClassDRELinha : public TClassCadastro {
public:
    TClassDRELinha()
        : ListaVinculos(std::make_unique<TListaObjetos<TClassDRELinhaVinculo>>()),
          ListaComposicoes(std::make_unique<TListaObjetos<TClassDRELinhaComposicao>>())
    {
    }

    std::int32_t DREModelo_Ref = 0;   // carried by the nesting
    std::int32_t Ordem = 0;
    std::int32_t Nivel = 0;
    std::string TipoLinha;            // "Grupo", "Detalhe", "Subtotal", "Total"
    std::string Descricao;
    std::string Origem;               // "Produto", "PlanoContas", "Composicao"
    std::string Natureza;             // "Receita", "Despesa"
    std::string ModoProduto;          // "Todos", "Selecionados"
    std::string ExibirDetalhes;       // "Sim", "Nao"
    std::string Destaque;             // "Sim", "Nao"
    std::int32_t LinhaBasePercentual_Ref = 0;
    TDateTime UltimaAlteracao = 0;
    std::unique_ptr<TListaObjetos<TClassDRELinhaVinculo>> ListaVinculos;
    std::unique_ptr<TListaObjetos<TClassDRELinhaComposicao>> ListaComposicoes;

    QV_REGISTRO(TClassDRELinha, TClassCadastro,
        QV_CAMPO(DREModelo_Ref),
        QV_CAMPO(Ordem),
        QV_CAMPO(Nivel),
        QV_CAMPO(TipoLinha),
        QV_CAMPO(Descricao),
        QV_CAMPO(Origem),
        QV_CAMPO(Natureza),
        QV_CAMPO(ModoProduto),
        QV_CAMPO(ExibirDetalhes),
        QV_CAMPO(Destaque),
        QV_CAMPO(LinhaBasePercentual_Ref),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(ListaVinculos),
        QV_CAMPO(ListaComposicoes))
};

class TClassDREModelo : public TClassCadastro {
public:
    TClassDREModelo() : ListaLinhas(std::make_unique<TListaObjetos<TClassDRELinha>>()) {}

    std::string Descricao;
    std::string Ativo;   // "Sim" or "Nao"
    TDateTime UltimaAlteracao = 0;
    std::unique_ptr<TListaObjetos<TClassDRELinha>> ListaLinhas;

    QV_REGISTRO(TClassDREModelo, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Ativo),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(ListaLinhas))
};
