#include "Render/RenderInterface.h"

namespace RENDER {

RENDER_INTERFACE::RENDER_INTERFACE() = default;

RENDER_INTERFACE::~RENDER_INTERFACE() = default;

SHADER* RENDER_INTERFACE::GetShaderOfType(int32_t type, int32_t param)
{
    SHADER_COMMAND command;
    command.Type = type;
    command.Param = param;
    return GetShader(&command);
}

} // namespace RENDER
