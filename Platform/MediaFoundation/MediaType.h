#pragma once
// A media type: an attribute store of UINT32, UINT64 and GUID values under GUID keys.

#include <vector>

#include "Platform/MediaFoundation/MediaObject.h"
#include "Platform/MediaFoundation/mfobjects.h"

namespace MediaFoundation {

class MediaType final : public MediaObject<IMFMediaType> {
 public:
  HRESULT GetUINT32(const GUID& key, UINT32* value) override;
  HRESULT GetUINT64(const GUID& key, UINT64* value) override;
  HRESULT GetGUID(const GUID& key, GUID* value) override;
  HRESULT SetUINT32(const GUID& key, UINT32 value) override;
  HRESULT SetUINT64(const GUID& key, UINT64 value) override;
  HRESULT SetGUID(const GUID& key, const GUID& value) override;

 private:
  enum class Kind { UInt32, UInt64, Guid };
  struct Attribute {
    GUID key;
    Kind kind;
    UINT64 number;
    GUID guid;
  };

  HRESULT Find(const GUID& key, Kind kind, const Attribute** found) const;
  void Store(const GUID& key, Kind kind, UINT64 number, const GUID& guid);

  // A handful of keys per type: a list beats a map.
  std::vector<Attribute> attributes_;
};

}  // namespace MediaFoundation
