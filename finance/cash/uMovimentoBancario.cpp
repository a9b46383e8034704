/*
 * Fills movement records in memory for moving a paid movement to another account, and keeps the
 * credit and debit sums of a selection. The three builders of new movements share one helper and
 * differ in account, direction and description. The rewrite of R itself goes another way: it
 * copies R field by field and takes its link from the caller.
 */
#include "uMovimentoBancario.h"

#include "text.h"

namespace movimento_bancario {

namespace {

void montarNovo(const TClassBancoMovimento& R, std::int32_t banco, std::string direcao, std::string descricao,
                TDateTime agora, TClassBancoMovimento& m)
{
    m.Referencia = 0;
    m.DataCadastro = agora;
    m.Status = "Ativo";
    m.Banco_Ref = banco;
    m.Registro_Ref = R.Registro_Ref;
    m.Credito_Debito = std::move(direcao);
    m.DataMovimento = agora;
    m.Descricao = std::move(descricao);
    m.Valor = R.Valor;   // already on the money scale
    m.Documento = R.Documento;
    m.Conferido = false;
    m.TransferenciaBancoMovimento_Ref = R.Referencia;
    m.UltimaAlteracao = agora;
    // m is filled in place, not reset, so without these two clears a reused object would keep the
    // texts of an earlier movement.
    m.BancoTransferencia.clear();
    m.TipoDocumento.clear();
}

} // namespace

std::string DirecaoInversa(const std::string& direcao)
{
    return qv::toUpperAscii(direcao) == "D" ? "C" : "D";
}

// With R a debit "D" of 50.00 in account 1 moved to account 2, this gives "C" 50.00 in account 1
// and the entry below gives "D" 50.00 in account 2.
void MontarEstornoTransferencia(const TClassBancoMovimento& R, TDateTime agora, TClassBancoMovimento& estorno)
{
    montarNovo(R, R.Banco_Ref, DirecaoInversa(R.Credito_Debito),
               "Transferência de Pagamento Registro : " + std::to_string(R.Registro_Ref), agora, estorno);
}

void MontarEntradaTransferencia(const TClassBancoMovimento& R, std::int32_t bancoDestino, TDateTime agora,
                                TClassBancoMovimento& entrada)
{
    montarNovo(R, bancoDestino, qv::toUpperAscii(R.Credito_Debito),
               "Transferência de Pagamento Registro : " + std::to_string(R.Registro_Ref), agora, entrada);
}

void MontarCompensacao(const TClassBancoMovimento& R, std::int32_t bancoDestino, TDateTime agora,
                       TClassBancoMovimento& compensacao)
{
    montarNovo(R, bancoDestino, DirecaoInversa(R.Credito_Debito),
               "Compensação de Pagamento Registro : " + std::to_string(R.Registro_Ref), agora, compensacao);
}

void MontarVinculo(const TClassBancoMovimento& R, std::int32_t vinculo, TDateTime agora, TClassBancoMovimento& s)
{
    s.Referencia = R.Referencia;
    s.DataCadastro = R.DataCadastro;
    s.Banco_Ref = R.Banco_Ref;
    s.Registro_Ref = R.Registro_Ref;
    s.Credito_Debito = R.Credito_Debito;
    s.DataMovimento = R.DataMovimento;
    s.Descricao = R.Descricao;
    s.Valor = R.Valor;
    s.Documento = R.Documento;
    s.Conferido = R.Conferido;
    s.Status = "Ativo";
    s.TransferenciaBancoMovimento_Ref = vinculo;
    s.UltimaAlteracao = agora;
}

} // namespace movimento_bancario

// Ticking and unticking must pass the same direction and value. Adding "C" 100 and "D" 30 gives a
// balance of 70; subtracting "D" 30 brings it back to 100.
void TSomaSelecao::Somar(char sinal, const std::string& direcao, Currency valor)
{
    Currency* alvo = direcao == "C" ? &Credito : direcao == "D" ? &Debito : nullptr;
    if (!alvo) return;
    if (sinal == '+') *alvo += valor;
    else if (sinal == '-') *alvo -= valor;
}
