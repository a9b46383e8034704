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
    // True when the user confirmed the dialog; `motivo` then holds what was typed (maybe empty,
    // never shorter than 15 characters: the dialog keeps a short reason open to be completed).
    virtual bool Perguntar(QWidget* dono, const std::string& titulo, std::string& motivo) = 0;
};

// A cancellation reason typed but shorter than the 15 characters a cancellation needs (blanks
// around it do not count; an empty one is no reason typed), and what the user is told then.
bool MotivoCancelamentoCurto(const std::string& motivo);
inline constexpr const char* kMensagemMotivoCurto = "Alerta#O motivo do cancelamento deve ter no mínimo 15 caracteres.";
// The characters still missing from a typed reason (0 when none or when it is long enough).
int FaltamNoMotivoCancelamento(const std::string& motivo);

// nullptr restores the default.
void DefinirMotivoCancelamento(std::shared_ptr<IMotivoCancelamento> dialogo);
IMotivoCancelamento& MotivoCancelamento();
