#include "uValidadorValor.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>

TValidadorValor::TValidadorValor(QLineEdit* entrada, bool negativo)
    : QValidator(entrada), entrada_(entrada), negativo_(negativo), anterior_(entrada ? entrada->text() : QString())
{
    if (entrada) connect(entrada, &QLineEdit::textChanged, this, [this](const QString& t) { anterior_ = t; });
}

QString TValidadorValor::Dica()
{
    return QStringLiteral("Valor inválido: digite só algarismos e a vírgula dos centavos (por exemplo 1234,56).");
}

QValidator::State TValidadorValor::validate(QString& texto, int&) const
{
    static const QRegularExpression forma(QStringLiteral("^[0-9.]*(,[0-9]*)?$"));
    static const QRegularExpression comMilhar(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]*)?$"));
    // More than one character arrived at once: a paste, a drop or the screen's own text, not a key.
    const bool colado = texto.size() > anterior_.size() + 1;
    const auto recusar = [&] {
        if (colado && entrada_ && entrada_->hasFocus())
            QToolTip::showText(entrada_->mapToGlobal(entrada_->rect().bottomLeft()), Dica(), entrada_);
        return Invalid;
    };
    QString corpo = texto.trimmed();
    if (corpo.startsWith(QLatin1Char('-'))) {
        if (!negativo_) return recusar();
        corpo.remove(0, 1);
    }
    if (!forma.match(corpo).hasMatch()) return recusar();
    const auto pontos = [](const QString& s) { return s.count(QLatin1Char('.')); };
    if (pontos(corpo) > 0) {
        // A full stop typed as a key stays where it was typed: dropping it would turn "24.95" into
        // 2495 without a word. The input's reader refuses a full stop out of its thousands place.
        if (colado && !comMilhar.match(corpo).hasMatch()) return recusar();
    }
    return Acceptable;
}
