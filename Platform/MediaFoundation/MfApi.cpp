/*
 * Implements the Media Foundation entry points this layer offers: it defines the attribute keys
 * and subtype GUIDs, creates media types, buffers and samples each with one reference handed to
 * the caller, copies images row by row, and packs two 32-bit halves into one UINT64 attribute for
 * sizes and ratios. Start-up and shutdown do nothing. Failures found here record their reason
 * through Refuse.
 */
#include <cstring>
#include <new>

#include "Platform/MediaFoundation/ErrorText.h"
#include "Platform/MediaFoundation/MediaType.h"
#include "Platform/MediaFoundation/MemoryBuffer.h"
#include "Platform/MediaFoundation/Sample.h"
#include "Platform/MediaFoundation/mfapi.h"

namespace {

// Keys are this layer's own: nothing stores them outside the process.
constexpr GUID Key(DWORD number) {
  // Keys differ only in the low bits of the first field, so distinct numbers up to 0xFFFF give
  // distinct keys.
  return GUID{0x4D460000u | number, 0x4F52, 0x5641, {0x4E, 0x54, 0x41, 0x4D, 0x46, 0x4B, 0x45, 0x59}};
}

// Media subtypes follow the usual four-character-code pattern.
constexpr GUID FourCC(DWORD code) {
  return GUID{code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

constexpr DWORD Code(char a, char b, char c, char d) {
  // The first character lands in the lowest byte and the last in the highest, as in Code('H', '2',
  // '6', '4').
  return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}

constexpr DWORD X8R8G8B8_FORMAT = 22;

// Pack(640, 480) is 640 × 2^32 + 480, which GetPacked splits back into 640 and 480.
UINT64 Pack(UINT32 high, UINT32 low) { return UINT64(high) << 32 | low; }

HRESULT GetPacked(IMFAttributes* attributes, const GUID& key, UINT32* high, UINT32* low) {
  if (!attributes || !high || !low) return MediaFoundation::Refuse(E_POINTER, "attribute read without a place");
  UINT64 packed = 0;
  // A missing or differently typed attribute passes its failure through and leaves both outputs
  // unchanged.
  const HRESULT hr = attributes->GetUINT64(key, &packed);
  if (FAILED(hr)) return hr;
  *high = static_cast<UINT32>(packed >> 32);
  *low = static_cast<UINT32>(packed);
  return S_OK;
}

}  // namespace

const GUID MF_MT_MAJOR_TYPE = Key(1);
const GUID MF_MT_SUBTYPE = Key(2);
const GUID MF_MT_AVG_BITRATE = Key(3);
const GUID MF_MT_INTERLACE_MODE = Key(4);
const GUID MF_MT_FRAME_SIZE = Key(5);
const GUID MF_MT_FRAME_RATE = Key(6);
const GUID MF_MT_PIXEL_ASPECT_RATIO = Key(7);

const GUID MFMediaType_Video = FourCC(Code('v', 'i', 'd', 's'));
const GUID MFVideoFormat_RGB32 = FourCC(X8R8G8B8_FORMAT);
const GUID MFVideoFormat_WMV2 = FourCC(Code('W', 'M', 'V', '2'));
const GUID MFVideoFormat_WMV3 = FourCC(Code('W', 'M', 'V', '3'));
const GUID MFVideoFormat_H264 = FourCC(Code('H', '2', '6', '4'));

// FFmpeg needs no start-up; what there is to set up is done by the first sink writer.
HRESULT MFStartup(ULONG, DWORD) { return S_OK; }

HRESULT MFShutdown() { return S_OK; }

HRESULT MFCreateMediaType(IMFMediaType** mediaType) {
  auto* created = new (std::nothrow) MediaFoundation::MediaType;
  if (!created) return MediaFoundation::Refuse(E_OUTOFMEMORY, "no memory for a media type");
  return MediaFoundation::HandOut<IMFMediaType>(created, mediaType);
}

HRESULT MFCreateMemoryBuffer(DWORD maxLength, IMFMediaBuffer** buffer) {
  auto* created = MediaFoundation::MemoryBuffer::Create(maxLength);
  if (!created)
    return MediaFoundation::Refuse(E_OUTOFMEMORY, "no memory for a buffer of " + std::to_string(maxLength) + " bytes");
  return MediaFoundation::HandOut<IMFMediaBuffer>(created, buffer);
}

HRESULT MFCreateSample(IMFSample** sample) {
  auto* created = new (std::nothrow) MediaFoundation::Sample;
  if (!created) return MediaFoundation::Refuse(E_OUTOFMEMORY, "no memory for a sample");
  return MediaFoundation::HandOut<IMFSample>(created, sample);
}

HRESULT MFCopyImage(BYTE* dest, LONG destStride, const BYTE* source, LONG sourceStride, DWORD widthInBytes,
                    DWORD lines) {
  // With zero lines nothing is copied, so null images are allowed then.
  if (lines && (!dest || !source)) return MediaFoundation::Refuse(E_POINTER, "MFCopyImage without an image");
  // Rows lying back to back in both images, with no padding and a non-negative stride, go in one
  // block: 100 pixels of 4 bytes with both strides 400 take this path.
  if (destStride == sourceStride && destStride >= 0 && DWORD(destStride) == widthInBytes) {
    std::memcpy(dest, source, size_t(widthInBytes) * lines);
    return S_OK;
  }
  // Otherwise each row is copied alone and each pointer steps by its own stride, so a negative
  // stride walks that image upward.
  for (DWORD line = 0; line < lines; ++line) {
    std::memcpy(dest, source, widthInBytes);
    dest += destStride;
    source += sourceStride;
  }
  return S_OK;
}

// Width takes the high half and height the low half, the order MFGetAttributeSize reads back.
HRESULT MFSetAttributeSize(IMFAttributes* attributes, const GUID& key, UINT32 width, UINT32 height) {
  if (!attributes) return MediaFoundation::Refuse(E_POINTER, "MFSetAttributeSize without attributes");
  return attributes->SetUINT64(key, Pack(width, height));
}

HRESULT MFSetAttributeRatio(IMFAttributes* attributes, const GUID& key, UINT32 numerator, UINT32 denominator) {
  if (!attributes) return MediaFoundation::Refuse(E_POINTER, "MFSetAttributeRatio without attributes");
  return attributes->SetUINT64(key, Pack(numerator, denominator));
}

HRESULT MFGetAttributeSize(IMFAttributes* attributes, const GUID& key, UINT32* width, UINT32* height) {
  return GetPacked(attributes, key, width, height);
}

HRESULT MFGetAttributeRatio(IMFAttributes* attributes, const GUID& key, UINT32* numerator, UINT32* denominator) {
  return GetPacked(attributes, key, numerator, denominator);
}
