/*
 * Shared helpers for the font tests: paths of installed fonts, a generated two-glyph BDF font,
 * in-place patching of sfnt tables, and fixtures that set up the font system, a headless renderer
 * or a running show. FontSystemTest resets the font system's global state on teardown.
 * FontRenderTest adds a renderer that StartRenderer must create before any font needs an owner.
 * TextItemTest starts a show and links text fields into slides.
 */
#include "FontTesting.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace FONT_TESTS {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberationSansRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kLiberationSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// Sixteen rows of one byte each, high bit leftmost, for a 7 by 16 glyph.
const uint8_t kBdfGlyphA[16] = {0x00, 0x10, 0x28, 0x28, 0x44, 0x44, 0x82, 0xFE,
                                0x82, 0x82, 0x82, 0x82, 0x00, 0x00, 0x00, 0x00};

namespace {

const uint8_t kBdfGlyphB[16] = {0x00, 0xFC, 0x82, 0x82, 0x82, 0xFC, 0x82, 0x82,
                                0x82, 0x82, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x00};

std::string BdfGlyph(const char* name, int code, const uint8_t* rows)
{
    std::string text = std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
                       "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 7 16 0 -4\nBITMAP\n";
    // Room for two hex digits, a newline and the terminator.
    char hex[4];
    for (int r = 0; r < 16; ++r) {
        std::snprintf(hex, sizeof hex, "%02X\n", rows[r]);
        text += hex;
    }
    return text + "ENDCHAR\n";
}

// The table record of `tag` in the sfnt table directory.
size_t TableRecord(const std::vector<uint8_t>& font, const char* tag)
{
    // The sfnt table count is the big-endian 16-bit value at bytes 4 and 5.
    const size_t count = size_t(font[4]) << 8 | font[5];
    for (size_t i = 0; i < count; ++i) {
        // Records are 16 bytes each and start after the 12-byte header, so 0 is free to mean not
        // found.
        const size_t record = 12 + 16 * i;
        if (record + 16 <= font.size() && std::memcmp(&font[record], tag, 4) == 0)
            return record;
    }
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

} // namespace

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing file still yields an empty vector, after recording a test failure.
    EXPECT_TRUE(file.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string BdfFont(bool withFamilyName)
{
    std::string text = "STARTFONT 2.1\nFONT -test-testbit-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                       "SIZE 16 75 75\nFONTBOUNDINGBOX 7 16 0 -4\n";
    text += withFamilyName ? "STARTPROPERTIES 5\nFAMILY_NAME \"Testbit\"\n" : "STARTPROPERTIES 4\n";
    text += "WEIGHT_NAME \"Medium\"\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 2\n";
    return text + BdfGlyph("A", 'A', kBdfGlyphA) + BdfGlyph("B", 'B', kBdfGlyphB) + "ENDFONT\n";
}

void SetSfntField16(std::vector<uint8_t>& font, const char* tag, uint32_t offset, uint16_t value)
{
    const size_t record = TableRecord(font, tag);
    if (record == 0)
        return;
    // The table's offset is the big-endian 32-bit value at bytes 8 to 11 of its record.
    const size_t table = size_t(font[record + 8]) << 24 | size_t(font[record + 9]) << 16 |
                         size_t(font[record + 10]) << 8 | font[record + 11];
    ASSERT_LT(table + offset + 1, font.size());
    // Written big-endian: 1000 becomes 0x03 then 0xE8.
    font[table + offset] = uint8_t(value >> 8);
    font[table + offset + 1] = uint8_t(value);
}

void RenameSfntTable(std::vector<uint8_t>& font, const char* tag, const char* newTag)
{
    const size_t record = TableRecord(font, tag);
    // With its tag renamed, the table is no longer found under its old name.
    if (record != 0)
        std::memcpy(&font[record], newTag, 4);
}

void FontSystemTest::TearDown()
{
    // The folder override is dropped before Reset shuts the font system down.
    Folders.reset();
    Reset();
}

void FontSystemTest::Reset()
{
    FONTSYSTEM::Shutdown();
    FONTSYSTEM::PackageFaces.clear();
    // Package faces and their bytes outlive Shutdown, so they are cleared here to keep tests
    // apart.
    FONTSYSTEM::PackageFontBytes.clear();
}

void FontSystemTest::UseFontFolders(const std::vector<std::string>& folders)
{
    // The old override is released before the new one is made, so the two never exist at once.
    Folders.reset();
    Folders = std::make_unique<ScopedFontFolders>(folders);
}

void FontSystemTest::OpenPackage(const TESTS::PACKAGE_WRITER& package, const std::string& name)
{
    package.Save(Temp / name);
    Root.OpenPackage(Temp / name);
}

void FontRenderTest::SetUp()
{
    FontSystemTest::SetUp();
    // A fixed 1024 by 768 desktop mode for the headless adapter.
    Overrides.desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
}

void FontRenderTest::StartRenderer()
{
    // The overrides are in place before the owner initializes, so the device reads the adjusted
    // caps and mode.
    Scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(Overrides);
    Owner = std::make_unique<TESTS::RENDER_OWNER>();
    ASSERT_TRUE(Owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 64)));
}

void FontRenderTest::TearDown()
{
    // The font system is torn down before the renderer owner and the overrides go away.
    FontSystemTest::TearDown();
    Owner.reset();
    Scoped.reset();
}

void TextItemTest::SetUp()
{
    FontSystemTest::SetUp();
    UseFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"});
    FONTSYSTEM::Init();
    App = std::make_unique<TESTS::NODE_TEST_APP>();
    ASSERT_TRUE(App->StartShow(kSide, kSide));
}

void TextItemTest::TearDown()
{
    for (REF_PTR<GAME::NODE>& item : items)
        item->ReleaseResources();
    items.clear();
    App.reset();
    FontSystemTest::TearDown();
}

GAME::TEXT_EDIT_NODE* TextItemTest::LinkField(GAME::SLIDE_NODE& slide, const std::u16string& text,
                                              const FIELD_LOOK& look, bool focused)
{
    GAME::TEXT_EDIT_NODE* field =
        Keep(new GAME::TEXT_EDIT_NODE("field", look.Family, look.Style, false, false, look.Size, look.Width,
                                      look.Height, look.HAlign, look.VAlign, look.Color, 0.0f, 0.0f, App.get(), false,
                                      0.0f, 0.0f, 0.0f, focused));
    // An empty field only has its cursor moved to the end; any other text is set.
    if (text.empty())
        field->MoveCursorToEnd();
    else
        field->SetText(text);
    slide.Content->Link(field);
    return field;
}

void TextItemTest::PixelOf(const GAME::NODE& item, float x, float z, int32_t& column, int32_t& row)
{
    // The show's centre is pixel kSide / 2 and z grows upward, so z is subtracted for the row;
    // adding 0.5 before truncation rounds to the nearest pixel for non-negative results.
    column = int32_t(kSide / 2 + item.GetPosition().x + x + 0.5f);
    row = int32_t(kSide / 2 - item.GetPosition().z - z + 0.5f);
}

std::vector<int> GlyphQuadAlphas(const GAME::TEXT_NODE& text)
{
    std::vector<int> alphas;
    const std::vector<GAME::TEXT_VERTEX>& vertices = text.TextLayout.Vertices;
    // The alpha comes from the top byte of the first vertex colour of each quad.
    for (size_t at = 0; at < vertices.size(); at += 6) // six vertices a glyph quad
        alphas.push_back(int(vertices[at].Color >> 24));
    return alphas;
}

} // namespace FONT_TESTS
