// Whether a file can be played as a presentation package, and if not, why: said before the
// package is opened, so that a wrong path or a broken file is refused with its reason instead of
// starting a show that has no scripts.
#pragma once

#include <string>

// "" when the file at path is a package whose entries are whole; otherwise what is wrong with it,
// as the rest of a sentence that begins with the path: "does not exist", "is not a package (no
// ZIP entry at its start)", "is truncated: ...".
std::string PackageProblem(const std::string& path);

// The line that refuses a package: "<path>: <problem>".
std::string PackageRefusal(const std::string& path, const std::string& problem);

// The caption of the report that refuses a package.
extern const char PackageRefusalCaption[];
