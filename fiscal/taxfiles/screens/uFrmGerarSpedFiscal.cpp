/*
 * Builds the SPED Fiscal screen and keeps its choices as company settings, which are written back
 * before the file is requested. The constructor creates the controls, reads the settings and then
 * asks for the company. CarregarConfiguracoes fills the controls from both sources: a stored value
 * comes first, and for the activity and the classification the company's CNAE fills the gap.
 * GravarConfiguracoes does the reverse, so a setting added to one of the two normally needs its
 * line in the other. RecusaGeracao can stop the request, and EstoqueRecalculado falls back to
 * false whenever the inventory date changes.
 */
#include "uFrmGerarSpedFiscal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "text.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroCompleto.h"
#include "uFuncoesApoio.h"
#include "uPadroesArquivoFiscal.h"
#include "uTelasArquivosFiscais.h"

// The texts are matched by position: progress, error, two names, success, then the question about
// recalculating the stock and the alert for an inventory date that is too late.
TfrmGerarSpedFiscal::TfrmGerarSpedFiscal(QWidget* owner)
    : TfrmGerarArquivoEmpresa(owner,
                              {QStringLiteral("Gerando Sped Fiscal..."), "Alerta#Erro ao Gerar Sped Fiscal. <S1>.",
                               "SpedFiscal", "Sped Fiscal",
                               "Alerta#Sped Fiscal gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).",
                               "Confirma#Este Sped precisa do recálculo de estoque para ser gerado.",
                               "Alerta#Data do inventário maior que a data do sped. Geração abortada."})
{
    const auto [corpo, v, h, esquerda, form] =
        CriarCorpoArquivo("frmGerarSpedFiscal", QStringLiteral("Geração de SpedFiscal"), QStringLiteral("Geração de Sped Fiscal"));
    // Both defaults come from the same day: on 10/01/2025 the month is 12/2024 and the inventory
    // date 31/12/2024.
    const QDate hoje = DataHojeArquivosFiscais();
    edtMesAno = CriarDataArquivo(esquerda, form, "edtMesAno", QStringLiteral("Mês/Ano"), QStringLiteral("MM/yyyy"),
                                 hoje.addMonths(-1));
    // The first entry of each list on this screen is also its last resort: GravarConfiguracoes
    // selects index 0 when nothing is chosen. Reordering a list therefore changes what gets stored
    // in that case.
    cbxFinalidadeArquivo = CriarComboArquivo(esquerda, form, "cbxFinalidadeArquivo", QStringLiteral("Finalidade do Arquivo"),
                                             {QStringLiteral("0 - Remessa do Arquivo Original"),
                                              QStringLiteral("1 - Remessa do Arquivo Substituto")});
    cbxPerfil = CriarComboArquivo(esquerda, form, "cbxPerfil", QStringLiteral("Perfil"),
                                  {QStringLiteral("A - Perfil A"), QStringLiteral("B - Perfil B"), QStringLiteral("C - Perfil C")});
    cbxTipoAtividade = CriarComboArquivo(esquerda, form, "cbxTipoAtividade", QStringLiteral("Tipo Atividade"),
                                         {QStringLiteral("0 - Industrial"), QStringLiteral("1 - Outros")});
    // The two digits at the start of each entry matter to the code: CarregarConfiguracoes asks for
    // "00" or "09" when no usable classification is stored.
    cbxClassificacaoEstabelecimento = CriarComboArquivo(
        esquerda, form, "cbxClassificacaoEstabelecimento",
        QStringLiteral("Classificação do Estabelecimento Industrial ou Equiparado a Industrial"),
        {QStringLiteral("00 - Industrial - Transformação"), QStringLiteral("01 - Industrial - Beneficiamento"),
         QStringLiteral("02 - Industrial - Montagem"),
         QStringLiteral("03 - Industrial - Acondicionamento ou Reacondicionamento"),
         QStringLiteral("04 - Industrial - Renovação ou Recondicionamento"),
         QStringLiteral("05 - Equiparado a industrial - Por opção"),
         QStringLiteral("06 - Equiparado a industrial - Importação Direta"),
         QStringLiteral("07 - Equiparado a industrial - Por lei específica"),
         QStringLiteral("08 - Equiparado a industrial - Não enquadrado nos códigos 05, 06 ou 07"),
         QStringLiteral("09 - Outros")});
    // This box is what ComInventario answers with. It is set by the month's rule below and not
    // from a stored setting.
    chkInventario = new QCheckBox(QStringLiteral("Gerar Inventário"), esquerda);
    chkInventario->setObjectName(QStringLiteral("chkInventario"));
    form->addRow(QString(), chkInventario);
    edtDataIventario = CriarDataArquivo(esquerda, form, "edtDataIventario", QStringLiteral("Data Inventário"),
                                        QStringLiteral("dd/MM/yyyy"), QDate(hoje.year() - 1, 12, 31));
    cbxMotivoInventario = CriarComboArquivo(
        esquerda, form, "cbxMotivoInventario", QStringLiteral("Motivo do Inventário"),
        {QStringLiteral("01 - No final no período"),
         QStringLiteral("02 - Na mudança de forma de tributação da mercadoria (ICMS)"),
         QStringLiteral("03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações"),
         QStringLiteral("04 - Na alteração de regime de pagamento - condição do contribuinte"),
         QStringLiteral("05 - Por determinação dos fiscos"),
         QStringLiteral("06 - Para controle das mercadorias sujeitas ao regime de ST - rest./ ressarc./ compl.")});
    // The two revenue code boxes start empty here; their defaults are filled in by
    // CarregarConfiguracoes, once it is known that nothing is stored.
    edtCodReceitaICMS = new QLineEdit(esquerda);
    edtCodReceitaICMS->setObjectName(QStringLiteral("edtCodReceitaICMS"));
    form->addRow(QStringLiteral("Codigo Receita ICMS"), edtCodReceitaICMS);
    edtCodICMSSTRecolher = new QLineEdit(esquerda);
    edtCodICMSSTRecolher->setObjectName(QStringLiteral("edtCodICMSSTRecolher"));
    form->addRow(QStringLiteral("Codigo ICMS ST Recolher"), edtCodICMSSTRecolher);
    // Each entry gives the setting's key, the input's object name, its label and an example of the
    // expected format. The returned list is what loading, saving and the first-month check work
    // from, so a balance added here needs no further code in this class. SPED_PRIMEIRO_MES is also
    // the key used by the contributions screen, so both share one first month.
    SaldosAnteriores = CriarSaldosAnteriores(
        esquerda, form,
        {{"SPED_PRIMEIRO_MES", "edtPrimeiroMes", "Primeiro mês aqui", "mês/ano, ex.: 10/2024"},
         {"SPED_SALDO_CREDOR_ANTERIOR", "edtSaldoCredorICMS", "ICMS", "ex.: 47,82"},
         {"SPED_SALDO_IPI_ANTERIOR", "edtSaldoCredorIPI", "IPI (industrial)", "ex.: 12,30"},
         {"SPED_SALDO_ST_ANTERIOR", "edtSaldoCredorST", "ICMS ST por UF", "ex.: SP=1,00; RJ=2,50"},
         {"SPED_SALDO_DIFAL_ANTERIOR", "edtSaldoCredorDifal", "DIFAL/FCP por UF", "ex.: RJ=4,40/1,10"}});
    // Block K has a form layout of its own inside the group box, and the box then takes a whole
    // row of the main form, across label and field.
    auto* gBlocoK = new QGroupBox(QStringLiteral("Bloco K"), esquerda);
    auto* fk = new QFormLayout(gBlocoK);
    chkBlocoK = new QCheckBox(QStringLiteral("Gerar Bloco K"), gBlocoK);
    chkBlocoK->setObjectName(QStringLiteral("chkBlocoK"));
    fk->addRow(QString(), chkBlocoK);
    cbxTipoBlocoK = CriarComboArquivo(gBlocoK, fk, "cbxTipoBlocoK", QStringLiteral("Tipo de Leiaute Bloco K"),
                                      {QStringLiteral("0 - Simplificado"), QStringLiteral("1 - Completo"),
                                       QStringLiteral("2 - Restrito Aos Saldos De Estoque")});
    form->addRow(gBlocoK);
    h->addWidget(esquerda, 1);
    h->addWidget(CriarGruposEmpresa(corpo), 1);
    v->addLayout(h, 1);
    v->addWidget(CriarRodape(corpo, QStringLiteral("Gerar Sped Fiscal"),
                             QStringLiteral("Confira a Configuração antes de Gerar o Sped Fiscal."), lblbtnGravar));

    connect(edtMesAno, &QDateEdit::dateChanged, this, [this] { edtMesAnoChange(); });
    connect(edtDataIventario, &QDateEdit::dateChanged, this, [this] { edtDataIventarioChange(); });
    // The month got its value before the signal was connected, so the inventory rule has to be run
    // once by hand.
    edtMesAnoChange();
    EstoqueRecalculado = false;
    // The screen opens even when the settings can't be read; the failure is logged and the
    // controls fall back to their defaults.
    try {
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the options take their defaults
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarSpedFiscal (configuração)");
    }
    // This stays last: by now the controls exist and the settings have been read, and
    // CarregarConfiguracoes depends on both.
    BuscarEmpresa();
}

// Only February ticks the inventory. Any other month clears it, even if the user had ticked it, so
// the month should be chosen first and the box adjusted afterwards.
void TfrmGerarSpedFiscal::edtMesAnoChange() { chkInventario->setChecked(edtMesAno->date().month() == 2); }

// A recalculated stock is valid for one inventory date only, so a new date makes it necessary
// again.
void TfrmGerarSpedFiscal::edtDataIventarioChange() { EstoqueRecalculado = false; }

// Needs the company's data at hand as well as the settings, because the fallbacks read
// campo("Cnae"). TemItem decides whether a stored value is usable: one that is not in the list
// counts as not stored.
void TfrmGerarSpedFiscal::CarregarConfiguracoes()
{
    SelecionarItem(cbxFinalidadeArquivo, DmConfiguracao->ObterConfiguracao("SPED_COD_FIN"));
    SelecionarItem(cbxPerfil, DmConfiguracao->ObterConfiguracao("SPED_IND_PERFIL"));
    // This list knows only industrial and other, so every answer from the CNAE except "0" is
    // folded into "1". A "2", which is commerce on the contributions screen, becomes "1 - Outros"
    // here.
    const std::string atividade = AtividadeGuardada(*DmConfiguracao, "SPED_FISCAL_IND_ATIV");
    SelecionarItem(cbxTipoAtividade, atividade);
    // No activity of this file stored: the company's CNAE says whether it is industrial.
    if (!TemItem(cbxTipoAtividade, atividade))
        SelecionarCodigo(cbxTipoAtividade, AtividadeDoCnae(campo("Cnae")) == "0" ? "0" : "1");
    SelecionarItem(cbxClassificacaoEstabelecimento, DmConfiguracao->ObterConfiguracao("SPED_CLAS_ESTAB_IND"));
    // No classification stored: an industry by its CNAE starts from "00", a shop from "09 - Outros".
    if (!TemItem(cbxClassificacaoEstabelecimento, DmConfiguracao->ObterConfiguracao("SPED_CLAS_ESTAB_IND")))
        SelecionarCodigo(cbxClassificacaoEstabelecimento, AtividadeDoCnae(campo("Cnae")) == "0" ? "00" : "09");
    // The inventory reason and the Block K layout have no fallback from the company. If they are
    // left without a selection, the first entry is taken when saving.
    SelecionarItem(cbxMotivoInventario, DmConfiguracao->ObterConfiguracao("SPED_MOT_INV"));
    SelecionarItem(cbxTipoBlocoK,
                   TFuncoesApoio::TratarStringForcada(DmConfiguracao->ObterConfiguracao("SPED_TIPO_BLOCO_K"), 2));
    edtCodReceitaICMS->setText(QString::fromStdString(DmConfiguracao->ObterConfiguracao("SPED_COD_REC")));
    edtCodICMSSTRecolher->setText(QString::fromStdString(DmConfiguracao->ObterConfiguracao("SPED_COD_OR")));
    chkBlocoK->setChecked(DmConfiguracao->ObterConfiguracao("SPED_GERAR_BLOCO_K") == "S");
    CarregarSaldosAnteriores(SaldosAnteriores, *DmConfiguracao);
    // The test is made on the box after loading, so an absent setting and one stored empty are
    // treated alike. A code the user erases is saved empty, and the default is back at the next
    // load.
    if (edtCodReceitaICMS->text().isEmpty()) edtCodReceitaICMS->setText(QStringLiteral("1206"));
    if (edtCodICMSSTRecolher->text().isEmpty()) edtCodICMSSTRecolher->setText(QStringLiteral("002"));
}

// Runs before each generation through GravarAntesGerar, so the settings match what the screen
// shows at that moment.
void TfrmGerarSpedFiscal::GravarConfiguracoes()
{
    GravarEmpresa();   // the settings are stored whatever this answered
    // A combo with no selection has index -1 and an empty text. Moving it to the first entry keeps
    // empty values out of the settings and shows the user what was stored.
    for (QComboBox* c : {cbxFinalidadeArquivo, cbxPerfil, cbxTipoAtividade, cbxClassificacaoEstabelecimento,
                         cbxMotivoInventario, cbxTipoBlocoK})
        if (c->currentIndex() < 0) c->setCurrentIndex(0);
    auto texto = [](const QString& s) { return s.toStdString(); };
    // The whole item text is stored, for example "A - Perfil A", so rewording an entry can also
    // affect values saved earlier.
    DmConfiguracao->SetarConfiguracao("SPED_COD_FIN", texto(cbxFinalidadeArquivo->currentText()));
    DmConfiguracao->SetarConfiguracao("SPED_IND_PERFIL", texto(cbxPerfil->currentText()));
    DmConfiguracao->SetarConfiguracao("SPED_FISCAL_IND_ATIV", texto(cbxTipoAtividade->currentText()));
    DmConfiguracao->SetarConfiguracao("SPED_CLAS_ESTAB_IND", texto(cbxClassificacaoEstabelecimento->currentText()));
    // The inventory tick and date are written for the generation but not read back by
    // CarregarConfiguracoes. A reopened screen starts again from the February rule and 31 December
    // of last year.
    DmConfiguracao->SetarConfiguracao("SPED_GERAR_INVENTARIO", chkInventario->isChecked() ? "S" : "N");
    // The date is stored as the box shows it, day first: "31/12/2024".
    DmConfiguracao->SetarConfiguracao("SPED_DATA_INVENTARIO", texto(edtDataIventario->text()));
    DmConfiguracao->SetarConfiguracao("SPED_MOT_INV", texto(cbxMotivoInventario->currentText()));
    DmConfiguracao->SetarConfiguracao("SPED_COD_REC", texto(edtCodReceitaICMS->text()));
    DmConfiguracao->SetarConfiguracao("SPED_COD_OR", texto(edtCodICMSSTRecolher->text()));
    DmConfiguracao->SetarConfiguracao("SPED_GERAR_BLOCO_K", chkBlocoK->isChecked() ? "S" : "N");
    DmConfiguracao->SetarConfiguracao("SPED_TIPO_BLOCO_K", texto(cbxTipoBlocoK->currentText()));
    GravarSaldosAnteriores(SaldosAnteriores, *DmConfiguracao);
    // Comes after the balances too, so that one Atualizar covers all the values set above.
    DmConfiguracao->Atualizar();
}

// The first month is checked before the tax regime, and its message wins when both would object.
// An empty text lets the generation go on.
std::string TfrmGerarSpedFiscal::RecusaGeracao()
{
    if (std::string antes = RecusaAntesDoPrimeiroMes(SaldosAnteriores, edtMesAno->date()); !antes.empty()) return antes;
    const std::string regime = campo("Regime");
    // The regime goes in twice: as the recognised value the decision rests on, and as the
    // company's own text.
    return ConferirSpedFiscal(RegimeDaEmpresa(regime), regime);
}

bool TfrmGerarSpedFiscal::SolicitarGeracao(const std::string& filtro) { return DmRegistroCompleto->GerarSpedFiscal(filtro); }
