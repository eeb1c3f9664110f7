// Material records. Every mesh part refers to one; the scene loader copies it into the renderer's
// material block. The four kinds share one body (XSHADER_BASE) and differ only in the vertex
// format their meshes need.
//
// Record: u32 revision 0, string name, u32 kind (1 standard, 2 skinned, 3 morph, 4 morph-skinned),
// u32 body size, body (revisions 0 to 2; the writer writes 2).
#pragma once

#include <cstdint>
#include <string>

#include "Core/ByteWriter.h"
#include "ReferenceHelper.h"
#include "SlimLIB/TextureMap.h"

namespace SLIM {

enum SHADER_KIND : uint32_t {
    SHADER_STANDARD = 1,
    SHADER_STANDARD_SKIN = 2,
    SHADER_STANDARD_MORPH = 3,
    SHADER_STANDARD_MORPHSKIN = 4,
};

class XSHADER : public REFERENCEABLE {
public:
    XSHADER(const std::string& name, uint32_t kind) : Name(name), Kind(kind) {}

    virtual REF_PTR<XSHADER> Clone() const = 0;
    virtual bool Equals(const XSHADER& other) const = 0;
    // The vertex-format id meshes with this material need.
    virtual int32_t GetVertexFormat() const = 0;
    virtual bool IsMaterial() const { return true; }
    // Bytes of the body Write produces.
    virtual uint32_t GetSize() const = 0;
    // Appends the body and returns its size.
    virtual uint32_t Write(CORE::BYTE_WRITER& out) const = 0;
    virtual void Read(const uint8_t* body, uint32_t size) = 0;
    virtual bool IsSpecial() const { return false; }

    std::string Name;
    uint32_t Kind;
};

class XSHADER_BASE : public XSHADER {
public:
    XSHADER_BASE(const std::string& name, uint32_t kind) : XSHADER(name, kind) {}

    REF_PTR<XSHADER> Clone() const override;
    bool Equals(const XSHADER& other) const override;
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;
    void Read(const uint8_t* body, uint32_t size) override;

    float AmbientColor[3] = {1.0f, 1.0f, 1.0f};
    float DiffuseColor[3] = {1.0f, 1.0f, 1.0f};
    float SpecularColor[3] = {0.0f, 0.0f, 0.0f};
    float Opacity = 1.0f;
    float SelfIllumination = 0.0f;
    float SpecularLevel = 0.0f;
    float Glossiness = 0.0f; // stored divided by 100
    XTEXTUREMAP DiffuseMap;
    XTEXTUREMAP ReflectionMap;
    XTEXTUREMAP BumpMap;
    XTEXTUREMAP LightMap;
    int32_t AlphaReference = 0;
    uint32_t FlagA = 0;
    uint32_t FlagB = 0;
    int32_t ReservedWord = -666;
    int32_t AlphaFunction = 7;
    int32_t DepthWriteMode = 3;
    int32_t DepthFunction = 3;
    int32_t SourceBlend = 1;
    int32_t DestinationBlend = 0;
    int32_t CullMode = 2;
    int32_t AlphaChannelUse = 0;
    int32_t SecondAlphaUse = 0;
    uint32_t FlagC = 0;
    XTEXTUREMAP FifthMap;
    uint32_t WordD = 0;
    float ReservedFloats[4] = {1.0f, 0.0f, 0.0f, 0.0f};

protected:
    // A new material of the most-derived kind with default fields.
    virtual XSHADER_BASE* NewOfKind() const = 0;
};

// 1 with no bump map (or flag C set); else 19 when the bump map uses the diffuse map's
// texture-coordinate set, 4 when not.
class XSHADER_STANDARD : public XSHADER_BASE {
public:
    explicit XSHADER_STANDARD(const std::string& name) : XSHADER_BASE(name, SHADER_STANDARD) {}
    int32_t GetVertexFormat() const override;

protected:
    XSHADER_BASE* NewOfKind() const override { return new XSHADER_STANDARD(Name); }
};

// 21 with a bump map, else 5.
class XSHADER_STANDARD_SKIN : public XSHADER_BASE {
public:
    explicit XSHADER_STANDARD_SKIN(const std::string& name) : XSHADER_BASE(name, SHADER_STANDARD_SKIN) {}
    int32_t GetVertexFormat() const override;

protected:
    XSHADER_BASE* NewOfKind() const override { return new XSHADER_STANDARD_SKIN(Name); }
};

// 19 with a bump map, else 1.
class XSHADER_STANDARD_MORPH : public XSHADER_BASE {
public:
    explicit XSHADER_STANDARD_MORPH(const std::string& name) : XSHADER_BASE(name, SHADER_STANDARD_MORPH) {}
    int32_t GetVertexFormat() const override;

protected:
    XSHADER_BASE* NewOfKind() const override { return new XSHADER_STANDARD_MORPH(Name); }
};

// As the skinned kind: 21 with a bump map, else 5.
class XSHADER_STANDARD_MORPHSKIN : public XSHADER_BASE {
public:
    explicit XSHADER_STANDARD_MORPHSKIN(const std::string& name) : XSHADER_BASE(name, SHADER_STANDARD_MORPHSKIN) {}
    int32_t GetVertexFormat() const override;

protected:
    XSHADER_BASE* NewOfKind() const override { return new XSHADER_STANDARD_MORPHSKIN(Name); }
};

// Reads a material record of `size` bytes; an unknown kind is the fatal assertion "0".
REF_PTR<XSHADER> ReadXShader(const uint8_t* bytes, uint32_t size);
// A new material of a kind with its defaults; an unknown kind is the fatal assertion "0".
REF_PTR<XSHADER> NewXShader(const std::string& name, uint32_t kind);
// Bytes of the whole record: body + name length + 17.
uint32_t GetXShaderRecordSize(const XSHADER& material);
uint32_t WriteXShader(CORE::BYTE_WRITER& out, const XSHADER& material);

} // namespace SLIM
