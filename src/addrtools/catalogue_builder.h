// Builds a catalogue at compile time from rows that stand for groups of entries (one row per channel
// group or numbered range), so that the tables read as rows of groups and no entry is written by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addrtools/catalogue.h"

namespace addrtools::detail {

// A text formed at compile time; too long a text stops the build.
template <std::size_t Capacity>
struct FixedText {
    std::array<char, Capacity> bytes{};
    std::size_t length = 0;

    constexpr void append(std::string_view text) {
        for (const char c : text) {
            if (length == Capacity) throw "catalogue text longer than its storage";
            bytes[length++] = c;
        }
    }
    constexpr void appendNumber(int n) {
        char reversed[12]{};
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (count > 0) append(std::string_view(&reversed[--count], 1));
    }
};

// A name such as "B160" split into its letters and its number.
struct NumberedName {
    std::string_view letters;
    int number;
};

consteval NumberedName splitName(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && (name[digits] < '0' || name[digits] > '9')) ++digits;
    int number = 0;
    for (std::size_t at = digits; at < name.size(); ++at) number = number * 10 + (name[at] - '0');
    return {name.substr(0, digits), number};
}

// An entry whose texts live in the entry itself, until views of them are taken.
struct StoredEntry {
    FixedText<8> name;
    FixedText<32> description;
    AreaCode area{};
    std::int32_t offset8 = 0;
    std::int32_t offset4 = 0;
    std::string_view device;
};

// The entries as CatalogueEntry rows that view `stored`, numbered from 1, and the end marker after them.
// `stored` must live as long as the program (a constexpr variable at namespace scope).
template <std::size_t N>
consteval std::array<CatalogueEntry, N + 1> viewEntries(const std::array<StoredEntry, N>& stored) {
    std::array<CatalogueEntry, N + 1> entries{};
    for (std::size_t i = 0; i < N; ++i) {
        const StoredEntry& s = stored[i];
        entries[i] = {std::string_view(s.name.bytes.data(), s.name.length),
                      std::string_view(s.description.bytes.data(), s.description.length),
                      static_cast<std::int32_t>(i + 1),
                      s.area,
                      s.offset8,
                      s.offset4,
                      s.device};
    }
    entries[N] = kEndMarker;
    return entries;
}

// One key per entry; a name too long for its key stops the build. Constexpr rather than consteval, so
// that the checks below may call it from their own consteval bodies (clang 14 refuses that otherwise).
template <std::size_t N>
constexpr std::array<std::uint64_t, N> keysOfNames(const std::array<CatalogueEntry, N>& entries) {
    std::array<std::uint64_t, N> keys{};
    for (std::size_t i = 0; i < N; ++i) {
        if (entries[i].name.empty() || entries[i].name.size() > kMaxNameLength) throw "catalogue name too long";
        keys[i] = nameKey(entries[i].name);
    }
    return keys;
}
template <std::size_t N>
consteval std::array<std::uint64_t, N> nameKeysOf(const std::array<CatalogueEntry, N>& entries) {
    return keysOfNames(entries);
}

// Names are lookup keys: a second entry of the same name could never be found. A key holds its whole
// name (length and bytes), so equal keys mean equal names; sorted, any two equal keys stand side by
// side. Comparing every pair of names instead takes clang 14 past its constexpr step limit.
template <std::size_t N>
consteval bool namesAreUnique(const std::array<CatalogueEntry, N>& entries) {
    std::array<std::uint64_t, N> keys = keysOfNames(entries);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

template <std::size_t N>
consteval bool endsWithItsMarker(const std::array<CatalogueEntry, N>& entries) {
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (isEndMarker(entries[i])) return false;
    return isEndMarker(entries[N - 1]) && entries[N - 1].serial == 0 && entries[N - 1].description.empty();
}

}  // namespace addrtools::detail
