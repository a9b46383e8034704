// Classification of one item from the taxation rules, in server mode and on the local mirrors.
#include "uAbaNotaFiscalTeste.h"
#include "uConfigG.h"
#include "uDmMinhaEmpresa.h"

namespace {

class TributacaoItemTeste : public AbaNotaFiscalTeste {
protected:
    void SetUp() override
    {
        AbaNotaFiscalTeste::SetUp();
        // MG: regular and non-contributor columns that tell the two ICMS paths apart.
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "MG"}, {"cst_Icms", "000"}, {"icms", 12},
                                    {"mva", 40}, {"fcp", 1}, {"cBenef", "MG800001"}, {"cst_ICMS_Nao_Contribuinte", "020"},
                                    {"icms_Nao_Contribuinte", 18}, {"cBenef_Nao_Contribuinte", "MG800002"},
                                    {"status", "Ativo"}});
        // PR: two live rows and a deleted one of higher reference.
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "PR"}, {"cst_Icms", "000"}, {"icms", 12},
                                    {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "PR"}, {"cst_Icms", "000"}, {"icms", 15},
                                    {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "PR"}, {"cst_Icms", "000"}, {"icms", 99},
                                    {"status", " excluido "}});
        Inserir("tributacao_Item", {{"tributacao_Ref", trib060_}, {"estado", "PR"}, {"cst_Icms", "060"}, {"icms", 0},
                                    {"status", "Ativo"}});
        // GO: the state row's CST left blank overrides the rule's "000".
        Inserir("tributacao_Item", {{"tributacao_Ref", trib000_}, {"estado", "GO"}, {"cst_Icms", ""}, {"icms", 17},
                                    {"status", "Ativo"}});
        // IBS rates of those states (RJ has none).
        Inserir("TributacaoIBS_Estado", {{"tributacaoIBS_Ref", ibs_}, {"estado", "MG"}, {"aliquota", 0.12},
                                         {"reducaoBase", 5}, {"status", "Ativo"}});
        for (const char* uf : {"GO", "PR"})
            Inserir("TributacaoIBS_Estado", {{"tributacaoIBS_Ref", ibs_}, {"estado", uf}, {"aliquota", 0.1}, {"status", "Ativo"}});
        NovoRegistro("C", "IT", 100);
        Item(101, 1, 100);
    }

    // A record of model `modelo` set up for the state `uf` (no recipient set-up), ready to classify.
    TRegistroNotaFiscal& Preparar(const std::string& modelo, const std::string& uf, bool baseLocal = false)
    {
        TRegistroNotaFiscal& a = Aba(baseLocal);
        if (baseLocal) CarregarEspelhos(a);
        a.ConfigurarNotaFiscal("C", "IT", modelo, "");
        qv::MemTable& nf = Registro().TabelaNotaFiscal();
        nf.edit();
        nf["Estado"].setAsString(uf);
        nf.post();
        a.Estado.vUFEmpresaEmissor = uf;
        Registro().TabelaItem().first();
        return a;
    }
};

struct CasoIcms {
    const char* nome;
    const char* inscEstadual;
    const char* consumidor;
    bool forcarDifal;
    bool regular;
};

}  // namespace

TEST_F(TributacaoItemTeste, CaminhoDoIcmsPorInscricaoConsumidorEDifalForcado)
{
    const CasoIcms casos[] = {
        {"contribuinte normal", "0623079040081", "0 - Normal", false, true},
        {"contribuinte consumidor final", "0623079040081", "1 - Consumidor Final", false, false},
        {"contribuinte consumidor final com DIFAL forcado", "0623079040081", "1 - Consumidor Final", true, true},
        {"isento normal", "Isento", "0 - Normal", false, true},
        {"isento consumidor final", "Isento", "1 - Consumidor Final", false, false},
        {"nao contribuinte normal em NF-e", "Não Contribuinte", "0 - Normal", false, true},
        {"sem inscricao consumidor final", "", "1 - Consumidor Final", false, false},
        // Compared exactly: a lower-case "isento" counts as a registration.
        {"isento minusculo consumidor final forcado", "isento", "1 - Consumidor Final", true, true},
    };
    TRegistroNotaFiscal& a = Preparar("55", "MG");
    for (const CasoIcms& c : casos) {
        SCOPED_TRACE(c.nome);
        a.Estado.InscEstadualCliente = c.inscEstadual;
        a.Estado.cbxTipoConsumidor.Selecionar(c.consumidor);
        a.Estado.isForcarDifal = c.forcarDifal;
        Registro().TabelaItem().first();
        ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
        Registro().TabelaItem().post();
        EXPECT_EQ(ItemTexto(1, "Cst_Icms"), c.regular ? "000" : "020");
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), c.regular ? 12 : 18);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Mva"), c.regular ? 40 : 0);
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Fcp"), c.regular ? 1 : 0);
        EXPECT_EQ(ItemTexto(1, "CBenef"), c.regular ? "MG800001" : "MG800002");
        EXPECT_EQ(ItemTexto(1, "Cst_Ipi"), "53");
    }
}

TEST_F(TributacaoItemTeste, NfceUsaAUfDoEmitenteSemIpiNemSt)
{
    TRegistroNotaFiscal& a = Preparar("65", "MG");
    a.Estado.InscEstadualCliente = "0623079040081";
    a.Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
    // The SP row (issuer's state), non-contributor columns, no IPI, no ST.
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "000");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 18);
    EXPECT_EQ(ItemTexto(1, "Cst_Ipi"), "");
    EXPECT_EQ(ItemTexto(1, "CEnq_IPI"), "");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms_St"), 0);
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP");
}

TEST_F(TributacaoItemTeste, ColunaDoEstadoVenceMesmoEmBrancoEUfAusenteFalha)
{
    TRegistroNotaFiscal& a = Preparar("55", "GO");
    a.Estado.InscEstadualCliente = "0623079040081";
    a.Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
    EXPECT_EQ(ItemTexto(1, "Cst_Icms"), "");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 17);

    // A blank invoice state takes the tab's destination state; both blank fail.
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    nf["Estado"].setAsString("");
    nf.post();
    a.Estado.vUFEmpresaEmissor = "BA";
    Registro().TabelaItem().first();
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 7);
    a.Estado.vUFEmpresaEmissor = "";
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }), "UF para calculo de ICMS e IBS/CBS nao informada");

    // A state without a row of the rule.
    a.Estado.vUFEmpresaEmissor = "AM";
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }),
              "Tributacao " + std::to_string(trib000_) + " sem configuracao ativa para a UF AM");
}

TEST_F(TributacaoItemTeste, DuasLinhasVivasVenceAMaiorEExcluidaNuncaEscolhidaNosDoisModos)
{
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "espelho" : "servidor");
        if (local) {
            aba_.reset();
            BaseLocal();
        }
        TRegistroNotaFiscal& a = Preparar("55", "PR", local);
        a.Estado.InscEstadualCliente = "0623079040081";
        a.Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
        ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0)) << Mensagens();
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 15);
        // The same through the per-pass index of an NF-e pass.
        a.FIndiceTributacaoItem = std::make_unique<std::map<std::string, std::int64_t>>();
        Registro().TabelaItem().first();
        ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 15);
        a.FIndiceTributacaoItem.reset();
        // The same in a whole pass over items of two rules, whose rules and state rows the
        // mirrors give at once.
        Item(103, 1, 10);
        ASSERT_NO_THROW(a.ConfigurarTributacaoProduto()) << Mensagens();
        EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 15);
        EXPECT_EQ(ItemTexto(2, "Cst_Icms"), "060");
    }
}

TEST_F(TributacaoItemTeste, EspelhoLocalUsaValoresLigadosNaoTextoColadoNoSql)
{
    BaseLocal();
    TRegistroNotaFiscal& a = Preparar("55", "'1", true);
    a.Estado.InscEstadualCliente = "0623079040081";
    a.Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
    // The quote is a value of the comparison: no row, the Part's message, the mirror intact.
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }),
              "Tributacao " + std::to_string(trib000_) + " sem configuracao ativa para a UF '1");
    EXPECT_EQ(a.DmTributacaoItem().AbrirConsultaLocal(73, {}, "")->recordCount(), 11);
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    nf["Estado"].setAsString("BA");
    nf.post();
    Registro().TabelaItem().first();
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Icms"), 7);
}

TEST_F(TributacaoItemTeste, IbsCbsNoEspelhoCaiNaRegraDeQualquerUfMasExigeAliquotaDaUf)
{
    BaseLocal();
    // A state reduction with a blank municipal one is copied to it.
    Atualizar("TributacaoIBS", ibs_, {{"reducaoBaseIBS_Estado", 10}, {"reducaoBaseIBS_Municipio", 0}});
    TRegistroNotaFiscal& a = Preparar("55", "MG", true);
    a.Estado.InscEstadualCliente = "0623079040081";
    a.Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
    // The rule's row is stored for SP; MG finds it by reference alone and takes MG's rate.
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0)) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "ClassTrib"), "000001");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "AliquotaIBS_Estado"), 0.12);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "ReducaoBaseIBS_Estado"), 5);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "ReducaoBaseIBS_Municipio"), 5);
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Aliquota_CBS"), 0.9);

    // RJ has a per-state taxation row but no IBS rate.
    qv::MemTable& nf = Registro().TabelaNotaFiscal();
    nf.edit();
    nf["Estado"].setAsString("RJ");
    nf.post();
    Registro().TabelaItem().first();
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }),
              "Tributacao IBS/CBS " + std::to_string(ibs_) + " sem aliquota cadastrada para a UF RJ");
}

TEST_F(TributacaoItemTeste, ReferenciaIbsZeroMantemOsCamposAnteriores)
{
    TRegistroNotaFiscal& a = Preparar("55", "BA");
    Atualizar("produto", produtos_.at(101), {{"tributacaoIBS_Ref", 0}});
    qv::MemTable& i = Registro().TabelaItem();
    i.first();
    i.edit();
    i["ClassTrib"].setAsString("999999");
    i["Aliquota_CBS"].setAsFloat(0.5);
    i.post();
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0));
    EXPECT_EQ(ItemTexto(1, "ClassTrib"), "999999");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Aliquota_CBS"), 0.5);
}

TEST_F(TributacaoItemTeste, FalhasComOsTextosDoCadastro)
{
    TRegistroNotaFiscal& a = Preparar("55", "BA");
    const std::string p101 = std::to_string(produtos_.at(101));
    // A rule without the PIS exit CST on an outgoing record.
    Atualizar("tributacao", trib000_, {{"cst_Pis_Sai", ""}});
    a.DmTributacao().Tabela().close();
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }),
              "Tributacao " + std::to_string(trib000_) + " sem Cst_Pis_Sai na base local");
    // A product without rule, and one that does not exist.
    Atualizar("produto", produtos_.at(101), {{"tributacao_Ref", 0}});
    a.DmProduto().RTabela(1, 17, true)->close();
    Registro().TabelaItem().first();
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }), "Produto " + p101 + " sem Tributacao_Ref na base local");
    qv::MemTable& i = Registro().TabelaItem();
    i.first();
    i.edit();
    i["Produto_Ref"].setAsInteger(4242);
    i.post();
    EXPECT_EQ(Erro([&] { a.AjustarDadosTributariosItem(0, 0); }), "Produto 4242 nao encontrado na tabela local de produtos");
}

TEST_F(TributacaoItemTeste, NotaDeServicoSemLinhaDaUfUsaARegraComAUfDoEmitente)
{
    Atualizar("tributacao", trib000_, {{"cstPisServico", "06"}, {"pisServico", 0.65}, {"cstCofinsServico", "06"},
                                       {"cofinsServico", 3}, {"iss", 5}, {"tipoTributacao", "Serviço"}});
    TRegistroNotaFiscal& a = Preparar("SE", "AM");
    ASSERT_NO_THROW(a.AjustarDadosTributariosItem(0, 0)) << Mensagens();
    EXPECT_EQ(ItemTexto(1, "Cst_Pis"), "06");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Pis"), 0.65);
    EXPECT_EQ(ItemTexto(1, "Cst_Cofins"), "06");
    EXPECT_DOUBLE_EQ(ItemNumero(1, "Iss"), 5);
    EXPECT_EQ(ItemTexto(1, "TipoTributacao"), "Serviço");
}

TEST_F(TributacaoItemTeste, EmitenteSemUfNoEspelhoSincronizaPeloServidorOuPara)
{
    BaseLocal();
    auto linhas = servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {});
    const std::int64_t minha = Json::parse(linhas.at(0)).at("referencia").get<std::int64_t>();
    Atualizar("minhaempresa", minha, {{"uf", ""}});
    TRegistroNotaFiscal& a = Aba(true);

    // Without the offline base's check (the default answers false) the set-up stops.
    EXPECT_EQ(Erro([&] { a.CarregarUfEmitente(); }),
              "Cadastro Minha Empresa ausente ou sem UF na base utilizada. Conecte ao servidor e sincronize Minha Empresa "
              "antes de calcular a nota fiscal.");

    // The installed check makes the issuer whole (here: the server's row completed) and reloads.
    int chamadas = 0;
    DefinirGarantirEmitenteLocal([&](TDmMinhaEmpresa& dm) {
        ++chamadas;
        Atualizar("minhaempresa", minha, {{"uf", "SP"}});
        return dm.Buscar("");
    });
    ASSERT_NO_THROW(a.CarregarUfEmitente());
    DefinirGarantirEmitenteLocal({});
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP");
}

// The tab lives as long as the record screen: once the own company is saved, the next
// computation reads its state and regime again instead of the row read before.
TEST_F(TributacaoItemTeste, EmitenteLidoDeNovoDepoisDeGravadaAMinhaEmpresa)
{
    auto linhas = servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {});
    const std::int64_t minha = Json::parse(linhas.at(0)).at("referencia").get<std::int64_t>();
    TRegistroNotaFiscal& a = Aba();
    ASSERT_NO_THROW(a.CarregarUfEmitente());
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP");
    Atualizar("minhaempresa", minha, {{"uf", "MG"}, {"regime", "Simples Nacional"}});
    ASSERT_NO_THROW(a.CarregarUfEmitente());
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "SP") << "the row read before stands until the company is saved";
    NotificarDadosEmpresaAlterados();   // what saving "Minha Empresa" does
    ASSERT_NO_THROW(a.CarregarUfEmitente());
    EXPECT_EQ(a.Estado.vUFEmpresaEmitente, "MG");
    EXPECT_EQ(a.DmMinhaEmpresa().Tabela().field("Regime").asString(), "Simples Nacional");
}
