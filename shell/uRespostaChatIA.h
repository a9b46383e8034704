// The generative-language service's answer, without Qt: the text the assistant shows.
#pragma once

#include <string>
#include <string_view>

// The answer text of a 2xx body: the service's error message after "Erro Gemini: " (the whole
// body after it when the error names no message), the first candidate's first part's text, or
// the whole body as it came. The body is parsed within the JSON layer's limits; one beyond them
// or that is no JSON object is kept as it came. Never raises.
std::string TextoRespostaChatIA(std::string_view Corpo);
