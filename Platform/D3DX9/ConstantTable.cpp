/*
 * ConstantTable answers D3DX constant-table queries for one compiled shader and writes values into
 * the device's float constant registers. The constructor flattens the function's constants into
 * records_: first one record per top-level constant, then, for each array, one record per element
 * with its own name and register range. Find accepts either the address of a record or a
 * constant's name. Each Set call turns its input into a flat list of floats, row by row per
 * element. WriteValues places them into a register image, reading that image back from the device
 * unless every touched register is fully overwritten. It then sends the image with one
 * SetVertexShaderConstantF or SetPixelShaderConstantF call.
 */
#include "Platform/D3DX9/ConstantTable.h"

#include <algorithm>
#include <cstring>

namespace D3DX9 {

namespace {

// Where a logical value (row, column) of an element lies: register offset from the
// element's first register, and component.
struct Slot {
  UINT registerOffset;
  UINT component;
};

// Column-major matrices keep one column per register and row-major ones one row per register; in a
// column-major float4x3, row 2, column 1 lands in register offset 1, component 2. Scalars and
// vectors live in one register starting at firstComponent.
Slot SlotOf(const D3D9::ShaderConstantInfo& info, UINT row, UINT column) {
  switch (info.parameterClass) {
    case D3DXPC_MATRIX_COLUMNS: return {column, row};
    case D3DXPC_MATRIX_ROWS: return {row, column};
    default: return {0, info.firstComponent + column};
  }
}

// True when every component of every register the values touch is written, so the old
// register contents need not be read first.
bool CoversWholeRegisters(const D3D9::ShaderConstantInfo& info, size_t count) {
  const size_t total = static_cast<size_t>(info.elements) * info.rows * info.columns;
  // The write must cover all values, elements must follow each other with no unused registers
  // between, and each register must be filled to four components. A row-major float4x4 with 16
  // values passes; a float3 fails, so its fourth component is read back and kept.
  if (count < total || info.elementRegisterStride != (info.parameterClass == D3DXPC_MATRIX_COLUMNS ? info.columns
                                                      : info.parameterClass == D3DXPC_MATRIX_ROWS ? info.rows
                                                                                                   : 1))
    return false;
  switch (info.parameterClass) {
    // A column register holds the rows, so it is full only with four rows.
    case D3DXPC_MATRIX_COLUMNS: return info.rows == 4;
    case D3DXPC_MATRIX_ROWS: return info.columns == 4;
    default: return info.columns == 4;
  }
}

bool IsMatrix(const D3D9::ShaderConstantInfo& info) {
  return info.parameterClass == D3DXPC_MATRIX_ROWS || info.parameterClass == D3DXPC_MATRIX_COLUMNS;
}

}  // namespace

ConstantTable::ConstantTable(const D3D9::ShaderFunction& function, std::vector<DWORD> tokens)
    : stage_(function.stage), version_(function.version), tokens_(std::move(tokens)) {
  size_t elementRecords = 0;
  for (const auto& info : function.constants)
    if (info.elements > 1) elementRecords += info.elements;
  // The exact count is reserved, so records_ never reallocates while filled and is not resized
  // afterwards; record addresses, which Find accepts as handles, stay valid.
  records_.reserve(function.constants.size() + elementRecords);
  for (const auto& info : function.constants) records_.push_back({info, 0});
  // Top-level records come first, so indexes below topLevelCount_ are the constants in function
  // order, and element records follow.
  topLevelCount_ = records_.size();
  for (size_t i = 0; i < topLevelCount_; ++i) {
    // Copied, since the loop appends to records_.
    const D3D9::ShaderConstantInfo parent = records_[i].info;
    if (parent.elements <= 1) continue;
    // Element records start at or after topLevelCount_, never at 0, so firstElement 0 means a
    // record without element records.
    records_[i].firstElement = records_.size();
    // The registers of the last element: registerCount 11 with 3 elements at stride 4 gives 11 - 2
    // * 4 = 3.
    const UINT perElement = parent.registerCount - (parent.elements - 1) * parent.elementRegisterStride;
    for (UINT e = 0; e < parent.elements; ++e) {
      Record element{parent, 0};
      element.info.name = parent.name + "[" + std::to_string(e) + "]";
      element.info.elements = 1;
      // Element e starts e strides after the parent's first register and is named like parent[e].
      element.info.registerIndex = parent.registerIndex + e * parent.elementRegisterStride;
      element.info.registerCount = perElement;
      records_.push_back(element);
    }
  }
}

// A handle is one of our records or else a constant's name.
const ConstantTable::Record* ConstantTable::Find(D3DXHANDLE handle) const {
  if (!handle || records_.empty()) return nullptr;
  const auto address = reinterpret_cast<uintptr_t>(handle);
  const auto first = reinterpret_cast<uintptr_t>(records_.data());
  const auto end = reinterpret_cast<uintptr_t>(records_.data() + records_.size());
  // An address inside records_ on a record boundary is taken as that record; any other pointer is
  // read as a zero-terminated name.
  if (address >= first && address < end && (address - first) % sizeof(Record) == 0)
    return reinterpret_cast<const Record*>(handle);
  // Name lookup is a linear scan over all records, element names such as "m[1]" included.
  for (const Record& record : records_)
    if (record.info.name == handle) return &record;
  return nullptr;
}

HRESULT ConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  pDesc->Creator = "Orvanta HLSL (glslang, SPIRV-Cross)";
  pDesc->Version = version_;
  // Only top-level constants are counted; element records are reached through GetConstantElement.
  pDesc->Constants = static_cast<UINT>(topLevelCount_);
  return D3D_OK;
}

HRESULT ConstantTable::GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) {
  const Record* record = Find(hConstant);
  if (!record) return D3DERR_INVALIDCALL;
  // A count of zero asks how many descriptions there are, and every record has exactly one.
  if (pCount && *pCount == 0) {
    *pCount = 1;
    return D3D_OK;
  }
  if (pCount) *pCount = 1;
  if (!pConstantDesc) return D3D_OK;
  const D3D9::ShaderConstantInfo& info = record->info;
  D3DXCONSTANT_DESC& desc = *pConstantDesc;
  // Name points into the record and stays valid while this table lives.
  desc.Name = info.name.c_str();
  desc.RegisterSet = static_cast<D3DXREGISTER_SET>(info.registerSet);
  desc.RegisterIndex = info.registerIndex;
  desc.RegisterCount = info.registerCount;
  desc.Class = static_cast<D3DXPARAMETER_CLASS>(info.parameterClass);
  desc.Type = static_cast<D3DXPARAMETER_TYPE>(info.parameterType);
  desc.Rows = info.rows;
  desc.Columns = info.columns;
  desc.Elements = info.elements;
  desc.StructMembers = 0;
  // Float values take 4 bytes each, so float4x4[2] gives 4 * 4 * 4 * 2 = 128; a sampler reports 4.
  desc.Bytes = info.registerSet == D3DXRS_SAMPLER ? 4 : 4 * info.rows * info.columns * info.elements;
  desc.DefaultValue = nullptr;
  return D3D_OK;
}

UINT ConstantTable::GetSamplerIndex(D3DXHANDLE hConstant) {
  const Record* record = Find(hConstant);
  // Anything that is not a sampler gives all bits set, the value of -1.
  if (!record || record->info.registerSet != D3DXRS_SAMPLER) return static_cast<UINT>(-1);
  return record->info.registerIndex;
}

D3DXHANDLE ConstantTable::GetConstant(D3DXHANDLE hConstant, UINT Index) {
  // With no parent, Index picks a top-level constant in table order; otherwise it picks an array
  // element.
  if (!hConstant) return Index < topLevelCount_ ? HandleOf(records_[Index]) : nullptr;
  return GetConstantElement(hConstant, Index);
}

D3DXHANDLE ConstantTable::GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) {
  // Structures are not supported, so names below a constant do not exist.
  if (hConstant || !pName) return nullptr;
  const Record* record = Find(pName);
  return record ? HandleOf(*record) : nullptr;
}

D3DXHANDLE ConstantTable::GetConstantElement(D3DXHANDLE hConstant, UINT Index) {
  const Record* record = Find(hConstant);
  if (!record) return nullptr;
  // A record without element records answers only index 0, and only when it is not an array, by
  // returning itself; element records are such records.
  if (record->firstElement == 0) return Index == 0 && record->info.elements == 1 ? HandleOf(*record) : nullptr;
  return Index < record->info.elements ? HandleOf(records_[record->firstElement + Index]) : nullptr;
}

// Initial values of global constants are not carried by the compiled code.
HRESULT ConstantTable::SetDefaults(LPDIRECT3DDEVICE9 pDevice) { return pDevice ? D3D_OK : D3DERR_INVALIDCALL; }

HRESULT ConstantTable::WriteScalars(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values,
                                    size_t count) const {
  const Record* record = Find(handle);
  if (!record) return device ? D3D_OK : D3DERR_INVALIDCALL;  // the program lost this constant to its defines
  return WriteValues(device, record->info, values, count);
}

HRESULT ConstantTable::WriteValues(IDirect3DDevice9* device, const D3D9::ShaderConstantInfo& info, const float* values,
                                   size_t count) const {
  if (!device) return D3DERR_INVALIDCALL;
  if (info.registerSet != D3DXRS_FLOAT4) return D3DERR_INVALIDCALL;
  // Values come per element, row by row, and count is clamped to the values the constant holds.
  const size_t perElement = static_cast<size_t>(info.rows) * info.columns;
  count = std::min(count, perElement * info.elements);
  if (count == 0) return D3D_OK;
  // Only registers up to the last element touched are written: a row-major float4x4[3] (stride 4,
  // 12 registers) with 20 values has lastElement 1 and registers min(12, 4 + 12 - 8) = 8.
  const UINT lastElement = static_cast<UINT>((count - 1) / perElement);
  const UINT registers =
      std::min(info.registerCount, lastElement * info.elementRegisterStride + info.registerCount -
                                       (info.elements - 1) * info.elementRegisterStride);
  std::vector<float> file(static_cast<size_t>(registers) * 4, 0.0f);
  const bool vertex = stage_ == D3D9::ShaderStage::Vertex;
  // Partly covered registers are read from the device first, so the components not written keep
  // their values.
  if (!CoversWholeRegisters(info, count)) {
    const HRESULT read = vertex ? device->GetVertexShaderConstantF(info.registerIndex, file.data(), registers)
                                : device->GetPixelShaderConstantF(info.registerIndex, file.data(), registers);
    if (FAILED(read)) return read;
  }
  // In that float4x4[3], value 17 is element 1, row 0, column 1, which is register 4, component 1,
  // index 17 of file.
  for (size_t i = 0; i < count; ++i) {
    const UINT element = static_cast<UINT>(i / perElement);
    const UINT row = static_cast<UINT>((i % perElement) / info.columns);
    const UINT column = static_cast<UINT>(i % info.columns);
    const Slot slot = SlotOf(info, row, column);
    file[(element * info.elementRegisterStride + slot.registerOffset) * 4 + slot.component] = values[i];
  }
  // All touched registers go back in one call starting at registerIndex.
  return vertex ? device->SetVertexShaderConstantF(info.registerIndex, file.data(), registers)
                : device->SetPixelShaderConstantF(info.registerIndex, file.data(), registers);
}

HRESULT ConstantTable::WriteMatrices(IDirect3DDevice9* device, D3DXHANDLE handle, UINT count,
                                     const std::function<float(UINT, UINT, UINT)>& value) const {
  const Record* record = Find(handle);
  if (!record) return device ? D3D_OK : D3DERR_INVALIDCALL;
  const D3D9::ShaderConstantInfo& info = record->info;
  // Only matrices up to 4 x 4 take matrix values.
  if (!IsMatrix(info) || info.rows > 4 || info.columns > 4) return D3DERR_INVALIDCALL;
  // Matrices beyond the array's elements are ignored.
  count = std::min(count, info.elements);
  std::vector<float> values;
  values.reserve(static_cast<size_t>(count) * info.rows * info.columns);
  // value(e, r, c) supplies row r, column c of matrix e, and the flat order matches what
  // WriteValues expects.
  for (UINT e = 0; e < count; ++e)
    for (UINT r = 0; r < info.rows; ++r)
      for (UINT c = 0; c < info.columns; ++c) values.push_back(value(e, r, c));
  return WriteValues(device, info, values.data(), values.size());
}

HRESULT ConstantTable::SetValue(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) {
  if (!pData) return D3DERR_INVALIDCALL;
  // Only whole floats are taken, so Bytes 10 gives 2 values; the bytes are copied into float
  // storage rather than read through a cast pointer.
  std::vector<float> values(Bytes / sizeof(float));
  std::memcpy(values.data(), pData, values.size() * sizeof(float));
  return WriteScalars(pDevice, hConstant, values.data(), values.size());
}

HRESULT ConstantTable::SetBool(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, BOOL b) {
  return SetBoolArray(pDevice, hConstant, &b, 1);
}

HRESULT ConstantTable::SetBoolArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const BOOL* pb, UINT Count) {
  if (!pb) return D3DERR_INVALIDCALL;
  std::vector<float> values(Count);
  // Booleans are written as 1.0 or 0.0 into float registers; other register sets are refused by
  // WriteValues.
  for (UINT i = 0; i < Count; ++i) values[i] = pb[i] ? 1.0f : 0.0f;
  return WriteScalars(pDevice, hConstant, values.data(), values.size());
}

HRESULT ConstantTable::SetInt(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, INT n) {
  return SetIntArray(pDevice, hConstant, &n, 1);
}

HRESULT ConstantTable::SetIntArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const INT* pn, UINT Count) {
  if (!pn) return D3DERR_INVALIDCALL;
  // Integers are converted to float, so 3 becomes 3.0.
  std::vector<float> values(pn, pn + Count);
  return WriteScalars(pDevice, hConstant, values.data(), values.size());
}

HRESULT ConstantTable::SetFloat(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, FLOAT f) {
  return WriteScalars(pDevice, hConstant, &f, 1);
}

HRESULT ConstantTable::SetFloatArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const FLOAT* pf, UINT Count) {
  if (!pf) return D3DERR_INVALIDCALL;
  return WriteScalars(pDevice, hConstant, pf, Count);
}

HRESULT ConstantTable::SetVector(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) {
  return SetVectorArray(pDevice, hConstant, pVector, 1);
}

// Each vector fills one element; a float3 constant takes x, y, z.
HRESULT ConstantTable::SetVectorArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector,
                                      UINT Count) {
  if (!pVector) return D3DERR_INVALIDCALL;
  const Record* record = Find(hConstant);
  if (!record) return pDevice ? D3D_OK : D3DERR_INVALIDCALL;
  const D3D9::ShaderConstantInfo& info = record->info;
  // Matrices go through SetMatrix; a vector call fills columns components per element.
  if (IsMatrix(info) || info.columns > 4) return D3DERR_INVALIDCALL;
  // Count is clamped to the elements, so extra vectors are ignored.
  Count = std::min(Count, info.elements);
  std::vector<float> values;
  for (UINT e = 0; e < Count; ++e) {
    const float* v = pVector[e];
    values.insert(values.end(), v, v + info.columns);
  }
  return WriteValues(pDevice, info, values.data(), values.size());
}

HRESULT ConstantTable::SetMatrix(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) {
  return SetMatrixArray(pDevice, hConstant, pMatrix, 1);
}

HRESULT ConstantTable::SetMatrixArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix,
                                      UINT Count) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  // m[r][c] maps matrix row r to constant row r.
  return WriteMatrices(pDevice, hConstant, Count, [&](UINT e, UINT r, UINT c) { return pMatrix[e].m[r][c]; });
}

HRESULT ConstantTable::SetMatrixPointerArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant,
                                             const D3DXMATRIX** ppMatrix, UINT Count) {
  if (!ppMatrix) return D3DERR_INVALIDCALL;
  // Any null pointer among the Count matrices refuses the whole call before anything is written.
  for (UINT i = 0; i < Count; ++i)
    if (!ppMatrix[i]) return D3DERR_INVALIDCALL;
  return WriteMatrices(pDevice, hConstant, Count, [&](UINT e, UINT r, UINT c) { return ppMatrix[e]->m[r][c]; });
}

HRESULT ConstantTable::SetMatrixTranspose(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant,
                                          const D3DXMATRIX* pMatrix) {
  return SetMatrixTransposeArray(pDevice, hConstant, pMatrix, 1);
}

HRESULT ConstantTable::SetMatrixTransposeArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant,
                                               const D3DXMATRIX* pMatrix, UINT Count) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  // m[c][r] swaps rows and columns, so constant row r receives matrix column r.
  return WriteMatrices(pDevice, hConstant, Count, [&](UINT e, UINT r, UINT c) { return pMatrix[e].m[c][r]; });
}

}  // namespace D3DX9
