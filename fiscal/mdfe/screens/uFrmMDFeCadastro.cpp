/*
 * Builds the named line edits and combo boxes that the edit screens place in their forms, and
 * holds the shared list of state codes.
 */
#include "uFrmMDFeCadastro.h"

#include <QRegularExpressionValidator>

namespace mdfetela {

const char* const kUfs[27] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                              "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

QLineEdit* Entrada(QWidget* pai, const char* nome, int maximo, bool somenteLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Zero means no limit of its own, leaving Qt's default length.
    if (maximo > 0) e->setMaxLength(maximo);
    e->setReadOnly(somenteLeitura);
    e->setMinimumWidth(60);
    return e;
}

QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens, bool editavel)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setEditable(editavel);
    c->setMinimumWidth(60);
    return c;
}

void SomenteCaracteres(QLineEdit* e, const QString& permitidos)
{
    // Escaping keeps a hyphen in permitidos literal instead of forming a range. The star also
    // accepts empty text, and the edit owns the validator as its parent.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(permitidos) + QStringLiteral("]*")), e));
}

} // namespace mdfetela
