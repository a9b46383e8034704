// The ways a local database file is found damaged, made on purpose: cut short, its header
// overwritten, one page of a table filled with noise (from a fixed seed, the same every run), or
// the last overflow page of a table's first row zeroed (a damage SQLite's quick check does not see).
// The file must be closed (no connection writing it) when these run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite_db.h"

namespace qv::teste {

enum class TDano { Truncada, CabecalhoSobrescrito, PaginaEmbaralhada, TransbordoZerado };

inline const char* NomeDano(TDano d)
{
    switch (d) {
    case TDano::Truncada: return "cortada pela metade";
    case TDano::CabecalhoSobrescrito: return "cabecalho sobrescrito";
    case TDano::PaginaEmbaralhada: return "uma pagina de tabela embaralhada";
    case TDano::TransbordoZerado: return "a ultima pagina de transbordo da primeira linha zerada";
    }
    return "?";
}

// The first page of a table and the page size, read from the file before it is damaged.
inline std::pair<std::int64_t, std::int64_t> PaginaRaiz(const std::filesystem::path& arquivo, const std::string& tabela)
{
    qv::SqliteDatabase db(arquivo, qv::SqliteDatabase::Mode::ReadOnly);
    auto st = db.prepare("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bind(1, tabela);
    if (!st.step()) throw std::runtime_error("tabela ausente: " + tabela);
    const std::int64_t raiz = st.columnInt64(0);
    auto ps = db.prepare("PRAGMA page_size");
    ps.step();
    return {raiz, ps.columnInt64(0)};
}

// The last overflow page of the table's first row (its cell 0 of the leftmost leaf), found with
// SQLite's page statistics; 0 when the row has none.
inline std::int64_t UltimoTransbordoDaPrimeiraLinha(const std::filesystem::path& arquivo, const std::string& tabela)
{
    qv::SqliteDatabase db(arquivo, qv::SqliteDatabase::Mode::ReadOnly);
    auto st = db.prepare("SELECT pageno, path FROM dbstat WHERE name = ? AND pagetype = 'overflow' ORDER BY path");
    st.bind(1, tabela);
    std::string prefixo;
    std::int64_t ultima = 0;
    while (st.step()) {
        const std::string caminho = st.columnText(1);
        const std::string deste = caminho.substr(0, caminho.find('+'));
        if (prefixo.empty()) prefixo = deste;
        if (deste != prefixo) break;
        ultima = st.columnInt64(0);
    }
    return ultima;
}

// Damages the file. `tabela`: the table whose first page gets the noise (PaginaEmbaralhada), or
// whose first row loses its last overflow page (TransbordoZerado).
inline void Danificar(const std::filesystem::path& arquivo, TDano dano, const std::string& tabela = {})
{
    switch (dano) {
    case TDano::Truncada:
        std::filesystem::resize_file(arquivo, std::filesystem::file_size(arquivo) * 55 / 100);
        return;
    case TDano::CabecalhoSobrescrito: {
        std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
        const std::string zeros(100, 'x');
        f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        if (!f) throw std::runtime_error("escrita do cabecalho");
        return;
    }
    case TDano::PaginaEmbaralhada: {
        const auto [raiz, tamanho] = PaginaRaiz(arquivo, tabela);
        std::mt19937 gerador(20261219);
        std::vector<char> ruido(static_cast<std::size_t>(tamanho));
        for (char& c : ruido) c = static_cast<char>(gerador() & 0xff);
        std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((raiz - 1) * tamanho);
        f.write(ruido.data(), static_cast<std::streamsize>(ruido.size()));
        if (!f) throw std::runtime_error("escrita da pagina");
        return;
    }
    case TDano::TransbordoZerado: {
        const std::int64_t tamanho = PaginaRaiz(arquivo, tabela).second;
        const std::int64_t pagina = UltimoTransbordoDaPrimeiraLinha(arquivo, tabela);
        if (pagina <= 0) throw std::runtime_error("primeira linha sem transbordo: " + tabela);
        const std::vector<char> zeros(static_cast<std::size_t>(tamanho), '\0');
        std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((pagina - 1) * tamanho);
        f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        if (!f) throw std::runtime_error("escrita da pagina de transbordo");
        return;
    }
    }
}

} // namespace qv::teste
