/*
 * Runs a spreadsheet import and export from one window; derived classes supply the column layout,
 * the row filters, the sending and the export read. An import click reads the sheet, checks its
 * rows and creates `lotes_`; from there iniciarLote sends a block, the timer polls the server
 * process, and AvancarLotePlanilha queues the next iniciarLote. Ending an import goes through
 * concluirImportacao, which frees the blocks and unlocks the form. `lotes_`, ImportandoPlanilha
 * and exportando_ keep the window from closing meanwhile. An export keeps the file name in a
 * member, starts the read and writes the file from its success callback.
 */
#include "uFrmImpPlanilhaBase.h"
#include "uDialogoArquivo.h"

#include <optional>

#include "number_format.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "text.h"
#include "uDMProcesso.h"
#include "uExibirMensagem.h"
#include "uLoading.h"

namespace {

// The exchange reads and writes the Excel workbook format only.
const QStringList kFiltros = {QStringLiteral("Planilha do Excel (*.xlsx)"), QStringLiteral("Todos os arquivos (*)")};

} // namespace

TfrmImpPlanilhaBase::TfrmImpPlanilhaBase(QWidget* owner, const QString& Cabecalho) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Importar Planilha"));
    ApresentarTitulo(Cabecalho);
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);

    pnlDados = new QFrame(corpo);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    auto* hd = new QHBoxLayout(pnlDados);
    edtPlanilha = new QLineEdit(pnlDados);
    edtPlanilha->setObjectName(QStringLiteral("edtPlanilha"));
    edtPlanilha->setPlaceholderText(QStringLiteral("Planilha"));
    SetHint(edtPlanilha, QStringLiteral("Planilha"));
    hd->addWidget(edtPlanilha, 1);
    btnBuscarPlanilha = CriarBotaoComando(pnlDados, QStringLiteral("btnBuscarPlanilha"), QStringLiteral("lblbtnBuscarPlanilha"),
                                          QStringLiteral("Buscar"));
    hd->addWidget(btnBuscarPlanilha.rtg);
    v->addWidget(pnlDados);

    ProgressBar1 = new QProgressBar(corpo);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    v->addWidget(ProgressBar1);

    auto* botoes = new QWidget(corpo);
    auto* hb = new QHBoxLayout(botoes);
    btnImportar = CriarBotaoComando(botoes, QStringLiteral("btnImportar"), QStringLiteral("lblbtnImportar"),
                                    QStringLiteral("Importar Planilha"));
    btnExportar = CriarBotaoComando(botoes, QStringLiteral("btnExportar"), QStringLiteral("lblbtnExportar"),
                                    QStringLiteral("Exportar Planilha Padrão"));
    btnOk = CriarBotaoComando(botoes, QStringLiteral("btnOk"), QStringLiteral("lblbtnOk"), QStringLiteral("Ok"));
    for (auto* b : {btnImportar.rtg, btnExportar.rtg, btnOk.rtg}) hb->addWidget(b);
    hb->addStretch();
    v->addWidget(botoes);
    v->addStretch();

    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    // Single shot because a poll re-arms the timer itself once it has an answer: the wait then
    // counts from the end of the last poll and may differ each time.
    TimerEsperaProcesso->setSingleShot(true);

    EscolherArquivoAbrir = [this] {
        return EscolherArquivo(this, TDialogoArquivo::Abrir, QStringLiteral("Importar Planilha"), kFiltros);
    };
    EscolherArquivoSalvar = [this] {
        return EscolherArquivo(this, TDialogoArquivo::Salvar, QStringLiteral("Salvar Planilha"), kFiltros);
    };

    connect(btnBuscarPlanilha.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnBuscarPlanilha.lbl, [this] { btnBuscarPlanilhaClick(); }); });
    connect(btnImportar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnImportar.lbl, [this] { btnImportarClick(); }); });
    connect(btnExportar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnExportar.lbl, [this] { btnExportarClick(); }); });
    connect(btnOk.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnOk.lbl, [this] { btnOkClick(); }); });
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerEsperaProcessoTimer(); }); });
}

TfrmImpPlanilhaBase::~TfrmImpPlanilhaBase() = default;

// Blocks the caller by pumping events until the window is hidden, so timers, queued blocks and
// callbacks keep running inside the loop. WaitForMoreEvents sleeps between events instead of
// spinning.
void TfrmImpPlanilhaBase::Open(bool modal)
{
    if (!modal) return;
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TfrmImpPlanilhaBase::btnOkClick() { close(); }

void TfrmImpPlanilhaBase::closeEvent(QCloseEvent* e)
{
    // ImportandoPlanilha alone is not enough: it drops to false between two blocks, while `lotes_`
    // stays set from the first block until concluirImportacao.
    if (ImportandoPlanilha || lotes_ || exportando_) {
        e->ignore();
        return;
    }
    TfrmPadrao::closeEvent(e);
}

void TfrmImpPlanilhaBase::btnBuscarPlanilhaClick()
{
    const QString arquivo = EscolherArquivoAbrir ? EscolherArquivoAbrir() : QString();
    // A cancelled picker leaves the name already typed in place.
    if (!arquivo.isEmpty()) edtPlanilha->setText(arquivo);
}

// ---- import -------------------------------------------------------------------------------------

void TfrmImpPlanilhaBase::btnImportarClick()
{
    if (ImportandoPlanilha) return;
    const std::string arquivo = qv::trim(Std(edtPlanilha->text()));
    if (arquivo.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nome da Planilha em branco. Operação abortada.");
        return;
    }
    // Declared outside the try because the sheet is checked below and then moved into `lotes_`.
    qv::Sheet folha;
    try {
        folha = qv::readFirstSheet(std::filesystem::path(arquivo));
    } catch (const qv::SpreadsheetError& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao ler a planilha: <S1>", {e.what()});
        return;
    }
    SequenciaPlanilha = 0;
    PlanilhaConcluida = false;
    ConfirmaImportacao = false;
    // The maximum is at least 1, since a QProgressBar with range 0 to 0 turns into a busy
    // indicator.
    ProgressBar1->setRange(0, std::max(1, folha.lastRow()));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // every row is checked before any is sent: a refused row is named and left out
    recusadas_.clear();
    importadas_ = 0;
    // Checking starts at row 2, so row 1 is never judged or refused here. Rows that the derived
    // class does not accept are skipped without a reason being recorded.
    for (std::int32_t l = 2; l <= folha.lastRow(); ++l) {
        if (!AceitaLinhaImportacao(folha, l)) continue;
        std::string motivo = ConferirLinhaImportacao(folha, l);
        if (!motivo.empty()) recusadas_[l] = std::move(motivo);
    }
    if (!recusadas_.empty()) {
        std::string texto;
        std::size_t n = 0;
        // The map is ordered by row number, so the message lists rows from the top of the sheet.
        // With 23 refused rows it names the first 20 and closes with "... e mais 3 linha(s)".
        for (const auto& [l, motivo] : recusadas_) {
            if (++n > 20) {
                texto += "\r... e mais " + std::to_string(recusadas_.size() - 20) + " linha(s)";
                break;
            }
            texto += "\rLinha " + std::to_string(l) + ", " + motivo;
        }
        TExibirMensagem::Exibir(this, "Alerta#Linhas recusadas, não serão importadas:<S1>", {texto});
    }
    // The sheet is moved, so `folha` must not be used after this statement. The filter reads
    // `recusadas_` through `this` each time it is called, so that map has to stay unchanged while
    // blocks are being drawn.
    lotes_ = std::make_unique<TLotesPlanilha>(std::move(folha), [this](const qv::Sheet& f, std::int32_t l) {
        return AceitaLinhaImportacao(f, l) && !recusadas_.count(l);
    });
    TLoading::Show(this, QStringLiteral("Importando Planilha..."));
    pnlForm->setEnabled(false);
    // Queued rather than called, so the click handler returns to the event loop before the first
    // block is sent.
    QTimer::singleShot(0, this, [this] { Executar(nullptr, [this] { iniciarLote(); }); });
}

void TfrmImpPlanilhaBase::iniciarLote()
{
    // A call queued by singleShot may arrive after the import has ended; it must find nothing to
    // do.
    if (PlanilhaConcluida || !lotes_) return;
    pnlDados->setEnabled(false);
    loteAtual_ = lotes_->ProximoLote();
    // Clamped because the bar's maximum was fixed from the last used row when the import began.
    ProgressBar1->setValue(std::min(ProgressBar1->maximum(), lotes_->LinhaAtual() - 1));
    pnlDados->setEnabled(true);
    if (loteAtual_.empty()) {
        concluirImportacao();
        return;
    }
    // Set before the send, so that an import click or a close arriving while EnviarLote runs is
    // turned away.
    ImportandoPlanilha = true;
    std::int32_t processo = 0;
    try {
        processo = EnviarLote(lotes_->Folha(), loteAtual_);
    } catch (const std::exception& e) {
        interromper(std::string("Erro na Importação de Planilha: ") + e.what());
        return;
    }
    if (processo <= 0) {
        interromper("A importação da planilha foi interrompida: o servidor recusou o bloco.");
        return;
    }
    RefImportandoPlanilha = processo;
    // The poll limit counts per block, not for the whole import.
    consultas_ = 0;
    // a small block often ends with its answer: the first look comes at the next turn of the
    // event loop, the next ones 200 ms later and ever later
    esperaAtual_ = 0;
    TimerEsperaProcesso->start(esperaAtual_);
}

void TfrmImpPlanilhaBase::TimerEsperaProcessoTimer()
{
    // Ignores a timeout that is delivered after its block was already settled.
    if (!ImportandoPlanilha) return;
    TimerEsperaProcesso->stop();
    ++consultas_;
    try {
        TDmProcesso processo(this);
        if (!processo.Buscar("id=" + std::to_string(RefImportandoPlanilha))) {
            encerrarComFalha("Erro na Importação de Planilha");
            return;
        }
        qv::MemTable* t = processo.RTabela(1, 0, true);
        std::string conteudo;
        // No table, no rows or a missing column leaves an empty text and 0 percent, which the
        // tests below treat as a process still running.
        std::int64_t percentual = 0;
        if (t && t->active() && t->recordCount() > 0) {
            t->first();
            if (t->fieldIndex("Conteudo") >= 0) conteudo = t->field("Conteudo").asString();
            if (t->fieldIndex("Percentual") >= 0) percentual = t->field("Percentual").asInteger();
        }
        // Tested before the percentage, so an answer of 100 percent whose text holds "erro" in any
        // letter case is a failed block. Its rows are not added to `importadas_`, and the import
        // goes on with the next block.
        if (qv::toUpperPt(conteudo).find("ERRO") != std::string::npos) {
            // The message first: its dialog must not see the next block start.
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {conteudo});
            AvancarLotePlanilha();
            return;
        }
        // Both conditions are needed: 100 percent with an empty text is polled again.
        if (percentual == 100 && !conteudo.empty()) {
            importadas_ += loteAtual_.size();
            AvancarLotePlanilha();
            // Setting this after the advance is in time, because AvancarLotePlanilha only queues
            // iniciarLote. One finished block is enough for the closing summary; interromper and
            // encerrarComFalha take the flag back.
            ConfirmaImportacao = true;
            return;
        }
        if (consultas_ >= MaximoConsultas) {
            interromper("A importação da planilha foi interrompida: o processo " + std::to_string(RefImportandoPlanilha) +
                        " do servidor não terminou no tempo esperado.");
            return;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        encerrarComFalha(std::string("Erro na Importação de Planilha: ") + e.what());
        return;
    }
    // With the default interval the waits after the immediate first poll are 200, 400, 800, 1600,
    // 3200 and then 5000 ms, where they stay.
    esperaAtual_ = std::min(esperaAtual_ == 0 ? 200 : esperaAtual_ * 2, IntervaloEsperaMs);
    if (ImportandoPlanilha) TimerEsperaProcesso->start(esperaAtual_);
}

void TfrmImpPlanilhaBase::AvancarLotePlanilha()
{
    // Grows by the nominal block size, even when the block held fewer rows.
    SequenciaPlanilha += 200;
    TimerEsperaProcesso->stop();
    ImportandoPlanilha = false;
    if (!PlanilhaConcluida) QTimer::singleShot(0, this, [this] { Executar(nullptr, [this] { iniciarLote(); }); });
}

// Collects the block in flight plus everything still to be drawn. It uses up `lotes_` in doing so,
// so it is only fit for an import that is being abandoned.
std::vector<std::int32_t> TfrmImpPlanilhaBase::linhasNaoImportadas()
{
    std::vector<std::int32_t> linhas = loteAtual_;
    if (lotes_)
        for (auto lote = lotes_->ProximoLote(); !lote.empty(); lote = lotes_->ProximoLote())
            linhas.insert(linhas.end(), lote.begin(), lote.end());
    return linhas;
}

void TfrmImpPlanilhaBase::encerrarComFalha(const std::string& mensagem)
{
    SequenciaPlanilha += 200;
    // Cleared before concluirImportacao, which would otherwise show the success summary ahead of
    // the failure message.
    ConfirmaImportacao = false;
    concluirImportacao();
    TExibirMensagem::Exibir(this, "Alerta#<S1>", {mensagem});
}

void TfrmImpPlanilhaBase::interromper(const std::string& motivo)
{
    TimerEsperaProcesso->stop();
    ImportandoPlanilha = false;
    ConfirmaImportacao = false;
    // Must come before concluirImportacao, which destroys `lotes_` and empties `loteAtual_`, the
    // two sources of this list.
    const std::string linhas = DescreverLinhas(linhasNaoImportadas());
    concluirImportacao();
    TExibirMensagem::Exibir(this, "Alerta#<S1>\rLinhas não importadas: <S2>", {motivo, linhas});
}

void TfrmImpPlanilhaBase::concluirImportacao()
{
    // Raised first, so an iniciarLote still waiting in the event queue returns at once.
    PlanilhaConcluida = true;
    ImportandoPlanilha = false;
    TimerEsperaProcesso->stop();
    // Releasing the blocks is also what lets closeEvent accept a close again.
    lotes_.reset();
    loteAtual_.clear();
    if (ConfirmaImportacao)
        TExibirMensagem::Exibir(this,
                                recusadas_.empty() ? "Aviso#Fim da Importação\r<S1> linha(s) importada(s), <S2> recusada(s)."
                                                   : "Alerta#Fim da Importação\r<S1> linha(s) importada(s), <S2> recusada(s).",
                                {std::to_string(importadas_), std::to_string(recusadas_.size())});
    ProgressBar1->setVisible(false);
    TLoading::Hide();
    pnlForm->setEnabled(true);
}

namespace {

// A number as people type it in pt-BR: "12,5", "-5", "1.234,56", "R$ 10,00", "1.500".
std::optional<long double> NumeroPlanilha(std::string texto)
{
    // Only a leading "R$" is removed; what follows is trimmed, so "R$ 10,00" goes on as "10,00".
    if (texto.rfind("R$", 0) == 0) texto = qv::trim(texto.substr(2));
    const std::size_t virgula = texto.find(',');
    std::string limpo;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '.') {
            limpo += texto[i];
            continue;
        }
        // a dot groups thousands when a decimal comma follows or three digits close the group
        const std::size_t fim = texto.find_first_not_of("0123456789", i + 1);
        // Counts the digits between this dot and the next non-digit. In "1.234,56" the count is 3,
        // so the dot is dropped and "1234,56" is parsed; in "12.5" it is 1 and, with no comma
        // present, the text becomes "12,5".
        const std::size_t grupo = (fim == std::string::npos ? texto.size() : fim) - (i + 1);
        // Once a decimal comma is present, a dot after it ("1,234.5") or a group of another length
        // ("1.23,4") makes the text no number at all.
        if (virgula != std::string::npos && i > virgula) return std::nullopt;
        if (grupo != 3) {
            if (virgula != std::string::npos) return std::nullopt;
            limpo += ',';   // "12.5" read as a decimal point
            continue;
        }
    }
    return qv::parseNumber(limpo);
}

} // namespace

// Stops at the first bad column, so a row carries one reason. An override that adds its own checks
// has to call this one to keep the number checks.
std::string TfrmImpPlanilhaBase::ConferirLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const
{
    const TLayoutPlanilha& layout = Layout();
    for (std::size_t c = 0; c < layout.size(); ++c) {
        const TConversaoPlanilha conv = layout[c].Conversao;
        if (conv != TConversaoPlanilha::Float && conv != TConversaoPlanilha::Money && conv != TConversaoPlanilha::Inteiro)
            continue;
        // Layout positions count from 0 and sheet columns from 1, so entry 0 describes column 1.
        const qv::SheetCell& celula = Folha.cell(Linha, static_cast<std::int32_t>(c + 1));
        const std::string coluna = std::string("coluna \"") + layout[c].Titulo + "\": ";
        std::optional<long double> v;
        const std::string texto = qv::trim(celula.rawText());
        // A numeric cell is taken as stored, without going through pt-BR parsing. A blank cell is
        // accepted here, whatever the column.
        if (celula.kind == qv::CellKind::Number) v = celula.number;
        else if (texto.empty()) continue;
        else v = NumeroPlanilha(texto);
        if (!v) return coluna + "\"" + texto + "\" não é um número";
        if (*v < 0) return coluna + "valor negativo (" + (texto.empty() ? qv::formatGeneral(static_cast<double>(*v)) : texto) + ")";
        // Truncates and compares: 12.5 becomes 12 and is refused, while 12.0 passes.
        if (conv == TConversaoPlanilha::Inteiro && *v != static_cast<long double>(static_cast<long long>(*v)))
            return coluna + "\"" + texto + "\" não é um número inteiro";
    }
    return {};
}

// ---- export -------------------------------------------------------------------------------------

void TfrmImpPlanilhaBase::btnExportarClick()
{
    QString arquivo = EscolherArquivoSalvar ? EscolherArquivoSalvar() : QString();
    if (arquivo.trimmed().isEmpty()) return;
    // "tabela" becomes "tabela.xlsx"; a name that already has a suffix keeps it.
    if (QFileInfo(arquivo).suffix().isEmpty()) arquivo += QStringLiteral(".xlsx");
    TLoading::Show(this, QStringLiteral("Exportando Planilha..."));
    pnlForm->setEnabled(false);
    // Kept in a member because ExportarArquivo runs from a callback, after this method's locals
    // may be gone.
    NomeArquivoExportar = arquivo;
    exportando_ = true;
    // The read answers later: through a guarded pointer, in case the screen is gone by then.
    QPointer<TfrmImpPlanilhaBase> eu(this);
    try {
        LerExportacao(
            [eu] {
                if (eu) eu->Executar(nullptr, [t = eu.data()] { t->ExportarArquivoErro(); });
            },
            [eu] {
                if (eu) eu->Executar(nullptr, [t = eu.data()] { t->ExportarArquivo(); });
            });
    } catch (...) {
        // A read that throws while starting may never call back, so the form is unlocked here
        // before the exception goes on.
        ExportarArquivoErro();
        throw;
    }
}

void TfrmImpPlanilhaBase::ExportarArquivoErro()
{
    exportando_ = false;
    TLoading::Hide();
    pnlForm->setEnabled(true);
}

void TfrmImpPlanilhaBase::ExportarArquivo()
{
    // Its destructor unlocks the form on every way out, including the return for an empty name and
    // an exception. It runs after the closing message, so the screen cannot be closed under that
    // dialog.
    struct Fim {
        TfrmImpPlanilhaBase* t;
        ~Fim()
        {
            t->exportando_ = false;
            TLoading::Hide();
            t->pnlForm->setEnabled(true);
        }
    } fim{this};
    const std::string arquivo = qv::trim(Std(NomeArquivoExportar));
    if (arquivo.empty()) return;
    qv::MemTable* tabela = TabelaExportacao();
    try {
        // Stands in when there is no result table, since the writer takes a reference.
        qv::MemTable vazia;
        GravarPlanilhaLayout(tabela ? *tabela : vazia, Layout(),
                             [this](qv::MemTable& linha) { return AceitaLinhaExportacao(linha); }, std::filesystem::path(arquivo));
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao gravar a planilha: <S1>", {e.what()});
        return;
    }
    TExibirMensagem::Exibir(this, "Aviso#Fim da Exportação");
}
