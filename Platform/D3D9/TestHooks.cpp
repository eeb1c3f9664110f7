/*
 * Keeps the adapter overrides in one function-local static. The scoped setter copies the overrides
 * in force and writes that copy back when it ends, so scopes nest.
 */
#include "Platform/D3D9/TestHooks.h"

namespace D3D9 {
namespace {

AdapterOverrides& Overrides() {
  static AdapterOverrides overrides;
  return overrides;
}

}  // namespace

const AdapterOverrides& CurrentAdapterOverrides() { return Overrides(); }

void SetAdapterOverrides(const AdapterOverrides& overrides) { Overrides() = overrides; }

ScopedAdapterOverrides::ScopedAdapterOverrides(const AdapterOverrides& overrides) : previous_(Overrides()) {
  Overrides() = overrides;
}

ScopedAdapterOverrides::~ScopedAdapterOverrides() { Overrides() = previous_; }

}  // namespace D3D9
