// Exceptions of the fiscal-document code.
#pragma once

#include <stdexcept>
#include <string>

namespace dfe {

// General exception of the fiscal code (code-table errors and the like).
class EFscException : public std::runtime_error {
public:
    explicit EFscException(const std::string& message) : std::runtime_error(message) {}
};

// Exception of every fiscal-document component; the document kinds derive their own.
class EFscDFeException : public EFscException {
public:
    explicit EFscDFeException(const std::string& message) : EFscException(message) {}
    static EFscDFeException Create(const std::string& message) { return EFscDFeException(message); }
    static EFscDFeException CreateDef(const std::string& message) { return EFscDFeException(message); }
};

class EFscDFeExceptionNoPrivateKey : public EFscDFeException {
public:
    using EFscDFeException::EFscDFeException;
};

class EFscDFeExceptionTimeOut : public EFscDFeException {
public:
    using EFscDFeException::EFscDFeException;
};

} // namespace dfe
