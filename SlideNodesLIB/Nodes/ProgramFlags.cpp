/*
 * Holds both switches as file-local booleans, with sound on and video-maker mode off until set;
 * the setters just overwrite them.
 */
#include "SlideNodesLIB/Nodes/ProgramFlags.h"

namespace GAME {
namespace {

bool soundEnabled = true;
bool videoMakerMode = false;

} // namespace

bool IsSoundEnabled()
{
    return soundEnabled;
}
void SetSoundEnabled(bool enabled)
{
    soundEnabled = enabled;
}
bool IsVideoMakerMode()
{
    return videoMakerMode;
}
void SetVideoMakerMode(bool enabled)
{
    videoMakerMode = enabled;
}

} // namespace GAME
