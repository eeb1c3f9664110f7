#pragma once
// The root of every COM-style interface of the platform layer (Direct3D 9, D3DX9).
// Objects live as long as someone holds a reference; Release returns the count left.

#include "Platform/Win32/Win32Types.h"

struct IUnknown {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Objects are destroyed through Release only.
  ~IUnknown() = default;
};
