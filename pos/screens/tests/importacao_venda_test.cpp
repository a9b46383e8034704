// "Importar Venda": a stored sale picked, locked for the operator and loaded into the sale
// screen; the checks that refuse it; the lock released by the next reset.
#include "uCaixoraTeste.h"

#include "uBaseLocal.h"
#include "uImpressaoVenda.h"
#include "uVendaPDV.h"

namespace {

class ImportacaoPDV : public CaixoraPDV {
protected:
    // A stored sale of one or two installments and one item of `valor`; the installments
    // carry their order (the first row's key) as the server stores them.
    std::int64_t VendaGuardada(std::int64_t cliente, double valor, const nlohmann::json& primeira = {},
                               const nlohmann::json& segunda = nullptr, bool comPedido = true)
    {
        const auto& t = *qv::server::findTable("registro");
        qv::server::Author a;
        a.company = demo_.companyRef;
        a.user = demo_.userRef;
        auto linha = [&](const nlohmann::json& extras, int numero, double parte) {
            nlohmann::json r = {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"origem", "PDV"}, {"executado", "Não"},
                                {"valor", parte}, {"valorTotal", parte}, {"valorOriginal", parte}, {"empresa_Ref", cliente},
                                {"numeroParcela", numero}, {"tipoDocumento_Desc", "Dinheiro"}, {"descricao", "Venda PDV"},
                                {"movimentaEstoque", "Sim"}, {"movimentaFinanceiro", "Sim"}, {"estoque_Ref", 1}};
            for (auto& [k, v] : extras.items()) r[k] = v;
            return servidor_->records().insert(a, t, r);
        };
        const double primeiraParte = segunda.is_null() ? valor : valor / 2;
        const std::int64_t ref = linha(primeira, 1, primeiraParte);
        if (comPedido) servidor_->records().update(a, t, ref, {{"parcela_Ref", ref}});
        if (!segunda.is_null()) {
            const std::int64_t r2 = linha(segunda, 2, valor - primeiraParte);
            servidor_->records().update(a, t, r2, {{"parcela_Ref", ref}});
        }
        servidor_->records().insert(a, *qv::server::findTable("registro_item"),
                                    {{"registro_Ref", ref}, {"produto_Ref", produto_}, {"produto_Desc", "CAFE 500G"},
                                     {"itemSequencial", 1}, {"quantidade", 1}, {"valorUnitario", valor},
                                     {"valorTotal", valor}, {"unidade", "UN"}});
        return ref;
    }
    // The next pick answers this row of the list (origin, its order, its key).
    void Escolher(const std::string& origem, std::int32_t parcela, std::int32_t referencia)
    {
        TfrmPDV::EscolherVenda() = [=](TfrmPDV&, TfrmPDV::TVendaEscolhida& v) {
            v = {origem, parcela, referencia};
            return true;
        };
    }
    bool Livre(std::int64_t ref, std::int32_t outroUsuario = 999)
    {
        return servidor_->locks().isFree(demo_.companyRef, "registro", ref, outroUsuario);
    }
    void Preparar()
    {
        cliente_ = Cliente("Cliente da Venda Guardada");
        produto_ = Produto("CAFE 500G", 20, "7893");
        Forma("Dinheiro");
        ASSERT_NO_FATAL_FAILURE(Iniciar());
        NovaVenda();
    }
    std::int64_t cliente_ = 0, produto_ = 0;
};

} // namespace

TEST_F(ImportacaoPDV, CarregaTravaELiberaNaNovaVendaEAoImportarOutra)
{
    ASSERT_NO_FATAL_FAILURE(Preparar());
    const std::int64_t a = VendaGuardada(cliente_, 120);
    const std::int64_t b = VendaGuardada(cliente_, 45.5);

    // A picked row without its order is loaded by its own key.
    Escolher("PDV", 0, static_cast<std::int32_t>(a));
    Janela()->btnMenuImportarVEndaClick();
    TfrmPDV& v = *Venda();
    EXPECT_EQ(Janela()->TelaAtiva(), &v);
    EXPECT_EQ(v.RegistroRefImportado, a) << Mensagens();
    EXPECT_EQ(v.TotalVenda(), Currency(120));
    EXPECT_DOUBLE_EQ(v.ValorInicialRegistroAtual, 120);   // the credit check's base
    EXPECT_EQ(v.lblTotalValor->text().toStdString(), "120,00");
    EXPECT_EQ(v.fRegistroProduto->TabelaItens().recordCount() >= 1, true);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_TRUE(v.lytPrincipal->isEnabled());
    // Another terminal's user cannot take it while it is loaded here.
    EXPECT_FALSE(Livre(a));

    // A second import releases the first before locking the second.
    Escolher("PDV", static_cast<std::int32_t>(b), static_cast<std::int32_t>(b));
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_EQ(v.RegistroRefImportado, b);
    EXPECT_TRUE(Livre(a));
    EXPECT_FALSE(Livre(b));
    EXPECT_DOUBLE_EQ(v.ValorInicialRegistroAtual, 45.5);

    // Cancelling the pick keeps the sale and its lock.
    TfrmPDV::EscolherVenda() = [](TfrmPDV&, TfrmPDV::TVendaEscolhida&) { return false; };
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_EQ(v.RegistroRefImportado, b);
    EXPECT_FALSE(Livre(b));

    // "Nova Venda" releases it.
    Janela()->btnMenuVendaClick();
    EXPECT_EQ(v.RegistroRefImportado, 0);
    EXPECT_TRUE(Livre(b));
    EXPECT_DOUBLE_EQ(v.ValorInicialRegistroAtual, 0);
    EXPECT_EQ(v.TotalVenda(), Currency());

    // A sale stored without its order (Parcela_Ref 0) is read, locked and loaded by its own key.
    const std::int64_t semPedido = VendaGuardada(cliente_, 33.3, {}, nullptr, false);
    Escolher("PDV", 0, static_cast<std::int32_t>(semPedido));
    gravador_->Limpar();
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_EQ(v.RegistroRefImportado, semPedido) << Mensagens();
    EXPECT_TRUE(gravador_->Mensagens().empty()) << Mensagens();
    EXPECT_FALSE(Livre(semPedido));
    EXPECT_EQ(v.TotalVenda(), Currency::parse("33.30"));
}

TEST_F(ImportacaoPDV, VendasQueNaoPodemSerImportadas)
{
    ASSERT_NO_FATAL_FAILURE(Preparar());
    TfrmPDV& v = *Venda();
    const struct {
        const char* nome;
        nlohmann::json primeira, segunda;
        const char* origemEscolhida;
        const char* mensagem;
    } casos[] = {
        {"parcela executada", {}, {{"executado", "SIM"}}, "PDV",
         "Para importar pedido não podem haver parcelas executadas. Recupere todas as parcelas para importar o pedido."},
        {"nota vinculada", {{"notaFiscal_Ref", 77}}, nullptr, "PDV", "Pedido com NF vinculada. Não pode ser importado."},
        {"fechamento de conta na linha", {}, {{"origem", " transferencia"}}, "PDV",
         "Fechamento de conta nao pode ser importado pelo PDV. Utilize a tela de registros do Talvora."},
        {"fechamento de conta escolhido", {{"origem", "Transferencia"}}, nullptr, "Transferencia",
         "Fechamento de conta nao pode ser importado pelo PDV. Utilize a tela de registros do Talvora."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int64_t ref = VendaGuardada(cliente_, 30, c.primeira, c.segunda);
        gravador_->Limpar();
        Escolher(c.origemEscolhida, static_cast<std::int32_t>(ref), static_cast<std::int32_t>(ref));
        Janela()->btnMenuImportarVEndaClick();
        ASSERT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
        EXPECT_EQ(gravador_->Mensagens()[0].Texto, c.mensagem);
        EXPECT_EQ(v.RegistroRefImportado, 0);
        EXPECT_TRUE(Livre(ref));   // the lock just taken is released again
        EXPECT_EQ(v.TotalVenda(), Currency());
        EXPECT_TRUE(v.lytPrincipal->isEnabled());
    }

    // Held by another user: refused as in use.
    const std::int64_t presa = VendaGuardada(cliente_, 10);
    ASSERT_TRUE(servidor_->locks().lock(demo_.companyRef, "registro", presa, 999, 0));
    gravador_->Limpar();
    Escolher("PDV", static_cast<std::int32_t>(presa), static_cast<std::int32_t>(presa));
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_TRUE(Mostrou("Registro não pode ser importado. Sendo utilizado por outro usuário.")) << Mensagens();
    EXPECT_EQ(v.RegistroRefImportado, 0);

    // The server does not answer: said so, never "in use"; nothing is read from the mirror.
    const std::int64_t outra = VendaGuardada(cliente_, 10);
    ServidorParado();
    gravador_->Limpar();
    Escolher("PDV", static_cast<std::int32_t>(outra), static_cast<std::int32_t>(outra));
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_TRUE(Mostrou("Servidor indisponível. Importação não permitida.")) << Mensagens();
    EXPECT_FALSE(Mostrou("Sendo utilizado"));
    EXPECT_EQ(v.RegistroRefImportado, 0);
    ServidorDeVolta();
    EXPECT_TRUE(Livre(outra));
}

// A stored sale taken over and saved: without the server it is refused and kept (stored offline
// the queue would bring it back as a new sale); with the server it is saved again as the same
// record, its quote link cleared.
TEST_F(ImportacaoPDV, VendaImportadaSoSeGravaComOServidor)
{
    InstalarGravacaoVendaPDV();
    ASSERT_NO_FATAL_FAILURE(Preparar());
    const std::int64_t ref = VendaGuardada(cliente_, 120, {{"orcamento_Ref", 77}});
    Escolher("PDV", static_cast<std::int32_t>(ref), static_cast<std::int32_t>(ref));
    Janela()->btnMenuImportarVEndaClick();
    TfrmPDV& v = *Venda();
    ASSERT_EQ(v.RegistroRefImportado, ref) << Mensagens();
    v.Impressao->Imprimir = [](const std::string&, bool, bool) {};
    for (int passo = 0; passo < 3; ++passo) Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiParcela) << Mensagens();

    ServidorParado();
    gravador_->Limpar();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrou(qv::pdv::kMsgImportadaSemServidor)) << Mensagens();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.RegistroRefImportado, ref);
    {
        auto st = GetBaseLocal()->Conexao().prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 'OfflineSyncQueue'");
        ASSERT_TRUE(st.step());
        if (st.columnInt64(0) > 0) {
            auto n = GetBaseLocal()->Conexao().prepare("SELECT COUNT(*) FROM OfflineSyncQueue");
            ASSERT_TRUE(n.step());
            EXPECT_EQ(n.columnInt64(0), 0);
        }
    }

    ServidorDeVolta();
    gravador_->Limpar();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
    EXPECT_EQ(v.RegistroRefImportado, 0);
    int linhas = 0;
    for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro"), {})) {
        const auto j = nlohmann::json::parse(s);
        if (j.value("parcela_Ref", std::int64_t(0)) != ref) continue;
        ++linhas;
        EXPECT_EQ(j.value("orcamento_Ref", std::int64_t(-1)), 0);
    }
    EXPECT_EQ(linhas, 1);
}

// A stored sale whose items (or installments, or cost centres) cannot be read is not left on screen part-way:
// the cashier is told the sale was not imported, the lock just taken is released and the
// screen is a new, empty sale; with the server answering again the same sale imports whole.
TEST_F(ImportacaoPDV, VendaQueNaoSeLeInteiraNaoFicaPelaMetade)
{
    ASSERT_NO_FATAL_FAILURE(Preparar());
    TfrmPDV& v = *Venda();
    const std::int64_t ref = VendaGuardada(cliente_, 120);
    for (const char* rota : {"RegistroItem/", "Registro/excluido", "RegistroCentroCusto/"}) {
        SCOPED_TRACE(rota);
        Escolher("PDV", static_cast<std::int32_t>(ref), static_cast<std::int32_t>(ref));
        // The lock-taking read passes; the read of the part after it fails every try.
        const int antes = std::string(rota) == "Registro/excluido" ? 1 : 0;
        servidor_->injectFault(qv::server::Fault::status500("GET", rota, 0, antes));
        gravador_->Limpar();
        Janela()->btnMenuImportarVEndaClick();
        servidor_->clearFaults();
        EXPECT_TRUE(Mostrou(qv::pdv::kMsgImportacaoIncompleta)) << Mensagens();
        EXPECT_EQ(v.RegistroRefImportado, 0);
        EXPECT_TRUE(Livre(ref)) << Mensagens();
        EXPECT_EQ(v.TotalVenda(), Currency());
        EXPECT_EQ(v.fRegistroProduto->TabelaItens().recordCount() <= 1, true);   // the blank line only
    }
    gravador_->Limpar();
    Escolher("PDV", static_cast<std::int32_t>(ref), static_cast<std::int32_t>(ref));
    Janela()->btnMenuImportarVEndaClick();
    EXPECT_EQ(v.RegistroRefImportado, ref) << Mensagens();
    EXPECT_EQ(v.TotalVenda(), Currency(120));
}
