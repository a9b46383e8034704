// "Sugestão de Compra": the supplier's products below their minimum stock, with the quantity that
// brings each back to it; the user changes the quantities while the purchase total follows, and
// on confirmation the rows with a quantity above 0 go to the purchase order. Nothing is stored.
#pragma once

#include <QDialog>

#include <vector>

#include "uRegrasDocumento.h"
#include "uTiposRegistro.h"

class QLabel;
class QLineEdit;
class QTableWidget;

class TfrmOrdemCompraSugestaoCompra : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrdemCompraSugestaoCompra(QWidget* owner = nullptr);

    // Reads the supplier's products to restock (false when the read failed) and fills the list.
    bool Preencher(std::int32_t Empresa_Ref, const std::string& Empresa_Razao);
    // Retypes the quantity of a row (a text that is not a number is refused with a message).
    bool AlterarQuantidade(int linha, const std::string& texto);
    // The products and quantities to order: empty unless the user confirmed.
    std::vector<qv::registro::TItemQuantidade> Itens() const;

    std::vector<qv::documento::TLinhaSugestao> Linhas;
    bool FIncluirSugestao = false;
    QLineEdit *edtFornecedor, *edtValorTotalCompra;
    QTableWidget* lvwListagem;

private:
    void mostrar();
};

// Opens the suggestion modally over `dono`; the confirmed rows.
std::vector<qv::registro::TItemQuantidade> AbrirSugestaoCompra(QWidget* dono, std::int32_t Empresa_Ref,
                                                               const std::string& Empresa_Razao);
