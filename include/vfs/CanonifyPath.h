// Path canonification: one comparable form of a name. Separators become '\', letters are
// lower-cased through the path table (Windows-1251 letters included, '$' becomes '\'), "."
// components are dropped and ".." removes the component before it. Empty components stay, so
// "a//b" keeps its doubled separator.
#pragma once

#include <string>

// False when a ".." climbs above the start of the path or more than 256 components are kept;
// result is then left as it was. An empty path gives an empty result.
bool TryCanonifyPath(const std::string& path, std::string& result);
// The same, with a failure being the fatal report "[%s]: failed to canonify path\n".
std::string CanonifyPath(const std::string& path);
