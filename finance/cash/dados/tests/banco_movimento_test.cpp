// Accounts, balances, movements, transfer, compensation and their undo against the stand-in
// server started in-process with the finance routes.
#include <gtest/gtest.h>

#include <memory>

#include "finance_routes.h"
#include "paths.h"
#include "server.h"
#include "table_info.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmBanco.h"
#include "uDmBancoMovimento.h"
#include "uExibirMensagem.h"
#include "uTesteServidorLocal.h"
#include "uServidorFinanceiroTeste.h"
#include "uTransferenciaBancaria.h"

namespace {

Currency valor(const char* texto) { return Currency::parse(texto); }

class Financeiro : public ServidorFinanceiroTeste {
protected:
    void SetUp() override
    {
        ServidorFinanceiroTeste::SetUp();
        bancoA = conta("Caixa loja", "");
        bancoB = conta("Banco 756", "segredo-do-cliente");
    }

    std::int32_t conta(const std::string& descricao, const std::string& segredo)
    {
        TClassBanco b;
        b.Numero = "756";
        b.Descricao = descricao;
        b.Agencia = "3001";
        b.Conta = "12345";
        b.Status = "Ativo";
        b.ClientSecret = segredo;
        b.repositorio_Key = segredo.empty() ? "" : "-----BEGIN PRIVATE KEY-----";
        EXPECT_TRUE(bancos.Incluir(b));
        return b.Referencia;
    }

    std::int32_t movimento(std::int32_t banco, const char* direcao, const char* quanto, std::int32_t registro = 0)
    {
        TClassBancoMovimento m;
        m.Banco_Ref = banco;
        m.Registro_Ref = registro;
        m.Credito_Debito = direcao;
        m.DataMovimento = 46000;
        m.Descricao = "Movimento";
        m.Valor = valor(quanto);
        m.Documento = "DOC";
        m.Status = "Ativo";
        EXPECT_TRUE(movimentos.Incluir(m));
        return m.Referencia;
    }

    // The movement `ref` as the list reads it.
    bool ler(std::int32_t ref, TClassBancoMovimento& m)
    {
        TDmBancoMovimento dm;
        if (!dm.Buscar("id=" + std::to_string(ref)) || dm.Tabela().isEmpty()) return false;
        dm.LerAtual(m);
        return true;
    }

    std::vector<std::int32_t> daConta(std::int32_t banco)
    {
        TDmBancoMovimento dm;
        std::vector<std::int32_t> refs;
        EXPECT_TRUE(dm.Buscar("bancoref=" + std::to_string(banco) + "&"));
        for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
            refs.push_back(static_cast<std::int32_t>(dm.Tabela().field("referencia").asInteger()));
        return refs;
    }

    TDmBanco bancos;
    TDmBancoMovimento movimentos;
    TDmBancoMovimento consulta;
    std::int32_t bancoA = 0, bancoB = 0;
};

} // namespace

TEST_F(Financeiro, BalancesComeFromTheLiveMovementsExactly)
{
    movimento(bancoA, "C", "100.00");
    for (int i = 0; i < 3; ++i) movimento(bancoA, "C", "0.10");
    movimento(bancoA, "d", "30.25");
    const std::int32_t apagado = movimento(bancoA, "C", "1000.00");
    ASSERT_TRUE(movimentos.Excluir(std::to_string(apagado)));
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), valor("70.05"));
    EXPECT_EQ(bancos.SaldoDaConta(bancoB), Currency());
    EXPECT_EQ(bancos.SaldoDaConta(9999), Currency());   // no such account: zero
    ASSERT_TRUE(bancos.BuscarSaldo(""));
    EXPECT_EQ(bancos.TabelaSaldo().recordCount(), 2);
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());

    // The change log keeps no secret of the account.
    qv::server::ReadQuery q;
    const auto* log = qv::server::findTableById(29);
    ASSERT_NE(log, nullptr);
    int imagens = 0;
    for (const std::string& linha : servidor->records().read(demo.companyRef, *log, q)) {
        const auto row = nlohmann::json::parse(linha);
        if (auto img = servidor->records().logImage(demo.companyRef, row.value("referencia", std::int64_t(0)))) {
            ++imagens;
            EXPECT_EQ(img->find("segredo-do-cliente"), std::string::npos) << *img;
            EXPECT_EQ(img->find("PRIVATE KEY"), std::string::npos) << *img;
        }
    }
    EXPECT_GT(imagens, 2);
}

TEST_F(Financeiro, TransferWritesBothAccountsAndItsUndoRestoresThem)
{
    const std::int32_t R = movimento(bancoA, "C", "100.00", 900);
    TClassBancoMovimento r;
    ASSERT_TRUE(ler(R, r));
    TTransferenciaBancaria t(movimentos, consulta);
    ASSERT_TRUE(t.Transferir(r, bancoB));
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), Currency());
    EXPECT_EQ(bancos.SaldoDaConta(bancoB), valor("100.00"));

    ASSERT_TRUE(ler(R, r));
    TClassBancoMovimento entrada;
    ASSERT_TRUE(ler(r.TransferenciaBancoMovimento_Ref, entrada));
    EXPECT_EQ(entrada.Banco_Ref, bancoB);
    EXPECT_EQ(entrada.Credito_Debito, "C");
    EXPECT_EQ(entrada.Valor, valor("100.00"));
    EXPECT_EQ(entrada.TransferenciaBancoMovimento_Ref, R);
    EXPECT_EQ(entrada.Descricao, "Transferência de Pagamento Registro : 900");
    ASSERT_EQ(daConta(bancoA).size(), 2u);   // R and its reversal
    {
        TDmBancoMovimento dm;
        ASSERT_TRUE(dm.Buscar("id=" + std::to_string(R)));
        EXPECT_EQ(dm.Tabela().field("bancoTransferencia").asString(), "Banco 756");
    }

    // Deleting the entry in B undoes the transfer in both accounts.
    EXPECT_EQ(t.Desfazer(entrada.TransferenciaBancoMovimento_Ref), "Operação recuperada com sucesso");
    EXPECT_EQ(daConta(bancoA), std::vector<std::int32_t>{R});
    EXPECT_TRUE(daConta(bancoB).empty());
    ASSERT_TRUE(ler(R, r));
    EXPECT_EQ(r.TransferenciaBancoMovimento_Ref, 0);
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), valor("100.00"));
    EXPECT_EQ(bancos.SaldoDaConta(bancoB), Currency());
    // A link that leads nowhere: the ordinary delete follows.
    EXPECT_EQ(t.Desfazer(987654), "");
}

TEST_F(Financeiro, CompensationWritesOneMovementInTheOtherAccount)
{
    const std::int32_t R = movimento(bancoA, "C", "100.00", 901);
    TClassBancoMovimento r;
    ASSERT_TRUE(ler(R, r));
    TTransferenciaBancaria t(movimentos, consulta);
    ASSERT_TRUE(t.Compensar(r, bancoB));
    EXPECT_EQ(daConta(bancoA), std::vector<std::int32_t>{R});
    ASSERT_EQ(daConta(bancoB).size(), 1u);
    TClassBancoMovimento c;
    ASSERT_TRUE(ler(daConta(bancoB)[0], c));
    EXPECT_EQ(c.Credito_Debito, "D");
    EXPECT_EQ(c.Descricao, "Compensação de Pagamento Registro : 901");
    ASSERT_TRUE(ler(R, r));
    EXPECT_EQ(r.TransferenciaBancoMovimento_Ref, c.Referencia);
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), valor("100.00"));
    EXPECT_EQ(bancos.SaldoDaConta(bancoB), valor("-100.00"));
}

TEST_F(Financeiro, AFailedWriteLeavesNoHalfTransferBehind)
{
    using qv::server::Fault;
    struct Caso {
        const char* nome;
        std::vector<Fault> falhas;
    } casos[] = {
        // The first insert goes through, the second fails.
        {"segunda inclusão", {Fault{Fault::Kind::Delay, "PUT", "BancoMovimento", 1, {}, 200, {}},
                              Fault{Fault::Kind::Status500, "PUT", "BancoMovimento", 1, {}, 200, {}}}},
        // Both inserts go through, linking the source fails.
        {"vínculo", {Fault{Fault::Kind::Status500, "POST", "BancoMovimento", 1, {}, 200, {}}}},
    };
    const std::int32_t R = movimento(bancoA, "C", "100.00", 902);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravador->Limpar();
        TClassBancoMovimento r;
        ASSERT_TRUE(ler(R, r));
        for (const Fault& f : c.falhas) servidor->injectFault(f);
        TTransferenciaBancaria t(movimentos, consulta);
        EXPECT_FALSE(t.Transferir(r, bancoB));
        servidor->clearFaults();
        EXPECT_EQ(daConta(bancoA), std::vector<std::int32_t>{R});
        EXPECT_TRUE(daConta(bancoB).empty());
        ASSERT_TRUE(ler(R, r));
        EXPECT_EQ(r.TransferenciaBancoMovimento_Ref, 0);
        EXPECT_EQ(bancos.SaldoDaConta(bancoA), valor("100.00"));
        ASSERT_FALSE(textos().empty());
        EXPECT_EQ(textos().back(), "Transferência não concluída. Nenhum movimento foi alterado.");
    }

    // A rollback delete that fails is named.
    gravador->Limpar();
    TClassBancoMovimento r;
    ASSERT_TRUE(ler(R, r));
    servidor->injectFault(Fault{Fault::Kind::Status500, "POST", "BancoMovimento", 1, {}, 200, {}});
    servidor->injectFault(Fault{Fault::Kind::Status500, "DELETE", "BancoMovimento", 1, {}, 200, {}});
    TTransferenciaBancaria t(movimentos, consulta);
    EXPECT_FALSE(t.Transferir(r, bancoB));
    servidor->clearFaults();
    ASSERT_EQ(daConta(bancoB).size(), 1u);   // the entry in B was deleted first and failed
    const std::string restante = std::to_string(daConta(bancoB)[0]);
    EXPECT_NE(textos().back().find("Os movimentos " + restante + " foram gravados"), std::string::npos) << textos().back();
}

TEST_F(Financeiro, UndoNamesTheMovementsItCouldNotDelete)
{
    const std::int32_t R = movimento(bancoA, "D", "50.00", 903);
    TClassBancoMovimento r;
    ASSERT_TRUE(ler(R, r));
    TTransferenciaBancaria t(movimentos, consulta);
    ASSERT_TRUE(t.Transferir(r, bancoB));
    servidor->injectFault(qv::server::Fault{qv::server::Fault::Kind::Status500, "DELETE", "BancoMovimento", 1, {}, 200, {}});
    const std::string m = t.Desfazer(R);
    EXPECT_EQ(m.rfind("Erro ao recuperar Transferencia/Compensação (movimentos não excluídos: ", 0), 0u) << m;
    EXPECT_EQ(daConta(bancoB).size() + daConta(bancoA).size(), 2u);   // R and the one left
}

TEST_F(Financeiro, ReconcileTogglesAndChecksTheCompany)
{
    const std::int32_t R = movimento(bancoA, "C", "10.00");
    TClassBancoMovimento r;
    ASSERT_TRUE(movimentos.MarcarConferido(std::to_string(R), true));
    ASSERT_TRUE(ler(R, r));
    EXPECT_TRUE(r.Conferido);
    ASSERT_TRUE(movimentos.MarcarConferido(std::to_string(R), false));
    ASSERT_TRUE(ler(R, r));
    EXPECT_FALSE(r.Conferido);

    sessao.RefCliente = demo.companyRef + 1;   // another company in the path
    EXPECT_FALSE(movimentos.MarcarConferido(std::to_string(R), true));
    sessao.RefCliente = demo.companyRef;
    ASSERT_TRUE(ler(R, r));
    EXPECT_FALSE(r.Conferido);
}
