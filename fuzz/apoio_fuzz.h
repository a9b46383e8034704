// Helpers shared by the fuzz targets: stopping with a message when a reader breaks its promise,
// and a private scratch folder per process for readers that take files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace fuzz {

// Stops the run: libFuzzer keeps the input that got here as a crash.
[[noreturn]] inline void Falhar(std::string_view mensagem)
{
    std::fprintf(stderr, "promessa quebrada: %.*s\n", static_cast<int>(mensagem.size()), mensagem.data());
    std::abort();
}

inline void Exigir(bool condicao, std::string_view mensagem)
{
    if (!condicao) Falhar(mensagem);
}

// An exception other than the ones the reader documents.
[[noreturn]] inline void ExcecaoInesperada(const std::exception& e)
{
    Falhar(std::string("exceção não documentada ") + typeid(e).name() + ": " + e.what());
}

// For LLVMFuzzerInitialize: unless the run names its own -max_len, libFuzzer makes no input
// longer than `maximo` (a target whose inputs cost in proportion to their size stays fast).
inline void LimitarTamanho(int* argc, char*** argv, std::size_t maximo)
{
    static std::vector<char*> argumentos(*argv, *argv + *argc);
    static std::string limite = "-max_len=" + std::to_string(maximo);
    for (char* a : argumentos)
        if (std::string_view(a).rfind("-max_len=", 0) == 0) return;
    argumentos.push_back(limite.data());
    argumentos.push_back(nullptr);
    *argc = static_cast<int>(argumentos.size()) - 1;
    *argv = argumentos.data();
}

inline std::string_view Texto(const uint8_t* dados, std::size_t tamanho)
{
    return {reinterpret_cast<const char*>(dados), tamanho};
}

// A folder of this process under the system's temporary folder, removed when the process ends.
class PastaTemporaria {
public:
    PastaTemporaria()
    {
        std::string modelo = (std::filesystem::temp_directory_path() / "quorvel_fuzz_XXXXXX").string();
        if (!::mkdtemp(modelo.data())) Falhar("não foi possível criar a pasta temporária");
        raiz_ = modelo;
    }
    ~PastaTemporaria()
    {
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }
    const std::filesystem::path& Raiz() const { return raiz_; }

private:
    std::filesystem::path raiz_;
};

inline const PastaTemporaria& Pasta()
{
    static PastaTemporaria pasta;
    return pasta;
}

} // namespace fuzz
