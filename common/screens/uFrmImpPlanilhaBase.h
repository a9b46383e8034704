// The spreadsheet exchange screen shared by products and companies: a file name with its
// "Buscar" button, "Importar Planilha", "Exportar Planilha Padrão" and "Ok", a progress bar and
// the timer that follows the server process of the block in flight.
//
// The import reads the whole sheet once, then works as a state machine on the event loop: a
// block of the next 200 accepted rows (blank rows and rows without their key are passed over,
// and reading goes on to the last used row) is sent as one batch; the server's answer is the id
// of the process that imports it, polled every `IntervaloEsperaMs` until it ends, fails or
// `MaximoConsultas` polls have passed; then the next block. An empty block ends the import and
// is not sent. A refused send (key 0), an exception or a process that never ends stops the import
// with a message naming the rows not imported.
#pragma once

#include <map>

#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "uComponentes.h"
#include "uDMBase.h"
#include "uFrmPadrao.h"
#include "uJsonRegistro.h"
#include "uPlanilhaLayout.h"

class TfrmImpPlanilhaBase : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmImpPlanilhaBase(QWidget* owner, const QString& Cabecalho);
    ~TfrmImpPlanilhaBase() override;

    // ---- state ----
    QString NomeArquivoExportar;
    bool ImportandoPlanilha = false;
    std::int32_t RefImportandoPlanilha = 0;
    bool PlanilhaConcluida = false;
    bool ConfirmaImportacao = false;
    std::int32_t SequenciaPlanilha = 0;
    int IntervaloEsperaMs = 5000;
    int MaximoConsultas = 720;   // one hour of polls at the normal interval

    // ---- controls ----
    QFrame* pnlDados;
    QLineEdit* edtPlanilha;
    TBotaoComando btnBuscarPlanilha, btnImportar, btnExportar, btnOk;
    QProgressBar* ProgressBar1;
    QTimer* TimerEsperaProcesso;

    // The file pickers (replaceable, for tests): an empty answer means cancelled.
    std::function<QString()> EscolherArquivoAbrir;
    std::function<QString()> EscolherArquivoSalvar;

    // Shows the screen modally and returns when it closes (`modal` false: only prepares it).
    void Open(bool modal = true);

    void btnBuscarPlanilhaClick();
    void btnImportarClick();
    void btnExportarClick();
    void ExportarArquivo();
    void ExportarArquivoErro();
    void TimerEsperaProcessoTimer();
    void AvancarLotePlanilha();
    void btnOkClick();

protected:
    // While an import or an export runs the screen stays open (its work would be lost unseen).
    void closeEvent(QCloseEvent* e) override;

    // What each exchange provides.
    virtual const TLayoutPlanilha& Layout() const = 0;
    // A row that becomes a record (the others are passed over).
    virtual bool AceitaLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const = 0;
    // The checks of an accepted row before anything is sent: "" when it may go, else why it is
    // refused naming the column ("coluna "Preço de Custo": ..."). The base checks the number
    // columns (pt-BR numbers, none negative); an exchange adds its own codes.
    virtual std::string ConferirLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const;
    // Sends the rows as one batch; the process id the server answered (0 when it refused).
    virtual std::int32_t EnviarLote(const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas) = 0;
    // Starts the export read with its two callbacks; the answer is in TabelaExportacao().
    virtual void LerExportacao(TProc Erro, TProc Sucesso) = 0;
    virtual qv::MemTable* TabelaExportacao() = 0;
    virtual bool AceitaLinhaExportacao(qv::MemTable& Linha) const = 0;

    // One row record per sheet row, appended to a batch's list.
    template <class TLista>
    void PreencherLote(TLista& Lista, const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas) const
    {
        for (std::int32_t linha : Linhas) qv::registro::LerJsonObjeto(LinhaPlanilhaJson(Folha, linha, Layout()), Lista.Add());
    }

private:
    void iniciarLote();
    void concluirImportacao();
    void interromper(const std::string& motivo);
    void encerrarComFalha(const std::string& mensagem);
    std::vector<std::int32_t> linhasNaoImportadas();

    std::unique_ptr<TLotesPlanilha> lotes_;
    std::vector<std::int32_t> loteAtual_;
    int consultas_ = 0;
    int esperaAtual_ = 0;                       // the next poll's wait: short first, doubling
    std::map<std::int32_t, std::string> recusadas_;   // rows refused by the checks, and why
    std::size_t importadas_ = 0;
    bool exportando_ = false;
};
