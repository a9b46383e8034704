// Owning list of the fiscal-document models: the list owns its items (stable addresses),
// copies deeply and checks every position it is given.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dfe {

template <class T>
class TFscObjectList {
public:
    TFscObjectList() = default;
    TFscObjectList(const TFscObjectList& o) { Assign(o); }
    TFscObjectList& operator=(const TFscObjectList& o)
    {
        Assign(o);
        return *this;
    }
    TFscObjectList(TFscObjectList&&) noexcept = default;
    TFscObjectList& operator=(TFscObjectList&&) noexcept = default;
    virtual ~TFscObjectList() = default;

    // Creates an item with its defaults, appends it and returns it.
    T& New()
    {
        items_.push_back(std::make_unique<T>());
        return *items_.back();
    }
    T& Add() { return New(); }
    // Appends an item made elsewhere; the list owns it from then on.
    T& Append(std::unique_ptr<T> item)
    {
        if (!item) throw std::invalid_argument("Item nulo não pode ser incluído na lista");
        items_.push_back(std::move(item));
        return *items_.back();
    }

    // Position counted from 0; std::out_of_range when negative or not below Count().
    T& Items(int index) { return *items_[check(index)]; }
    const T& Items(int index) const { return *items_[check(index)]; }
    T& operator[](int index) { return Items(index); }
    const T& operator[](int index) const { return Items(index); }
    // Replaces the item at a position, freeing the one replaced.
    void SetItem(int index, std::unique_ptr<T> item)
    {
        size_t i = check(index);
        if (!item) throw std::invalid_argument("Item nulo não pode ser incluído na lista");
        items_[i] = std::move(item);
    }

    int Count() const { return int(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    void Delete(int index) { items_.erase(items_.begin() + std::ptrdiff_t(check(index))); }
    // Moves every item out (the list is left empty).
    std::vector<std::unique_ptr<T>> Extract() { return std::exchange(items_, {}); }

    // Empties the list and fills it with copies of the source's items, in order.
    void Assign(const TFscObjectList& source)
    {
        if (&source == this) return;
        std::vector<std::unique_ptr<T>> copy;
        copy.reserve(source.items_.size());
        for (const auto& item : source.items_) copy.push_back(std::make_unique<T>(*item));
        items_.swap(copy);
    }

    template <class Ptr, class Ref>
    class Iter {
    public:
        explicit Iter(Ptr p) : p_(p) {}
        Ref operator*() const { return **p_; }
        Iter& operator++()
        {
            ++p_;
            return *this;
        }
        bool operator!=(const Iter& o) const { return p_ != o.p_; }

    private:
        Ptr p_;
    };
    using iterator = Iter<typename std::vector<std::unique_ptr<T>>::iterator, T&>;
    using const_iterator = Iter<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;
    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    size_t check(int index) const
    {
        if (index < 0 || size_t(index) >= items_.size())
            throw std::out_of_range("Índice fora dos limites da lista: " + std::to_string(index) + " (itens: "
                                    + std::to_string(items_.size()) + ")");
        return size_t(index);
    }

    std::vector<std::unique_ptr<T>> items_;
};

} // namespace dfe
