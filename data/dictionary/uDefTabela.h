// One table definition of the table dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class DefTabela {
public:
    DefTabela(bool isTabelaCliente, std::int32_t defDbTabela, std::string nomeTabela, std::size_t primeiroCampo,
              std::size_t quantidadeCampos)
        : IsTabelaCliente(isTabelaCliente), DefDbTabela(defDbTabela), NomeTabela(std::move(nomeTabela)),
          PrimeiroCampo(primeiroCampo), QuantidadeCampos(quantidadeCampos)
    {
    }

    bool IsTabelaCliente;       // client-table flag, carried as data
    std::int32_t DefDbTabela;   // the table id
    std::string NomeTabela;     // not unique (ids 19 and 131 share "registro_item"): find tables by id
    // The table's field rows in the generated dictionary data (its field procedure).
    std::size_t PrimeiroCampo;
    std::size_t QuantidadeCampos;
};
