// What the monthly tax-file requests take from the company itself (its regime and CNAE in Minha
// Empresa) as their first settings, and what they refuse or ask when the choices made cannot give
// that company's file.
#pragma once

#include <string>

enum class TRegimeEmpresa { NaoInformado, Simples, LucroPresumido, LucroReal };

// The own-company regime text ("Lucro Presumido", "Simples Nacional", "Excesso de sublimite da
// receita bruta (Simples Nacional)", "Lucro Real"); letter case and blanks ignored.
TRegimeEmpresa RegimeDaEmpresa(const std::string& Regime);

// The EFD-Contribuições incidence code of a regime: "1" non-cumulative (Lucro Real), "2"
// cumulative (Lucro Presumido); empty when the regime gives none.
std::string IncidenciaDoRegime(TRegimeEmpresa Regime);

// The preponderant activity of a CNAE, as the EFD-Contribuições codes it: "0" industrial
// (divisions 10 to 33), "2" commerce (45 to 47), "3" financial (64 to 66), "4" real estate (68),
// "1" services (any other division); "2" when the CNAE is not informed (a shop).
std::string AtividadeDoCnae(const std::string& Cnae);

// The check of the incidence chosen (its code, the first character of the item) against the
// company's regime: empty when they agree; "Alerta#..." when the regime rules the choice out;
// "Confirma#..." when the file is unusual for the regime and the user is asked; empty too when
// the company has no regime informed.
std::string ConferirIncidencia(TRegimeEmpresa Regime, const std::string& RegimeTexto, const std::string& Incidencia);

// The check of the SPED Fiscal against the company's regime: "Confirma#..." for a Simples Nacional
// company, which files it only where its state requires it; empty for any other.
std::string ConferirSpedFiscal(TRegimeEmpresa Regime, const std::string& RegimeTexto);
