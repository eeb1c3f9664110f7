#pragma once
// The Media Foundation object interfaces the video exporter uses: attribute stores and media
// types, memory buffers and samples. Objects are counted through IUnknown; every creating call
// hands out one reference.

#include <cstdint>
#include <cstring>

#include "Platform/Win32/Unknown.h"
#include "Platform/Win32/Win32Types.h"

typedef uint32_t UINT32;
typedef uint64_t UINT64;
// Wide text of the platform is UTF-16.
typedef char16_t WCHAR;
typedef const WCHAR* LPCWSTR;

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
inline bool operator!=(const GUID& a, const GUID& b) { return !IsEqualGUID(a, b); }

enum MFVideoInterlaceMode {
  MFVideoInterlace_Unknown = 0,
  MFVideoInterlace_Progressive = 2,
};

// Typed values under GUID keys. A Get of a missing key fails with MF_E_ATTRIBUTENOTFOUND, of a
// key holding another type with MF_E_INVALIDTYPE.
struct IMFAttributes : IUnknown {
  virtual HRESULT GetUINT32(const GUID& key, UINT32* value) = 0;
  virtual HRESULT GetUINT64(const GUID& key, UINT64* value) = 0;
  virtual HRESULT GetGUID(const GUID& key, GUID* value) = 0;
  virtual HRESULT SetUINT32(const GUID& key, UINT32 value) = 0;
  virtual HRESULT SetUINT64(const GUID& key, UINT64 value) = 0;
  virtual HRESULT SetGUID(const GUID& key, const GUID& value) = 0;
};

struct IMFMediaType : IMFAttributes {};

// A block of memory with a maximum and a current length.
struct IMFMediaBuffer : IUnknown {
  virtual HRESULT Lock(BYTE** buffer, DWORD* maxLength, DWORD* currentLength) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetCurrentLength(DWORD* currentLength) = 0;
  // Fails with E_INVALIDARG above the maximum length.
  virtual HRESULT SetCurrentLength(DWORD currentLength) = 0;
  virtual HRESULT GetMaxLength(DWORD* maxLength) = 0;
};

// Buffers with a time and a duration in 100-nanosecond units.
struct IMFSample : IUnknown {
  virtual HRESULT AddBuffer(IMFMediaBuffer* buffer) = 0;
  virtual HRESULT GetBufferCount(DWORD* count) = 0;
  // The buffer gets one more reference for the caller.
  virtual HRESULT GetBufferByIndex(DWORD index, IMFMediaBuffer** buffer) = 0;
  virtual HRESULT SetSampleTime(LONGLONG time) = 0;
  virtual HRESULT GetSampleTime(LONGLONG* time) = 0;
  virtual HRESULT SetSampleDuration(LONGLONG duration) = 0;
  virtual HRESULT GetSampleDuration(LONGLONG* duration) = 0;
};
