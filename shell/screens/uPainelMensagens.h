// The main window's messages and tasks panel: the bell in the header with its counter, the
// sliding panel with the live list, the task and message forms, and the history with its filters.
// A 10 s poll (TimerMensagem, which also says that no poll runs while it is stopped) keeps the
// live list; new items ring and swing the bell. Reads and saves go through TDmMensagem's
// asynchronous road; everything that touches controls runs on the user-interface thread.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

#include "classMensagem.h"
#include "uComponentes.h"

class TDmMensagem;
class TDmUsuario;

class TPainelMensagens : public QFrame {
    Q_OBJECT
public:
    // `janela` hosts the sliding panel; the bell goes into `cabecalho`.
    TPainelMensagens(QWidget* janela, QWidget* cabecalho, TDmUsuario* usuarios);
    ~TPainelMensagens() override;

    // Show time: the user lists of the company, then the poll when online.
    void PrepararUsuarios(bool online);
    void TimerMensagemTimer();
    void FuncaoSucessoBuscarMensagem();
    void FuncaoErroBuscarMensagem();
    void TocarSinoMensagem();
    void FiltroHistorico();
    void FecharMensagem(TClassMensagem& Mensagem, bool Historico);
    void btnMensagemClick();
    void AbrirHistorico();
    void FecharHistorico();
    void InserirTarefa();
    void GravarTarefa();
    void EnviarMensagemForm();
    void EnviarMensagem();
    void edtDataProgramacaoExit();

    // Asked before any online step (the window's rule).
    std::function<bool()> Online = [] { return true; };
    // Plays the bell's sound file when it exists (a missing file: the bell swings silently);
    // tests replace it.
    std::function<void(const std::string& arquivo)> TocarSom;

    TDmMensagem* DmMensagem = nullptr;
    QTimer* TimerMensagem;
    QListWidget* FMensagemListBox = nullptr;
    bool FMensagemListBoxHistorico = false;

    TLabelClicavel* btnMensagem;   // the bell
    QLabel* lblCilMensagem;        // the counter
    QListWidget *lbMensagem, *lbHistorico;
    QFrame *rtgMensagemTarefaInserir, *rtgMensagemInserir, *rtgMensagemHistorico;
    QLabel *lblTarefaCriacao, *lblTarefaCriador, *lblMensagemCriacao, *lblMensagemCriador;
    QDateEdit* edtMensagemTarefaInserirDataProgramacao;
    QComboBox *cbxMensagemTarefaInserirUsuario, *cbxMensagemTarefaInserirRepeticao, *cbxMensagemInserirUsuario,
        *cbxMensagemHistoricoFiltroUsuario;
    QPlainTextEdit *memMensagemTarefaInserirTarefa, *memMensagemInserirTarefa;
    QCheckBox *chkAlerta, *chkMensagem, *chkTarefa;
    TLabelClicavel *lblInserirTarefa, *lblEnviarMensagem, *lblHistorico;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void adicionarItem(const TClassMensagem& m, std::map<std::int32_t, std::string>& nomes);
    QString nomeUsuario(std::int32_t ref) const;
    void mostrarContador(int n);
    void religar();
    void posicionar();
    void prepararForma(QFrame* forma, QLabel* criacao, QComboBox* usuario, QLabel* criador, QPlainTextEdit* texto);
    // The form holds something to save: a text, and for a message a receiving user (an empty
    // message or one to "0:Não Definido" reaches nobody); else says what is missing.
    bool conferir(QComboBox* usuario, QPlainTextEdit* texto, bool mensagem);
    bool gravar(const char* tipo, QComboBox* usuario, QPlainTextEdit* texto, TDateTime programacao,
                const std::string& repeticao);
    QWidget* janela_;
    class QSoundEffect* sino_ = nullptr;
};
