// The digital certificate's expiry warning: once per run, after login, the main window asks the
// server whether a certificate is configured and until when it is valid, and warns within ten
// days of the expiry or after it. The once-per-run flag and the pure helpers live here.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datetime.h"

class TValidadeCertificadoAviso {
public:
    // True only the first time in the run with a company reference of 1 or more.
    bool Iniciar(std::int32_t ARefCliente);
    // The warning text for an expiry date seen on a day; empty when none is due.
    static std::string Mensagem(TDateTime AValidade, TDateTime AHoje);
    // The expiry date of the server's certificate text.
    static bool ValidadeResultado(const std::string& AResultado, TDateTime& AValidade);
    // The text value of the first member of that name (letter case ignored), searched into
    // "Lista" and through arrays.
    static std::string Campo(const nlohmann::json& AJson, const std::string& ANome);
    // The own-company record names a certificate file or store.
    static bool Configurado(const nlohmann::json& AJson);
    // An answer's text as JSON (within the limits of the JSON layer); nothing when it is none.
    static std::optional<nlohmann::json> LerResposta(std::string_view corpo);
    // GET of the resource on the service (2 s to connect, 5 s to read): the parsed answer, or
    // nothing when the status is not 2xx or the content no JSON. A failed request raises.
    static std::optional<nlohmann::json> ConsultarJson(const std::string& Servico, const std::string& Recurso);

    // The whole check as the main window runs it; nothing escapes, nothing is repeated.
    void Verificar();

    // For tests: the flag back to a new run.
    void Reiniciar() { FVerificado = false; }

private:
    bool FVerificado = false;
};

// The one instance of the run.
TValidadeCertificadoAviso& AvisoValidadeCertificado();
