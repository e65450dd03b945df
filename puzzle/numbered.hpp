#pragma once
// A list whose entries are numbered from 1, as the game counts pieces, tray slots, ponies and stars.
// The off-by-one lives here and nowhere else: `list[3]` is entry 3. Reading or writing an entry that
// does not exist is a mistake in the program and throws std::out_of_range; `has()` asks first.
#include <cstddef>
#include <deque>
#include <stdexcept>

namespace puzzle {

template <class T>
class Numbered {
  public:
    Numbered() = default;

    // Entry `number` (1-based); it must exist.
    T& operator[](int number) { return items_.at(index(number)); }
    const T& operator[](int number) const { return items_.at(index(number)); }

    // Is there an entry `number`?
    bool has(int number) const { return number >= 1 && static_cast<std::size_t>(number) <= items_.size(); }
    // Number of entries; they are 1..count().
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }

    // Entries 1..n, each `value`; what was there before is gone.
    void assign(int n, const T& value = T{}) {
        items_.assign(n > 0 ? static_cast<std::size_t>(n) : 0u, value);
    }
    // Sets entry `number`, making entries up to it (defaulted) when the list is shorter.
    void set(int number, T value) {
        if (number < 1) throw std::out_of_range("entry numbers start at 1");
        if (static_cast<std::size_t>(number) > items_.size()) items_.resize(static_cast<std::size_t>(number));
        items_[static_cast<std::size_t>(number - 1)] = std::move(value);
    }
    // Adds entry count() + 1.
    void append(T value) { items_.push_back(std::move(value)); }
    void clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    static std::size_t index(int number) {
        if (number < 1) throw std::out_of_range("entry numbers start at 1");
        return static_cast<std::size_t>(number - 1);
    }
    // A deque, not a vector: a list of flags hands out real bool references.
    std::deque<T> items_;
};

}  // namespace puzzle
