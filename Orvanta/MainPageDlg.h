// GAME::MAIN_PAGE_DLG: the "Presentation" page of the start dialog (resource 103). "Open" picks
// a package with the open-file dialog; the page then shows the package's preview picture
// ("desc\desc.bmp") and description ("desc\desc.txt") and enables "Show" and "Close". "Show"
// starts the show through the responder; "Close" forgets the choice (the package stays open in
// the application).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameLIB/Window/BaseDlg.h"
#include "Platform/Win32/WinGdi.h"

namespace GAME {

class GAME_APPLICATION;
class MAIN_PAGE_RESPONDER;

class MAIN_PAGE_DLG : public MT_CORE::BASE_DLG {
public:
    explicit MAIN_PAGE_DLG(GAME_APPLICATION& application);
    // Deletes the preview when the window did not (its window was never made).
    ~MAIN_PAGE_DLG() override;

    INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Takes the package folder (with its closing '/') and file name: logs
    // "Open Path %s  FileName %s\n", enables "Show" and "Close", titles the main dialog
    // "<file name> - Velmora Player", has the responder open the package, and shows the preview.
    // A file that is no playable package is refused in a message box that says why, and the
    // page keeps what it had (false).
    bool SetPresentation(const std::string& folder, const std::string& fileName);

    std::string Folder;   // the package's folder, with its closing '/'
    std::string FileName; // the package's file name
    int32_t nTextureQuality = 2;
    HBITMAP hPreview = nullptr; // the preview picture, or none
    GAME_APPLICATION* pApplication;
    MAIN_PAGE_RESPONDER* pResponder = nullptr;
    HWND hMainDlg = nullptr;

private:
    void Open();
    void Close();
    void Paint();
    // Deletes the picture, empties the description and has the page drawn again.
    void ClearPreview();
    void LoadPreview();
    // The desc file through the application's file access (the package, else beside it), else
    // from the package's folder on disk; false when neither has it.
    bool ReadDescFile(const std::string& name, std::vector<uint8_t>& bytes) const;
};

} // namespace GAME
