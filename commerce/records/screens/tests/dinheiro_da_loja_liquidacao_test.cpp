// The shop's money where installments are settled: "Executar Pgto" on the record screen opened
// from the menu pays the installment's whole amount (its freight and expenses with its discount),
// alone, in part, several ticked, and undone; an installment whose invoice was cancelled is not
// settled by any of those ways. Amounts worked by hand from the sale as the user entered it.
#include <gtest/gtest.h>

#include "uTelaComandosTeste.h"
#include "limite_espera.h"

namespace {

class DinheiroDaLoja : public TelaComandosRegistro {
protected:
    // An installment as the record stores it: `valor` without freight and expenses, the whole
    // amount in `valorTotal`.
    std::int32_t parcelaDaVenda(double valor, double frete, double despesa, double desconto, nlohmann::json extra = nlohmann::json::object())
    {
        nlohmann::json e{{"despesa", despesa}, {"desconto", desconto}, {"valorTotal", valor + frete + despesa - desconto}};
        e.update(extra);
        return parcela(valor, frete, 0, e);
    }
    // The sale's invoice, in the given state, and an installment of it.
    std::int32_t parcelaComNota(const char* status)
    {
        const std::int32_t p = parcelaDaVenda(24.95, 5.00, 0, 2.45);
        const std::int64_t nota = inserir("notafiscal", {{"status", status}, {"registro_Ref", p}, {"numero", 12}, {"modelo", "55"}});
        servidor->records().update(autor, *qv::server::findTable("registro"), p, {{"notaFiscal_Ref", nota}});
        return p;
    }
    std::vector<nlohmann::json> restantesDe(std::int32_t p)
    {
        std::vector<nlohmann::json> r;
        qv::server::ReadQuery q;
        q.deleted = false;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("registro"), q)) {
            auto j = nlohmann::json::parse(s);
            if (j.value("residual_Ref", 0) == p && j.value("status", "") != "Excluido") r.push_back(j);
        }
        return r;
    }
    static double numero(const nlohmann::json& j, const char* campo) { return j.value(campo, 0.0); }
};

} // namespace

// One installment at a time, as the panel opens on it and as it is executed.
TEST_F(DinheiroDaLoja, LiquidacaoPagaAParcelaInteira)
{
    struct Caso {
        const char* caso;
        double valor, frete, despesa, desconto;   // the installment as stored
        const char* digitado;                     // the total typed, nullptr when the shown one is executed
        const char *valorPainel, *totalPainel, *freteDespesas;
        double executado, restante;               // stored valorTotal of the row, of the remainder (0: none)
    };
    const Caso casos[] = {
        // 49,90 − 4,90 header discount + 10,00 freight in two: 24,95 + 5,00 − 2,45 = 27,50.
        {"a parcela da loja: frete e desconto do cabeçalho", 24.95, 5.00, 0, 2.45, nullptr, "29,95", "27,50", "5,00", 27.50, 0},
        {"sem frete nem despesas", 100.00, 0, 0, 0, nullptr, "100,00", "100,00", "0,00", 100.00, 0},
        {"frete e despesas", 80.00, 7.50, 2.50, 0, nullptr, "90,00", "90,00", "10,00", 90.00, 0},
        // 49,90 − 4,90 item discount = 45,00 in two (22,50), header discount 2,00 in two (1,00).
        {"desconto do item no valor, do cabeçalho à parte", 22.50, 5.00, 0, 1.00, nullptr, "27,50", "26,50", "5,00", 26.50, 0},
        // 20,00 of 27,50 paid: 7,50 stays open.
        {"parcial", 24.95, 5.00, 0, 2.45, "20,00", "29,95", "27,50", "5,00", 20.00, 7.50},
    };
    std::vector<std::int32_t> refs;
    for (const Caso& c : casos) refs.push_back(parcelaDaVenda(c.valor, c.frete, c.despesa, c.desconto));
    abrir(static_cast<int>(refs.size()));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        const std::int32_t p = refs[i];
        SCOPED_TRACE(c.caso);
        recarregar();
        selecionar(p);
        clicar(tela->lblbtnExecutarPgto);
        ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
        EXPECT_EQ(liq().edtExecucaoPagValor->text().toStdString(), c.valorPainel);
        EXPECT_EQ(liq().edtExecucaoPagValorTotal->text().toStdString(), c.totalPainel);
        EXPECT_EQ(liq().lblExecucaoPagTotalRegistro->text().toStdString(), std::string("Total do Registro: ") + c.totalPainel);
        EXPECT_EQ(liq().Label29->text().toStdString(), std::string("Frete + Despesas : R$ ") + c.freteDespesas);
        // Leaving the value box keeps the whole amount.
        liq().RecalcularExecucaoPagamento();
        EXPECT_EQ(liq().edtExecucaoPagValorTotal->text().toStdString(), c.totalPainel);
        if (c.digitado) liq().edtExecucaoPagValorTotal->setText(QString::fromLatin1(c.digitado));
        clicar(liq().lblbtnExecucaoPagamentoOK);
        EXPECT_FALSE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
        const nlohmann::json l = linha(p);
        EXPECT_EQ(l.value("executado", ""), "Sim");
        EXPECT_DOUBLE_EQ(numero(l, "valorTotal"), c.executado);
        const auto restantes = restantesDe(p);
        if (c.restante > 0) {
            ASSERT_EQ(restantes.size(), 1u);
            EXPECT_DOUBLE_EQ(numero(restantes[0], "valorTotal"), c.restante);
            EXPECT_EQ(restantes[0].value("executado", ""), "Não");
        } else {
            EXPECT_TRUE(restantes.empty());
        }
        EXPECT_TRUE(livre(p));
    }

    // The partial payment undone: the installment is whole and open again, its remainder gone.
    const std::int32_t parcial = refs.back();
    recarregar();
    selecionar(parcial);
    EXPECT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Recuperar Pgto");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnExecutarPgto);
    EXPECT_EQ(ultima(), "Recuperação de pagamento realizada com sucesso.") << mensagens();
    const nlohmann::json l = linha(parcial);
    EXPECT_EQ(l.value("executado", ""), "Não");
    EXPECT_DOUBLE_EQ(numero(l, "valorTotal"), 27.50);
    EXPECT_DOUBLE_EQ(numero(l, "valor"), 24.95);
    EXPECT_TRUE(restantesDe(parcial).empty());
}

// The sale's two installments ticked and paid together: 2 × 27,50.
TEST_F(DinheiroDaLoja, LiquidacaoDeVariasParcelasPagaCadaUmaInteira)
{
    const std::int32_t a = parcelaDaVenda(24.95, 5.00, 0, 2.45), b = parcelaDaVenda(24.95, 5.00, 0, 2.45);
    abrir(2);
    marcar(a);
    marcar(b);
    ASSERT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Executar Pgto Multiplo");
    clicar(tela->lblbtnExecutarPgto);
    ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    EXPECT_EQ(liq().edtExecucaoPagValor->text().toStdString(), "59,90");
    EXPECT_EQ(liq().edtExecucaoPagValorTotal->text().toStdString(), "55,00");
    EXPECT_EQ(liq().Label29->text().toStdString(), "Frete + Despesas : R$ 10,00");
    clicar(liq().lblbtnExecucaoPagamentoOK);
    EXPECT_FALSE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    for (std::int32_t p : {a, b}) {
        EXPECT_EQ(linha(p).value("executado", ""), "Sim");
        EXPECT_DOUBLE_EQ(numero(linha(p), "valorTotal"), 27.50);
        EXPECT_TRUE(restantesDe(p).empty());
    }
}

// An installment whose invoice was cancelled: refused alone, in part and ticked with another;
// an installment of an issued invoice is settled.
TEST_F(DinheiroDaLoja, LiquidacaoRecusaNotaCancelada)
{
    const std::int32_t cancelada = parcelaComNota("Cancelada"), emitida = parcelaComNota("Emitida"), outra = parcelaDaVenda(24.95, 5.00, 0, 2.45);
    const std::int32_t canceladaDepois = parcelaComNota("Emitida");
    abrir(4);
    const std::string recusa = "Registros vinculados a uma nota fiscal cancelada não podem ser executados.";

    struct Caso {
        const char* caso;
        std::vector<std::int32_t> marcadas;   // none: the selected row alone
    };
    const Caso casos[] = {{"sozinha", {}}, {"marcada com outra", {outra, cancelada}}, {"marcada primeiro", {cancelada, outra}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        gravador->Limpar();
        recarregar();
        tela->ListaRegistrosSelecionados.clear();
        for (std::int32_t r : c.marcadas) marcar(r);
        if (c.marcadas.empty()) selecionar(cancelada);
        clicar(tela->lblbtnExecutarPgto);
        EXPECT_EQ(ultima(), recusa) << mensagens();
        EXPECT_FALSE(liq().rtgExecucaoPagamento->isVisible());
        for (std::int32_t r : {cancelada, outra}) EXPECT_EQ(linha(r).value("executado", ""), "Não");
        EXPECT_TRUE(livre(cancelada));
        for (std::int32_t r : c.marcadas) marcar(r);   // unticked again
    }

    // The invoice cancelled after the list was read: the list still shows it issued, the server
    // refuses the execution (the update's own failure message), the panel stays open and the
    // installment stays open.
    gravador->Limpar();
    recarregar();
    servidor->records().update(autor, *qv::server::findTable("notafiscal"), linha(canceladaDepois).value("notaFiscal_Ref", 0),
                               {{"status", "Cancelada"}});
    selecionar(canceladaDepois);
    clicar(tela->lblbtnExecutarPgto);
    ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    clicar(liq().lblbtnExecucaoPagamentoOK);
    EXPECT_NE(mensagens().find("Erro ao Alterar Registro."), std::string::npos) << mensagens();
    EXPECT_TRUE(liq().rtgExecucaoPagamento->isVisible());
    EXPECT_EQ(linha(canceladaDepois).value("executado", ""), "Não");
    clicar(liq().lblbtnExecucaoPagamentoCancela);
    EXPECT_TRUE(livre(canceladaDepois));

    gravador->Limpar();
    recarregar();
    selecionar(emitida);
    clicar(tela->lblbtnExecutarPgto);
    ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    clicar(liq().lblbtnExecucaoPagamentoOK);
    EXPECT_EQ(linha(emitida).value("executado", ""), "Sim") << mensagens();
    EXPECT_DOUBLE_EQ(numero(linha(emitida), "valorTotal"), 27.50);
}
