// The NFS-e fuzz targets' shared part: one component per city of a replacement services table in
// temporary places, each bound to its city's provider once for the whole run (choosing the city
// and building its provider is what a shop does once, not per document). An input is read, as the
// document list reads it, through the reader of one city picked by the input's own bytes: every
// mutation may move it to another family, and the run keeps the pace a short run needs (reading
// each input through every family made the rate as many times slower as there are families). Promise checked: a reader error is a std::runtime_error or std::invalid_argument
// and leaves the list empty; a read that ends appends exactly one entry.
#pragma once

#include "apoio_fuzz.h"

#include <FscNFSeX.h>
#include <FscNFSeXNotasFiscais.h>
#include <RegistroProvedores.h>
#include <atomic_file.h>
#include <paths.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// One component bound to one city (in temporary places) for the whole run.
struct ComponenteNFSe {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> componente;
    explicit ComponenteNFSe(int cidade)
    {
        nfse::RegistrarProvedoresNFSe();
        componente = std::make_unique<nfse::TFscNFSeX>();
        componente->Configuracoes().Geral().SetCodigoMunicipio(cidade);
    }
};

struct CidadesNFSe {
    qv::paths::ScopedPlacesOverride lugares;
    std::vector<std::unique_ptr<nfse::TFscNFSeX>> componentes;  // one per city, in the table's order
    // `tabela` is the services table; `arquivos` other files put beside it (name, text).
    CidadesNFSe(const std::string& tabela, std::vector<int> codigos,
                const std::vector<std::pair<std::string, std::string>>& arquivos = {})
    {
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
        for (const auto& [nome, texto] : arquivos) qv::writeFileAtomically(lugares.places().data / nome, texto);
        nfse::RegistrarProvedoresNFSe();
        for (int cidade : codigos) {
            auto componente = std::make_unique<nfse::TFscNFSeX>();
            componente->Configuracoes().Geral().SetCodigoMunicipio(cidade);
            Exigir(componente->Provider() != nullptr, "cidade da tabela sem provedor");
            componentes.push_back(std::move(componente));
        }
    }

    void LerNumaCidade(const std::string& texto)
    {
        // FNV-1a of the bytes: the same input always meets the same reader.
        uint32_t h = 2166136261u;
        for (unsigned char c : texto) h = (h ^ c) * 16777619u;
        {
            auto& componente = componentes[h % componentes.size()];
            nfse::TNotasFiscais& lista = componente->NotasFiscais();
            lista.Clear();
            try {
                bool ok = lista.LoadFromString(texto);
                Exigir(ok && lista.Count() == 1, "leitura terminada sem a nota na lista");
            } catch (const std::runtime_error&) {
                Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
            } catch (const std::invalid_argument&) {
                Exigir(lista.Count() == 0, "erro de leitura deixou uma nota na lista");
            } catch (const std::exception& e) {
                ExcecaoInesperada(e);
            }
        }
    }
};

} // namespace fuzz
