// Self-registering singleton holders.
//
// Each static WAKEUP<T, P> registers itself during static initialisation; WakeUpAll() creates the
// singletons by ascending priority P, and CalmDownAll() destroys them in reverse. Holders of
// equal priority come up in ORDER, then in registration order, so the result never depends on
// the order in which the linker laid out the translation units.
#pragma once

#include <cstddef>

#include "Core/NewBug/NewBug.h"

class WAKEUP_BASE {
public:
    WAKEUP_BASE();
    virtual ~WAKEUP_BASE();
    virtual int GetPriority() const = 0;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    // Tie-breaker among holders of equal priority (smaller first).
    virtual int GetOrder() const { return 0; }
};

template <class T, int P, int ORDER = 0>
class WAKEUP : public WAKEUP_BASE {
public:
    ~WAKEUP() override
    {
        CORE_ASSERT(pStatic==NULL);
    }
    int GetPriority() const override { return P; }
    int GetOrder() const override { return ORDER; }
    void Create() override
    {
        CORE_ASSERT(pStatic==NULL);
        pStatic = new T();
    }
    void Destroy() override
    {
        CORE_ASSERT(pStatic!=NULL);
        delete pStatic;
        pStatic = nullptr;
    }
    T* Get() const { return pStatic; }

    T* pStatic = nullptr;
};

void WakeUpAll();
void CalmDownAll();
