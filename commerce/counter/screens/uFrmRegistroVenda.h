// TfrmRegistroVenda ("Gestor de Vendas"): the orders that reach the shop from the online sales
// platforms through the server. Every 10 s it asks each active platform's integration to fetch
// new orders (at the platform's own interval) and re-reads the open orders; lists them one item
// per order; raises the alerts the server attaches to orders, one at a time; moves an order
// through its platform's phases, cancels it with a reason, chooses its payment type; shows the
// platforms' status rows, the order detail and log, and prints the order.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uDmIntegracaoExterno.h"
#include "uFrmPadrao.h"

class TDmRegistroVendas;
class TDmRegistroCompleto;
class TDmEmpresaEndereco;
class TDmIntegracao;
class TDmGerarRelatorio;
class TDmTipoDocumento;

// One alert of an order row, kept for the whole session.
struct TAlerta {
    std::int64_t RegistroRef = 0;
    std::int64_t LogRef = 0;
    std::string Descricao, AcaoAlerta, Documento;
    bool Confirmado = false;
    std::string NomeIntegracao, idPedido;
    std::int64_t IntegracaoRef = 0;
};

// One phase command of an integration.
struct TSetarPedido {
    std::string Funcao, Descricao, TipoEntregaPedido;
};

struct TStatusMensagens {
    std::string Codigo, Status, Titulo, SubTitulo, Descricao;
};

// One configured sales platform with its row of buttons on the status panel.
struct TStatusIntegracao {
    bool ReativarStatus = false;
    std::string nome;
    std::string IntegracaoRef;
    bool Ativado = false;
    // The row's buttons by slot (1 "Ativar"/"Desativar", 2 "Reabertura", 3 "Mensagens",
    // 4 "Interrupção", 5 "Log Conexão"), each bound to this entry.
    QPushButton* lbl[5] = {};
    QLabel* lblInfo = nullptr;
    std::unique_ptr<TDmIntegracaoExterno> DmIntegracaoExterno;
    std::vector<TStatusMensagens> Mensagens, Reabertura;
    std::vector<TSetarPedido> SetarPedido;
    int IntervaloAcessoSegundos = 20;
    QDateTime UltimoAcessoLoja;
    // The wait between a successful login and the first status read of this entry.
    QTimer* TimerAposLogin = nullptr;

    // "nomeintegracao=<nome>&integracaoref=<IntegracaoRef>", the values encoded.
    std::string Filtro() const;
};

class TfrmRegistroVenda : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroVenda(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmRegistroVenda() override;

    // Whether a new screen runs its first refresh cycle at once (tests drive the cycles themselves).
    static inline bool IniciarAoCriar = true;
    // The clock of the refresh cycle and of the platforms' fetch intervals (tests set their own).
    std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };

    // ---- data modules
    std::unique_ptr<TDmRegistroVendas> DmRegistroVendas;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmEmpresaEndereco> DmEmpresaEndereco;
    std::unique_ptr<TDmIntegracao> DmIntegracao;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;

    // ---- state
    std::vector<std::unique_ptr<TStatusIntegracao>> ListaStatusIntegracao;
    std::vector<TAlerta> ListaAlerta;
    TStatusIntegracao* FStatusIntegracao = nullptr;
    TSetarPedido FSetarPedido;
    bool FHabilitaTelaAposVenda = true;
    bool isGerandoRelatorio = false;
    std::int64_t RefProcessoRelatorio = 0;
    std::int32_t RefRelatorio = 44;
    std::string FVersao;
    int AlertaApresentado = -1;   // index in ListaAlerta of the alert on the panel

    // ---- controls
    QFrame* rtgComando;
    QWidget* pnlFases;
    QPushButton* btnFase[5];
    QPushButton* btnComandoFaseFinalizar;
    QLabel* lblUltimaAtualizacao;
    QPushButton* btnComandoCancelamento;
    QPushButton* btnComandoLogVenda;
    QStackedWidget* tbcIntegracao;
    QWidget* tbiIntegracao;
    QWidget* tbiDetalheVenda;
    QVBoxLayout* rtgStatusIntegracoes;
    QPushButton* btnComandoDetalheVenda;
    QTreeWidget* lvwVendas;
    QLineEdit* edtPesquisa;
    // detail page
    QTreeWidget *lvwItens, *lvwPagamentos;
    QListWidget* lvwCupons;
    QLabel *lblCliente, *lblEndereco1, *lblEndereco2, *lblContato, *lblObs, *lblSubTotal, *lblFrete, *lblDespesa,
        *lblTotalPedido;
    QPushButton *btnDetalheImprimir, *btnDetalheRetornar;
    // overlays
    QFrame *rtgLog, *rtgApresentaMensagem, *rtgAlerta, *rtgCancelamento, *rtgFinalizar, *rtgOpcoes;
    QTreeWidget *lvwLog, *lvwApresentaMensagem;
    QLabel *lblApresentaMensagem, *lblAlertaTitulo, *lblAlertaTexto, *lblAlertaDocumento, *lblCancelamento, *lblOpcoes,
        *lblFinalizar;
    QPushButton *btnAlertaRetorno, *btnAlertaRetorno2;
    QListWidget *lvwCancelamento, *lvwOpcoes, *lvwFinalizar;
    QPushButton *btnCancelamentoOK, *btnCancelamentoRetornar, *btnOpcoesEnviar, *btnOpcoesRetornar, *btnFinalizarOK,
        *btnFinalizarCancelar, *btnLogRetorno, *btnApresentaMensagemRetorno;
    QTimer* TimerIntegracao;
    QTimer* TimerEsperaProcesso;

    // ---- operations
    void HabilitarTela(bool habilitar);
    void TimerIntegracaoTimer();
    void VerificarIntegracoes();
    void CarregarVendas();
    void PreencherListaVendas();
    void AdicionarAlerta();
    void ApresentarAlerta();
    void ResponderAlerta(TStatusIntegracao& integracao, bool segundoBotao, TAlerta& alerta);
    bool PosicionarVenda();
    void AtualizarComandos(const std::string& origem);
    void AlterarFase(int botao);
    void SelecionarAba(bool detalhe);
    void CarregarTiposDocumento();
    std::int64_t VendaSelecionada() const;
    bool PainelAberto() const;   // an overlay panel is up
    // ---- status panel
    void CarregarIntegracoes();
    TStatusIntegracao& CriarStatusIntegracao(const std::string& plataforma, const std::string& referencia);
    void CarregarFasesIntegracao(TStatusIntegracao& entrada);
    void AtivarIntegracao(TStatusIntegracao& entrada);
    void AtualizarStatusIntegracao(TStatusIntegracao& entrada);
    // The end of the wait after a login (the entry's TimerAposLogin): the status read.
    void AposLogin(TStatusIntegracao& entrada);
    void ConsultarPlataformas();
    TStatusIntegracao* LocalizarIntegracao(const std::string& texto, std::int64_t integracaoRef = 0);
    void ApresentarMensagens(TStatusIntegracao& entrada, int slot);
    // ---- handlers
    void lvwVendasItemClick();
    void lblbtnAlertaRetornoClick();
    void lblbtnAlertaRetorno2Click();
    void lblbtnOpcoesEnviarClick();
    void lblbtnComandoCancelamentoClick();
    void lblbtnCancelamentoOKClick();
    void lblbtnComandoFaseFinalizarClick();
    void lblbtnFinalizarOKClick();
    void lblComandoDetalheVendaSombraClick();
    void lblbtnComandoLogVendaClick();
    void lblComandoDetalheVendaImprimirClick();
    void ImprimirVenda(std::int64_t registroRef);
    void TimerEsperaProcessoTimer();

protected:
    // Enter in the payment-type list finalises, as the panel's button does.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construirTela();
    void responder(bool segundoBotao);
    QFrame* criarPainel(const QString& nome, const QString& titulo, QLabel** rotulo);
    void mostrarPainel(QFrame* painel);
    void esconderPaineis();
    void ocupado(const QString& texto);
    void livre();
    void alerta(const std::string& texto, const std::vector<std::string>& s = {});
    void preencherEscolhas(QListWidget* lista, qv::MemTable& t);
    void enviarFase(const std::string& funcao);
    void preencherDetalhe(std::int64_t chave);
    void terminarImpressao(const std::string& mensagem);
    TAlerta alertaDaLinha(qv::MemTable& t) const;

    std::unique_ptr<TDmTipoDocumento> dmTipoDocumento_;
    bool ciclo_ = false;
};
