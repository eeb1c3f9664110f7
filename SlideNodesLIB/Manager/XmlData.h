// GAME::XML_DATA: the XML data the slide scripts read, kept by the slide manager:
// - tables: one named table of a table file, its rows of cell texts and the smallest and largest
//   cell values;
// - trees: one named tree of a tree file, each node with numbered data channels, the nodes named
//   by their position in document order ("0" the root);
// - documents: whole files held as a DOM, queried by a path of element names.
//
//   <tables><table name="prices"><row><col>Tea</col><col>2.5</col></row></table></tables>
//   data.LoadTable(root, "data\\prices.xml", "prices");
//   data.GetTableNumberData("data\\prices.xml", "prices", 0, 1);   // 2.5
//
// Records are keyed by the file name followed directly by the table (tree) name. Files are
// outside input: they are parsed with the player's safe Xerces set-up (nothing loaded from
// outside the document, entity expansion limited, the shape bounded), and a file that is missing,
// malformed or refused ends its load with one error line and leaves no table or tree under that
// name. Xerces runs from the first load for as long as the records are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceHelper.h"

namespace VFS {
class ROOT;
}

namespace XML {
class SAFE_DOM_PARSER;
class XML_PLATFORM_SCOPE;
} // namespace XML

namespace GAME {

struct TABLE_RECORD {
    std::string Key;
    std::vector<std::vector<std::string>> Rows;
    float Smallest = 3.4028235e38f;
    // The smallest positive normal float: a table of negative numbers reports it as its largest.
    float Largest = 1.1754944e-38f;
};

class TREE_NODE : public REFERENCEABLE {
public:
    // Breaks the parent and child cycles of the subtree.
    void ReleaseLinks();

    std::string Name;
    std::vector<std::string> Data; // by channel
    REF_PTR<TREE_NODE> Parent;
    std::vector<REF_PTR<TREE_NODE>> Children;
};

struct TREE_RECORD {
    std::string Key;
    REF_PTR<TREE_NODE> Root;
};

struct XML_DOCUMENT_RECORD {
    XML_DOCUMENT_RECORD();
    XML_DOCUMENT_RECORD(XML_DOCUMENT_RECORD&&) noexcept;
    XML_DOCUMENT_RECORD& operator=(XML_DOCUMENT_RECORD&&) noexcept;
    ~XML_DOCUMENT_RECORD();

    std::string Name;
    std::unique_ptr<XML::SAFE_DOM_PARSER> Parser;
};

class XML_DATA {
public:
    // The largest channel a tree's data element may name.
    static constexpr int32_t MAX_CHANNEL = 4095;

    XML_DATA();
    // Clears, then lets Xerces go.
    ~XML_DATA();
    XML_DATA(const XML_DATA&) = delete;
    XML_DATA& operator=(const XML_DATA&) = delete;

    // (Re)loads the table (tree) of that name from the file; a table loaded again keeps its
    // smallest and largest values. A load that fails drops the table (tree).
    void LoadTable(VFS::ROOT& files, const std::string& file, const std::string& table);
    void LoadTree(VFS::ROOT& files, const std::string& file, const std::string& tree);
    // Parses and keeps the document unless one of that name is kept.
    void LoadXML(VFS::ROOT& files, const std::string& file);
    void UnloadTable(const std::string& file, const std::string& table);
    void UnloadTree(const std::string& file, const std::string& tree);
    void UnloadXML(const std::string& file);
    // Every table, tree (its links released) and document goes; Xerces keeps running.
    void Clear();
    // Spreadsheet tables are not read.
    void LoadXLSTable() {}

    // --- Tables (missing table: 0, no cell, 0.0, and the extremes' start values). ---
    int32_t GetTableRowsCount(const std::string& file, const std::string& table) const;
    int32_t GetTableColumsCount(const std::string& file, const std::string& table) const;
    // False (the script gets nil) for a missing table or cell.
    bool GetTableStringData(const std::string& file, const std::string& table, int32_t row, int32_t column,
                            std::string& text) const;
    float GetTableNumberData(const std::string& file, const std::string& table, int32_t row, int32_t column) const;
    float GetTableNumberMinData(const std::string& file, const std::string& table) const;
    float GetTableNumberMaxData(const std::string& file, const std::string& table) const;

    // --- Trees (missing tree or node: empty, 0). ---
    std::string GetTreeNodeData(const std::string& file, const std::string& tree, const std::string& node,
                                int32_t channel = 0) const;
    int32_t GetTreeNodeChildrenCount(const std::string& file, const std::string& tree, const std::string& node) const;
    std::string GetTreeNodeChildName(const std::string& file, const std::string& tree, const std::string& node,
                                     int32_t index) const;
    std::string GetTreeNodeParentName(const std::string& file, const std::string& tree, const std::string& node) const;
    int32_t GetTreeNodeDeep(const std::string& file, const std::string& tree, const std::string& node) const;

    // --- Documents. ---
    // The text of the first element named path[n-1] whose ancestors read path[n-2], ... upwards
    // (as far as either goes); empty for an empty path or a document not held or not parsed.
    // Running out of memory on the way is a fatal report that names the document.
    std::string GetXMLStringData(const std::string& document, const std::vector<std::string>& path) const;
    // The script's form: the path text split at every '/'; a text without '/' is an empty path.
    static std::vector<std::string> SplitXmlPath(const std::string& text);

    const TABLE_RECORD* FindTable(const std::string& key) const;
    const TREE_RECORD* FindTree(const std::string& key) const;
    // Depth first in document order; null without a root or a node of that name.
    static TREE_NODE* FindTreeNode(const TREE_RECORD& record, const std::string& name);

    // Xerces, from the first load until these records go (declared first, it outlives them). A
    // script may load before the slide manager has started Xerces: the video-settings script
    // runs before the show starts.
    std::unique_ptr<XML::XML_PLATFORM_SCOPE> Platform;
    std::vector<TABLE_RECORD> Tables;
    std::vector<TREE_RECORD> Trees;
    std::vector<XML_DOCUMENT_RECORD> Documents;

private:
    class HANDLER;
    friend class HANDLER;

    void StartXerces();

    // Parses the file's bytes with the handler; a failure is one error line and false.
    bool Parse(VFS::ROOT& files, const std::string& file, const char* bufferId, HANDLER& handler);
    const TREE_NODE* FindNode(const std::string& file, const std::string& tree, const std::string& node) const;
    const std::string* FindCell(const std::string& file, const std::string& table, int32_t row, int32_t column) const;
};

} // namespace GAME
