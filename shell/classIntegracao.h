// The sales-platform integrations: a configured integration, its parameters, the catalogue entry
// it was made from, a platform interruption, and the adjustment of the products a platform offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "datetime.h"

class TClassIntegracao : public TClassBase {
public:
    std::string Nome;    // "IFOOD", "TRAY"...
    std::string Tipo;    // "MarketPlace"...
    std::string token;   // a secret: never logged
    TDateTime validadeToken = 0;
    std::string Status;  // "Ativo" / "Inativo"
    TDateTime DataUltimoAcesso = 0;
    TDateTime DataPagina1 = 0;
    std::int32_t Pagina = 0;

    QV_REGISTRO(TClassIntegracao, TClassBase,
        QV_CAMPO(Nome),
        QV_CAMPO(Tipo),
        QV_CAMPO(token),
        QV_CAMPO_DATAHORA(validadeToken),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(DataUltimoAcesso),
        QV_CAMPO_DATAHORA(DataPagina1),
        QV_CAMPO(Pagina))
};

class TClassIntegracaoDados : public TClassBase {
public:
    std::int32_t Integracao_Ref = 0;
    std::string Variavel;   // the parameter's name
    std::string Valor;      // its value (may be a secret: never logged)
    std::string Funcao;     // "INTEIRO": digits typed in; another name: chosen from the server's options
    std::string Status;

    QV_REGISTRO(TClassIntegracaoDados, TClassBase,
        QV_CAMPO(Integracao_Ref),
        QV_CAMPO(Variavel),
        QV_CAMPO(Valor),
        QV_CAMPO(Funcao),
        QV_CAMPO(Status))
};

class TClassIntegracaoBase : public TClassBase {
public:
    std::int32_t Integracao_Ref = 0;
    std::string NomeIntegracao;

    QV_REGISTRO(TClassIntegracaoBase, TClassBase,
        QV_CAMPO(Integracao_Ref),
        QV_CAMPO(NomeIntegracao))
};

class TClassIntegracaoInterrupcao : public TClassIntegracaoBase {
public:
    std::string idInterrupcao;
    std::string DescricaoInterrupcao;
    TDateTime End = 0;
    TDateTime Start = 0;

    QV_REGISTRO(TClassIntegracaoInterrupcao, TClassIntegracaoBase,
        QV_CAMPO(idInterrupcao),
        QV_CAMPO(DescricaoInterrupcao),
        QV_CAMPO_DATAHORA(End),
        QV_CAMPO_DATAHORA(Start))
};

class TClassProdutoRefIntegracaoItem : public TClassBase {
public:
    std::int32_t Produto_ref = 0;
    std::int32_t Integracao_Ref = 0;
    std::string Status;   // "Ativo": offered on the platform; "Excluido": taken off it

    QV_REGISTRO(TClassProdutoRefIntegracaoItem, TClassBase,
        QV_CAMPO(Produto_ref),
        QV_CAMPO(Integracao_Ref),
        QV_CAMPO(Status))
};

class TClassProdutoRefIntegracao : public TClassBase {
public:
    TClassProdutoRefIntegracao() : ListaProdutoRefIntegracaoItem(std::make_unique<TListaObjetos<TClassProdutoRefIntegracaoItem>>()) {}

    std::int32_t ProcessoRef = 0;
    std::unique_ptr<TListaObjetos<TClassProdutoRefIntegracaoItem>> ListaProdutoRefIntegracaoItem;

    QV_REGISTRO(TClassProdutoRefIntegracao, TClassBase,
        QV_CAMPO(ProcessoRef),
        QV_CAMPO(ListaProdutoRefIntegracaoItem))
};
