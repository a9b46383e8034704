// Report generation requests sent to the server's report service ("EmitirRelatorio",
// "EmitirRelatorioPDV") and handed to the local report service.
#pragma once

#include "classBase.h"
#include "uCamposRegistro.h"

#include <cstdint>
#include <memory>
#include <string>

// A filter whose value was chosen from another table; the server resolves it.
class TClassEmitirRelatorioFiltroTabela : public TClassBase {
public:
    std::string Tabela;       // the table the value comes from
    std::string Prefixo;      // alias of the filtered table followed by a point
    std::string campoTabela;  // the column
    std::string opcao;        // the chosen or typed text
    QV_REGISTRO(TClassEmitirRelatorioFiltroTabela, TClassBase, QV_CAMPO(Tabela), QV_CAMPO(Prefixo),
                QV_CAMPO(campoTabela), QV_CAMPO(opcao))
};

// One filtered table of a report.
class TClassEmitirRelatorioTabela : public TClassBase {
public:
    std::string Tabela;  // table name as the report's query knows it
    std::string Filtro;  // "1=1 " followed by " AND " conditions, or "R.Referencia = <n>"
    std::string Ordem;   // order column, empty for none
    std::unique_ptr<TListaObjetos<TClassEmitirRelatorioFiltroTabela>> ListaClassEmitirRelatorioFiltroTabela =
        std::make_unique<TListaObjetos<TClassEmitirRelatorioFiltroTabela>>();
    QV_REGISTRO(TClassEmitirRelatorioTabela, TClassBase, QV_CAMPO(Tabela), QV_CAMPO(Filtro), QV_CAMPO(Ordem),
                QV_CAMPO(ListaClassEmitirRelatorioFiltroTabela))
};

class TClassEmitirRelatorio : public TClassBase {
public:
    std::int32_t Referencia_Ref = 0;  // catalogue reference or built-in report number
    std::int32_t Processo_Ref = 0;    // server process of this generation
    std::unique_ptr<TListaObjetos<TClassEmitirRelatorioTabela>> ListaClassEmitirRelatorioTabela =
        std::make_unique<TListaObjetos<TClassEmitirRelatorioTabela>>();
    bool Personalizado = false;       // a company-specific report
    bool Csv = false;                 // CSV instead of PDF
    bool Fr3 = false;                 // a prepared report for local printing instead of a PDF
    bool is57 = false;                // 57 mm receipt variant
    std::string versao;               // login reference "_" local reference; also the download version
    QV_REGISTRO(TClassEmitirRelatorio, TClassBase, QV_CAMPO(Referencia_Ref), QV_CAMPO(Processo_Ref),
                QV_CAMPO(ListaClassEmitirRelatorioTabela), QV_CAMPO(Personalizado), QV_CAMPO(Csv), QV_CAMPO(Fr3),
                QV_CAMPO(is57), QV_CAMPO(versao))
};
