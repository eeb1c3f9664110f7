// The shape of the XML the player accepts: how deep elements nest and how many attributes one
// element carries. XmlSafety applies the bounds to every document before and while it is parsed.
//
// The parser's work grows with the square of both: the cost of an element grows with the open
// elements above it (its namespace is looked up through them), and the cost of an attribute with
// the attributes before it on its element, so a few megabytes nested a hundred thousand deep, or
// one element with two hundred thousand attributes, hold a load (and the start of a show) for
// minutes.
// Package data is outside input, so the bounds hold whatever the file says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace XML {

// Tables (tables, table, row, col), text tables (root, String) and trees (trees, tree, then a
// node and a "children" wrapper for each level) nest a few levels; a tree a hundred levels deep
// still fits. Below this depth the look-ups through the open elements cost each element about as
// much as the rest of its parse, and the recursive walks over a document (its text content, a tree's
// release) stay shallow on the stack.
constexpr unsigned kMaxElementDepth = 256;
// Real elements carry a handful of attributes; even a generated record of a thousand fields
// keeps the document model's per-element checks within the cost of reading its bytes.
constexpr unsigned kMaxAttributesPerElement = 1000;

// The open elements of one document, counted as it is read; the answers are empty while the
// document stays within the bounds, else the reason it does not.
class SHAPE_COUNTER {
public:
    // An element starts (an empty element starts and ends at once).
    std::string Enter(size_t attributes);
    void Leave();

private:
    unsigned depth = 0;
};

// The linear pass over the file's bytes that runs before the parser sees them: it finds the
// start and end tags around comments, CDATA sections, processing instructions, quoted attribute
// values and the DOCTYPE, and counts nesting and attributes. Empty when the bytes are within the
// bounds, else the reason with its line and column. It reads characters of one, two or four
// bytes as the first bytes show (ASCII-compatible encodings, UTF-16, UCS-4); what it cannot see
// (markup from entities, attributes defaulted by the DOCTYPE, other encodings) the parse counts.
std::string CheckShape(const uint8_t* bytes, size_t size);

// " (line L, column C)", the place a reason is given with.
std::string Place(uint64_t line, uint64_t column);

} // namespace XML
