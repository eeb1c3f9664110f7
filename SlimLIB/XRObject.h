// Render-object records: what a scene node shows. Every node carries exactly one, and its name is
// the node's name. Kinds: empty placeholders, meshes (static, skinned, with morph targets, both),
// lights, sounds and cameras; the mesh kinds are in "SlimLIB/XRMesh.h".
//
// Record: u32 revision 0, string name, u32 kind, u32 body size, body (read by the kind).
#pragma once

#include <cstdint>
#include <string>

#include "Core/ByteWriter.h"
#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"
#include "SlimLIB/Records.h"
#include "SlimLIB/TextureMap.h"

namespace SLIM {

class XOBJECT;
class XRDUMMY;
class XRMESH;
class XRSKINMESH;
class XRMORPHMESH;
class XRMORPHSKINMESH;
class XRLIGHT;
class XRSOUND;
class XRCAMERA;

class XROBJECT_VISITOR {
public:
    virtual void VisitSound(XRSOUND* sound) = 0;
    virtual void VisitLight(XRLIGHT* light) = 0;
    virtual void VisitCamera(XRCAMERA* camera) = 0;
    virtual void VisitMorphSkinMesh(XRMORPHSKINMESH* mesh) = 0;
    virtual void VisitMorphMesh(XRMORPHMESH* mesh) = 0;
    virtual void VisitSkinMesh(XRSKINMESH* mesh) = 0;
    virtual void VisitMesh(XRMESH* mesh) = 0;
    virtual void VisitDummy(XRDUMMY* dummy) = 0;

protected:
    ~XROBJECT_VISITOR() = default;
};

// Kind codes of the record; 6 is an older placeholder that reads as kind 0.
enum XROBJECT_KIND : uint32_t {
    XR_DUMMY = 0,
    XR_MESH = 1,
    XR_SKINMESH = 2,
    XR_MORPHMESH = 3,
    XR_MORPHSKINMESH = 4,
    XR_OLD_DUMMY = 6,
    XR_LIGHT = 7,
    XR_SOUND = 8,
    XR_CAMERA = 9,
};

class XROBJECT : public REFERENCEABLE {
public:
    XROBJECT(const std::string& name, uint32_t kind) : Name(name), Kind(kind) {}

    // A new object of the same class with every field copied (mesh parts share their materials).
    virtual REF_PTR<XROBJECT> Clone() const = 0;
    virtual void Accept(XROBJECT_VISITOR& visitor) = 0;
    // Widens the box by the object's vertex positions transformed by the matrix; nothing for the
    // kinds without vertices. sceneRoot is the root of the scene the object belongs to.
    virtual void GetBounds(AABB& box, const GEOMETRY::MATRIX& matrix, XOBJECT* sceneRoot) const;
    virtual bool IsSpecial() const { return false; }
    // Bytes of the body Write produces.
    virtual uint32_t GetSize() const = 0;
    // Appends the body (not the record header) and returns its size.
    virtual uint32_t Write(CORE::BYTE_WRITER& out) const = 0;
    virtual void Read(const uint8_t* body, uint32_t size) = 0;

    std::string Name;
    uint32_t Kind;
};

class XRDUMMY : public XROBJECT {
public:
    explicit XRDUMMY(const std::string& name) : XROBJECT(name, XR_DUMMY) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRDUMMY(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitDummy(this); }
    uint32_t GetSize() const override { return 0; }
    uint32_t Write(CORE::BYTE_WRITER&) const override { return 0; }
    void Read(const uint8_t*, uint32_t) override {}
};

// Body revisions 0 to 3 (the writer writes 3).
class XRLIGHT : public XROBJECT {
public:
    explicit XRLIGHT(const std::string& name) : XROBJECT(name, XR_LIGHT) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRLIGHT(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitLight(this); }
    uint32_t GetSize() const override { return 60 + ProjectorMap.GetSize(); }
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    uint32_t LightType = 0; // the renderer's light types
    float Color[3] = {0.0f, 0.0f, 0.0f};
    float Intensity = 0.0f; // multiplies the colour
    float Range = 0.0f;     // attenuation distance
    float ExtraFactor = 1.0f;
    float FurtherValues[2] = {0.0f, 0.0f};
    float FurtherValue = 0.0f;
    float InnerCone = 0.0f; // hotspot, full angle in radians
    float OuterCone = 0.0f; // falloff, full angle in radians
    XTEXTUREMAP ProjectorMap;
    uint32_t TrailingWords[2] = {0, 0};
};

// Body revisions 0 and 1 (the writer writes 1).
class XRSOUND : public XROBJECT {
public:
    explicit XRSOUND(const std::string& name) : XROBJECT(name, XR_SOUND) {}

    REF_PTR<XROBJECT> Clone() const override { return new XRSOUND(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitSound(this); }
    uint32_t GetSize() const override { return 33; }
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    uint32_t Values[5] = {0, 0, 0, 0, 0};
    float Factor = 1.0f;
    bool Flag = false;
    int32_t Word = -1;
};

// Body revisions 0 and 1 (the writer writes 1).
class XRCAMERA : public XROBJECT {
public:
    explicit XRCAMERA(const std::string& name);

    REF_PTR<XROBJECT> Clone() const override { return new XRCAMERA(*this); }
    void Accept(XROBJECT_VISITOR& visitor) override { visitor.VisitCamera(this); }
    uint32_t GetSize() const override { return 24; }
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    int32_t Word = -1;
    float FieldOfView = 1.5707964f;
    float Near = 1.0f;
    float Far = 666000.0f;
    float Aspect; // bits 0x3FAAAA8F (1.33333) unless read
};

// Reads a render-object record of `size` bytes. Kinds 5 and above 9 are the fatal assertion "0".
REF_PTR<XROBJECT> ReadXRObject(const uint8_t* bytes, uint32_t size);
// A new object of a kind with its defaults (kind 6 as a placeholder of kind 0).
REF_PTR<XROBJECT> NewXRObject(const std::string& name, uint32_t kind);
// Bytes of the whole record: body + name length + 17.
uint32_t GetXRObjectRecordSize(const XROBJECT& object);
// Appends the whole record (revision 0, name, kind, body size, body) and returns its size.
uint32_t WriteXRObject(CORE::BYTE_WRITER& out, const XROBJECT& object);

} // namespace SLIM
