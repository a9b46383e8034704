// The complement screen against the stand-in: an NF-e for an NFC-e sale (CFOP by the recipient's
// state, the recipient picked), a complementary NF-e (amounts zeroed, one CFOP line in place of
// the items), the item checks, the totals, the issue with the reference to the first invoice in
// the issued document, its refusal, the e-mail answer arriving late, and the screen at 1280x720.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "uComandosTela.h"
#include "uDmRepositorioXML.h"
#include "uEncaixeTela.h"
#include "uFrmLogNFe.h"
#include "uFrmNotaFiscalComplemento.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uSeletorTabela.h"
#include "uTesteNotaFiscalTelas.h"
#include "limite_espera.h"

namespace {

// Tests share one screen per fixture, made by Tela on first use and opened again for each invoice,
// as a user would. Showing it and showing the log screen are replaced by counters, so opening an
// invoice returns at once and a test calls show itself when it needs a visible window.
class NotaComplemento : public TesteNotaFiscalTelas {
protected:
    void SetUp() override
    {
        TesteNotaFiscalTelas::SetUp();
        mostradas_ = 0;
        // Kept because one test needs the real modal display and TearDown has to put it back.
        padrao_ = TFrmNotaFiscalComplemento::Mostrar();
        TFrmNotaFiscalComplemento::Mostrar() = [this](TFrmNotaFiscalComplemento&) { ++mostradas_; };
        // Notes how many lines the log screen was given instead of opening it, which would block
        // the test.
        TfrmLogNFe::Mostrar() = [this](TfrmLogNFe& f) { logs_.push_back(f.ListaLogNFeFrame.size()); };
        // The map is keyed by the first five characters, so "5.929-0" is found as "5.929". The
        // stored number is 40, which makes 41 the number expected on a new invoice.
        for (const char* codigo : {"5.929-0", "6.929-0", "5.102-0", "6.102-0"})
            cfops_[std::string(codigo).substr(0, 5)] =
                Inserir("Cfop", {{"codigo", codigo}, {"descricao", std::string("Operação ") + codigo}, {"modelo", "55"}, {"serie", "1"},
                                 {"numeracao_Nf", 40}, {"status", "Ativo"}});
        // The CFOP for the NFC-e model stays out of the map, since no test expects it on a new
        // NF-e.
        Inserir("Cfop", {{"codigo", "5.102-1"}, {"descricao", "Venda NFC-e"}, {"modelo", "65"}, {"serie", "1"}, {"status", "Ativo"}});
    }
    void TearDown() override
    {
        // The screen goes first, while the server and the replaced functions it may use are still
        // there.
        tela_.reset();
        // The picker registered by a test captures that test's locals, so it must not outlive the
        // test.
        RegistrarSeletorTabela("Empresa", {});
        TFrmNotaFiscalComplemento::Mostrar() = padrao_;
        TfrmLogNFe::Mostrar() = [](TfrmLogNFe& f) { f.exec(); };
        TesteNotaFiscalTelas::TearDown();
    }
    // Creates the screen on the first call and returns the same one afterwards. After
    // tela_.reset() the next call makes a new one, which the e-mail test relies on.
    TFrmNotaFiscalComplemento& Tela()
    {
        if (!tela_) {
            tela_ = std::make_unique<TFrmNotaFiscalComplemento>();
            tela_->resize(1280, 720);
        }
        return *tela_;
    }
    // An authorised NFC-e whose recipient has the state given; its invoice reference.
    std::int64_t NFCe(const std::string& estado)
    {
        const std::int64_t nota = Emitida("65");
        servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nota, {{"estado", estado}});
        return nota;
    }
    // An authorised NF-e whose items carry the ICMS code given.
    std::int64_t NFe(const std::string& cst = "000")
    {
        const std::int64_t registro = Venda("55");
        servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), notas_[registro], {{"empresa_Ref", Cliente()}});
        // Only the items of this sale are changed; other sales made by the same test keep their
        // codes.
        for (const auto& i : Linhas("registro_item"))
            if (i.value("registro_Ref", 0LL) == registro)
                servidor_->records().update(autor_, *qv::server::findTable("registro_item"), i.value("referencia", 0LL), {{"cst_Icms", cst}});
        TDmRegistroFiscal dm;
        // An EXPECT rather than an ASSERT, because ASSERT can only be used in a function that
        // returns nothing. After a failure the reference is still returned and the test goes on.
        EXPECT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro))) << dm.UltimaMensagemEmissao() << Mensagens();
        return notas_[registro];
    }
    // The recipient of the sales (one company, made on first use).
    std::int64_t Cliente()
    {
        if (!cliente_) cliente_ = Inserir("empresa", {{"razaoSocial", "Cliente Exemplo SA"}, {"estado", "MG"}, {"status", "Ativo"}});
        return cliente_;
    }
    // Reads the server's table afresh on each call. With no match it returns a null value, on
    // which value() throws, so callers must pass a reference that exists.
    nlohmann::json Nota(std::int64_t ref)
    {
        for (const auto& n : Linhas("notafiscal"))
            if (n.value("referencia", 0LL) == ref) return n;
        return {};
    }
    // Complements come in the order the server lists them; a test that issues two takes index 1 as
    // the later one.
    std::vector<nlohmann::json> Complementos(std::int64_t nota)
    {
        std::vector<nlohmann::json> r;
        for (const auto& n : Linhas("notafiscal"))
            if (n.value("complemento_Ref", 0LL) == nota) r.push_back(n);
        return r;
    }
    static std::string Campo(qv::MemTable& t, const char* nome) { return t.field(nome).asString(); }
    // The text of every item row's field, in row order.
    static std::vector<std::string> Coluna(qv::MemTable& t, const char* nome)
    {
        std::vector<std::string> r;
        for (int i = 1; i <= t.recordCount(); ++i) r.push_back(t.storedValue(t.storedRowOf(i), t.fieldIndex(nome)).asString());
        return r;
    }
    // Leaves the table on the changed line, which matters to methods that act on the current item.
    static void DefinirItem(qv::MemTable& t, int linha, const char* campo, const qv::Value& v)
    {
        t.moveTo(linha);
        t.edit();
        t.field(campo).setValue(v);
        t.post();
    }

    // A complement of price the authority takes: the second line dropped, the first one unit of
    // 3,00 plus 0,50 of IPI.
    void ComplementoDePreco(TFrmNotaFiscalComplemento& t)
    {
        qv::MemTable& itens = t.Itens();
        itens.moveTo(2);
        // The answer is queued before the click, since the question about deleting comes up while
        // the click is handled.
        mensagens_->Responder(mrSim);
        t.lblbtnExcluirProdutoClick();
        DefinirItem(itens, 1, "Quantidade", qv::Value::number(1));
        DefinirItem(itens, 1, "ValorUnitario", qv::Value::number(3));
        // CalcularTotalItem takes no line number, so the line has to be the current one.
        itens.moveTo(1);
        t.CalcularTotalItem();
        DefinirItem(itens, 1, "Valor_Ipi", qv::Value::money(Currency::parse("0.50")));
        t.TotalizarNota();
    }

    std::unique_ptr<TFrmNotaFiscalComplemento> tela_;
    std::map<std::string, std::int64_t> cfops_;
    int mostradas_ = 0;
    std::function<void(TFrmNotaFiscalComplemento&)> padrao_;
    std::int64_t cliente_ = 0;
    // One entry for each time the log screen would have been shown, holding its number of lines.
    std::vector<std::size_t> logs_;
};

} // namespace

TEST_F(NotaComplemento, AnNFCeReferencedTakesTheCfopOfItsRecipientsState)
{
    struct Caso { std::string estado, cfop; };
    // Spaces around the state and its letter case make no difference, and an empty state counts as
    // the issuer's own. " sp " therefore gives 5.929 and "rj" gives 6.929.
    const Caso casos[] = {{"SP", "5.929"}, {" sp ", "5.929"}, {"", "5.929"}, {"MG", "6.929"}, {"rj", "6.929"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE("estado '" + c.estado + "'");
        // The rule is checked by itself first, so a failure shows whether the rule or the way the
        // screen applies it is wrong.
        EXPECT_EQ(TFrmNotaFiscalComplemento::CfopDestinatario(c.estado, "SP"), c.cfop);
        const std::int64_t nfce = NFCe(c.estado);
        TFrmNotaFiscalComplemento& t = Tela();
        const int antes = mostradas_;
        ASSERT_TRUE(t.AbrirNFReferenciada(static_cast<std::int32_t>(nfce))) << Mensagens();
        // Compared with the count before, because the screen and its counter are shared by all
        // five cases.
        EXPECT_EQ(mostradas_, antes + 1);
        EXPECT_EQ(t.lblTitulo->text(), QStringLiteral("Nota Fiscal Referenciada"));
        qv::MemTable& cab = t.Cabecalho();
        EXPECT_EQ(cab.field("Cfop_Ref").asInteger(), cfops_[c.cfop]);
        EXPECT_EQ(t.cbxCfopDescricao->currentText().left(5).toStdString(), c.cfop);
        EXPECT_EQ(cab.field("Complemento_Ref").asInteger(), nfce);
        EXPECT_EQ(Campo(cab, "Modelo"), "55");
        EXPECT_EQ(Campo(cab, "Serie"), "1");
        // 40 stored on the CFOP plus one. Each case expects 41 again, as opening the screen saves
        // nothing and so uses up no number.
        EXPECT_EQ(cab.field("Numero").asInteger(), 41);
        EXPECT_EQ(Campo(cab, "Finalidade"), "2 - Complementar");
        EXPECT_EQ(Campo(cab, "FretePorConta"), "9.Sem Frete");
        EXPECT_EQ(t.edtChaveReferenciada->text().toStdString(), Nota(nfce).value("chave", ""));
        // Items as sold, each with the CFOP of the recipient; only the recipient can be changed.
        qv::MemTable& itens = t.Itens();
        ASSERT_EQ(itens.recordCount(), 2);
        EXPECT_EQ(Coluna(itens, "Operacao"), (std::vector<std::string>{c.cfop, c.cfop}));
        EXPECT_EQ(Coluna(itens, "Quantidade"), (std::vector<std::string>{"2", "3"}));
        EXPECT_EQ(Coluna(itens, "Cst_Icms"), (std::vector<std::string>{"000", "000"}));
        // Reference 0 marks the lines as new; the sale's own references would point at the items
        // already stored.
        EXPECT_EQ(Coluna(itens, "Referencia"), (std::vector<std::string>{"0", "0"}));
        EXPECT_FALSE(t.rtgItem->isEnabled());
        EXPECT_TRUE(t.edtEmpresa_Ref->isEnabled());
        EXPECT_FALSE(t.btnIncluirProduto.rtg->isEnabled());
    }
    // An invoice that does not exist opens nothing and says nothing.
    const int antes = mostradas_;
    // Cleared so that the empty text expected below proves this call silent.
    mensagens_->Limpar();
    EXPECT_FALSE(Tela().AbrirNFReferenciada(999999));
    EXPECT_EQ(mostradas_, antes);
    EXPECT_EQ(Mensagens(), "");
    // Its items or installments answering 500: the new invoice is not opened without them.
    const std::int64_t nfce = NFCe("SP");
    // Each pass fails one of the two reads. Both must stop the opening with the same alert, which
    // names the number of the first invoice.
    for (const char* caminho : {"RegistroItem/", "Registro/"}) {
        SCOPED_TRACE(caminho);
        mensagens_->Limpar();
        Falhar("GET", caminho);
        EXPECT_FALSE(Tela().AbrirNFReferenciada(static_cast<std::int32_t>(nfce)));
        // Cleared at once, so the next pass fails on its own path alone.
        servidor_->clearFaults();
        EXPECT_EQ(mostradas_, antes);
        EXPECT_TRUE(Viu("Alerta#A nota não foi aberta: os itens e as parcelas da nota " +
                        std::to_string(Nota(nfce).value("numero", 0)) + " não puderam ser lidos.")) << Mensagens();
    }
}

// The CFOP follows the state of the company picked, while the address copied from the sale
// remains. The header can thus hold CFOP 6.929 with Estado "SP".
TEST_F(NotaComplemento, PickingARecipientOfAnotherStateTurnsHeaderAndItems)
{
    const std::int64_t mineira = Inserir("empresa", {{"razaoSocial", "Comércio Mineiro Ltda"}, {"estado", "MG"}, {"status", "Ativo"}});
    const std::int64_t nfce = NFCe("SP");
    int escolhas = 0;
    bool escolhe = false;
    // The picker answers what the company list answers: the reference and names, no address.
    RegistrarSeletorTabela("Empresa", [&](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        ++escolhas;
        l = {{"referencia", mineira}, {"RazaoSocial", "Comércio Mineiro Ltda"}};
        return escolhe;
    });
    TFrmNotaFiscalComplemento& t = Tela();
    ASSERT_TRUE(t.AbrirNFReferenciada(static_cast<std::int32_t>(nfce)));
    qv::MemTable& cab = t.Cabecalho();
    ASSERT_EQ(cab.field("Cfop_Ref").asInteger(), cfops_["5.929"]);
    const std::string empresaAntes = Campo(cab, "Empresa_Desc");

    Clicar(&t, "btnEditEmpresa_Ref");   // nothing picked: the header stays
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(Campo(cab, "Empresa_Desc"), empresaAntes);
    EXPECT_EQ(cab.field("Cfop_Ref").asInteger(), cfops_["5.929"]);

    escolhe = true;
    Clicar(&t, "btnEditEmpresa_Ref");
    EXPECT_EQ(escolhas, 2);
    EXPECT_EQ(cab.field("Empresa_Ref").asInteger(), mineira);
    EXPECT_EQ(Campo(cab, "Empresa_Desc"), "Comércio Mineiro Ltda");
    EXPECT_EQ(t.edtEmpresa_Ref->text().toStdString(), std::to_string(mineira));
    EXPECT_EQ(cab.field("Cfop_Ref").asInteger(), cfops_["6.929"]);
    EXPECT_EQ(t.cbxCfopDescricao->currentText().left(5), QStringLiteral("6.929"));
    // The items must turn along with the header.
    EXPECT_EQ(Coluna(t.Itens(), "Operacao"), (std::vector<std::string>{"6.929", "6.929"}));
    // The copied address is not replaced by the pick.
    EXPECT_EQ(Campo(cab, "Estado"), "SP");
}

TEST_F(NotaComplemento, AComplementStartsFromZeroAndTakesOneCfopLineInPlaceOfTheItems)
{
    struct Caso { std::string cst, complemento; };
    // The codes show the two lengths: three digits become "090" and four become "0900". The second
    // pass opens the same screen that the first left with a locked CFOP line, so opening must
    // reset that too.
    for (const Caso& c : {Caso{"000", "090"}, Caso{"0102", "0900"}}) {
        SCOPED_TRACE(c.cst);
        const std::int64_t nfe = NFe(c.cst);
        TFrmNotaFiscalComplemento& t = Tela();
        ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe))) << Mensagens();
        EXPECT_EQ(t.lblTitulo->text(), QStringLiteral("Nota Fiscal Complementar"));
        qv::MemTable& cab = t.Cabecalho();
        EXPECT_EQ(cab.field("Complemento_Ref").asInteger(), nfe);
        EXPECT_EQ(Campo(cab, "Finalidade"), "");   // this kind leaves the purpose as a new header holds it
        EXPECT_EQ(cab.field("Cfop_Ref").asInteger(), cfops_["6.102"]);
        EXPECT_EQ(Campo(cab, "Estado"), "MG");
        qv::MemTable& itens = t.Itens();
        ASSERT_EQ(itens.recordCount(), 2);
        EXPECT_EQ(Coluna(itens, "Cst_Icms"), (std::vector<std::string>{c.complemento, c.complemento}));
        EXPECT_EQ(Coluna(itens, "Cst_Ipi"), (std::vector<std::string>{"99", "99"}));
        EXPECT_EQ(Coluna(itens, "Cst_Pis"), (std::vector<std::string>{"49", "49"}));
        // Quantities, prices, bases and amounts all start from zero, so a complement holds only
        // what the user types into it.
        for (const char* zero : {"Quantidade", "ValorUnitario", "ValorTotal", "BaseCalculo_Icms", "Valor_Icms", "valor_Base_PIS_COFINS"})
            EXPECT_EQ(Coluna(itens, zero), (std::vector<std::string>{"0", "0"})) << zero;
        // What the lines are stays: product, operation, ICMS rate.
        EXPECT_EQ(Coluna(itens, "Produto_Ref"), (std::vector<std::string>{"101", "102"}));
        EXPECT_EQ(Coluna(itens, "Operacao"), (std::vector<std::string>{"6.102", "6.102"}));
        EXPECT_EQ(Coluna(itens, "Icms"), (std::vector<std::string>{"18", "18"}));
        EXPECT_TRUE(t.rtgItem->isEnabled());
        EXPECT_FALSE(t.edtEmpresa_Ref->isEnabled());
        EXPECT_FALSE(t.btnIncluirProduto.rtg->isEnabled());

        // Every item deleted: "Incluir CFOP" adds exactly one line named after the CFOP.
        mensagens_->Responder(mrNao);
        // Answering no must keep both lines.
        Clicar(&t, "lblbtnExcluirProduto");
        EXPECT_EQ(itens.recordCount(), 2);
        // The button for adding a CFOP line stays disabled after the first deletion and is enabled
        // only once the list is empty, at i = 1.
        for (int i = 0; i < 2; ++i) {
            mensagens_->Responder(mrSim);
            Clicar(&t, "lblbtnExcluirProduto");
            EXPECT_EQ(t.btnIncluirProduto.rtg->isEnabled(), i == 1);
        }
        EXPECT_EQ(itens.recordCount(), 0);
        EXPECT_TRUE(t.cbxCfopDescricao->isEnabled());
        Clicar(&t, "lblbtnIncluirProduto");
        // The second click must add nothing, since the first has already filled the one permitted
        // line.
        Clicar(&t, "lblbtnIncluirProduto");
        ASSERT_EQ(itens.recordCount(), 1);
        itens.first();
        // The CFOP without its dot serves as the product reference: "6.102" becomes 6102.
        EXPECT_EQ(itens.field("Produto_Ref").asInteger(), 6102);
        EXPECT_EQ(Campo(itens, "Produto_Desc"), "Operação 6.102-0");
        EXPECT_EQ(Campo(itens, "Operacao"), "6.102");
        EXPECT_EQ(Campo(itens, "Cst_Icms"), c.complemento);
        EXPECT_EQ(Campo(itens, "Unidade"), "Un");
        EXPECT_EQ(Campo(itens, "Ncm"), "00000000");
        EXPECT_FALSE(t.btnIncluirProduto.rtg->isEnabled());
        // Once the line exists the CFOP is locked, as the line was named after it.
        EXPECT_FALSE(t.cbxCfopDescricao->isEnabled());
        EXPECT_FALSE(t.edtItemProduto_Desc->isReadOnly());
    }
}

// The header is computed from stored amounts and not from the rounded texts on the screen. The
// invoice total takes products, ICMS ST and IPI; ICMS and FCP ST are not part of it.
TEST_F(NotaComplemento, TotalsAddTheStoredAmountsAndLeaveFreightAndFcpOut)
{
    const std::int64_t nfe = NFe();
    TFrmNotaFiscalComplemento& t = Tela();
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    qv::MemTable& itens = t.Itens();
    // 3 x 3,335 = 10,005 per line: the list shows "10,01" twice, the lines add up to 20,01.
    for (int linha : {1, 2}) {
        DefinirItem(itens, linha, "Quantidade", qv::Value::number(3));
        DefinirItem(itens, linha, "ValorUnitario", qv::Value::number(3.335));
        itens.moveTo(linha);
        t.CalcularTotalItem();
    }
    // The third decimal is kept on the line. Rounding each line first would give 10,01 + 10,01 =
    // 20,02.
    EXPECT_EQ(Coluna(itens, "ValorTotal"), (std::vector<std::string>{"10,005", "10,005"}));
    DefinirItem(itens, 1, "Valor_Icms_St", qv::Value::money(Currency::parse("0.10")));
    DefinirItem(itens, 2, "Valor_Ipi", qv::Value::money(Currency::parse("1.25")));
    // A large amount on purpose: if FCP ST were counted, the invoice total would be 28,36.
    DefinirItem(itens, 2, "Valor_Fcp_St", qv::Value::money(Currency::parse("7.00")));
    DefinirItem(itens, 1, "BaseCalculo_Icms", qv::Value::money(Currency::parse("10.005")));
    DefinirItem(itens, 1, "Valor_Icms", qv::Value::money(Currency::parse("1.8009")));
    t.TotalizarNota();
    qv::MemTable& cab = t.Cabecalho();
    EXPECT_EQ(cab.field("Valor_Total_Produtos").asCurrency(), Currency::parse("20.01"));
    EXPECT_EQ(cab.field("Valor_Total_ICMS_ST").asCurrency(), Currency::parse("0.10"));
    EXPECT_EQ(cab.field("Valor_Total_IPI").asCurrency(), Currency::parse("1.25"));
    EXPECT_EQ(cab.field("Valor_Total_ICMS").asCurrency(), Currency::parse("1.8009"));
    EXPECT_EQ(cab.field("Valor_Total_FCP_ST").asCurrency(), Currency());
    EXPECT_EQ(cab.field("Valor_Total_Base_FCP_ST").asCurrency(), Currency());
    // 20,01 of products + 0,10 of ICMS ST + 1,25 of IPI = 21,36.
    EXPECT_EQ(cab.field("ValorTotal").asCurrency(), Currency::parse("21.36"));
    EXPECT_EQ(t.Totais.at(QStringLiteral("Valor Total Produtos"))->text(), QStringLiteral("20,01"));
    EXPECT_EQ(t.Totais.at(QStringLiteral("Valor Total Nota"))->text(), QStringLiteral("21,36"));
    EXPECT_EQ(t.Totais.at(QStringLiteral("Valor Fcp St"))->text(), QStringLiteral("0,00"));
    // The field keeps 1,8009 and only the text on the screen is cut to two decimals.
    EXPECT_EQ(t.Totais.at(QStringLiteral("Valor Icms"))->text(), QStringLiteral("1,80"));
}

// Three groups of refusals on one screen: bad item codes, found after the question; an unknown
// CFOP, found before it; and a missing recipient. None may add an invoice row.
TEST_F(NotaComplemento, AnInvalidCodeOrCfopStopsTheIssueBeforeAnythingIsSaved)
{
    const std::int64_t nfe = NFe();
    const std::size_t notas = Linhas("notafiscal").size();
    TFrmNotaFiscalComplemento& t = Tela();
    t.show();
    struct Caso { const char* campo; const char* valor; const char* alerta; };
    const Caso casos[] = {{"Cst_Icms", "099", "CST ICMS inválido"},
                          {"Cst_Icms", "0900", "CST ICMS inválido para o Regime Tributário"},
                          {"Cst_Ipi", "77", "CST IPI inválido"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // Opening again gives fresh items, so the wrong code of the previous case is gone.
        ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
        t.show();
        // Both lines are wrong: the first stops the save with its alert alone.
        DefinirItem(t.Itens(), 1, c.campo, qv::Value::text(c.valor));
        DefinirItem(t.Itens(), 2, c.campo, qv::Value::text(c.valor));
        mensagens_->Limpar();
        mensagens_->Responder(mrSim);
        Clicar(&t, "lblEmitirNF");
        const auto ms = mensagens_->Mensagens();
        // Exactly two messages: the question, then one alert. An ASSERT because both entries are
        // read by index right after it.
        ASSERT_EQ(ms.size(), 2u) << Mensagens();
        EXPECT_EQ(ms[0].Tipo, TTipoMensagem::Confirmacao);
        EXPECT_EQ(ms[1].Texto, c.alerta);
        EXPECT_EQ(Linhas("notafiscal").size(), notas);
        // The screen stays open with its button enabled so that the user can correct the code and
        // try again.
        EXPECT_TRUE(t.isVisible());
        EXPECT_TRUE(t.rtgEmitirNF.rtg->isEnabled());
        EXPECT_FALSE(t.IsEmissaoNF);
    }

    // A typed CFOP that is none of the list: refused before the question.
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    // The CFOP can only be changed while there are no items, so both lines go first.
    for (int i = 0; i < 2; ++i) {
        mensagens_->Responder(mrSim);
        Clicar(&t, "lblbtnExcluirProduto");
    }
    t.cbxCfopDescricao->setEditText(QStringLiteral("9.999-9 - inventado"));
    Clicar(&t, "lblbtnIncluirProduto");
    EXPECT_EQ(t.Cabecalho().field("Cfop_Ref").asInteger(), cfops_["6.102"]);   // the header keeps its CFOP
    mensagens_->Limpar();
    // No answer is queued, because the question must not come up at all.
    Clicar(&t, "lblEmitirNF");
    EXPECT_TRUE(Viu("Alerta#O CFOP \"9.999-9 - inventado\" não está cadastrado")) << Mensagens();
    EXPECT_FALSE(Viu("Confirma#Deseja realmente incluir um novo registro?"));
    EXPECT_EQ(Linhas("notafiscal").size(), notas);

    // No recipient: refused with the two-line alert.
    t.Cabecalho().edit();
    t.Cabecalho().field("Empresa_Ref").setAsInteger(0);
    t.Cabecalho().post();
    mensagens_->Limpar();
    Clicar(&t, "lblEmitirNF");
    EXPECT_TRUE(Viu("Alerta#Nota Fiscal referenciada não pode ser gerada pois não possui empresa.\rInclua uma empresa para gerar a NF."))
        << Mensagens();
}

// Two complements for the same invoice: one authorised, one refused. Both end with a stored record
// and a closed screen; only the status, the alert and the log tell them apart.
TEST_F(NotaComplemento, TheIssuedComplementNamesTheFirstInvoiceAndARefusalKeepsTheRecord)
{
    const std::int64_t nfe = NFe();
    const std::string chave = Nota(nfe).value("chave", "");
    ASSERT_EQ(chave.size(), 44u);
    TFrmNotaFiscalComplemento& t = Tela();
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    t.show();
    ComplementoDePreco(t);
    mensagens_->Limpar();
    // Answers are used in the order they are queued, so the one for saving has to come before the
    // one for the DANFE.
    mensagens_->Responder(mrSim);   // save
    mensagens_->Responder(mrNao);   // no DANFE
    Clicar(&t, "lblEmitirNF");
    EXPECT_FALSE(t.isVisible());
    auto complementos = Complementos(nfe);
    ASSERT_EQ(complementos.size(), 1u) << Mensagens();
    const nlohmann::json nova = complementos[0];
    // Gathered only for the failure text: if the status is wrong, the log lines say why.
    std::string registroLog;
    for (const auto& l : Linhas("LogNFe"))
        if (l.value("notaFiscal_Ref", 0LL) == nova.value("referencia", 0LL)) registroLog += l.value("mensagem", "") + "\n";
    EXPECT_EQ(nova.value("status", ""), "Emitida") << Mensagens() << registroLog;
    EXPECT_TRUE(Viu("Confirma#Nota Fiscal Autorizada."));
    // 3,00 of products + 0,50 of IPI, with no ICMS ST.
    EXPECT_EQ(nova.value("valorTotal", 0.0), 3.5);   // IPI + ICMS ST + products
    const std::int64_t registro = nova.value("registro_Ref", 0LL);
    bool semEstoque = true, descrito = false;
    // A single item with a stock quantity turns the flag false, because a complement must not move
    // stock.
    for (const auto& i : Linhas("registro_item"))
        if (i.value("registro_Ref", 0LL) == registro) semEstoque = semEstoque && i.value("quantidade_Estoque", 0.0) == 0.0;
    for (const auto& r : Linhas("registro"))
        if (r.value("parcela_Ref", 0LL) == registro) descrito = r.value("descricao", "") == "Nota Fiscal de Complemento";
    EXPECT_TRUE(semEstoque);
    EXPECT_TRUE(descrito);

    TDmRepositorioXML repositorio;
    // The authorised text is read back from the repository, so the checks below look at the issued
    // document and not at what the screen holds.
    ASSERT_TRUE(repositorio.BuscarRegistro("id=" + std::to_string(registro) + "&tipo=Retorno_NFE"));
    const std::string xml = repositorio.Tabela().field("Xml").asString();
    EXPECT_NE(xml.find("<NFref><refNFe>" + chave + "</refNFe></NFref>"), std::string::npos) << xml;
    EXPECT_EQ(ErrosEsquema(xml, "procNFe_v4.00.xsd"), "");

    // The first invoice cancelled meanwhile: the authority refuses, the record stays with its
    // invoice, the alert and the fiscal log are shown and the screen closes.
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    t.show();
    ComplementoDePreco(t);
    // Cancelled after the screen has opened and been filled in, so it is the authority that finds
    // out at the issue.
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nfe, {{"status", "Cancelada"}});
    mensagens_->Limpar();
    mensagens_->Responder(mrSim);
    Clicar(&t, "lblEmitirNF");
    EXPECT_TRUE(Viu("Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.")) << Mensagens();
    EXPECT_FALSE(t.isVisible());
    complementos = Complementos(nfe);
    ASSERT_EQ(complementos.size(), 2u);
    const std::int64_t recusada = complementos[1].value("referencia", 0LL);
    // The refused record is kept, marked "Rejeitada", and not removed.
    EXPECT_EQ(complementos[1].value("status", ""), "Rejeitada");
    bool logada = false;
    for (const auto& l : Linhas("LogNFe"))
        if (l.value("notaFiscal_Ref", 0LL) == recusada)
            logada = logada || l.value("mensagem", "").find("referenciada não autorizada") != std::string::npos;
    EXPECT_TRUE(logada);
    // One for the whole test: the authorised complement must not have opened the log.
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(NotaComplemento, AnNFCeSaleIsDocumentedByAnNFeThatNamesIt)
{
    const std::int64_t nfce = NFCe("SP");
    // An NF-e needs an identified recipient with an address, which the NFC-e sale did not have.
    // The data is put on the sale so that the new invoice copies it.
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nfce,
                                {{"cpf", "529.982.247-25"}, {"empresa_Ref", Cliente()}, {"empresa_Desc", "Consumidor Identificado"},
                                 {"logradouro", "Rua Um"}, {"endNumero", "10"}, {"bairro", "Centro"}, {"cidade", "São Paulo"},
                                 {"cod_Munic", "3550308"}, {"cep", "01001-000"}});
    const std::string chave = Nota(nfce).value("chave", "");
    TFrmNotaFiscalComplemento& t = Tela();
    ASSERT_TRUE(t.AbrirNFReferenciada(static_cast<std::int32_t>(nfce)));
    t.show();
    mensagens_->Responder(mrSim);
    mensagens_->Responder(mrNao);
    Clicar(&t, "lblEmitirNF");
    const auto notas = Complementos(nfce);
    ASSERT_EQ(notas.size(), 1u) << Mensagens();
    EXPECT_EQ(notas[0].value("status", ""), "Emitida") << Mensagens();
    EXPECT_EQ(notas[0].value("modelo", ""), "55");
    const std::int64_t registro = notas[0].value("registro_Ref", 0LL);
    std::string descricao;
    for (const auto& r : Linhas("registro"))
        if (r.value("parcela_Ref", 0LL) == registro) descricao = r.value("descricao", "");
    // The description differs from the one given to a complement of an NF-e, which is "Nota Fiscal
    // de Complemento".
    EXPECT_EQ(descricao, "Nota Fiscal Referenciada a NFCe");
    TDmRepositorioXML repositorio;
    ASSERT_TRUE(repositorio.BuscarRegistro("id=" + std::to_string(registro) + "&tipo=Retorno_NFE"));
    const std::string xml = repositorio.Tabela().field("Xml").asString();
    EXPECT_NE(xml.find("<finNFe>2</finNFe>"), std::string::npos);
    EXPECT_NE(xml.find("<NFref><refNFe>" + chave + "</refNFe></NFref>"), std::string::npos) << xml;
    // The document carries the CFOP without its dot, so 5.929 appears as 5929.
    EXPECT_NE(xml.find("<CFOP>5929</CFOP>"), std::string::npos);
    EXPECT_EQ(ErrosEsquema(xml, "procNFe_v4.00.xsd"), "");
}

// Holds the mail answer back in two situations: the screen reused for another invoice, then the
// screen destroyed. The server handles the route while the test goes on, so each step waits on a
// counter and not on a fixed time.
TEST_F(NotaComplemento, AnEMailAnswerArrivingAfterTheScreenClosedLeavesItAlone)
{
    // The mail route waits until the test lets it answer.
    std::mutex m;
    std::condition_variable cv;
    bool liberado = false;
    // Atomic because the route changes them while the test reads them.
    std::atomic<int> recebidos{0}, respondidos{0};
    // The route must already exist; otherwise the one below would wait at a path the program never
    // calls.
    ASSERT_TRUE(servidor_->route("GET", "EnviarEmailNFeFSC").has_value());
    servidor_->addRoute("GET", "EnviarEmailNFeFSC", [&](qv::server::RequestContext&) {
        ++recebidos;
        {
            std::unique_lock l(m);
            // The condition is checked again on each wake-up, so an answer released before the
            // wait began is not missed.
            cv.wait(l, [&] { return liberado; });
        }
        qv::server::Reply r = qv::server::Reply::error(500, "falha de envio simulada");
        ++respondidos;
        return r;
    }, {.services = {"Rel"}});
    auto liberar = [&] {
        std::lock_guard l(m);
        liberado = true;
        cv.notify_all();
    };
    // Whatever happens below, the route is let go before the server stops.
    struct Soltar {
        std::function<void()> f;
        ~Soltar() { f(); }
    } soltar{liberar};

    const std::int64_t primeira = NFe(), segunda = NFe();
    {
        TFrmNotaFiscalComplemento& t = Tela();
        ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(primeira)));
        t.show();
        ComplementoDePreco(t);
        mensagens_->Responder(mrSim);
        mensagens_->Responder(mrNao);
        Clicar(&t, "lblEmitirNF");
        EXPECT_FALSE(t.isVisible());
        // The request has to be out before the screen is opened again, or the answer would not be
        // a late one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return recebidos == 1; }, qv::teste::kLimiteEsperaMs));
        // Opened again for another invoice while the first one's mail is still out.
        ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(segunda)));
        liberar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Viu("Aviso#Email não enviado, consulte o Log para mais detalhes"); }, qv::teste::kLimiteEsperaMs))
            << Mensagens();
        // The late answer shows its notice but must not touch the invoice now on the screen: its
        // reference, its two lines and its state stay.
        EXPECT_EQ(t.Cabecalho().field("Complemento_Ref").asInteger(), segunda);
        EXPECT_EQ(t.Itens().recordCount(), 2);
        EXPECT_FALSE(t.IsEmissaoNF);
    }
    {
        // The screen destroyed while the mail is out: its answer reaches nothing.
        {
            std::lock_guard l(m);
            // Closes the gate again; without this the second mail would be answered at once.
            liberado = false;
        }
        TFrmNotaFiscalComplemento& t = Tela();
        ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(segunda)));
        t.show();
        ComplementoDePreco(t);
        mensagens_->Limpar();
        mensagens_->Responder(mrSim);
        mensagens_->Responder(mrNao);
        Clicar(&t, "lblEmitirNF");
        ASSERT_TRUE(QTest::qWaitFor([&] { return recebidos == 2; }, qv::teste::kLimiteEsperaMs));
        // The screen is destroyed before the answer is released; this order is the case under
        // test.
        tela_.reset();
        liberar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return respondidos == 2; }, qv::teste::kLimiteEsperaMs));
        // Gives an answer already on its way up to 200 ms to be delivered, so that finding no
        // message afterwards means something.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_FALSE(Viu("Email não enviado")) << Mensagens();
    }
}

// First the list's command with the display replaced, then the same screen with the real modal
// display.
TEST_F(NotaComplemento, TheListKeepsOneScreenShowsItModallyAndSearchesAgain)
{
    const std::int64_t nfe = NFe();
    RegistrarNotaFiscalComplemento();
    TfrmNotaFiscalCompleto lista;
    lista.resize(1280, 720);
    lista.ExecutarBusca();
    // The search runs in the background. The button is enabled again when it ends, and the list
    // must have rows before one can be selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista.btnBuscar->isEnabled() && lista.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(MoverParaInteiro(lista.DataSet(), "Referencia", nfe));
    lista.ExecutarComandoRegistrado(QStringLiteral("Nota Fiscal de Complemento"));
    // Run twice on purpose: the display must be called twice, but only one screen may exist as a
    // child of the list.
    lista.ExecutarComandoRegistrado(QStringLiteral("Nota Fiscal de Complemento"));
    // Empty actions take the two registered commands away again, so they do not reach other tests.
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Nota Fiscal de Complemento"), {}});
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("NFe Referenciada a NFCe"), {}});
    EXPECT_EQ(mostradas_, 2);
    EXPECT_FALSE(lista.btnBuscar->isEnabled());   // the list searches again once the screen closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    const auto telas = lista.findChildren<TFrmNotaFiscalComplemento*>();
    ASSERT_EQ(telas.size(), 1);
    TFrmNotaFiscalComplemento& t = *telas.front();
    EXPECT_EQ(t.Cabecalho().field("Complemento_Ref").asInteger(), nfe);

    // Shown the program's way, in a modal dialog: a value typed and not yet left is saved, and
    // the dialog closes once the record is saved.
    TFrmNotaFiscalComplemento::Mostrar() = padrao_;
    bool fechouSozinha = false;
    // Set before the screen is opened, because opening now blocks until the dialog closes. The
    // helper runs this code inside that dialog.
    QPointer<QTimer> vigia = NoProximoModal([&](QWidget* m) {
        ComplementoDePreco(t);
        t.edtItemValor_Ipi->setFocus();
        t.edtItemValor_Ipi->selectAll();
        // Typed without leaving the input. The click on the button has to bring 0,75 into the line
        // before saving; otherwise the 0,50 set earlier would be stored.
        QTest::keyClicks(t.edtItemValor_Ipi, QStringLiteral("0,75"));
        mensagens_->Responder(mrSim);
        mensagens_->Responder(mrNao);
        QTest::mouseClick(t.lblEmitirNF, Qt::LeftButton);
        // Read before the fallback below, which closes the dialog by force so that a failure
        // cannot block the test.
        fechouSozinha = !m->isVisible();
        if (auto* d = qobject_cast<QDialog*>(m); d && d->isVisible()) d->reject();
    });
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    // The QPointer becomes null if the timer has already been deleted, so it is stopped only when
    // it still exists.
    if (vigia) vigia->stop();
    EXPECT_TRUE(fechouSozinha) << Mensagens();
    const auto complementos = Complementos(nfe);
    ASSERT_EQ(complementos.size(), 1u) << Mensagens();
    EXPECT_EQ(complementos[0].value("valor_Total_IPI", 0.0), 0.75);
    EXPECT_EQ(complementos[0].value("status", ""), "Emitida");
}

TEST_F(NotaComplemento, TheKeysWalkTheItemInputsAndTheScreenFits)
{
    const std::int64_t nfe = NFe();
    TFrmNotaFiscalComplemento& t = Tela();
    ASSERT_TRUE(t.AbrirNFVinculada(static_cast<std::int32_t>(nfe)));
    t.show();
    // Focus checks need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t, qv::teste::kLimiteEsperaMs));
    // Enter walks the inputs; on the ICMS value it goes to the next line.
    t.Itens().first();
    struct Passo { QLineEdit* de; QWidget* para; };
    const Passo passos[] = {{t.edtItemQuantidade, t.edtItemValorUnitario},
                            {t.edtItemValorUnitario, t.edtItemValorTotal},
                            {t.edtItemValorTotal, t.edtItemCst_Icms},
                            {t.edtItemCst_Icms, t.edtItemIcms},
                            {t.edtItemIcms, t.edtItemBaseCalculo_Icms},
                            {t.edtItemBaseCalculo_Icms, t.edtItemValor_Icms},
                            {t.edtItemValor_Icms, t.edtItemQuantidade}};
    for (const Passo& p : passos) {
        p.de->setFocus();
        // Only the release is sent, so the screen has to act on the release of the key and not on
        // the press.
        QTest::keyRelease(p.de, Qt::Key_Return);
        EXPECT_EQ(t.focusWidget(), p.para) << p.de->objectName().toStdString();
    }
    EXPECT_EQ(t.Itens().recNo(), 2);
    Clicar(&t, "lblDadosAuxiliares");
    EXPECT_TRUE(t.rtgDadosAuxiliares->isVisible());
    EXPECT_EQ(t.focusWidget(), t.edtItemBaseCalculo_Icms_St);
    for (auto [de, para] : {std::pair<QLineEdit*, QWidget*>{t.edtItemBaseCalculo_Icms_St, t.edtItemValor_Icms_St},
                            {t.edtItemValor_Icms_St, t.edtItemCst_Ipi},
                            {t.edtItemCst_Ipi, t.edtItemIpi},
                            {t.edtItemIpi, t.edtItemBaseCalculo_Ipi},
                            {t.edtItemBaseCalculo_Ipi, t.edtItemValor_Ipi},
                            {t.edtItemValor_Ipi, t.edtObs}}) {
        de->setFocus();
        // Pause walks the inputs of the auxiliary panel just as Enter does in the main row, and
        // ends in the notes.
        QTest::keyRelease(de, Qt::Key_Pause);
        EXPECT_EQ(t.focusWidget(), para) << de->objectName().toStdString();
    }

    // The notes keep at most 100 characters, pasted ones included; they are the header's notes.
    t.edtObs->setFocus();
    // Inserted in one go, as a paste would be, so a limit that watched only single keys would let
    // all 130 characters in.
    t.edtObs->insertPlainText(QString(130, QLatin1Char('x')));
    EXPECT_EQ(t.edtObs->toPlainText().size(), 100);
    // Moving the focus away is what writes the notes to the header.
    t.edtItemQuantidade->setFocus();
    EXPECT_EQ(t.Cabecalho().field("Obs").asString(), std::string(100, 'x'));

    // A value typed into an input reaches the line and the totals when the input is left.
    t.edtItemValor_Ipi->setFocus();
    t.edtItemValor_Ipi->selectAll();
    QTest::keyClicks(t.edtItemValor_Ipi, QStringLiteral("4,50"));
    // Leaving the input triggers the update. The other line has no IPI, so the total equals the
    // 4,50 typed.
    t.edtObs->setFocus();
    EXPECT_EQ(t.Cabecalho().field("Valor_Total_IPI").asCurrency(), Currency::parse("4.50")) << Mensagens();
    EXPECT_EQ(t.Totais.at(QStringLiteral("Valor Ipi"))->text(), QStringLiteral("4,50"));

    // Every item column shows its whole heading.
    const QHeaderView* cabecalhos = t.lvwRegistroItem->horizontalHeader();
    // A column narrower than its header's size hint would cut the heading short.
    for (int c = 0; c < cabecalhos->count(); ++c)
        EXPECT_GE(t.lvwRegistroItem->columnWidth(c), cabecalhos->sectionSizeHint(c))
            << t.lvwRegistroItem->model()->headerData(c, Qt::Horizontal).toString().toStdString();

    // The screen at 1280x720, with and without the auxiliary panel.
    for (const bool auxiliar : {true, false}) {
        SCOPED_TRACE(auxiliar ? "auxiliar" : "principal");
        if (!auxiliar) Clicar(&t, "lblbtnDadosAuxiliaresFechar");
        EXPECT_EQ(t.rtgDadosAuxiliares->isVisible(), auxiliar);
        QApplication::processEvents();
        std::string problemas;
        // Joined into one text, so that a failure lists all the misplaced controls at once.
        for (const auto& p : ProblemasEncaixe(&t)) problemas += p + "\n";
        EXPECT_EQ(problemas, "");
        const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
        const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(t.grab().save(QString::fromStdString(
            pasta + (auxiliar ? "/tela_nota_complemento_auxiliar.png" : "/tela_nota_complemento.png"))));
    }
}
