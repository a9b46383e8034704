// The transport manifest's records as they travel to and from the server: the header, the
// documents carried, the states of the route, the drivers of a manifest, the drivers' and
// vehicles' registrations, and the aggregate that carries a whole manifest on save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "currency.h"
#include "datetime.h"

// The manifest header. Status: "Pendente", "Rejeitada", "Emitida", "Encerrada", "Cancelada",
// "Importada", "Offline", "Contingencia" (empty reads as "Pendente").
class TClassMDFe : public TClassCadastro {
public:
    std::int32_t Numero = 0;
    std::string Municipio_Embarque;
    std::string Uf_Embarque;
    std::string Municipio_Despacho;
    std::string Uf_Despacho;
    std::int32_t Veiculo_Ref = 0;
    std::string Veiculo_Desc;
    std::string Veiculo_Placa;
    std::int32_t Veiculo2_Ref = 0;
    std::string Veiculo2_Desc;
    std::string Veiculo2_Placa;
    std::string Chave;
    std::int32_t cNF = 0;
    std::int32_t Tipo = 0;
    std::string Serie;
    std::string Justificativa_Cancelamento;
    TDateTime UltimaIntegracao = 0;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFe, TClassCadastro,
        QV_CAMPO(Numero),
        QV_CAMPO(Municipio_Embarque),
        QV_CAMPO(Uf_Embarque),
        QV_CAMPO(Municipio_Despacho),
        QV_CAMPO(Uf_Despacho),
        QV_CAMPO(Veiculo_Ref),
        QV_CAMPO(Veiculo_Desc),
        QV_CAMPO(Veiculo_Placa),
        QV_CAMPO(Veiculo2_Ref),
        QV_CAMPO(Veiculo2_Desc),
        QV_CAMPO(Veiculo2_Placa),
        QV_CAMPO(Chave),
        QV_CAMPO(cNF),
        QV_CAMPO(Tipo),
        QV_CAMPO(Serie),
        QV_CAMPO(Justificativa_Cancelamento),
        QV_CAMPO_DATAHORA(UltimaIntegracao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One fiscal document carried.
class TClassMDFeItem : public TClassBase {
public:
    std::int32_t MDFe_Ref = 0;
    std::int32_t Numero = 0;
    std::string Chave;
    Currency Valor;
    double Peso = 0;
    std::string Municipio_Descarga;
    std::string Municipio_Descarga_IBGE;
    std::string Status;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFeItem, TClassBase,
        QV_CAMPO(MDFe_Ref),
        QV_CAMPO(Numero),
        QV_CAMPO(Chave),
        QV_CAMPO(Valor),
        QV_CAMPO(Peso),
        QV_CAMPO(Municipio_Descarga),
        QV_CAMPO(Municipio_Descarga_IBGE),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One state of the route.
class TClassMDFePercurso : public TClassBase {
public:
    std::int32_t MDFe_Ref = 0;
    std::string Uf;
    std::string Status;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFePercurso, TClassBase,
        QV_CAMPO(MDFe_Ref),
        QV_CAMPO(Uf),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One driver of a manifest (Nome and Cpf are read back, never sent).
class TClassMDFeCondutores : public TClassBase {
public:
    std::int32_t MDFe_Ref = 0;
    std::int32_t Motorista_Ref = 0;
    std::string Nome;
    std::string Cpf;
    std::string Status;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFeCondutores, TClassBase,
        QV_CAMPO(MDFe_Ref),
        QV_CAMPO(Motorista_Ref),
        QV_CAMPO(Nome),
        QV_CAMPO(Cpf),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A driver ("Ativo" or "Inativo").
class TClassMDFeMotorista : public TClassCadastro {
public:
    std::string Rg;
    std::string Cpf;
    std::string Nome;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFeMotorista, TClassCadastro,
        QV_CAMPO(Rg),
        QV_CAMPO(Cpf),
        QV_CAMPO(Nome),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A vehicle, traction unit or trailer ("Ativo" or "Inativo"); the two type texts hold the code
// first ("05 - Sider").
class TClassMDFeVeiculo : public TClassCadastro {
public:
    std::string Descricao;
    std::string Placa;
    std::string Cnpj;
    std::string Cpf;
    std::string Uf;
    std::string Renavam;
    std::int32_t Tara = 0;
    std::int32_t CapacidadeKG = 0;
    std::string TipoRodado;
    std::string TipoCarroceria;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMDFeVeiculo, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Placa),
        QV_CAMPO(Cnpj),
        QV_CAMPO(Cpf),
        QV_CAMPO(Uf),
        QV_CAMPO(Renavam),
        QV_CAMPO(Tara),
        QV_CAMPO(CapacidadeKG),
        QV_CAMPO(TipoRodado),
        QV_CAMPO(TipoCarroceria),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A whole manifest as saved: exactly one header and the complete current children.
class TClassMDFeCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassMDFe>> ListaClassMDFe = std::make_unique<TListaObjetos<TClassMDFe>>();
    std::unique_ptr<TListaObjetos<TClassMDFeItem>> ListaClassMDFeItem = std::make_unique<TListaObjetos<TClassMDFeItem>>();
    std::unique_ptr<TListaObjetos<TClassMDFePercurso>> ListaClassMDFePercurso =
        std::make_unique<TListaObjetos<TClassMDFePercurso>>();
    std::unique_ptr<TListaObjetos<TClassMDFeCondutores>> ListaClassMDFeCondutores =
        std::make_unique<TListaObjetos<TClassMDFeCondutores>>();

    QV_REGISTRO(TClassMDFeCompleto, TClassBase,
        QV_CAMPO(ListaClassMDFe),
        QV_CAMPO(ListaClassMDFeItem),
        QV_CAMPO(ListaClassMDFePercurso),
        QV_CAMPO(ListaClassMDFeCondutores))
};
