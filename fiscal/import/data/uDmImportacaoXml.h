// TDmImportacaoXml: the supplier product-code links ("NotaFiscalRefProdCli", table 14, slot 1),
// read and written by the purchase import and the product import.
#pragma once

#include <string>

#include "classNotaFiscalRefProdCli.h"
#include "uDMBase.h"

class TDmImportacaoXml : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 14;
    explicit TDmImportacaoXml(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Reads "NotaFiscalRefProdCli/<filter>" into slot 1. The filter's "%" becomes "$porc_", every
    // "+" "$mais_" and every "-" "$menos_" (the server turns them back). True also without rows;
    // a failed read shows its message and answers false (never throws).
    bool xBuscarNFRefProCli(const std::string& Filtro);
    // PUT "NotaFiscalRefProdCli" with the link.
    bool IncluirNFRefProCli(TClassNotaFiscalRefProdCli& Vinculo);

    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }

    // The filter text for one supplier and one code: every "/" of the code as "!@" (and "&" as
    // "!~", "=" as "@|", the substitutes the server turns back).
    static std::string FiltroVinculo(const std::string& EmpresaRef, const std::string& CodigoProduto);
    // The filter's code form (after FiltroVinculo): "%", "+" and "-" replaced as the server expects.
    static std::string CodificarFiltro(const std::string& Filtro);
};
