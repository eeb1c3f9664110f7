// Animation controller records of a scene node: keyframed transforms and visibility
// (XPRSVCONTROLLER), texture animation (XTEXACONTROLLER), play range (XLACONTROLLER), visibility
// noise (XVNOISECONTROLLER) and morph-target weights (MORPHCONTROLLER). A controller's name is the
// name of the clip it belongs to.
//
// Record: u32 revision 0, string name, u32 kind, u32 body size, body. Each kind reads and writes
// its own body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/ByteWriter.h"
#include "ReferenceHelper.h"

namespace SLIM {

class XPRSVCONTROLLER;
class XTEXACONTROLLER;
class XLACONTROLLER;
class XVNOISECONTROLLER;
class MORPHCONTROLLER;

class XOBJECTCONTROLLER_VISITOR {
public:
    virtual void VisitTexa(XTEXACONTROLLER* controller) = 0;
    virtual void VisitPrsv(XPRSVCONTROLLER* controller) = 0;
    virtual void VisitMorph(MORPHCONTROLLER* controller) = 0;
    virtual void VisitNoise(XVNOISECONTROLLER* controller) = 0;
    virtual void VisitPlayRange(XLACONTROLLER* controller) = 0;

protected:
    ~XOBJECTCONTROLLER_VISITOR() = default;
};

enum CONTROLLER_KIND : uint32_t {
    CONTROLLER_PRSV = 0,
    CONTROLLER_TEXA = 1,
    CONTROLLER_LA = 2,
    CONTROLLER_VNOISE = 3,
    CONTROLLER_MORPH = 4,
};

class XOBJECTCONTROLLER : public REFERENCEABLE {
public:
    XOBJECTCONTROLLER(const std::string& name, uint32_t kind) : Name(name), Kind(kind) {}

    // Bytes of the body Write produces.
    virtual uint32_t GetSize() const = 0;
    // Appends the body (not the record header) and returns its size.
    virtual uint32_t Write(CORE::BYTE_WRITER& out) const = 0;
    virtual void Read(const uint8_t* body, uint32_t size) = 0;
    virtual void Accept(XOBJECTCONTROLLER_VISITOR& visitor) = 0;
    // Texture maps compare their controllers with this. Controllers of different kinds differ;
    // texture-animation controllers compare their two words exactly and their two values within
    // 4/255; the other kinds compare every field of their bodies.
    virtual bool Equals(const XOBJECTCONTROLLER& other) const;

    std::string Name;
    uint32_t Kind;
};

// One keyframe track: time-mapping modes before the first and after the last key, and the keys
// as stored (position 16, rotation 20, scale 32, visibility 5 bytes per key).
struct XPRSV_TRACK {
    uint32_t ModeBefore = 0;
    uint32_t ModeAfter = 0;
    std::vector<uint8_t> Keys;
};

class XPRSVCONTROLLER : public XOBJECTCONTROLLER {
public:
    enum TRACK { POSITION = 0, ROTATION = 1, SCALE = 2, VISIBILITY = 3, TRACK_COUNT = 4 };
    static constexpr uint32_t KEY_SIZES[TRACK_COUNT] = {16, 20, 32, 5};

    explicit XPRSVCONTROLLER(const std::string& name) : XOBJECTCONTROLLER(name, CONTROLLER_PRSV) {}

    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;
    void Accept(XOBJECTCONTROLLER_VISITOR& visitor) override { visitor.VisitPrsv(this); }

    XPRSV_TRACK Tracks[TRACK_COUNT];
};

// Its body is neither read nor written: the fields keep their defaults.
class XTEXACONTROLLER : public XOBJECTCONTROLLER {
public:
    explicit XTEXACONTROLLER(const std::string& name) : XOBJECTCONTROLLER(name, CONTROLLER_TEXA) {}

    uint32_t GetSize() const override { return 0; }
    uint32_t Write(CORE::BYTE_WRITER&) const override { return 0; }
    void Read(const uint8_t*, uint32_t) override {}
    void Accept(XOBJECTCONTROLLER_VISITOR& visitor) override { visitor.VisitTexa(this); }
    bool Equals(const XOBJECTCONTROLLER& other) const override;

    uint32_t Words[2] = {0, 1};
    float Values[2] = {1.0f, 0.0f};
};

class XLACONTROLLER : public XOBJECTCONTROLLER {
public:
    explicit XLACONTROLLER(const std::string& name) : XOBJECTCONTROLLER(name, CONTROLLER_LA) {}

    uint32_t GetSize() const override { return 13; }
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;
    void Accept(XOBJECTCONTROLLER_VISITOR& visitor) override { visitor.VisitPlayRange(this); }

    bool RangeOn = false;
    float RangeStart = 0.0f;
    float RangeEnd = 0.0f;
};

class XVNOISECONTROLLER : public XOBJECTCONTROLLER {
public:
    explicit XVNOISECONTROLLER(const std::string& name) : XOBJECTCONTROLLER(name, CONTROLLER_VNOISE) {}

    uint32_t GetSize() const override { return 12; }
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;
    void Accept(XOBJECTCONTROLLER_VISITOR& visitor) override { visitor.VisitNoise(this); }

    float Period = 0.0f;
    float Jitter = 0.0f;
};

// Key times and weights are 16-bit fixed point: times scaled by duration / 65535 from the start,
// weights by 1 / 65535.
class MORPHCONTROLLER : public XOBJECTCONTROLLER {
public:
    explicit MORPHCONTROLLER(const std::string& name) : XOBJECTCONTROLLER(name, CONTROLLER_MORPH) {}

    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;
    void Accept(XOBJECTCONTROLLER_VISITOR& visitor) override { visitor.VisitMorph(this); }

    int32_t ModeBefore = 0; // stored as signed bytes
    int32_t ModeAfter = 0;
    float Start = 0.0f;
    float Duration = 0.0f;
    std::string TargetName; // a morph target of the node's mesh
    std::vector<uint16_t> KeyTimes;
    std::vector<uint16_t> Weights;
};

// Reads a controller record of `size` bytes. An unknown kind is the fatal assertion "0".
REF_PTR<XOBJECTCONTROLLER> ReadXObjectController(const uint8_t* bytes, uint32_t size);
// Bytes of a controller's whole record: body + name length + 17.
uint32_t GetXObjectControllerRecordSize(const XOBJECTCONTROLLER& controller);
// Appends the whole record and returns its size.
uint32_t WriteXObjectController(CORE::BYTE_WRITER& out, const XOBJECTCONTROLLER& controller);

} // namespace SLIM
