/*
 * Keeps a sound file's bytes and a delayed play request. PlaySound sets bWaiting and starts a
 * boolean task at the owner's animation time. Update steps that task, clears bWaiting and
 * bPlayRequest once bPlayRequest is set, and drops the task when it reports Finished. Assign fills
 * a blank player made by CreateInstance.
 */
#include "SlideNodesLIB/Media/SoundPlayer.h"

#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "vfs/Root.h"

namespace GAME {

NODE_SOUND_PLAYER::NODE_SOUND_PLAYER(const std::string& name, const std::string& file, float first, float second,
                                     float third, bool firstFlag, bool loop, NODE_OWNER* owner)
    : NODE_OFFSCREEN(OFFSCREEN_KIND_SOUND_PLAYER, name, owner), SoundFile(file), Numbers{first, second, third},
      bFirstFlag(firstFlag), bLoop(loop)
{
    LoadSoundData();
}

NODE_SOUND_PLAYER::NODE_SOUND_PLAYER(NODE_OWNER* owner) : NODE_OFFSCREEN(OFFSCREEN_KIND_SOUND_PLAYER, "temp", owner) {}

void NODE_SOUND_PLAYER::LoadSoundData()
{
    VFS::ROOT& root = pOwner->GetFileSystemRoot();
    if (root.DoesInternalFileExist(SoundFile))
        root.ReadFileBytes(SoundFile, SoundData);
}

void NODE_SOUND_PLAYER::Assign(NODE_BASE_STATES* source)
{
    auto* sound = dynamic_cast<NODE_SOUND_PLAYER*>(source);
    CORE_ASSERT(sound);
    SoundFile = sound->SoundFile;
    for (int i = 0; i < 3; ++i)
        Numbers[i] = sound->Numbers[i];
    bFirstFlag = sound->bFirstFlag;
    bLoop = sound->bLoop;
    LoadSoundData();
}

void NODE_SOUND_PLAYER::CreateInstance(REF_PTR<NODE_OFFSCREEN>& out)
{
    out.reset(new NODE_SOUND_PLAYER(pOwner));
}

void NODE_SOUND_PLAYER::PlaySound(float delay)
{
    // fabs lets a negative delay through by its size. A delay near zero returns at once and leaves
    // any pending task running.
    if (!IsSoundEnabled() || std::fabs(delay) < NODE::EPSILON)
        return;
    bWaiting = true;
    PlayTask.reset(new CORE::TTASK<bool>(&bWaiting, true, false, delay, 0.0f, &bPlayRequest, 0, 1.0f, 0, nullptr));
    PlayTask->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

void NODE_SOUND_PLAYER::Update(double step, double time)
{
    if (!PlayTask)
        return;
    PlayTask->Update(static_cast<float>(step), static_cast<float>(time));
    // There is no audio output to start: the due request is consumed.
    if (bPlayRequest)
        bWaiting = bPlayRequest = false;
    // Finished is tested after the flags are cleared, so a request raised on the task's last step
    // is consumed before the task goes.
    if (PlayTask->Finished)
        PlayTask.reset();
}

void NODE_SOUND_PLAYER::Accept(NODE_OFFSCREEN_VISITOR& visitor)
{
    visitor.VisitSoundPlayer(this);
}

} // namespace GAME
