// GAME::SOUND3D_NODE: a sound file's name and bytes and a play request. The player has no audio
// output, so the item never sounds: Play3DSound raises the request for the given time and the
// item's update clears it afterwards. It draws nothing and is never hit or dragged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Tasks.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class SOUND3D_NODE : public NODE {
public:
    // Reads the whole file through the owner's file system; a file found nowhere leaves the
    // bytes empty and is no error.
    SOUND3D_NODE(const std::string& name, const std::string& fileName, NODE_OWNER* owner);
    // A blank item "temp" without file.
    explicit SOUND3D_NODE(NODE_OWNER* owner);

    void DrawSelf() override {}
    void DrawPickSelf() override {}
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    // Steps the play task (held by the item, outside its task list), then the base update.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    // Copies the file name and reads the file again; the play request stays behind.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

    // Only while sound is enabled and for a time of at least 1e-5 seconds: raises the play
    // request until `time` seconds from now, replacing an earlier request's end.
    void Play3DSound(float time);

    REF_PTR<CORE::TTASK<bool>> PlayTask;
    bool bPlayRequested = false;
    bool bPlayRequestChanged = false;
    std::vector<uint8_t> FileBytes;
    std::string FileName;

private:
    void LoadFile();
};

} // namespace GAME
