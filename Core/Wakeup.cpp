#include "Wakeup.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The registry. Holders register during static initialisation, in whatever order the linker
// laid out their translation units; both pointers are constant-initialised so that the first
// registration can come before this file's own initialisation.
std::vector<WAKEUP_BASE*>* pAll = nullptr;
bool wakeup_used = false;

void FreeRegistry()
{
    delete pAll;
    pAll = nullptr;
}

// Run by the C runtime at exit: a program that never woke the singletons up has nothing to
// destroy, only the registry to free.
void AutoCalmDown()
{
    if (wakeup_used)
        return;
    LogInfo("core: auto calmdown -- wakeup was not used\n");
    FreeRegistry();
}

struct AUTO_CALMDOWN_REGISTRATION {
    AUTO_CALMDOWN_REGISTRATION() { std::atexit(AutoCalmDown); }
};
AUTO_CALMDOWN_REGISTRATION autoCalmDownRegistration;

bool ComesFirst(const WAKEUP_BASE* a, const WAKEUP_BASE* b)
{
    if (a->GetPriority() != b->GetPriority())
        return a->GetPriority() < b->GetPriority();
    return a->GetOrder() < b->GetOrder();
}

} // namespace

WAKEUP_BASE::WAKEUP_BASE()
{
    if (pAll == nullptr) {
        LogInfo("wakeup: started\n");
        pAll = new std::vector<WAKEUP_BASE*>();
    }
    pAll->push_back(this);
}

WAKEUP_BASE::~WAKEUP_BASE()
{
    CORE_ASSERT(!pAll || !wakeup_used);
    // A holder that goes away leaves the registry, so no later wake-up calls a dead holder.
    if (pAll != nullptr)
        pAll->erase(std::remove(pAll->begin(), pAll->end(), this), pAll->end());
}

void WakeUpAll()
{
    wakeup_used = true;
    if (pAll == nullptr)
        return;
    std::stable_sort(pAll->begin(), pAll->end(), ComesFirst);
    for (WAKEUP_BASE* holder : *pAll)
        holder->Create();
}

void CalmDownAll()
{
    if (pAll == nullptr)
        return;
    for (auto holder = pAll->rbegin(); holder != pAll->rend(); ++holder)
        (*holder)->Destroy();
    FreeRegistry();
    LogInfo("wakeup: finish\n");
}
