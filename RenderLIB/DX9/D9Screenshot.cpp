// Screenshots and the read-back of the back buffer.
//
// Direct3D 9 captures the whole desktop with GetFrontBufferData. Our device has no desktop to
// read: its capture is a display-mode-sized image holding the frame presented last at the
// window's place (at the top left without a window), black elsewhere.

#include <cstdio>

#include "Core/NewBug/NewBug.h"
#include "Core/Vfs/DiskFallback.h"
#include "Platform/Win32/Files.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9ReadBack.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {

int32_t D9RENDER::ScreenshotNumber = 0;
std::string D9RENDER::ScreenshotName;

namespace {

constexpr int32_t kMaxScreenshotNumber = 15000;
constexpr size_t kTargaHeaderSize = 18;

bool FileExists(const std::string& name)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::string ScreenshotFileName(int32_t number)
{
    char name[64];
    std::snprintf(name, sizeof name, "screenshots//ss%06d.tga", number);
    return name;
}

void PutU16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The TARGA header's sizes are 16-bit and the pixels must cover the image.
bool FitsTarga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    return pixels.size() >= static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// The capture of the frame presented last at the display mode's size (given back in mode);
// false when there is none to write.
bool CaptureFrontBuffer(IDirect3DDevice9* device, std::vector<uint32_t>& pixels, D3DDISPLAYMODE& mode)
{
    HRESULT result = device->GetDisplayMode(0, &mode);
    if (FAILED(result)) {
        LogFailedCall("pD3DDevice->GetDisplayMode(0, &mode)", result);
        return false;
    }
    pixels.resize(static_cast<size_t>(mode.Width) * mode.Height);

    IDirect3DSurface9* surface = nullptr;
    result = device->CreateOffscreenPlainSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                 &surface, nullptr);
    if (FAILED(result)) {
        LogFailedCall("pD3DDevice->CreateOffscreenPlainSurface(W, H, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pSurface, NULL)",
                      result);
        return false;
    }
    bool captured = false;
    result = device->GetFrontBufferData(0, surface);
    if (FAILED(result)) {
        LogFailedCall("pD3DDevice->GetFrontBufferData(0, pSurface)", result);
    } else {
        D3DLOCKED_RECT locked = {};
        result = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        if (FAILED(result) || !locked.pBits) {
            LogFailedCall("pSurface->LockRect(&locked, NULL, D3DLOCK_READONLY)", result);
        } else {
            captured = HasReadableRows(mode.Format);
            if (captured)
                CopyLockedRows(locked, mode.Width, mode.Height, pixels.data());
            surface->UnlockRect();
        }
    }
    surface->Release();
    return captured;
}

} // namespace

void D9RENDER::SaveScreenshot()
{
    D3DDISPLAYMODE mode = {};
    if (!CaptureFrontBuffer(pD3DDevice, ScreenshotPixels, mode))
        return;

    ScreenshotName = ScreenshotFileName(ScreenshotNumber);
    while (FileExists(ScreenshotName)) {
        ++ScreenshotNumber;
        if (ScreenshotNumber > kMaxScreenshotNumber) {
            LOG_ERROR("%s: too many screenshots\n", ScreenshotName.c_str());
            ScreenshotNumber = 0;
            return;
        }
        ScreenshotName = ScreenshotFileName(ScreenshotNumber);
    }
    ++ScreenshotNumber;
    WriteTarga(static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height), ScreenshotPixels, ScreenshotName);
}

void D9RENDER::WriteTarga(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, const std::string& path)
{
    if (!FitsTarga(width, height, pixels)) {
        LOG_ERROR("%s: WriteTarga() failed\n", path.c_str());
        return;
    }
    // One buffer for the whole process: screenshots come one at a time and are all the same size.
    static std::vector<uint8_t> file;
    file.assign(kTargaHeaderSize + static_cast<size_t>(width) * 3 * static_cast<size_t>(height), 0);
    uint8_t* header = file.data();
    header[2] = 2;  // uncompressed true colour
    PutU16(header + 12, static_cast<uint32_t>(width));
    PutU16(header + 14, static_cast<uint32_t>(height));
    header[16] = 24;
    uint8_t* out = file.data() + kTargaHeaderSize;
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<uint8_t>(row[x]);        // blue
            out[1] = static_cast<uint8_t>(row[x] >> 8);   // green
            out[2] = static_cast<uint8_t>(row[x] >> 16);  // red
        }
    }
    // The current folder may be a presentation's, with a "screenshots" link that leads elsewhere
    // or a link in place of the next free name: the write stays inside it and never follows one.
    if (VFS::WriteFileBelow("", path, file) != VFS::DISK_WRITE::WRITTEN) {
        LOG_ERROR("%s: WriteTarga() failed\n", path.c_str());
        return;
    }
    LOG_INFO("%s: written: Truevision TARGA, %dx%d (24-bit true color)\n", path.c_str(), width, height);
}

// Nothing in the player reads the screen back; it is kept for tools. The caller's vector is made
// large enough for the back buffer rather than trusted to be.
bool D9RENDER::ReadScreen(std::vector<uint32_t>& pixels, int32_t, int32_t)
{
    D3DSURFACE_DESC desc = {};
    if (!pBackBuffer || FAILED(pBackBuffer->GetDesc(&desc)))
        return false;
    D3DLOCKED_RECT locked = {};
    if (FAILED(pBackBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits)
        return false;
    const bool copyable = HasReadableRows(desc.Format);
    if (copyable) {
        const size_t needed = static_cast<size_t>(desc.Width) * desc.Height;
        if (pixels.size() < needed)
            pixels.resize(needed);
        CopyLockedRows(locked, desc.Width, desc.Height, pixels.data());
    }
    pBackBuffer->UnlockRect();
    return copyable;
}

} // namespace RENDER
