/*
 * Routes script lookup and scenario recording through GAME_APPLICATION, counting script names
 * missing from the slide manager's cache and keeping recorded events. The cache helpers work
 * directly on that cache.
 */
#include "support/ScriptTestApp.h"

#include "vfs/Streams.h"

namespace TESTS {

void SCRIPT_TEST_APP::ReplaceScript(const std::string& name, const std::string& text)
{
    // reset drops whatever stream the name held. A name the cache lacked gets a new entry.
    SlideManager.ScriptCache[name].reset(new VFS::DATA_ISTREAM(name, std::vector<uint8_t>(text.begin(), text.end())));
}

VFS::DATA_ISTREAM* SCRIPT_TEST_APP::CachedScript(const std::string& name) const
{
    auto found = SlideManager.ScriptCache.find(name);
    // find is used so that a lookup never adds an entry.
    return found == SlideManager.ScriptCache.end() ? nullptr : found->second.get();
}

VFS::CHAR_ISTREAM* SCRIPT_TEST_APP::GetScriptData(const std::string& name)
{
    // A name counts as a read when it is absent before the base call runs.
    if (SlideManager.ScriptCache.count(name) == 0)
        ++reads[name];
    return GAME_APPLICATION::GetScriptData(name);
}

void SCRIPT_TEST_APP::RecordScenarioAction(int kind, const std::string& slide, const std::string& function,
                                           int argument)
{
    if (keepActions)
        actions.push_back({kind, slide, function, argument});
    GAME_APPLICATION::RecordScenarioAction(kind, slide, function, argument);
}

} // namespace TESTS
