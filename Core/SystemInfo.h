// What the core knows about the machine: the debugger flag (NewBug.h) and a one-line
// description of the operating system, both made during static initialisation.
#pragma once

#include <string>

// "[user/computer] <distribution>, <kernel name> <release> <machine>", for example
// "[ann/studio] Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64"; "<unknown OS>"
// stands in for the system part when neither os-release nor uname answers.
const std::string& GetOsDescription();

// Composes the description from its parts (empty parts are left out).
std::string ComposeOsDescription(const std::string& user, const std::string& computer,
                                 const std::string& distribution, const std::string& kernel);
