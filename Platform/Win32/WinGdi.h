#pragma once
// The little of GDI a dialog needs to show a picture: 32-bit bitmaps, memory device contexts,
// BitBlt and painting. A window's WM_PAINT arrives while GTK draws the window; BeginPaint gives a
// device context that draws into that picture, below the window's controls.

#include "Platform/Win32/WinUser.h"

typedef void* HGDIOBJ;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

#define SRCCOPY 0x00CC0020

// Only one plane of 32 bits per pixel: rows top first, each pixel the little-endian word
// 0xXXRRGGBB (the top byte is not used). bits may be null (a black bitmap). Null for a size
// below 1 or above 16384.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// A bitmap still selected into a device context is not deleted (FALSE).
BOOL DeleteObject(HGDIOBJ object);
// Fills a BITMAP (bmBits null) for a bitmap; returns the bytes written, 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// A memory device context: BitBlt copies from the bitmap selected into it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a bitmap into a memory device context; returns the previous one.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// SRCCOPY from a memory device context to a window's (during painting) or another memory one.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// During WM_PAINT: the device context of the window's picture; outside it, one that draws
// nowhere.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Asks for the window to be drawn again (a WM_PAINT follows while GTK runs its events).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
