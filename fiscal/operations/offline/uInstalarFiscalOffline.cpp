/*
 * Adapts the cash-session queue to the three interfaces through which the rest of the program
 * reaches it. The adapters keep no state: each call builds a fresh TFechamentoCaixaOfflineSync on
 * a connection, forwards the arguments and turns a std::exception into a failure result with its
 * text. Two of them look up the program's local base at call time, so it may be opened or closed
 * after the installation; the sale link works on the connection it is given.
 */
#include "uInstalarFiscalOffline.h"

#include <memory>

#include "uBaseLocal.h"
#include "uDmRegistroCompleto.h"
#include "uFechamentoCaixaOfflineSync.h"
#include "uFilaFechamentoCaixaOffline.h"
#include "uLocalRegistroStore.h"

namespace {

constexpr const char* kSemBase = "Base de dados local nao aberta.";

// Null both when there is no base object and when it is not open, so callers need a single test.
qv::SqliteDatabase* conexaoLocal()
{
    TBaseLocal* base = GetBaseLocal();
    return base && base->Aberta() ? &base->Conexao() : nullptr;
}

class TFilaCaixaLocal final : public IFechamentoCaixaOfflineSync {
public:
    bool RegistrarEstadoLocal(std::int32_t AFechamentoRef, std::int32_t ARefCliente, std::string& AErro) override
    {
        qv::SqliteDatabase* db = conexaoLocal();
        if (!db) {
            AErro = kSemBase;
            return false;
        }
        try {
            return TFechamentoCaixaOfflineSync(*db).RegistrarEstadoLocal(AFechamentoRef, ARefCliente, AErro);
        } catch (const std::exception& e) {
            AErro = e.what();
            return false;
        }
    }
    // Without a base the result is 0 with an empty AMensagem, the same as having nothing to do;
    // only an exception caught here puts its text there.
    int ProcessarPendentes(std::int32_t ARefCliente, int ALimite, std::string& AMensagem) override
    {
        AMensagem.clear();
        qv::SqliteDatabase* db = conexaoLocal();
        if (!db) return 0;
        try {
            return TFechamentoCaixaOfflineSync(*db).ProcessarPendentes(ARefCliente, ALimite, AMensagem);
        } catch (const std::exception& e) {
            AMensagem = e.what();
            return 0;
        }
    }
    // A return of 0 has two meanings, told apart by AErro: empty when no base is open, filled when
    // an exception was caught.
    int ConsolidarDuplicadosLocais(std::int32_t ARefCliente, std::string& AErro) override
    {
        AErro.clear();
        qv::SqliteDatabase* db = conexaoLocal();
        if (!db) return 0;
        try {
            return TFechamentoCaixaOfflineSync(*db).ConsolidarDuplicadosLocais(ARefCliente, AErro);
        } catch (const std::exception& e) {
            AErro = e.what();
            return 0;
        }
    }
};

// Inside the sale's transaction, on the connection the sale is written on.
class TVinculoCaixaLocal final : public IVinculoVendaCaixaLocal {
public:
    bool VincularVendaLocal(qv::SqliteDatabase& conexao, std::int32_t usuarioRef, const std::string& caixa,
                            std::int32_t registroLocal, std::string& erro, std::int32_t empresaRef) override
    {
        try {
            // Works on the caller's connection, not on conexaoLocal(), so that the link is
            // committed or rolled back together with the sale. The company goes before the error
            // text here, the reverse of this method's own parameter order.
            return TFechamentoCaixaOfflineSync(conexao).VincularVendaLocal(usuarioRef, caixa, registroLocal, empresaRef,
                                                                          erro);
        } catch (const std::exception& e) {
            erro = e.what();
            return false;
        }
    }
};

class TMovimentoCaixaLocal final : public ICaixaLocalMovimento {
public:
    bool SalvarMovimentoLocal(const TClassRegistroCaixa& Movimento, bool PendenteServidor, std::int32_t RefCliente,
                              std::int32_t& Referencia, std::string& Erro) override
    {
        // Cleared first, so a refusal for lack of a base cannot leave an earlier reference in the
        // caller's variable.
        Referencia = 0;
        qv::SqliteDatabase* db = conexaoLocal();
        if (!db) {
            Erro = kSemBase;
            return false;
        }
        try {
            // Movimento is const and the queue takes a pointer to a record it may change, so it
            // gets a copy; the new reference comes back through Referencia.
            TClassRegistroCaixa m;
            qv::registro::CopiarRegistro(Movimento, m);
            return TFechamentoCaixaOfflineSync(*db).SalvarMovimentoLocal(&m, PendenteServidor, RefCliente, Referencia,
                                                                        Erro);
        } catch (const std::exception& e) {
            Erro = e.what();
            return false;
        }
    }
};

// Handed over by plain address, unlike the two shared_ptr adapters, so it has static storage and
// outlives the installation.
TVinculoCaixaLocal vinculo;

} // namespace

void InstalarFechamentoCaixaOffline()
{
    DefinirFechamentoCaixaOfflineSync(std::make_shared<TFilaCaixaLocal>());
    DefinirVinculoVendaCaixaLocal(&vinculo);
    DefinirCaixaLocalMovimento(std::make_shared<TMovimentoCaixaLocal>());
}

// Passes null for the same three slots; an adapter added to the installation needs its line here
// too.
void DesinstalarFechamentoCaixaOffline()
{
    DefinirFechamentoCaixaOfflineSync(nullptr);
    DefinirVinculoVendaCaixaLocal(nullptr);
    DefinirCaixaLocalMovimento(nullptr);
}
