// Typed attributes of scene nodes: parameters, collision boxes and meshes, and boxes for
// animation and composition. A record is a u32 type id and that type's body; the types other
// than parameters (1111) are read by self-registering factories, so that a type no factory knows
// is passed over (the node keeps an empty slot for it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/ByteWriter.h"
#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"
#include "SlimLIB/Records.h"

namespace SLIM {

class XCOLLISIONOBB;
class XCOLLISIONABB;
class XCOLLISIONMESH;
class XANIMATEDABB;
class XCOMPOSITEABB;
class XINTERSECTIONMESH;
class XOBJECTPARAM;

class ATTRIBUTE_VISITOR {
public:
    virtual void VisitNothing() {}
    virtual void VisitCollisionOBB(XCOLLISIONOBB* attribute) = 0;
    virtual void VisitCollisionABB(XCOLLISIONABB* attribute) = 0;
    virtual void VisitCollisionMesh(XCOLLISIONMESH* attribute) = 0;
    virtual void VisitAnimatedABB(XANIMATEDABB* attribute) = 0;
    virtual void VisitCompositeABB(XCOMPOSITEABB* attribute) = 0;
    virtual void VisitIntersectionMesh(XINTERSECTIONMESH* attribute) = 0;
    virtual void VisitParam(XOBJECTPARAM* attribute) = 0;

protected:
    ~ATTRIBUTE_VISITOR() = default;
};

enum ATTRIBUTE_TYPE : uint32_t {
    ATTRIBUTE_PARAM = 1111,
    ATTRIBUTE_COLLISION_ABB = 2222,
    ATTRIBUTE_INTERSECTION_MESH = 3333,
    ATTRIBUTE_ANIMATED_ABB = 4444,
    ATTRIBUTE_COMPOSITE_ABB = 5555,
    ATTRIBUTE_COLLISION_MESH = 6666,
    ATTRIBUTE_COLLISION_OBB = 7777,
};

class XATTRIBUTE : public REFERENCEABLE {
public:
    virtual void Accept(ATTRIBUTE_VISITOR& visitor) = 0;
    // Bytes of the whole record, type id included.
    virtual uint32_t GetSize() const = 0;
    // Appends the whole record and returns its size.
    virtual uint32_t Write(CORE::BYTE_WRITER& out) const = 0;

    // A creator of the attributes of one type id. Factories link themselves into one list when
    // they are constructed (during static initialisation) and leave it when destroyed.
    class FACTORY {
    public:
        explicit FACTORY(uint32_t typeId);
        virtual ~FACTORY();
        FACTORY(const FACTORY&) = delete;
        FACTORY& operator=(const FACTORY&) = delete;

        // A new attribute read from the body behind the type id.
        virtual REF_PTR<XATTRIBUTE> Create(const uint8_t* body, uint32_t size) const = 0;

        // The newest factory first.
        static const FACTORY* First();
        const FACTORY* Next() const { return pNext; }
        uint32_t TypeId() const { return nTypeId; }

    private:
        FACTORY* pNext;
        uint32_t nTypeId;
    };
};

class XOBJECTPARAM : public XATTRIBUTE {
public:
    XOBJECTPARAM(const std::string& name, const std::string& value) : Name(name), Value(value) {}
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitParam(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    std::string Name;
    std::string Value;
};

// The name is stored only when the body is longer than the box.
class XCOLLISIONABB : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitCollisionABB(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    AABB Box;
    std::string Name;
};

class XINTERSECTIONMESH : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitIntersectionMesh(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    std::vector<uint32_t> FirstList;
    std::vector<uint32_t> SecondList;
    std::vector<GEOMETRY::V3> Points;
};

class XANIMATEDABB : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitAnimatedABB(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    AABB Boxes[2];
    std::vector<uint32_t> Words;
    std::vector<std::string> Names;
};

class XCOMPOSITEABB : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitCompositeABB(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    AABB Boxes[2];
    std::vector<std::string> Names; // nodes the boxes stand for
};

class XCOLLISIONMESH : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitCollisionMesh(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    std::vector<GEOMETRY::V3> Points;
    std::vector<uint32_t> Words;
};

class XCOLLISIONOBB : public XATTRIBUTE {
public:
    void Accept(ATTRIBUTE_VISITOR& visitor) override { visitor.VisitCollisionOBB(this); }
    uint32_t GetSize() const override;
    uint32_t Write(CORE::BYTE_WRITER& out) const override;

    std::string Name;
    GEOMETRY::V3 Vector;
    GEOMETRY::MATRIX Frame;
};

// Reads an attribute record of `size` bytes; null when no factory knows its type id.
REF_PTR<XATTRIBUTE> ReadXAttribute(const uint8_t* bytes, uint32_t size);

} // namespace SLIM
