// TfrmGerarSintegra ("Geração de Sintegra"): the month's Sintegra file requested from the server:
// the record groups, the operation nature, the purpose, the inventory date (the stock recalculated
// first when the inventory group is included) and two item options stored as company settings.
#pragma once

#include "uFrmGerarArquivoServidor.h"

class QComboBox;

class TfrmGerarSintegra : public TfrmGerarArquivoServidor {
    Q_OBJECT
public:
    explicit TfrmGerarSintegra(QWidget* owner = nullptr);

    void chkReg506061DFChange();
    void edtMesAnoChange();
    void edtDataIventarioChange();
    // ";" followed by the groups of the ticked boxes.
    std::string RegistrosMarcados() const;

    QComboBox *cbxCodFinalidade, *cbxNatOperacao;
    QCheckBox *chkReg506061DF, *chkReg51, *chkReg535457Itens, *chkReg70Mod, *chkReg74Inventario, *chkReg75Produtos,
        *chkDecreto47547, *chkIncluirFcp, *chkIncluirDespesas;
    TLabelClicavel* lblbtnGravar = nullptr;

protected:
    bool ComInventario() const override { return chkReg74Inventario->isChecked(); }
    void GravarAntesGerar() override;
    std::string ChavesGeracao(const std::string& datai, const std::string& dataf) override;
    bool SolicitarGeracao(const std::string& filtro) override;
    std::string RecusaGeracao() override;
};
