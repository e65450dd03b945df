#pragma once
// The translation table: English text -> language code -> text. Built once from translation_data.hpp and
// never changed; `translations()` gives the game's one table.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/i18n/translation_keys.hpp"

namespace shell {

class TranslationTable {
  public:
    // The table of translation_data.hpp; the full-credits row gets `aboutPageAddress` appended to each text.
    explicit TranslationTable(std::string_view aboutPageAddress);

    // The text of `key` in `code`; the key itself (the English text) when the table lacks the key or the
    // code.
    std::string text(std::string_view key, std::string_view code) const;

    // The text when the table holds it (even when empty); absent otherwise.
    std::optional<std::string_view> find(std::string_view key, std::string_view code) const;

    // Every key the table holds, in sorted order.
    std::vector<std::string> keys() const;
    std::size_t size() const { return entries_.size(); }

  private:
    using Texts = std::array<std::string, translationCodes.size()>;
    std::map<std::string, Texts, std::less<>> entries_;
};

// The game's translation table (built on first use, with this build's about-page address).
const TranslationTable& translations();

}  // namespace shell
