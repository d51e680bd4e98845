// Reads ini files the way the settings expect: case-insensitive sections and
// keys, trimmed values, one pair of quotes stripped, values cut to a buffer size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    // A missing or unreadable file reads as a file without any key.
    static IniFile read(const std::string& path);
    static IniFile parse(std::string_view text);

    // The value of the first matching key of the first matching section, or
    // nothing when the key is absent (a key with an empty value gives "").
    std::optional<std::string> find(std::string_view section, std::string_view key) const;

    // Private-profile read into a buffer of `capacity` bytes: at most
    // capacity - 1 bytes of the value, else the default (cut the same way).
    std::string value(std::string_view section, std::string_view key, std::string_view fallback = {},
                      std::size_t capacity = 14) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

} // namespace platform
