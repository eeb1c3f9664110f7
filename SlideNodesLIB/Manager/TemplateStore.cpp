/*
 * Reads a template document through a SAX2 handler that turns each transitionobject, forward, back
 * and const start tag into a call on the store. The store keeps groups in first-seen order.
 * GroupIndex and GroupMembers give each group's position and contents without scanning. Parse
 * opens the XML platform, parses the bytes with the safe reader and logs the reader's failure
 * text; anything added before a failure remains.
 */
#include "SlideNodesLIB/Manager/TemplateStore.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <string_view>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"

namespace GAME {
namespace {

// The group used when a transition object's group attribute is empty or absent, and when a
// transition's is absent.
const std::string GENERIC_GROUP = "generic";

} // namespace

// The SAX2 content and error handler: each recognised element as it starts. A fatal parse
// error is thrown again, which ends the parse.
class PROJECT_TEMPLATES::HANDLER : public xercesc::DefaultHandler {
public:
    explicit HANDLER(PROJECT_TEMPLATES& owner) : store(owner) {}

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        const std::u16string_view element(localname);
        if (element == u"transitionobject") {
            const std::string group = Text(attributes, u"group");
            // For transition objects, group="" counts as no group and lands in "generic".
            store.AddTransitionObject(Text(attributes, u"name"), group.empty() ? GENERIC_GROUP : group,
                                      IsDefault(attributes));
        } else if (element == u"forward" || element == u"back") {
            // For forward and back only a missing attribute maps to "generic". group="" is kept as
            // a group whose name is the empty string.
            const XMLCh* group = attributes.getValue(u"group");
            // The element name picks the list, Forward or Back, which AddTransition fills by
            // reference.
            store.AddTransition(element == u"forward" ? store.Forward : store.Back, Text(attributes, u"name"),
                                group ? STRING::ToNarrow(group) : GENERIC_GROUP, IsDefault(attributes));
        } else if (element == u"const") {
            store.AddConstant(Text(attributes, u"name"), Text(attributes, u"value"));
        }
    }

    void fatalError(const xercesc::SAXParseException& error) override { throw error; }

private:
    // The attribute's value, empty when absent.
    static std::string Text(const xercesc::Attributes& attributes, const char16_t* name)
    {
        const XMLCh* value = attributes.getValue(name);
        return value ? STRING::ToNarrow(value) : std::string();
    }
    static bool IsDefault(const xercesc::Attributes& attributes)
    {
        const XMLCh* value = attributes.getValue(u"default");
        // Only the exact text "true" counts, so "True" or "1" read as not default.
        return value && std::u16string_view(value) == u"true";
    }

    PROJECT_TEMPLATES& store;
};

PROJECT_TEMPLATES::PROJECT_TEMPLATES() = default;
PROJECT_TEMPLATES::~PROJECT_TEMPLATES() = default;

bool PROJECT_TEMPLATES::Parse(const std::vector<uint8_t>& bytes, const std::string& name)
{
    // The platform scope spans the whole parse. The reader and handler live in the inner block, so
    // both are gone before the scope closes and before logging.
    XML::XML_PLATFORM_SCOPE platform;
    std::string failure;
    {
        XML::SAFE_SAX2_READER reader;
        HANDLER handler(*this);
        failure = reader.ParseBytes(bytes, handler);
    }
    if (failure.empty())
        return true;
    LOG_ERROR("Project templates %s could not be read: %s\n", name.c_str(), failure.c_str());
    return false;
}

void PROJECT_TEMPLATES::AddTransitionObject(const std::string& name, const std::string& group, bool isDefault)
{
    AddToGroup(group, name);
    if (isDefault) {
        // Group and name are set together, and a later default object replaces an earlier one.
        DefaultGroup = group;
        DefaultObject = name;
    }
}

void PROJECT_TEMPLATES::AddTransition(TRANSITIONS& list, const std::string& name, const std::string& group,
                                      bool isDefault)
{
    list.Names.push_back(name);
    // This is the index of the entry just pushed. Listing A, then B marked default, then C marked
    // default gives DefaultIndex 2.
    if (isDefault)
        list.DefaultIndex = static_cast<int32_t>(list.Names.size() - 1);
    AddToGroup(group, name);
}

void PROJECT_TEMPLATES::AddToGroup(const std::string& group, const std::string& name)
{
    auto found = GroupIndex.find(group);
    if (found == GroupIndex.end()) {
        // A new group's index is Groups.size() before the push, which keeps GroupIndex, Groups and
        // GroupMembers aligned on the same index.
        found = GroupIndex.emplace(group, Groups.size()).first;
        Groups.push_back({group, {}});
        GroupMembers.emplace_back();
    }
    // insert reports false for a name already present, so Fade listed twice in "soft" leaves
    // Objects as ["Fade"].
    if (GroupMembers[found->second].insert(name).second)
        Groups[found->second].Objects.push_back(name);
}

} // namespace GAME
