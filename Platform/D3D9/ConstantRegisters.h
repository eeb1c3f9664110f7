#pragma once
// The float constant registers of one shader stage, with the moment each one last changed.
// A GL program keeps the uniform values it was last given, so at a draw it needs only the
// registers that changed since its previous draw: one glUniform4fv over that range instead of
// the whole file. Writing a value a register already holds changes nothing, so the constants
// the renderer sets before every draw cost no upload when they are the same.

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace D3D9 {

using Register = std::array<float, 4>;

class ConstantRegisters {
 public:
  explicit ConstantRegisters(UINT count) : values_(count), changed_(count, 0) {}

  UINT Count() const { return static_cast<UINT>(values_.size()); }
  const Register* Values() const { return values_.data(); }
  // Rises with every write that changes a value; a program given the registers at this serial
  // holds them all.
  uint64_t Serial() const { return serial_; }

  // False when the range leaves the file.
  bool Write(UINT start, const float* data, UINT count);
  bool Read(UINT start, float* data, UINT count) const;

  // The smallest range [*first, *end) of the registers below limit that holds every register
  // changed after serial `since`; *first == *end when none did.
  void ChangedSince(uint64_t since, UINT limit, UINT* first, UINT* end) const;

 private:
  std::vector<Register> values_;
  std::vector<uint64_t> changed_;  // the serial of each register's last change
  uint64_t serial_ = 1;
};

}  // namespace D3D9
