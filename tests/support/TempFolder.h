// A fresh folder for one test's files, removed with everything in it at the end of the scope.
// It lies below $ORVANTA_TEST_TMP (set by CTest to the build's tests/tmp), else the system's
// temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTS {

class TEMP_FOLDER {
public:
    TEMP_FOLDER();
    ~TEMP_FOLDER();
    TEMP_FOLDER(const TEMP_FOLDER&) = delete;
    TEMP_FOLDER& operator=(const TEMP_FOLDER&) = delete;

    // The folder's path, without a trailing '/'.
    const std::string& Path() const { return path; }
    // Path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }
    // Writes a file below the folder, creating its folders ('/' separated).
    std::string WriteFile(const std::string& relative, const std::string& content) const;
    std::string WriteFile(const std::string& relative, const std::vector<uint8_t>& content) const;

private:
    std::string path;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
// Every entry below a folder (hidden ones too; links listed, not followed), as paths relative to
// it, sorted.
std::vector<std::string> ListEntries(const std::string& folder);

} // namespace TESTS
