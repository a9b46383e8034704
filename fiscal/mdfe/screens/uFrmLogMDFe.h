// TfrmLogMDFe ("LogMDFe"): the tax authority's answers recorded for one manifest, as cards in
// the order the server returns them ("Cod. Sefaz", "Data Hora", "Mensagem"). Opened modally;
// Escape, Enter and "Fechar" close it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uDmMDFe.h"

// One card of the log.
class TFrmLogMDFeFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmLogMDFeFrame(QWidget* pai);
    void Iniciar(std::int32_t Referencia, std::int32_t MDFe_Ref, TDateTime DataHora, const std::string& Mensagem, int cStat);
    // Dims the card and fills it red.
    void setarErro(const std::string& Mensagem);
    std::int32_t GetReferencia() const { return FReferencia; }

    QLabel *edtcstat, *edtDataHora, *edtMensagem;

private:
    std::int32_t FReferencia = 0;
};

class TfrmLogMDFe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogMDFe(QWidget* pai = nullptr);
    ~TfrmLogMDFe() override;

    // The manifest's log, then the screen shown modally.
    void Open(std::int32_t MDFe);
    // The log read into the cards (what Open shows).
    void Carregar(std::int32_t MDFe);

    std::unique_ptr<TDmMDFe> DmLogMDFe;
    struct TLogMDFeFrame {
        std::int32_t Referencia;
        TFrmLogMDFeFrame* Frame;
    };
    std::vector<TLogMDFeFrame> ListaLogMDFeFrame;
    bool isContingencia = false, isInutilizada = false;
    QListWidget* lbLogMDFe;
    QLabel* lblAguarde;
    TLabelClicavel* btnCancelar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LimparLista();
    void CarregarLista();
    void AdicionarLog(std::int32_t Referencia, std::int32_t MDFe_Ref, TDateTime DataHora, const std::string& Mensagem,
                      int cStat);
};
