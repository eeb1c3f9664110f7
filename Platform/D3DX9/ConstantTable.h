#pragma once
// ID3DXConstantTable over the constant descriptions the compiler stored in the byte code.

#include <functional>
#include <string>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/d3dx9math.h"
#include "Platform/D3DX9/d3dx9shader.h"

namespace D3DX9 {

class ConstantTable final : public D3D9::ComObject<ID3DXConstantTable> {
 public:
  // tokens: the byte code the constants were read from, returned by GetBufferPointer.
  ConstantTable(const D3D9::ShaderFunction& function, std::vector<DWORD> tokens);

  LPVOID GetBufferPointer() override { return tokens_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(tokens_.size() * sizeof(DWORD)); }
  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) override;
  HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) override;
  UINT GetSamplerIndex(D3DXHANDLE hConstant) override;
  D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) override;
  D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) override;
  D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT Index) override;
  HRESULT SetDefaults(LPDIRECT3DDEVICE9 pDevice) override;
  HRESULT SetValue(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) override;
  HRESULT SetBool(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, BOOL b) override;
  HRESULT SetBoolArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const BOOL* pb, UINT Count) override;
  HRESULT SetInt(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, INT n) override;
  HRESULT SetIntArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const INT* pn, UINT Count) override;
  HRESULT SetFloat(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, FLOAT f) override;
  HRESULT SetFloatArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const FLOAT* pf, UINT Count) override;
  HRESULT SetVector(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) override;
  HRESULT SetVectorArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector,
                         UINT Count) override;
  HRESULT SetMatrix(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override;
  HRESULT SetMatrixArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix,
                         UINT Count) override;
  HRESULT SetMatrixPointerArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX** ppMatrix,
                                UINT Count) override;
  HRESULT SetMatrixTranspose(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override;
  HRESULT SetMatrixTransposeArray(LPDIRECT3DDEVICE9 pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix,
                                  UINT Count) override;

 private:
  // A constant, or one element of an array constant ("name[2]").
  struct Record {
    D3D9::ShaderConstantInfo info;
    size_t firstElement = 0;  // index of the element records of an array, 0 when none
  };

  const Record* Find(D3DXHANDLE handle) const;
  D3DXHANDLE HandleOf(const Record& record) const { return reinterpret_cast<D3DXHANDLE>(&record); }
  // Writes values in logical order (element, row, column) into the device's registers;
  // a handle that names nothing writes nothing.
  HRESULT WriteScalars(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, size_t count) const;
  // The same for a constant already found.
  HRESULT WriteValues(IDirect3DDevice9* device, const D3D9::ShaderConstantInfo& info, const float* values,
                      size_t count) const;
  // Matrices: value(element, row, column) of each of count elements.
  HRESULT WriteMatrices(IDirect3DDevice9* device, D3DXHANDLE handle, UINT count,
                        const std::function<float(UINT, UINT, UINT)>& value) const;

  D3D9::ShaderStage stage_;
  DWORD version_;
  size_t topLevelCount_ = 0;
  std::vector<Record> records_;  // top-level constants first; never resized after construction
  std::vector<DWORD> tokens_;
};

}  // namespace D3DX9
