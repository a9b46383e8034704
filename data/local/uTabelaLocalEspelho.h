// A mirrored table registered in a data module, and the registration itself.
#pragma once

#include <cstdint>
#include <string>

#include "uTabelaLocal.h"

class TDmBase;
class TBaseLocal;

// The registry entry of one mirror table "TabelaDef_<id>": its dataset holds the mirror's rows,
// deleted rows left out (status "Excluido" in any letter case), ordered by IndexadorPor.
class TTabelaLocalEspelho : public TTabelaLocal {
public:
    TTabelaLocalEspelho(TBaseLocal& base, std::int32_t defDBTabela, std::int32_t dmTabela, std::string indexadoPor,
                        std::string variavelDataSincronizacao, bool isQuery);

    std::string IndexadorPor;                // orders the dataset
    std::string VariavelDataSincronizacao;   // change key of the server reads: "ultalteracao" or "dataa"
    bool IsQuery;

    // Loads the mirror's rows when the dataset is closed.
    void Abrir() override;
    // Loads them again (after a synchronisation).
    void Atualizar() override;

private:
    TBaseLocal& base_;
};

// Makes sure "TabelaDef_<DefDBTabela>" exists with every column and its key index, then
// registers it in the data module (an entry per call, as each caller asks). Always true; failures
// are reported inside (message and local log).
bool CriarTabelaLocal(TDmBase& dm, TBaseLocal& base, std::int32_t DefDBTabela, std::int32_t DmTabela,
                      const std::string& IndexadoPor, const std::string& VariavelDataSincronizacao, bool IsQuery);

// The first registered entry of the table in the data module, or nullptr.
TTabelaLocalEspelho* TabelaEspelhada(TDmBase& dm, std::int32_t DefDBTabela);
