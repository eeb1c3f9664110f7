/*
 * Runs the Presentation page. Open takes a path from the open-file dialog, splits it at the
 * file-name offset and hands both parts to SetPresentation. SetPresentation checks the package,
 * stores the choice, enables Show and Close, retitles the main dialog, has the responder open the
 * package and loads the preview. The preview picture and description are read first through the
 * application's file access, then from the package folder on disk. The picture becomes an HBITMAP
 * that Paint copies onto the page unscaled. The page owns hPreview, which is deleted by
 * ClearPreview, on WM_DESTROY, or by the destructor when neither ran.
 */
#include "Orvanta/MainPageDlg.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "Core/NewBug/NewBug.h"
#include "GameLIB/GameApplication.h"
#include "Orvanta/PackageCheck.h"
#include "Orvanta/PageResponders.h"
#include "Orvanta/Startup.h"
#include "Platform/Win32/CommDlg.h"
#include "Platform/Win32/MessageBox.h"

namespace GAME {
namespace {

constexpr int IDC_OPEN = 1005;
constexpr int IDC_CLOSE = 1007;
constexpr int IDC_SHOW = 1014;
constexpr int IDC_DESCRIPTION = 1019;
constexpr int kPreviewX = 3;
constexpr int kPreviewY = 58;
// Linux paths run longer than Windows' 260 characters.
constexpr DWORD kPathBufferSize = 4096;

// Both names use backslashes. They go to the application's file access unchanged, and ReadDescFile
// turns them into '/' only for the disk path.
const char kPreviewName[] = "desc\\desc.bmp";
const char kDescriptionName[] = "desc\\desc.txt";

// An empty file still returns true with no bytes, so callers also test for emptiness.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The preview is decoded by the bounds-checked BMP reader (a file it refuses, which it reports
// in one line, shows no picture); the picture's rows come out top first, as CreateBitmap wants
// them.
HBITMAP DecodePreview(const std::vector<uint8_t>& bytes)
{
    BITMAPIO::BITMAP_FILE_FORMAT* reader = nullptr;
    // If several readers match the extension, the last one in the list is used.
    for (BITMAPIO::BITMAP_FILE_FORMAT* candidate : BITMAPIO::ReaderList())
        if (BITMAPIO::MatchesExtension(*candidate, "desc.bmp"))
            reader = candidate;
    if (!reader) {
        LOG_ERROR("%s: no BMP reader\n", kPreviewName);
        return nullptr;
    }
    BITMAP_STORAGE image;
    if (!reader->Read(kPreviewName, bytes, image))
        return nullptr;
    // One plane at 32 bits per pixel, so CreateBitmap reads Width * Height * 4 bytes from Pixels.
    // For example, 200 x 100 reads 80000 bytes. It copies them, so image may go out of scope.
    return CreateBitmap(int(image.Width), int(image.Height), 1, 32, image.Pixels.data());
}

} // namespace

MAIN_PAGE_DLG::MAIN_PAGE_DLG(GAME_APPLICATION& application) : pApplication(&application) {}

MAIN_PAGE_DLG::~MAIN_PAGE_DLG()
{
    if (hPreview)
        DeleteObject(hPreview);
}

INT_PTR MAIN_PAGE_DLG::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COMMAND:
        // Only notification code 0 (a click) acts.
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDC_OPEN)
            Open();
        else if (LOWORD(wParam) == IDC_CLOSE)
            Close();
        else if (LOWORD(wParam) == IDC_SHOW && pResponder)
            pResponder->StartShow(nTextureQuality); // may delete this page
        break;
    case WM_PAINT:
        Paint();
        break;
    case WM_DESTROY:
        if (hPreview)
            DeleteObject(hPreview);
        // Nulled so that the destructor does not delete the bitmap a second time.
        hPreview = nullptr;
        break;
    default:
        break;
    }
    return 0;
}

void MAIN_PAGE_DLG::Open()
{
    // The zero-filled buffer makes the dialog start with no file name.
    std::vector<char> path(kPathBufferSize, 0);
    const std::string initialFolder = MT_CORE::GetExeFolder();
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hWnd;
    // Name and pattern strings come in pairs. The literal's own terminator supplies the second
    // zero that ends the list.
    ofn.lpstrFilter = "Presentation Files (*.qsx)\0*.qsx\0All Files\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrInitialDir = initialFolder.c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancelling or an error leaves the current choice untouched.
    if (!GetOpenFileNameA(&ofn))
        return;
    const std::string chosen = path.data();
    // nFileOffset indexes the name's first character. For "C:\shows\demo.qsx" the offset is 9,
    // giving the folder "C:\shows\" with its closing separator and the name "demo.qsx".
    SetPresentation(chosen.substr(0, ofn.nFileOffset), chosen.substr(ofn.nFileOffset));
}

void MAIN_PAGE_DLG::Close()
{
    Folder.clear();
    FileName.clear();
    // The responder is not told, so the package stays open in the application.
    EnableWindow(GetDlgItem(hWnd, IDC_SHOW), FALSE);
    EnableWindow(GetDlgItem(hWnd, IDC_CLOSE), FALSE);
    SetWindowTextA(hMainDlg, AppTitle);
    ClearPreview();
}

bool MAIN_PAGE_DLG::SetPresentation(const std::string& folder, const std::string& fileName)
{
    // A non-empty problem text refuses the file before any member changes.
    const std::string problem = PackageProblem(folder + fileName);
    if (!problem.empty()) {
        // Before the main dialog's handle is set, the page itself owns the message box.
        MessageBoxA(hMainDlg ? hMainDlg : hWnd, PackageRefusal(folder + fileName, problem).c_str(),
                    PackageRefusalCaption, MB_ICONERROR);
        return false;
    }
    Folder = folder;
    FileName = fileName;
    LOG_INFO("Open Path %s  FileName %s\n", Folder.c_str(), FileName.c_str());
    EnableWindow(GetDlgItem(hWnd, IDC_SHOW), TRUE);
    EnableWindow(GetDlgItem(hWnd, IDC_CLOSE), TRUE);
    SetWindowTextA(hMainDlg, (FileName + " - " + AppTitle).c_str());
    // The package is opened before LoadPreview, so the application's file access can find the desc
    // files inside it.
    if (pResponder)
        pResponder->OnOpen(Folder + FileName);
    LoadPreview();
    return true;
}

void MAIN_PAGE_DLG::ClearPreview()
{
    if (hPreview)
        DeleteObject(hPreview);
    hPreview = nullptr;
    SetDlgItemTextA(hWnd, IDC_DESCRIPTION, "");
    InvalidateRect(hWnd, nullptr, TRUE);
}

bool MAIN_PAGE_DLG::ReadDescFile(const std::string& name, std::vector<uint8_t>& bytes) const
{
    if (pApplication->Root.ReadFileBytes(name, bytes) && !bytes.empty())
        return true;
    // The whole path is converted, folder included. "/shows/" + "desc\desc.bmp" becomes
    // "/shows/desc/desc.bmp".
    std::string onDisk = Folder + name;
    for (char& c : onDisk)
        if (c == '\\')
            c = '/';
    return ReadDiskFile(onDisk, bytes) && !bytes.empty();
}

void MAIN_PAGE_DLG::LoadPreview()
{
    // Clearing first means a package with no preview or description shows none of the previous
    // one.
    ClearPreview();
    std::vector<uint8_t> bytes;
    if (ReadDescFile(kPreviewName, bytes))
        hPreview = DecodePreview(bytes);
    std::vector<uint8_t> text;
    if (ReadDescFile(kDescriptionName, text)) {
        // The file's bytes carry no terminator, so one is appended. Text after an embedded zero is
        // not shown.
        text.push_back(0);
        SetDlgItemTextA(hWnd, IDC_DESCRIPTION, reinterpret_cast<const char*>(text.data()));
    }
}

void MAIN_PAGE_DLG::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hWnd, &paint);
    if (hPreview) {
        HDC memory = CreateCompatibleDC(dc);
        SelectObject(memory, hPreview);
        BITMAP size;
        // The bitmap's own size is used, so the picture is drawn unscaled at 3, 58.
        GetObjectA(hPreview, sizeof(size), &size);
        BitBlt(dc, kPreviewX, kPreviewY, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        DeleteDC(memory);
    }
    EndPaint(hWnd, &paint);
}

} // namespace GAME
