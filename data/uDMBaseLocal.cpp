// TDmBase: the mirror operations, forwarded to the installed local base (uBaseLocalHook.h).
#include <stdexcept>

#include "uAvisoEspelho.h"
#include "uBaseLocalHook.h"
#include "uDMBase.h"
#include "uExibirMensagem.h"

namespace {

// Error text shared by the version, cache-moment and cache-confirmation methods below; the query
// and update methods name a base that is not open instead.
const char* const kSemControle = "Controle de sincronizacao local indisponivel.";

// The installed local base with its database open, or nullptr.
IBaseLocalDados* baseAberta()
{
    // Looks the hook up again on each call, so a base installed, replaced or closed between two
    // operations is noticed at once.
    IBaseLocalDados* b = GetBaseLocalDados();
    return b && b->Aberta() ? b : nullptr;
}

// For operations with no harmless fallback: a closed base becomes an exception carrying the
// caller's text, so the reference returned is never to a null base.
IBaseLocalDados& exigirBase(const char* erro)
{
    IBaseLocalDados* b = baseAberta();
    if (!b) throw std::runtime_error(erro);
    return *b;
}

} // namespace

bool TDmBase::CriarTabelaLocal(std::int32_t DefDBTabela, std::int32_t DmTabela, const std::string& IndexadoPor,
                               const std::string& VariavelDataSincronizacao, bool IsQuery)
{
    IBaseLocalDados* b = baseAberta();
    // False covers three cases: a base marked unavailable (silent), a base absent or closed (the
    // user is told), and whatever refusal the open base itself returns.
    if (!b) {
        // A base that cannot be written was told once already: no table of it is due.
        if (IBaseLocalDados* i = GetBaseLocalDados(); i && i->Indisponivel()) return false;
        TExibirMensagem::Exibir(this, "Base de dados local não aberta: tabela local <S1> não criada.",
                                {NomeTabelaDef(DefDBTabela)});
        return false;
    }
    return b->CriarTabelaLocal(*this, DefDBTabela, DmTabela, IndexadoPor, VariavelDataSincronizacao, IsQuery);
}

// Without an open base the answer is false, so false alone does not prove that an open base lacks
// the table.
bool TDmBase::TabelaLocalExiste(std::int32_t DefDBTabela)
{
    IBaseLocalDados* b = baseAberta();
    return b && b->TabelaLocalExiste(DefDBTabela);
}

// Throws when the base is not open, which keeps that case apart from a query that found no rows.
// The caller owns the returned table.
std::unique_ptr<qv::MemTable> TDmBase::AbrirConsultaLocal(
    std::int32_t DefDBTabela, const std::vector<std::pair<std::string, qv::Value>>& igualdades,
    const std::string& ordem, bool semLinhas)
{
    return exigirBase("Base de dados local não aberta").AbrirConsultaLocal(DefDBTabela, igualdades, ordem, semLinhas);
}

std::unique_ptr<qv::MemTable> TDmBase::AbrirConsultaLocalEm(std::int32_t DefDBTabela, const std::string& coluna,
                                                            const std::vector<qv::Value>& valores,
                                                            const std::vector<std::pair<std::string, qv::Value>>& igualdades)
{
    return exigirBase("Base de dados local não aberta").AbrirConsultaLocalEm(DefDBTabela, coluna, valores, igualdades);
}

int TDmBase::AtualizarColunaLocal(std::int32_t DefDBTabela, const std::string& coluna, const qv::Value& valor,
                                  const std::vector<std::pair<std::string, qv::Value>>& igualdades)
{
    return exigirBase("Base de dados local não aberta").AtualizarColunaLocal(DefDBTabela, coluna, valor, igualdades);
}

void TDmBase::PercorrerColunasLocal(std::int32_t DefDBTabela, const std::vector<std::string>& colunas,
                                    const std::function<bool(const std::vector<std::string>&)>& visitar)
{
    exigirBase("Base de dados local não aberta").PercorrerColunasLocal(DefDBTabela, colunas, visitar);
}

// Strict mode (FSyncEstrita) turns a closed base into an exception; otherwise the page is skipped
// and the moment returned is 0. With an open base the same flag is handed on.
TDateTime TDmBase::Sincronizar(const qv::MemTable& pagina, std::int32_t /*DmTabela*/, std::int32_t DefDBTabela,
                               TDateTime M, bool RetornarMomento)
{
    IBaseLocalDados* b = baseAberta();
    if (!b) {
        if (FSyncEstrita) throw std::runtime_error("Base de dados local não aberta");
        return 0;
    }
    return b->Sincronizar(pagina, DefDBTabela, M, RetornarMomento, FSyncEstrita);
}

// Reading a version tolerates a closed base and gives nullopt, whereas GravarVersaoTabela throws,
// so a version that was not stored cannot pass for a stored one.
std::optional<TDateTime> TDmBase::AbrirVersaoTabela(const std::string& NomeTabela)
{
    IBaseLocalDados* b = baseAberta();
    if (!b) return std::nullopt;
    return b->AbrirVersaoTabela(NomeTabela);
}

void TDmBase::GravarVersaoTabela(const std::string& NomeTabela, TDateTime momento)
{
    exigirBase(kSemControle).GravarVersaoTabela(NomeTabela, momento);
}

TDateTime TDmBase::MomentoCacheLocal(std::int32_t DefDBTabela)
{
    return exigirBase(kSemControle).MomentoCacheLocal(DefDBTabela);
}

bool TDmBase::CacheLocalSincronizado(std::int32_t DefDBTabela)
{
    return exigirBase(kSemControle).CacheLocalSincronizado(DefDBTabela);
}

// The page pointer is handed on as received, null included; only the open base is checked here.
void TDmBase::AplicarPaginaCacheLocal(const qv::MemTable* Dados, std::int32_t /*DmTabela*/, std::int32_t DefDBTabela)
{
    exigirBase("Falha ao gravar a pagina na base local.").AplicarPaginaCacheLocal(Dados, DefDBTabela);
}

void TDmBase::ConfirmarCacheLocal(std::int32_t DefDBTabela, TDateTime Momento)
{
    exigirBase(kSemControle).ConfirmarCacheLocal(DefDBTabela, Momento);
    // Comes after the confirmation on purpose: if the base is closed or confirming throws, no
    // notice goes out for a table that was not confirmed.
    TAvisoEspelho::Avisar(DefDBTabela);
}
