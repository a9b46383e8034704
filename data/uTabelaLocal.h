// One mirrored table registered in a data module: the slot and table id it answers for, and
// the dataset over the local mirror table "TabelaDef_<id>".
#pragma once

#include <cstdint>
#include <memory>

#include "mem_table.h"

class TTabelaLocal {
public:
    TTabelaLocal(std::int32_t defDBTabela, std::int32_t dmTabela)
        : DefDBTabela(defDBTabela), DmTabela(dmTabela), Tabela(std::make_unique<qv::MemTable>())
    {
    }
    TTabelaLocal(const TTabelaLocal&) = delete;
    TTabelaLocal& operator=(const TTabelaLocal&) = delete;
    virtual ~TTabelaLocal() = default;

    std::int32_t DefDBTabela;
    std::int32_t DmTabela;
    bool IsDefinirTabela = true;  // its columns are not yet made from the dictionary
    std::unique_ptr<qv::MemTable> Tabela;

    // Opens the dataset when it is closed. The local mirror overrides this to load the rows of
    // its mirror table.
    virtual void Abrir()
    {
        if (!Tabela->active()) Tabela->open();
    }
    // Loads the dataset again after its rows changed underneath (a synchronisation, a
    // delete kept locally). The local mirror overrides this.
    virtual void Atualizar() {}
};
