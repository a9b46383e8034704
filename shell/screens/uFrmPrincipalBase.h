// TfrmPrincipalBase: the single main window. A header bar, a menu panel on the left (supplied
// by TfrmPrincipal) and the content area lytPrincipal, into which every screen's own
// lytPrincipal is moved when it is opened. Screens are created once and kept in ListaForm for
// the rest of the run. The window owns the session configuration, runs the periodic work
// (daily table refresh and its follow-up, server status in local base mode), keeps the
// synchronisation queue and the registry of tracked background work, switches the session to
// another company and ends the program after the user confirms.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMBase.h"
#include "uFilaSincronizacao.h"

class TDmUsuario;
class TDmPermissaoUsuario;
class TFuncoesAdicionais;
class TfrmPadrao;
class TfrmLog;
class TPainelMensagens;

// A screen "class" for AbrirFormulario: the source module that declares it (two screens of
// the same module are the same screen) and how to create one.
struct TClasseTela {
    std::string Modulo;
    std::function<QWidget*(QWidget* owner)> Criar;
    explicit operator bool() const { return !Modulo.empty() && static_cast<bool>(Criar); }
};
template <class T> TClasseTela ClasseTela(const char* modulo)
{
    return TClasseTela{modulo, [](QWidget* owner) -> QWidget* { return new T(owner); }};
}

// The main window's queue of background mirror reads and its registry of tracked background
// work: the local base's queue service, which also tells the window when an entry changes so
// that the progress display follows it.
class TFilaSincronizacaoJanela : public TFilaSincronizacao {
public:
    std::int32_t ThreadEmAndamentoStatus(std::int32_t entrada, bool Ativar, std::int32_t Total,
                                         std::int32_t Posicao) override;
    std::function<void()> AoMudarAndamento;
};

class TfrmPrincipalBase : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrincipalBase(QWidget* parent = nullptr);
    ~TfrmPrincipalBase() override;

    // ---- session ----
    TConfigG* GetConfig() const { return ConfigG.get(); }
    bool GetFecharSistema() const { return FFecharSistema; }
    bool PodeExecutarRotinaOnline();

    // ---- screen hosting ----
    bool AbrirFormulario(const TClasseTela& classe);
    void FechaFormulario(const TClasseTela& classe);
    // The listed screen of a module (nullptr when none was created).
    QWidget* TelaDoModulo(const std::string& modulo) const;
    QWidget* TelaAtiva() const { return fActiveForm; }
    const std::vector<QWidget*>& Telas() const { return ListaForm; }
    void CorBotoesMenuHover(QToolButton* botao);

    // ---- version ----
    // The new-version notice: the update screen downloads the running edition's installer.
    void imgVersaoSistemaClick();
    static bool ExisteNovaVersao(const std::string& local, const std::string& servidor);
    // The name of the running program's own desktop shortcut: the back office's by edition, the
    // point of sale's "PDV <edition> Atalho" ("PDV Solvanta Atalho" for a code it does not know).
    static std::string NomeAtalho(const std::string& edicao, bool pontoVenda);
    // Writes the running program's own shortcut (pointing at its own file, started in its own
    // folder, with the edition's picture) under NomeAtalho; a desktop that cannot be written does
    // not stop the program.
    void EscreverAtalho(bool pontoVenda);
    // The salesperson label's text for the session's "<ref>:<name>" (empty when there is none).
    static QString TextoVendedor(const std::string& vendedor);

    // ---- periodic work, synchronisation queue, tracked work ----
    void AtualizaTabelas();
    // The queue and the registry live in FilaSincronizacao (registered as the program's queue of
    // background reads while the window exists); these forward to it.
    bool AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, bool IncluirBaseCliente, bool Refazer,
                          TProc FuncaoErroBusca, TProc FuncaoSucessoBusca, const std::string& resource);
    std::shared_ptr<TSincronizacao> GetSincronizacao();
    void EmSincronizacao(bool valor);
    std::int32_t ThreadEmAndamentoStatus(std::int32_t id, bool Ativar, std::int32_t Total, std::int32_t Posicao);
    // Shows the tracked work that is still running (pgbThreadEmAndamento), hidden when none is.
    void AtualizarAndamento();
    std::int32_t IsThreadEmAndamento() const { return 0; }
    void TimerLoginTimer();
    void TimerEsperaProcessoTimer();
    void TimerServidorTimer();

    // ---- company switch and close ----
    void cbxCnpjCpfChange();
    // Asks for confirmation; yes releases the server session and ends the program.
    void FormClose();

    // The clock the timers read (tests replace it).
    std::function<QDateTime()> Relogio = [] { return QDateTime::currentDateTime(); };
    // Pause between the steps of the close (ms). None by default: the session release is a
    // synchronous request and the list screens close at once, so a fixed wait only kept the
    // window on the screen for seconds after the user chose to leave.
    int PausaFechamentoMs = 0;

    // ---- state ----
    std::unique_ptr<TConfigG> ConfigG;
    TFuncoesAdicionais* FuncoesAdicionais = nullptr;
    TDmUsuario* DmUsuario = nullptr;
    TDmPermissaoUsuario* DmPermissaoUsuario = nullptr;
    std::vector<QWidget*> ListaForm;
    QPointer<QWidget> fActiveForm;
    QPointer<QToolButton> btnClickAnterior;
    bool MenuVisivel = false;
    bool FFecharSistema = false;
    std::int32_t RefProcesso = 0;
    bool AtualizandoTabelas = false;
    QTime FHorarioAlvo;
    QDate FDataUltimaExecucao;
    QDate FDataInicioApp;
    std::unique_ptr<TFilaSincronizacaoJanela> FilaSincronizacao;
    TPainelMensagens* PainelMensagens = nullptr;   // messages and tasks (bell, panel, history)

    // ---- components ----
    QFrame* pnlTopo;
    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel6, *Panel8, *Panel9, *Panel10;
    QToolButton* btnExpandirMenu;
    QComboBox* cbxCnpjCpf;
    TLabelClicavel* lblUsuario;
    QLabel *lblNomeUsuario, *lblTipoEmpresa, *lblVendedor, *lblVersaoSistema, *lblInformacao;
    TLabelClicavel* imgVersaoSistema;
    QFrame* cServidorAtivo;
    QLabel* lblFilaOffline;   // the records waiting to be sent, while the server does not answer
    QProgressBar* pgbThreadEmAndamento;   // tracked background work still running
    QWidget* Layout1;
    QFrame* pnlSuporte;
    TLabelClicavel* Label1;
    QWidget* lytPrincipal;   // the content area
    QScrollArea* scrConteudo;   // holds the content area
    QHBoxLayout* lytCorpo;   // menu panel (index 0) and content area
    QTimer *TimerLogin, *TimerServidor, *TimerEsperaProcesso, *TimerAtualizacaoTabelas;

    // ---- operations the concrete window supplies ----
    virtual void CarregarImagensMenu() {}
    virtual void ExpandirMenu() { MenuVisivel = true; }
    virtual void RecolherMenu() { MenuVisivel = false; }
    virtual void AplicarPermissoesMenu() {}
    virtual void IniciarSincronizacaoLocal() {}

    // The show steps (also run again by the company switch).
    virtual void FormShow();
    // Width of the menu panel once its animation ends.
    int LarguraMenuAlvo() const { return larguraMenuAlvo_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Creation steps that need the virtual operations; the concrete window calls it at the end
    // of its constructor.
    void FormCreate();
    // The menu panel's width animation (0.5 s, linear) on the concrete window's panel, which
    // starts collapsed at 64; AnimarLarguraMenu moves it to a width (at once while the window is
    // hidden) and sets MenuVisivel (expanded above 64).
    void PrepararAnimacaoMenu(QFrame* painel);
    void AnimarLarguraMenu(int largura);
    // Runs a handler through the one wrapper (guard, silent abort, messages).
    void Executar(QObject* guarda, const std::function<void()>& corpo) { ExecutarHandler(this, guarda, corpo); }

private:
    void montarCabecalho();
    void terminarAcompanhamento();
    void devolverConteudo();
    void esperar(int ms);
    std::string rotuloServidorTeste() const;
    bool fechando_ = false;
    QFrame* painelMenu_ = nullptr;
    QPropertyAnimation* animacaoMenu_ = nullptr;
    int larguraMenuAlvo_ = 64;
    QPointer<TfrmLog> frmLog_;   // the change-log viewer of the list screens
};
