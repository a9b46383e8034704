#include "uFechamentoCaixaOfflineSync.h"

#include <mutex>

namespace {

class TFilaNenhuma : public IFechamentoCaixaOfflineSync {
public:
    bool RegistrarEstadoLocal(std::int32_t, std::int32_t, std::string& AErro) override
    {
        AErro = "Fila de sincronização do caixa não disponível.";
        return false;
    }
    int ProcessarPendentes(std::int32_t, int, std::string& AMensagem) override
    {
        AMensagem.clear();
        return 0;
    }
    int ConsolidarDuplicadosLocais(std::int32_t, std::string& AErro) override
    {
        AErro.clear();
        return 0;
    }
};

std::mutex trava;
std::shared_ptr<IFechamentoCaixaOfflineSync> atual;

} // namespace

IFechamentoCaixaOfflineSync& FechamentoCaixaOfflineSync()
{
    static TFilaNenhuma nenhuma;
    std::lock_guard g(trava);
    return atual ? *atual : static_cast<IFechamentoCaixaOfflineSync&>(nenhuma);
}

void DefinirFechamentoCaixaOfflineSync(std::shared_ptr<IFechamentoCaixaOfflineSync> fila)
{
    std::lock_guard g(trava);
    atual = std::move(fila);
}
