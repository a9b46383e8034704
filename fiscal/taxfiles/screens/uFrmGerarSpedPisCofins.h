// TfrmGerarSpedPisCofins ("Geração de SpedPisCofins"): the month's EFD-Contribuições file requested
// from the server, with its parameters (company settings) and the company and accountant data;
// it also opens the local merge of a head office's and its branches' files.
#pragma once

#include "uFrmGerarArquivoEmpresa.h"
#include "uTelasArquivosFiscais.h"

class TfrmGerarSpedPisCofins : public TfrmGerarArquivoEmpresa {
    Q_OBJECT
public:
    explicit TfrmGerarSpedPisCofins(QWidget* owner = nullptr);

    void GravarDados();
    void lblbtnUnificarSpedClick();

    QComboBox *cbxFinalidadeArquivo, *cbxIND_SIT_ESP, *cbxIND_NAT_PJ, *cbxIND_ATIV, *cbxCOD_INC_TRIB, *cbxIND_APRO_CRED,
        *cbxCOD_TIPO_CONT, *cbxIND_REG_CUM;
    QLineEdit *edtCOD_EST, *edtNUM_REC_ANTERIOR;
    TLabelClicavel* lblbtnGravar = nullptr;
    TLabelClicavel* lblbtnUnificarSped = nullptr;
    // The PIS and COFINS credits of the company's first month here, by type and month.
    TSaldosAnteriores SaldosAnteriores;

protected:
    void GravarAntesGerar() override { GravarDados(); }
    bool SolicitarGeracao(const std::string& filtro) override;
    void CarregarConfiguracoes() override;
    std::string RecusaGeracao() override;

private:
    std::vector<std::pair<const char*, QComboBox*>> combos() const;
};
