/*
 * Loads named tables and trees out of XML files through a SAX2 handler, keeps whole files as DOM
 * documents, and answers the script queries against them. A load reads the file's bytes through
 * the virtual file system and parses them with the restricted reader, while the nested HANDLER
 * writes rows or nodes straight into the Tables or Trees vectors. Records are keyed by the file
 * name followed by the table or tree name, and each query finds its record by a linear search on
 * that key. Xerces is started by the first load. Tree nodes are unlinked before their records are
 * dropped, since parents and children hold each other.
 */
#include "SlideNodesLIB/Manager/XmlData.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "vfs/Root.h"

namespace GAME {

namespace {

// Linear search on the concatenated key; end() when no record matches, which tells the loaders to
// append a new record.
template <class RECORD> auto FindByKey(std::vector<RECORD>& records, const std::string& key)
{
    return std::find_if(records.begin(), records.end(), [&](const RECORD& record) { return record.Key == key; });
}

// The channel attribute as atoi reads it (blanks, a sign, digits), without its overflow: at most
// MAX_CHANNEL + 1, so the caller sees a value above the cap.
int32_t ParseChannel(const char16_t* text)
{
    // Skips the blanks atoi skips: space, and tab through carriage return.
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))
        ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    int32_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        value = std::min(value * 10 + (*text - u'0'), XML_DATA::MAX_CHANNEL + 1);
    // A negative result leaves the handler's Channel below zero, so that data element's text is
    // ignored.
    return negative ? -value : value;
}

// The program keeps the C locale, so atof reads a '.' as the decimal point.
float CellValue(const std::string& text)
{
    // Text that is not a number reads as 0, so a cell "Tea" counts as 0 toward the table's
    // extremes.
    return static_cast<float>(std::atof(text.c_str()));
}

// Hands the file's bytes to `parse` and gives its failure ("" when it read the file). A file that
// neither the package nor its folder holds is said to be missing before any parser sees it: a
// parser would blame the structure of an empty document, or say nothing.
std::string ReadAndParse(VFS::ROOT& files, const std::string& file,
                         const std::function<std::string(const std::vector<uint8_t>&)>& parse)
{
    std::string failure;
    // Running inside ReadNamingTheFile turns running out of memory while reading or parsing into a
    // fatal report that names this file.
    XML::ReadNamingTheFile(file, [&] {
        std::vector<uint8_t> bytes;
        // parse returns "" on success, so failure stays empty only when the bytes were both read
        // and parsed.
        failure = files.ReadFileBytes(file, bytes) ? parse(bytes) : "the file is missing";
    });
    return failure;
}

} // namespace

void TREE_NODE::ReleaseLinks()
{
    // The parent link goes first, then each child is unlinked before the list is dropped, so no
    // node of the subtree still references another.
    Parent.reset();
    for (const REF_PTR<TREE_NODE>& child : Children)
        child->ReleaseLinks();
    Children.clear();
}

// Defaulted here, where SAFE_DOM_PARSER is a complete type, because unique_ptr needs the full type
// to destroy the parser.
XML_DOCUMENT_RECORD::XML_DOCUMENT_RECORD() = default;
XML_DOCUMENT_RECORD::XML_DOCUMENT_RECORD(XML_DOCUMENT_RECORD&&) noexcept = default;
XML_DOCUMENT_RECORD& XML_DOCUMENT_RECORD::operator=(XML_DOCUMENT_RECORD&&) noexcept = default;
XML_DOCUMENT_RECORD::~XML_DOCUMENT_RECORD() = default;

// --- The SAX2 handler of one table or tree load ---------------------------------------------------

// Text arrives in pieces (an entity reference splits it): a column's pieces make one cell at its
// end, a data element's one text. Elements the requested table or tree cannot place (a column
// before any row, data outside every node) are ignored, and a second top-level node is skipped
// with all it contains. A fatal parse error is thrown again and ends the load.
class XML_DATA::HANDLER : public xercesc::DefaultHandler {
public:
    HANDLER(XML_DATA& owner, const std::string& file, const std::string& name, bool tree)
        : data(owner), File(file), Name(name), bTree(tree)
    {
    }

    void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        const std::u16string_view element(localname);
        // Inside a skipped second top-level node only the nesting depth is tracked, so that node's
        // own end can be found.
        if (SkipDepth > 0) {
            ++SkipDepth;
            return;
        }
        if (bTree)
            StartTreeElement(element, attributes);
        else
            StartTableElement(element, attributes);
    }

    void characters(const XMLCh* const text, const XMLSize_t length) override
    {
        if (SkipDepth > 0)
            return;
        // Cell text is kept only inside a column of a row of the requested table; text between
        // columns or rows, such as indentation, is dropped.
        if (pTable && bInColumn && Row >= 0) {
            Text.append(text, length);
            bHasText = true;
        } else if (pTreeNode && Channel >= 0) {
            Text.append(text, length);
            bHasText = true;
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) override
    {
        if (SkipDepth > 0) {
            --SkipDepth;
            return;
        }
        const std::u16string_view element(localname);
        if (bTree)
            EndTreeElement(element);
        else
            EndTableElement(element);
    }

    // Clears the parse state at a normal end, so no pointer into the records outlives the parse.
    void endDocument() override { Reset(); }

    // Throws out of the parse, so the load stops at the first fatal error and Failure reports its
    // message and place.
    void fatalError(const xercesc::SAXParseException& error) override { throw error; }

    // The parse state back to outside every element (also after a broken file).
    void Reset()
    {
        pTable = nullptr;
        bInColumn = false;
        Row = -1;
        pTree = nullptr;
        pTreeNode.reset();
        Counter = 0;
        Channel = -1;
        SkipDepth = 0;
        Text.clear();
        bHasText = false;
    }

private:
    std::string Attribute(const xercesc::Attributes& attributes, const char16_t* name)
    {
        const XMLCh* value = attributes.getValue(name);
        // A missing attribute reads as empty, which the start handlers never take as a requested
        // name.
        return value ? STRING::ToNarrow(std::u16string(value)) : std::string();
    }

    void StartTableElement(std::u16string_view element, const xercesc::Attributes& attributes)
    {
        if (element == u"table") {
            const std::string name = Attribute(attributes, u"name");
            // Tables of other names in the file are passed over, and so are their rows and
            // columns, because pTable stays null.
            if (name.empty() || name != Name)
                return;
            // The key is the file name followed directly by the table name: file "a.xml" and table
            // "prices" give "a.xmlprices".
            const std::string key = File + Name;
            auto found = FindByKey(data.Tables, key);
            if (found == data.Tables.end()) {
                data.Tables.push_back(TABLE_RECORD());
                data.Tables.back().Key = key;
                found = data.Tables.end() - 1;
            }
            // Drops the rows of an earlier load, or of an earlier table of the same name in this
            // file; Smallest and Largest stay as they were.
            found->Rows.clear();
            pTable = &*found;
            // Row stays -1 until a row starts, so a column directly under the table adds nothing.
            Row = -1;
        } else if (element == u"row" && pTable) {
            pTable->Rows.emplace_back();
            // Row indexes the row just appended, and its columns are added to it in order.
            Row = static_cast<int32_t>(pTable->Rows.size()) - 1;
        } else if (element == u"col" && pTable) {
            bInColumn = true;
            Text.clear();
            bHasText = false;
        }
    }

    void EndTableElement(std::u16string_view element)
    {
        if (element == u"col" && pTable) {
            // A column without any text, such as <col/>, adds no cell, so that row holds one cell
            // fewer.
            if (bInColumn && bHasText && Row >= 0)
                AddCell();
            bInColumn = false;
        } else if (element == u"table" && pTable) {
            pTable = nullptr;
            Row = -1;
        }
    }

    void AddCell()
    {
        std::string cell = STRING::ToNarrow(Text);
        // Every cell, numeric or not, moves the extremes: on a fresh record, cells "Tea" and "2.5"
        // leave Smallest at 0 and Largest at 2.5.
        const float value = CellValue(cell);
        pTable->Smallest = std::min(pTable->Smallest, value);
        pTable->Largest = std::max(pTable->Largest, value);
        pTable->Rows[static_cast<size_t>(Row)].push_back(std::move(cell));
    }

    void StartTreeElement(std::u16string_view element, const xercesc::Attributes& attributes)
    {
        if (element == u"tree") {
            const std::string name = Attribute(attributes, u"name");
            if (name.empty() || name != Name)
                return;
            const std::string key = File + Name;
            auto found = FindByKey(data.Trees, key);
            if (found == data.Trees.end()) {
                data.Trees.push_back(TREE_RECORD());
                data.Trees.back().Key = key;
                found = data.Trees.end() - 1;
            } else if (found->Root) {
                // A tree loaded again has its old nodes unlinked and dropped, so the parse builds
                // a fresh root.
                found->Root->ReleaseLinks();
                found->Root.reset();
            }
            pTree = &*found;
            // Node names restart at "0" for each requested tree element.
            Counter = 0;
        } else if (element == u"node" && pTree) {
            StartNode();
        } else if (element == u"data" && pTreeNode) {
            StartData(attributes);
        }
    }

    void StartNode()
    {
        // A node that starts while the tree has a root but no open node is a second top-level
        // node.
        if (pTree->Root && !pTreeNode) {
            SkipDepth = 1; // a second top-level node
            return;
        }
        REF_PTR<TREE_NODE> node(new TREE_NODE);
        // The first node becomes the root; each later one becomes the last child of the open node,
        // so Children keep document order.
        if (!pTree->Root) {
            pTree->Root = node;
        } else {
            node->Parent = pTreeNode;
            pTreeNode->Children.push_back(node);
        }
        // Names count nodes in document order: a root whose children are A and B, where A has one
        // child, gives root "0", A "1", A's child "2", B "3".
        node->Name = std::to_string(Counter++);
        // Every node starts with an empty channel 0, so reading channel 0 of a node without data
        // gives empty text.
        node->Data.emplace_back();
        pTreeNode = node;
    }

    void StartData(const xercesc::Attributes& attributes)
    {
        const XMLCh* value = attributes.getValue(u"channel");
        // A data element without a channel attribute writes channel 0.
        Channel = value ? ParseChannel(value) : 0;
        // A channel above the cap is logged and written to MAX_CHANNEL, which bounds how large
        // Data a file can make.
        if (Channel > MAX_CHANNEL) {
            LOG_ERROR("xml: %s: tree %s: data channel above %d is read as %d\n", ShownName(File), Name.c_str(),
                      MAX_CHANNEL, MAX_CHANNEL);
            Channel = MAX_CHANNEL;
        }
        Text.clear();
        bHasText = false;
    }

    void EndTreeElement(std::u16string_view element)
    {
        if (element == u"node" && pTreeNode) {
            // Closing a node makes its parent the open node; closing the root leaves none open, so
            // a further node is skipped as a second top-level node.
            const REF_PTR<TREE_NODE> parent = pTreeNode->Parent;
            pTreeNode = parent;
        } else if (element == u"data" && pTreeNode && Channel >= 0) {
            if (bHasText) {
                std::vector<std::string>& channels = pTreeNode->Data;
                // Grows Data to reach the channel and fills skipped channels with empty text:
                // channel 3 on a node holding only channel 0 gives four entries.
                if (channels.size() < static_cast<size_t>(Channel) + 1)
                    channels.resize(static_cast<size_t>(Channel) + 1);
                // A later data element with the same channel replaces the earlier text.
                channels[static_cast<size_t>(Channel)] = STRING::ToNarrow(Text);
            }
            // Ends the data element, so text that follows is not appended to it.
            Channel = -1;
        } else if (element == u"data") {
            Channel = -1;
        } else if (element == u"tree" && pTree) {
            // The end of the requested tree drops all parse state, so nodes after it are not
            // added.
            Reset();
        }
    }

    XML_DATA& data;
    const std::string& File;
    const std::string& Name;
    const bool bTree;
    TABLE_RECORD* pTable = nullptr;
    bool bInColumn = false;
    int32_t Row = -1;
    TREE_RECORD* pTree = nullptr;
    REF_PTR<TREE_NODE> pTreeNode;
    int32_t Counter = 0;
    int32_t Channel = -1;
    int32_t SkipDepth = 0; // open elements of a skipped node
    std::u16string Text;   // the pieces of the current cell or data text
    bool bHasText = false;
};

// --- Loading ----------------------------------------------------------------------------------------

XML_DATA::XML_DATA() = default;

XML_DATA::~XML_DATA()
{
    // Clear runs before any member is destroyed, so trees are unlinked and documents with their
    // parsers are gone while Platform still keeps Xerces running.
    Clear();
}

void XML_DATA::Clear()
{
    // Each tree is unlinked before the vector is cleared, so its nodes are released rather than
    // left holding each other.
    for (TREE_RECORD& record : Trees)
        if (record.Root)
            record.Root->ReleaseLinks();
    Trees.clear();
    Tables.clear();
    Documents.clear();
}

void XML_DATA::StartXerces()
{
    // Started once, by the first load; Clear leaves it running.
    if (!Platform)
        Platform = std::make_unique<XML::XML_PLATFORM_SCOPE>();
}

bool XML_DATA::Parse(VFS::ROOT& files, const std::string& file, const char* bufferId, HANDLER& handler)
{
    StartXerces();
    const std::string failure = ReadAndParse(files, file, [&](const std::vector<uint8_t>& bytes) {
        XML::SAFE_SAX2_READER reader;
        return reader.ParseBytes(bytes, handler, bufferId);
    });
    // Reset here as well as at endDocument, because a parse that throws never reaches endDocument
    // and would leave pointers into the records.
    handler.Reset();
    if (failure.empty())
        return true;
    LOG_ERROR("xml: %s could not be read: %s\n", ShownName(file), failure.c_str());
    return false;
}

// What a failed parse built is dropped with what the name held before: a failed load leaves
// nothing loaded under its name.
void XML_DATA::LoadTable(VFS::ROOT& files, const std::string& file, const std::string& table)
{
    HANDLER handler(*this, file, table, false);
    if (!Parse(files, file, "table", handler))
        UnloadTable(file, table);
}

void XML_DATA::LoadTree(VFS::ROOT& files, const std::string& file, const std::string& tree)
{
    HANDLER handler(*this, file, tree, true);
    if (!Parse(files, file, "tree", handler))
        UnloadTree(file, tree);
}

// A missing or refused file is held without a document element. Without an error handler the
// DOM parser stops quietly at a malformed place, keeping what it built before it.
void XML_DATA::LoadXML(VFS::ROOT& files, const std::string& file)
{
    // A file already held is not parsed again, even if its earlier read failed; UnloadXML must
    // come first to read it again.
    for (const XML_DOCUMENT_RECORD& record : Documents)
        if (record.Name == file)
            return;
    StartXerces();
    XML_DOCUMENT_RECORD record;
    record.Name = file;
    record.Parser = std::make_unique<XML::SAFE_DOM_PARSER>();
    record.Parser->Get().setDoNamespaces(true);
    const std::string failure = ReadAndParse(
        files, file, [&](const std::vector<uint8_t>& bytes) { return record.Parser->ParseBytes(bytes, "x_m_l"); });
    if (!failure.empty())
        LOG_ERROR("xml: %s could not be read: %s\n", ShownName(file), failure.c_str());
    // The record is kept even when reading failed, so a later LoadXML of the name does nothing and
    // queries on it give empty text.
    Documents.push_back(std::move(record));
}

void XML_DATA::UnloadTable(const std::string& file, const std::string& table)
{
    const auto found = FindByKey(Tables, file + table);
    if (found != Tables.end())
        Tables.erase(found);
}

void XML_DATA::UnloadTree(const std::string& file, const std::string& tree)
{
    const auto found = FindByKey(Trees, file + tree);
    if (found == Trees.end())
        return;
    // Unlinked before the erase, as in Clear, so the tree's nodes can be released.
    if (found->Root)
        found->Root->ReleaseLinks();
    Trees.erase(found);
}

void XML_DATA::UnloadXML(const std::string& file)
{
    const auto found = std::find_if(Documents.begin(), Documents.end(),
                                    [&](const XML_DOCUMENT_RECORD& record) { return record.Name == file; });
    // Erasing the record destroys its parser and with it the parsed document.
    if (found != Documents.end())
        Documents.erase(found);
}

// --- Tables -----------------------------------------------------------------------------------------

const TABLE_RECORD* XML_DATA::FindTable(const std::string& key) const
{
    for (const TABLE_RECORD& record : Tables)
        if (record.Key == key)
            return &record;
    return nullptr;
}

const std::string* XML_DATA::FindCell(const std::string& file, const std::string& table, int32_t row,
                                      int32_t column) const
{
    const TABLE_RECORD* record = FindTable(file + table);
    // Rows may differ in length, so the column is checked against the requested row itself.
    if (!record || row < 0 || column < 0 || static_cast<size_t>(row) >= record->Rows.size())
        return nullptr;
    const std::vector<std::string>& cells = record->Rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? &cells[static_cast<size_t>(column)] : nullptr;
}

int32_t XML_DATA::GetTableRowsCount(const std::string& file, const std::string& table) const
{
    const TABLE_RECORD* record = FindTable(file + table);
    return record ? static_cast<int32_t>(record->Rows.size()) : 0;
}

int32_t XML_DATA::GetTableColumsCount(const std::string& file, const std::string& table) const
{
    const TABLE_RECORD* record = FindTable(file + table);
    // The column count is that of the first row only; later rows may hold more or fewer cells.
    return record && !record->Rows.empty() ? static_cast<int32_t>(record->Rows[0].size()) : 0;
}

bool XML_DATA::GetTableStringData(const std::string& file, const std::string& table, int32_t row, int32_t column,
                                  std::string& text) const
{
    const std::string* cell = FindCell(file, table, row, column);
    if (!cell)
        return false;
    text = *cell;
    return true;
}

float XML_DATA::GetTableNumberData(const std::string& file, const std::string& table, int32_t row, int32_t column) const
{
    const std::string* cell = FindCell(file, table, row, column);
    // The cell's text goes through atof again on each call; a missing cell and a text cell both
    // give 0.
    return cell ? CellValue(*cell) : 0.0f;
}

float XML_DATA::GetTableNumberMinData(const std::string& file, const std::string& table) const
{
    const TABLE_RECORD* record = FindTable(file + table);
    return record ? record->Smallest : TABLE_RECORD().Largest;
}

float XML_DATA::GetTableNumberMaxData(const std::string& file, const std::string& table) const
{
    const TABLE_RECORD* record = FindTable(file + table);
    return record ? record->Largest : TABLE_RECORD().Smallest;
}

// --- Trees ------------------------------------------------------------------------------------------

const TREE_RECORD* XML_DATA::FindTree(const std::string& key) const
{
    for (const TREE_RECORD& record : Trees)
        if (record.Key == key)
            return &record;
    return nullptr;
}

TREE_NODE* XML_DATA::FindTreeNode(const TREE_RECORD& record, const std::string& name)
{
    // Uses an explicit stack with children pushed last first, so the first child is popped next;
    // as loading names nodes in document order, nodes are met in ascending name order.
    std::vector<TREE_NODE*> pending;
    if (record.Root)
        pending.push_back(record.Root.get());
    while (!pending.empty()) {
        TREE_NODE* node = pending.back();
        pending.pop_back();
        if (node->Name == name)
            return node;
        for (size_t i = node->Children.size(); i > 0; --i)
            pending.push_back(node->Children[i - 1].get());
    }
    return nullptr;
}

const TREE_NODE* XML_DATA::FindNode(const std::string& file, const std::string& tree, const std::string& node) const
{
    const TREE_RECORD* record = FindTree(file + tree);
    return record ? FindTreeNode(*record, node) : nullptr;
}

std::string XML_DATA::GetTreeNodeData(const std::string& file, const std::string& tree, const std::string& node,
                                      int32_t channel) const
{
    const TREE_NODE* found = FindNode(file, tree, node);
    if (!found || channel < 0 || static_cast<size_t>(channel) >= found->Data.size())
        return std::string();
    return found->Data[static_cast<size_t>(channel)];
}

int32_t XML_DATA::GetTreeNodeChildrenCount(const std::string& file, const std::string& tree,
                                           const std::string& node) const
{
    const TREE_NODE* found = FindNode(file, tree, node);
    return found ? static_cast<int32_t>(found->Children.size()) : 0;
}

std::string XML_DATA::GetTreeNodeChildName(const std::string& file, const std::string& tree, const std::string& node,
                                           int32_t index) const
{
    const TREE_NODE* found = FindNode(file, tree, node);
    if (!found || index < 0 || static_cast<size_t>(index) >= found->Children.size())
        return std::string();
    return found->Children[static_cast<size_t>(index)]->Name;
}

std::string XML_DATA::GetTreeNodeParentName(const std::string& file, const std::string& tree,
                                            const std::string& node) const
{
    const TREE_NODE* found = FindNode(file, tree, node);
    // The root has no parent and gives empty text, as does a node that is not found.
    return found && found->Parent ? found->Parent->Name : std::string();
}

int32_t XML_DATA::GetTreeNodeDeep(const std::string& file, const std::string& tree, const std::string& node) const
{
    int32_t depth = 0;
    const TREE_NODE* found = FindNode(file, tree, node);
    // Counts the parents above the node: the root gives 0 and its children 1; a node that is not
    // found also gives 0.
    for (const TREE_NODE* up = found ? found->Parent.get() : nullptr; up; up = up->Parent.get())
        ++depth;
    return depth;
}

// --- Documents --------------------------------------------------------------------------------------

std::vector<std::string> XML_DATA::SplitXmlPath(const std::string& text)
{
    std::vector<std::string> path;
    // A text with no '/' at all gives an empty path.
    if (text.find('/') == std::string::npos)
        return path;
    size_t start = 0;
    // Every piece between slashes is kept, empty ones too: "a/b/c" gives {"a","b","c"}, "a//b"
    // gives {"a","","b"} and "/c" gives {"","c"}.
    for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', start)) {
        path.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    path.push_back(text.substr(start));
    return path;
}

namespace {

// The text content of the first element below `top` named names[n-1] whose ancestors read
// names[n-2], ... upwards, as far as either goes; null when there is none.
const XMLCh* FindPathText(xercesc::DOMElement* top, const std::vector<std::u16string>& names)
{
    // getElementsByTagName lists the descendants of top in document order by qualified name; top
    // itself is never a candidate.
    xercesc::DOMNodeList* candidates = top->getElementsByTagName(names.back().c_str());
    for (XMLSize_t i = 0; i < candidates->getLength(); ++i) {
        xercesc::DOMNode* candidate = candidates->item(i);
        xercesc::DOMNode* ancestor = candidate->getParentNode();
        // Names {"a","b","c"} accept an element "c" whose parent is "b" and whose grandparent is
        // "a".
        size_t next = names.size() - 1; // names[next - 1] is the next ancestor's
        bool accepted = true;
        // Stops once every name has been compared or no parent remains; a mismatch rejects the
        // candidate and moves on to the next.
        for (; next > 0 && ancestor; --next, ancestor = ancestor->getParentNode()) {
            if (std::u16string_view(ancestor->getNodeName()) != names[next - 1]) {
                accepted = false;
                break;
            }
        }
        // getTextContent joins the text of all the element's descendants, so an element with child
        // elements gives their texts run together.
        if (accepted)
            return candidate->getTextContent();
    }
    return nullptr;
}

} // namespace

std::string XML_DATA::GetXMLStringData(const std::string& document, const std::vector<std::string>& path) const
{
    if (path.empty())
        return std::string();
    const auto found = std::find_if(Documents.begin(), Documents.end(),
                                    [&](const XML_DOCUMENT_RECORD& record) { return record.Name == document; });
    if (found == Documents.end())
        return std::string();
    // A refused or unread file leaves no document or no document element here, and then the result
    // is empty.
    xercesc::DOMDocument* dom = found->Parser->Get().getDocument();
    xercesc::DOMElement* top = dom ? dom->getDocumentElement() : nullptr;
    if (!top)
        return std::string();
    std::vector<std::u16string> names;
    // Names are widened once, to compare with the DOM's UTF-16 names.
    for (const std::string& name : path)
        names.push_back(STRING::ToWide(name));
    // The text is copied out of the document twice (whole, then narrowed): a large one can run
    // out of memory here, well after its load.
    std::string result;
    XML::ReadNamingTheFile(document, [&] {
        if (const XMLCh* text = FindPathText(top, names))
            result = STRING::ToNarrow(std::u16string(text));
    });
    return result;
}

} // namespace GAME
