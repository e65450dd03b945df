#pragma once
// A value held in a key-value box: a number (double), a boolean or a text.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace eng {

class BoxValue {
  public:
    enum class Kind { Number, Boolean, Text };

    BoxValue() : value_(0.0) {}
    BoxValue(bool b) : value_(b) {}
    // Every other arithmetic type is a number.
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    BoxValue(T n) : value_(static_cast<double>(n)) {}
    BoxValue(std::string s) : value_(std::move(s)) {}
    BoxValue(std::string_view s) : value_(std::string(s)) {}
    BoxValue(const char* s) : value_(std::string(s ? s : "")) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isString() const { return kind() == Kind::Text; }

    // The value when it is of that kind, else absent (no conversions).
    std::optional<double> asNumber() const {
        if (auto* p = std::get_if<double>(&value_)) return *p;
        return std::nullopt;
    }
    std::optional<bool> asBool() const {
        if (auto* p = std::get_if<bool>(&value_)) return *p;
        return std::nullopt;
    }
    std::optional<std::string> asString() const {
        if (auto* p = std::get_if<std::string>(&value_)) return *p;
        return std::nullopt;
    }

    const std::variant<double, bool, std::string>& variant() const { return value_; }

    bool operator==(const BoxValue& o) const { return value_ == o.value_; }

  private:
    std::variant<double, bool, std::string> value_;
};

}  // namespace eng
