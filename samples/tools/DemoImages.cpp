// demo_images: draws the demo presentation's pictures into a folder, under the names the
// presentation uses ('/' between folders here; the packing step turns it into '\').
//
//   demo_images <output folder> <bold font file> <regular font file>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "Canvas.h"
#include "DemoArt.h"
#include "ImageFiles.h"
#include "TextPainter.h"

namespace {

using namespace SAMPLES;

// Write picks the writer from this value; the name's extension is never looked at, so the table
// must keep the two matching.
enum class FILE_KIND { JPEG, PNG, BMP };

// One output file. name is relative to the output folder and may contain subfolders; draw receives
// both fonts even when the picture has no text.
struct PICTURE {
    const char* name;
    FILE_KIND kind;
    std::function<CANVAS(const FONTS&)> draw;
};

void Write(const PICTURE& picture, const FONTS& fonts, const std::filesystem::path& folder)
{
    std::filesystem::path path = folder / picture.name;
    // Creates the "desc" and "images" subfolders before their files are written, and leaves
    // existing folders alone; a failure throws std::filesystem::filesystem_error, which main
    // catches.
    std::filesystem::create_directories(path.parent_path());
    CANVAS canvas = picture.draw(fonts);
    switch (picture.kind) {
    case FILE_KIND::JPEG:
        WriteJpeg(canvas, path.string());
        break;
    case FILE_KIND::PNG:
        WritePng(canvas, path.string());
        break;
    case FILE_KIND::BMP:
        WriteBmp24(canvas, path.string());
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 when a font or a file fails, 0 when every picture has been
    // written.
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo_images <output folder> <bold font file> <regular font file>\n");
        return 2;
    }
    // Adapts a drawing that takes no arguments to the table's FONTS signature, so text-free
    // pictures can share the table with Splash, Preview and NextButton.
    auto plain = [](CANVAS (*draw)()) { return [draw](const FONTS&) { return draw(); }; };
    const PICTURE pictures[] = {
        {"Splash.jpg", FILE_KIND::JPEG, Splash},
        {"LoadbarBG.jpg", FILE_KIND::JPEG, plain(LoadbarBackground)},
        {"Loadbar.jpg", FILE_KIND::JPEG, plain(Loadbar)},
        {"desc/desc.bmp", FILE_KIND::BMP, Preview},
        {"images/title_bg.jpg", FILE_KIND::JPEG, plain(TitleBackground)},
        {"images/stage_bg.jpg", FILE_KIND::JPEG, plain(StageBackground)},
        {"images/finale_bg.jpg", FILE_KIND::JPEG, plain(FinaleBackground)},
        {"images/landscape.jpg", FILE_KIND::JPEG, plain(Landscape)},
        {"images/chart.png", FILE_KIND::PNG, plain(Chart)},
        {"images/planet.png", FILE_KIND::PNG, plain(Planet)},
        {"images/button_next.png", FILE_KIND::PNG, NextButton},
    };
    try {
        // A font that cannot be opened throws before any file is written.
        TEXT_PAINTER bold(argv[2]);
        TEXT_PAINTER regular(argv[3]);
        const FONTS fonts{bold, regular};
        // Files are written in table order. The first exception stops the rest and leaves earlier
        // files in place; a libjpeg error ends the process inside WriteJpeg and never reaches this
        // catch.
        for (const PICTURE& picture : pictures)
            Write(picture, fonts, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_images: %s\n", error.what());
        return 1;
    }
    return 0;
}
