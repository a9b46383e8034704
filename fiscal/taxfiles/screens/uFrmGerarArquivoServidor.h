// What the request screens of the monthly tax files share: the file is made by a server job, which
// the screen starts, follows every 3000 ms (progress bar, busy overlay, panel disabled),
// downloads when it reaches 100 with the made file's name and may e-mail. A screen whose file
// carries an inventory first has the server recalculate the stock (with the user's consent),
// then generates.
//
// A job whose state cannot be read is reported once and given up after ten failed reads in a row;
// closing the screen while a job runs asks, and on yes stops following it (the server's job is
// not cancelled). The file is downloaded into the data folder's sub-folder of its kind, written
// under a temporary name and renamed into place only when complete, so a failed download leaves
// an earlier file as it was.
#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QTimer>

#include <cstdint>
#include <string>

#include "uDMProcesso.h"
#include "uFrmPadrao.h"

class TDmConfiguracao;
class TDmRegistroCompleto;
class QCloseEvent;
class QFormLayout;
class QHBoxLayout;
class QVBoxLayout;

// The texts of one kind of file.
struct TTextosGeracao {
    QString Aguarde;                  // overlay while generating
    std::string Erro;                 // "Alerta#Erro ao Gerar ... <S1>."
    std::string SubPasta;             // download sub-folder
    std::string TipoEmail;            // subject text of the e-mail
    std::string Sucesso;              // "Alerta#... gerado com sucesso. ... (<S1>)."
    std::string ConfirmaRecalculo;    // first line of the recalculation question
    std::string InventarioPosterior;  // refusal of an inventory date after the month
};

class TfrmGerarArquivoServidor : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 3000;
    static constexpr int kLeiturasFalhasMaximas = 10;

    TfrmGerarArquivoServidor(QWidget* owner, TTextosGeracao textos);
    ~TfrmGerarArquivoServidor() override;

    // Shows the screen modally; returns when it is closed.
    void Open();

    // The command: the inventory's recalculation when needed, else the generation.
    void btnGerarClick();
    void TimerEsperaProcessoTimer();
    void TimerEsperaProcesso2Timer();
    bool Gerando() const { return gerando_; }
    bool Recalculando() const { return recalculando_; }

    // First and last day of the month of a date, as the server reads them ("yyyy-mm-dd"; a "/"
    // would go as "!@", the server's escape for it).
    static std::string PrimeiroDia(const QDate& mes);
    static std::string UltimoDia(const QDate& mes);
    // A combo's item whose text equals a stored value (letter case ignored); the first item when
    // none does.
    static void SelecionarItem(QComboBox* cbx, const std::string& valor);

    QDateEdit* edtMesAno = nullptr;
    QDateEdit* edtDataIventario = nullptr;   // screens with an inventory
    QCheckBox* chkEnviarEmailAnexo = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* TimerEsperaProcesso = nullptr;
    QTimer* TimerEsperaProcesso2 = nullptr;
    TDmConfiguracao* DmConfiguracao = nullptr;
    TDmRegistroCompleto* DmRegistroCompleto = nullptr;

    bool EstoqueRecalculado = false;
    std::int64_t RefGerando = 0;
    std::int64_t RefProcessoRecalculo = 0;
    std::string ArquivoBaixado;   // path of the last file downloaded
    // What the server told of the file being made (where its balances came from, later months
    // to make again): shown after the made file.
    std::string Avisos;

protected:
    // The file carries an inventory (the stock is recalculated first).
    virtual bool ComInventario() const { return false; }
    // Stores the screen's data before a generation (company record, settings).
    virtual void GravarAntesGerar() = 0;
    // The keys of the request, after the period's.
    virtual std::string ChavesGeracao(const std::string& datai, const std::string& dataf);
    // Starts the server's job (the record data module's route).
    virtual bool SolicitarGeracao(const std::string& filtro) = 0;
    // What the choices made cannot give as the month's file: empty when they can; "Alerta#..."
    // refuses the generation, "Confirma#..." asks before it.
    virtual std::string RecusaGeracao() { return {}; }
    // The combo's item whose code (the text before " - ") is `codigo`; false when none is.
    static bool SelecionarCodigo(QComboBox* cbx, const std::string& codigo);
    // Whether a stored value is one of the combo's items (letter case ignored).
    static bool TemItem(QComboBox* cbx, const std::string& valor);

    void closeEvent(QCloseEvent* e) override;
    QWidget* CriarRodape(QWidget* pai, const QString& textoBotao, const QString& nota, TLabelClicavel*& botao);
    // The request screen's names and body: a column (`v`) holding a row (`h`) whose left part
    // (`esquerda`) carries the form of the request's fields; the screen adds the rest and the footer.
    struct TCorpoArquivo {
        QWidget* corpo;
        QVBoxLayout* v;
        QHBoxLayout* h;
        QWidget* esquerda;
        QFormLayout* form;
    };
    TCorpoArquivo CriarCorpoArquivo(const char* nome, const QString& janela, const QString& titulo);

private:
    void IniciarRecalculoEstoque();
    void IniciarGeracao();
    void FinalizarGeracao();
    void FinalizarRecalculo();
    void Concluir(const std::string& nome, std::int64_t referencia);
    bool LerProcesso(std::int64_t ref, TInicioProcesso& linha);
    QWidget* Cobertura();

    TTextosGeracao textos_;
    bool gerando_ = false;
    bool recalculando_ = false;
    int leiturasFalhas_ = 0;
    bool falhaMostrada_ = false;
};
