// TfrmConfiguracao ("Configurações"): the company settings as radio groups, check boxes and
// edits, each key loaded and saved by its rule (uConfiguracaoChaves.h), and the order phases
// panel ("Fases do Pedido"), whose list is kept locally until "Gravar" sends every row.
// Beside the settings it carries the administration tools: three server jobs followed with a
// progress bar (table refresh, stock recalculation, deletion of the test-environment invoices),
// the release of the records the user holds open, and buttons that open the registrations of
// configuration. A registration's button stays disabled until its screen is registered with
// DefinirTelaConfiguracao.
#pragma once

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

class QGroupBox;
class QVBoxLayout;

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uConfiguracaoChaves.h"
#include "uDMProcesso.h"
#include "uFrmPadrao.h"

class TDmConfiguracao;
class TDmMinhaEmpresa;
class TDmUsuario;

// How a registration opened from the settings screen is shown: its list loaded (created without
// the direct dataset link), or as a window of its own.
enum class TModoTelaConfiguracao { Lista, Janela };
struct TTelaConfiguracao {
    std::function<QWidget*(QWidget* owner)> Criar;
    TModoTelaConfiguracao Modo = TModoTelaConfiguracao::Lista;
};

class TfrmConfiguracao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmConfiguracao(QWidget* owner = nullptr);
    ~TfrmConfiguracao() override;

    // Sets every control from its key (a key that fails leaves its controls cleared).
    void CarregarChaves();
    // Writes every key in order, sends every row and says whether all were accepted.
    void btnGravarClick();
    // The search button of the printer edit: the device name of the printer the user confirms.
    void SearchEditButton2Click();
    // The printer choice (default: the printer dialog; nothing when cancelled). Tests replace it.
    static std::function<std::optional<std::string>(QWidget*)> EscolherImpressora;
    // Whether a typed character is taken by a point edit holding `texto`: digits and the
    // system's decimal separator; a second "," or "." is refused.
    static bool TeclaPontosAceita(const QString& texto, QChar c);
    // Warns when the DANFE quantity decimals are not 2 or 3 and gives the edit the focus back.
    void edtCasasDecimaisDanfeExit(QLineEdit* edt);
    // The value a key's controls would save now.
    std::string ValorControle(const std::string& chave) const;

    // Phases panel.
    void lblbtnFasesPdvClick();
    void lblIncluirFasesPdvClick();
    void lblbtnExcluirFasesPdvClick();
    void lblbtnFasesPdvOKClick();
    void lblbtnFasesPdvCancelaClick();
    void BuscarFasesPdv();
    void ReorganizarFasesPdv();
    void HabilitarTela(bool habilitar);

    // ---- edition and integration source (run at creation; tests call them with other values) ----
    // Edition code ("QV", "PM"...) and the pictures form's edition label.
    void AplicarEdicao(const std::string& edicao, const QString& rotuloEdicao);
    void AplicarOrigemIntegracao(const std::string& origem);

    // ---- server jobs ----
    void lblbtnAtualizaTabelasClick();
    void btnRecalculoEstoqueClick();
    void lblbtnRecalculoOkClick();
    void lblbtnRecalculoCancelarClick();
    void TimerEsperaProcessoTimer();
    void FinalizarProcesso();
    void btnApagarHomologacaoClick();
    void TimerEsperaProcesso2Timer();
    void FinalizarApagarHomologacao();
    void lblbtnLiberarRegistrosClick();
    // Consecutive failed reads of a followed job after which it is given up.
    static constexpr int kLeiturasFalhasMaximas = 10;
    // The access-code prompt; true when it granted access (tests replace it).
    static std::function<bool(QWidget*)> PedirLiberacaoAcesso;
    // Today's date for the inventory date's default (tests replace it).
    static std::function<QDate()> Hoje;

    // ---- registrations opened from the screen ----
    static void DefinirTelaConfiguracao(const QString& botao, TTelaConfiguracao tela);
    static bool TelaConfiguracaoRegistrada(const QString& botao);
    // Opens the registration of a button (one instance, created at the first opening).
    void AbrirTelaConfiguracao(const QString& botao);
    QWidget* TelaAberta(const QString& botao) const;
    // The opening buttons' names and captions, administration column first.
    struct TBotaoTela {
        const char* Botao;
        const char* Texto;
        bool Fiscal;
    };
    static const std::vector<TBotaoTela>& BotoesTelas();

    TDmConfiguracao* DmConfiguracao = nullptr;
    TDmMinhaEmpresa* DmMinhaEmpresa = nullptr;
    TDmUsuario* fDmUsuario = nullptr;
    std::int64_t RefProcesso = 0;
    bool RecalculandoEstoque = false, AtualizandoTabelas = false, ApagandoHomologacao = false;
    QTimer *TimerEsperaProcesso, *TimerEsperaProcesso2;
    QTabWidget* tbcConfiguracao;
    QWidget *rtgConfigGeral, *rtgConfigAdm, *rtgConfigFiscal, *rtgRecalculo;
    QLabel* lblOrigemIntegracaoBase;
    QProgressBar* ProgressBar1;
    QDateEdit* edtDataInventario;
    TLabelClicavel *lblbtnAtualizaTabelas, *lblbtnRecalculoEstoque, *lblbtnRecalculoOk, *lblbtnRecalculoCancelar,
        *lblbtnApagarHomologacao, *lblbtnLiberarRegistros;
    // The command button (rectangle) of a caption ("Rota", "CFOP"...), nullptr when none.
    QWidget* BotaoPorTexto(const QString& texto) const;
    QWidget* scbOutros;
    QWidget* rtgFasesPdv;
    QTableWidget* GridFasesPdv;
    TLabelClicavel *lblbtnGravar, *lblbtnFasesPdv, *lblIncluirFasesPdv, *lblbtnExcluirFasesPdv, *lblbtnFasesPdvOK,
        *lblbtnFasesPdvCancela;

private:
    struct TControleChave {
        std::function<void(const std::string&)> carregar;
        std::function<void()> limpar;
        std::function<std::string()> salvar;
    };
    std::map<std::string, TControleChave> controles_;
    // One button of a radio group: its name, caption and the value it stands for.
    struct TOpcao {
        const char* nome;
        const char* texto;
        const char* valor;
    };
    // The screen, built part by part (in the constructor's order).
    std::array<QVBoxLayout*, 3> criarPaginaGeral();
    void grupoOpcoes(QVBoxLayout* coluna, const char* chave, const char* titulo, std::vector<TOpcao> opcoes,
                     const char* reserva, const char* semSelecao, int porLinha = 2);
    void caixaChave(QGroupBox* box, const char* nome, const char* texto, const char* chave, bool padraoSim);
    void edicaoChave(QGroupBox* box, const char* nome, const char* rotulo, const char* chave, TRegraChave regra);
    QGroupBox* quadroCompacto(QVBoxLayout* coluna, const QString& titulo);
    void criarImpressaoPedidos(QVBoxLayout* coluna);
    void criarConfiguracoesGerais(QVBoxLayout* coluna);
    void criarLeituraEImpressora(QVBoxLayout* coluna);
    void criarBalanca(QVBoxLayout* coluna);
    void criarConfiguracoesNFe(QVBoxLayout* coluna);
    void criarPlanoFidelidade(QVBoxLayout* coluna);
    void criarBotoes();
    void criarPainelFases();
    void ligarComandos();
    std::map<QString, QWidget*> botoesTexto_;
    std::map<QString, QPointer<QWidget>> telasAbertas_;
    int leiturasFalhas_ = 0;
    bool falhaMostrada_ = false;
    bool podeGravar_ = true;
    bool lerProcesso(TInicioProcesso& linha);
    void mostrarErroJobs(const std::string& detalhe);
    void habilitarGravar(bool habilitar);
    void montarAdministracao();
    void atualizarBotoesTelas();
    std::string origemIntegracao_;

protected:
    void FormShow() override;
    std::vector<std::string> linhasGrade() const;
    void definirLinhas(const std::vector<std::string>& linhas);
};
