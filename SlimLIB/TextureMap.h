// XTEXTUREMAP: a texture map embedded in materials (five maps each) and lights (the projector
// map). A map whose key is empty has no texture; it still counts as present when its frame list
// is not empty.
//
// Record (part of the enclosing body, no size prefix): u32 revision 0, string key, amount,
// address U, address V, filter, texture-coordinate set (5 x 32 bits), string second text, two
// words, rate, start (4 x 32 bits), u32 controller byte count and a controller record of that
// many bytes (none when 0), list of u32 frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/ByteWriter.h"
#include "SlimLIB/XObjectController.h"

namespace SLIM {
class RECORD_READER;
}

struct XTEXTUREMAP {
    std::string Key;      // texture-build key; empty: no texture
    float Amount = 0.0f;  // reflection amount of a reflection map, reserved factor of a bump map
    int32_t AddressU = 1; // 1 wrap, 3 clamp, 4 border
    int32_t AddressV = 1;
    int32_t Filter = 3;
    int32_t TexCoordSet = 0; // the mesh's texture-coordinate set the map uses
    std::string SecondText;
    uint32_t Words[2] = {0, 0};
    float Rate = 30.0f;
    float Start = 0.0f;
    REF_PTR<SLIM::XOBJECTCONTROLLER> Controller; // may be empty
    std::vector<uint32_t> Frames;

    // A map counts as present when it names a texture or lists frames.
    bool IsPresent() const { return !Key.empty() || !Frames.empty(); }

    void Read(SLIM::RECORD_READER& in);
    // Appends the record and returns its size.
    uint32_t Write(CORE::BYTE_WRITER& out) const;
    // 58 + key length + second-text length + controller record size + 4 x frame count.
    uint32_t GetSize() const;
    // Keys equal, amounts within 4/255, address modes and filter equal when the key is not empty,
    // rates and starts within 4/255, words equal, and both without controller or with equal ones.
    // The texture-coordinate set, second text and frame list are not compared.
    bool Equals(const XTEXTUREMAP& other) const;
};
