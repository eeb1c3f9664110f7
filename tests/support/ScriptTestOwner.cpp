/*
 * Keeps a private map from name to stream, with one cache reference per entry. GetScriptData opens
 * each name once through the root and takes one more reference for each caller. ReplaceScript
 * swaps the stream a name holds, and the destructor drops only the cache's own references.
 */
#include "support/ScriptTestOwner.h"

#include "vfs/Streams.h"

namespace TESTS {

SCRIPT_TEST_OWNER::SCRIPT_TEST_OWNER() = default;

SCRIPT_TEST_OWNER::~SCRIPT_TEST_OWNER()
{
    // References returned by GetScriptData remain the callers' to release.
    for (auto& entry : scripts)
        ReleaseRef(entry.second);
}

void SCRIPT_TEST_OWNER::OpenPackage(const std::string& path)
{
    root.OpenPackage(path);
    opened = true;
}

void SCRIPT_TEST_OWNER::ReplaceScript(const std::string& name, const std::string& text)
{
    VFS::DATA_ISTREAM*& cached = scripts[name];
    ReleaseRef(cached);
    // The new stream carries the cache's single reference for this name.
    cached = TakeRef(new VFS::DATA_ISTREAM(name, std::vector<uint8_t>(text.begin(), text.end())));
}

VFS::DATA_ISTREAM* SCRIPT_TEST_OWNER::CachedScript(const std::string& name) const
{
    auto found = scripts.find(name);
    return found == scripts.end() ? nullptr : found->second;
}

VFS::CHAR_ISTREAM* SCRIPT_TEST_OWNER::GetScriptData(const std::string& name)
{
    // operator[] stores null for an unseen name. If opening fails, the entry stays null, so the
    // next call tries again and counts another read.
    VFS::DATA_ISTREAM*& cached = scripts[name];
    if (cached == nullptr) {
        cached = root.OpenStream(name);
        ++reads[name];
    }
    return TakeRef(cached);
}

void SCRIPT_TEST_OWNER::RecordScenarioAction(int kind, const std::string& slide, const std::string& function,
                                             int argument)
{
    if (keepActions)
        actions.push_back({kind, slide, function, argument});
}

VFS::ROOT* SCRIPT_TEST_OWNER::GetRoot()
{
    // Null until OpenPackage has run.
    return opened ? &root : nullptr;
}

} // namespace TESTS
