// Root of every record class exchanged with the server.
#pragma once

#include <cstdint>
#include <string>

#include "uCamposRegistro.h"

class TClassBase {
public:
    TClassBase() = default;
    TClassBase(const TClassBase&) = delete;
    TClassBase& operator=(const TClassBase&) = delete;
    virtual ~TClassBase() = default;

    std::int32_t Referencia = 0;        // key on the server; 0 for a record never stored
    std::int32_t BaseDadosCliente = 0;  // the company the record belongs to
    std::int32_t ReferenciaLocal = 0;   // reference given on this machine
    std::int32_t ReferenciaLogin = 0;   // login that wrote the record
    std::int32_t VersaoDB = 0;          // company database version of the client
    std::string isProcesso;             // "S" when the write is followed as a long job, else "N"
    std::int32_t LoginUsuario_Ref = 0;  // user who wrote the record
    std::string VersaoSistema;          // program version that wrote the record

    static const qv::registro::DescritorClasse& DescritorEstatico();
    // The descriptor of the object's own (most derived) class.
    virtual const qv::registro::DescritorClasse& Descritor() const { return DescritorEstatico(); }
};
