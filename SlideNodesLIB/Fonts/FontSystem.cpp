/*
 * Keeps two registries that map a family and style to where a face can be opened from, and opens
 * faces from them. Init starts the shared FreeType library and scans installed font files, opening
 * each only long enough to read its names. LoadPackageFonts reads package entries into shared byte
 * buffers and registers their faces too. OpenFaceFor then opens a fresh face, trying the package
 * first, then installed faces, then installed "Arial" "Regular". It hands back copies of the
 * library and the bytes with the face. Both of these calls use Library.get(), so Init has to run
 * first.
 */
#include "SlideNodesLIB/Fonts/FontSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Platform/Win32/FontFolders.h"
#include "vfs/Root.h"

FONT_LIBRARY FONTSYSTEM::Library;
FONT_REGISTRY FONTSYSTEM::SystemFaces;
FONT_REGISTRY FONTSYSTEM::PackageFaces;
std::unordered_map<std::string, FONT_BYTES> FONTSYSTEM::PackageFontBytes;

namespace {

// The installed files the scan offers to FreeType.
bool IsFontFileName(const std::string& path)
{
    return WildcardMatchNoCase("*.ttf", path.c_str()) || WildcardMatchNoCase("*.otf", path.c_str()) ||
           WildcardMatchNoCase("*.ffs", path.c_str());
}

bool HasName(const char* name)
{
    // FreeType may leave family_name or style_name null; an empty name counts the same as none.
    return name != nullptr && name[0] != 0;
}

// Registers an opened face under its family and style, replacing an earlier face of the same
// names, and closes it. A face that names no family or style cannot be asked for and is skipped.
void RegisterAndClose(FT_Face face, FONT_REGISTRY& registry, const std::string& value)
{
    // operator[] makes the family's map on its first face, so a later face with the same family
    // and style replaces the earlier value.
    if (HasName(face->family_name) && HasName(face->style_name))
        registry[face->family_name][face->style_name] = value;
    // The face is only needed for its names and is closed whether or not it was registered, so a
    // scan leaves no face open.
    FT_Done_Face(face);
}

// Only FreeType's unknown-format code gets its own message; every other code reads as unreadable,
// including the FT_Err_Cannot_Open_Resource that OpenMemoryFace passes in.
[[noreturn]] void FailToOpen(FT_Error error, const std::string& name)
{
    if (error == FT_Err_Unknown_File_Format)
        FATAL("Font format is unsupported: %s", name.c_str());
    FATAL("File couldn't be read: %s", name.c_str());
}

} // namespace

void FONTSYSTEM::Init()
{
    // Only installed faces are forgotten; PackageFaces and PackageFontBytes outlive a second Init.
    SystemFaces.clear();
    if (!Library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            FATAL("Couldn't initialize Freetype library!");
        // The deleter runs when the last copy goes, this static one or any OPENED_FACE's, so
        // FT_Done_FreeType waits for fonts still open.
        Library = FONT_LIBRARY(library, [](FT_Library dying) { FT_Done_FreeType(dying); });
    }
    ScanSystemFonts();
}

void FONTSYSTEM::ScanSystemFonts()
{
    for (const std::string& folder : GetFontFolders()) {
        for (const std::string& path : ListFontFiles(folder)) {
            if (!IsFontFileName(path))
                continue;
            FT_Face face = nullptr;
            // Only face index 0 is opened, so a collection file registers its first face; files
            // FreeType refuses are skipped.
            if (FT_New_Face(Library.get(), path.c_str(), 0, &face) == 0)
                RegisterAndClose(face, SystemFaces, path);
        }
    }
    AddSystemAliases();
}

void FONTSYSTEM::AddSystemAliases()
{
    for (auto& [family, styles] : SystemFaces) {
        // For example, a family with "Book" and "Bold" but no "Regular" also gets "Regular"
        // pointing at the Book file; an existing "Regular" is kept.
        const auto book = styles.find("Book");
        if (book != styles.end() && styles.count("Regular") == 0)
            styles["Regular"] = book->second;
    }
    const auto liberation = SystemFaces.find("Liberation Sans");
    // The whole style map is copied, so "Arial" "Bold" finds the Liberation Sans bold file when
    // that style was registered.
    if (SystemFaces.count("Arial") == 0 && liberation != SystemFaces.end())
        SystemFaces["Arial"] = liberation->second;
}

void FONTSYSTEM::LoadPackageFonts(VFS::ROOT& root)
{
    std::vector<std::string> names;
    root.FindEntries("fonts/", names);
    for (const std::string& name : names) {
        // A face opened from the bytes of an earlier read keeps those bytes; the registry gets new ones.
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        root.ReadFileBytes(name, *bytes);
        // Stored even when empty or not a font; OpenMemoryFace later refuses a missing or empty
        // buffer.
        PackageFontBytes[name] = bytes;
        if (bytes->empty())
            continue;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(Library.get(), bytes->data(), FT_Long(bytes->size()), 0, &face) == 0)
            RegisterAndClose(face, PackageFaces, name);
    }
}

void FONTSYSTEM::Shutdown()
{
    SystemFaces.clear();
    Library.reset();
}

const std::string& FONTSYSTEM::FindFace(const FONT_REGISTRY& registry, const std::string& family,
                                        const std::string& style)
{
    // A static empty string keeps the returned reference valid; callers test it with empty().
    static const std::string none;
    const auto styles = registry.find(family);
    if (styles == registry.end())
        return none;
    const auto found = styles->second.find(style);
    return found == styles->second.end() ? none : found->second;
}

FT_FaceRec_* FONTSYSTEM::OpenFace(const std::string& path)
{
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(Library.get(), path.c_str(), 0, &face);
    if (error != 0)
        FailToOpen(error, path);
    return face;
}

FT_FaceRec_* FONTSYSTEM::OpenMemoryFace(const std::string& entry)
{
    const auto bytes = PackageFontBytes.find(entry);
    if (bytes == PackageFontBytes.end() || !bytes->second || bytes->second->empty())
        FailToOpen(FT_Err_Cannot_Open_Resource, entry);
    FT_Face face = nullptr;
    // FreeType reads this buffer in place, so it must live as long as the face; OpenFaceFor puts a
    // copy of the shared pointer into Bytes.
    const FT_Error error =
        FT_New_Memory_Face(Library.get(), bytes->second->data(), FT_Long(bytes->second->size()), 0, &face);
    if (error != 0)
        FailToOpen(error, entry);
    return face;
}

OPENED_FACE FONTSYSTEM::OpenFaceFor(const std::string& family, const std::string& style)
{
    OPENED_FACE opened;
    opened.Library = Library;
    opened.Source = FindFace(PackageFaces, family, style);
    if (!opened.Source.empty()) {
        opened.Face = OpenMemoryFace(opened.Source);
        opened.Bytes = PackageFontBytes[opened.Source];
        return opened;
    }
    opened.Source = FindFace(SystemFaces, family, style);
    if (opened.Source.empty())
        opened.Source = FindFace(SystemFaces, "Arial", "Regular");
    // Nothing to open at all: the report says what was asked for instead of an empty path.
    if (opened.Source.empty())
        FATAL("File couldn't be read: no font face \"%s\" \"%s\" in the package or installed, and no \"Arial\" "
              "\"Regular\" face is installed either",
              family.c_str(), style.c_str());
    opened.Face = OpenFace(opened.Source);
    return opened;
}
