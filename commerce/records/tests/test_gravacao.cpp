// Installment rows turned into the aggregate's rows, the paid-gateway check and cost-centre shares.
#include <gtest/gtest.h>

#include "uCentroCustoRegistro.h"
#include "uConfigG.h"
#include "uGravacaoParcelas.h"

using namespace qv::registro;

namespace {

Currency M(const char* t) { return Currency::parse(t); }

TClassRegistro& parcela(TListaParcelas& l, const char* valor)
{
    auto& p = l.Add();
    p.Valor = p.ValorTotal = M(valor);
    return p;
}

TCabecalhoRegistro cabecalho()
{
    TCabecalhoRegistro c;
    c.DataEmissao = qv::encodeDate(2024, 6, 1);
    c.Descricao = "Venda";
    c.MovimentaFinanceiro = "Sim";
    c.MovimentaEstoque = "Sim";
    c.Banco_Ref = 7;
    c.PlanoContas_Ref = 8;
    c.Estoque_Ref = 2;
    return c;
}

} // namespace

TEST(GravacaoParcelas, ValorGravadoEParcelasMantidas)
{
    TConfigG config;
    config.RefUsuario = 31;
    DefinirConfig(&config);

    TListaParcelas l;
    auto& p = parcela(l, "99");
    p.Juros = M("5");
    p.Frete = M("3");
    p.Despesa = M("2");
    p.Desconto = M("1");
    p.Banco_Ref = 4;
    parcela(l, "0");
    parcela(l, "-1");
    TClassRegistroCompleto r;
    TEstadoParcelas estado;
    PreencherRegistroParcela(r, l, cabecalho(), 900, "Serviço", estado);
    DefinirConfig(nullptr);

    ASSERT_EQ(r.ListaRegistro->Count(), 1u);
    const TClassRegistro& g = *(*r.ListaRegistro)[0];
    EXPECT_EQ(g.Valor, M("90"));
    EXPECT_EQ(g.ValorTotal, M("99"));
    EXPECT_EQ(g.NumeroParcela, 1);
    EXPECT_EQ(g.TipoRegistro, "C");
    EXPECT_EQ(g.ModeloRegistro, "IT");
    EXPECT_EQ(estado.TipoRegistro, "C");
    EXPECT_EQ(g.Empresa_Ref, 900);
    EXPECT_EQ(g.TipoTributacao, "Serviço");
    EXPECT_EQ(g.Usuario_Ref, 31);
    EXPECT_EQ(g.GetEstoque_Ref(), 2);
    EXPECT_EQ(g.Banco_Ref, 4);  // receiving side: the payment form's bank stays
    EXPECT_EQ(g.DataCadastro, qv::encodeDate(2024, 6, 1));
    // The row keeps its shown value: saving again gives the same stored value.
    EXPECT_EQ(l[0]->Valor, M("99"));
    TClassRegistroCompleto outra;
    PreencherRegistroParcela(outra, l, cabecalho(), 900, "Serviço", estado);
    EXPECT_EQ((*outra.ListaRegistro)[0]->Valor, M("90"));
}

TEST(GravacaoParcelas, TransferenciaDeValorZeroGuardaAPrimeira)
{
    TListaParcelas l;
    parcela(l, "0");
    parcela(l, "0");
    TClassRegistroCompleto r;
    TEstadoParcelas estado;
    estado.ModeloRegistro = "TR";
    PreencherRegistroParcela(r, l, cabecalho(), 1, "", estado);
    ASSERT_EQ(r.ListaRegistro->Count(), 1u);
    EXPECT_EQ((*r.ListaRegistro)[0]->ModeloRegistro, "TR");
}

TEST(GravacaoParcelas, LadoPagadorFreteExternoEImpostosRateados)
{
    TListaParcelas l;
    parcela(l, "10").Banco_Ref = 4;
    parcela(l, "0");
    parcela(l, "10");
    parcela(l, "10");
    TCabecalhoRegistro c = cabecalho();
    c.FreteTipoTexto = "Frete Externo";
    c.ValorFrete = M("12.5");
    TEstadoParcelas estado;
    estado.TipoRegistro = "D";
    estado.RateamentoImpostos = M("1");
    TClassRegistroCompleto r;
    PreencherRegistroParcela(r, l, c, 1, "", estado);
    ASSERT_EQ(r.ListaRegistro->Count(), 3u);
    const char* impostos[] = {"0.34", "0.33", "0.33"};
    for (std::size_t i = 0; i < 3; ++i) {
        const TClassRegistro& g = *(*r.ListaRegistro)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(g.NumeroParcela, static_cast<int>(i) + 1);
        EXPECT_EQ(g.Banco_Ref, 7);
        EXPECT_EQ(g.PlanoContas_Ref, 8);
        EXPECT_EQ(g.FreteExterno, M("12.5"));
        EXPECT_EQ(g.RateamentoImpostos, M(impostos[i]));
    }
    c.FreteTipoTexto = "Frete externo";
    TClassRegistroCompleto r2;
    PreencherRegistroParcela(r2, l, c, 1, "", estado);
    EXPECT_EQ((*r2.ListaRegistro)[0]->FreteExterno, Currency());
}

TEST(GravacaoParcelas, EstoqueNegativoRecusadoSemAcrescentar)
{
    TListaParcelas l;
    parcela(l, "10");
    TCabecalhoRegistro c = cabecalho();
    c.Estoque_Ref = -2;
    TClassRegistroCompleto r;
    TEstadoParcelas estado;
    EXPECT_THROW(PreencherRegistroParcela(r, l, c, 1, "", estado), std::invalid_argument);
    EXPECT_TRUE(r.ListaRegistro->Vazia());
}

TEST(GravacaoParcelas, ConferenciaRoravIdero)
{
    auto montar = [](TListaParcelas& l, TClassRegistroCompleto& r) {
        auto& p = parcela(l, "50");
        p.TipoControle = " rorav idero ";
        p.TipoDocumento_Ref = 3;
        p.Banco_Ref = 9;
        p.Juros = M("0.005");
        p.Executado = "Sim";
        p.RoravIderoCobrancaId = "cob-1";
        p.RoravIderoStatus = "PAGA";
        TEstadoParcelas estado;
        PreencherRegistroParcela(r, l, cabecalho(), 1, "", estado);
        (*r.ListaRegistro)[0]->Executado = "Não";
    };
    {
        TListaParcelas l;
        TClassRegistroCompleto r;
        montar(l, r);
        ConferirParcelasRoravIdero(r, l);
        EXPECT_EQ((*r.ListaRegistro)[0]->Executado, "Sim");
        EXPECT_EQ((*r.ListaRegistro)[0]->RoravIderoCobrancaId, "cob-1");
    }
    struct Caso {
        const char* nome;
        void (*mexer)(TListaParcelas&);
        const char* mensagem;
    };
    const Caso casos[] = {
        {"valor editado depois do pagamento", [](TListaParcelas& l) { l[0]->Valor = M("50.02"); }, kMensagemRoravDivergente},
        {"sem pagamento", [](TListaParcelas& l) { l[0]->Executado = "Não"; }, kMensagemRoravDivergente},
        {"outro banco", [](TListaParcelas& l) { l[0]->Banco_Ref = 1; }, kMensagemRoravDivergente},
        {"parcela sumiu", [](TListaParcelas& l) { l[0]->NumeroParcela = 5; }, kMensagemRoravNaoLocalizada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TListaParcelas l;
        TClassRegistroCompleto r;
        montar(l, r);
        c.mexer(l);
        try {
            ConferirParcelasRoravIdero(r, l);
            ADD_FAILURE() << "accepted";
        } catch (const ERegistroParcela& e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    // A deleted row is skipped.
    TListaParcelas l;
    TClassRegistroCompleto r;
    montar(l, r);
    l[0]->Executado = "Não";
    l[0]->Status = "excluido";
    EXPECT_NO_THROW(ConferirParcelasRoravIdero(r, l));
    EXPECT_EQ((*r.ListaRegistro)[0]->Executado, "Não");
}

TEST(CentroCusto, SomaDosPercentuais)
{
    struct Caso {
        std::vector<std::string> p;
        bool valido;
    };
    const Caso casos[] = {
        {{"50", "50,5"}, true}, {{"50", "48"}, false}, {{}, true},      {{"33,3", "33,3", "32,4"}, true},
        {{"99"}, true},         {{"101"}, true},       {{"101,01"}, false}, {{"abc", "100"}, false}, {{"100", ""}, false},
        {{"98,99"}, false},
    };
    for (const auto& c : casos) {
        auto v = ValidarCentroCustoPercentual(c.p, true);
        EXPECT_EQ(v.Valido, c.valido) << v.Soma;
        EXPECT_EQ(v.Mensagem.empty(), c.valido);
    }
    EXPECT_TRUE(ValidarCentroCustoPercentual({"50", "48"}, false).Mensagem.empty());
    EXPECT_DOUBLE_EQ(ValidarCentroCustoPercentual({"50", "48"}, false).Soma, 98);
    EXPECT_EQ(ValidarCentroCustoPercentual({"1"}, true).Mensagem,
              "Alerta#A soma do(s) Centro de Custo(s) está diferente de 100%.\rAjuste os percentuais para prosseguir.");
    // A percentage that is no number is refused naming its row, not counted as 0.
    auto v = ValidarCentroCustoPercentual({"60", "4O", "40"}, true);
    EXPECT_FALSE(v.Valido);
    EXPECT_EQ(v.Mensagem, "Alerta#Percentual inválido no Centro de Custo da linha 2: \"4O\".");
    EXPECT_DOUBLE_EQ(v.Soma, 60);
}

TEST(CentroCusto, PartesParaGravarEPercentualCarregado)
{
    auto lista = MontarCentrosCusto({{11, "30"}, {12, "70,5"}, {13, "0"}}, M("1000"));
    ASSERT_EQ(lista->Count(), 3u);
    EXPECT_EQ((*lista)[0]->Valor, M("300"));
    EXPECT_EQ((*lista)[1]->Valor, M("705"));
    EXPECT_DOUBLE_EQ((*lista)[1]->Percentual, 70.5);
    EXPECT_EQ((*lista)[2]->Valor, Currency());
    // All or nothing: a row that is no number, or an amount out of range, builds no shares.
    EXPECT_THROW(MontarCentrosCusto({{11, "30"}, {13, "x"}}, M("1000")), std::invalid_argument);
    EXPECT_THROW(MontarCentrosCusto({{11, "1E300"}}, M("1000")), std::invalid_argument);
    EXPECT_THROW(MontarCentrosCusto({{11, "99999999999999"}}, M("900000000000")), std::invalid_argument);
    EXPECT_EQ((*lista)[0]->Status, "Ativo");
    EXPECT_EQ((*lista)[0]->Registro_Ref, 0);
    EXPECT_EQ((*lista)[0]->CentroCusto_Ref, 11);

    EXPECT_DOUBLE_EQ(PercentualCentroCusto(M("300"), M("1000")), 30);
    EXPECT_DOUBLE_EQ(PercentualCentroCusto(M("100"), M("300")), 33.33);
    EXPECT_DOUBLE_EQ(PercentualCentroCusto(M("100"), Currency()), 0);
}
