/*
 * Turns the company's regime text and CNAE into EFD codes and checks the user's choices against
 * the regime. RegimeDaEmpresa reduces the text to the enum value the other regime functions branch
 * on; the text itself is passed along only to be quoted in messages. A check returns an empty
 * string to go on, or a message whose prefix before "#" tells a refusal from a question.
 */
#include "uPadroesArquivoFiscal.h"

#include "text.h"

TRegimeEmpresa RegimeDaEmpresa(const std::string& Regime)
{
    const std::string r = qv::toUpperPt(qv::trim(Regime));
    // The first word found wins, so a text that mentions Simples is Simples whatever else it says.
    if (r.find("SIMPLES") != std::string::npos) return TRegimeEmpresa::Simples;
    if (r.find("PRESUMIDO") != std::string::npos) return TRegimeEmpresa::LucroPresumido;
    if (r.find("REAL") != std::string::npos) return TRegimeEmpresa::LucroReal;
    return TRegimeEmpresa::NaoInformado;
}

std::string IncidenciaDoRegime(TRegimeEmpresa Regime)
{
    switch (Regime) {
    case TRegimeEmpresa::LucroReal: return "1";
    case TRegimeEmpresa::LucroPresumido: return "2";
    // Simples and a regime not informed both end here.
    default: return {};
    }
}

std::string AtividadeDoCnae(const std::string& Cnae)
{
    std::string d;
    for (char c : Cnae)
        if (c >= '0' && c <= '9') d += c;
    if (d.size() < 2) return "2";
    // The division is the first two digits once punctuation is dropped: "4711-3/02" gives 47, so
    // "2"; "62.01-5" gives 62, outside the ranges below, so "1".
    const int divisao = (d[0] - '0') * 10 + (d[1] - '0');
    if (divisao >= 10 && divisao <= 33) return "0";
    if (divisao >= 45 && divisao <= 47) return "2";
    if (divisao >= 64 && divisao <= 66) return "3";
    if (divisao == 68) return "4";
    return "1";
}

std::string ConferirIncidencia(TRegimeEmpresa Regime, const std::string& RegimeTexto, const std::string& Incidencia)
{
    const std::string regime = qv::trim(RegimeTexto);
    switch (Regime) {
    case TRegimeEmpresa::LucroPresumido:
        // Only "2" passes, so an empty code is refused too. Lucro Real works the other way round:
        // only "2" raises a question.
        if (Incidencia == "2") return {};
        return "Alerta#A empresa é do " + regime + " (Minha Empresa), que apura PIS e COFINS só no regime cumulativo. "
               "Escolha \"2 - Escrituração de operações com incidência exclusivamente no regime cumulativo\" em "
               "\"Incidência tributária no período\", ou corrija o regime tributário em Minha Empresa.";
    case TRegimeEmpresa::LucroReal:
        if (Incidencia != "2") return {};
        return "Confirma#A empresa é do " + regime + " (Minha Empresa), que apura PIS e COFINS no regime não-cumulativo, "
               "e a incidência escolhida é a exclusivamente cumulativa. Deseja gerar o arquivo assim mesmo?";
    case TRegimeEmpresa::Simples:
        return "Confirma#A empresa é do " + regime + " (Minha Empresa): quem é do Simples Nacional não entrega a "
               "EFD-Contribuições. Deseja gerar o arquivo assim mesmo?";
    case TRegimeEmpresa::NaoInformado:
        return {};   // nothing to disagree with: the choices made stand
    }
    // Every enumerator has returned above; this covers any other value.
    return {};
}

std::string ConferirSpedFiscal(TRegimeEmpresa Regime, const std::string& RegimeTexto)
{
    if (Regime != TRegimeEmpresa::Simples) return {};
    return "Confirma#A empresa é do " + qv::trim(RegimeTexto) + " (Minha Empresa): quem é do Simples Nacional entrega o "
           "Sped Fiscal só quando o seu estado o exige. Confira com o contador se o estado da empresa o pede. Deseja gerar "
           "o arquivo assim mesmo?";
}
