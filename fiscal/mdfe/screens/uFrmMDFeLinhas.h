// The three row frames of the manifest screen (documents carried, route states, drivers): a
// green rectangle with the row's values and a check mark that toggles when clicked. A frame's
// reference is the child row's own key for rows read from the server, the picked invoice's or
// driver's key for added rows, 0 for an added route row.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>

#include <cstdint>
#include <string>

#include "uComponentes.h"

class TFrmMDFeLinhaFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmMDFeLinhaFrame(QWidget* pai);
    std::int32_t GetReferencia() const { return FReferencia; }
    bool Check() const { return FCheck; }
    void imgCheckClick();

    TLabelClicavel* imgCheck;

protected:
    // Reference, colours, check cleared.
    void IniciarBase(std::int32_t Referencia);
    QLabel* Valor(const QString& titulo, const char* nome, int largura);

private:
    std::int32_t FReferencia = 0;
    bool FCheck = false;
};

class TFrmMDFeDocumentosFrame : public TFrmMDFeLinhaFrame {
    Q_OBJECT
public:
    explicit TFrmMDFeDocumentosFrame(QWidget* pai);
    void Iniciar(std::int32_t Referencia, const std::string& Numero, const std::string& Chave, const std::string& Peso,
                 const std::string& Valor);
    QLabel *edtNumero, *edtValor, *edtPeso, *edtChave;
};

class TFrmMDFeTrajetosFrame : public TFrmMDFeLinhaFrame {
    Q_OBJECT
public:
    explicit TFrmMDFeTrajetosFrame(QWidget* pai);
    // A state not in the list still shows as typed.
    void Iniciar(std::int32_t Referencia, const std::string& Uf);
    QComboBox* cbxUf;
};

class TFrmMDFeCondutoresFrame : public TFrmMDFeLinhaFrame {
    Q_OBJECT
public:
    explicit TFrmMDFeCondutoresFrame(QWidget* pai);
    void Iniciar(std::int32_t Referencia, const std::string& Codigo, const std::string& Nome);
    QLabel *edtCodigo, *edtNome;
};
