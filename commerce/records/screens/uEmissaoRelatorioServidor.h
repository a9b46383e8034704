// A printout the server makes from one of its reports: a report request over a server process,
// the wait for the process and the download of the result, which is printed here (a prepared
// report) or opened. The screens that print deliveries and delivery orders use it; the caller
// shows its busy state and gets Fim when the request ends, whatever the outcome.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDmGerarRelatorio;

class TEmissaoRelatorioServidor : public QObject {
    Q_OBJECT
public:
    struct TPedido {
        std::string Nome;                    // catalogue name ("Entrega", "OrdemEntrega")
        std::int32_t ReferenciaPadrao = 0;   // built-in report when the catalogue has none of that name
        std::string Tabela, Filtro;          // the one filtered table ("entrega", "E.Referencia = 12")
        std::int32_t ReferenciaLocal = 0;    // the next local reference of the caller's data module
        bool SempreArquivoLocal = false;     // a prepared report whatever "VisualizarPedidoPdf" says
    };

    explicit TEmissaoRelatorioServidor(QWidget* dono);
    ~TEmissaoRelatorioServidor() override;

    // Sends the request and starts the wait; false (after "Erro ao Emitir Relatório. Emissão
    // Abortada" and Fim) when it could not. Nothing happens while a request runs.
    bool Iniciar(const TPedido& Pedido);
    bool EmAndamento() const { return FEmAndamento; }
    // One tick of the wait (the timer's; tests call it).
    void TimerEsperaProcessoTimer();

    std::function<void()> Fim;
    // A prepared report printed here, any other file opened (tests replace them).
    std::function<void(const std::string& arquivo)> ImprimirArquivoLocal, AbrirArquivo;
    QTimer* TimerEsperaProcesso;
    static int IntervaloPrimeiraEsperaMs;   // 2000
    static int IntervaloEsperaMs;           // 5000

    std::int32_t RefProcessoRelatorio = 0, RefRelatorio = 0;
    std::string FVersao;

private:
    void encerrar();
    void falha();
    QWidget* dono_;
    bool FEmAndamento = false;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;
};
