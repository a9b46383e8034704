// Copies between a row of an in-memory table and a record object by property name, with the
// column of each property found once per table layout (the screens' generic copy looks the
// dictionary up on every call, too slow for a tab that converts its rows on every change).
// Columns the object lacks, and properties the table lacks, are left alone; a null cell reads as
// the property's zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "classBase.h"
#include "mem_table.h"

class TMapaLinhaObjeto {
public:
    // Every property, or only the named ones.
    explicit TMapaLinhaObjeto(std::vector<std::string> somente = {}) : somente_(std::move(somente)) {}

    // The current row into the object (the record's login and client base from the session).
    void Ler(qv::MemTable& t, TClassBase& obj);
    // The object into the current row, which must be in the edit or insert state.
    void Escrever(qv::MemTable& t, const TClassBase& obj);

private:
    void Preparar(qv::MemTable& t, const TClassBase& obj);
    const qv::MemTable* tabela_ = nullptr;
    int campos_ = -1;
    const void* descritor_ = nullptr;
    std::vector<std::pair<int, const qv::registro::CampoRegistro*>> mapa_;
    std::vector<std::string> somente_;
};
