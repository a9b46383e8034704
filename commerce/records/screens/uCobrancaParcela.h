// The charges the installments tab asks for: the PIX (or Rorav Idero) charge of one installment
// before a record is saved, and the card payment link of a saved installment. The charge screens
// install themselves with DefinirCobrancaParcela; until then the default refuses the PIX charge
// ("Alerta#Cobrança PIX não disponível nesta versão.", not paid) and says the card link is not
// available.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "currency.h"

class QWidget;

class ICobrancaParcela {
public:
    virtual ~ICobrancaParcela() = default;
    // Runs the charge until it is paid (true, the charge id in CobrancaId for Rorav Idero) or the
    // user leaves it (false).
    virtual bool CobrarPix(QWidget* host, std::int32_t BancoRef, bool RoravIdero, Currency Valor, std::string& CobrancaId) = 0;
    // Opens the card payment link of a saved installment (modal).
    virtual void AbrirLinkCartao(QWidget* host, std::int32_t ParcelaReferencia) = 0;
};

inline constexpr const char* kMensagemPixIndisponivel = "Alerta#Cobrança PIX não disponível nesta versão.";
inline constexpr const char* kMensagemLinkCartaoIndisponivel =
    "Alerta#Link de pagamento por cartão não disponível nesta versão.";

ICobrancaParcela& CobrancaParcela();
void DefinirCobrancaParcela(std::shared_ptr<ICobrancaParcela> cobranca);   // nullptr: the default
