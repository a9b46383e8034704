// The validator of an amount input: digits, full stops before one "," (and a leading "-" where
// the figure may be negative), as the keys are typed; the input's reader (qv::parseTypedNumber)
// refuses a full stop out of its thousands place. An amount pasted with its thousands full stops ("1.234,56")
// is kept as pasted (the bound field reads it without them), as is an amount the screen writes
// in that form; anything else pasted is refused with a word beside the input, not dropped
// silently.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

class TValidadorValor : public QValidator {
public:
    TValidadorValor(QLineEdit* entrada, bool negativo = false);
    State validate(QString& texto, int& posicao) const override;

    // The words shown beside the input when a pasted text is no amount.
    static QString Dica();

private:
    QLineEdit* entrada_;
    bool negativo_;
    QString anterior_;   // the input's text before the change being checked
};
