// The local record store: a whole commercial record (or a customer) written into the mirror
// tables "TabelaDef_<id>" of the company's local base, with references of the local range, when
// the server cannot be reached. One generic writer maps a record object's fields onto the columns
// of a table by name (letter case ignored), so a record class and its mirror table need only
// matching names.
//
// A whole record is written in one transaction: when the caller has one open, the store writes
// inside it (and the caller commits or rolls back); otherwise the store opens its own
// (BEGIN IMMEDIATE) and commits only when everything was written. A failure leaves nothing of the
// record in the base and the aggregate as it was given.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classBase.h"
#include "classRegistro.h"
#include "classRegistroCompleto.h"
#include "sqlite_db.h"

// How a sale stored locally is linked to the open local cash session of its register
// (VincularVendaLocal of the cash session's offline synchronisation). The fiscal operations
// install the real link; until then none is made and the save goes on.
// The link writes on `conexao`, inside the sale's transaction.
class IVinculoVendaCaixaLocal {
public:
    virtual ~IVinculoVendaCaixaLocal() = default;
    virtual bool VincularVendaLocal(qv::SqliteDatabase& conexao, std::int32_t usuarioRef, const std::string& caixa,
                                    std::int32_t registroLocal, std::string& erro, std::int32_t empresaRef) = 0;
};
// The installed link; a do-nothing one when none was installed (nullptr restores it).
IVinculoVendaCaixaLocal& VinculoVendaCaixaLocal();
void DefinirVinculoVendaCaixaLocal(IVinculoVendaCaixaLocal* vinculo);

class TLocalRegistroStore {
public:
    // Mirror tables written.
    static constexpr std::int32_t kRegistro = 18, kRegistroItem = 19, kNotaFiscal = 11, kCupomDesconto = 102,
                                  kCentroCusto = 158, kCpr = 56, kEntradaSaida = 9, kEmpresa = 7, kEmpresaEndereco = 8;

    // The store keeps its prepared statements for the connection's life: a store kept by the
    // caller (the sale screen's) saves faster than one made per save. It forgets them after any
    // failure, so that a structure put right is read again.
    explicit TLocalRegistroStore(qv::SqliteDatabase& conexao);
    ~TLocalRegistroStore();
    TLocalRegistroStore(const TLocalRegistroStore&) = delete;
    TLocalRegistroStore& operator=(const TLocalRegistroStore&) = delete;

    // Stores the whole record; AReferenciaGerada is its local key (the first installment's).
    bool SalvarRegistroCompleto(TClassRegistroCompleto* ARegistro, std::int32_t& AReferenciaGerada, std::string& AErro);
    // A customer (table 7) or one of its addresses (table 8); any other table raises
    // "Tabela invalida para cadastro local de cliente.".
    bool SalvarCadastroCliente(std::int32_t ADefTabela, TClassBase* AObjeto, std::string& AErro, std::int32_t& AReferencia);
    // The generic writer: the object's row of the table (its Referencia, or the next local one
    // written into it), edited when it exists, added otherwise.
    bool GravarObjeto(std::int32_t ADefTabela, TClassBase* AObjeto, std::string& AErro, std::int32_t& AReferencia);
    // The installment's "Cpr" and "entradasaida" rows.
    bool GravarFinanceiroLocal(TClassRegistro* AParcela, std::string& AErro);
    // The next local reference of the table: one above the largest in the local range and above
    // every local number a rescue carried from a damaged base (kTabelaReferenciasResgatadas), or
    // the range's first.
    std::int32_t ProximaReferencia(std::int32_t ADefTabela);
    // The table where a rescue keeps the highest local number of the sales it carried (their
    // local copies stayed in the damaged file): new local rows are numbered above it, so that a
    // rescued sale, once sent, never marks a new sale's copy.
    static constexpr const char* kTabelaReferenciasResgatadas = "ReferenciaLocalResgatada";
    // The reference of the table's row for the record (0 when none or ARegistroRef not above 0).
    std::int32_t ReferenciaPorRegistro(std::int32_t ADefTabela, std::int32_t ARegistroRef);
    // Checks the installment list and unifies the stock location; raises the texts of a refusal.
    static void NormalizarEstoqueCompleto(TClassRegistroCompleto* ARegistro);

private:
    struct Escrita;
    Escrita& escrita(std::int32_t tabela, const qv::registro::DescritorClasse& d);
    const std::map<std::string, std::string>& colunas(std::int32_t tabela);
    void gravar(std::int32_t tabela, TClassBase& objeto, std::int32_t& referencia);
    bool salvarDentro(TClassRegistroCompleto& r, std::int32_t& ref, std::string& erro);
    qv::SqliteStatement& consulta(std::map<std::int32_t, std::unique_ptr<qv::SqliteStatement>>& cache,
                                  std::int32_t tabela, const std::string& sql);
    void esquecerEstrutura();

    qv::SqliteDatabase& db_;
    std::map<std::int32_t, std::map<std::string, std::string>> colunas_;   // lower-case name -> column
    std::map<std::pair<std::int32_t, const void*>, std::unique_ptr<Escrita>> escritas_;
    std::map<std::int32_t, std::unique_ptr<qv::SqliteStatement>> proximas_, porRegistro_;
    std::optional<std::int64_t> pisoResgate_;   // read once: the highest rescued local number (0: none)
};
