// The sale screens' printouts: the counter's saved sale ("Venda:<reference>", on the roll), the
// point of sale's order ("Pedido:<reference>", "Pedido:<reference>#<phase>") and a comanda
// ("Comanda:<number>"). The report service renders them as a server process; the job
// polls the process, fetches the finished file and prints it. One printout runs at a time; the
// job lives beside the sale, so starting a new sale never stops a running printout.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDmGerarRelatorio;

class TImpressaoVenda : public QObject {
    Q_OBJECT
public:
    explicit TImpressaoVenda(QWidget* tela);
    ~TImpressaoVenda() override;

    // Starts a printout; nothing while another one runs. A key of another form prints nothing
    // and says so. Without the server an order or a comanda is made from the local base.
    void EmitirRelatorio(const std::string& Chave, bool is57);
    // One poll of the running process (the timer calls it).
    void TimerEsperaProcessoTimer();
    // Whether the comanda has an open item with a quantity above 0.
    static bool ComandaTemItens(std::int32_t Numero);

    bool isGerandoRelatorio = false;
    std::int32_t RefRelatorio = 0;
    std::int64_t RefProcessoRelatorio = 0;
    std::string FVersao;
    bool FIs57 = false;
    int IntervaloInicial = 2000;   // ms to the first poll
    int IntervaloEspera = 5000;    // ms between the next ones
    QTimer* TimerEsperaProcesso;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;

    // Prints the fetched file: a prepared report (".fp3") on the local report printer, any other
    // file on the receipt printer (57 mm or the regular roll). Replaceable for tests.
    std::function<void(const std::string& Arquivo, bool PreparadoLocal, bool is57)> Imprimir;
    // Whether the server answers (asked once per printout). Replaceable for tests.
    std::function<bool()> ServidorResponde;
    // The last file handled (fetched or made here).
    std::string UltimoArquivo;

private:
    void encerrar(const std::string& alerta = {});
    QWidget* tela_;
};
