/*
 * Keeps a data module's registered tables filled from the local mirror. CriarTabelaLocal prepares
 * the mirror table and registers an entry, Abrir and Atualizar load that entry's rows, and
 * TabelaEspelhada finds it again by table id. Each entry holds a reference to the base, which must
 * therefore outlive it.
 */
#include "uTabelaLocalEspelho.h"

#include "uBaseLocal.h"
#include "uDMBase.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"

TTabelaLocalEspelho::TTabelaLocalEspelho(TBaseLocal& base, std::int32_t defDBTabela, std::int32_t dmTabela,
                                         std::string indexadoPor, std::string variavelDataSincronizacao, bool isQuery)
    : TTabelaLocal(defDBTabela, dmTabela), IndexadorPor(std::move(indexadoPor)),
      VariavelDataSincronizacao(std::move(variavelDataSincronizacao)), IsQuery(isQuery), base_(base)
{
}

void TTabelaLocalEspelho::Abrir()
{
    // An open dataset is left as it is, so a repeated call costs no read but shows no newer rows.
    if (!Tabela->active()) Atualizar();
}

void TTabelaLocalEspelho::Atualizar()
{
    TEspelhoLocal espelho(base_.Conexao());
    // Works on a copy, so IndexadorPor keeps its value and the column is checked again at the next
    // load.
    std::string ordem = IndexadorPor;
    // An ordering column the table does not have orders nothing (instead of failing the read).
    if (!ordem.empty() && !TabelaPossuiCampo(DefDBTabela, ordem)) ordem.clear();
    espelho.CarregarTabela(DefDBTabela, *Tabela, {}, ordem, true);
}

bool CriarTabelaLocal(TDmBase& dm, TBaseLocal& base, std::int32_t DefDBTabela, std::int32_t DmTabela,
                      const std::string& IndexadoPor, const std::string& VariavelDataSincronizacao, bool IsQuery)
{
    try {
        TEspelhoLocal espelho(base.Conexao());
        espelho.GarantirTabela(DefDBTabela, IndexadoPor);
    } catch (const std::exception& e) {
        // The failure is shown and goes no further, so the entry below is registered even when the
        // mirror table could not be prepared.
        TExibirMensagem::Exibir(&dm, "Alerta#Erro ao Atualizar SQL Base Local. Feche todos os aplicativos deste "
                                     "computador e tente novamente.<S1>",
                                {e.what()});
    }
    dm.RegistrarTabelaLocal(std::make_unique<TTabelaLocalEspelho>(base, DefDBTabela, DmTabela, IndexadoPor,
                                                                   VariavelDataSincronizacao, IsQuery));
    return true;
}

TTabelaLocalEspelho* TabelaEspelhada(TDmBase& dm, std::int32_t DefDBTabela)
{
    // The cast passes over entries with the same id that are not mirrors.
    for (const auto& t : dm.TabelasLocais())
        if (t->DefDBTabela == DefDBTabela)
            if (auto* e = dynamic_cast<TTabelaLocalEspelho*>(t.get())) return e;
    return nullptr;
}
