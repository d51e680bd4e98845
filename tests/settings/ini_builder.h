// Builds the text of a settings ini file: by default one that passes every
// check, with distinct short names per language; tests change single keys.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class SettingsIni {
public:
    SettingsIni()
    {
        // J and E mark the two languages. A controller's value equals its key (CJ1=CJ1), while
        // drive box DJ1 holds BJ1. No MARKET section is made by default.
        for (const char* l : {"J", "E"}) {
            for (int n = 1; n <= 21; ++n)
                set("CTL", std::string("C") + l + std::to_string(n), std::string("C") + l + std::to_string(n));
            for (int n = 1; n <= 10; ++n)
                set("DRIVE_BOX", std::string("D") + l + std::to_string(n), std::string("B") + l + std::to_string(n));
            set("KVN", std::string("H") + l + "1", std::string("HUB") + l);
            set("DUAL", std::string("SHOW") + l, "on");
            set("360HDD", std::string("360") + l, "on");
            set("DKB", std::string("DKB") + l, "off");
            set("C1DBEXT", std::string("C1DBEXT") + l, "on");
        }
    }

    SettingsIni& set(const std::string& section, const std::string& key, const std::string& value)
    {
        // Creates the section on first use. An existing key keeps its place and gets the new
        // value, so a key never appears twice in a section.
        auto& keys = sections_[section];
        for (auto& kv : keys)
            if (kv.first == key) {
                kv.second = value;
                return *this;
            }
        keys.emplace_back(key, value);
        return *this;
    }

    SettingsIni& remove(const std::string& section, const std::string& key)
    {
        // If the section was absent this creates it empty, and text() then prints its bare header;
        // removeSection takes the header away too.
        auto& keys = sections_[section];
        std::erase_if(keys, [&](const auto& kv) { return kv.first == key; });
        return *this;
    }

    SettingsIni& removeSection(const std::string& section)
    {
        sections_.erase(section);
        return *this;
    }

    std::string text() const
    {
        std::string out;
        // Sections come out in sorted order, "360HDD" first, and keys in the order they were first
        // set.
        for (const auto& [section, keys] : sections_) {
            out += "[" + section + "]\r\n";
            for (const auto& [k, v] : keys) out += k + "=" + v + "\r\n";
        }
        return out;
    }

private:
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
};

} // namespace testing_support
