// TfrmGridPadrao: the paged list/edit screen every registration and record screen derives
// from. One server table shown as a list page by page, a search panel above it, a column of
// command buttons, and an edit area (rtgEdicao) that covers the list while a record is
// inserted, edited or viewed. Reads, the locked re-read and lock release go through the data
// module; the writes are the descendants' hooks (GravarInclusao, GravarAlteracao,
// ExcluirRegistro).
//
// A descendant calls Configurar() in its constructor with its data module, table id, slot,
// search resource and table name, puts its inputs into AreaEdicao() named after the fields
// ("edtDescricao", "cbxStatus"...), implements the hooks and, to page, AtivarPaginacao().
#pragma once

#include <QScrollArea>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "uFrmPadrao.h"

// Set by the shell: opens the change-log viewer of one record (reference, table name), and
// answers whether a routine that needs the server may run now (unset: it may).
std::function<void(std::int32_t, const std::string&)>& AbrirLogRegistro();
std::function<bool()>& PodeExecutarRotinaOnline();

class TfrmGridPadrao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmGridPadrao(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmGridPadrao() override;

    // One-call set-up: data module, rights, main dataset, list columns, list mode.
    void Configurar(TDmBase* dm, std::int32_t DefDBTabela, std::int32_t DmTabela, const std::string& ResourceBusca,
                    const std::string& NomeTabela, bool OpcaoVisualizar = true, bool OpcaoEditar = true,
                    bool OpcaoExcluir = true, QTabWidget* tbcDados = nullptr, bool ForcarTabControl = false,
                    std::shared_ptr<IAcessoDados> acesso = nullptr);
    // Where descendants put their inputs (inside rtgEdicao).
    QWidget* AreaEdicao() const { return lytEdicaoConteudo; }

    // ---- components ----
    QFrame* pnlPesquisa;
    QComboBox *cbxCampoPesquisa, *cbxCampoPesquisa2;
    QLabel *Label2, *lblPesquisa;
    QWidget* lytPagina;
    QLabel *lblPagina, *lblPaginaNumero;
    TLabelClicavel *imgBotaoEsquerda, *imgBotaoDireita;
    TBotaoComando btnBuscarCmd;
    QFrame* btnBuscar;
    TLabelClicavel* lblBtnBuscar;
    QWidget* lytConfiguracao;
    TLabelClicavel* imgConfiguracao;
    QFrame* rtgFiltroAvancado;
    TLabelClicavel* lblFiltroAvancado;
    QFrame* rtgConsultarLog;
    TLabelClicavel* lblConsultarLog;
    QFrame* pnlComandos;
    QFrame *btnOk, *btnInserir, *btnAlterar, *btnExcluir, *btnVisualizar, *btnRetorna;
    TLabelClicavel *lblbtnOk, *lblbtnInserir, *lblbtnAlterar, *lblbtnExcluir, *lblbtnVisualizar, *lblbtnRetorna;
    QFrame *pnlDados, *pnlAcessorio, *rtgListagemCentro, *pnlGridLateral;
    QWidget *HorzScrollBox1, *pnlGridCabecalho;
    QScrollArea* scrGridCabecalho;   // the heading row's sideways scroll, following the list
    TListViewPadrao* lvwListagem;
    TLabelClicavel *btnFimGrid, *btnInicioGrid;
    QFrame* rtgEdicao;
    QWidget *lytEdicaoComandos, *lytEdicaoConteudo;
    QFrame *btnGravar, *btnCancelar;
    TLabelClicavel *lblbtnGravar, *lblbtnCancelar;
    QListWidget* ListBox1;
    QFrame* rtgAguarde;
    QLabel* lblAguarde;

    // ---- state ----
    bool isEmInsersao = false, isEmEdicao = false;
    bool isTabelaRegistro = false;
    bool vApoio = false;
    bool vCarregaRetorno = false, FCarregaRetorno = false;
    bool AntVisualiza = false;
    bool isPesquisa = false;
    std::int32_t SomaItensAuxiliar = 0;
    // "Inserir" shown even without the edit option (a screen whose insert opens another screen)
    bool InserirSemEdicao = false;
    bool FCarregarGridPadraoComEnter = false;
    // paging
    bool FPaginacao = false;
    std::int32_t FPaginacaoNumeroPagina = 1;
    std::int32_t FPaginacaoNumeroRegistros = 10;
    bool FPaginacaoLocalAtiva = false, FPaginacaoLocalTemProxima = false;
    std::int32_t FPaginacaoLocalTotalRegistros = 0, FPaginacaoLocalTotalPaginas = 0;
    std::int32_t FRetornoPosicao = 0;
    // search
    std::string FFiltroAvancado, FPrefixofiltroavancado;
    bool FExecutarBuscaCarregarCbxFiltros = false;
    std::string NomeFuncaoFiltro, NomeFuncaoFiltro2;
    QPointer<QLineEdit> SenderTEditFiltro, SenderTEditFiltro2;
    std::int32_t PosicionadoFuncaoFiltro = 0;
    bool PesquisaPendente = false;

    // ---- virtual operations of the list/edit screen ----
    virtual void btnOkClick(QObject* Sender);
    virtual void btnBuscarNovoClick(QObject* Sender);
    virtual bool CancelarEdicao() { return false; }
    virtual bool GravarInclusao() { return false; }
    virtual bool GravarAlteracao() { return false; }
    virtual bool ExcluirRegistro() { return false; }
    virtual void AoAlterarModoEdicao(bool aberto) { (void)aberto; }
    virtual std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
    {
        (void)tipo;
        return filtroServidor;
    }
    virtual void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
    {
        (void)inserindo, (void)editando, (void)visualizando;
    }
    virtual std::string ValidarAlteracao(bool isAlteracao, bool isExclusao);
    virtual std::string ValidarGravacao() { return {}; }
    // Runs before the list is filled from a newly read page (a search, a page move): the
    // screen may still change the rows the list will show.
    virtual void AntesPreencherListagem() {}
    void btnVisualizaClick(QObject* Sender) override;
    void btnAlterarClick(QObject* Sender) override;
    void btnExcluirClick(QObject* Sender) override;

    // ---- edit cycle ----
    void btnInserirClick(QObject* Sender);
    void btnGravarClick(QObject* Sender);
    void btnCancelarClick(QObject* Sender);
    void lblbtnRetornaClick(QObject* Sender);
    void lblConsultarLogClick(QObject* Sender);
    void PosicionaTabelaPrincipal();
    void AlternarModoEdicao(bool aberto, bool visualizando, QTabWidget* tbc);
    void HabilitarPaineis(bool habilitado);
    void AtualizarRegistroAtual();
    void CarregarParcelas(std::int32_t parcelaRef);
    bool PermissaoAlterarFormulario() const;
    void ComplementoAlterarClick(QObject* Sender);
    void ComplementoVisualizaClick(QObject* Sender);
    void RemoverRegistroExcluido();
    void btnInicioGridClick();
    void btnFimGridClick();

    // ---- listing and paging ----
    void AtivarPaginacao(std::int32_t tamanho);
    void btnBuscarClick(QObject* Sender);
    void ExecutarBusca();
    void PreencherListagem();
    bool CarregarGridPadrao(bool localiza, bool Mostrar, const std::string& CampoTabela,
                            const std::string& CampoConsulta, const std::string& ValorConsulta,
                            const std::string& MsgTabela, bool ComEnter, bool ExibirMensagem);
    void SetarRetornoPosicao(std::int32_t Ref) { FRetornoPosicao = Ref; }
    void SelecionarItemPorReferencia(std::int32_t referencia);
    void imgBotaoDireitaClick();
    void imgBotaoEsquerdaClick();
    void imgConfiguracaoClick();
    static std::int32_t LerRegistrosPagina(const std::string& janela, std::int32_t tabela);

    // ---- search panel ----
    void CarregarFiltros(const std::string& tabela, bool comCallbacks, bool buscarDepois);
    void CarregarCbxFiltros();
    std::string MontarFiltroPesquisa();
    void LimparPesquisa();
    void MarcarPesquisaPendente(bool pendente);
    void CriarCamposPesquisa(int entrada);
    void lblBtnBuscarClick();
    void lblFiltroAvancadoClick();

    qv::MemTable* DataSet() const { return bdsPadrao->DataSet(); }
    // The key the server gave the row just saved, written into the data set when it differs, so a
    // later save of the same row updates it instead of inserting it again.
    void GuardarReferenciaGravada(std::int32_t referencia);

    // The layouts' hint widened to show the search panel's inputs (placed by position) and the
    // edit area's form: the size a window of this screen opens at.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void FormShow() override;
    // The table's filter rows (the data module's slot 0).
    qv::MemTable* TabelaFiltros() const;

    // Counts the accessory panel's commands once the screen is fully built (descendants add theirs
    // after the base constructor): with none the panel is hidden and the accessory flag cleared.
    void ContarItensAcessorio();
    // A command of the accessory panel beside the list, drawn as a command button (rectangle
    // "btn<nome>", caption "lblbtn<nome>") under the ones already there. Its caption is returned:
    // its click runs the command; the rectangle (its parent) shows or hides it.
    TLabelClicavel* ComandoAcessorio(const QString& nome, const QString& texto);

private:
    bool FItensAcessorioContados = false;
    bool FAcessorioOcultoVazio = false;   // hidden by the count, shown again when a command arrives
    void montarComponentes();
    void ligarEventos();
    void posicionarEdicao();
    QListWidgetItem* itemPorTag(std::int32_t tag) const;
    void moverFiltroPara(const QString& descricao);
    std::string termoEntrada(int entrada, std::string& campoOrdem);
    void teclaPesquisa(QWidget* w, int key);
    void buscarLocal();
    void removerItensExcluidos(std::int32_t selecionadoAntes);
    bool gravarInclusaoConfirmada();
    bool gravarAlteracaoConfirmada();
    void sairEdicao();
    std::string recursoReleitura() const;
    QWidget* entradaPesquisa(const QString& nome) const;
};
