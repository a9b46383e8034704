// TfrmLog: the change-log viewer ("Log do Sistema"). Shows the log entries of one record, or the
// deletions in one table during a period, one TFrmLogFrame per entry coloured by its action, and
// the stored JSON of an entry on request. Every list screen's "Consultar Log" opens it (the main
// window installs it as the forms kit's AbrirLogRegistro).
#pragma once

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uFrmPadrao.h"

class TDmLog;
class TfrmLog;

// One log entry: description, user, moment, and "Buscar Dados" for inclusions and changes.
class TFrmLogFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmLogFrame(QWidget* parent = nullptr);
    ~TFrmLogFrame() override;

    // Fills the frame; with no log data module given it creates its own.
    void Iniciar(std::int32_t Referencia, const std::string& Acao, TfrmLog* FrmLog, TDmLog* DmLog,
                 const QString& DataHora, const std::string& Descricao, const std::string& Login,
                 const std::string& Usuario);
    std::int32_t GetReferencia() const { return FReferencia; }
    // "Buscar Dados": the entry's stored JSON into the viewer's data panel.
    void btnBuscarDadosClick();

    QLabel *lblDescricao, *lblUsuario, *lblDataHora;
    QFrame* btnBuscarDados;
    TLabelClicavel* lblBuscarDados;

private:
    std::int32_t FReferencia = 0;
    TDmLog* DmLog = nullptr;
    std::unique_ptr<TDmLog> dmProprio_;
    TfrmLog* FrmLog = nullptr;
};

struct TLogFrame {
    std::int32_t Referencia = 0;
    TFrmLogFrame* Frame = nullptr;
};

class TfrmLog : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* owner = nullptr);
    ~TfrmLog() override;

    // Fills the viewer with the entries of one record of the table and shows it modally.
    void Open(std::int32_t Referencia, const std::string& Tabela);
    // The filling part of Open (the modal step left out).
    void CarregarRegistro(std::int32_t Referencia, const std::string& Tabela);
    // "Consultar Exclusão": the deletions in the table between the two dates.
    void btnConsultarExclusaoClick();
    // Shows an entry's data in the data panel.
    void MostrarDados(const QString& Json);
    void Fechar();

    TDmLog* DmLog = nullptr;
    std::vector<TLogFrame> ListaLogFrame;
    std::string FTabela;

    QDateEdit *edtDataInicial, *edtDataFinal;
    QFrame* btnConsultarExclusao;
    TLabelClicavel* lblConsultarExclusao;
    QFrame* btnFechar;
    TLabelClicavel* lblFechar;
    QLabel* lblAguarde;
    QListWidget* lstLog;
    QFrame* pnlDados;
    QPlainTextEdit* memDados;
    TLabelClicavel* lblFecharDados;

signals:
    void fechado();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void aguardar(bool sim);
    void limpar();
    void adicionarLinhas();
};
