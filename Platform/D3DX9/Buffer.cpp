/*
 * Buffer keeps a byte vector sized at construction and copies caller data into it when given; with
 * no data, as from D3DXCreateBuffer, the bytes stay zero.
 */
#include "Platform/D3DX9/Buffer.h"

#include <cstring>

namespace D3DX9 {

Buffer::Buffer(const void* data, size_t bytes) : bytes_(bytes) {
  if (data && bytes) std::memcpy(bytes_.data(), data, bytes);
}

Buffer* Buffer::FromText(const std::string& text) { return new Buffer(text.c_str(), text.size() + 1); }

}  // namespace D3DX9

HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
  if (!ppBuffer) return D3DERR_INVALIDCALL;
  *ppBuffer = new D3DX9::Buffer(nullptr, NumBytes);
  return D3D_OK;
}
