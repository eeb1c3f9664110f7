// GAME::NODE_SOUND_PLAYER (off-screen kind 1): a sound file's bytes, its play settings and a
// delayed play request, kept in the slide manager's off-screen registry and in its slide's sound
// players. The player has no audio output: a request that falls due is consumed in Update and
// nothing is heard.
//
//   REF_PTR<GAME::NODE_SOUND_PLAYER> sound(new GAME::NODE_SOUND_PLAYER("s", "sounds\\a.wav", 0, 0, 1, false,
//                                                                      false, owner));
//   sound->PlaySound(1.5f);            // waiting until 1.5 s of animation time have passed
//
// The bytes come from the package only: a file beside the package is not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Tasks.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"

namespace GAME {

class NODE_SOUND_PLAYER : public NODE_OFFSCREEN {
public:
    // Reads the file's bytes from the package when it holds the entry.
    NODE_SOUND_PLAYER(const std::string& name, const std::string& file, float first, float second, float third,
                      bool firstFlag, bool loop, NODE_OWNER* owner);
    // A blank player "temp": no file, numbers 0, 0, 1.0, flags off.
    explicit NODE_SOUND_PLAYER(NODE_OWNER* owner);

    // The file, numbers and flags of another sound player; the bytes read again (kept when the
    // package does not hold the new file).
    void Assign(NODE_BASE_STATES* source) override;
    void CreateInstance(REF_PTR<NODE_OFFSCREEN>& out) override;
    void OnResetAnimation() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}
    void ReleaseResources() override {}
    // Steps the request's task; a due request is consumed; a finished task dropped.
    void Update(double step, double time) override;
    void Accept(NODE_OFFSCREEN_VISITOR& visitor) override;

    // Only while sound is enabled and for a delay of at least 1e-5 s: waiting until the delay has
    // passed, replacing a pending request.
    void PlaySound(float delay);
    void SetLoopSound(bool loop) { bLoop = loop; }

    REF_PTR<CORE::TTASK<bool>> PlayTask;
    bool bWaiting = false;
    bool bPlayRequest = false;
    std::vector<uint8_t> SoundData;
    std::string SoundFile;
    // Kept for an audio output: the three numbers and the first flag as the script gave them.
    float Numbers[3] = {0.0f, 0.0f, 1.0f};
    bool bFirstFlag = false;
    bool bLoop = false;

private:
    void LoadSoundData();
};

} // namespace GAME
