// GAME::TEXTDB: the display texts of a presentation, kept in XML files under "text/" and
// addressed by numeric ID, so that scripts can make texts by ID.
//
// Every package entry whose name contains "text/" fills the table named by the part of its name
// after the first '/' up to its last '.' ("text/sub/a.b.xml" fills "sub/a.b"). Inside a file,
// each element named String with an ID attribute starts a string; the character data after its
// start tag, up to the next end tag of any element, is the text of that ID, appended to what
// the ID holds already. IDs at or below 0 store nothing. Look-ups read the table "default".
//
// Files are parsed with the player's safe XML set-up (XmlSafety.h). A file that is not
// well-formed XML, or past the shape bounds, is logged with its name and the reason; what it
// stored before the error stays (a table is shared by the files that fill it, and a file
// refused before its parse stored nothing), and the next file loads. Running out of memory
// while a file is read is a fatal report that names it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace VFS {
class ROOT;
}

namespace GAME {

class TEXTDB {
public:
    using TABLE = std::unordered_map<int32_t, std::u16string>;
    using TABLES = std::unordered_map<std::u16string, TABLE>;

    TEXTDB();
    ~TEXTDB();
    TEXTDB(const TEXTDB&) = delete;
    TEXTDB& operator=(const TEXTDB&) = delete;

    // The file access of the open presentation.
    void SetFileSystemRoot(VFS::ROOT* root) { pRoot = root; }
    // Loads every text file of the package, last entry first.
    void Load();
    // Parses one file into the table its entry name gives; false when the file is not
    // well-formed (logged). Load calls it for each entry.
    bool LoadFile(const std::string& entryName, const std::vector<uint8_t>& bytes);

    // The text of id in the current table; empty when the table or the ID is missing. A lookup
    // adds nothing: a show that asks for many IDs it lacks does not grow the tables.
    const std::u16string& GetString(int32_t id) const;
    // Every table goes (a host that starts the show afresh loads them again).
    void Clear() { Tables.clear(); }
    const TABLES& GetTables() const { return Tables; }

    // The table an entry fills: after the first '/', up to the last '.' behind it.
    static std::u16string TableNameOf(const std::string& entryName);
    // The value of an ID attribute as the C library's wcstol reads it with a 32-bit long: leading
    // white space, a sign, decimal digits, saturating at the 32-bit limits; 0 without digits.
    static int32_t ParseId(const char16_t* text);

private:
    class HANDLER;
    friend class HANDLER;

    TABLES Tables;
    std::u16string CurrentTable = u"default";
    VFS::ROOT* pRoot = nullptr;
    // Parse state while a file is read.
    TABLE* pFilling = nullptr;
    int32_t CurrentId = 0;
};

} // namespace GAME
