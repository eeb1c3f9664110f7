/*
 * Loads text tables. Load lists the entries matching "text/" and reads each one through LoadFile.
 * LoadFile points pFilling at the table the entry names and runs a SAX2 handler over the bytes.
 * The handler sets CurrentId at a String start tag, appends character data to that ID's text in
 * pFilling, and clears CurrentId at any end tag. GetString reads only CurrentTable and inserts
 * nothing.
 */
#include "SlideNodesLIB/Manager/TextDb.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <algorithm>
#include <limits>
#include <string_view>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "vfs/Root.h"

namespace GAME {

// The SAX2 content and error handler of one file. A fatal parse error is thrown again, which
// ends that file's parse.
class TEXTDB::HANDLER : public xercesc::DefaultHandler {
public:
    explicit HANDLER(TEXTDB& owner) : db(owner) {}

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        // Other start tags neither set nor clear the ID, so text inside an element nested in a
        // String still belongs to that string.
        if (std::u16string_view(localname) != u"String")
            return;
        const XMLCh* id = attributes.getValue(u"ID");
        // A String without an ID leaves CurrentId as it is: 0 after an end tag, so its text is
        // stored nowhere.
        if (id)
            db.CurrentId = ParseId(id);
    }

    void characters(const XMLCh* const text, const XMLSize_t length) override
    {
        TABLE& table = *db.pFilling;
        // Entries exist only for positive IDs. Text split over several characters calls, or
        // repeated under the same ID, joins: "Hel" then "lo" for ID 5 gives "Hello".
        const auto found = table.find(db.CurrentId);
        if (found != table.end())
            found->second.append(text, length);
        else if (db.CurrentId > 0)
            table.emplace(db.CurrentId, std::u16string(text, length));
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { db.CurrentId = 0; }

    void fatalError(const xercesc::SAXParseException& error) override { throw error; }

private:
    TEXTDB& db;
};

TEXTDB::TEXTDB() = default;
TEXTDB::~TEXTDB() = default;

std::u16string TEXTDB::TableNameOf(const std::string& entryName)
{
    const size_t slash = entryName.find('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = entryName.rfind('.');
    // A '.' in front of the first '/' belongs to the folder and does not cut the name.
    const size_t end = dot == std::string::npos || dot < start ? entryName.size() : dot;
    // For "dir.v/text/a" the only '.' is at index 3, before the start at 6, so the name is
    // "text/a".
    return STRING::ToWide(entryName.substr(start, end - start));
}

int32_t TEXTDB::ParseId(const char16_t* text)
{
    // Skips the space and the characters tab through carriage return.
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))
        ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    // Accumulated as a negative number, which reaches the lower limit exactly.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        value = std::max(lowest, value * 10 - (*text - u'0'));
    if (negative)
        return int32_t(value);
    return int32_t(std::min<int64_t>(-value, std::numeric_limits<int32_t>::max()));
}

void TEXTDB::Load()
{
    // Without a root nothing loads and the tables stay as they are.
    if (!pRoot)
        return;
    std::vector<std::string> names;
    pRoot->FindEntries("text/", names);
    // The platform stays open across the loop; LoadFile opens its own nested scope as well.
    XML::XML_PLATFORM_SCOPE platform;
    for (const std::string& name : names) {
        XML::ReadNamingTheFile(name, [&] {
            std::vector<uint8_t> bytes;
            pRoot->ReadFileBytes(name, bytes);
            LoadFile(name, bytes);
        });
    }
    // No pointer into Tables survives the load, so a later Clear leaves nothing pointing at a
    // removed table.
    pFilling = nullptr;
}

bool TEXTDB::LoadFile(const std::string& entryName, const std::vector<uint8_t>& bytes)
{
    XML::XML_PLATFORM_SCOPE platform;
    // operator[] creates the table on first use. A file that names an existing table adds to it,
    // and references into an unordered_map survive later insertions.
    pFilling = &Tables[TableNameOf(entryName)];
    // Reset so text before the first String start tag is not appended to an ID left open by the
    // previous file.
    CurrentId = 0;
    std::string failure;
    {
        XML::SAFE_SAX2_READER reader;
        HANDLER handler(*this);
        failure = reader.ParseBytes(bytes, handler);
    }
    // A string left open by a broken file ends with it.
    CurrentId = 0;
    if (failure.empty())
        return true;
    LOG_ERROR("Text table %s could not be read: %s\n", entryName.c_str(), failure.c_str());
    return false;
}

const std::u16string& TEXTDB::GetString(int32_t id) const
{
    // A static empty string, so a missing text can still be returned by reference.
    static const std::u16string missing;
    // CurrentTable starts as "default", and no shown code changes it.
    const auto table = Tables.find(CurrentTable);
    if (table == Tables.end())
        return missing;
    const auto text = table->second.find(id);
    return text == table->second.end() ? missing : text->second;
}

} // namespace GAME
