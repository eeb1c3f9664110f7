// GAME::NAMED_VALUES: the values the scripts keep by name for the whole show, the slide manager's
// member Values: number variables (gone when the presentation goes) and the common user data
// (kept for the life of the process).
//
//   manager.Values.CreateNumberVar("score", 0.0f);   // a second create keeps the first value
//   manager.Values.GetCommonUserData("lang");        // "" for a key never stored
#pragma once

#include <string>
#include <unordered_map>

namespace GAME {

class NAMED_VALUES {
public:
    using NUMBER_VARS = std::unordered_map<std::string, float>;
    using USER_DATA = std::unordered_map<std::string, std::string>;

    NAMED_VALUES();

    // Stores the value unless the name already has one.
    void CreateNumberVar(const std::string& name, float value);
    // Changes a created variable only: an unknown name creates nothing.
    void SetNumberVar(const std::string& name, float value);
    // 0 for a name never created.
    float GetNumberVar(const std::string& name) const;
    void DeleteNumberVar(const std::string& name);
    void ClearNumberVars() { NumberVars.clear(); }
    const NUMBER_VARS& AllNumberVars() const { return NumberVars; }

    void AddCommonUserData(const std::string& key, const std::string& value) { CommonUserData[key] = value; }
    // The stored value, or an empty string; the map is not changed.
    const std::string& GetCommonUserData(const std::string& key) const;
    const USER_DATA& AllCommonUserData() const { return CommonUserData; }
    // For a host that starts a presentation afresh in the same process.
    void ClearCommonUserData() { CommonUserData.clear(); }

private:
    NUMBER_VARS NumberVars;
    USER_DATA CommonUserData;
};

} // namespace GAME
