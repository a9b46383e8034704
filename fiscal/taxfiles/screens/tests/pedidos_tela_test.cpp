// The request screens against the stand-in: what they open with, the request each sends, the
// following of the server's job (ticks run by the test, the job clock moved by it), the download,
// the stock recalculation before an inventory, and closing while a job runs.
#include <QTest>

#include "uFrmGerarSintegra.h"
#include "uFrmGerarSpedFiscal.h"
#include "uAmbienteQtTeste.h"
#include "uComandosTela.h"
#include "uDMPrincipal.h"
#include "uFrmGerarSpedPisCofins.h"
#include "uFrmUnificarSped.h"
#include "uPadroesArquivoFiscal.h"
#include "uSeletorMunicipio.h"
#include "uFuncoesApoio.h"
#include "text.h"
#include "uArquivosFiscaisTeste.h"
#include "limite_espera.h"

namespace {

using namespace std::chrono_literals;

class Pedidos : public ArquivosFiscaisTeste {};

// A shop that never filled Minha Empresa.
class PedidosSemMinhaEmpresa : public ArquivosFiscaisTeste {
protected:
    bool EmpresaPreenchida() const override { return false; }
};

template <class T>
std::unique_ptr<T> abrir(QWidget* dono, bool esperarEmpresa = true)
{
    auto tela = std::make_unique<T>(dono);
    if constexpr (std::is_base_of_v<TfrmGerarArquivoEmpresa, T>) {
        if (esperarEmpresa) {
            EXPECT_TRUE(EsperarAte([&] { return tela->EmpresaCarregada(); }, qv::teste::kLimiteEsperaMs));
        }
    }
    return tela;
}

} // namespace

// Opened on 15 March: February chosen (and with it the inventory), stored items chosen without
// regard to letter case, items that match nothing and blank codes on their defaults.
TEST_F(Pedidos, AberturaComAsConfiguracoesGuardadas)
{
    Chave("SPED_IND_PERFIL", "b - perfil b");
    Chave("SPED_COD_FIN", "9 - Nenhuma");
    Chave("SPED_TIPO_BLOCO_K", "1 - Completo");
    Chave("SPED_GERAR_BLOCO_K", "S");
    Chave("SPED_IND_SIT_ESP", "7 - Outra");
    Chave("SPED_IND_ATIV", "2 - atividade de comércio");
    Chave("SPED_COD_EST", "  ");
    Chave("Sintegra Incluir FCP ST Itens", "s");

    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    EXPECT_EQ(fiscal->edtMesAno->date().month(), 2);
    EXPECT_EQ(fiscal->edtMesAno->date().year(), 2024);
    EXPECT_EQ(fiscal->edtDataIventario->date(), QDate(2023, 12, 31));
    EXPECT_TRUE(fiscal->chkInventario->isChecked());
    EXPECT_EQ(fiscal->cbxPerfil->currentText(), QStringLiteral("B - Perfil B"));
    EXPECT_EQ(fiscal->cbxFinalidadeArquivo->currentIndex(), 0);
    EXPECT_EQ(fiscal->cbxTipoBlocoK->currentText(), QStringLiteral("1 - Completo"));
    EXPECT_TRUE(fiscal->chkBlocoK->isChecked());
    EXPECT_EQ(fiscal->edtCodReceitaICMS->text(), QStringLiteral("1206"));
    EXPECT_EQ(fiscal->edtCodICMSSTRecolher->text(), QStringLiteral("002"));
    const std::pair<int, bool> meses[] = {{3, false}, {2, true}, {12, false}};
    for (const auto& [mes, inventario] : meses) {
        fiscal->edtMesAno->setDate(QDate(2024, mes, 1));
        EXPECT_EQ(fiscal->chkInventario->isChecked(), inventario) << mes;
    }

    auto sintegra = abrir<TfrmGerarSintegra>(frmPrincipal);
    EXPECT_EQ(sintegra->edtMesAno->date().month(), 2);
    EXPECT_TRUE(sintegra->chkReg74Inventario->isChecked());
    EXPECT_EQ(sintegra->cbxNatOperacao->currentText(), QStringLiteral("3 - Totalidade"));
    EXPECT_EQ(sintegra->cbxCodFinalidade->currentText(), QStringLiteral("1 - Normal"));
    EXPECT_TRUE(sintegra->chkIncluirFcp->isChecked());
    EXPECT_FALSE(sintegra->chkIncluirDespesas->isChecked());
    // the notes' records and their products' come ticked: the month's file starts with its documents
    EXPECT_EQ(sintegra->RegistrosMarcados(), ";50;61;53;54;57;74;75;");

    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    EXPECT_EQ(pis->edtMesAno->date().month(), 2);
    EXPECT_EQ(pis->cbxIND_SIT_ESP->currentText(), QStringLiteral("5 - Nenhum"));
    EXPECT_EQ(pis->cbxIND_ATIV->currentText(), QStringLiteral("2 - Atividade de comércio"));
    EXPECT_EQ(pis->edtCOD_EST->text(), QStringLiteral("001"));
    EXPECT_TRUE(pis->edtNUM_REC_ANTERIOR->text().isEmpty());
}

// A Lucro Presumido shop (CNAE of retail): the screens as they come start from its regime and its
// activity, whatever another screen stored under the same key; a choice that cannot give its file
// is refused before anything is sent.
TEST_F(Pedidos, PrimeirasEscolhasDoRegimeEDaAtividadeDaEmpresa)
{
    atualizarEmpresa({{"regime", "Lucro Presumido"}, {"cnae", "4711-3/02"}});
    Chave("SPED_IND_ATIV", "1 - Outros");   // what the SPED Fiscal's screen stores under the same key
    Chave("SPED_COD_INC_TRIB", "1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo");

    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    EXPECT_TRUE(pis->cbxCOD_INC_TRIB->currentText().startsWith(QStringLiteral("2 - "))) << pis->cbxCOD_INC_TRIB->currentText().toStdString();
    EXPECT_EQ(pis->cbxIND_ATIV->currentText(), QStringLiteral("2 - Atividade de comércio"));
    EXPECT_TRUE(pis->cbxIND_REG_CUM->currentText().startsWith(QStringLiteral("9 - ")));
    EXPECT_EQ(pis->edtMesAno->text(), QStringLiteral("fevereiro/2024"));   // the month in Portuguese
    pis->cbxCOD_INC_TRIB->setCurrentIndex(0);
    gravador->Limpar();
    pis->btnGerarClick();
    EXPECT_FALSE(pis->Gerando());
    EXPECT_EQ(vezes("que apura PIS e COFINS só no regime cumulativo"), 1) << mensagens();
    EXPECT_TRUE(feitos().empty());

    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    EXPECT_EQ(fiscal->cbxTipoAtividade->currentText(), QStringLiteral("1 - Outros"));
    EXPECT_EQ(fiscal->cbxClassificacaoEstabelecimento->currentText(), QStringLiteral("09 - Outros"));

    auto sintegra = abrir<TfrmGerarSintegra>(frmPrincipal);
    sintegra->chkReg506061DF->setChecked(false);
    gravador->Limpar();
    sintegra->btnGerarClick();
    EXPECT_FALSE(sintegra->Gerando());
    EXPECT_EQ(vezes("Nenhum registro de documento marcado"), 1) << mensagens();
    sintegra->chkReg506061DF->setChecked(true);
    sintegra->chkReg75Produtos->setChecked(false);
    gravador->Limpar();
    sintegra->btnGerarClick();
    EXPECT_FALSE(sintegra->Gerando());
    EXPECT_EQ(vezes("Marque \"Reg 75 Produtos\""), 1) << mensagens();
}

// The SPED Fiscal's classification of the establishment, none stored: an industry by its CNAE
// (divisions 10 to 33) starts from "00 - Industrial - Transformação", a shop or a company without a
// CNAE from "09 - Outros"; a stored one is kept.
TEST_F(Pedidos, ClassificacaoDoEstabelecimentoPeloCnae)
{
    const std::pair<const char*, const char*> casos[] = {
        {"1412-6/01", "00 - Industrial - Transformação"}, {"4781-4/00", "09 - Outros"}, {"", "09 - Outros"}};
    for (const auto& [cnae, esperado] : casos) {
        atualizarEmpresa({{"cnae", cnae}});
        auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
        EXPECT_EQ(fiscal->cbxClassificacaoEstabelecimento->currentText(), QString::fromUtf8(esperado)) << cnae;
    }
    Chave("SPED_CLAS_ESTAB_IND", "05 - Equiparado a industrial - Por opção");
    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    EXPECT_EQ(fiscal->cbxClassificacaoEstabelecimento->currentText(), QStringLiteral("05 - Equiparado a industrial - Por opção"));
}

// The month of each request screen typed as the shop types it: its two digits ("01" is January,
// also where the month is shown by name), then the year; the arrows step it across the turn of the
// year, December up to January of the next year and back.
TEST_F(Pedidos, MesDigitadoEPassagemDoAno)
{
    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    auto sintegra = abrir<TfrmGerarSintegra>(frmPrincipal);
    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    for (TfrmGerarArquivoServidor* tela : {static_cast<TfrmGerarArquivoServidor*>(fiscal.get()),
                                           static_cast<TfrmGerarArquivoServidor*>(sintegra.get()),
                                           static_cast<TfrmGerarArquivoServidor*>(pis.get())}) {
        SCOPED_TRACE(tela->objectName().toStdString());
        QDateEdit* mes = tela->edtMesAno;
        tela->show();
        mes->setFocus(Qt::TabFocusReason);
        const std::pair<const char*, QDate> digitados[] = {
            {"012027", QDate(2027, 1, 1)}, {"122026", QDate(2026, 12, 1)}, {"092025", QDate(2025, 9, 1)}};
        for (const auto& [texto, esperado] : digitados) {
            mes->setCurrentSection(QDateTimeEdit::MonthSection);
            QTest::keyClicks(mes, QString::fromLatin1(texto));
            EXPECT_EQ(QDate(mes->date().year(), mes->date().month(), 1), esperado) << texto << " " << mes->text().toStdString();
        }
        // The month's two digits alone, typed over the month shown: the year that puts it nearest,
        // rolled across the turn of the year.
        const struct {
            QDate mostrado;
            const char* digitos;
            QDate esperado;
        } sozinhos[] = {{QDate(2026, 12, 1), "01", QDate(2027, 1, 1)},  {QDate(2027, 1, 1), "12", QDate(2026, 12, 1)},
                        {QDate(2026, 12, 1), "11", QDate(2026, 11, 1)}, {QDate(2026, 12, 1), "06", QDate(2026, 6, 1)},
                        {QDate(2026, 11, 1), "02", QDate(2027, 2, 1)},  {QDate(2026, 3, 1), "10", QDate(2025, 10, 1)},
                        {QDate(2026, 3, 1), "07", QDate(2026, 7, 1)},
                        {QDate(2026, 12, 1), "1", QDate(2027, 1, 1)}};   // "1" alone, that may still become 10 to 12
        for (const auto& c : sozinhos) {
            mes->setDate(c.mostrado);
            mes->setFocus(Qt::TabFocusReason);
            mes->setCurrentSection(QDateTimeEdit::MonthSection);
            QTest::keyClicks(mes, QString::fromLatin1(c.digitos));
            EXPECT_EQ(mes->date(), c.esperado) << c.digitos << " sobre " << c.mostrado.toString().toStdString() << ": "
                                               << mes->text().toStdString();
        }
        mes->setDate(QDate(2026, 12, 1));
        mes->setCurrentSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(mes, Qt::Key_Up);
        EXPECT_EQ(mes->date(), QDate(2027, 1, 1)) << mes->text().toStdString();
        QTest::keyClick(mes, Qt::Key_Down);
        EXPECT_EQ(mes->date(), QDate(2026, 12, 1)) << mes->text().toStdString();
        tela->hide();
    }
}

// A shop that never filled Minha Empresa (the demo company as it comes) asks for each of the
// month's files from its screen: each is refused, the screen saying which field of which record is missing and where to type it, and
// no file is made.
TEST_F(PedidosSemMinhaEmpresa, CadaArquivoDizOQueFaltaNaEmpresa)
{
    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    fiscal->chkInventario->setChecked(false);
    auto sintegra = abrir<TfrmGerarSintegra>(frmPrincipal);
    sintegra->chkReg74Inventario->setChecked(false);
    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    const std::pair<TfrmGerarArquivoServidor*, std::string> casos[] = {
        {fiscal.get(), "Erro ao Gerar Sped Fiscal. ERRO O registro 0000 (a empresa) do Sped Fiscal ficaria sem o campo UF"},
        {sintegra.get(), "Erro ao Gerar SINTEGRA. ERRO O registro 10 (a empresa) do Sintegra ficaria sem o campo Município"},
        {pis.get(), "Erro ao Gerar Sped Contribuições. ERRO O registro 0000 (a empresa) do Sped Contribuições ficaria sem o "
                    "campo UF"}};
    for (const auto& [tela, recusa] : casos) {
        SCOPED_TRACE(tela->objectName().toStdString());
        gravador->Limpar();
        tela->btnGerarClick();
        EXPECT_FALSE(tela->Gerando());
        EXPECT_EQ(vezes(recusa), 1) << mensagens();
        EXPECT_EQ(vezes("que é obrigatório: preencha-o no cadastro Minha Empresa e gere o arquivo de novo."), 1) << mensagens();
    }
    EXPECT_TRUE(feitos().empty());
}

// The balances brought from before, none stored: every box is empty, its greyed hint said to be
// an example ("ex.: 47,82"), never a bare figure that reads like the shop's balance.
TEST_F(Pedidos, SaldosAnterioresVaziosComDicas)
{
    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    std::vector<QString> dicas;
    for (const TSaldosAnteriores* saldos : {&fiscal->SaldosAnteriores, &pis->SaldosAnteriores})
        for (const auto& [chave, caixa] : *saldos) {
            SCOPED_TRACE(chave);
            EXPECT_TRUE(caixa->text().isEmpty()) << caixa->text().toStdString();
            EXPECT_TRUE(caixa->placeholderText().contains(QStringLiteral("ex.: "))) << caixa->placeholderText().toStdString();
            EXPECT_TRUE(caixa->toolTip().contains(QStringLiteral("exemplo"))) << caixa->toolTip().toStdString();
            dicas.push_back(caixa->placeholderText());
        }
    EXPECT_EQ(dicas, (std::vector<QString>{QStringLiteral("mês/ano, ex.: 10/2024"), QStringLiteral("ex.: 47,82"),
                                           QStringLiteral("ex.: 12,30"), QStringLiteral("ex.: SP=1,00; RJ=2,50"),
                                           QStringLiteral("ex.: RJ=4,40/1,10"), QStringLiteral("mês/ano, ex.: 10/2024"),
                                           QStringLiteral("tipo mês/ano saldo, ex.: 101 09/2024 1,65"),
                                           QStringLiteral("tipo mês/ano saldo, ex.: 101 09/2024 7,60")}));
}

// A month before the shop's first month here ("Primeiro mês aqui") is refused on both SPED screens
// before anything is sent: there is nothing of the shop to declare before it. The first month
// itself is made.
TEST_F(Pedidos, MesAntesDoPrimeiroMesRecusado)
{
    auto fiscal = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    for (TfrmGerarArquivoServidor* tela : {static_cast<TfrmGerarArquivoServidor*>(fiscal.get()),
                                           static_cast<TfrmGerarArquivoServidor*>(pis.get())}) {
        SCOPED_TRACE(tela->objectName().toStdString());
        const TSaldosAnteriores& saldos =
            tela == fiscal.get() ? fiscal->SaldosAnteriores : pis->SaldosAnteriores;
        ASSERT_EQ(std::string(saldos.at(0).first), "SPED_PRIMEIRO_MES");
        saldos[0].second->setText(QStringLiteral("12/2023"));
        if (tela == fiscal.get()) fiscal->chkInventario->setChecked(false);
        const std::size_t antes = feitos().size();
        gravador->Limpar();
        tela->edtMesAno->setDate(QDate(2023, 1, 1));
        tela->btnGerarClick();
        EXPECT_FALSE(tela->Gerando());
        EXPECT_EQ(vezes("O mês 01/2023 é anterior a 12/2023, o primeiro mês da empresa neste sistema (\"Primeiro mês aqui\"): "
                        "antes dele não há movimento a declarar aqui. Escolha 12/2023 ou um mês seguinte, ou corrija o primeiro "
                        "mês."),
                  1)
            << mensagens();
        EXPECT_EQ(feitos().size(), antes);
        gravador->Limpar();
        tela->edtMesAno->setDate(QDate(2023, 12, 1));
        tela->btnGerarClick();
        EXPECT_TRUE(tela->Gerando()) << mensagens();
        EXPECT_EQ(feitos().size(), antes + 1);
        avancar(1s);
        tela->TimerEsperaProcessoTimer();
        EXPECT_FALSE(tela->Gerando());
    }
}

// A Simples Nacional shop is asked before its SPED Fiscal is made: "no" sends nothing, "yes" makes it.
TEST_F(Pedidos, SpedFiscalDoSimplesPergunta)
{
    atualizarEmpresa({{"regime", "Simples Nacional"}});
    auto tela = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    tela->chkInventario->setChecked(false);
    const std::string pergunta = "A empresa é do Simples Nacional (Minha Empresa): quem é do Simples Nacional entrega o Sped "
                                 "Fiscal só quando o seu estado o exige. Confira com o contador se o estado da empresa o pede. "
                                 "Deseja gerar o arquivo assim mesmo?";
    gravador->Limpar();
    gravador->Responder(mrNao);
    tela->btnGerarClick();
    EXPECT_EQ(vezes(pergunta), 1) << mensagens();
    EXPECT_FALSE(tela->Gerando());
    EXPECT_TRUE(feitos().empty());
    gravador->Responder(mrSim);
    tela->btnGerarClick();
    EXPECT_EQ(vezes(pergunta), 2) << mensagens();
    EXPECT_TRUE(tela->Gerando()) << mensagens();
    EXPECT_EQ(feitos().size(), 1u);
    avancar(1s);
    tela->TimerEsperaProcessoTimer();
    EXPECT_FALSE(tela->Gerando());
    // Another regime is not asked.
    EXPECT_EQ(ConferirSpedFiscal(TRegimeEmpresa::LucroPresumido, "Lucro Presumido"), "");
}

// Who a company's regime and CNAE make it, as the files code them.
TEST(PadroesArquivoFiscal, RegimeEAtividadeDaEmpresa)
{
    EXPECT_EQ(RegimeDaEmpresa(" lucro presumido "), TRegimeEmpresa::LucroPresumido);
    EXPECT_EQ(RegimeDaEmpresa("Excesso de sublimite da receita bruta (Simples Nacional)"), TRegimeEmpresa::Simples);
    EXPECT_EQ(RegimeDaEmpresa("Lucro Real"), TRegimeEmpresa::LucroReal);
    EXPECT_EQ(RegimeDaEmpresa(""), TRegimeEmpresa::NaoInformado);
    const std::pair<const char*, const char*> cnaes[] = {
        {"4711-3/02", "2"}, {"1091-1/01", "0"}, {"3329-5/99", "0"}, {"6201-5/01", "1"}, {"6422-1/00", "3"},
        {"6810-2/01", "4"}, {"", "2"}, {"9", "2"},
    };
    for (const auto& [cnae, atividade] : cnaes) EXPECT_EQ(AtividadeDoCnae(cnae), atividade) << cnae;
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::LucroPresumido, "Lucro Presumido", "2"), "");
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::LucroPresumido, "Lucro Presumido", "3").rfind("Alerta#", 0), 0u);
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::LucroReal, "Lucro Real", "1"), "");
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::LucroReal, "Lucro Real", "2").rfind("Confirma#", 0), 0u);
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::Simples, "Simples Nacional", "2").rfind("Confirma#", 0), 0u);
    EXPECT_EQ(ConferirIncidencia(TRegimeEmpresa::NaoInformado, "", "1"), "");
}

// The record groups sent follow the boxes; "Reg 50/60/61" carries "Reg 53/54/57 Itens" with it.
TEST_F(Pedidos, GruposDoSintegra)
{
    auto t = abrir<TfrmGerarSintegra>(frmPrincipal);
    t->chkReg74Inventario->setChecked(false);
    t->chkReg506061DF->setChecked(false);
    t->chkReg75Produtos->setChecked(false);
    EXPECT_EQ(t->RegistrosMarcados(), ";");
    EXPECT_FALSE(t->chkReg51->isEnabled());
    t->chkReg506061DF->setChecked(true);
    t->chkReg75Produtos->setChecked(true);
    EXPECT_TRUE(t->chkReg51->isEnabled());
    EXPECT_EQ(t->RegistrosMarcados(), ";50;61;53;54;57;75;");
    t->chkReg51->setChecked(true);
    t->chkDecreto47547->setChecked(true);
    EXPECT_EQ(t->RegistrosMarcados(), ";50;61;51;53;54;57;75;88STES;88STITNF;88EAN;");
    t->chkReg506061DF->setChecked(false);
    EXPECT_FALSE(t->chkReg51->isChecked());
    EXPECT_FALSE(t->chkReg51->isEnabled());
    EXPECT_FALSE(t->chkReg535457Itens->isChecked());
    EXPECT_FALSE(t->chkReg535457Itens->isEnabled());
    EXPECT_EQ(t->RegistrosMarcados(), ";75;88STES;88STITNF;88EAN;");
}

// March 2024 on each screen: the request's keys in their order, the settings stored before it,
// the job followed until the made file is downloaded once into the data folder.
TEST_F(Pedidos, PedidoDeMarcoBaixaOArquivo)
{
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TfrmGerarArquivoServidor>()> criar;
        std::string pedido;
        std::string configuracao;
        std::string sucesso;
        std::string pasta;
        std::string inicio = "ARQUIVO SIMULADO";   // how the made file starts
        std::pair<std::string, std::string> gravada = {};   // a setting the request stored on the server
    };
    auto configGravada = [&](const std::string& chave) {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::string valor;
        for (const std::string& r : servidor->records().read(demo.companyRef, *qv::server::findTable("config"), q)) {
            const auto j = nlohmann::json::parse(r);
            if (j.value("descricao", "") == chave) valor = j.value("conteudo", "");
        }
        return valor;
    };
    const Caso casos[] = {
        {"sped fiscal",
         [&] {
             auto t = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
             t->edtMesAno->setDate(QDate(2024, 3, 10));
             return std::unique_ptr<TfrmGerarArquivoServidor>(std::move(t));
         },
         // the stand-in makes the company's file of the period (its opening line names the period),
         // the settings stored before it are read on the server
         "|0000|018|0|01032024|31032024|", "", "Sped Fiscal gerado com sucesso", "SpedFiscal", "|0000|",
         {"SPED_COD_REC", "1206"}},
        {"sintegra",
         [&] {
             auto t = abrir<TfrmGerarSintegra>(frmPrincipal);
             t->edtMesAno->setDate(QDate(2024, 3, 10));
             t->chkReg506061DF->setChecked(true);
             t->chkReg75Produtos->setChecked(true);
             return std::unique_ptr<TfrmGerarArquivoServidor>(std::move(t));
         },
         // the stand-in makes the company's file of the period: record 10 with the period, the
         // agreement's code, the nature of the operations and the purpose the screen sent
         "2024030120240331331\r\n", "", "SINTEGRA gerado com sucesso", "SINTEGRA", "10",
         {"Sintegra Incluir Despesas Itens", "N"}},
        {"sped contribuicoes",
         [&] {
             auto t = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
             t->edtMesAno->setDate(QDate(2024, 3, 10));
             return std::unique_ptr<TfrmGerarArquivoServidor>(std::move(t));
         },
         // the company's EFD-Contribuições of the period, its establishment coded as the settings say
         "|0000|006|0|||01032024|31032024|", "\r\n|0140|001|", "Sped Contribuições gerado com sucesso", "SpedPisCofins",
         "|0000|"},
    };
    for (const Caso& c : casos) {
        gravador->Limpar();
        armados.clear();
        auto tela = c.criar();
        tela->btnGerarClick();
        ASSERT_TRUE(tela->Gerando()) << c.nome << ": " << mensagens();
        EXPECT_TRUE(TLoading::Mostrado()) << c.nome;
        EXPECT_FALSE(tela->pnlForm->isEnabled()) << c.nome;
        EXPECT_TRUE(armado("TimerEsperaProcesso")) << c.nome;
        tela->btnGerarClick();   // a second click while it runs starts nothing
        EXPECT_TRUE(armados.empty()) << c.nome;

        tela->TimerEsperaProcessoTimer();   // the job's clock has not moved
        EXPECT_TRUE(armado("TimerEsperaProcesso")) << c.nome;
        EXPECT_TRUE(tela->ArquivoBaixado.empty()) << c.nome;
        avancar(1s);
        tela->TimerEsperaProcessoTimer();
        EXPECT_TRUE(armados.empty()) << c.nome;
        EXPECT_FALSE(tela->Gerando()) << c.nome;
        EXPECT_FALSE(TLoading::Mostrado()) << c.nome;
        EXPECT_TRUE(tela->pnlForm->isEnabled()) << c.nome;
        ASSERT_FALSE(tela->ArquivoBaixado.empty()) << c.nome << ": " << mensagens();
        const std::filesystem::path baixado(tela->ArquivoBaixado);
        EXPECT_EQ(baixado.parent_path().filename(), c.pasta) << c.nome;
        const std::string texto = ler(tela->ArquivoBaixado);
        EXPECT_EQ(texto.rfind(c.inicio, 0), 0u) << c.nome;
        EXPECT_NE(baixado.filename().string().find("SIMULADO"), std::string::npos) << c.nome;
        EXPECT_NE(texto.find(c.pedido), std::string::npos) << c.nome << "\n" << texto;
        if (!c.gravada.first.empty()) {
            EXPECT_EQ(configGravada(c.gravada.first), c.gravada.second) << c.nome;
        }
        if (!c.configuracao.empty()) {
            EXPECT_NE(texto.find(c.configuracao), std::string::npos) << c.nome << "\n" << texto;
        }
        EXPECT_EQ(vezes(c.sucesso), 1) << c.nome << ": " << mensagens();
        EXPECT_EQ(vezes(tela->ArquivoBaixado), 1) << c.nome;
        EXPECT_EQ(vezes("e-mail"), 0) << c.nome;
    }
}

// The shop's first month here: the balances brought from before typed on the SPED Fiscal screen
// are stored under their settings, the file starts from them, and the screen says where they came
// from after the download. The activity each screen saves is its own: the SPED Fiscal's "1 -
// Outros" leaves the EFD-Contribuições' service provider as it was.
TEST_F(Pedidos, SaldosDoPrimeiroMesEAtividadeDeCadaTela)
{
    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    pis->cbxIND_ATIV->setCurrentIndex(1);   // "1 - Prestador de serviços"
    pis->GravarDados();
    auto tela = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    tela->edtMesAno->setDate(QDate(2024, 3, 10));
    tela->chkInventario->setChecked(false);
    tela->cbxTipoAtividade->setCurrentIndex(1);   // "1 - Outros"
    ASSERT_EQ(tela->SaldosAnteriores.size(), 5u);
    tela->SaldosAnteriores[1].second->setText(QStringLiteral("47,82"));
    tela->SaldosAnteriores[3].second->setText(QStringLiteral("SP=1,00"));
    gravador->Limpar();
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    avancar(1s);
    tela->TimerEsperaProcessoTimer();
    ASSERT_FALSE(tela->ArquivoBaixado.empty()) << mensagens();
    const std::string texto = ler(tela->ArquivoBaixado);
    // E110 field 10 is the ICMS credit typed; E210 of SP field 03 the ST credit typed.
    EXPECT_NE(texto.find("|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|47,82|"), std::string::npos) << texto;
    EXPECT_NE(texto.find("|E200|SP|01032024|31032024|\r\n|E210|0|1,00|"), std::string::npos) << texto;
    EXPECT_EQ(vezes("Sped Fiscal gerado com sucesso"), 1) << mensagens();
    EXPECT_EQ(vezes("Primeiro mês da empresa neste sistema (03/2024): saldos informados na tela (ICMS 47,82; ST SP 1,00)."), 1)
        << mensagens();

    // Opened again, the screens show what was stored, each its own activity.
    auto deNovo = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    EXPECT_EQ(deNovo->SaldosAnteriores[1].second->text(), QStringLiteral("47,82"));
    EXPECT_EQ(deNovo->SaldosAnteriores[3].second->text(), QStringLiteral("SP=1,00"));
    EXPECT_TRUE(deNovo->SaldosAnteriores[4].second->text().isEmpty());
    EXPECT_EQ(deNovo->cbxTipoAtividade->currentText(), QStringLiteral("1 - Outros"));
    auto pisDeNovo = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    EXPECT_EQ(pisDeNovo->cbxIND_ATIV->currentText(), QStringLiteral("1 - Prestador de serviços"));
}

// A row at 99 moves the bar and keeps following; at 100 with the file's name the file is
// downloaded once and the following stops. With "Enviar por email" the e-mail is asked for (not
// available in this version: said once).
TEST_F(Pedidos, NoventaENoveDepoisCem)
{
    auto tela = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    tela->chkEnviarEmailAnexo->setChecked(true);
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    ASSERT_EQ(feitos().size(), 1u);
    const std::string nome = feitos().front().filename().string();
    armados.clear();
    servidor->processes().set(tela->RefGerando, 99, "");
    tela->TimerEsperaProcessoTimer();
    EXPECT_EQ(tela->ProgressBar1->value(), 99);
    EXPECT_TRUE(armado("TimerEsperaProcesso"));
    EXPECT_TRUE(tela->ArquivoBaixado.empty());
    servidor->processes().set(tela->RefGerando, 100, nome);
    tela->TimerEsperaProcessoTimer();
    EXPECT_TRUE(armados.empty());
    EXPECT_EQ(std::filesystem::path(tela->ArquivoBaixado).filename().string(), nome);
    tela->TimerEsperaProcessoTimer();   // a late tick finds nothing to follow
    EXPECT_TRUE(armados.empty());
    EXPECT_EQ(vezes("Sped Contribuições gerado com sucesso"), 1) << mensagens();
    EXPECT_EQ(vezes("O envio por e-mail não está disponível nesta versão."), 1) << mensagens();
}

// A job whose state cannot be read: said once, not every 3000 ms, and given up after ten failed
// reads in a row; a job that reports an error ends with its text.
TEST_F(Pedidos, FalhasDeLeituraEErroDoProcesso)
{
    auto tela = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    armados.clear();
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "Processo";
    f.times = 0;
    servidor->injectFault(f);
    for (int i = 1; i < TfrmGerarArquivoServidor::kLeiturasFalhasMaximas; ++i) {
        tela->TimerEsperaProcessoTimer();
        ASSERT_TRUE(armado("TimerEsperaProcesso")) << i;
    }
    EXPECT_TRUE(tela->Gerando());
    EXPECT_EQ(vezes("Erro ao Gerar Sped Contribuições."), 1) << mensagens();
    tela->TimerEsperaProcessoTimer();
    EXPECT_FALSE(tela->Gerando());
    EXPECT_TRUE(armados.empty());
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_TRUE(tela->pnlForm->isEnabled());
    EXPECT_EQ(vezes("Erro ao Gerar Sped Contribuições."), 1) << mensagens();
    servidor->clearFaults();

    gravador->Limpar();
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    servidor->processes().set(tela->RefGerando, 40, "ERRO Empresa sem movimento");
    tela->TimerEsperaProcessoTimer();
    EXPECT_FALSE(tela->Gerando());
    EXPECT_EQ(vezes("Erro ao Gerar Sped Contribuições. ERRO Empresa sem movimento."), 1) << mensagens();
    EXPECT_TRUE(tela->ArquivoBaixado.empty());
}

// An inventory: a date after the month is refused, "no" starts nothing, "yes" recalculates and
// then generates by itself; the same date does not recalculate again, another date does.
TEST_F(Pedidos, InventarioRecalculaAntesDeGerar)
{
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TfrmGerarArquivoServidor>()> criar;
        const char* posterior;
    };
    const Caso casos[] = {
        {"sped fiscal", [&] { return std::unique_ptr<TfrmGerarArquivoServidor>(abrir<TfrmGerarSpedFiscal>(frmPrincipal)); },
         "Data do inventário maior que a data do sped. Geração abortada."},
        {"sintegra", [&] { return std::unique_ptr<TfrmGerarArquivoServidor>(abrir<TfrmGerarSintegra>(frmPrincipal)); },
         "Data do inventário maior que a data do sintegra. Geração abortada."},
    };
    for (const Caso& c : casos) {
        gravador->Limpar();
        armados.clear();
        auto tela = c.criar();   // February: the inventory is included
        const std::size_t antes = feitos().size();
        tela->edtDataIventario->setDate(QDate(2024, 3, 1));
        tela->btnGerarClick();
        EXPECT_EQ(vezes(c.posterior), 1) << c.nome << ": " << mensagens();
        EXPECT_FALSE(tela->Recalculando()) << c.nome;

        tela->edtDataIventario->setDate(QDate(2024, 2, 29));
        gravador->Responder(mrNao);
        tela->btnGerarClick();
        EXPECT_EQ(vezes("recalcular o estoque?"), 1) << c.nome;
        EXPECT_FALSE(tela->Recalculando()) << c.nome;
        EXPECT_TRUE(armados.empty()) << c.nome;

        gravador->Responder(mrSim);
        tela->btnGerarClick();
        ASSERT_TRUE(tela->Recalculando()) << c.nome << ": " << mensagens();
        EXPECT_TRUE(armado("TimerEsperaProcesso2")) << c.nome;
        avancar(1s);
        tela->TimerEsperaProcesso2Timer();
        EXPECT_TRUE(tela->EstoqueRecalculado) << c.nome;
        EXPECT_FALSE(tela->Recalculando()) << c.nome;
        ASSERT_TRUE(tela->Gerando()) << c.nome << ": " << mensagens();
        EXPECT_TRUE(armado("TimerEsperaProcesso")) << c.nome;
        EXPECT_EQ(feitos().size(), antes + 1) << c.nome;
        avancar(1s);
        tela->TimerEsperaProcessoTimer();
        EXPECT_FALSE(tela->Gerando()) << c.nome;

        gravador->Limpar();
        tela->btnGerarClick();   // same date: straight to the generation
        EXPECT_EQ(vezes("recalcular o estoque?"), 0) << c.nome;
        EXPECT_TRUE(tela->Gerando()) << c.nome;
        avancar(1s);
        tela->TimerEsperaProcessoTimer();
        tela->edtDataIventario->setDate(QDate(2024, 1, 31));
        EXPECT_FALSE(tela->EstoqueRecalculado) << c.nome;
        gravador->Responder(mrNao);
        tela->btnGerarClick();
        EXPECT_EQ(vezes("recalcular o estoque?"), 1) << c.nome;
    }
}

// Closing while a job runs asks; "no" keeps the screen following it, "yes" closes and stops.
TEST_F(Pedidos, FecharDuranteAGeracao)
{
    auto tela = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    tela->setWindowFlags(Qt::Dialog);
    tela->show();
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    armados.clear();
    gravador->Responder(mrNao);
    EXPECT_FALSE(tela->close());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->Gerando());
    gravador->Responder(mrSim);
    EXPECT_TRUE(tela->close());
    EXPECT_FALSE(tela->isVisible());
    EXPECT_FALSE(tela->Gerando());
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_FALSE(tela->TimerEsperaProcesso->isActive());
    EXPECT_EQ(vezes("Deseja fechar e deixar de acompanhar a geração?"), 2) << mensagens();
    // an idle screen closes without asking
    auto outra = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    outra->setWindowFlags(Qt::Dialog);
    outra->show();
    EXPECT_TRUE(outra->close());
    EXPECT_EQ(vezes("Deseja fechar"), 2);
}

// The accountant's data typed as a user does (leaving an input hands its text to the record): a
// known CEP fills and locks the address, an unknown one is refused and leaves it all editable;
// what was typed, the input still being edited included, is saved in the own-company record before
// a generation and read back by the next screen, with the settings.
TEST_F(Pedidos, ContadorCepEGravacao)
{
    auto tela = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    tela->setWindowFlags(Qt::Window);
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get(), qv::teste::kLimiteEsperaMs));
    auto digitar = [&](QLineEdit* e, const QString& texto) {
        e->setFocus();
        // leaving an input may run its look-up first: ask again until the focus has moved
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (!e->hasFocus()) e->setFocus();
            return e->hasFocus();
        }, qv::teste::kLimiteEsperaMs)) << e->objectName().toStdString() << " " << mensagens();
        e->selectAll();
        QTest::keyClicks(e, texto);
    };
    EXPECT_TRUE(tela->edtContador_Logradouro->isEnabled());   // no CEP: the street can be typed
    EXPECT_FALSE(tela->edtContador_Logradouro->isReadOnly());
    digitar(tela->edtContador_CEP, QStringLiteral("01310100"));
    digitar(tela->edtContador_Numero, QStringLiteral("1000"));   // leaving the CEP looks it up
    EXPECT_EQ(tela->edtContador_Logradouro->text(), QStringLiteral("Avenida Paulista")) << mensagens();
    EXPECT_EQ(tela->edtContador_Cidade->text(), QStringLiteral("São Paulo"));
    EXPECT_EQ(tela->cbxContador_Uf->currentText(), QStringLiteral("SP"));
    EXPECT_FALSE(tela->edtContador_Logradouro->isEnabled());
    digitar(tela->edtContador_CEP, QStringLiteral("99999999"));
    digitar(tela->edtContador_Numero, QStringLiteral("1000"));
    EXPECT_EQ(vezes("CEP 99999-999 não encontrado na consulta de CEP."), 1) << mensagens();
    // the CEP typed stays (a real one the look-up may not know); the address is typed by hand
    EXPECT_EQ(tela->edtContador_CEP->text().remove(QLatin1Char('-')), QStringLiteral("99999999"));
    EXPECT_TRUE(tela->edtContador_Logradouro->isEnabled());
    EXPECT_FALSE(tela->edtContador_Logradouro->isReadOnly());

    digitar(tela->edtContador_CEP, QStringLiteral("01310100"));
    digitar(tela->edtContador_Nome, QStringLiteral("Ana Contadora"));   // still being edited
    tela->edtCodReceitaICMS->setText(QStringLiteral("0999"));
    tela->GravarConfiguracoes();
    EXPECT_EQ(vezes("Erro ao alterar Dados"), 0) << mensagens();
    tela.reset();

    auto outra = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    EXPECT_EQ(outra->edtContador_Nome->text(), QStringLiteral("Ana Contadora"));
    EXPECT_EQ(outra->edtContador_Logradouro->text(), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(outra->edtContador_Numero->text(), QStringLiteral("1000"));
    EXPECT_EQ(outra->edtCodReceitaICMS->text(), QStringLiteral("0999"));
    EXPECT_FALSE(outra->edtContador_Logradouro->isEnabled());   // loaded with its CEP: locked
}

// The accountant's city picked by hand gives its municipality code (what the SPED's 0100 carries),
// replacing the one a CEP look-up left; a city typed over empties it until the save's check gives
// the typed city's; the code is saved with the own-company record.
TEST_F(Pedidos, CidadeDoContadorEscolhidaDaSeuCodigoDeMunicipio)
{
    class SeletorComCodigo : public ISeletorMunicipio {
    public:
        bool Selecionar(QWidget*, const std::string& cidade, const std::string&, bool, TMunicipioEscolhido& m) override
        {
            const std::string c = qv::removeAccents(qv::toUpperPt(cidade));
            if (c == "BELO HORIZONTE") m = {"Belo Horizonte", "MG", {"MG"}, "3106200"};
            else if (c == "SAO PAULO") m = {"São Paulo", "SP", {"SP"}, "3550308"};
            else return false;
            return true;
        }
    };
    DefinirSeletorMunicipio(std::make_shared<SeletorComCodigo>());
    auto tela = abrir<TfrmGerarSpedFiscal>(frmPrincipal);
    tela->show();
    auto codigo = [&] { return TextoCampo(tela->bdsPadrao->DataSet(), "Contador_CodMunic"); };
    tela->edtContador_CEP->setText(QStringLiteral("01310100"));
    tela->edtContador_CEPExit();
    ASSERT_EQ(tela->edtContador_Cidade->text(), QStringLiteral("São Paulo")) << mensagens();
    EXPECT_EQ(codigo(), "3550308");
    // Another city picked by hand: its own code, not the CEP's.
    tela->bdsPadrao->DataSet()->field("Contador_Cidade").setAsString("Belo Horizonte");
    EXPECT_EQ(tela->CarregarMunicipio(true), "");
    EXPECT_EQ(codigo(), "3106200");
    EXPECT_EQ(tela->cbxContador_Uf->currentText(), QStringLiteral("MG"));
    // Typed over by hand: the code of the city it was is no longer kept, and the save finds the typed one's.
    tela->edtContador_Cidade->setEnabled(true);
    tela->edtContador_Cidade->setFocus();
    tela->edtContador_Cidade->selectAll();
    QTest::keyClicks(tela->edtContador_Cidade, QStringLiteral("Sao Paulo"));
    EXPECT_TRUE(codigo().empty() || codigo() == "0") << codigo();
    // (the typed text reaches the record when the input is left)
    tela->bdsPadrao->DataSet()->field("Contador_Cidade").setAsString("São Paulo");
    tela->bdsPadrao->DataSet()->field("Contador_Uf").setAsString("SP");
    tela->GravarConfiguracoes();
    EXPECT_EQ(vezes("Erro ao alterar Dados"), 0) << mensagens();
    DefinirSeletorMunicipio(nullptr);
    tela.reset();
    const auto linhas = servidor->records().read(demo.companyRef, *qv::server::findTable("minhaempresa"), {});
    ASSERT_EQ(linhas.size(), 1u);
    const nlohmann::json empresa = nlohmann::json::parse(linhas[0]);
    EXPECT_EQ(empresa.value("contador_Cidade", ""), "São Paulo") << empresa.dump();
    EXPECT_EQ(empresa.value("contador_CodMunic", 0), 3550308) << empresa.dump();
}

// The invoice list's commands open each request screen modally and return once it is closed; the
// EFD-Contribuições screen opens the merge screen the same way.
TEST_F(Pedidos, ComandosDaNotaFiscalAbremAsTelas)
{
    RegistrarTelasArquivosFiscais();
    const std::pair<const char*, const char*> comandos[] = {
        {"Gerar Sped Fiscal", "frmGerarSpedFiscal"},
        {"Gerar Sintegra", "frmGerarSintegra"},
        {"Gerar Sped Contribuições", "frmGerarSpedPisCofins"},
    };
    for (const auto& [texto, tela] : comandos) {
        std::function<void(QWidget*)> acao;
        for (const TComandoTela& c : ComandosTela("NotaFiscal"))
            if (c.Texto == QString::fromUtf8(texto)) acao = c.Acao;
        ASSERT_TRUE(acao) << texto;
        QString aberta;
        AoAbrirModal<QWidget> fechar([&](QWidget* w) {
            aberta = w->objectName();
            w->close();
        });
        acao(frmPrincipal);
        EXPECT_EQ(aberta, QString::fromLatin1(tela)) << texto;
    }

    auto pis = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    QString aberta;
    AoAbrirModal<TfrmUnificarSped> fechar([&](TfrmUnificarSped* w) {
        aberta = w->windowTitle();
        w->close();
    });
    pis->lblbtnUnificarSpedClick();
    EXPECT_EQ(aberta, QStringLiteral("Unificar Sped Contribuições"));
}

// The company record refused by the server: said, and the settings are stored all the same.
TEST_F(Pedidos, ConfiguracoesGravadasMesmoComAEmpresaRecusada)
{
    auto tela = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    tela->edtCOD_EST->setText(QStringLiteral("077"));
    tela->cbxIND_ATIV->setCurrentIndex(2);
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.method = "POST";
    f.pathContains = "MinhaEmpresa";
    f.times = 0;
    servidor->injectFault(f);
    f.method = "PUT";
    servidor->injectFault(f);
    tela->GravarDados();
    servidor->clearFaults();
    EXPECT_EQ(vezes("Erro ao alterar Dados."), 1) << mensagens();
    tela.reset();
    auto outra = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    EXPECT_EQ(outra->edtCOD_EST->text(), QStringLiteral("077"));
    EXPECT_EQ(outra->cbxIND_ATIV->currentIndex(), 2);
}

// A download that fails is reported by the download and not followed by the success message;
// nothing is left in the kind's folder.
TEST_F(Pedidos, DownloadQueFalhaNaoEhSucesso)
{
    auto tela = abrir<TfrmGerarSpedPisCofins>(frmPrincipal);
    tela->chkEnviarEmailAnexo->setChecked(true);
    tela->btnGerarClick();
    ASSERT_TRUE(tela->Gerando()) << mensagens();
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::DropConnection;
    f.pathContains = "AtualizaArquivoParcial";
    servidor->injectFault(f);
    avancar(1s);
    tela->TimerEsperaProcessoTimer();
    EXPECT_FALSE(tela->Gerando());
    EXPECT_TRUE(tela->ArquivoBaixado.empty());
    EXPECT_EQ(vezes("Erro ao atualiza arquivo"), 1) << mensagens();
    EXPECT_EQ(vezes("gerado com sucesso"), 0) << mensagens();
    EXPECT_EQ(vezes("e-mail"), 0) << mensagens();
    const auto pasta = PastaUsuarioCriada() / "SpedPisCofins";
    std::size_t arquivos = 0;
    if (std::filesystem::exists(pasta))
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(pasta)) ++arquivos;
    EXPECT_EQ(arquivos, 0u);
}
