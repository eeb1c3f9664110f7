// GAME::PROJECT_TEMPLATES: the project-template store the slide manager carries: named groups of
// transition objects, the forward and back transitions with their default entries, and named
// constants, as a template document lists them:
//
//   <templates>
//     <transitionobject name="Fade" filename="fade.lua" group="soft" default="true"/>
//     <forward name="SlideLeft" filename="left.lua" default="true"/>
//     <back name="SlideRight" filename="right.lua" group="soft"/>
//     <const name="Speed" value="0.5"/>
//   </templates>
//
// Elements are taken as they start, anywhere in the document; other elements and the text are
// ignored. A transition object joins its group ("generic" when the attribute is absent or empty)
// once, however often it is listed; "default" counts only when it is exactly "true". Forward and
// back transitions are listed in order (twice when listed twice) and also join their group
// ("generic" when the attribute is absent).
//
// Nothing in the player loads a template document: the store stays empty unless Parse is fed one.
// A document is outside input: it is parsed with the player's safe XML set-up (XmlSafety.h);
// one that is not well-formed is logged, and what it listed before the error stays.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace GAME {

class PROJECT_TEMPLATES {
public:
    struct GROUP {
        std::string Name;
        std::vector<std::string> Objects; // in the order first listed
    };
    struct TRANSITIONS {
        std::vector<std::string> Names;
        int32_t DefaultIndex = -1; // the entry marked default last, -1 for none
    };
    struct CONSTANT {
        std::string Name;
        std::string Value;
    };

    PROJECT_TEMPLATES();
    ~PROJECT_TEMPLATES();
    PROJECT_TEMPLATES(const PROJECT_TEMPLATES&) = delete;
    PROJECT_TEMPLATES& operator=(const PROJECT_TEMPLATES&) = delete;

    // Adds what the document lists; false when it is not well-formed (logged under `name`).
    bool Parse(const std::vector<uint8_t>& bytes, const std::string& name);

    const std::vector<GROUP>& GetGroups() const { return Groups; }
    const std::string& GetDefaultGroup() const { return DefaultGroup; }
    const std::string& GetDefaultObject() const { return DefaultObject; }
    const TRANSITIONS& GetForward() const { return Forward; }
    const TRANSITIONS& GetBack() const { return Back; }
    const std::vector<CONSTANT>& GetConstants() const { return Constants; }

private:
    class HANDLER;
    friend class HANDLER;

    void AddTransitionObject(const std::string& name, const std::string& group, bool isDefault);
    void AddTransition(TRANSITIONS& list, const std::string& name, const std::string& group, bool isDefault);
    void AddConstant(const std::string& name, const std::string& value) { Constants.push_back({name, value}); }
    // Adds the name to the group (made at the end of the list when new) unless it is there.
    void AddToGroup(const std::string& group, const std::string& name);

    std::string DefaultGroup;
    std::string DefaultObject;
    std::vector<GROUP> Groups;
    TRANSITIONS Forward;
    TRANSITIONS Back;
    std::vector<CONSTANT> Constants;
    // Where each group stands in Groups, and the names each group holds, so that a long document
    // is read in linear time.
    std::unordered_map<std::string, size_t> GroupIndex;
    std::vector<std::unordered_set<std::string>> GroupMembers;
};

} // namespace GAME
