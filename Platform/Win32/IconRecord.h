#pragma once
// Inside the Win32 library only: what an HICON points at.

#include <cstdint>
#include <vector>

struct HICON__ {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB words, row 0 at the top
};
