// TfrmGerarRelatorio: "Relatórios", the catalogue of the server's reports. The user picks a
// section (or the favourites), a report, fills its filter panels (built from the filter rows the
// server gives for each filter table of the report) and emits it as PDF or CSV; the screen follows
// the server process and opens the PDF, or says where the CSV was saved.
#pragma once

#include "classEmitirRelatorio.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Forward declarations are enough here because the header only holds pointers to these two types.
// A source file that calls their members needs the full definition.
class TDmGerarRelatorio;
class TfrmGerarRelatorio;

// One row of the catalogue list.
class TFrmGerarRelatorioFrame : public QFrame {
    Q_OBJECT
public:
    // A new row carries no report yet. Its reference, texts and flags arrive through Iniciar, so a
    // row has to go through both steps before the list can use it.
    explicit TFrmGerarRelatorioFrame(QWidget* parent = nullptr);
    void Iniciar(std::int32_t Referencia, const std::string& Descricao, const std::string& SubSessao,
                 const std::string& TabelasFiltro, bool Favorito, bool Personalizado, bool Permitir_Acesso, bool Check,
                 TfrmGerarRelatorio* Frm);
    std::int32_t GetReferencia() const { return FReferencia; }
    std::string GetDescricao() const;
    std::string GetSubSessao() const;
    // Returns a reference into the row, unlike the two text getters above, which return by value.
    // Copy the text if it has to outlive the row, for instance across a rebuild of the list.
    const std::string& GetTabelasFiltro() const { return FTabelasFiltro; }
    bool GetFavorito() const { return FFavorito; }
    bool GetPersonalizado() const { return FPersonalizado; }
    bool GetPermitir_Acesso() const { return FPermitir_Acesso; }
    bool Check() const { return FCheck; }
    void Alternar();
    void Desmarcar();
    void imgCheckClick();

    // These pointers have no initial value in the class, so the constructor has to assign each one
    // before other code touches it.
    QFrame* rtgCampo;
    TLabelClicavel *imgCheck, *edtNome_Relatorio, *edtSubSessao;
    QLabel* imgBloq;

private:
    void pintar();
    bool FCheck = false;
    std::int32_t FReferencia = 0;
    std::string FTabelasFiltro;
    bool FFavorito = false, FPersonalizado = false, FPermitir_Acesso = false;
    // Plain back pointer to the screen that holds the row. It starts null and does not keep the
    // screen alive.
    TfrmGerarRelatorio* FFrmGerarRelatorio = nullptr;
};

// Pairs a report reference with its row. The pointer is a plain one: copying the struct gives a
// second pointer to the same row, and erasing an entry does not delete the widget. Whoever deletes
// the rows must therefore drop their entries too.
struct TGerarRelatorioFrame {
    std::int32_t Referencia = 0;
    TFrmGerarRelatorioFrame* Frame = nullptr;
};

class TfrmGerarRelatorio : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmGerarRelatorio(QWidget* owner = nullptr);
    ~TfrmGerarRelatorio() override;

    TDmGerarRelatorio* DmGerarRelatorio;
    bool isPesquisaA = false, isPesquisaB = false;
    std::string NomeFuncaoFiltro;
    // Borrowed pointer to a filter edit, null while none is set. It must not be used once the edit
    // it points to has been deleted.
    QLineEdit* SenderTEditFiltro = nullptr;
    std::int32_t RefProcessoRelatorio = 0;
    std::string FVersao;
    std::string FFiltroAvancado;
    std::int32_t FDefTabela = 0;
    std::string FPrefixoFiltroAvancado;
    bool isMostrarPermitidos = true;
    std::vector<TGerarRelatorioFrame> ListaGerarRelatorioFrame;

    // ---- components ----
    QComboBox* cbxFiltroRelatorio;
    QListWidget* lbRelatorios;
    TBotaoComando btnGerarRelatorio, btnMostrarTodos, btnMostrarPermitidos;
    QFrame* rtgGerarRelatorio;
    QLabel *lblTituloRelatorio, *lblDica;
    TBotaoComando btnGerarRelatorioBase, btnCancelarRelatorioBase, rtgFiltroAvancado;
    QFrame *pnlPesquisaA, *pnlPesquisaB;
    QComboBox *cbxCampoPesquisa1A, *cbxCampoPesquisa2A, *cbxCampoPesquisa1B, *cbxCampoPesquisa2B;
    QListWidget* ListBox1;
    QRadioButton *rbPDF, *rbCSV;
    QCheckBox* chkEnviarEmail;
    QTimer* TimerEsperaProcesso;

    // ---- handlers ----
    void cbxFiltroRelatorioClosePopup();
    void lblbtnGerarRelatorioClick();
    void lblbtnMostrarTodosClick();
    void lblbtnMostrarPermitidosClick();
    // The panel and the field number come as arguments, so one handler can serve the field combos
    // of both panels.
    void cbxCampoPesquisaChange(const QString& painel, int campo);
    void ListBox1ItemClick(QListWidgetItem* item);
    void lblFiltroAvancadoClick();
    void lblbtnGerarRelatorioBaseClick();
    void lblbtnCancelarRelatorioBaseClick();
    void TimerEsperaProcessoTimer();
    void DesmarcarTodos(std::int32_t manter);
    void AoSoltarTeclaFiltro(QLineEdit* edt, int tecla);
    void PreencherOpcoesFiltro();

    // ---- own operations ----
    void CarregarSessoes();
    void CarregarListaRelatorios();
    void AdicionarRelatorio(std::int32_t Referencia, const std::string& Descricao, const std::string& SubSessao,
                            const std::string& TabelasFiltro, bool Favorito, bool Personalizado, bool Permitir_Acesso);
    TFrmGerarRelatorioFrame* BuscarFrame(std::int32_t Referencia) const;
    TFrmGerarRelatorioFrame* FrameSelecionado() const;
    void HabilitarSelecao(bool habilitar);
    void PrepararFiltros(const std::string& TabelasFiltro, std::int32_t Referencia);
    void CriarCampoFiltro(const QString& painel, int campo);
    void RemoverCamposSegundoFiltro(const QString& painel);
    // This helper and the two after it are static: they work from their arguments and cannot reach
    // the panels, so they can be called without a screen.
    static std::string ExtrairNomeTabela(const std::string& entrada);
    static std::string CampoQualificado(const std::string& entrada, const std::string& coluna);
    static std::vector<std::string> EntradasFiltro(const std::string& TabelasFiltro);
    // Can give its result in two ways: the returned text, and whatever it puts into tabela, which
    // is taken by non-const reference. Pass the table object that will go on to be emitted, not a
    // copy.
    std::string MontarFiltro(const QString& painel, const std::string& entrada, TClassEmitirRelatorioTabela& tabela);
    std::string MontarOrdem(const QString& painel, const std::string& entrada);

    // The e-mail step (the fiscal data module's attachment mail); without it "Enviar por email"
    // stays hidden.
    using TEnviarEmail = std::function<void(const std::vector<std::string>& arquivos, const std::string& tipo)>;
    // Static, so the function is set for the class as a whole and not for a single open screen.
    static void DefinirEnvioEmail(TEnviarEmail enviar);

    // The process poll: first tick, then every tick (ms).
    static int IntervaloInicialMs, IntervaloMs;

protected:
    // Qt calls this only for objects on which the screen was installed as event filter. Returning
    // true stops the event there; false lets it go on to the object.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void encerrarEspera();
    // Takes the same panel, entry and table as MontarFiltro plus a field number, so it covers a
    // single field of the panel.
    std::string condicaoCampo(const QString& painel, int campo, const std::string& entrada,
                              TClassEmitirRelatorioTabela& tabela);
    // Gives back the base QWidget type, so the caller has to cast to the concrete control before
    // reading its value.
    QWidget* controle(const QString& nome) const;
    int referenciaSelecionada() const;
    // The state of the emission lives in the object because the wait runs over several timer
    // ticks, long after the click handler has returned.
    std::int32_t RelatorioEmEmissao = 0;
    bool PersonalizadoEmEmissao = false, CsvEmEmissao = false;
    int tagGerar_ = 0;
};
