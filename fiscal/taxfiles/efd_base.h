// Shared building blocks of the EFD-Contribuições record model: the owning record list, the optional
// number, the opening-record base and the exceptions.
#pragma once

#include "efd_enums_gerado.h"

#include "currency.h"
#include "datetime.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A rate or quantity that may be absent (an empty field of the file reads as absent).
using NumeroOpcional = std::optional<double>;
// An amount that may be absent: exact to four decimals, in the money range.
using MoedaOpcional = std::optional<Currency>;

// D100's freight indicator changed its code table for periods from 2012-07-01 on; files of
// earlier periods use the old one (0 third parties, 1 issuer, 2 recipient, 9 none; the own-
// transport values have no code there and give an empty field).
bool FreteD100TabelaNova(TDateTime inicioPeriodo);
std::string CodificarFscIndFrtD100(TFscIndFrt valor, TDateTime inicioPeriodo);
// Throws EFscException for a code outside the period's table.
TFscIndFrt DecodificarFscIndFrtD100(const std::string& codigo, TDateTime inicioPeriodo);

// Plain exception of the fiscal pack (code conversions, records added without a parent).
class EFscException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exception of the text writer base (no file name, a value that is not a number).
class EFscTXTClassErro : public EFscException {
public:
    using EFscException::EFscException;
};

// Owning list of records: New appends an empty record and returns it; indexed access outside
// 0..Count()-1 throws std::out_of_range naming the index.
template <class T>
class TFscObjectList {
public:
    T* New()
    {
        itens_.push_back(std::make_unique<T>());
        return itens_.back().get();
    }
    int Count() const { return static_cast<int>(itens_.size()); }
    bool Vazia() const { return itens_.empty(); }
    T* GetItem(int index) const { return itens_.at(checar(index)).get(); }
    // Replaces (and frees) the record at index.
    void SetItem(int index, std::unique_ptr<T> item) { itens_.at(checar(index)) = std::move(item); }
    T* operator[](int index) const { return GetItem(index); }
    // The last record; throws std::out_of_range (index -1) when the list is empty.
    T* Last() const { return GetItem(Count() - 1); }
    // Removes and frees the record at index.
    void Delete(int index) { itens_.erase(itens_.begin() + checar(index)); }
    void Clear() { itens_.clear(); }
    // Appends every record of `outra` (in order) and leaves it empty.
    void MoverDe(TFscObjectList& outra)
    {
        if (itens_.empty()) {
            itens_.swap(outra.itens_);
            return;
        }
        itens_.reserve(itens_.size() + outra.itens_.size());
        for (auto& p : outra.itens_)
            itens_.push_back(std::move(p));
        outra.itens_.clear();
    }

    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::size_t checar(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(index) + ")");
        return static_cast<std::size_t>(index);
    }
    std::vector<std::unique_ptr<T>> itens_;
};

// Base of every opening record (0001, A001, ..., 9001).
struct TOpenBlocos {
    TFscIndMov IND_MOV = imComDados;
};

