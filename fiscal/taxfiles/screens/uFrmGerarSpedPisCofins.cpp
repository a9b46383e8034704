/*
 * Builds the contributions screen, whose parameters are company settings loaded into combos and
 * written back before the request. Most combos go through the key and control pairs of combos(),
 * which loading and saving share; the activity has a key of its own and is handled apart.
 * CarregarConfiguracoes first applies what is stored and then lets the company's regime and CNAE
 * fill the gaps, or overrule the stored incidence in one case. RecusaGeracao compares the chosen
 * incidence with the regime before anything is requested. The screen also opens the one that
 * merges the files of a head office and its branches.
 */
#include "uFrmGerarSpedPisCofins.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroCompleto.h"
#include "uFrmUnificarSped.h"
#include "uPadroesArquivoFiscal.h"
#include "uTelasArquivosFiscais.h"

// The last two texts, the stock question and the inventory date alert, are empty because this
// screen offers no inventory.
TfrmGerarSpedPisCofins::TfrmGerarSpedPisCofins(QWidget* owner)
    : TfrmGerarArquivoEmpresa(
          owner, {QStringLiteral("Gerando Sped Contribuições..."), "Alerta#Erro ao Gerar Sped Contribuições. <S1>.",
                  "SpedPisCofins", "Sped Contribuições",
                  "Alerta#Sped Contribuições gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).", "", ""})
{
    const auto [corpo, v, h, esquerda, form] =
        CriarCorpoArquivo("frmGerarSpedPisCofins", QStringLiteral("Geração de SpedPisCofins"), QStringLiteral("Geração de Sped Contribuições"));
    // The default is last month, shown with the month's name in full instead of its number.
    edtMesAno = CriarDataArquivo(esquerda, form, "edtMesAno", QStringLiteral("Mês/Ano"), QStringLiteral("MMMM/yyyy"),
                                 DataHojeArquivosFiscais().addMonths(-1));
    // Spares the calls below from repeating the parent and the form, and converts the accented
    // labels from UTF-8.
    auto combo = [&](const char* nome, const char* rotulo, QStringList itens) {
        return CriarComboArquivo(esquerda, form, nome, QString::fromUtf8(rotulo), itens);
    };
    cbxFinalidadeArquivo = combo("cbxFinalidadeArquivo", "Finalidade do Arquivo",
                                 {"0 - Remessa do Arquivo Original", "1 - Remessa do Arquivo Substituto"});
    // "5 - Nenhum" comes first on purpose of the fallback: GravarDados takes index 0 when nothing
    // is selected, so an untouched screen declares no special situation.
    cbxIND_SIT_ESP = combo("cbxIND_SIT_ESP", "Indicador de situação especial",
                           {"5 - Nenhum", "0 - Abertura", "1 - Cisão", "2 - Fusão", "3 - Incorporação", "4 - Encerramento"});
    cbxIND_NAT_PJ = combo("cbxIND_NAT_PJ", "Natureza da pessoa jurídica",
                          {"00 - Sociedade empresária em geral", "01 - Sociedade cooperativa",
                           "02 - Entidade sujeita ao PIS/Pasep exclusivamente com base na Folha de Salários"});
    // These leading digits are the codes CarregarConfiguracoes selects by, straight from the
    // company's CNAE.
    cbxIND_ATIV = combo("cbxIND_ATIV", "Tipo de atividade preponderante",
                        {"0 - Industrial ou equiparado a industrial", "1 - Prestador de serviços",
                         "2 - Atividade de comércio", "3 - Atividade financeira", "4 - Atividade imobiliária",
                         "9 - Outros"});
    cbxCOD_INC_TRIB = combo(
        "cbxCOD_INC_TRIB", "Incidência tributária no período",
        {"1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo",
         "2 - Escrituração de operações com incidência exclusivamente no regime cumulativo",
         "3 - Escrituração de operações com incidência nos regimes não-cumulativo e cumulativo"});
    cbxIND_APRO_CRED = combo("cbxIND_APRO_CRED", "Método de apropriação de créditos",
                             {"1 - Método de Apropriação Direta", "2 - Método de Rateio Proporcional (Receita Bruta)"});
    cbxCOD_TIPO_CONT = combo(
        "cbxCOD_TIPO_CONT", "Tipo de Contribuição no período",
        {"1 - Apuração da Contribuição Exclusivamente a Alíquota Básica",
         "2 - Apuração da Contribuição a Alíquotas Específicas (Diferenciadas e/ou por Unidade de Medida)"});
    cbxIND_REG_CUM = combo(
        "cbxIND_REG_CUM", "Critério de escrituração e apuração",
        {"1 - Regime de Caixa - Escrituração consolidada (Registro F500)",
         "2 - Regime de Competência - Escrituração consolidada (Registro F550)",
         "9 - Regime de Competência - Escrituração detalhada, com base nos registros dos Blocos A, C, D e F"});
    edtCOD_EST = new QLineEdit(esquerda);
    edtCOD_EST->setObjectName(QStringLiteral("edtCOD_EST"));
    form->addRow(QStringLiteral("Código do Estabelecimento"), edtCOD_EST);
    edtNUM_REC_ANTERIOR = new QLineEdit(esquerda);
    edtNUM_REC_ANTERIOR->setObjectName(QStringLiteral("edtNUM_REC_ANTERIOR"));
    form->addRow(QStringLiteral("Nº Recibo da Escrituração anterior"), edtNUM_REC_ANTERIOR);
    // The first month uses the same key as the SPED Fiscal screen, so changing it here changes it
    // there. Each credit is typed as type, month and balance, as in "101 09/2024 1,65".
    SaldosAnteriores = CriarSaldosAnteriores(
        esquerda, form,
        {{"SPED_PRIMEIRO_MES", "edtPrimeiroMes", "Primeiro mês aqui", "mês/ano, ex.: 10/2024"},
         {"SPED_CREDITO_PIS_ANTERIOR", "edtCreditosPIS", "Créditos de PIS", "tipo mês/ano saldo, ex.: 101 09/2024 1,65"},
         {"SPED_CREDITO_COFINS_ANTERIOR", "edtCreditosCOFINS", "Créditos de COFINS", "tipo mês/ano saldo, ex.: 101 09/2024 7,60"}});
    TBotaoComando unificar = CriarBotaoComando(esquerda, QStringLiteral("btnUnificarSped"), QStringLiteral("lblbtnUnificarSped"),
                                               QStringLiteral("Unificar Sped Matriz/Filiais"), 0xFF16A085);
    AjustarBotaoComando(unificar.rtg, true, 200);
    lblbtnUnificarSped = unificar.lbl;
    form->addRow(QString(), unificar.rtg);
    // The label is captured by value because unificar is a local that is gone when the constructor
    // ends, long before the first click.
    connect(unificar.lbl, &TLabelClicavel::clicked, this,
            [this, l = unificar.lbl] { Executar(l, [this] { lblbtnUnificarSpedClick(); }); });
    h->addWidget(esquerda, 1);
    h->addWidget(CriarGruposEmpresa(corpo), 1);
    v->addLayout(h, 1);
    v->addWidget(CriarRodape(corpo, QStringLiteral("Gerar Sped Contribuições"),
                             QStringLiteral("Confira a Configuração antes de Gerar o Sped Contribuições"), lblbtnGravar));
    // If the settings can't be read, the failure is logged and the screen still opens.
    try {
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the options take their defaults
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarSpedPisCofins (configuração)");
    }
    // Kept at the end because filling the controls requires them to exist and the settings to have
    // been read.
    BuscarEmpresa();
}

// Adding a pair here is enough for a combo to be both loaded and saved. The activity is left out
// because its value is found through AtividadeGuardada under a separate key. The pointers are
// copied at each call, so it may be called only after the constructor has created the combos.
std::vector<std::pair<const char*, QComboBox*>> TfrmGerarSpedPisCofins::combos() const
{
    return {{"SPED_COD_FIN", cbxFinalidadeArquivo},     {"SPED_IND_SIT_ESP", cbxIND_SIT_ESP},
            {"SPED_IND_NAT_PJ", cbxIND_NAT_PJ},
            {"SPED_COD_INC_TRIB", cbxCOD_INC_TRIB},     {"SPED_IND_APRO_CRED", cbxIND_APRO_CRED},
            {"SPED_COD_TIPO_CONT", cbxCOD_TIPO_CONT},   {"SPED_IND_REG_CUM", cbxIND_REG_CUM}};
}

void TfrmGerarSpedPisCofins::CarregarConfiguracoes()
{
    // First pass: the stored values as they are. The steps below correct them, so they have to
    // come after it.
    for (const auto& [chave, c] : combos()) SelecionarItem(c, DmConfiguracao->ObterConfiguracao(chave));
    // What no setting of this screen says comes from the company itself: the incidence from its
    // regime (a Lucro Presumido company is cumulative whatever was stored), the activity from its
    // CNAE, the cumulative regime's bookkeeping detailed by document.
    const TRegimeEmpresa regime = RegimeDaEmpresa(campo("Regime"));
    // An empty answer means the regime doesn't settle the incidence, and the stored choice stands.
    // Otherwise the regime fills in only a missing or unknown value, except for Lucro Presumido: a
    // stored "1 - ..." was selected just above and is replaced here all the same.
    const std::string incidencia = IncidenciaDoRegime(regime);
    if (!incidencia.empty() &&
        (regime == TRegimeEmpresa::LucroPresumido || !TemItem(cbxCOD_INC_TRIB, DmConfiguracao->ObterConfiguracao("SPED_COD_INC_TRIB"))))
        SelecionarCodigo(cbxCOD_INC_TRIB, incidencia);
    // Unlike the SPED Fiscal screen, this list has an entry for each kind of activity, so the code
    // from the CNAE is used without folding it to industrial or other.
    const std::string atividade = AtividadeGuardada(*DmConfiguracao, "SPED_CONTRIBUICOES_IND_ATIV");
    SelecionarItem(cbxIND_ATIV, atividade);
    if (!TemItem(cbxIND_ATIV, atividade))
        SelecionarCodigo(cbxIND_ATIV, AtividadeDoCnae(campo("Cnae")));
    // Without this, an unset criterion would be saved as the first entry, "1 - Regime de Caixa",
    // which means consolidated bookkeeping.
    if (!TemItem(cbxIND_REG_CUM, DmConfiguracao->ObterConfiguracao("SPED_IND_REG_CUM"))) SelecionarCodigo(cbxIND_REG_CUM, "9");
    // GravarDados stores the receipt number, but it is deliberately not shown again: it belongs to
    // one earlier file and has to be typed for each generation that needs it.
    edtNUM_REC_ANTERIOR->clear();
    edtCOD_EST->setText(QString::fromStdString(DmConfiguracao->ObterConfiguracao("SPED_COD_EST")));
    // Blanks count as empty here, so a stored "  " also becomes "001".
    if (edtCOD_EST->text().trimmed().isEmpty()) edtCOD_EST->setText(QStringLiteral("001"));
    CarregarSaldosAnteriores(SaldosAnteriores, *DmConfiguracao);
}

// The first-month check answers first. Only the digit at the start of the incidence is compared,
// "2" for the cumulative entry; with nothing selected it is an empty text.
std::string TfrmGerarSpedPisCofins::RecusaGeracao()
{
    if (std::string antes = RecusaAntesDoPrimeiroMes(SaldosAnteriores, edtMesAno->date()); !antes.empty()) return antes;
    const std::string regime = campo("Regime");
    return ConferirIncidencia(RegimeDaEmpresa(regime), regime, cbxCOD_INC_TRIB->currentText().left(1).toStdString());
}

// Called through GravarAntesGerar, so what is stored is what the screen shows when the file is
// requested.
void TfrmGerarSpedPisCofins::GravarDados()
{
    GravarEmpresa();   // the settings are stored whatever this answered
    for (const auto& [chave, c] : combos()) {
        // Has to come before the text is read: an unselected combo would otherwise store an empty
        // value.
        if (c->currentIndex() < 0) c->setCurrentIndex(0);
        DmConfiguracao->SetarConfiguracao(chave, c->currentText().toStdString());
    }
    // The activity is not among combos(), so it needs the same guard and its own key here.
    if (cbxIND_ATIV->currentIndex() < 0) cbxIND_ATIV->setCurrentIndex(0);
    DmConfiguracao->SetarConfiguracao("SPED_CONTRIBUICOES_IND_ATIV", cbxIND_ATIV->currentText().toStdString());
    DmConfiguracao->SetarConfiguracao("SPED_NUM_REC_ANTERIOR", edtNUM_REC_ANTERIOR->text().toStdString());
    DmConfiguracao->SetarConfiguracao("SPED_COD_EST", edtCOD_EST->text().toStdString());
    GravarSaldosAnteriores(SaldosAnteriores, *DmConfiguracao);
    // One Atualizar after all the values, the balances included.
    DmConfiguracao->Atualizar();
}

bool TfrmGerarSpedPisCofins::SolicitarGeracao(const std::string& filtro)
{
    return DmRegistroCompleto->GerarSpedPisCofins(filtro);
}

// The screen is deleted as soon as Open returns, so Open has to last until the user closes it.
// Without the delete, each click would leave one more child alive until this screen itself is
// destroyed.
void TfrmGerarSpedPisCofins::lblbtnUnificarSpedClick()
{
    auto* tela = new TfrmUnificarSped(this);
    tela->Open();
    delete tela;
}
