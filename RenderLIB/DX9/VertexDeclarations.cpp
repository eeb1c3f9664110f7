/*
 * Builds, once and on first use, a Direct3D 9 element list for each vertex format id from that
 * format's record, with two skinned formats declared by hand. It then turns those lists into
 * device vertex declarations held by the renderer. The lists are indexed by format id with slot 0
 * left empty, while the renderer's array of device objects is indexed by id minus one.
 * CreateVertexDeclarations must run on a device before GetVertexDeclaration has objects to hand
 * out.
 */
#include "RenderLIB/DX9/VertexDeclarations.h"

#include <vector>

#include "Core/NewBug/NewBug.h"
#include "Render/VertexFormats.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

using DECLARATION = std::vector<D3DVERTEXELEMENT9>;

D3DVERTEXELEMENT9 Element(int32_t offset, BYTE type, BYTE usage, BYTE usageIndex = 0)
{
    // Every element reads from stream 0 with the default method.
    return {0, static_cast<WORD>(offset), type, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
}

BYTE DeclarationType(int32_t encoding)
{
    switch (encoding) {
    case VET_F2:
        return D3DDECLTYPE_FLOAT2;
    case VET_F3:
        return D3DDECLTYPE_FLOAT3;
    case VET_F4:
        return D3DDECLTYPE_FLOAT4;
    // Any other encoding is read as a four-byte D3DCOLOR.
    default:
        return D3DDECLTYPE_D3DCOLOR;
    }
}

// Each present element of the record in slot order, then the end marker.
DECLARATION FromRecord(const VB_FORMAT& format)
{
    static const struct {
        int32_t Slot;
        BYTE Usage;
        BYTE UsageIndex;
    } kSlots[] = {{VES_POSITION, D3DDECLUSAGE_POSITION, 0},   {VES_BLENDWEIGHTS, D3DDECLUSAGE_BLENDWEIGHT, 0},
                  {VES_BLENDINDICES, D3DDECLUSAGE_BLENDINDICES, 0}, {VES_NORMAL, D3DDECLUSAGE_NORMAL, 0},
                  {VES_COLOR, D3DDECLUSAGE_COLOR, 0},         {VES_TEXCOORD0, D3DDECLUSAGE_TEXCOORD, 0},
                  {VES_TEXCOORD1, D3DDECLUSAGE_TEXCOORD, 1},  {VES_TANGENT, D3DDECLUSAGE_TANGENT, 0}};
    DECLARATION elements;
    // Elements follow the slot table's order, not their offsets, and absent slots leave no gap in
    // the list.
    for (const auto& slot : kSlots) {
        const VB_ELEMENT& element = format.Elements[slot.Slot];
        if (element.Type != VET_NONE)
            elements.push_back(Element(element.Offset, DeclarationType(element.Type), slot.Usage, slot.UsageIndex));
    }
    elements.push_back(D3DDECL_END());
    return elements;
}

// The skinned formats whose declarations the meshes were built against, not their records.
DECLARATION SkinnedDeclaration(bool secondTexCoord)
{
    // Byte layout: position 0 to 12, indices 12 to 16, weights 16 to 20, normal 20 to 32, first
    // coordinates 32 to 40, then the optional second coordinates at 40, followed by the tangent.
    DECLARATION elements = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                            Element(16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT),
                            Element(12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES),
                            Element(20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
                            Element(32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)};
    if (secondTexCoord)
        elements.push_back(Element(40, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1));
    elements.push_back(Element(secondTexCoord ? 48 : 40, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT));
    elements.push_back(D3DDECL_END());
    return elements;
}

std::vector<DECLARATION> BuildDeclarations()
{
    // The vector is sized to VB_FORMAT_COUNT so that ids index it directly; entry 0 stays empty
    // and is never returned.
    std::vector<DECLARATION> declarations(VB_FORMAT_COUNT);
    for (int32_t id = 1; id < VB_FORMAT_COUNT; ++id)
        declarations[id] = FromRecord(GetVertexFormat(id));
    // These two assignments come after the loop, so they overwrite the lists built from the
    // records.
    declarations[17] = SkinnedDeclaration(true);
    declarations[21] = SkinnedDeclaration(false);
    return declarations;
}

} // namespace

const D3DVERTEXELEMENT9* VertexDeclarationOf(int32_t id)
{
    // The lists are built on the first call and kept for the life of the program, so the returned
    // pointers stay valid.
    static const std::vector<DECLARATION> kDeclarations = BuildDeclarations();
    if (id < 1 || id >= VB_FORMAT_COUNT)
        CORE_ASSERT(0);
    return kDeclarations[id].data();
}

void D9RENDER::CreateVertexDeclarations()
{
    // Releasing first lets this run again without leaking the earlier objects.
    ReleaseVertexDeclarations();
    for (int32_t id = 1; id < VB_FORMAT_COUNT; ++id)
        GuardCall(pD3DDevice->CreateVertexDeclaration(VertexDeclarationOf(id), &pVertexDeclarations[id - 1]),
                  "pD3DDevice->CreateVertexDeclaration(VertexDeclarationOf(id), &pVertexDeclarations[id - 1])");
}

void D9RENDER::ReleaseVertexDeclarations()
{
    for (IDirect3DVertexDeclaration9*& declaration : pVertexDeclarations)
        ReleaseRef(declaration);
}

IDirect3DVertexDeclaration9* D9RENDER::GetVertexDeclaration(int32_t formatId) const
{
    CORE_ASSERT(formatId>=1 && formatId<VB_FORMAT_COUNT);
    return pVertexDeclarations[formatId - 1];
}

} // namespace RENDER
