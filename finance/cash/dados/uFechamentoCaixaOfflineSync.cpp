#include "uFechamentoCaixaOfflineSync.h"
#include "uCensoImplementacoes.h"

#include "uImplementacaoInstalada.h"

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

TImplementacaoInstalada<IFechamentoCaixaOfflineSync, TFilaNenhuma>& fila()
{
    static TImplementacaoInstalada<IFechamentoCaixaOfflineSync, TFilaNenhuma> f;
    return f;
}

} // namespace

IFechamentoCaixaOfflineSync& FechamentoCaixaOfflineSync() { return fila().Atual(); }

void DefinirFechamentoCaixaOfflineSync(std::shared_ptr<IFechamentoCaixaOfflineSync> f) { fila().Definir(std::move(f)); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirFechamentoCaixaOfflineSync", [] { return fila().Instalada(); });
} // namespace
