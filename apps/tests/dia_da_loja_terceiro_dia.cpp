// A shop's third day, done as its user does it on the registrations of its first one: the shop's
// real CEP, which the look-up does not know, kept with the address typed and the city picked by
// hand (the NF-e authorised with that municipality); a customer saved after the salesperson's
// picker was opened and left; a price and a rate typed with a full stop; the tax-file screens as
// they come once the company is of the Lucro Presumido.
#include "uDiaDaLoja.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "uAmbienteQtTeste.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmGerarSintegra.h"
#include "uFrmGerarSpedPisCofins.h"
#include "uFrmVendedor.h"

namespace {
// A request screen shown modally is closed when its steps end, also after a failed one.
struct FecharAoSair {
    QWidget* w;
    ~FecharAoSair() { w->close(); }
};
} // namespace

TEST_F(DiaDaLoja, TerceiroDia)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(EnderecoComCepDesconhecido());
    ASSERT_NO_FATAL_FAILURE(VendaAteNotaEmitida());
    ASSERT_NO_FATAL_FAILURE(ClienteDepoisDoSeletorDeVendedor());
    ASSERT_NO_FATAL_FAILURE(PrecoETaxaComPonto());
    ASSERT_NO_FATAL_FAILURE(ArquivosFiscaisDoLucroPresumido());
}

// "Minha Empresa": the shop's CEP 03013-030 typed; the look-up does not know it and says so, the
// CEP stays; the street typed; the city typed and picked in the municipality list, first the
// wrong one (Belo Horizonte), then São Paulo. Saved: the CEP typed, the picked city's code.
void DiaDaLoja::EnderecoComCepDesconhecido()
{
    SCOPED_TRACE("Minha Empresa com CEP desconhecido");
    auto* empresa = AbrirMenu<TfrmMinhaEmpresa>("btnMenuMinhaEmpresa");
    ASSERT_NE(empresa, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !empresa->tbcPrincipal->isHidden(); }, kLimite)) << mensagens();
    gravador->Limpar();
    DigitarTab(empresa->edtCep, "03013030");
    ASSERT_TRUE(EsperarAte([&] { return mensagens().find("não encontrado") != std::string::npos; }, kLimite)) << mensagens();
    EXPECT_EQ(empresa->edtCep->text().remove(QLatin1Char('-')), QStringLiteral("03013030"));
    DigitarTab(empresa->edtLogradouro, "RUA DO GASOMETRO");
    DigitarTab(empresa->edtNumero, "100");
    DigitarTab(empresa->edtBairro, "BRAS");
    auto* busca = empresa->edtCidade->findChild<QToolButton*>(QStringLiteral("SearchEditButton1"));
    ASSERT_NE(busca, nullptr);
    const auto escolherCidade = [&](const char* cidade, const char* codigo) {
        DigitarTab(empresa->edtCidade, QString::fromUtf8(cidade));
        const bool escolheu = NaJanela<TfrmMunicipio>([&] { Clicar(busca); }, [&](TfrmMunicipio* lista) {
            if (!lista->lvwListagem->count()) {
                Escolher(lista->cbxCampoPesquisa, QStringLiteral("NomeMunicipio"));
                QLineEdit* texto = nullptr;
                ASSERT_TRUE(EsperarAte([&] {
                    return (texto = lista->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"))) && texto->isVisible();
                }, kLimite));
                Digitar(texto, QString::fromUtf8(cidade));
                QTest::keyClick(texto, Qt::Key_Return);
            }
            ClicarLinha(lista->lvwListagem, QString::fromLatin1(codigo));
            Clicar(lista->lblbtnOk);
        }, {.pronta = [](TfrmMunicipio* t) { return t->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, .lacoProprio = false});
        ASSERT_TRUE(escolheu) << mensagens();
        EXPECT_EQ(TextoCampo(&empresa->DmMinhaEmpresa->Tabela(), "Cod_Munic"), codigo) << cidade << " " << mensagens();
    };
    ASSERT_NO_FATAL_FAILURE(escolherCidade("Belo Horizonte", "3106200"));
    EXPECT_EQ(empresa->cbxUf->currentText(), QStringLiteral("MG"));
    ASSERT_NO_FATAL_FAILURE(escolherCidade("Paulo", "3550308"));   // typed as far as the keyboard's letters go
    EXPECT_EQ(empresa->cbxUf->currentText(), QStringLiteral("SP"));
    gravador->Limpar();
    Clicar(empresa->lblbtnGravar);
    EXPECT_NE(mensagens().find("Dados Cadastro de Empresa gravados com sucesso!"), std::string::npos) << mensagens();
    const auto linhas = Linhas("minhaempresa");
    ASSERT_EQ(linhas.size(), 1u);
    std::string cep;
    for (char c : Texto(linhas[0], "cep"))
        if (c >= '0' && c <= '9') cep += c;
    EXPECT_EQ(cep, "03013030");
    EXPECT_EQ(Texto(linhas[0], "cod_Munic"), "3550308");
    EXPECT_EQ(Texto(linhas[0], "cidade"), "São Paulo");
    EXPECT_EQ(Texto(linhas[0], "logradouro"), "RUA DO GASOMETRO");
}

// "Empresas" → "Inserir": the new form opens at its top (the last one was left scrolled to its
// end); the salesperson's picker opened and left by "Retornar"; the customer typed and saved.
void DiaDaLoja::ClienteDepoisDoSeletorDeVendedor()
{
    SCOPED_TRACE("Cliente depois do seletor de vendedor");
    auto* cliente = AbrirMenu<TfrmEmpresa>("btnMenuEmpresas");
    ASSERT_NE(cliente, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return cliente->btnBuscar->isEnabled(); }, kLimite));
    Inserir(cliente);
    std::vector<QScrollBar*> barras;
    for (QScrollArea* a : cliente->lytPrincipal->findChildren<QScrollArea*>())
        if (a->verticalScrollBar()->maximum() > 0) barras.push_back(a->verticalScrollBar());
    for (QScrollBar* b : barras) b->setValue(b->maximum());   // the form left scrolled down
    gravador->Responder(mrSim);
    Clicar(cliente->lblbtnCancelar);
    ASSERT_TRUE(EsperarAte([&] { return !cliente->isEmInsersao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    Inserir(cliente);
    for (QScrollBar* b : barras) EXPECT_EQ(b->value(), 0) << b->parent()->objectName().toStdString();

    MostrarAbasDe(cliente->btnVendedor);
    const bool abriu = NaJanela<TfrmVendedor>([&] { Clicar(cliente->btnVendedor); }, [&](TfrmVendedor* vendedor) {
        Clicar(vendedor->lblbtnRetorna);
    }, {.pronta = [](TfrmVendedor* t) { return t->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, .lacoProprio = false});
    ASSERT_TRUE(abriu) << mensagens();
    gravador->Limpar();
    DigitarTab(cliente->edtRazaoSocial, "JOAO PEREIRA");
    DigitarTab(cliente->edtCpf, "111.444.777-35");
    DigitarTab(cliente->edtEnderecoCep, "01310100");
    ASSERT_TRUE(EsperarAte([&] { return !cliente->edtEnderecoLogradouro->text().isEmpty(); }, kLimite)) << mensagens();
    DigitarTab(cliente->edtEnderecoNumero, "30");
    Gravar(cliente);
    EXPECT_EQ(mensagens().find("Campo \"Nome\""), std::string::npos) << mensagens();
    bool achou = false;
    for (const auto& e : Linhas("empresa")) achou = achou || Texto(e, "razaoSocial") == "JOAO PEREIRA";
    EXPECT_TRUE(achou) << mensagens();
}

// A sale price typed "24.95" and a PIS rate typed "0.65": refused with the example, never read as
// 2.495,00 or 65,00; the price typed again the shop's way is saved as typed.
void DiaDaLoja::PrecoETaxaComPonto()
{
    SCOPED_TRACE("Preço e alíquota com ponto");
    {
        auto* produto = AbrirMenu<TfrmProduto>("btnMenuProdutos");
        ASSERT_NE(produto, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled(); }, kLimite));
        Inserir(produto);
        DigitarTab(produto->edtDescricao, "CHA MATE 250G");
        DigitarTab(produto->edtUnidade, QStringLiteral("UN"));
        DigitarTab(produto->edtCusto, "15,00");
        gravador->Limpar();
        DigitarTab(produto->edtVenda, "24.95");
        EXPECT_NE(mensagens().find("Valor inválido: use vírgula para os centavos, por exemplo 24,95"), std::string::npos)
            << mensagens();
        EXPECT_NE(produto->DataSet()->field("Venda").asCurrency(), Currency::parse("2495"));
        DigitarTab(produto->edtNcm, "09012100");
        Escolher(produto->cbxTributacao, "Revenda");
        gravador->Limpar();
        Clicar(produto->lblbtnGravar);   // refused before any question: the price is no amount
        ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
        EXPECT_TRUE(produto->isEmInsersao) << mensagens();
        for (const auto& p : Linhas("produto")) EXPECT_NE(Texto(p, "descricao"), "CHA MATE 250G") << mensagens();
        DigitarTab(produto->edtVenda, "24,95");
        Gravar(produto);
        bool achou = false;
        for (const auto& p : Linhas("produto")) {
            if (Texto(p, "descricao") != "CHA MATE 250G") continue;
            achou = true;
            EXPECT_EQ(Currency::parse(Texto(p, "venda")), Currency::parse("24.95"));
        }
        EXPECT_TRUE(achou) << mensagens();
    }
    NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
        Inserir(regra);
        DigitarTab(regra->edtDescricao, "Revenda Presumido");
        DigitarTab(regra->Entrada("edtCst_Pis_Sai"), "01");
        gravador->Limpar();
        DigitarTab(regra->Entrada("edtPis_Sai"), "0.65");
        EXPECT_NE(mensagens().find("Valor inválido: use vírgula para os centavos, por exemplo 24,95"), std::string::npos)
            << mensagens();
        EXPECT_EQ(mensagens().find("is not a valid"), std::string::npos) << mensagens();
        EXPECT_NE(regra->DataSet()->field("Pis_Sai").asCurrency(), Currency::parse("65"));
        gravador->Responder(mrSim);
        Clicar(regra->lblbtnCancelar);
    });
}

// "Minha Empresa": the regime changed to Lucro Presumido. Then "Nota Fiscal" → "Gerar Sped
// Contribuições" starts from the cumulative regime and the commerce activity, and refuses the
// non-cumulative one; "Gerar Sintegra" starts with the notes' records and refuses a file without.
void DiaDaLoja::ArquivosFiscaisDoLucroPresumido()
{
    SCOPED_TRACE("Arquivos fiscais do Lucro Presumido");
    ASSERT_NO_FATAL_FAILURE(RegimeDaLoja("Lucro Presumido"));
    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    const auto comando = [&](const char* nome) {
        TLabelClicavel* c = lista->Comandos.at(QString::fromUtf8(nome)).lbl;
        lista->scrComandos->ensureWidgetVisible(c);
        return c;
    };
    bool visto = false;
    {
        AoAbrirModal<TfrmGerarSpedPisCofins> tela([&](TfrmGerarSpedPisCofins* sped) {
            visto = true;
            const FecharAoSair fechar{sped};
            ASSERT_TRUE(EsperarAte([&] { return sped->EmpresaCarregada() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            EXPECT_TRUE(sped->cbxCOD_INC_TRIB->currentText().startsWith(QStringLiteral("2 - "))) << sped->cbxCOD_INC_TRIB->currentText().toStdString();
            EXPECT_TRUE(sped->cbxIND_ATIV->currentText().startsWith(QStringLiteral("2 - "))) << sped->cbxIND_ATIV->currentText().toStdString();
            Escolher(sped->cbxCOD_INC_TRIB, sped->cbxCOD_INC_TRIB->itemText(0));
            gravador->Limpar();
            Clicar(sped->lblbtnGravar);
            EXPECT_NE(mensagens().find("Lucro Presumido (Minha Empresa), que apura PIS e COFINS só no regime cumulativo"),
                      std::string::npos) << mensagens();
            EXPECT_FALSE(sped->Gerando());
        });
        Clicar(comando("Gerar Sped Contribuições"));
    }
    ASSERT_TRUE(visto) << mensagens();
    visto = false;
    {
        AoAbrirModal<TfrmGerarSintegra> tela([&](TfrmGerarSintegra* sintegra) {
            visto = true;
            const FecharAoSair fechar{sintegra};
            ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite)) << mensagens();
            EXPECT_TRUE(sintegra->chkReg506061DF->isChecked());
            EXPECT_TRUE(sintegra->chkReg535457Itens->isChecked());
            EXPECT_TRUE(sintegra->chkReg75Produtos->isChecked());
            Clicar(sintegra->chkReg506061DF);
            gravador->Limpar();
            Clicar(sintegra->lblbtnGravar);
            EXPECT_NE(mensagens().find("Nenhum registro de documento marcado"), std::string::npos) << mensagens();
            EXPECT_FALSE(sintegra->Gerando());
        });
        Clicar(comando("Gerar Sintegra"));
    }
    ASSERT_TRUE(visto) << mensagens();
}
