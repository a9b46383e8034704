// TfrmImpPlanilha ("Importar Planilha de Produtos"): products to and from a spreadsheet of 37
// fixed columns (the export is also the import's template). The product list opens it through
// its "Importar Planilha" button and searches again when it closes.
#pragma once

#include <memory>

#include "uDmProduto.h"
#include "uFrmImpPlanilhaBase.h"

class TfrmImpPlanilha : public TfrmImpPlanilhaBase {
    Q_OBJECT
public:
    explicit TfrmImpPlanilha(QWidget* owner = nullptr);
    ~TfrmImpPlanilha() override;

    static const TLayoutPlanilha& LayoutProdutos();

    std::unique_ptr<TDmProduto> DmProduto;   // created on first need

protected:
    const TLayoutPlanilha& Layout() const override { return LayoutProdutos(); }
    bool AceitaLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const override;
    // the base's number checks, then NCM (8 digits), CEST (7), bar codes (check digit) and the
    // "Medicamento" flag ("S" or "N")
    std::string ConferirLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const override;
    std::int32_t EnviarLote(const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas) override;
    void LerExportacao(TProc Erro, TProc Sucesso) override;
    qv::MemTable* TabelaExportacao() override;
    bool AceitaLinhaExportacao(qv::MemTable& Linha) const override;

private:
    TDmProduto& dm();
};
