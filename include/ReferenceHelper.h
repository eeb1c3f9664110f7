// Intrusive reference counting, the base of every shared object.
//
// The count starts at 0; whoever keeps an object takes a reference (AddRef), whoever drops it
// calls Release, and the last Release destroys the object through DeleteSelf. Counts are plain
// integers: everything runs on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

class REFERENCEABLE {
public:
    REFERENCEABLE() = default;
    REFERENCEABLE(const REFERENCEABLE&) : refs(0) {}
    REFERENCEABLE& operator=(const REFERENCEABLE&) { return *this; }

    // Destroying an object that still has references is the fatal report
    // "%s: destructor: refs==%d\n" naming the object's most-derived class. The report throws
    // CORE::FatalError like every fatal report, so the destructor is allowed to throw.
    virtual ~REFERENCEABLE() noexcept(false);
    virtual void DeleteSelf() { delete this; }

    void AddRef()
    {
        // The dynamic type is only known here, after construction; the destructor check reads it.
        if (refs == 0)
            pDynamicType = &typeid(*this);
        ++refs;
    }
    void Release()
    {
        if (--refs == 0)
            DeleteSelf();
        else if (bHearsDrops)
            ReferenceDropped();
    }
    uint32_t GetRefs() const { return refs; }

protected:
    // A class that keeps counts of its own beside this one (the items: which of their references
    // hold them in the show) sets bHearsDrops to be told of each reference dropped while others
    // remain; the flag keeps that call off every other object's release.
    virtual void ReferenceDropped() {}

    uint32_t refs = 0;
    bool bHearsDrops = false;

private:
    const std::type_info* pDynamicType = nullptr;
};

// Drops the reference held in `p` (a null reference is ignored) and clears the pointer.
template <class T>
inline void ReleaseRef(T*& p)
{
    if (p) {
        T* dying = p;
        p = nullptr;
        dying->Release();
    }
}

// Takes a reference on `p` when it is not null and returns it.
template <class T>
inline T* TakeRef(T* p)
{
    if (p)
        p->AddRef();
    return p;
}

// Puts `value` into the counted holder, taking its reference before the old one is released (so
// assigning what the holder already has is safe).
template <class T>
inline void AssignRef(T*& holder, T* value)
{
    T* previous = holder;
    holder = TakeRef(value);
    ReleaseRef(previous);
}

// A holder of one counted reference, for objects whose holder is itself a value (scene records,
// clips) and for references that must be given back when a fatal report unwinds the stack.
//
//   REF_PTR<SLIM::XOBJECT> node(new SLIM::XOBJECT(matrix));   // the holder takes the first reference
//   children.push_back(node);                                 // a copy takes another one
template <class T>
class REF_PTR {
public:
    REF_PTR() = default;
    REF_PTR(T* object) : p(TakeRef(object)) {}
    REF_PTR(const REF_PTR& other) : p(TakeRef(other.p)) {}
    REF_PTR(REF_PTR&& other) noexcept : p(other.p) { other.p = nullptr; }
    template <class U>
    REF_PTR(const REF_PTR<U>& other) : p(TakeRef(static_cast<T*>(other.get())))
    {
    }
    ~REF_PTR() { ReleaseRef(p); }

    REF_PTR& operator=(const REF_PTR& other)
    {
        AssignRef(p, other.p);
        return *this;
    }
    REF_PTR& operator=(REF_PTR&& other) noexcept
    {
        if (this != &other) {
            T* previous = p;
            p = other.p;
            other.p = nullptr;
            ReleaseRef(previous);
        }
        return *this;
    }
    // Holds `object` instead (one reference taken), giving back the previous one.
    void reset(T* object = nullptr) { AssignRef(p, object); }

    T* get() const { return p; }
    // The held pointer itself, for the operations that fill or clear a counted holder in place
    // (the renderer's and the texture section's create, load and unload operations): they put
    // in, or give back, the reference this holder keeps.
    T*& Holder() { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }

private:
    T* p = nullptr;
};

// Holders compare as the pointers they hold.
template <class T>
inline bool operator==(const REF_PTR<T>& a, const REF_PTR<T>& b)
{
    return a.get() == b.get();
}
template <class T>
inline bool operator==(const REF_PTR<T>& a, const T* b)
{
    return a.get() == b;
}
template <class T>
inline bool operator==(const T* a, const REF_PTR<T>& b)
{
    return a == b.get();
}
template <class T>
inline bool operator==(const REF_PTR<T>& a, std::nullptr_t)
{
    return !a;
}
template <class T>
inline bool operator!=(const REF_PTR<T>& a, const REF_PTR<T>& b)
{
    return !(a == b);
}
template <class T>
inline bool operator!=(const REF_PTR<T>& a, const T* b)
{
    return !(a == b);
}
template <class T>
inline bool operator!=(const T* a, const REF_PTR<T>& b)
{
    return !(a == b);
}
template <class T>
inline bool operator!=(const REF_PTR<T>& a, std::nullptr_t)
{
    return static_cast<bool>(a);
}

// The class name as run-time type information spells it in the system's reports: "class VFS::ROOT".
const char* ClassNameOf(const std::type_info& type);
