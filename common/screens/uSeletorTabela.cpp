/*
 * Keeps a registry of picker functions by lower-case table name and runs the one asked for. Access
 * to the map goes through one mutex, and a picker is copied out before it is called.
 */
#include "uSeletorTabela.h"

#include <map>
#include <mutex>

#include "text.h"
#include "uCensoImplementacoes.h"
#include "uExibirMensagem.h"

namespace {

// The mutex and the map are function-local statics, so a registration made while other units are
// still being initialised finds them ready.
std::mutex& trava()
{
    static std::mutex m;
    return m;
}

std::map<std::string, TSeletorTabela>& seletores()
{
    static std::map<std::string, TSeletorTabela> m;
    return m;
}

// Returns a copy, so the lock is released before the picker runs. The mutex is not recursive: a
// picker that opened a screen asking for another table would otherwise block on it.
TSeletorTabela seletorDe(const std::string& tabela)
{
    std::lock_guard g(trava());
    auto it = seletores().find(qv::toLowerAscii(tabela));
    return it == seletores().end() ? TSeletorTabela{} : it->second;
}

} // namespace

void RegistrarSeletorTabela(const std::string& tabela, TSeletorTabela seletor)
{
    std::lock_guard g(trava());
    if (seletor) seletores()[qv::toLowerAscii(tabela)] = std::move(seletor);
    else seletores().erase(qv::toLowerAscii(tabela));
}

bool SeletorTabelaRegistrado(const std::string& tabela) { return static_cast<bool>(seletorDe(tabela)); }

std::vector<std::string> TabelasComSeletor()
{
    std::lock_guard g(trava());
    std::vector<std::string> r;
    for (const auto& [tabela, seletor] : seletores()) r.push_back(tabela);
    return r;
}

bool DeclararSeletorUsado(const std::string& tabela)
{
    // Hands over the test function, not its present answer, so a picker registered later still
    // counts.
    return RegistrarGanchosPorNome("RegistrarSeletorTabela", {tabela}, SeletorTabelaRegistrado);
}

bool SelecionarLinhaTabela(const std::string& tabela, const std::string& descricao, QWidget* dono,
                           const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    linha = nlohmann::json::object();
    TSeletorTabela s = seletorDe(tabela);
    if (!s) {
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uSeletorTabela"),
                                "Alerta#A pesquisa de <S1> ainda não está disponível nesta versão.", {descricao});
        return false;
    }
    // A picker that answers true but leaves something other than an object in `linha` counts as no
    // choice.
    return s(dono, campo, valor, linha) && linha.is_object();
}

std::string CampoLinhaTabela(const nlohmann::json& linha, const std::string& nome)
{
    if (!linha.is_object()) return {};
    const std::string procurado = qv::toLowerAscii(nome);
    for (auto it = linha.begin(); it != linha.end(); ++it) {
        if (qv::toLowerAscii(it.key()) != procurado) continue;
        if (it->is_string()) return it->get<std::string>();
        if (it->is_null()) return {};
        // For a number, dump() gives its plain text without quotes; strings were returned above,
        // since dump() would quote them.
        return it->dump();
    }
    return {};
}
