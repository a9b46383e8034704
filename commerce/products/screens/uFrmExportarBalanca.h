// TfrmExportarBalanca ("Exportar Balança"): the scale load files of the company's products of
// one unit and one department, written by the chosen scale model's writer into a folder. The
// user's last choices live in "ExpBal.ini" in the per-user folder.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FscCargaBal.h"
#include "mem_table.h"
#include "uComponentes.h"
#include "uDmProdutoPromocao.h"
#include "uFrmPadrao.h"

class TfrmExportarBalanca : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmExportarBalanca(QWidget* owner = nullptr);
    ~TfrmExportarBalanca() override;

    // The model names in ordinal order (the combo's index is the model's ordinal).
    static const QStringList& Modelos();
    static std::filesystem::path ArquivoConfiguracao();

    QComboBox *cbxModelo, *edtUnidade, *edtVenda, *edtDepartamento, *edtCampo;
    QLineEdit* edtArquivo;
    TBotaoComando btnBuscarPlanilha, btnExportar, btnOk;
    TFscCargaBal FscCargaBal1;
    std::unique_ptr<TDmProdutoPromocao> DmProdutoPromocao;   // created on first use

    // The folder picker (replaceable, for tests): an empty answer means cancelled.
    std::function<QString()> EscolherPasta;

    // Fills the lists and the stored choices and shows the screen modally (`modal` false: only
    // prepares it). False, after its message, when the units cannot be read.
    bool Open(bool modal = true);
    void btnBuscarPlanilhaClick();
    void btnExportarClick();
    void btnOkClick();

    // One scale item from a product row of the answer, as the export builds it. A product whose
    // promotion cannot be read goes with its own price and is named in PromocoesNaoLidas.
    void MontarItem(qv::MemTable& Produto, const std::string& CampoCodigo, TFscCargaBalItem& Item);
    std::vector<std::string> PromocoesNaoLidas;   // "code - description", of the last export

private:
    bool lerTabela(const std::string& recurso, qv::MemTable& tabela, std::int32_t tabelaDicionario = 0);
    void gravarConfiguracao();
};
