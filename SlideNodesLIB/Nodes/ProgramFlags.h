// Program-wide switches that the items read.
#pragma once

namespace GAME {

// On at start and again when the show starts; the script SetSoundEnable changes it. Sound items
// only schedule playback while it is on.
bool IsSoundEnabled();
void SetSoundEnabled(bool enabled);

// Set by the "-video" option: the show is rendered frame by frame into a video file, no pick
// pass runs and no pointer input is forwarded.
bool IsVideoMakerMode();
void SetVideoMakerMode(bool enabled);

} // namespace GAME
