/*
 * Builds a small TrueType file from an existing one. SOURCE_FACE indexes the source's table
 * directory and reads its character map, glyph locations and metrics through FIELDS, which throws
 * std::runtime_error on any read outside the data. OrderGlyphs numbers the kept glyphs, glyph 0
 * first, and the table builders work from that numbering. LayOut then writes the directory and the
 * padded tables and sets the head checksum adjustment last, which is why it is zeroed before.
 */
#include "support/FontSubset.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>

namespace TESTS {

namespace {

[[noreturn]] void Refuse(const std::string& why)
{
    throw std::runtime_error("font subset: " + why);
}

// Big-endian fields of bytes, each read checked against their size.
class FIELDS {
public:
    explicit FIELDS(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    uint16_t U16(size_t at) const { return uint16_t(Read(at, 2)); }
    int16_t I16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return Read(at, 4); }
    std::vector<uint8_t> Bytes(size_t at, size_t count) const
    {
        Check(at, count);
        return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + count));
    }

private:
    void Check(size_t at, size_t count) const
    {
        // Two comparisons, so at + count cannot wrap: an offset past the end, or a count longer
        // than what is left after it, is refused.
        if (at > bytes.size() || count > bytes.size() - at)
            Refuse("a field lies outside the data");
    }
    uint32_t Read(size_t at, unsigned count) const
    {
        Check(at, count);
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i)
            value = value << 8 | bytes[at + i];
        return value;
    }

    const std::vector<uint8_t>& bytes;
};

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value);
}

void Set16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out.at(at) = uint8_t(value >> 8);
    out.at(at + 1) = uint8_t(value);
}

void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Set16(out, at, value >> 16);
    Set16(out, at + 2, value);
}

void Put16s(std::vector<uint8_t>& out, std::initializer_list<uint32_t> values)
{
    for (const uint32_t value : values)
        Put16(out, value);
}

// The binary-search fields of sfnt directories, character maps and kerning tables over count
// entries of unitSize bytes: the size of the largest power of two of entries not above count, its
// exponent, and the size of the rest.
void PutSearchFields(std::vector<uint8_t>& out, uint32_t count, uint32_t unitSize)
{
    // Example: 5 entries of 16 bytes give power 4 and exponent 2, so the fields are 64, 2 and 16.
    uint32_t power = 1;
    uint32_t exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    Put16s(out, {unitSize * power, exponent, unitSize * (count - power)});
}

constexpr uint16_t ARGS_ARE_WORDS = 0x0001;
constexpr uint16_t HAS_SCALE = 0x0008;
constexpr uint16_t MORE_COMPONENTS = 0x0020;
constexpr uint16_t HAS_XY_SCALE = 0x0040;
constexpr uint16_t HAS_TWO_BY_TWO = 0x0080;

// The offsets of the glyph-index fields of a composite glyph's components; none for a simple one.
std::vector<size_t> ComponentIndexFields(const std::vector<uint8_t>& glyph)
{
    std::vector<size_t> fields;
    const FIELDS read(glyph);
    // A negative contour count at offset 0 marks a composite glyph. An empty glyph, which has no
    // outline, has no components.
    if (glyph.empty() || read.I16(0) >= 0)
        return fields;
    // Components start after the 10-byte glyph header. Each holds flags, the glyph index (hence at
    // + 2), arguments of 2 or 4 bytes together, then an optional transform of 2, 4 or 8 bytes.
    // Example: flags 0x0021 at 10 give a field at 12 and the next component at 18.
    size_t at = 10;
    for (;;) {
        const uint16_t flags = read.U16(at);
        fields.push_back(at + 2);
        at += 4 + ((flags & ARGS_ARE_WORDS) ? 4 : 2);
        if (flags & HAS_SCALE)
            at += 2;
        else if (flags & HAS_XY_SCALE)
            at += 4;
        else if (flags & HAS_TWO_BY_TWO)
            at += 8;
        if (!(flags & MORE_COMPONENTS))
            return fields;
    }
}

class SOURCE_FACE {
public:
    explicit SOURCE_FACE(const std::vector<uint8_t>& bytes) : read(bytes)
    {
        if (read.U32(0) != 0x00010000)
            Refuse("not a TrueType face");
        // Each 16-byte record from offset 12 holds the tag, a checksum (unused), the offset and
        // the length. Reading the span refuses a table outside the data before it is indexed, and
        // a repeated tag keeps the later record.
        for (uint16_t i = 0, count = read.U16(4); i < count; ++i) {
            const size_t record = 12 + size_t(i) * 16;
            const std::vector<uint8_t> tag = read.Bytes(record, 4);
            const std::pair<size_t, size_t> span(read.U32(record + 8), read.U32(record + 12));
            read.Bytes(span.first, span.second);
            tables[std::string(tag.begin(), tag.end())] = span;
        }
        FindCharacterMap();
    }

    bool Has(const char* tag) const { return tables.count(tag) != 0; }
    size_t Offset(const char* tag) const { return Span(tag).first; }
    std::vector<uint8_t> TableBytes(const char* tag) const { return read.Bytes(Span(tag).first, Span(tag).second); }

    // 0 when the face does not map the character.
    uint16_t GlyphOf(char16_t character) const
    {
        // The subtable stores twice the segment count at offset 6. The ends start at 14, and a
        // 2-byte pad separates them from the starts.
        const size_t segments = read.U16(characterMap + 6) / 2;
        const size_t ends = characterMap + 14;
        const size_t starts = ends + 2 * segments + 2;
        const size_t deltas = starts + 2 * segments;
        const size_t rangeOffsets = deltas + 2 * segments;
        for (size_t i = 0; i < segments; ++i) {
            // The first segment whose end is not below the character decides; a character before
            // that segment's start is unmapped.
            if (character > read.U16(ends + 2 * i))
                continue;
            const uint16_t start = read.U16(starts + 2 * i);
            if (character < start)
                return 0;
            const uint16_t delta = read.U16(deltas + 2 * i);
            const uint16_t rangeOffset = read.U16(rangeOffsets + 2 * i);
            // Without a range offset the glyph is the character plus the delta, modulo 65536:
            // character 0x41 with delta 0xFFC0 gives glyph 1.
            if (rangeOffset == 0)
                return uint16_t(character + delta);
            // A range offset counts bytes from its own field, so the index lies that far past it,
            // plus two bytes per character beyond the start. A found 0 stays unmapped; any other
            // index also takes the delta.
            const uint16_t glyph = read.U16(rangeOffsets + 2 * i + rangeOffset + 2 * size_t(character - start));
            return glyph == 0 ? 0 : uint16_t(glyph + delta);
        }
        return 0;
    }

    std::vector<uint8_t> Glyph(uint16_t glyph) const
    {
        // A nonzero head field at 50 means 32-bit loca offsets; zero means 16-bit offsets stored
        // halved, hence the doubling.
        const bool longOffsets = read.I16(Offset("head") + 50) != 0;
        const size_t loca = Offset("loca");
        // Glyph i spans from loca entry i to entry i + 1. An equal pair gives an empty glyph, and
        // a reversed pair is refused.
        const size_t begin =
            longOffsets ? read.U32(loca + 4 * size_t(glyph)) : 2 * size_t(read.U16(loca + 2 * size_t(glyph)));
        const size_t end =
            longOffsets ? read.U32(loca + 4 * size_t(glyph) + 4) : 2 * size_t(read.U16(loca + 2 * size_t(glyph) + 2));
        if (end < begin)
            Refuse("glyph offsets out of order");
        return read.Bytes(Offset("glyf") + begin, end - begin);
    }

    // Advance width and left side bearing.
    std::pair<uint16_t, int16_t> Metrics(uint16_t glyph) const
    {
        // hhea's field at 34 counts the full advance-and-bearing pairs. Glyphs past them reuse the
        // last advance and take bearings from the array that follows. Example: with 3 pairs, glyph
        // 5 reads its advance at hmtx + 8 and its bearing at hmtx + 16.
        const size_t full = read.U16(Offset("hhea") + 34);
        const size_t hmtx = Offset("hmtx");
        if (full == 0)
            Refuse("no horizontal metrics");
        if (glyph < full)
            return {read.U16(hmtx + 4 * size_t(glyph)), read.I16(hmtx + 4 * size_t(glyph) + 2)};
        return {read.U16(hmtx + 4 * (full - 1)), read.I16(hmtx + 4 * full + 2 * (glyph - full))};
    }

    const FIELDS read;

private:
    std::pair<size_t, size_t> Span(const char* tag) const
    {
        auto found = tables.find(tag);
        if (found == tables.end())
            Refuse(std::string("no table ") + tag);
        return found->second;
    }

    // The Unicode format 4 subtable (Windows Unicode BMP, or a Unicode platform one).
    void FindCharacterMap()
    {
        const size_t cmap = Offset("cmap");
        for (uint16_t i = 0, count = read.U16(cmap + 2); i < count; ++i) {
            const size_t record = cmap + 4 + size_t(i) * 8;
            const uint16_t platform = read.U16(record);
            const uint16_t encoding = read.U16(record + 2);
            const size_t subtable = cmap + read.U32(record + 4);
            // The first record that is platform 0, or platform 3 with encoding 1, and points at a
            // format 4 subtable wins. Record offsets are relative to the cmap table.
            if ((platform == 0 || (platform == 3 && encoding == 1)) && read.U16(subtable) == 4) {
                characterMap = subtable;
                return;
            }
        }
        Refuse("no Unicode format 4 character map");
    }

    std::map<std::string, std::pair<size_t, size_t>> tables;
    size_t characterMap = 0;
};

// The glyphs of the subset in their new order, and where each old glyph went.
struct GLYPH_ORDER {
    // New glyph numbers are indices into oldGlyphs. newGlyphOf is the inverse, and the two always
    // grow together.
    std::vector<uint16_t> oldGlyphs;
    std::map<uint16_t, uint16_t> newGlyphOf;

    // A glyph already added keeps its first number, so repeated characters and shared components
    // are stored once.
    uint16_t Add(uint16_t oldGlyph)
    {
        auto found = newGlyphOf.find(oldGlyph);
        if (found != newGlyphOf.end())
            return found->second;
        const uint16_t newGlyph = uint16_t(oldGlyphs.size());
        oldGlyphs.push_back(oldGlyph);
        newGlyphOf[oldGlyph] = newGlyph;
        return newGlyph;
    }
};

// Glyph 0, the characters' glyphs, then every component they use.
GLYPH_ORDER OrderGlyphs(const SOURCE_FACE& face, const std::u16string& characters,
                        std::map<char16_t, uint16_t>& characterMap)
{
    GLYPH_ORDER order;
    order.Add(0);
    // Characters the face maps to glyph 0 get no entry, which leaves them out of the new character
    // map.
    for (const char16_t character : characters)
        if (const uint16_t glyph = face.GlyphOf(character))
            characterMap[character] = order.Add(glyph);
    // Indexed rather than iterated, because Add grows oldGlyphs inside the loop. Components of
    // newly added composites are visited in turn, so nested composites pull in all their parts.
    for (size_t i = 0; i < order.oldGlyphs.size(); ++i) {
        const std::vector<uint8_t> glyph = face.Glyph(order.oldGlyphs[i]);
        for (const size_t field : ComponentIndexFields(glyph))
            order.Add(FIELDS(glyph).U16(field));
    }
    return order;
}

void AddGlyphTables(const SOURCE_FACE& face, const GLYPH_ORDER& order, std::map<std::string, std::vector<uint8_t>>& out)
{
    std::vector<uint8_t>& glyf = out["glyf"];
    std::vector<uint8_t>& loca = out["loca"];
    std::vector<uint8_t>& hmtx = out["hmtx"];
    // Each loca entry is the glyph's start in the new glyf, as a 32-bit offset. The entry after
    // the loop closes the last glyph, giving count + 1 entries.
    for (const uint16_t oldGlyph : order.oldGlyphs) {
        Put32(loca, uint32_t(glyf.size()));
        std::vector<uint8_t> glyph = face.Glyph(oldGlyph);
        for (const size_t field : ComponentIndexFields(glyph))
            Set16(glyph, field, order.newGlyphOf.at(FIELDS(glyph).U16(field)));
        // Padding to four bytes keeps every offset a multiple of four; for example, a 37-byte
        // glyph takes 40.
        glyph.resize((glyph.size() + 3) & ~size_t(3));
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
        // Every glyph gets a full advance-and-bearing pair, which is why hhea's pair count is set
        // to the glyph count below.
        const auto metrics = face.Metrics(oldGlyph);
        Put16(hmtx, metrics.first);
        Put16(hmtx, uint16_t(metrics.second));
    }
    Put32(loca, uint32_t(glyf.size()));

    const uint16_t count = uint16_t(order.oldGlyphs.size());
    out["head"] = face.TableBytes("head");
    Set32(out["head"], 8, 0);  // checksum adjustment, set once the file is laid out
    Set16(out["head"], 50, 1); // long glyph offsets
    out["hhea"] = face.TableBytes("hhea");
    Set16(out["hhea"], 34, count);
    out["maxp"] = face.TableBytes("maxp");
    Set16(out["maxp"], 4, count);
}

std::vector<uint8_t> CharacterMapTable(const std::map<char16_t, uint16_t>& characterMap)
{
    // One segment per character, each mapped through its delta, and the closing segment at 0xFFFF.
    std::vector<std::pair<uint16_t, uint16_t>> segments;
    // The map is ordered by character, which gives the ascending segments format 4 needs. 0xFFFF
    // is skipped because the closing segment covers it.
    for (const auto& [character, glyph] : characterMap)
        if (character != 0xFFFF)
            segments.emplace_back(character, uint16_t(glyph - character));
    // With delta 1 the closing segment maps 0xFFFF to glyph 0, since 0xFFFF + 1 wraps to 0.
    segments.emplace_back(0xFFFF, 1);
    const uint32_t count = uint32_t(segments.size());
    std::vector<uint8_t> table;
    // The table header and its one subtable record (Windows, Unicode BMP), then the subtable.
    Put16s(table, {0, 1, 3, 1});
    Put32(table, 12);
    // Format 4 and its length: 14 header bytes, a 2-byte pad, and 8 bytes per segment for ends,
    // starts, deltas and range offsets. Then language 0 and twice the segment count. Example: one
    // character gives 2 segments and a length of 32.
    Put16s(table, {4, 16 + 8 * count, 0, 2 * count});
    PutSearchFields(table, count, 2);
    for (const auto& segment : segments)
        Put16(table, segment.first);
    Put16(table, 0);
    for (const auto& segment : segments)
        Put16(table, segment.first);
    for (const auto& segment : segments)
        Put16(table, segment.second);
    for (size_t i = 0; i < segments.size(); ++i)
        Put16(table, 0);
    return table;
}

std::vector<uint8_t> NameTable(const std::string& family, const std::string& style)
{
    std::string postScript = family + "-" + style;
    // Spaces are dropped from the combined name: "Seed Sans" and "Regular" give
    // "SeedSans-Regular".
    postScript.erase(std::remove(postScript.begin(), postScript.end(), ' '), postScript.end());
    const std::pair<uint16_t, std::string> names[] = {
        {1, family}, {2, style}, {4, family + " " + style}, {6, postScript}};
    std::vector<uint8_t> table;
    // Format 0 with 4 records; the strings start after the 6-byte header and four 12-byte records,
    // at 54.
    Put16s(table, {0, 4, 6 + 12 * 4});
    std::vector<uint8_t> strings;
    for (const auto& [id, text] : names) {
        // Windows, Unicode BMP, English (United States).
        Put16s(table, {3, 1, 0x409, id, uint32_t(2 * text.size()), uint32_t(strings.size())});
        for (const char c : text)
            Put16(strings, uint8_t(c)); // the names are ASCII: UTF-16BE is a zero byte before each
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

// The first horizontal format 0 kerning subtable, cut to the pairs of the subset; empty when the
// face has none or no pair is left.
std::vector<uint8_t> KerningTable(const SOURCE_FACE& face, const GLYPH_ORDER& order)
{
    if (!face.Has("kern"))
        return {};
    const FIELDS& read = face.read;
    const size_t kern = face.Offset("kern");
    // Only a version 0 kern table is read; any other version gives no kerning.
    if (read.U16(kern) != 0)
        return {};
    std::vector<std::pair<uint32_t, uint16_t>> pairs;
    size_t subtable = kern + 4;
    for (uint16_t i = 0, count = read.U16(kern + 2); i < count; ++i, subtable += read.U16(subtable + 2)) {
        // The coverage's high byte is the subtable format, and bit 0 marks horizontal kerning. Any
        // other subtable is stepped over by its length field at offset 2.
        const uint16_t coverage = read.U16(subtable + 4);
        if ((coverage >> 8) != 0 || (coverage & 1) == 0)
            continue;
        for (uint16_t p = 0, pairCount = read.U16(subtable + 6); p < pairCount; ++p) {
            // Pairs follow the 14-byte subtable header, 6 bytes each: left glyph, right glyph,
            // value. A pair is kept, renumbered, only when both its glyphs are in the subset.
            const size_t pair = subtable + 14 + size_t(p) * 6;
            auto left = order.newGlyphOf.find(read.U16(pair));
            auto right = order.newGlyphOf.find(read.U16(pair + 2));
            if (left != order.newGlyphOf.end() && right != order.newGlyphOf.end())
                pairs.emplace_back(uint32_t(left->second) << 16 | right->second, read.U16(pair + 4));
        }
        break;
    }
    if (pairs.empty())
        return {};
    std::sort(pairs.begin(), pairs.end());
    const uint32_t count = uint32_t(pairs.size());
    std::vector<uint8_t> table;
    // Version 0 with one horizontal subtable of format 0.
    Put16s(table, {0, 1, 0, 14 + 6 * count, 1, count});
    PutSearchFields(table, count, 6);
    for (const auto& [glyphs, value] : pairs) {
        Put32(table, glyphs);
        Put16(table, value);
    }
    return table;
}

uint32_t Checksum(const std::vector<uint8_t>& bytes, size_t begin, size_t end)
{
    uint32_t sum = 0;
    for (size_t at = begin; at < end; at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i)
            word = word << 8 | (at + i < end ? bytes[at + i] : 0);
        sum += word;
    }
    return sum;
}

// The sfnt file of the tables, in tag order, each on a four-byte boundary.
std::vector<uint8_t> LayOut(const std::map<std::string, std::vector<uint8_t>>& tables)
{
    const uint32_t count = uint32_t(tables.size());
    std::vector<uint8_t> file;
    Put32(file, 0x00010000);
    Put16(file, count);
    PutSearchFields(file, count, 16);
    // Table data begins after the 12-byte header and one 16-byte record per table. Each offset
    // advances by the previous table's padded length.
    size_t offset = 12 + 16 * size_t(count);
    size_t headOffset = 0;
    // std::map iterates tags in byte order, so uppercase tags such as "OS/2" sort before lowercase
    // ones in the directory.
    for (const auto& [tag, bytes] : tables) {
        file.insert(file.end(), tag.begin(), tag.end());
        Put32(file, Checksum(bytes, 0, bytes.size()));
        Put32(file, uint32_t(offset));
        Put32(file, uint32_t(bytes.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (bytes.size() + 3) & ~size_t(3);
    }
    for (const auto& entry : tables) {
        file.insert(file.end(), entry.second.begin(), entry.second.end());
        file.resize((file.size() + 3) & ~size_t(3));
    }
    // The adjustment is still 0 here, so storing the constant minus the sum makes the whole file
    // sum to that constant. AddGlyphTables always puts a head table in place.
    Set32(file, headOffset + 8, 0xB1B0AFBA - Checksum(file, 0, file.size()));
    return file;
}

} // namespace

std::vector<uint8_t> SubsetTrueType(const std::vector<uint8_t>& bytes, const std::u16string& characters,
                                    const std::string& family, const std::string& style)
{
    const SOURCE_FACE face(bytes);
    std::map<char16_t, uint16_t> characterMap;
    const GLYPH_ORDER order = OrderGlyphs(face, characters, characterMap);

    std::map<std::string, std::vector<uint8_t>> tables;
    AddGlyphTables(face, order, tables);
    tables["cmap"] = CharacterMapTable(characterMap);
    tables["name"] = NameTable(family, style);
    // Only the 32-byte post header is kept, with its version set so that no glyph names follow.
    tables["post"] = face.read.Bytes(face.Offset("post"), 32);
    Set32(tables["post"], 0, 0x00030000); // no glyph names
    // The hinting programs and the tables FreeType reads beside the glyphs, as they stand.
    for (const char* tag : {"OS/2", "cvt ", "fpgm", "prep", "gasp"})
        if (face.Has(tag))
            tables[tag] = face.TableBytes(tag);
    std::vector<uint8_t> kerning = KerningTable(face, order);
    if (!kerning.empty())
        tables["kern"] = std::move(kerning);
    return LayOut(tables);
}

} // namespace TESTS
