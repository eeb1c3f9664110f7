#include "ReferenceHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Core/NewBug/NewBug.h"

REFERENCEABLE::~REFERENCEABLE() noexcept(false)
{
    if (refs != 0) {
        SetAssertPosition(__FILE__, __LINE__, __TIMESTAMP__);
        FatalError("%s: destructor: refs==%d\n", ClassNameOf(pDynamicType ? *pDynamicType : typeid(*this)),
                   int(refs));
    }
}

namespace {

std::string Demangle(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

} // namespace

// Names are made once per type and kept for the life of the process, so the pointer returned
// stays valid; the lock only guards the cache against reports from other threads.
const char* ClassNameOf(const std::type_info& type)
{
    static std::mutex lock;
    static std::map<std::string, std::string> names;
    std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(type.name());
    if (found == names.end())
        found = names.emplace(type.name(), "class " + Demangle(type.name())).first;
    return found->second.c_str();
}
