// The input masks that act on edit controls (typing masks and exit masks). Each has a text
// form (what the control shows afterwards, testable without a control) and a control form
// that reads the control's text, writes the result back and puts the caret at the end.
// Plain edits (QLineEdit) and editable combos are handled; other controls are left alone.
#pragma once

#include <string>

#include <QWidget>

#include "uFuncoesApoio.h"

class TFuncoesApoioTela {
public:
    // ---- text forms ----
    static std::string MascaraCepTexto(const std::string& s);
    static std::string MascaraCfopTexto(const std::string& s);
    static std::string MascaraCnaeTexto(const std::string& s);
    static std::string MascaraCnpjTexto(const std::string& s);
    static std::string MascaraCpfTexto(const std::string& s);
    static std::string MascaraTelefoneTexto(const std::string& s);
    // Exit masks; throw EConvertError when the prepared text is no number.
    static std::string MascaraCurrencyTexto(const std::string& s);
    static std::string MascaraCurrencyPercentualTexto(const std::string& s);
    static std::string MascaraCurrencyMobileTexto(const std::string& s);
    static std::string MascaraDoubleTexto(const std::string& s);
    static std::string MascaraInteiroTexto(const std::string& s);

    // ---- control forms ----
    static void MascaraCep(QWidget* Sender);
    static void MascaraCfop(QWidget* Sender);
    static void MascaraCnae(QWidget* Sender);
    static void MascaraCnpj(QWidget* Sender);
    static void MascaraCpf(QWidget* Sender);
    static void MascaraTelefone(QWidget* Sender);
    static void MascaraCurrency(QWidget* Sender);
    static void MascaraCurrencyPercentual(QWidget* Sender);
    static void MascaraCurrencyMobile(QWidget* Sender);
    static void MascaraDouble(QWidget* Sender);   // the caret is not moved
    static void MascaraInteiro(QWidget* Sender);
    static void MyFormatar(QWidget* Obj, TFormato Formato, const std::string& Extra);
    static void MobileFormata(QWidget*, TFormato, const std::string&) {}

    // Text of an edit control and writing it back (caret to the end when asked).
    static bool TemTexto(const QWidget* w);
    static std::string Texto(const QWidget* w);
    static void DefinirTexto(QWidget* w, const std::string& s, bool caretFim = true);
};
