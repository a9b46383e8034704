#include "uTransferenciaBancaria.h"

#include "uDmBancoMovimento.h"
#include "uExibirMensagem.h"
#include "uMovimentoBancario.h"

#include <vector>

namespace {

constexpr const char* kErroRecuperar = "Erro ao recuperar Transferencia/Compensação";

std::string listar(const std::vector<std::int32_t>& refs)
{
    std::string s;
    for (std::int32_t r : refs) {
        if (!s.empty()) s += ", ";
        s += std::to_string(r);
    }
    return s;
}

} // namespace

TTransferenciaBancaria::TTransferenciaBancaria(TDmBancoMovimento& dm, TDmBancoMovimento& consulta)
    : Agora([] { return qv::now(); }), dm_(dm), consulta_(consulta)
{
}

bool TTransferenciaBancaria::gravarComVinculo(const TClassBancoMovimento& R, TClassBancoMovimento* novos[],
                                               int quantos, const char* operacao)
{
    std::vector<std::int32_t> gravados;
    bool ok = true;
    for (int i = 0; i < quantos && ok; ++i) {
        novos[i]->Referencia = 0;
        ok = dm_.IncluirSemVinculo(*novos[i]) && novos[i]->Referencia > 0;
        if (ok) gravados.push_back(novos[i]->Referencia);
    }
    if (ok) {
        TClassBancoMovimento vinculado;
        movimento_bancario::MontarVinculo(R, gravados.back(), Agora(), vinculado);
        ok = dm_.Alterar(vinculado);
    }
    if (ok) return true;

    // Undo what this run wrote, newest first.
    std::vector<std::int32_t> restantes;
    for (auto it = gravados.rbegin(); it != gravados.rend(); ++it)
        if (!dm_.Excluir(std::to_string(*it))) restantes.push_back(*it);
    if (restantes.empty())
        TExibirMensagem::Exibir(&dm_, "Alerta#<S1> não concluída. Nenhum movimento foi alterado.", {operacao});
    else
        TExibirMensagem::Exibir(&dm_, "Alerta#<S1> não concluída. Os movimentos <S2> foram gravados e não puderam "
                                      "ser excluídos: exclua-os para desfazer.",
                                {operacao, listar(restantes)});
    return false;
}

bool TTransferenciaBancaria::Transferir(const TClassBancoMovimento& R, std::int32_t bancoDestino)
{
    const TDateTime agora = Agora();
    TClassBancoMovimento estorno, entrada;
    movimento_bancario::MontarEstornoTransferencia(R, agora, estorno);
    movimento_bancario::MontarEntradaTransferencia(R, bancoDestino, agora, entrada);
    TClassBancoMovimento* novos[] = {&estorno, &entrada};
    return gravarComVinculo(R, novos, 2, "Transferência");
}

bool TTransferenciaBancaria::Compensar(const TClassBancoMovimento& R, std::int32_t bancoDestino)
{
    TClassBancoMovimento compensacao;
    movimento_bancario::MontarCompensacao(R, bancoDestino, Agora(), compensacao);
    TClassBancoMovimento* novos[] = {&compensacao};
    return gravarComVinculo(R, novos, 1, "Compensação");
}

std::string TTransferenciaBancaria::Desfazer(std::int32_t vinculo)
{
    TClassBancoMovimento ligado;
    try {
        if (!consulta_.Buscar("id=" + std::to_string(vinculo))) return kErroRecuperar;
        qv::MemTable& t = consulta_.Tabela();
        if (!t.active() || t.isEmpty()) return {};
        consulta_.LerAtual(ligado);
    } catch (const std::exception&) {
        return kErroRecuperar;
    }
    if (ligado.Referencia != vinculo) return {};

    TClassBancoMovimento desligado;
    movimento_bancario::MontarVinculo(ligado, 0, Agora(), desligado);
    if (!dm_.Alterar(desligado)) return kErroRecuperar;

    std::vector<std::int32_t> excluir;
    try {
        if (!consulta_.Buscar("transferenciaref=" + std::to_string(ligado.Referencia))) return kErroRecuperar;
        qv::MemTable& t = consulta_.Tabela();
        if (t.active())
            for (t.first(); !t.eof(); t.next()) {
                const auto ref = static_cast<std::int32_t>(t.field("referencia").asInteger());
                if (ref > 0) excluir.push_back(ref);
            }
    } catch (const std::exception&) {
        return kErroRecuperar;
    }
    std::vector<std::int32_t> falhas;
    for (std::int32_t ref : excluir)
        if (!consulta_.Excluir(std::to_string(ref))) falhas.push_back(ref);
    if (!falhas.empty()) return std::string(kErroRecuperar) + " (movimentos não excluídos: " + listar(falhas) + ")";
    return "Operação recuperada com sucesso";
}
