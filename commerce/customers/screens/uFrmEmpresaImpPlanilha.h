// TfrmEmpresaImpPlanilha ("Importar Planilha de Empresas"): customers and suppliers to and from
// a spreadsheet of 26 fixed columns, as the product spreadsheet does. The company list opens it
// with AbrirEmpresaImpPlanilha and searches again when it closes.
#pragma once

#include "uDmEmpresa.h"
#include "uFrmImpPlanilhaBase.h"

class TfrmEmpresaImpPlanilha : public TfrmImpPlanilhaBase {
    Q_OBJECT
public:
    explicit TfrmEmpresaImpPlanilha(QWidget* owner = nullptr);
    ~TfrmEmpresaImpPlanilha() override;

    static const TLayoutPlanilha& LayoutEmpresas();

protected:
    const TLayoutPlanilha& Layout() const override { return LayoutEmpresas(); }
    bool AceitaLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const override;
    std::int32_t EnviarLote(const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas) override;
    void LerExportacao(TProc Erro, TProc Sucesso) override;
    qv::MemTable* TabelaExportacao() override;
    bool AceitaLinhaExportacao(qv::MemTable& Linha) const override;
};

// The company data module the screens of a session share (created without owner on first
// need and left for the others).
TDmEmpresa& DmEmpresaCompartilhado();

// Opens the company spreadsheet screen modally, for the button of the company list; returns
// when it closes (the caller then searches again).
void AbrirEmpresaImpPlanilha(QWidget* dono);
