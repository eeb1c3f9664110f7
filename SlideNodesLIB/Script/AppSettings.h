// Process-wide settings that scripts set and read and that the application sets when the show
// starts: the voice-over and language values (only scripts read them) and whether video items
// may show their textures.
#pragma once

#include <cstdint>

namespace SCRIPT {

int32_t GetVoiceOver();
void SetVoiceOver(int32_t value);
int32_t GetLanguage();
void SetLanguage(int32_t value);
bool AreVideoTexturesEnabled();
void SetVideoTexturesEnabled(bool enabled);

} // namespace SCRIPT
