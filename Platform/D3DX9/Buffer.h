#pragma once
// ID3DXBuffer: a block of bytes handed to the caller (byte code, compiler messages).

#include <string>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3DX9/d3dx9shader.h"

namespace D3DX9 {

class Buffer final : public D3D9::ComObject<ID3DXBuffer> {
 public:
  Buffer(const void* data, size_t bytes);
  // Text with a terminating zero, so the pointer can be printed as a C string.
  static Buffer* FromText(const std::string& text);

  LPVOID GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace D3DX9
