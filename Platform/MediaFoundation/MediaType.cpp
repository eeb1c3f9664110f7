/*
 * Keeps each attribute as one entry of key, kind and value in a flat list: setters replace the
 * entry with the same key or append one, and getters find the key and read its value only when the
 * kind matches.
 */
#include "Platform/MediaFoundation/MediaType.h"

#include "Platform/MediaFoundation/ErrorText.h"
#include "Platform/MediaFoundation/mfapi.h"

namespace MediaFoundation {

HRESULT MediaType::Find(const GUID& key, Kind kind, const Attribute** found) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.key != key) continue;
    // Store keeps one entry per key, so a kind mismatch is final: a value set with SetUINT64 is
    // refused by GetUINT32 even when it would fit.
    if (attribute.kind != kind) return Refuse(MF_E_INVALIDTYPE, "media-type attribute holds another type");
    *found = &attribute;
    return S_OK;
  }
  return Refuse(MF_E_ATTRIBUTENOTFOUND, "media-type attribute not set");
}

void MediaType::Store(const GUID& key, Kind kind, UINT64 number, const GUID& guid) {
  for (Attribute& attribute : attributes_) {
    if (attribute.key == key) {
      // The whole entry is overwritten, kind included, so setting a key with another type replaces
      // the old value rather than adding a second entry.
      attribute = Attribute{key, kind, number, guid};
      return;
    }
  }
  attributes_.push_back(Attribute{key, kind, number, guid});
}

HRESULT MediaType::GetUINT32(const GUID& key, UINT32* value) {
  const Attribute* found = nullptr;
  const HRESULT hr = Find(key, Kind::UInt32, &found);
  if (SUCCEEDED(hr)) *value = static_cast<UINT32>(found->number);
  return hr;
}

HRESULT MediaType::GetUINT64(const GUID& key, UINT64* value) {
  const Attribute* found = nullptr;
  const HRESULT hr = Find(key, Kind::UInt64, &found);
  if (SUCCEEDED(hr)) *value = found->number;
  return hr;
}

HRESULT MediaType::GetGUID(const GUID& key, GUID* value) {
  const Attribute* found = nullptr;
  const HRESULT hr = Find(key, Kind::Guid, &found);
  if (SUCCEEDED(hr)) *value = found->guid;
  return hr;
}

HRESULT MediaType::SetUINT32(const GUID& key, UINT32 value) {
  Store(key, Kind::UInt32, value, GUID{});
  return S_OK;
}

HRESULT MediaType::SetUINT64(const GUID& key, UINT64 value) {
  Store(key, Kind::UInt64, value, GUID{});
  return S_OK;
}

HRESULT MediaType::SetGUID(const GUID& key, const GUID& value) {
  Store(key, Kind::Guid, 0, value);
  return S_OK;
}

}  // namespace MediaFoundation
