/*
 * Keeps the voice-over, language and video-textures settings in file-local variables that only
 * these getters and setters read and write, storing any value unchecked.
 */
#include "SlideNodesLIB/Script/AppSettings.h"

namespace SCRIPT {
namespace {

int32_t nVoiceOver = 0;
int32_t nLanguage = 0;
// Video textures stay on until SetVideoTexturesEnabled turns them off.
bool bVideoTexturesEnabled = true;

} // namespace

int32_t GetVoiceOver()
{
    return nVoiceOver;
}

void SetVoiceOver(int32_t value)
{
    nVoiceOver = value;
}

int32_t GetLanguage()
{
    return nLanguage;
}

void SetLanguage(int32_t value)
{
    nLanguage = value;
}

bool AreVideoTexturesEnabled()
{
    return bVideoTexturesEnabled;
}

void SetVideoTexturesEnabled(bool enabled)
{
    bVideoTexturesEnabled = enabled;
}

} // namespace SCRIPT
