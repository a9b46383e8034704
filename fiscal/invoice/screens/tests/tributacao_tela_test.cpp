// The taxation rule screen against the stand-in server with its code tables: a goods rule with
// two states saved and read back for one state, the save checks, item removals held until the
// save, a failed item write that keeps the screen in edit, duplication and the revenue nature.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include <array>
#include <set>

#include "classTributacao.h"
#include "uConfigG.h"
#include "classTributacao_Item.h"
#include "fiscal_registry_routes.h"
#include "uFrmProduto.h"
#include "uEncaixeTela.h"
#include "uFrmTributacao.h"
#include "uTelasFiscais.h"
#include "uListViewPadrao.h"
#include "uCamposTela.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class TelaTributacao : public TfrmTributacao {
public:
    using TfrmTributacao::ValidarGravacao;
};

class TributacaoTelaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRegistryRoutes(s); }
    void TearDown() override
    {
        tela_.reset();
        TesteDadosServidor::TearDown();
    }

    void Abrir()
    {
        tela_ = std::make_unique<TelaTributacao>();
        tela_->resize(1100, 800);
        tela_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela_.get(), qv::teste::kLimiteEsperaMs));
        Buscar();
    }
    void Buscar()
    {
        tela_->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void Clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void Inserir()
    {
        Clicar(tela_->lblbtnInserir);
        ASSERT_TRUE(tela_->isEmInsersao);
    }
    void Alterar(std::int64_t ref)
    {
        tela_->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        Clicar(tela_->lblbtnAlterar);
        // the locked re-read answers asynchronously
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    // The item being edited gets these values (the inputs follow the table).
    void Item(const std::string& uf, const std::string& cst, double icms, const std::string& nc = "", double icmsNc = 0)
    {
        qv::MemTable& i = tela_->Itens();
        i.edit();
        i.field("Estado").setAsString(uf);
        i.field("Cst_Icms").setAsString(cst);
        i.field("Icms").setAsCurrency(Currency::fromDouble(icms));
        i.field("cst_ICMS_Nao_Contribuinte").setAsString(nc.empty() ? cst : nc);
        i.field("icms_Nao_Contribuinte").setAsCurrency(Currency::fromDouble(nc.empty() ? icms : icmsNc));
    }
    void NovoItem(const std::string& uf, const std::string& cst, double icms)
    {
        Clicar(tela_->lblbtnFiscalTributacao_ItemInserir);
        Item(uf, cst, icms);
    }
    void Regra(const char* campo, const std::string& valor)
    {
        qv::MemTable* t = tela_->DataSet();
        if (t->state() == qv::MemTable::State::Browse) t->edit();
        t->field(campo).setAsString(valor);
    }
    // The exit codes of PIS and COFINS a goods rule is saved with.
    void SaidaPisCofins()
    {
        Regra("Cst_Pis_Sai", "01");
        Regra("Cst_Cofins_Sai", "01");
    }
    void Gravar()
    {
        mensagens_->Responder(mrSim);
        Clicar(tela_->lblbtnGravar);
    }

    // The rule stored with its items (state/status), through other modules.
    std::int64_t SemearRegra(const std::string& descricao, const std::vector<std::pair<std::string, std::string>>& itens)
    {
        TDmTributacao regras;
        TDmTributacao_Item modulo;
        TClassTributacao t;
        t.Descricao = descricao;
        t.TipoTributacao = "Produto";
        t.Status = "Ativo";
        t.Cst_Pis_Sai = t.Cst_Cofins_Sai = "01";
        EXPECT_TRUE(regras.Incluir(t));
        for (const auto& [uf, status] : itens) {
            TClassTributacao_Item i;
            i.Tributacao_Ref = t.Referencia;
            i.Estado = uf;
            i.Cst_Icms = "000";
            i.Icms = Currency::fromDouble(18);
            i.cst_ICMS_Nao_Contribuinte = "000";
            i.icms_Nao_Contribuinte = Currency::fromDouble(18);
            i.Status = status;
            EXPECT_TRUE(modulo.Incluir(i)) << uf;
        }
        return t.Referencia;
    }
    std::set<std::string> EstadosNoServidor(std::int64_t regra)
    {
        TDmTributacao_Item modulo;
        std::set<std::string> r;
        if (!modulo.BuscarDaTributacao(static_cast<std::int32_t>(regra))) return r;
        for (modulo.Tabela().first(); !modulo.Tabela().eof(); modulo.Tabela().next())
            r.insert(modulo.Tabela().field("Estado").asString());
        return r;
    }
    std::set<std::string> EstadosNaTela()
    {
        std::set<std::string> r;
        qv::MemTable& i = tela_->Itens();
        if (i.state() != qv::MemTable::State::Browse) i.post();
        for (i.first(); !i.eof(); i.next()) r.insert(i.field("Estado").asString());
        return r;
    }
    void SelecionarEstado(const std::string& uf)
    {
        qv::MemTable& i = tela_->Itens();
        if (i.state() != qv::MemTable::State::Browse) i.post();
        int linha = 0;
        for (i.first(); !i.eof(); i.next(), ++linha)
            if (i.field("Estado").asString() == uf) break;
        tela_->SelecionarItem(linha);
        ASSERT_EQ(tela_->Itens().field("Estado").asString(), uf);
    }
    int RegrasNoServidor(const std::string& descricao)
    {
        TDmTributacao regras;
        if (!regras.Buscar("descricao=" + descricao + "&")) return 0;
        return regras.Tabela().recordCount();
    }

    std::unique_ptr<TelaTributacao> tela_;
};

} // namespace

TEST_F(TributacaoTelaTest, RegraDeProdutoComDoisEstadosGravadaLidaPorEstadoEDuplicada)
{
    Abrir();
    Inserir();
    // A new goods rule starts with the basic item: MG, "Inativo", its state fixed.
    ASSERT_EQ(tela_->Itens().recordCount(), 1);
    EXPECT_EQ(tela_->Itens().field("Estado").asString(), "MG");
    EXPECT_EQ(tela_->Itens().field("Status").asString(), "Inativo");
    EXPECT_FALSE(tela_->cbxTributacao_ItemEstado->isEnabled());
    Clicar(tela_->lblbtnFiscalTributacao_ItemExcluir);
    EXPECT_TRUE(Mostrou("Não Permitida exclusão de item básico com o seu estado.")) << Mensagens();
    EXPECT_EQ(tela_->Itens().recordCount(), 1);

    Regra("Descricao", "Revenda");
    SaidaPisCofins();
    Regra("Cst_Ipi", "50");
    Item("MG", "000", 18);
    NovoItem("SP", "010", 12);
    EXPECT_TRUE(tela_->cbxTributacao_ItemEstado->isEnabled());
    tela_->Itens().field("Mva").setAsCurrency(Currency::fromDouble(40));
    tela_->Itens().field("Icms_St").setAsCurrency(Currency::fromDouble(18));
    // SP's DIFAL by the double base, chosen on its row; the hint names the law it follows.
    EXPECT_NE(tela_->cbxTributacao_ItemBaseDupla->toolTip().indexOf(QStringLiteral("LC 190/2022")), -1);
    tela_->cbxTributacao_ItemBaseDupla->setCurrentText(QStringLiteral("Sim"));
    EXPECT_EQ(tela_->Itens().field("BaseDupla").asString(), "Sim");
    // SP's law charging a Simples seller's DIFAL and its margin typed as the published one: the
    // hints say which law and which formula.
    EXPECT_NE(tela_->cbxTributacao_ItemDifalSimples->toolTip().indexOf(QStringLiteral("ADI 5464")), -1);
    EXPECT_NE(tela_->cbxTributacao_ItemMvaOriginal->toolTip().indexOf(QStringLiteral("(1 - ALQ interestadual)")), -1);
    tela_->cbxTributacao_ItemDifalSimples->setCurrentText(QStringLiteral("Sim"));
    tela_->cbxTributacao_ItemMvaOriginal->setCurrentText(QStringLiteral("Sim"));
    EXPECT_EQ(tela_->Itens().field("DifalSimples").asString(), "Sim");
    EXPECT_EQ(tela_->Itens().field("MvaOriginal").asString(), "Sim");
    // SP relieving the ICMS of a Free Trade Zone sale (SUFRAMA) and taking it off the total; the
    // hint says how each CST works the amount out.
    EXPECT_NE(tela_->cbxTributacao_ItemMotivoDesoneracao->toolTip().indexOf(QStringLiteral("sem a desoneração menos o cobrado")), -1);
    // SP adjusting a Simples sender's margin by its own rule; the hint names the agreement.
    EXPECT_NE(tela_->cbxTributacao_ItemMvaAjustadaSimples->toolTip().indexOf(QStringLiteral("Convênio ICMS 142/2018")), -1);
    tela_->cbxTributacao_ItemMvaAjustadaSimples->setCurrentText(QStringLiteral("Sim"));
    EXPECT_EQ(tela_->Itens().field("MvaAjustadaSimples").asString(), "Sim");
    tela_->cbxTributacao_ItemMotivoDesoneracao->setCurrentText(QStringLiteral("7 - SUFRAMA"));
    tela_->cbxTributacao_ItemDeduzDesoneracao->setCurrentText(QStringLiteral("Sim"));
    EXPECT_EQ(tela_->Itens().field("MotivoDesoneracao").asString(), "7 - SUFRAMA");
    EXPECT_EQ(tela_->Itens().field("DeduzDesoneracao").asString(), "Sim");
    Gravar();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    const std::int64_t ref = tela_->DataSet()->field("Referencia").asInteger();
    ASSERT_GT(ref, 0);
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"MG", "SP"}));

    // Read for a state, the rule answers with that state's ICMS.
    TDmTributacao regras;
    ASSERT_TRUE(regras.Buscar("uf=SP&id=" + std::to_string(ref) + "&"));
    ASSERT_EQ(regras.Tabela().recordCount(), 1);
    EXPECT_EQ(regras.Tabela().field("Estado").asString(), "SP");
    EXPECT_EQ(regras.Tabela().field("Cst_Icms").asString(), "010");
    EXPECT_EQ(regras.Tabela().field("Icms").asCurrency(), Currency::fromDouble(12));
    EXPECT_EQ(regras.Tabela().field("Mva").asCurrency(), Currency::fromDouble(40));
    EXPECT_EQ(regras.Tabela().field("Cst_Ipi").asString(), "50");
    EXPECT_EQ(regras.Tabela().field("BaseDupla").asString(), "Sim");
    EXPECT_EQ(regras.Tabela().field("DifalSimples").asString(), "Sim");
    EXPECT_EQ(regras.Tabela().field("MvaOriginal").asString(), "Sim");
    EXPECT_EQ(regras.Tabela().field("MotivoDesoneracao").asString(), "7 - SUFRAMA");
    EXPECT_EQ(regras.Tabela().field("DeduzDesoneracao").asString(), "Sim");
    EXPECT_EQ(regras.Tabela().field("MvaAjustadaSimples").asString(), "Sim");
    ASSERT_TRUE(regras.Buscar("uf=MG&id=" + std::to_string(ref) + "&"));
    EXPECT_NE(regras.Tabela().field("BaseDupla").asString(), "Sim");   // MG kept the single base
    EXPECT_NE(regras.Tabela().field("DifalSimples").asString(), "Sim");
    EXPECT_NE(regras.Tabela().field("MvaOriginal").asString(), "Sim");
    EXPECT_EQ(regras.Tabela().field("MotivoDesoneracao").asString(), "");   // MG grants no relief
    EXPECT_NE(regras.Tabela().field("MvaAjustadaSimples").asString(), "Sim");

    // Duplication copies the rule with both states and selects the copy.
    mensagens_->Limpar();
    tela_->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
    mensagens_->Responder(mrSim);
    Clicar(tela_->btnDuplicarTributacao);
    EXPECT_TRUE(Mostrou("Duplicação da tributação efetuada com sucesso")) << Mensagens();
    EXPECT_TRUE(MostrouComo("Duplicação da tributação efetuada com sucesso", TTipoMensagem::Informacao));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled() && tela_->lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs));
    const std::int64_t selecionada = TListViewPadrao::TagItem(tela_->lvwListagem->currentItem());
    EXPECT_GT(selecionada, ref);
    EXPECT_EQ(EstadosNoServidor(selecionada), (std::set<std::string>{"MG", "SP"}));
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

// A new rule's basic item is the shop's own state, the row its sales in the state are taxed by
// (without a state of the company, MG as before); a further row starts at the list's first state.
TEST_F(TributacaoTelaTest, ItemBasicoComecaNoEstadoDaEmpresa)
{
    Abrir();
    for (const auto& [uf, basico] : {std::pair{"SP", "SP"}, std::pair{" ba ", "BA"}, std::pair{"", "MG"}}) {
        SCOPED_TRACE(uf);
        sessao_.Uf = uf;
        Inserir();
        ASSERT_EQ(tela_->Itens().recordCount(), 1);
        EXPECT_EQ(tela_->Itens().field("Estado").asString(), basico);
        EXPECT_EQ(tela_->Itens().field("Status").asString(), "Inativo");   // the basic item
        Item(basico, "102", 0);
        Clicar(tela_->lblbtnFiscalTributacao_ItemInserir);
        ASSERT_EQ(tela_->Itens().recordCount(), 2) << Mensagens();
        EXPECT_EQ(tela_->Itens().field("Estado").asString(), "AC");
        tela_->btnCancelarClick(nullptr);
        ASSERT_FALSE(tela_->isEmInsersao);
    }
}

TEST_F(TributacaoTelaTest, ChecagensDaGravacao)
{
    Abrir();
    struct Caso {
        const char* nome;
        std::vector<std::array<std::string, 3>> itens;   // state, ICMS code, rate
        std::string cstIpi, cEnq, pisSaida, mensagem, cEnqGravado;
    };
    const Caso casos[] = {
        {"estado repetido", {{"MG", "000", "18"}, {"SP", "000", "18"}, {"SP", "000", "12"}}, "", "", "",
         "O estado SP esta repetido nesta tributacao.", ""},
        {"estado em minúsculas", {{"MG", "000", "18"}, {"sp", "000", "12"}}, "", "", "", "", ""},
        {"estado inexistente", {{"MG", "000", "18"}, {"XX", "000", "12"}}, "", "", "",
         "Informe um estado valido para o item de tributacao.", ""},
        {"cEnq 1 com CST 04", {{"MG", "000", "18"}}, "04", "1", "", "", "001"},
        {"cEnq 350 com CST 02", {{"MG", "000", "18"}}, "02", "350", "", "", "350"},
        {"cEnq 360 com CST 02", {{"MG", "000", "18"}}, "02", "360", "", "cEnq inexistente na tabela de enquadramento legal do IPI.", ""},
        {"cEnq 1a", {{"MG", "000", "18"}}, "04", "1a", "", "O cEnq deve conter ate tres digitos numericos.", ""},
        {"CST IPI 02 sem cEnq", {{"MG", "000", "18"}}, "02", "", "", "Informe o enquadramento legal do IPI (cEnq) para o CST 02.", ""},
        {"CST IPI 50 sem cEnq", {{"MG", "000", "18"}}, "50", "", "", "", ""},
        {"ICMS 090 sem alíquota", {{"MG", "090", "0"}}, "", "", "", "", ""},
        {"ICMS 000 sem alíquota", {{"MG", "000", "0"}}, "", "", "", "Informe a aliquota de ICMS do estado MG (CST 000).", ""},
        {"CST ICMS fora da tabela", {{"MG", "099", "0"}}, "", "", "", "Erro nos dados tributários", ""},
        {"CST PIS fora da tabela", {{"MG", "000", "18"}}, "", "", "10", "Erro nos dados tributários", ""},
        {"ST sem MVA", {{"MG", "010", "18"}}, "", "", "", "Para este CST o MVA precisa estar preenchido", ""},
    };
    for (const Caso& c : casos) {
        Inserir();
        Regra("Descricao", "Regra");
        Regra("Cst_Ipi", c.cstIpi);
        Regra("CEnq_IPI", c.cEnq);
        SaidaPisCofins();
        if (!c.pisSaida.empty()) Regra("Cst_Pis_Sai", c.pisSaida);
        for (std::size_t k = 0; k < c.itens.size(); ++k) {
            const auto& [uf, cst, icms] = c.itens[k];
            if (k == 0) Item(uf, cst, std::stod(icms));
            else NovoItem(uf, cst, std::stod(icms));
        }
        EXPECT_EQ(tela_->ValidarGravacao(), c.mensagem) << c.nome << "\n" << Mensagens();
        if (!c.cEnqGravado.empty()) {
            EXPECT_EQ(tela_->DataSet()->field("CEnq_IPI").asString(), c.cEnqGravado) << c.nome;
        }
        tela_->btnCancelarClick(nullptr);
        ASSERT_FALSE(tela_->isEmInsersao) << c.nome;
    }
    // A service rule needs only its description and writes no items.
    Inserir();
    Regra("Descricao", "Consultoria");
    tela_->cbxTipoTributacao->setCurrentIndex(1);
    Regra("TipoTributacao", "Serviço");
    Item("XX", "", 0);
    EXPECT_EQ(tela_->ValidarGravacao(), "");
    Gravar();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    EXPECT_TRUE(EstadosNoServidor(tela_->DataSet()->field("Referencia").asInteger()).empty());
    // An empty description is refused first.
    Inserir();
    EXPECT_EQ(tela_->ValidarGravacao(), "Informe a descricao da tributacao.");
}

// An exempt, untaxed or suspended code charges no ICMS of its own, but keeps the rate of the
// operation that would have owed it: the relief (vICMSDeson of ICMS30/ICMS40) is worked out from
// it. The input stays open, named as the rate of the relief, and is asked for once a motive is given.
TEST_F(TributacaoTelaTest, CodigoIsentoGuardaAAliquotaDaDesoneracao)
{
    Abrir();
    struct Caso {
        const char* nome;
        const char* cst;
        double icms;
        const char* motivo;
        const char* mensagem;
        double guardada;   // the rate the state's row keeps
        const char* rotulo;
    };
    const char* kSemAliquota = "Para a desoneração deste CST informe em \"% Icms da Desoneração\" a alíquota do ICMS que a "
                               "operação deveria sem a desoneração";
    const Caso casos[] = {
        {"Zona Franca CST 040 a 7 %", "040", 7, "7 - SUFRAMA", "", 7, "% Icms da Desoneração"},
        {"CST 041 a 18 %", "041", 18, "9 - Outros", "", 18, "% Icms da Desoneração"},
        {"CST 050 a 12 %", "050", 12, "9 - Outros", "", 12, "% Icms da Desoneração"},
        {"CST 040 com motivo e sem alíquota", "040", 0, "7 - SUFRAMA", kSemAliquota, 0, "% Icms da Desoneração"},
        {"CST 040 sem motivo nem alíquota", "040", 0, "", "", 0, "% Icms da Desoneração"},
        {"CST 000 tributada", "000", 18, "", "", 18, "% Icms"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Inserir();
        Regra("Descricao", "Regra");
        SaidaPisCofins();
        Item("MG", c.cst, c.icms);
        tela_->cbxTributacao_ItemMotivoDesoneracao->setCurrentText(QString::fromUtf8(c.motivo));
        EXPECT_EQ(tela_->ValidarGravacao(), c.mensagem) << Mensagens();
        EXPECT_EQ(tela_->Itens().field("Icms").asCurrency(), Currency::fromDouble(c.guardada));
        QLineEdit* icms = tela_->Entrada(QStringLiteral("edtTributacao_ItemIcms"));
        ASSERT_NE(icms, nullptr);
        EXPECT_TRUE(icms->isEnabled());
        auto* rotulo = tela_->findChild<QLabel*>(QStringLiteral("lblTributacao_ItemIcms"));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->text().toStdString(), c.rotulo);
        tela_->btnCancelarClick(nullptr);
        ASSERT_FALSE(tela_->isEmInsersao);
    }
}

// A goods rule without the exit codes of PIS or COFINS would be refused only when the sale's
// invoice is computed: the save names the code that is missing, and saves once both are there.
TEST_F(TributacaoTelaTest, RegraDeProdutoSemCodigosDeSaidaDePisCofinsRecusadaNomeandoOCampo)
{
    Abrir();
    struct Caso {
        const char *pis, *cofins, *mensagem;
    };
    const Caso casos[] = {
        {"", "", "Informe o Cst Pis Saída desta tributação: a nota fiscal de venda usa este código."},
        {"01", "", "Informe o Cst Cofins Saída desta tributação: a nota fiscal de venda usa este código."},
        {"", "01", "Informe o Cst Pis Saída desta tributação: a nota fiscal de venda usa este código."},
    };
    for (const Caso& c : casos) {
        Inserir();
        Regra("Descricao", "Revenda");
        Regra("Cst_Pis_Sai", c.pis);
        Regra("Cst_Cofins_Sai", c.cofins);
        Item("SP", "000", 18);
        EXPECT_EQ(tela_->ValidarGravacao(), c.mensagem) << c.pis << "/" << c.cofins;
        tela_->btnCancelarClick(nullptr);
        ASSERT_FALSE(tela_->isEmInsersao);
    }
    Inserir();
    Regra("Descricao", "Revenda");
    Regra("Cst_Pis_Sai", "49");
    Regra("Cst_Cofins_Sai", "49");
    Item("SP", "000", 18);
    Gravar();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    EXPECT_EQ(RegrasNoServidor("Revenda"), 1);
}

TEST_F(TributacaoTelaTest, ExclusaoDeEstadoSoNaGravacaoECancelarDevolveOsEstados)
{
    const std::int64_t ref = SemearRegra("Varejo", {{"MG", "Inativo"}, {"SP", "Ativo"}, {"RJ", "Ativo"}});
    Abrir();
    Alterar(ref);
    EXPECT_EQ(EstadosNaTela(), (std::set<std::string>{"MG", "SP", "RJ"}));
    SelecionarEstado("SP");
    Clicar(tela_->lblbtnFiscalTributacao_ItemExcluir);
    EXPECT_EQ(EstadosNaTela(), (std::set<std::string>{"MG", "RJ"}));
    NovoItem("BA", "000", 18);
    // nothing reached the server yet
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"MG", "SP", "RJ"}));

    mensagens_->Responder(mrSim);
    Clicar(tela_->lblbtnCancelar);
    ASSERT_FALSE(tela_->isEmEdicao);
    EXPECT_TRUE(tela_->ItensExcluidos().empty());
    EXPECT_EQ(EstadosNaTela(), (std::set<std::string>{"MG", "SP", "RJ"}));
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"MG", "SP", "RJ"}));

    // Removed and saved: deleted on the server; the new state is written.
    Alterar(ref);
    SelecionarEstado("SP");
    Clicar(tela_->lblbtnFiscalTributacao_ItemExcluir);
    NovoItem("BA", "000", 18);
    Gravar();
    ASSERT_FALSE(tela_->isEmEdicao) << Mensagens();
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"MG", "RJ", "BA"}));
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(TributacaoTelaTest, FalhaAoGravarUmEstadoFicaEmEdicaoEGravarDeNovoConclui)
{
    Abrir();
    Inserir();
    Regra("Descricao", "Atacado");
    SaidaPisCofins();
    Item("MG", "000", 18);
    NovoItem("SP", "000", 12);
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.method = "PUT";
    f.pathContains = "Tributacao_Item";
    f.times = 1;
    servidor_->injectFault(f);
    Gravar();
    EXPECT_TRUE(Mostrou("não foi possível gravar: MG")) << Mensagens();
    ASSERT_TRUE(tela_->isEmInsersao);
    const std::int64_t ref = tela_->DataSet()->field("Referencia").asInteger();
    ASSERT_GT(ref, 0);
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"SP"}));

    // Saving again finishes the same rule: no second rule, no second SP.
    Gravar();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    EXPECT_EQ(RegrasNoServidor("Atacado"), 1);
    TDmTributacao_Item itens;
    ASSERT_TRUE(itens.BuscarDaTributacao(static_cast<std::int32_t>(ref)));
    EXPECT_EQ(itens.Tabela().recordCount(), 2);
    EXPECT_EQ(EstadosNoServidor(ref), (std::set<std::string>{"MG", "SP"}));
}

TEST_F(TributacaoTelaTest, NaturezaDaReceitaConferidaNaSaidaDosCodigos)
{
    Abrir();
    Inserir();
    Regra("Descricao", "Monofásico");
    Item("MG", "000", 18);
    Regra("Natureza_Receita_Pis_Cofins", "201");
    EXPECT_NO_THROW(tela_->edtTributacao_ItemCst_IcmsExit());
    EXPECT_EQ(tela_->DataSet()->field("Natureza_Receita_Pis_Cofins").asString(), "201");
    EXPECT_FALSE(Mostrou("Código Natureza inválido")) << Mensagens();
    Regra("Natureza_Receita_Pis_Cofins", "999");
    EXPECT_THROW(tela_->edtTributacao_ItemCst_IcmsExit(), EAbort);
    EXPECT_TRUE(Mostrou("Código Natureza inválido ou o mesmo não corresponde ao CST informado.")) << Mensagens();
    EXPECT_EQ(tela_->DataSet()->field("Natureza_Receita_Pis_Cofins").asString(), "");
}

TEST_F(TributacaoTelaTest, DadosFiscaisDoProdutoVemDosCadastros)
{
    const std::int64_t varejo = SemearRegra("Varejo", {{"MG", "Inativo"}, {"SP", "Ativo"}});
    TDmTributacao regras;
    TClassTributacao servico;
    servico.Descricao = "Consultoria";
    servico.TipoTributacao = "Serviço";
    servico.Status = "Ativo";
    ASSERT_TRUE(regras.Incluir(servico));
    const auto dados = NovosDadosFiscaisProduto();

    qv::MemTable lidas;
    ASSERT_TRUE(dados->BuscarTributacoes("SP", "", lidas));
    std::set<std::string> descricoes;
    for (lidas.first(); !lidas.eof(); lidas.next()) {
        descricoes.insert(lidas.field("Descricao").asString());
        if (lidas.field("referencia").asInteger() == varejo) {
            EXPECT_EQ(lidas.field("Estado").asString(), "SP");
        }
    }
    EXPECT_EQ(descricoes, (std::set<std::string>{"Varejo", "Consultoria"}));
    ASSERT_TRUE(dados->BuscarTributacoes("SP", "Servico", lidas));
    ASSERT_EQ(lidas.recordCount(), 1);
    EXPECT_EQ(lidas.field("Descricao").asString(), "Consultoria");

    struct Caso {
        const char* codigo;
        bool ncm, cest;
    };
    for (const Caso& c : {Caso{"09012100", true, false}, Caso{"0901", false, false}, Caso{"0302100", false, true},
                          Caso{"", false, false}}) {
        EXPECT_EQ(dados->NcmCadastrado(c.codigo), c.ncm) << c.codigo;
        EXPECT_EQ(dados->CestCadastrado(c.codigo), c.cest) << c.codigo;
    }
    // The demo company is of the normal regime.
    for (const auto& [cst, valido] : {std::pair{"000", true}, std::pair{"060", true}, std::pair{"0102", false},
                                      std::pair{"099", false}})
        EXPECT_EQ(dados->CstValidoRegime(cst), valido) << cst;
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();

    // The own company turns to the Simples Nacional and is saved: the open session checks the
    // codes of the new regime at once, without a restart.
    const auto& me = *qv::server::findTable("minhaempresa");
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, me, {})) {
        const auto j = nlohmann::json::parse(linha);
        ASSERT_TRUE(servidor_->records().update(autor_, me, j.at("referencia").get<std::int64_t>(),
                                                {{"regime", "Simples Nacional"}}));
    }
    EXPECT_EQ(dados->CstNoRegime("60"), "060");     // the origin a two-digit code lacks
    EXPECT_EQ(dados->CstNoRegime("102"), "");
    EXPECT_FALSE(dados->CstValidoRegime("0102"));   // still the regime read before the save
    NotificarDadosEmpresaAlterados();
    EXPECT_TRUE(dados->CstValidoRegime("0102"));
    EXPECT_FALSE(dados->CstValidoRegime("000"));
    // typed without the origin, the CSOSN is taken with the national one
    EXPECT_FALSE(dados->CstValidoRegime("102"));
    EXPECT_EQ(dados->CstNoRegime("102"), "0102");
}

// An ICMS code typed without its origin is completed on leaving the input where only that form
// fits the regime; a code that fits neither way is refused naming the expected form.
TEST_F(TributacaoTelaTest, CodigoIcmsSemOrigemCompletadoNaSaida)
{
    Abrir();
    Inserir();
    Regra("Descricao", "Varejo");
    struct Caso {
        const char* digitado;
        const char* fica;
        const char* mensagem;
    } casos[] = {
        {"60", "060", ""},
        {"000", "000", ""},
        {"0102", "0102", "CST ICMS inválido para o Regime Tributário (origem seguida do CST, por exemplo 000)"},
        // a Simples Nacional code in a normal-regime company: the same explanation, not a bare refusal
        {"102", "102", "CST ICMS inválido: \"102\" não é um código do Regime Tributário da empresa (origem seguida do CST, "
                       "por exemplo 000). O regime tributário é o da empresa em Minha Empresa."},
    };
    for (const Caso& c : casos) {
        mensagens_->Limpar();
        Item("MG", c.digitado, 18);
        try {
            tela_->edtTributacao_ItemCst_IcmsExit();
        } catch (const EAbort&) {
        }
        EXPECT_EQ(tela_->Itens().field("Cst_Icms").asString(), c.fica) << c.digitado;
        QLineEdit* e = tela_->findChild<QLineEdit*>("edtTributacao_ItemCst_Icms");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text().toStdString(), c.fica) << c.digitado;
        if (*c.mensagem) EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        else EXPECT_EQ(Mensagens(), "") << c.digitado;
    }
}

// The screen stays open for the session: once the own company is saved with another regime, the
// codes it asks for are those of the new regime, without opening it again.
TEST_F(TributacaoTelaTest, RegimeDaEmpresaGravadoValeNaTelaJaAberta)
{
    Abrir();
    auto digitarIcms = [&](const char* cst) {
        mensagens_->Limpar();
        Item("SP", cst, 0);
        try {
            tela_->edtTributacao_ItemCst_IcmsExit();
        } catch (const EAbort&) {
        }
        return Mensagens();
    };
    Inserir();
    Regra("Descricao", "Varejo");
    EXPECT_EQ(digitarIcms("000"), "");
    EXPECT_NE(digitarIcms("0102"), "");
    tela_->btnCancelarClick(nullptr);

    const auto& me = *qv::server::findTable("minhaempresa");
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, me, {})) {
        const auto j = nlohmann::json::parse(linha);
        ASSERT_TRUE(servidor_->records().update(autor_, me, j.at("referencia").get<std::int64_t>(),
                                                {{"regime", "Simples Nacional"}}));
    }
    NotificarDadosEmpresaAlterados();   // what saving "Minha Empresa" does

    Inserir();
    Regra("Descricao", "Varejo Simples");
    EXPECT_EQ(digitarIcms("0102"), "");
    EXPECT_EQ(tela_->Itens().field("Cst_Icms").asString(), "0102");
    EXPECT_TRUE(digitarIcms("000").find("CST ICMS inválido para o Regime Tributário") != std::string::npos) << Mensagens();
}

TEST_F(TributacaoTelaTest, BaseDeIntegracaoSoConsultaSemDuplicar)
{
    SemearRegra("Importada", {{"MG", "Inativo"}});
    sessao_.OrigemIntegracaoBaseProduto = "ERP";
    Abrir();
    EXPECT_EQ(tela_->lvwListagem->count(), 1);
    EXPECT_FALSE(tela_->getIsIncluir());
    EXPECT_FALSE(tela_->getIsAlterar());
    EXPECT_FALSE(tela_->btnDuplicarTributacao->isVisible());
    Clicar(tela_->lblbtnInserir);
    EXPECT_FALSE(tela_->isEmInsersao);
}

TEST_F(TributacaoTelaTest, SeletoresDeNcmECestDoProduto)
{
    const auto dados = NovosDadosFiscaisProduto();
    // Picks the first row of the list screen shown, once its rows have arrived.
    auto escolherPrimeira = [] {
        auto* timer = new QTimer();
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            auto* tela = qobject_cast<TfrmGridPadrao*>(QApplication::activeModalWidget());
            if (!tela || tela->lvwListagem->count() == 0 || !tela->btnBuscar->isEnabled()) return;
            tela->lvwListagem->Selecionar(tela->lvwListagem->item(0));
            tela->btnOkClick(nullptr);
            timer->deleteLater();
        });
        timer->start(20);
    };
    std::string ncm;
    escolherPrimeira();
    ASSERT_TRUE(dados->SelecionarNcm(nullptr, ncm)) << Mensagens();
    EXPECT_TRUE(dados->NcmCadastrado(ncm)) << ncm;
    // The CEST list starts from the product's NCM.
    std::string cest;
    escolherPrimeira();
    ASSERT_TRUE(dados->SelecionarCest(nullptr, "22030000", cest)) << Mensagens();
    EXPECT_EQ(cest, "0302100");
}

// The taxation picker the program registers (the purchase import's "Tributação"): a code typed
// in an item row is found silently with the rule's entry rates; a code that is no rule finds
// nothing (and the row clears it).
TEST_F(TributacaoTelaTest, OSeletorDeTributacaoAchaOCodigoDigitadoSemMostrarALista)
{
    RegistrarTelasFiscais();
    const std::int64_t regra = TesteDadosServidor::Inserir("Tributacao", {{"descricao", "Revenda"}, {"tipoTributacao", "Produto"},
                                                      {"cst_Pis_Ent", "50"}, {"pis_Ent", 1.65}, {"cst_Cofins_Ent", "50"},
                                                      {"cofins_Ent", 7.6}, {"status", "Ativo"}});
    nlohmann::json linha;
    ASSERT_TRUE(SelecionarLinhaPorCodigo("Tributacao", "Tributação", nullptr, std::to_string(regra), false, linha)) << linha.dump();
    EXPECT_EQ(CampoLinhaTabela(linha, "referencia"), std::to_string(regra));
    EXPECT_EQ(CampoLinhaTabela(linha, "Cst_Pis_Ent"), "50");
    EXPECT_EQ(CampoLinhaTabela(linha, "Cst_Cofins_Ent"), "50");
    EXPECT_FALSE(SelecionarLinhaPorCodigo("Tributacao", "Tributação", nullptr, std::to_string(regra + 500), false, linha));
    for (const char* tabela : {"Ncm", "Cest", "Tributacao"}) EXPECT_TRUE(SeletorTabelaRegistrado(tabela)) << tabela;
}

// The rule's edit panel draws its commands as buttons ("Inserir" and "Excluir" of the state rows
// were plain text).
TEST_F(TributacaoTelaTest, ComandosDaEdicaoComoBotoes)
{
    Abrir();
    Inserir();
    QApplication::processEvents();
    std::string achados;
    for (const std::string& p : ProblemasEncaixe(tela_->rtgEdicao))
        if (p.find("without its button frame") != std::string::npos) achados += p + "\n";
    EXPECT_EQ(achados, "");
    EXPECT_TRUE(tela_->lblbtnFiscalTributacao_ItemInserir->isVisible());
}

// After a save the state list still fits its panel at 1280x720 (more states than it shows): its
// row numbers and headings stay inside the list, under the group's title, when the rule is opened
// again.
TEST_F(TributacaoTelaTest, ListaDeEstadosCabeNoPainelDepoisDeGravar)
{
    Abrir();
    tela_->resize(1280, 720);
    Inserir();
    Regra("Descricao", "Revenda");
    SaidaPisCofins();
    Item("MG", "000", 18);
    NovoItem("SP", "010", 12);
    NovoItem("RJ", "000", 20);
    for (const char* uf : {"PR", "SC", "RS", "BA", "GO"}) NovoItem(uf, "000", 17);
    Gravar();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    const std::int64_t ref = tela_->DataSet()->field("Referencia").asInteger();
    Alterar(ref);
    QApplication::processEvents();
    QTableView* lista = tela_->lvwTributacao_Item;
    ASSERT_TRUE(lista->isVisible());
    std::string achados;
    for (const std::string& p : ProblemasEncaixe(tela_->rtgEdicao)) achados += p + "\n";
    EXPECT_EQ(achados, "");
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela_->grab().save(QString::fromStdString(pasta + "/tela_tributacao.png")));

    // As the window opens from the settings (1080x601), where the rule's form scrolls: scrolled
    // down so the list's first rows are hidden above the panel, the list rewritten as a save
    // rewrites it and drawn before anything else runs. Nothing is drawn over what lies above
    // the panel (the title band): what the window shows is what it would draw afresh.
    tela_->resize(1080, 601);
    QApplication::processEvents();
    auto* rolagem = tela_->rtgEdicao->findChild<QScrollArea*>(QStringLiteral("scrEdicao"));
    ASSERT_NE(rolagem, nullptr);
    const int topoLista = lista->mapTo(rolagem->widget(), QPoint(0, 0)).y();
    rolagem->verticalScrollBar()->setValue(topoLista + lista->horizontalHeader()->height() + 2 * lista->rowHeight(0) - 10);
    QApplication::processEvents();
    QWidget* numeros = lista->verticalHeader()->viewport();
    const int primeiraVisivel = lista->verticalHeader()->visualIndexAt(numeros->visibleRegion().boundingRect().top());
    ASSERT_GE(primeiraVisivel, 1) << "the first row must lie above the panel";
    qv::MemTable& itens = tela_->Itens();
    for (itens.first(); !itens.eof(); itens.next()) {
        itens.edit();
        itens.field("Status").setAsString("Ativo");
        itens.post();
    }
    lista->setEnabled(false);
    lista->setEnabled(true);
    QCoreApplication::sendPostedEvents(tela_.get(), QEvent::UpdateRequest);
    const QRect acima(0, 0, tela_->width(), tela_->rtgEdicao->mapTo(tela_.get(), QPoint(0, 0)).y());
    const QImage mostrada = tela_->screen()->grabWindow(tela_->winId()).toImage().copy(acima).convertToFormat(QImage::Format_RGB32);
    const QImage desenhada = tela_->grab().toImage().copy(acima).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(mostrada.isNull());
    EXPECT_TRUE(mostrada == desenhada) << "something was drawn over the band above the edit panel";
}

// A question a command asks (another window taking the keyboard) is no exit from the ICMS code:
// it is not checked then, and a warning does not stack on the question; leaving the input for
// the next one still checks it.
TEST_F(TributacaoTelaTest, CodigoConferidoSoAoSairDaEntrada)
{
    Abrir();
    QApplication::setActiveWindow(tela_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get(), qv::teste::kLimiteEsperaMs));
    Inserir();
    Regra("Descricao", "Varejo");
    QLineEdit* cst = tela_->Entrada(QStringLiteral("edtTributacao_ItemCst_Icms"));
    ASSERT_NE(cst, nullptr);
    cst->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cst->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    QTest::keyClicks(cst, QStringLiteral("102"));
    mensagens_->Limpar();
    QWidget pergunta;
    pergunta.resize(200, 100);
    pergunta.show();
    QApplication::setActiveWindow(&pergunta);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pergunta, qv::teste::kLimiteEsperaMs));
    QApplication::processEvents();
    EXPECT_FALSE(Mostrou("CST ICMS inválido")) << Mensagens();
    pergunta.hide();
    QApplication::setActiveWindow(tela_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get(), qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cst->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    QTest::keyClick(cst, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Mostrou("CST ICMS inválido"); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    tela_->btnCancelarClick(nullptr);
}

// A number the field cannot keep is refused naming the input as the screen shows it, by the
// caption beside it in the grid: "% Pis Saída", not the widget's name.
TEST_F(TributacaoTelaTest, RecusaDeNumeroNomeiaALegendaDoCampo)
{
    Abrir();
    Inserir();
    struct Caso {
        const char* entrada;
        const char* legenda;
    };
    for (const Caso& c : {Caso{"edtPis_Sai", "% Pis Saída"}, Caso{"edtCofins_Ent", "% Cofins Entrada"}, Caso{"edtIpi", "% Ipi"}}) {
        SCOPED_TRACE(c.entrada);
        QLineEdit* e = tela_->Entrada(QString::fromLatin1(c.entrada));
        ASSERT_NE(e, nullptr);
        mensagens_->Limpar();
        e->setText(QStringLiteral("1,2,3"));
        Gravar();   // the save refuses it, and stays in the edit
        ASSERT_TRUE(tela_->isEmInsersao);
        EXPECT_TRUE(Mostrou(std::string("em \"") + c.legenda + "\" está \"1,2,3\"")) << Mensagens();
        EXPECT_EQ(Mensagens().find("\"edt"), std::string::npos) << Mensagens();
        e->clear();
    }
    tela_->btnCancelarClick(nullptr);
}

// A Simples Nacional shop's rule of CSOSN 101 (sale with the credit allowed): its group carries
// the credit rate, not an ICMS rate, so the rule saves without one and its ICMS input is closed.
TEST_F(TributacaoTelaTest, Csosn101GravaSemAliquotaDeIcms)
{
    const auto& me = *qv::server::findTable("minhaempresa");
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, me, {})) {
        const auto j = nlohmann::json::parse(linha);
        ASSERT_TRUE(servidor_->records().update(autor_, me, j.at("referencia").get<std::int64_t>(),
                                                {{"regime", "Simples Nacional"}}));
    }
    Abrir();
    Inserir();
    Regra("Descricao", "Revenda Simples");
    SaidaPisCofins();
    Item("SP", "0101", 0);
    tela_->Itens().field("AliquotaAproveitamento").setAsCurrency(Currency::parse("2.56"));
    Gravar();
    (void)QTest::qWaitFor([&] { return !tela_->isEmInsersao || Mostrou("precisa estar preenchido"); }, qv::teste::kLimiteEsperaMs);
    EXPECT_FALSE(Mostrou("precisa estar preenchido")) << Mensagens();
    ASSERT_FALSE(tela_->isEmInsersao) << Mensagens();
    bool achou = false;
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("tributacao_item"), {})) {
        const auto j = nlohmann::json::parse(linha);
        if (j.value("cst_Icms", std::string()) != "0101") continue;
        achou = true;
        EXPECT_EQ(j.value("icms", 0.0), 0.0) << linha;
    }
    EXPECT_TRUE(achou) << Mensagens();
}
