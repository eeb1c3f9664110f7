/*
 * Keeps a stage's constant registers together with the serial at which each register last changed.
 * Write compares each register before copying it, so the serial rises only when some value really
 * differs. ChangedSince scans those stamps to find the span a program must upload. The serial
 * starts at 1 and the stamps at 0, so registers that were never written never count as changed.
 */
#include "Platform/D3D9/ConstantRegisters.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {

// Keeps registers as contiguous floats, so Read can copy a run with one memcpy and Values can be
// uploaded as one array.
static_assert(sizeof(Register) == 4 * sizeof(float), "constant registers must be packed");

bool ConstantRegisters::Write(UINT start, const float* data, UINT count) {
  // The 64-bit sum stops start + count from wrapping; a count of 0 is accepted and changes
  // nothing.
  if (!data || static_cast<uint64_t>(start) + count > values_.size()) return false;
  const uint64_t next = serial_ + 1;
  bool changed = false;
  for (UINT i = 0; i < count; ++i) {
    Register& value = values_[start + i];
    if (std::memcmp(value.data(), data + 4 * i, sizeof(Register)) == 0) continue;
    std::memcpy(value.data(), data + 4 * i, sizeof(Register));
    changed_[start + i] = next;
    changed = true;
  }
  // One serial per call: every register changed by the same Write shares its stamp.
  if (changed) serial_ = next;
  return true;
}

bool ConstantRegisters::Read(UINT start, float* data, UINT count) const {
  if (!data || static_cast<uint64_t>(start) + count > values_.size()) return false;
  std::memcpy(data, values_[start].data(), static_cast<size_t>(count) * sizeof(Register));
  return true;
}

void ConstantRegisters::ChangedSince(uint64_t since, UINT limit, UINT* first, UINT* end) const {
  *first = *end = 0;
  // Returns at once when no write has changed a value since `since`.
  if (serial_ <= since) return;
  limit = std::min(limit, Count());
  UINT low = limit, high = 0;
  // With registers 3 and 10 changed and a limit of 8, the range is [3, 4); register 10 lies beyond
  // the limit and is ignored.
  for (UINT r = 0; r < limit; ++r) {
    if (changed_[r] <= since) continue;
    low = std::min(low, r);
    high = r + 1;
  }
  if (high > low) {
    *first = low;
    *end = high;
  }
}

}  // namespace D3D9
