/*
 * Runs a server job from a button press to a downloaded file, without blocking the screen between
 * reads. btnGerarClick decides between a stock recalculation and the generation; each has a start
 * method, a single-shot timer whose handler reads the job's row, and a finishing method that lifts
 * the overlay and clears its flag. A finished recalculation calls btnGerarClick again, which then
 * goes on to the generation. The flags gerando_ and recalculando_ tell which job is being
 * followed, and both jobs share the failed-read counters. Deriving screens supply the request, the
 * saving step and the month input, and must build the footer before anything is started.
 */
#include "uFrmGerarArquivoServidor.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uComponentes.h"
#include "uExibirModal.h"
#include "uDMPrincipal.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uLoading.h"
#include "uSubsistemasPendentes.h"
#include "uTelasArquivosFiscais.h"
#include "uTemporizadorEspera.h"

namespace {

// Only the searched text is put in upper case, so `trecho` must already be given that way: "erro
// 5" contains "ERRO ", but looking for "erro" would find nothing.
bool contem(const std::string& texto, const char* trecho)
{
    return qv::toUpperAscii(texto).find(trecho) != std::string::npos;
}

// The search resumes two characters on, past the "!@" just written: in "a/b" the slash at 1 gives
// "a!@b" and the next search starts at 3. Text without a slash comes back unchanged.
std::string semBarra(std::string s)
{
    for (std::size_t p = s.find('/'); p != std::string::npos; p = s.find('/', p + 2)) s.replace(p, 1, "!@");
    return s;
}

// Middle part of the recalculation question, between the file's own first line and the final
// "Deseja realmente...".
const char* kRecalculoPode =
    "O recálculo pode demorar, dependendo da quantidade de movimentações. Durante o recálculo o sistema não "
    "poderá ser utilizado, mesmo em outros computadores.";

} // namespace

TfrmGerarArquivoServidor::TfrmGerarArquivoServidor(QWidget* owner, TTextosGeracao textos)
    : TfrmPadrao(owner), textos_(std::move(textos))
{
    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    // Single shot, here and below: the handler arms the timer again only after it has dealt with
    // the answer, so no further read starts while a slow read or a message is still pending.
    TimerEsperaProcesso->setSingleShot(true);
    TimerEsperaProcesso2 = new QTimer(this);
    TimerEsperaProcesso2->setObjectName(QStringLiteral("TimerEsperaProcesso2"));
    TimerEsperaProcesso2->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerEsperaProcessoTimer(); }); });
    connect(TimerEsperaProcesso2, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerEsperaProcesso2Timer(); }); });
    DmConfiguracao = new TDmConfiguracao(this);
    DmRegistroCompleto = new TDmRegistroCompleto(this);
}

TfrmGerarArquivoServidor::~TfrmGerarArquivoServidor()
{
    // The overlay may lie over the main window, which outlives this screen; destroyed during a
    // job, the screen would otherwise leave it covered.
    if (gerando_ || recalculando_) TLoading::Hide();
}

// The row `h` is not yet in the column `v`, nor `esquerda` in the row. The caller adds them, and
// until then `h` has no parent to delete it.
TfrmGerarArquivoServidor::TCorpoArquivo TfrmGerarArquivoServidor::CriarCorpoArquivo(const char* nome, const QString& janela,
                                                                                     const QString& titulo)
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(janela);
    ApresentarTitulo(titulo);
    TCorpoArquivo c;
    c.corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(c.corpo, 1);
    c.v = new QVBoxLayout(c.corpo);
    c.h = new QHBoxLayout();
    c.esquerda = new QWidget(c.corpo);
    c.form = CriarFormularioArquivo(c.esquerda);
    return c;
}

// Creates the progress bar and the e-mail check box that the generation uses without testing for
// null, so a screen must call this before a job can start. The button's label is handed back
// through `botao`.
QWidget* TfrmGerarArquivoServidor::CriarRodape(QWidget* pai, const QString& textoBotao, const QString& nota,
                                               TLabelClicavel*& botao)
{
    auto* rodape = new QWidget(pai);
    auto* h = new QHBoxLayout(rodape);
    h->setContentsMargins(0, 0, 0, 0);
    chkEnviarEmailAnexo = new QCheckBox(QStringLiteral("Enviar por email"), rodape);
    chkEnviarEmailAnexo->setObjectName(QStringLiteral("chkEnviarEmailAnexo"));
    ProgressBar1 = new QProgressBar(rodape);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto* lblNota = new QLabel(nota, rodape);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    TBotaoComando b = CriarBotaoComando(rodape, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"), textoBotao);
    AjustarBotaoComando(b.rtg, true, 200);
    botao = b.lbl;
    h->addWidget(chkEnviarEmailAnexo);
    h->addWidget(ProgressBar1, 1);
    h->addWidget(lblNota, 1);
    h->addWidget(b.rtg);
    // The label pointer is copied into the lambda because `b` ends with this method.
    connect(b.lbl, &TLabelClicavel::clicked, this, [this, l = b.lbl] { Executar(l, [this] { btnGerarClick(); }); });
    return rodape;
}

void TfrmGerarArquivoServidor::Open() { ExibirModal(this); }

std::string TfrmGerarArquivoServidor::PrimeiroDia(const QDate& mes)
{
    return semBarra(QDate(mes.year(), mes.month(), 1).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

// daysInMonth handles the varying length: any day in February gives the 28th, or the 29th in a
// leap year.
std::string TfrmGerarArquivoServidor::UltimoDia(const QDate& mes)
{
    return semBarra(QDate(mes.year(), mes.month(), mes.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

void TfrmGerarArquivoServidor::SelecionarItem(QComboBox* cbx, const std::string& valor)
{
    const int i = cbx->findText(QString::fromStdString(valor), Qt::MatchFixedString);
    // An empty combo gets -1, that is, no selection.
    cbx->setCurrentIndex(i >= 0 ? i : (cbx->count() > 0 ? 0 : -1));
}

// The separator is part of the prefix, so code "1" finds "1 - ..." and not "10 - ...". When
// nothing matches, the current selection stays.
bool TfrmGerarArquivoServidor::SelecionarCodigo(QComboBox* cbx, const std::string& codigo)
{
    const QString prefixo = QString::fromStdString(codigo) + QStringLiteral(" - ");
    for (int i = 0; i < cbx->count(); ++i)
        if (cbx->itemText(i).startsWith(prefixo)) {
            cbx->setCurrentIndex(i);
            return true;
        }
    return false;
}

// An empty value counts as absent even if the combo has an empty item.
bool TfrmGerarArquivoServidor::TemItem(QComboBox* cbx, const std::string& valor)
{
    return !valor.empty() && cbx->findText(QString::fromStdString(valor), Qt::MatchFixedString) >= 0;
}

// The overlay covers the whole main window when there is one, else just this screen.
QWidget* TfrmGerarArquivoServidor::Cobertura() { return JanelaPrincipal() ? JanelaPrincipal() : this; }

// Also called when a recalculation ends, so everything here, RecusaGeracao included, is gone
// through a second time before the generation.
void TfrmGerarArquivoServidor::btnGerarClick()
{
    // A second press while a job is followed does nothing.
    if (gerando_ || recalculando_) return;
    const std::string recusa = RecusaGeracao();
    // rfind with position 0 tests the start of the text only. A question goes on after a yes; any
    // other text is shown and ends the attempt.
    if (recusa.rfind("Confirma#", 0) == 0) {
        if (TExibirMensagem::Exibir(this, recusa) != mrSim) return;
    } else if (!recusa.empty()) {
        TExibirMensagem::Exibir(this, recusa);
        return;
    }
    // While EstoqueRecalculado is true this block is skipped; that is how the call made after the
    // recalculation reaches the generation instead of asking again.
    if (ComInventario() && !EstoqueRecalculado) {
        const QDate mes = edtMesAno->date();
        const QDate fim(mes.year(), mes.month(), mes.daysInMonth());
        // The last day of the month is still accepted: for June, an inventory on the 30th passes
        // and one on 1 July is refused.
        if (edtDataIventario->date() > fim) {
            TExibirMensagem::Exibir(this, textos_.InventarioPosterior);
            return;
        }
        if (TExibirMensagem::Exibir(this, textos_.ConfirmaRecalculo + "\r" + kRecalculoPode +
                                              "\rDeseja realmente recalcular o estoque?") != mrSim)
            return;
        // Returns at once; the generation is started later by TimerEsperaProcesso2Timer.
        IniciarRecalculoEstoque();
        return;
    }
    IniciarGeracao();
}

std::string TfrmGerarArquivoServidor::ChavesGeracao(const std::string& datai, const std::string& dataf)
{
    return "datai=" + datai + "&dataf=" + dataf;
}

void TfrmGerarArquivoServidor::IniciarGeracao()
{
    // Set before anything else, because the saving step may show messages and a press or a close
    // during them must find the job marked as running.
    gerando_ = true;
    TLoading::Show(Cobertura(), textos_.Aguarde);
    pnlForm->setEnabled(false);
    // Comes before the request so that the job is asked for after the screen's data are stored. It
    // returns nothing, so a save that was refused does not by itself stop the generation.
    GravarAntesGerar();
    const std::string filtro = ChavesGeracao(PrimeiroDia(edtMesAno->date()), UltimoDia(edtMesAno->date()));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    bool lido = false;
    try {
        lido = SolicitarGeracao(filtro);
    } catch (const std::exception&) {
        // a request that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarArquivoServidor (gerar arquivo)");
    }
    const TInicioProcesso inicio = lido ? LerInicioProcesso(&DmRegistroCompleto->TabelaProcesso()) : TInicioProcesso{};
    std::string erro;
    // The single space marks a failure without a text of its own: it makes `erro` non-empty, and
    // the trim below turns it into an empty argument. A row that was read still fails if it holds
    // "ERRO " or has no reference above zero.
    if (!lido) erro = " ";
    else if (contem(inicio.Conteudo, "ERRO ")) erro = inicio.Conteudo;
    else if (!inicio.TemReferencia || inicio.Referencia <= 0) erro = "Processo não iniciado";
    if (!erro.empty()) {
        TExibirMensagem::Exibir(this, textos_.Erro, {qv::trim(erro)});
        FinalizarGeracao();
        return;
    }
    RefGerando = inicio.Referencia;
    // What the server told of the file (where its balances came from, later months to make
    // again), shown with the made file.
    const std::size_t quebra = inicio.Descricao.find('\n');
    // Everything after the first line break is kept: "A\nB\nC" gives "B\nC". With no break the
    // text becomes empty, which also clears the notices of an earlier generation.
    Avisos = quebra == std::string::npos ? std::string() : qv::trim(inicio.Descricao.substr(quebra + 1));
    leiturasFalhas_ = 0;
    falhaMostrada_ = false;
    ArmarTemporizadorEspera(TimerEsperaProcesso, kIntervaloMs);
}

// False covers both a row that was not found and a read that threw; `linha` is written only on
// success.
bool TfrmGerarArquivoServidor::LerProcesso(std::int64_t ref, TInicioProcesso& linha)
{
    TDmProcesso dm;
    try {
        if (!dm.Buscar("id=" + std::to_string(ref))) return false;
    } catch (const std::exception&) {
        return false;   // not read this time: the wait counts the failed reads and says when they go on
    }
    linha = dm.Linha();
    return true;
}

void TfrmGerarArquivoServidor::TimerEsperaProcessoTimer()
{
    TimerEsperaProcesso->stop();
    // Ignores a tick that arrives after the job was ended, for example by closing the screen.
    if (!gerando_) return;
    TInicioProcesso linha;
    if (!LerProcesso(RefGerando, linha)) {
        // The error once; a job whose reads keep failing is given up.
        ++leiturasFalhas_;
        if (!falhaMostrada_) {
            falhaMostrada_ = true;
            TExibirMensagem::Exibir(this, textos_.Erro, {""});
        }
        // Only consecutive failures count, as a good read sets the counter back to 0. At one read
        // every 3000 ms, ten in a row take about 30 seconds plus the time of the reads.
        if (leiturasFalhas_ >= kLeiturasFalhasMaximas) FinalizarGeracao();
    } else {
        leiturasFalhas_ = 0;
        falhaMostrada_ = false;
        if (contem(linha.Conteudo, "ERRO")) {
            // Ended before the message, so the overlay is gone when it shows and the test at the
            // end does not arm the timer again.
            FinalizarGeracao();
            TExibirMensagem::Exibir(this, textos_.Erro, {linha.Conteudo});
        } else {
            // Keeps an odd percentage within the bar's range: 140 shows as 100, -5 as 0.
            ProgressBar1->setValue(std::clamp(linha.Percentual, 0, 100));
            // Both are needed: the content carries the made file's name, so 100 with an empty
            // content keeps waiting for it.
            if (linha.Percentual == 100 && !linha.Conteudo.empty()) {
                FinalizarGeracao();
                Concluir(linha.Conteudo, RefGerando);
            }
        }
    }
    // The one place that keeps the wait going; each ending path has cleared gerando_ by now.
    if (gerando_) ArmarTemporizadorEspera(TimerEsperaProcesso, kIntervaloMs);
}

void TfrmGerarArquivoServidor::Concluir(const std::string& nome, std::int64_t referencia)
{
    // Written under the data folder, renamed into place only once complete: a failed download
    // keeps an earlier file and has been reported by the download itself.
    const std::string caminho =
        DmPrincipal ? DmPrincipal->BuscarArquivoResultadoParcial(nome, textos_.SubPasta, false,
                                                                 static_cast<std::int32_t>(referencia), "", "0")
                    : std::string();
    // Without a path, ArquivoBaixado keeps its earlier value and neither the e-mail nor the
    // success message follows. The same happens when DmPrincipal is null.
    if (caminho.empty()) return;
    ArquivoBaixado = caminho;
    if (chkEnviarEmailAnexo->isChecked()) EmailAnexoFiscal().GerarEmailAnexo({caminho}, textos_.TipoEmail);
    TExibirMensagem::Exibir(this, textos_.Sucesso, {caminho});
    if (!Avisos.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {Avisos});
}

// Shared ending for success, failure and closing. The bar keeps its last value until the next
// start sets it to 0.
void TfrmGerarArquivoServidor::FinalizarGeracao()
{
    TLoading::Hide();
    gerando_ = false;
    pnlForm->setEnabled(true);
    TimerEsperaProcesso->stop();
}

// Follows the same pattern as IniciarGeracao, but with its own data module, flag, reference and
// timer; only the inventory date is sent.
void TfrmGerarArquivoServidor::IniciarRecalculoEstoque()
{
    recalculando_ = true;
    TLoading::Show(Cobertura(), QStringLiteral("Recalculando Estoque..."));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    bool lido = false;
    try {
        lido = DmConfiguracao->RecalcularEstoque(
            "datainventario=" + edtDataIventario->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    } catch (const std::exception&) {
        // a recalculation that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmGerarArquivoServidor.IniciarRecalculoEstoque");
    }
    const TInicioProcesso inicio = lido ? LerInicioProcesso(&DmConfiguracao->TabelaProcesso()) : TInicioProcesso{};
    std::string erro;
    // The same three failures as in IniciarGeracao, tested in the same order.
    if (!lido) erro = " ";
    else if (contem(inicio.Conteudo, "ERRO ")) erro = inicio.Conteudo;
    else if (!inicio.TemReferencia || inicio.Referencia <= 0) erro = "Processo não iniciado";
    if (!erro.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {qv::trim(erro)});
        FinalizarRecalculo();
        return;
    }
    RefProcessoRecalculo = inicio.Referencia;
    leiturasFalhas_ = 0;
    falhaMostrada_ = false;
    ArmarTemporizadorEspera(TimerEsperaProcesso2, kIntervaloMs);
}

void TfrmGerarArquivoServidor::TimerEsperaProcesso2Timer()
{
    TimerEsperaProcesso2->stop();
    if (!recalculando_) return;
    TInicioProcesso linha;
    // Remembers the success until the end of the method, when recalculando_ is already false;
    // btnGerarClick would return at once if called while it is still true.
    bool gerar = false;
    if (!LerProcesso(RefProcessoRecalculo, linha)) {
        ++leiturasFalhas_;
        if (!falhaMostrada_) {
            falhaMostrada_ = true;
            TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {""});
        }
        if (leiturasFalhas_ >= kLeiturasFalhasMaximas) FinalizarRecalculo();
    } else {
        leiturasFalhas_ = 0;
        falhaMostrada_ = false;
        if (contem(linha.Conteudo, "ERRO")) {
            // The timer is stopped at this point, so no further read happens while the message is
            // open.
            TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {linha.Conteudo});
            FinalizarRecalculo();
        } else {
            ProgressBar1->setValue(std::clamp(linha.Percentual, 0, 100));
            if (linha.Percentual == 100 && !linha.Conteudo.empty()) {
                // Set before btnGerarClick runs below; otherwise that call would ask for the
                // recalculation again.
                EstoqueRecalculado = true;
                FinalizarRecalculo();
                gerar = true;
            }
        }
    }
    if (recalculando_) ArmarTemporizadorEspera(TimerEsperaProcesso2, kIntervaloMs);
    if (gerar) btnGerarClick();
}

// Empties the bar as well, so that the generation that may follow starts from 0.
void TfrmGerarArquivoServidor::FinalizarRecalculo()
{
    TLoading::Hide();
    recalculando_ = false;
    ProgressBar1->setValue(0);
    TimerEsperaProcesso2->stop();
}

void TfrmGerarArquivoServidor::closeEvent(QCloseEvent* e)
{
    if (gerando_ || recalculando_) {
        // The server's job goes on; the screen only stops following it.
        if (TExibirMensagem::Exibir(this, "Confirma#O arquivo ainda está sendo gerado no servidor. Deseja fechar e "
                                          "deixar de acompanhar a geração?") != mrSim) {
            // Any answer but yes keeps the screen open and the wait running.
            e->ignore();
            return;
        }
        // The flags are tested again because the wait timer may have ended the job while the
        // question was open.
        if (gerando_) FinalizarGeracao();
        if (recalculando_) FinalizarRecalculo();
    }
    TfrmPadrao::closeEvent(e);
}
