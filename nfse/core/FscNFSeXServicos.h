// The NFS-e services table: one section per city (named by its 7-digit IBGE code) and per
// provider, parsed once into an indexed, immutable table whose look-ups cost a hash probe.
//
// Reading rules of the INI text: every line trimmed; empty lines and lines starting with ';'
// skipped; "[name]" opens a section (a repeated section continues the earlier one); other lines
// add a key to the current section (dropped before the first), split at the first '=' (a line
// without '=' is a key without value; a key seen twice keeps its first value). Section and key
// names ignore letter case (ASCII and accented Latin letters).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nfse {

class TTabelaServicosNFSe {
public:
    static std::shared_ptr<const TTabelaServicosNFSe> Analisar(const std::vector<std::string>& linhas);
    static std::shared_ptr<const TTabelaServicosNFSe> Analisar(std::string_view texto);

    bool TemSecao(std::string_view secao) const;
    bool TemChave(std::string_view secao, std::string_view chave) const;
    // The key's value, or the default when the section or key is absent.
    std::string Ler(std::string_view secao, std::string_view chave, std::string_view padrao = {}) const;
    // One section's keys, found once for several reads (null when the section is absent).
    class TSecao;
    const TSecao* Secao(std::string_view secao) const;
    static std::string Ler(const TSecao* secao, std::string_view chave, std::string_view padrao = {});
    // Section names as first spelled, in file order.
    const std::vector<std::string>& Secoes() const { return FOrdem; }

    // Names compared ignoring letter case (ASCII and accented Latin letters), looked up without
    // building a folded copy.
    struct HashNome {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct IgualNome {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Mapa = std::unordered_map<std::string, std::string, HashNome, IgualNome>;
    class TSecao {
    public:
        Mapa Chaves;   // key (trimmed) -> value
    };

private:
    void AdicionarLinha(std::string_view linha, TSecao*& secaoAtual);
    std::unordered_map<std::string, std::unique_ptr<TSecao>, HashNome, IgualNome> FSecoes;   // name (trimmed)
    std::vector<std::string> FOrdem;
};

// The built-in services table (the checked-in FscNFSeXServicos.ini, UTF-8).
std::string_view RecursoServicosNFSe();

} // namespace nfse
