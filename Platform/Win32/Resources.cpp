#include "Platform/Win32/Resources.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>

// What an HRSRC points at.
struct HRSRC__ {
  const void* data = nullptr;
  DWORD size = 0;
};

namespace Win32 {
namespace {

// Numbers and texts share one key space: "#300" and MAKEINTRESOURCE(300) are the same name.
std::string ResourceKey(LPCSTR nameOrId) {
  if (IS_INTRESOURCE(nameOrId)) return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(nameOrId)));
  std::string key(nameOrId);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "#0300" names the number 300 as well.
  if (key.size() > 1 && key[0] == '#' && key.find_first_not_of("0123456789", 1) == std::string::npos &&
      key.size() <= 6) {
    unsigned long number = std::stoul(key.substr(1));
    if (number <= 0xFFFF) return "#" + std::to_string(number);
  }
  return key;
}

std::map<std::pair<std::string, std::string>, HRSRC__>& Table() {
  static std::map<std::pair<std::string, std::string>, HRSRC__> table;
  return table;
}

}  // namespace

void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size) {
  if (!type || !name || (!data && size)) return;
  static const char empty[1] = {0};
  HRSRC__& entry = Table()[{ResourceKey(type), ResourceKey(name)}];
  entry.data = data ? data : empty;
  entry.size = size;
}

}  // namespace Win32

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // Only the program itself is a module here; any other name is not loaded.
  static char programModule;
  if (moduleName) return nullptr;
  return reinterpret_cast<HMODULE>(&programModule);
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  auto& table = Win32::Table();
  auto found = table.find({Win32::ResourceKey(type), Win32::ResourceKey(name)});
  return found == table.end() ? nullptr : &found->second;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  return resource ? const_cast<void*>(resource->data) : nullptr;
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? resource->size : 0; }
