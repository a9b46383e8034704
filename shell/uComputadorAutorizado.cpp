/*
 * Stores a computer name in the local copy of a series row and reports success only when a query
 * with the same key gives that name back. The steps depend on their order: the name is checked,
 * the local table is found or created, the column is updated and the row is read again.
 * RetornarNomeComputador is separate: the write takes its name from the caller.
 */
#include "uComputadorAutorizado.h"

#include <exception>
#include <utility>
#include <vector>

#include "paths.h"
#include "text.h"
#include "uDMBase.h"

namespace {

// Table dictionary id of "cfop_seriemodelo" and its mirror's index and change key.
constexpr std::int32_t kTabelaSerie = 4;
constexpr std::int32_t kDmTabelaSerie = 1;

} // namespace

std::string RetornarNomeComputador() { return qv::toUpperPt(qv::trim(qv::paths::computerName())); }

bool GravarComputadorAutorizadoLocal(const std::string& Serie, const std::string& Modelo,
                                     const std::string& Computador, std::int32_t Referencia, std::string& Mensagem)
{
    Mensagem.clear();
    try {
        const std::string nome = qv::trim(Computador);
        if (nome.empty()) {
            Mensagem = "O nome deste computador nao foi identificado; a serie nao foi autorizada localmente.";
            return false;
        }
        TDmBase dm;
        // Creation is tried only when the table is missing, and its failure ends the call before
        // the update.
        if (!dm.TabelaLocalExiste(kTabelaSerie) &&
            !dm.CriarTabelaLocal(kTabelaSerie, kDmTabelaSerie, "Descricao", "ultalteracao", false)) {
            Mensagem = "Base de dados local nao aberta.";
            return false;
        }
        std::vector<std::pair<std::string, qv::Value>> linha;
        if (Referencia > 0)
            linha = {{"Referencia", qv::Value::integer(Referencia)}};
        else
            linha = {{"Serie", qv::Value::text(qv::trim(Serie))}, {"Modelo", qv::Value::text(qv::trim(Modelo))}};
        // The query below reuses this key, so it checks the row just addressed. Its answer decides
        // the result: with "CAIXA1" passed in, a stored " caixa1 " counts as confirmed, while no
        // row or another name gives false.
        dm.AtualizarColunaLocal(kTabelaSerie, "ComputadorAutorizado", qv::Value::text(nome), linha);
        auto lida = dm.AbrirConsultaLocal(kTabelaSerie, linha, {});
        if (lida->recordCount() > 0 &&
            qv::equalsIgnoreCasePt(qv::trim(lida->field("ComputadorAutorizado").asString()), nome))
            return true;
        Mensagem = "O registro local da serie foi localizado, mas o computador autorizado nao foi confirmado apos a "
                   "gravacao.";
        return false;
    } catch (const std::exception& e) {
        Mensagem = e.what();
        return false;
    }
}
