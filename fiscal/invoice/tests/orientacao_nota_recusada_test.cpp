// What the shop is told after an invoice came back unauthorised.
#include <gtest/gtest.h>

#include "uOrientacaoNotaRecusada.h"

namespace {

// Feeds refusal reasons to fiscal::OrientacaoNotaRecusada and checks fragments of the advice it
// returns. A paralysed service must lead to consulting the pending invoice, with nothing to
// correct, while a rejection must point to the register holding the faulty data or, for a totals
// mismatch, to correcting and resending.
TEST(OrientacaoNotaRecusada, NadaACorrigirQuandoASefazNaoRespondeEOCadastroDoDadoApontado)
{
    // The forbidden fragment makes advice that merely lists every remedy fail. "Município" occurs
    // in both an issuer row and a recipient row, which expect different registers, so that word
    // alone cannot decide the answer.
    struct Caso {
        const char* motivo;
        const char* contem;
        const char* naoContem;
    } casos[] = {
        {"Serviço Paralisado Momentaneamente (curto prazo) - SIMULADO", "Consultar Nota Fiscal Pendente", "Corrija"},
        {"108 - Serviço Paralisado Momentaneamente (curto prazo)", "nada precisa ser corrigido", "Reenviar"},
        {"Serviço Paralisado sem Previsão", "Consultar Nota Fiscal Pendente", "Corrija"},
        {"Rejeição: Código Município do Emitente: dígito inválido - SIMULADO", "Minha Empresa", "Consultar Nota Fiscal Pendente"},
        {"Rejeição: Endereço do destinatário incompleto (município ou UF)", "cadastro da empresa cliente (Empresas)", "modelo 65"},
        {"Rejeição: CNPJ do destinatário inválido", "NFC-e (modelo 65)", "Minha Empresa"},
        {"Rejeição: CNPJ do destinatário inválido - SIMULADO", "informe o CPF ou o CNPJ", "Transportadoras"},
        {"Rejeição: CNPJ do Transportador inválido", "Transportadoras", "Minha Empresa"},
        {"Rejeição: Total da NF difere do somatório dos Valores", "Corrija o que foi apontado e reenvie", "Minha Empresa"},
    };
    for (const Caso& c : casos) {
        const std::string o = fiscal::OrientacaoNotaRecusada(c.motivo);
        // The search is exact in case and accents, so rewording the advice means updating the
        // table; a failed row does not stop the later ones.
        EXPECT_NE(o.find(c.contem), std::string::npos) << c.motivo << " -> " << o;
        EXPECT_EQ(o.find(c.naoContem), std::string::npos) << c.motivo << " -> " << o;
    }
}

} // namespace
