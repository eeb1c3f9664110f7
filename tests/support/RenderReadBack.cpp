#include "support/RenderReadBack.h"

#include "RenderLIB/DX9/D9Render.h"
#include "support/DeviceTestSupport.h"

namespace TESTS {

std::vector<uint32_t> ReadBackBuffer(RENDER::D9RENDER* render)
{
    render->EndSceneIfBegun();
    return PlatformTest::ReadSurface(render->pD3DDevice, render->pBackBuffer);
}

} // namespace TESTS
