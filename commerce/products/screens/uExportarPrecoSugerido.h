// The product screen's "XML Preço Sugerido": after a confirmation, the products with a suggested
// price are read (stock location 1) and written with the own company's data as the decree's XML
// file, to the name the save dialog proposes (or the one the user picks), atomically.
#pragma once

#include <QString>
#include <functional>

#include "datetime.h"

class QWidget;
class TfrmProduto;

class TExportacaoPrecoSugerido {
public:
    TExportacaoPrecoSugerido();

    // The save dialog (replaceable, for tests): the proposed name in, the chosen path out (empty
    // when cancelled). The default asks before replacing an existing file.
    std::function<QString(QWidget* dono, const QString& proposto)> EscolherArquivo;
    std::function<TDateTime()> Agora;

    // The button: the question, the export and its closing message.
    void Executar(TfrmProduto& tela);
    // True when the file was written; false for a failed read, a cancelled dialog or an error.
    bool Exportar(TfrmProduto& tela);
};
