// The NFS-e fuzz targets' shared part: a component on a replacement services table in temporary
// places, and one input read through the provider of each of the table's cities as the document
// list reads it. Promise checked: a reader error is a std::runtime_error or std::invalid_argument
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

struct CidadesNFSe {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> componente;
    std::vector<int> cidades;
    // `tabela` is the services table; `arquivos` other files put beside it (name, text).
    CidadesNFSe(const std::string& tabela, std::vector<int> codigos,
                const std::vector<std::pair<std::string, std::string>>& arquivos = {})
        : cidades(std::move(codigos))
    {
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
        for (const auto& [nome, texto] : arquivos) qv::writeFileAtomically(lugares.places().data / nome, texto);
        nfse::RegistrarProvedoresNFSe();
        componente = std::make_unique<nfse::TFscNFSeX>();
    }

    void LerEmCadaCidade(const std::string& texto)
    {
        for (int cidade : cidades) {
            componente->Configuracoes().Geral().SetCodigoMunicipio(cidade);
            Exigir(componente->Provider() != nullptr, "cidade da tabela sem provedor");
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
