// The lasting map between the references a terminal gives records made offline and the
// references of a server that names its records by UUIDs or integers, for one server and one
// company, in "NodeReferencias_<base>.json" of the user's ".Brenvik" folder.
//
// The map never forgets or renumbers an entry: every new entry is written at once (whole file,
// atomically), a corrupt file or a file of another server or company stops the work instead of
// starting a new map, and the lock on the map is held for the object's whole life (another
// process waits at most 5 s for it). Every breach raises std::runtime_error with its text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "mem_table.h"
#include "named_mutex.h"

class TNodeReferencias {
public:
    TNodeReferencias(const std::string& Servidor, std::int32_t Base);
    ~TNodeReferencias();
    TNodeReferencias(const TNodeReferencias&) = delete;
    TNodeReferencias& operator=(const TNodeReferencias&) = delete;

    // The local reference of a server reference; a new entry is made and saved when there is none.
    std::int32_t Local(const std::string& Entidade, const std::string& Remoto);
    // The server reference of a local reference.
    std::string Remoto(const std::string& Entidade, std::int32_t Local);
    // Raises for the first row whose "Referencia" needs a server reference and has none.
    void ValidarTabela(const std::string& Entidade, qv::MemTable& Dados);
    // Rewrites a registration received from the server to local references (see the .cpp).
    void ConverterCadastro(const std::string& Entidade, nlohmann::ordered_json& Registro, qv::MemTable* Dados);
    // Rewrites a local sale's JSON for the server.
    std::string ConverterVendaParaNode(const std::string& JSONLocal);

    const std::filesystem::path& Arquivo() const { return FArquivo; }
    bool Compacto() const { return FCompacto; }

    static std::string NormalizarEntidade(const std::string& Entidade);
    static std::string NormalizarServidor(const std::string& Servidor);
    // The entity a reference member names ("" when none).
    static std::string EntidadeDoCampo(const std::string& Campo);

private:
    void salvar();

    std::filesystem::path FArquivo;
    std::string FServidor;
    std::int32_t FBase = 0;
    nlohmann::ordered_json FDocumento;
    std::unique_ptr<qv::NamedMutex> FMutex;
    bool FTravado = false;
    std::int32_t FUltimo = 999999999;
    bool FCompacto = false;
};
