/*
 * Keeps a sound file's bytes and a play request flag. LoadFile reads the whole file through the
 * owner's file system at construction and on copy. Play3DSound raises the flag and starts a task
 * on the owner's animation clock that brings it back to false after the given time. Update steps
 * that task, clears both flags once the task reports a change, and drops the task when it has
 * finished.
 */
#include "SlideNodesLIB/Nodes/Sound3DNode.h"

#include <cmath>

#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "vfs/Root.h"

namespace GAME {

SOUND3D_NODE::SOUND3D_NODE(const std::string& name, const std::string& fileName, NODE_OWNER* owner)
    : NODE(NODE_TYPE_SOUND3D, name, owner), FileName(fileName)
{
    LoadFile();
}

SOUND3D_NODE::SOUND3D_NODE(NODE_OWNER* owner) : NODE(NODE_TYPE_SOUND3D, "temp", owner) {}

void SOUND3D_NODE::LoadFile()
{
    FileBytes.clear();
    // On failure the bytes are cleared again, whatever the read left in them.
    if (!pOwner->GetFileSystemRoot().ReadFileBytes(FileName, FileBytes))
        FileBytes.clear();
}

void SOUND3D_NODE::SetDragEnable(bool)
{
    NODE::SetDragEnable(false);
}

void SOUND3D_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    if (PlayTask) {
        PlayTask->Update(static_cast<float>(step), static_cast<float>(time));
        if (bPlayRequestChanged)
            bPlayRequested = bPlayRequestChanged = false;
        if (PlayTask->Finished)
            PlayTask.reset();
    }
    NODE::Update(parentWorld, step, time);
}

void SOUND3D_NODE::Play3DSound(float time)
{
    // A time of 0 does nothing, while 0.5 keeps the request raised for half a second of animation
    // time.
    if (!IsSoundEnabled() || std::fabs(time) < EPSILON)
        return;
    bPlayRequested = true;
    PlayTask.reset(
        new CORE::TTASK<bool>(&bPlayRequested, true, false, time, 0.0f, &bPlayRequestChanged, 0, 1.0f, 0, nullptr));
    PlayTask->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

bool SOUND3D_NODE::HitTestProjected(float, float, const GEOMETRY::MATRIX&)
{
    return false;
}

void SOUND3D_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    // A source of another type leaves the file name and bytes as they were.
    if (auto* sound = dynamic_cast<SOUND3D_NODE*>(source)) {
        FileName = sound->FileName;
        LoadFile();
    }
}

void SOUND3D_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new SOUND3D_NODE(pOwner));
}

void SOUND3D_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitSound3D(this);
}

} // namespace GAME
