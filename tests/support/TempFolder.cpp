/*
 * Creates a uniquely named folder per test below a base folder taken from an environment variable,
 * writes files into it while creating their parent folders, and removes it recursively on
 * destruction. It also provides helpers that list a folder's entries and read a file's text.
 */
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "support/PackageWriter.h"

namespace TESTS {

namespace {

std::filesystem::path TempBase()
{
    // An unset or empty variable falls back to the system temporary folder.
    const char* fromCtest = std::getenv("ORVANTA_TEST_TMP");
    return fromCtest && *fromCtest ? std::filesystem::path(fromCtest) : std::filesystem::temp_directory_path();
}

} // namespace

TEMP_FOLDER::TEMP_FOLDER()
{
    std::filesystem::path base = TempBase();
    std::filesystem::create_directories(base);
    std::string pattern = (base / "orvanta-XXXXXX").string();
    // mkdtemp fills the trailing six X characters in place, which is why the pattern is a mutable
    // string passed by its first character.
    if (!mkdtemp(&pattern[0]))
        ADD_FAILURE() << "cannot create a temporary folder below " << base;
    path = pattern;
}

TEMP_FOLDER::~TEMP_FOLDER()
{
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TEMP_FOLDER::WriteFile(const std::string& relative, const std::string& content) const
{
    return WriteFile(relative, BytesOf(content));
}

std::string TEMP_FOLDER::WriteFile(const std::string& relative, const std::vector<uint8_t>& content) const
{
    std::filesystem::path file = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(file.parent_path());
    WriteFileBytes(file.string(), content);
    return file.string();
}

std::vector<std::string> ListEntries(const std::string& folder)
{
    std::vector<std::string> entries;
    std::error_code error;
    // An error on opening or stepping ends the walk quietly with the entries gathered so far.
    for (std::filesystem::recursive_directory_iterator walk(folder, error), end; !error && walk != end;
         walk.increment(error))
        entries.push_back(walk->path().lexically_relative(folder).string());
    // The walk's order is unspecified, so the entries are sorted to give results that compare
    // stably.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace TESTS
