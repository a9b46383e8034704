// The reason dialog of cancellations (its title given by the caller, e.g. "Motivo Cancelamento"),
// which the invoice and manifest screens ask through this interface. Until the screen that
// brings the dialog installs it, asking shows that the cancellation is not available and answers
// that nothing was confirmed.
#pragma once

#include <memory>
#include <string>

class QWidget;

class IMotivoCancelamento {
public:
    virtual ~IMotivoCancelamento() = default;
    // True when the user confirmed the dialog; `motivo` then holds what was typed (maybe empty).
    virtual bool Perguntar(QWidget* dono, const std::string& titulo, std::string& motivo) = 0;
};

// nullptr restores the default.
void DefinirMotivoCancelamento(std::shared_ptr<IMotivoCancelamento> dialogo);
IMotivoCancelamento& MotivoCancelamento();
