/*
 * Builds the Sintegra screen and turns its choices into the text of a request to the server. The
 * constructor creates the controls, connects the rules that tie some boxes to others and applies
 * those rules once by hand, since the first dates are set before any signal is connected. After
 * that, RecusaGeracao judges the ticks, GravarAntesGerar stores the two item options as settings,
 * ChavesGeracao writes the other choices into the request and SolicitarGeracao sends it.
 * EstoqueRecalculado is state shared with the base class: it holds only for the inventory date it
 * was set under.
 */
#include "uFrmGerarSintegra.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroCompleto.h"
#include "uTelasArquivosFiscais.h"

// The texts are matched by position, so a new one can't be slipped in between. <S1> marks the
// place of a value filled in later, and the part before "#" gives the kind of message.
TfrmGerarSintegra::TfrmGerarSintegra(QWidget* owner)
    : TfrmGerarArquivoServidor(owner,
                               {QStringLiteral("Gerando SINTEGRA..."), "Alerta#Erro ao Gerar SINTEGRA. <S1>.", "SINTEGRA",
                                "Sintegra",
                                "Alerta#SINTEGRA gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).",
                                "Confirma#Este Sintegra precisa do recálculo de estoque para ser gerado.",
                                "Alerta#Data do inventário maior que a data do sintegra. Geração abortada."})
{
    const auto [corpo, v, h, esquerda, form] =
        CriarCorpoArquivo("frmGerarSintegra", QStringLiteral("Geração de Sintegra"), QStringLiteral("Geração de Sintegra"));
    // One reading of today's date serves both defaults. On 15/03/2025 the file's month becomes
    // 02/2025 and the inventory date 31/12/2024.
    const QDate hoje = DataHojeArquivosFiscais();
    edtMesAno = CriarDataArquivo(esquerda, form, "edtMesAno", QStringLiteral("Mês/Ano"), QStringLiteral("MM/yyyy"),
                                 hoje.addMonths(-1));
    edtDataIventario = CriarDataArquivo(esquerda, form, "edtDataIventario", QStringLiteral("Data Inventário"),
                                        QStringLiteral("dd/MM/yyyy"), QDate(hoje.year() - 1, 12, 31));
    cbxCodFinalidade = CriarComboArquivo(esquerda, form, "cbxCodFinalidade", QStringLiteral("Código Finalidade"),
                                         {QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação Total"),
                                          QStringLiteral("3 - Retificação Aditiva"), QStringLiteral("5 - Desfazimento")},
                                         true);
    // The default is given by text, so it has to be spelled exactly like its entry in the list
    // above.
    cbxCodFinalidade->setCurrentText(QStringLiteral("1 - Normal"));
    cbxNatOperacao = CriarComboArquivo(esquerda, form, "cbxNatOperacao", QStringLiteral("Natureza Operação"),
                                       {QStringLiteral("1 - Interestaduais ST"), QStringLiteral("2 - Interestaduais Totais"),
                                        QStringLiteral("3 - Totalidade")},
                                       true);
    cbxNatOperacao->setCurrentText(QStringLiteral("3 - Totalidade"));
    h->addWidget(esquerda, 1);

    auto* grupos = new QGroupBox(QStringLiteral("Registros"), corpo);
    auto* g = new QGridLayout(grupos);
    // Each box is owned by the group box and placed by row and column. The label goes through
    // fromUtf8 because it may carry accents, while the object name is plain ASCII.
    auto caixa = [&](const char* nome, const char* texto, int linha, int coluna) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), grupos);
        c->setObjectName(QString::fromLatin1(nome));
        g->addWidget(c, linha, coluna);
        return c;
    };
    chkReg506061DF = caixa("chkReg506061DF", "Reg 50/60/61", 0, 0);
    chkReg51 = caixa("chkReg51", "Reg 51", 0, 1);
    chkReg535457Itens = caixa("chkReg535457Itens", "Reg 53/54/57 Itens", 1, 0);
    chkReg70Mod = caixa("chkReg70Mod", "Reg 70 Mod", 1, 1);
    chkReg74Inventario = caixa("chkReg74Inventario", "Reg 74 Inventario", 2, 0);
    chkReg75Produtos = caixa("chkReg75Produtos", "Reg 75 Produtos", 2, 1);
    chkDecreto47547 = caixa("chkDecreto47547", "Decreto 47.547", 3, 0);
    chkIncluirFcp = caixa("chkIncluirFcp", "Incluir FCP ST nos Itens", 4, 0);
    chkIncluirDespesas = caixa("chkIncluirDespesas", "Incluir Despesas nos Itens", 4, 1);
    h->addWidget(grupos, 1);
    v->addLayout(h);
    v->addStretch(1);
    v->addWidget(CriarRodape(corpo, QStringLiteral("Gerar SINTEGRA"),
                             QStringLiteral("Confira a Configuração antes de Gerar o Sintegra."), lblbtnGravar));

    // The signals are connected before the first ticks below, so those ticks already go through
    // the same handlers as the user's.
    connect(chkReg506061DF, &QCheckBox::toggled, this, [this] { chkReg506061DFChange(); });
    connect(edtMesAno, &QDateEdit::dateChanged, this, [this] { edtMesAnoChange(); });
    connect(edtDataIventario, &QDateEdit::dateChanged, this, [this] { edtDataIventarioChange(); });
    // The month's file starts with its documents: the notes (50, with 53/54 of their items) and
    // the products of those items (75).
    chkReg506061DF->setChecked(true);
    chkReg75Produtos->setChecked(true);
    chkReg506061DFChange();
    // The month was set before its signal was connected, so the February rule has not run yet.
    // Without this call a screen opened in March would start with the inventory unticked.
    edtMesAnoChange();
    try {
        // A failed read must not keep the screen from opening, so the exception stops here and is
        // only logged.
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the options take their defaults
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarSintegra (configuração)");
    }
    EstoqueRecalculado = false;
    // Only "S" or "s" ticks the box: a setting that is empty, "N" or anything else leaves it
    // clear.
    chkIncluirFcp->setChecked(qv::toUpperAscii(DmConfiguracao->ObterConfiguracao("Sintegra Incluir FCP ST Itens")) == "S");
    chkIncluirDespesas->setChecked(qv::toUpperAscii(DmConfiguracao->ObterConfiguracao("Sintegra Incluir Despesas Itens")) ==
                                   "S");
}

// Registers 51 and 53/54/57 depend on the notes of 50/61. Ticking the notes also ticks the items,
// but only makes 51 available, leaving that choice to the user.
void TfrmGerarSintegra::chkReg506061DFChange()
{
    const bool marcado = chkReg506061DF->isChecked();
    chkReg51->setEnabled(marcado);
    chkReg535457Itens->setEnabled(marcado);
    chkReg535457Itens->setChecked(marcado);
    // Disabling a box does not untick it, and RegistrosMarcados looks only at the tick. Without
    // this line, a greyed-out 51 would still be requested.
    if (!marcado) chkReg51->setChecked(false);
}

// February's file carries the inventory: 02/2025 ticks the box and 03/2025 clears it. Every date
// change applies the rule again, so a tick made by hand lasts only until the month is touched.
void TfrmGerarSintegra::edtMesAnoChange() { chkReg74Inventario->setChecked(edtMesAno->date().month() == 2); }

// The stock was recalculated for the inventory date then chosen: another date needs it again.
void TfrmGerarSintegra::edtDataIventarioChange() { EstoqueRecalculado = false; }

// The leading ";" puts a separator on both sides of each code, so one can be looked up as ";50;".
// With the notes, the items and the products ticked, the result is ";50;61;53;54;57;75;"; with
// nothing ticked it is just ";".
std::string TfrmGerarSintegra::RegistrosMarcados() const
{
    std::string r = ";";
    // The order of the codes comes from this table and not from the order of ticking. One box may
    // stand for several registers, and each text has to end in ";" for the next one to join on.
    const std::pair<QCheckBox*, const char*> grupos[] = {
        {chkReg506061DF, "50;61;"}, {chkReg51, "51;"},          {chkReg535457Itens, "53;54;57;"},
        {chkReg70Mod, "70;"},       {chkReg74Inventario, "74;"}, {chkReg75Produtos, "75;"},
        {chkDecreto47547, "88STES;88STITNF;88EAN;"},
    };
    for (const auto& [caixa, texto] : grupos)
        if (caixa->isChecked()) r += texto;
    return r;
}

// An empty answer means there is no objection; otherwise the text is the message to show. The
// checks run in order and the first that fails answers alone.
std::string TfrmGerarSintegra::RecusaGeracao()
{
    if (!chkReg506061DF->isChecked() && !chkReg70Mod->isChecked())
        return "Alerta#Nenhum registro de documento marcado: o SINTEGRA sairia só com os registros 10, 11 e 90, sem as "
               "notas do mês. Marque \"Reg 50/60/61\" em \"Registros\" (e \"Reg 70 Mod\" se houver conhecimentos de "
               "transporte).";
    // In February the inventory box ticks itself, so unticking the products is enough to be
    // stopped here, even with the items cleared.
    if ((chkReg535457Itens->isChecked() || chkReg74Inventario->isChecked()) && !chkReg75Produtos->isChecked())
        return "Alerta#Os itens das notas (registro 54) e o inventário (registro 74) pedem o registro 75 de cada produto. "
               "Marque \"Reg 75 Produtos\" em \"Registros\".";
    return {};
}

// These two options are not part of the text made by ChavesGeracao: this class passes them on only
// as settings. Both are set before the single Atualizar.
void TfrmGerarSintegra::GravarAntesGerar()
{
    DmConfiguracao->SetarConfiguracao("Sintegra Incluir FCP ST Itens", chkIncluirFcp->isChecked() ? "S" : "N");
    DmConfiguracao->SetarConfiguracao("Sintegra Incluir Despesas Itens", chkIncluirDespesas->isChecked() ? "S" : "N");
    DmConfiguracao->Atualizar();
}

// The period is used as received, while the inventory date is rewritten as year-month-day, for
// example 2024-12-31, and goes along even when register 74 is not ticked. Nature and purpose are
// sent as the whole item text, such as "3 - Totalidade", not just the digit.
std::string TfrmGerarSintegra::ChavesGeracao(const std::string& datai, const std::string& dataf)
{
    return "datai=" + datai + "&dataf=" + dataf + "&registro=" + RegistrosMarcados() + "&datainventario=" +
           edtDataIventario->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "&" + "&operacao=" +
           cbxNatOperacao->currentText().toStdString() + "&" + "&finalidade=" +
           cbxCodFinalidade->currentText().toStdString() + "&";
}

bool TfrmGerarSintegra::SolicitarGeracao(const std::string& filtro) { return DmRegistroCompleto->GerarSintegra(filtro); }
