// Print keys read into a typed value: what prints, and every key that must print nothing.
#include <gtest/gtest.h>

#include "uChaveImpressao.h"

using qv::venda::LerChaveImpressao;
using qv::venda::TTipoImpressao;

TEST(ChaveImpressao, LidaEmValorTipado)
{
    const struct {
        const char* chave;
        TTipoImpressao tipo;
        std::int32_t ref;
        const char* fase;
    } casos[] = {
        {"Pedido:42", TTipoImpressao::Pedido, 42, ""},
        {"Pedido: 42 ", TTipoImpressao::Pedido, 42, ""},
        {"Pedido:42#Separação", TTipoImpressao::Pedido, 42, "Separação"},
        {"Venda:7", TTipoImpressao::Venda, 7, ""},
        {"Comanda:15", TTipoImpressao::Comanda, 15, ""},
        // nothing prints
        {"Pedido:", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:0", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:-3", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:12abc", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:1 OR 1=1", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:99999999999", TTipoImpressao::Invalida, 0, ""},
        {"Pedido:42#", TTipoImpressao::Invalida, 0, ""},
        {"Comanda:3#x", TTipoImpressao::Invalida, 0, ""},
        {"Orcamento:5", TTipoImpressao::Invalida, 0, ""},
        {"xPedido:5", TTipoImpressao::Invalida, 0, ""},
        {"42", TTipoImpressao::Invalida, 0, ""},
        {"", TTipoImpressao::Invalida, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto k = LerChaveImpressao(c.chave);
        EXPECT_EQ(k.Tipo, c.tipo);
        EXPECT_EQ(k.Referencia, c.ref);
        EXPECT_EQ(k.Fase, c.fase);
    }
}

TEST(ChaveImpressao, RelatorioDoPedidoPeloTipoDeImpressao)
{
    const std::pair<const char*, std::pair<std::int32_t, std::string>> casos[] = {
        {"T", {29, "Pedido_Termico"}}, {"t", {29, "Pedido_Termico"}}, {" t ", {29, "Pedido_Termico"}},
        {"", {28, "Pedido"}},          {"N", {28, "Pedido"}},         {"Termica", {28, "Pedido"}}};
    for (const auto& [tipo, esperado] : casos) EXPECT_EQ(qv::venda::RelatorioPedidoPadrao(tipo), esperado) << tipo;
}
