// TfrmGerarSpedFiscal ("Geração de Sped Fiscal"): the month's SPED Fiscal file requested from the
// server, with its settings (stored as company settings), the company and accountant data and,
// when an inventory is included, the stock recalculated first.
#pragma once

#include "uFrmGerarArquivoEmpresa.h"
#include "uTelasArquivosFiscais.h"

class TfrmGerarSpedFiscal : public TfrmGerarArquivoEmpresa {
    Q_OBJECT
public:
    explicit TfrmGerarSpedFiscal(QWidget* owner = nullptr);

    void edtMesAnoChange();
    void edtDataIventarioChange();
    void GravarConfiguracoes();

    QComboBox *cbxFinalidadeArquivo, *cbxPerfil, *cbxTipoAtividade, *cbxClassificacaoEstabelecimento,
        *cbxMotivoInventario, *cbxTipoBlocoK;
    QCheckBox *chkInventario, *chkBlocoK;
    QLineEdit *edtCodReceitaICMS, *edtCodICMSSTRecolher;
    TLabelClicavel* lblbtnGravar = nullptr;
    // The balances of the company's first month here (ICMS, ST and DIFAL/FCP per state).
    TSaldosAnteriores SaldosAnteriores;
    // The obligations' due days (of the month after the file's) and revenue codes, each input
    // with its setting: ICMS, ICMS ST and DIFAL/FCP due days, then the ST, DIFAL and FCP codes.
    TSaldosAnteriores Vencimentos;

protected:
    bool ComInventario() const override { return chkInventario->isChecked(); }
    void GravarAntesGerar() override { GravarConfiguracoes(); }
    bool SolicitarGeracao(const std::string& filtro) override;
    void CarregarConfiguracoes() override;
    // A Simples Nacional company is asked before its file is made (its state may not require it).
    std::string RecusaGeracao() override;
};
