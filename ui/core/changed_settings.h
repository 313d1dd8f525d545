// Settings shared with other windows of the same program: writes go to this window's copy, and
// those that changed a value are kept, so that only they are laid over what the others stored
// meanwhile, rather than this window's whole copy.
#pragma once

#include "ini_file.h"
#include "settings.h"

#include <map>
#include <string>
#include <utility>

namespace korvel::ui {

class ChangedSettings : public SettingsStore {
  public:
    explicit ChangedSettings(IniFile& own) : own_(own) {}

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) override {
        return own_.GetString(section, key, fallback);
    }
    int GetInt(const std::string& section, const std::string& key, int fallback) override {
        return own_.GetInt(section, key, fallback);
    }
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override {
        // A key this window never had counts as changed, whatever its value.
        const std::string absent(1, '\0');
        if (own_.GetString(section, key, absent) != value) {
            changed_[{section, key}] = value;
        }
        own_.WriteString(section, key, value);
    }
    void WriteInt(const std::string& section, const std::string& key, int value) override {
        WriteString(section, key, std::to_string(value));
    }

    // The stored text with this window's changes laid over it.
    std::string Over(const std::string& stored) const {
        IniFile merged;
        merged.Parse(stored);
        for (const auto& [place, value] : changed_) {
            merged.WriteString(place.first, place.second, value);
        }
        return merged.Text();
    }
    // The changes are stored: the next ones start afresh.
    void Stored() { changed_.clear(); }

  private:
    IniFile& own_;
    std::map<std::pair<std::string, std::string>, std::string> changed_;
};

}  // namespace korvel::ui
