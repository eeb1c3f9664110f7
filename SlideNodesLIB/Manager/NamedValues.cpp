/*
 * Keeps the script variables in one hash map (16 buckets to start) and the user data in another.
 * Every read goes through find, so looking up a name never adds it.
 */
#include "SlideNodesLIB/Manager/NamedValues.h"

namespace GAME {
namespace {

// A show keeps a handful of variables.
constexpr size_t NUMBER_VAR_BUCKETS = 16;

} // namespace

NAMED_VALUES::NAMED_VALUES() : NumberVars(NUMBER_VAR_BUCKETS) {}

void NAMED_VALUES::CreateNumberVar(const std::string& name, float value)
{
    NumberVars.emplace(name, value);
}

void NAMED_VALUES::SetNumberVar(const std::string& name, float value)
{
    const auto found = NumberVars.find(name);
    // An unknown name is ignored, so SetNumberVar never grows the map.
    if (found != NumberVars.end())
        found->second = value;
}

float NAMED_VALUES::GetNumberVar(const std::string& name) const
{
    const auto found = NumberVars.find(name);
    return found == NumberVars.end() ? 0.0f : found->second;
}

void NAMED_VALUES::DeleteNumberVar(const std::string& name)
{
    // Erasing a name that was never created does nothing.
    NumberVars.erase(name);
}

const std::string& NAMED_VALUES::GetCommonUserData(const std::string& key) const
{
    // A static empty string is returned by reference, so the result for a missing key stays valid
    // after the call.
    static const std::string empty;
    const auto found = CommonUserData.find(key);
    return found == CommonUserData.end() ? empty : found->second;
}

} // namespace GAME
