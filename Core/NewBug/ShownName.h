// Names as reports show them.
//
// A report such as "%s: failed to read file" says what failed through its name. A package can
// leave that name empty (a script function called without its file name reads it as "", an
// entry stored without a name), and the line would then name nothing; it shows what was missing
// instead:
//
//   LOG_ERROR("%s: failed to read file\n", ShownName(name));   // "(no file name given): ..."
//   LOG_ERROR("line %s: ...\n", ShownItemName(Name));          // "line (an item without a name): ..."
#pragma once

#include <string>

// The text that stands for a file name nobody gave.
inline constexpr char NO_FILE_NAME[] = "(no file name given)";
// The text that stands for the name of an item made without one (the create functions read a
// missing name as "").
inline constexpr char NO_ITEM_NAME[] = "(an item without a name)";

// `name`, or `missing` when it is empty. The text lives as long as both do.
inline const char* ShownName(const std::string& name, const char* missing = NO_FILE_NAME)
{
    return name.empty() ? missing : name.c_str();
}

inline const char* ShownName(const char* name, const char* missing = NO_FILE_NAME)
{
    return name == nullptr || name[0] == 0 ? missing : name;
}

// An item's name as its reports show it.
inline const char* ShownItemName(const std::string& name)
{
    return ShownName(name, NO_ITEM_NAME);
}
