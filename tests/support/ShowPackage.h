// A presentation package for the player's tests, written into a folder of its own: a start
// script whose Initialize logs each step it is called with ("SCRIPT MESSAGE: step <n>"), an
// optional video-settings script, and optional loading-screen images
// (solid JPEG pictures of the given sizes), and further files.
//
//   TESTS::SHOW_PACKAGE show;
//   show.VideoSettings = "SetScreenSize(64, 48) RunDialogShow(false)";
//   show.Splash = {40, 20, 0xFF0000};
//   const std::string path = show.Write();      // <folder>/show.qsx
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/ImageWriters.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"

namespace TESTS {

struct SOLID_PICTURE {
    uint32_t Width = 0; // 0: no picture
    uint32_t Height = 0;
    uint32_t Color = 0; // 0xRRGGBB
};

inline std::vector<uint8_t> SolidJpeg(const SOLID_PICTURE& picture)
{
    const std::vector<uint32_t> pixels(size_t(picture.Width) * picture.Height, 0xFF000000u | picture.Color);
    return WriteJpeg(picture.Width, picture.Height, JPEG_COLOURS::RGB, RgbSamplesOf(pixels));
}

struct SHOW_PACKAGE {
    std::string VideoSettings; // scripts\videosettings.lua
    std::string InitScript = "function Initialize(s) PrintMessage('step ' .. s) end";
    SOLID_PICTURE Splash;
    SOLID_PICTURE LoadBar;
    SOLID_PICTURE LoadBarBackground;
    std::map<std::string, std::vector<uint8_t>> Files; // further entries by name
    TEMP_FOLDER Folder;

    std::string Write(const std::string& fileName = "show.qsx")
    {
        PACKAGE_WRITER package;
        package.Add("scripts\\init.lua", BytesOf(InitScript));
        if (!VideoSettings.empty())
            package.Add("scripts\\videosettings.lua", BytesOf(VideoSettings));
        const std::pair<const char*, const SOLID_PICTURE*> pictures[] = {
            {"Splash.jpg", &Splash}, {"Loadbar.jpg", &LoadBar}, {"LoadbarBG.jpg", &LoadBarBackground}};
        for (const auto& [name, picture] : pictures)
            if (picture->Width > 0)
                package.Add(name, SolidJpeg(*picture));
        for (const auto& [name, bytes] : Files)
            package.Add(name, bytes);
        package.AddCentralDirectory();
        return Folder.WriteFile(fileName, package.Bytes());
    }
};

} // namespace TESTS
