// TfrmLogNFe ("LogNFe", header "Log NFe"): the fiscal log rows of one invoice or of every invoice
// of a record as cards (TFrmLogNFeFrame: "Cod. Sefaz", "Data Hora", "Mensagem"); from a record it
// also tells whether the rows ask for contingency or show a voided number.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datetime.h"

class TDmLogNFe;

class TFrmLogNFeFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmLogNFeFrame(QWidget* parent = nullptr);
    void Iniciar(std::int32_t Referencia, std::int32_t NotaFiscal_Ref, TDateTime DataHora, const std::string& Mensagem,
                 std::int32_t cStat);
    void setarErro(const std::string& Msg);
    std::int32_t GetReferencia() const { return FReferencia; }

    QFrame* rtgCampo;
    QLabel* edtcstat;
    QLabel* edtDataHora;
    QLabel* edtMensagem;

private:
    void pintar(QRgb fundo);
    std::int32_t FReferencia = 0;
};

struct TLogNFeFrame {
    std::int32_t Referencia = 0;
    TFrmLogNFeFrame* Frame = nullptr;
};

class TfrmLogNFe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogNFe(QWidget* parent = nullptr);
    ~TfrmLogNFe() override;

    void Open(std::int32_t NotaFiscal_Ref);
    void RegistroOpen(std::int32_t Registro_Ref, bool VerificarContingencia);

    bool isContingencia = false;
    bool isInutilizada = false;

    QLabel* lblCabecalho;
    QLabel* lblAguarde;
    QListWidget* lbLogNFe;
    std::vector<TLogNFeFrame> ListaLogNFeFrame;
    std::unique_ptr<TDmLogNFe> DmLogNFe;

    // How the form is shown modally (tests replace it; the default runs exec()).
    static std::function<void(TfrmLogNFe&)>& Mostrar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void aguardar(bool sim);
    void liberarCartoes();
    void montarCartoes();
    std::int32_t FNotaFiscalRefFiltro = 0;
};
