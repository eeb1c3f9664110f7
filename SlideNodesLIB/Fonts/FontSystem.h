// FONTSYSTEM: the process-wide registry of the font faces that texts may use, and the owner of
// the one FreeType library.
//
// Two kinds of faces: the package's, every entry whose name contains "fonts/", held in memory,
// and the installed ones, found by a scan of the platform's font folders and kept as file paths.
// Each is registered under the family and style names FreeType reports. A font asks for a face
// by family and style: the package's face first, then the installed one, then the installed
// "Arial" "Regular".
//
// After the scan two aliases keep presentations made for Windows readable: a family without a
// "Regular" style gets its "Book" face under that name too (DejaVu calls its regular style
// "Book"), and when no "Arial" is installed the "Liberation Sans" styles, which have Arial's
// metrics, are registered as "Arial".
//
// FreeType reads a memory face in place and every face belongs to its library, so each opened
// face holds the bytes and the library it came from (OPENED_FACE): neither a later
// LoadPackageFonts nor Shutdown pulls them from under a font that is still alive.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace VFS {
class ROOT;
}

// Family name -> style name -> file path (installed faces) or package entry name.
using FONT_REGISTRY = std::map<std::string, std::map<std::string, std::string>>;
using FONT_BYTES = std::shared_ptr<const std::vector<uint8_t>>;
using FONT_LIBRARY = std::shared_ptr<FT_LibraryRec_>;

// A face opened for a font, with what it reads from. Face is the caller's, to be released with
// FT_Done_Face while Library is still held.
struct OPENED_FACE {
    FT_FaceRec_* Face = nullptr;
    std::string Source; // the path or package entry it was opened from
    FONT_LIBRARY Library;
    FONT_BYTES Bytes; // null for an installed face
};

class FONTSYSTEM {
public:
    // Forgets the installed faces, starts FreeType unless it runs already, then scans the font
    // folders. A FreeType that cannot start is the fatal error "Couldn't initialize Freetype
    // library!".
    static void Init();
    // Registers the faces of the package's entries whose names contain "fonts/", last entry
    // first, so that of two faces with the same names the entry nearer the package's start wins.
    // Entries FreeType refuses, or that name no family or style, are skipped silently; the bytes
    // of every entry read stay.
    static void LoadPackageFonts(VFS::ROOT& root);
    // Forgets the installed faces and lets go of the library; faces still open keep it alive
    // until they close. Package faces and their bytes stay.
    static void Shutdown();

    // The value stored under family and style, or an empty text; never inserts.
    static const std::string& FindFace(const FONT_REGISTRY& registry, const std::string& family,
                                       const std::string& style);
    // Open a face, or end in the fatal error "Font format is unsupported: %s" (FreeType's
    // unknown-format error) or "File couldn't be read: %s" (any other), naming the path or entry.
    static FT_FaceRec_* OpenFace(const std::string& path);
    static FT_FaceRec_* OpenMemoryFace(const std::string& entry);
    // The face for a font of this family and style, chosen as described above; the fatal errors
    // of OpenFace when none opens. When not even "Arial" "Regular" is installed the fatal error
    // "File couldn't be read: " goes on to name the family and style asked for.
    static OPENED_FACE OpenFaceFor(const std::string& family, const std::string& style);

    static FONT_LIBRARY Library; // null before Init and after Shutdown
    static FONT_REGISTRY SystemFaces;
    static FONT_REGISTRY PackageFaces;
    // Every entry LoadPackageFonts read, font or not.
    static std::unordered_map<std::string, FONT_BYTES> PackageFontBytes;

private:
    static void ScanSystemFonts();
    static void AddSystemAliases();
};
