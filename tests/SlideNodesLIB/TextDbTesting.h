// Documents for the XML tests: text-table files and the hostile documents the safe set-up must
// defuse.
#pragma once

#include <string>

namespace TEXTDB_TESTS {

// A text-table document whose root holds `body`.
std::string TableXml(const std::string& body);
// A document whose String 1 holds "a", an external entity naming the file at `absolutePath`,
// then "b".
std::string ExternalEntityXml(const std::string& absolutePath);
// The "billion laughs": String 1 holds an entity nested ten deep, ten references at each level.
std::string NestedEntityXml();

} // namespace TEXTDB_TESTS
