// Hostile inputs every provider's reader must refuse: each raises and leaves the document list
// empty. The large ones (65 MiB, deep nesting) are worth running only through readers with text
// clean-ups of their own and one reader of each layer.
#pragma once

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace teste {

inline void ConferirEntradasHostis(nfse::TFscNFSeX& componente, int cidade, bool tambemGrandes)
{
    static const std::string grande = "<Rps>" + std::string(65u << 20, 'a') + "</Rps>";
    static const std::string aninhado = [] {
        std::string x = "<CompNfse><Nfse><InfNfse>";
        for (int i = 0; i < 100000; ++i) x += "<a>";
        for (int i = 0; i < 100000; ++i) x += "</a>";
        return x + "</InfNfse></Nfse></CompNfse>";
    }();
    static const std::vector<std::pair<const char*, std::string>> pequenos = {
        {"vazio", ""},
        {"entidade", "<!DOCTYPE Rps [<!ENTITY x \"Rps \">]><Rps><InfRps>&x;</InfRps></Rps>"},
        {"DTD externo", "<!DOCTYPE Rps SYSTEM \"http://127.0.0.1:9/x.dtd\"><Rps/>"},
        {"truncado", "<CompNfse><Nfse><InfNfse Id=\"a\"><Numero>1</Num"},
        {"e comercial solto, sem fim", "<Rps><InfRps><Discriminacao>a & b &> c</Discriminacao></InfRps>"},
        {"nao UTF-8", std::string("\xFF\xFE<Rps \x81\x8D versao=1>")},
    };
    nfse::TNotasFiscais& lista = componente.NotasFiscais();
    auto conferir = [&](const char* nome, const std::string& xml) {
        bool levantou = false;
        try {
            lista.LoadFromString(xml);
        } catch (const std::exception&) {
            levantou = true;
        }
        EXPECT_TRUE(levantou) << cidade << ": " << nome;
        EXPECT_EQ(lista.Count(), 0) << cidade << ": " << nome;
        lista.Clear();
    };
    if (tambemGrandes) {
        conferir("65 MiB", grande);
        conferir("aninhamento", aninhado);
    }
    for (const auto& [nome, xml] : pequenos) conferir(nome, xml);
}

} // namespace teste
