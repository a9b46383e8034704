// Companies (customers and suppliers), their addresses, the aggregate that carries a company
// and its addresses whole, and the rows of the company spreadsheet import.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A company: customer or supplier. `Senha` is the online-store password: never logged or shown.
class TClassEmpresa : public TClassCadastro {
public:
    std::string Tipo;
    std::string InscMunicipal;
    std::string Obs;
    std::string Cnae;
    std::string Rg;
    std::string Cnpj;
    std::string InscEstadual;
    std::string Cpf;
    std::string RazaoSocial;
    std::string NomeFantasia;
    std::string Simples;
    TDateTime UltimaAlteracao = 0;
    std::string Email;
    std::string Senha;
    TDateTime DataNascimento = 0;
    std::int32_t TabelaProduto_Ref = 0;
    std::string DescricaoTabelaProduto;
    Currency LimiteCredito;
    std::string TipoConsumidor;
    std::string PresencaConsumidor;
    std::int32_t Rota_Ref = 0;
    std::string DescricaoRota;
    std::int32_t Vendedor_Ref = 0;
    std::string DescricaoVendedor;
    std::string StatusVendedor;
    std::string TipoEndereco;
    std::string Cep;
    std::string Endereco;
    std::string Bairro;
    std::string Cidade;
    std::string Estado;
    std::string MesBase;
    TDateTime UltimoReajuste = 0;
    std::int32_t EmpresaVinculada_Ref = 0;
    std::string EmpresaVinculada_Desc;
    std::string ReterIss;
    std::string ReterPisCofins;
    std::string Asaas_Id;
    std::string DiaVencimentoFiado;
    std::string TipoDocumentoPadrao;
    std::string PrazoVencimentoPadrao;
    std::string ForcarDifal;

    QV_REGISTRO(TClassEmpresa, TClassCadastro,
        QV_CAMPO(Tipo),
        QV_CAMPO(InscMunicipal),
        QV_CAMPO(Obs),
        QV_CAMPO(Cnae),
        QV_CAMPO(Rg),
        QV_CAMPO(Cnpj),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(Cpf),
        QV_CAMPO(RazaoSocial),
        QV_CAMPO(NomeFantasia),
        QV_CAMPO(Simples),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Email),
        QV_CAMPO(Senha),
        QV_CAMPO_DATAHORA(DataNascimento),
        QV_CAMPO(TabelaProduto_Ref),
        QV_CAMPO(DescricaoTabelaProduto),
        QV_CAMPO(LimiteCredito),
        QV_CAMPO(TipoConsumidor),
        QV_CAMPO(PresencaConsumidor),
        QV_CAMPO(Rota_Ref),
        QV_CAMPO(DescricaoRota),
        QV_CAMPO(Vendedor_Ref),
        QV_CAMPO(DescricaoVendedor),
        QV_CAMPO(StatusVendedor),
        QV_CAMPO(TipoEndereco),
        QV_CAMPO(Cep),
        QV_CAMPO(Endereco),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cidade),
        QV_CAMPO(Estado),
        QV_CAMPO(MesBase),
        QV_CAMPO_DATAHORA(UltimoReajuste),
        QV_CAMPO(EmpresaVinculada_Ref),
        QV_CAMPO(EmpresaVinculada_Desc),
        QV_CAMPO(ReterIss),
        QV_CAMPO(ReterPisCofins),
        QV_CAMPO(Asaas_Id),
        QV_CAMPO(DiaVencimentoFiado),
        QV_CAMPO(TipoDocumentoPadrao),
        QV_CAMPO(PrazoVencimentoPadrao),
        QV_CAMPO(ForcarDifal))
};

// An address of a company: "Principal", "Cobrança" or "Entrega" (status "Entrega" on delivery
// addresses, which the reads with "status=entrega" rely on).
class TClassEmpresaEndereco : public TClassCadastro {
public:
    std::string Logradouro;
    std::string Email;
    std::string Bairro;
    std::int32_t Empresa_Ref = 0;
    std::string Cep;
    std::string Numero;
    std::string Contato;
    std::string Cidade;
    std::string Tipo;
    std::string Telefone;
    std::string Estado;
    std::string Complemento;
    std::string Cod_Uf;
    std::string Cod_Munic;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassEmpresaEndereco, TClassCadastro,
        QV_CAMPO(Logradouro),
        QV_CAMPO(Email),
        QV_CAMPO(Bairro),
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Cep),
        QV_CAMPO(Numero),
        QV_CAMPO(Contato),
        QV_CAMPO(Cidade),
        QV_CAMPO(Tipo),
        QV_CAMPO(Telefone),
        QV_CAMPO(Estado),
        QV_CAMPO(Complemento),
        QV_CAMPO(Cod_Uf),
        QV_CAMPO(Cod_Munic),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A company and its addresses, written whole ("ClienteCompleto"). The first list holds exactly the
// one company. `Referencia` receives the company key the server returns on insert.
class TClassEmpresaCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassEmpresa>> ListaEmpresa = std::make_unique<TListaObjetos<TClassEmpresa>>();
    std::unique_ptr<TListaObjetos<TClassEmpresaEndereco>> ListaEmpresaEndereco =
        std::make_unique<TListaObjetos<TClassEmpresaEndereco>>();

    QV_REGISTRO(TClassEmpresaCompleto, TClassBase,
        QV_CAMPO_NOMEADO("FListaClassEmpresa", ListaEmpresa),
        QV_CAMPO_NOMEADO("FListaClassEmpresaEndereco", ListaEmpresaEndereco))
};

// One row of the company spreadsheet, every cell as text (the server parses and applies them).
class TClassImportaTabelaE : public TClassBase {
public:
    std::string Classificacao;
    std::string RazaoSocial;
    std::string NomeFantasia;
    std::string CNPJ;
    std::string CPF;
    std::string InscMunicipal;
    std::string InscEstadual;
    std::string Contato;
    std::string Telefone;
    std::string Endereco;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string Estado;
    std::string CEP;
    std::string email;
    std::string Aniversario;
    std::string OBS;
    std::string CodigoSequencial;
    std::string Tipo;
    std::string Vendedor_Ref;
    std::string TipoDocumentoPadrao;
    std::string PrazoVencimentoPadrao;
    std::string TabelaPrecoDesc;
    std::string Rota;

    QV_REGISTRO(TClassImportaTabelaE, TClassBase,
        QV_CAMPO(Classificacao),
        QV_CAMPO(RazaoSocial),
        QV_CAMPO(NomeFantasia),
        QV_CAMPO(CNPJ),
        QV_CAMPO(CPF),
        QV_CAMPO(InscMunicipal),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(Contato),
        QV_CAMPO(Telefone),
        QV_CAMPO(Endereco),
        QV_CAMPO(Numero),
        QV_CAMPO(Complemento),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cidade),
        QV_CAMPO(Estado),
        QV_CAMPO(CEP),
        QV_CAMPO(email),
        QV_CAMPO(Aniversario),
        QV_CAMPO(OBS),
        QV_CAMPO(CodigoSequencial),
        QV_CAMPO(Tipo),
        QV_CAMPO(Vendedor_Ref),
        QV_CAMPO(TipoDocumentoPadrao),
        QV_CAMPO(PrazoVencimentoPadrao),
        QV_CAMPO(TabelaPrecoDesc),
        QV_CAMPO(Rota))
};

// One batch of company spreadsheet rows.
class TClassImportaTabelaCompletoE : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassImportaTabelaE>> ListaClassImportaTabela =
        std::make_unique<TListaObjetos<TClassImportaTabelaE>>();

    QV_REGISTRO(TClassImportaTabelaCompletoE, TClassBase,
        QV_CAMPO(ListaClassImportaTabela))
};
