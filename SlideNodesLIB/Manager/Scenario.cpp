/*
 * Records the script events the viewer causes, with times taken from the application's animation
 * clock, and writes them as a little-endian file under "scenarios" in the presentation's folder.
 * Later it reads such a file back and calls the same slide functions at the same times.
 * StartRecord clears Actions and notes the start time, Record appends events, and StopRecord
 * appends the stop record and saves. Play parses a whole file into Actions. ReplayStep, stepped
 * each frame, fires at most one due action and ends the replay after the last one. Recording and
 * replay share Name, StartTime and Actions.
 */
#include "SlideNodesLIB/Manager/Scenario.h"

#include <cerrno>
#include <cstring>

#include "Core/ByteCursor.h"
#include "Core/ByteWriter.h"
#include "Core/NewBug/NewBug.h"
#include "Core/Vfs/DiskFallback.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"
#include "vfs/Root.h"

namespace GAME {

namespace {

// A string of the file: its stored length counts the 0 byte that must end it, and nothing else
// may come before that byte.
bool ReadString(CORE::BYTE_CURSOR& cursor, std::string& text)
{
    // The stored length counts the closing 0, so "ab" is stored as 3 followed by 'a', 'b', 0. A
    // length below 1 is refused because even an empty string needs its 0 byte, and Has is checked
    // first so that Take never reads past the end.
    const int32_t length = cursor.I32();
    if (!cursor.Ok() || length < 1 || !cursor.Has(static_cast<uint64_t>(length)))
        return false;
    const uint8_t* bytes = cursor.Take(static_cast<uint64_t>(length));
    // The last byte must be 0 and the bytes before it must hold none: "a\0b\0" stored with length
    // 4 is refused.
    if (bytes[length - 1] != 0 || std::memchr(bytes, 0, static_cast<size_t>(length) - 1) != nullptr)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length) - 1);
    return true;
}

void WriteString(CORE::BYTE_WRITER& out, const std::string& text)
{
    // The length written is size + 1 because the closing 0 is written as well, which is what
    // ReadString expects.
    out.I32(static_cast<int32_t>(text.size() + 1)).Text(text).U8(0);
}

} // namespace

SCENARIO::SCENARIO(NODE_OWNER* application) : pApplication(application) {}

float SCENARIO::Now() const
{
    return static_cast<float>(pApplication->GetAnimationTime());
}

bool SCENARIO::IsValidName(const std::string& name)
{
    // The separator set is built with an explicit length of 4 so that it includes the NUL
    // character; a plain literal would end at that NUL.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// --- The file -------------------------------------------------------------------------------------

std::vector<uint8_t> SCENARIO::Serialize(const std::vector<SCENARIO_ACTION>& actions)
{
    CORE::BYTE_WRITER out;
    out.I32(static_cast<int32_t>(actions.size()));
    for (const SCENARIO_ACTION& action : actions) {
        out.I32(action.Kind);
        WriteString(out, action.Slide);
        WriteString(out, action.Function);
        out.F32(action.Time).I32(action.Parameter);
    }
    return out.Take();
}

// The smallest record is 22 bytes (two empty strings), which bounds the count before anything is
// reserved; bytes left after the last record are damage too.
bool SCENARIO::Parse(const std::vector<uint8_t>& bytes, std::vector<SCENARIO_ACTION>& actions)
{
    // 4 for the kind, 5 for each string (its length and at least its 0 byte), 4 for the time and 4
    // for the parameter. A count of 1000 therefore needs at least 22000 bytes left. The product is
    // taken in 64 bits, so no int32 count can overflow it.
    constexpr uint64_t SMALLEST_RECORD = 4 + 5 + 5 + 4 + 4;
    CORE::BYTE_CURSOR cursor(bytes);
    const int32_t count = cursor.I32();
    if (!cursor.Ok() || count < 0 || static_cast<uint64_t>(count) * SMALLEST_RECORD > cursor.Remaining())
        return false;
    // Records are read into a local vector and swapped in only after every check passes, so on
    // failure the caller's actions are left as they were.
    std::vector<SCENARIO_ACTION> read(static_cast<size_t>(count));
    for (SCENARIO_ACTION& action : read) {
        action.Kind = cursor.I32();
        if (!ReadString(cursor, action.Slide) || !ReadString(cursor, action.Function))
            return false;
        action.Time = cursor.F32();
        action.Parameter = cursor.I32();
    }
    // Ok covers the kind, time and parameter reads, which the loop does not check one by one.
    // AtEnd refuses any bytes after the last record.
    if (!cursor.Ok() || !cursor.AtEnd())
        return false;
    actions.swap(read);
    return true;
}

// --- Recording ------------------------------------------------------------------------------------

void SCENARIO::StartRecord(const std::string& name)
{
    if (bRecording)
        return;
    if (!IsValidName(name)) {
        LOG_ERROR("scenario: [%s] is not a file name; nothing is recorded\n", name.c_str());
        return;
    }
    // Earlier actions are dropped only once the name has passed and no recording is running.
    Actions.clear();
    Name = name;
    bRecording = true;
    StartTime = Now();
}

void SCENARIO::Record(int32_t kind, const std::string& slide, const std::string& function, int32_t parameter)
{
    // Kinds outside 1 to 18, and kinds 6 and 7, are dropped. Each kept time is relative to
    // StartTime.
    if (!bRecording || kind < 1 || kind > 18 || kind == 6 || kind == 7)
        return;
    Actions.push_back({kind, slide, function, Now() - StartTime, parameter});
}

void SCENARIO::StopRecord()
{
    if (bRecording) {
        // This runs while bRecording is still true, otherwise Record would drop the stop record.
        // KIND_STOP (12) passes Record's kind filter.
        Record(KIND_STOP, "stop", "stop", -1);
        Save();
    }
    bRecording = false;
}

// The folder and the name are the presentation's own choice, so the file is written as the
// presentation's files are read: inside its folder, never through a link (see WriteFileBelow).
void SCENARIO::Save()
{
    const std::string folder = pApplication->GetFileSystemRoot().GetFolder();
    const std::string path = (folder.empty() ? std::string() : folder + "/") + "scenarios/" + Name;
    // errno is cleared so that the fatal message shows a reason only when the write itself set
    // one.
    errno = 0;
    const VFS::DISK_WRITE written = VFS::WriteFileBelow(folder, "scenarios/" + Name, Serialize(Actions));
    if (written == VFS::DISK_WRITE::FAILED)
        FATAL("%s: %s", path.c_str(), errno ? std::strerror(errno) : "not written whole");
}

// --- Replay ---------------------------------------------------------------------------------------

void SCENARIO::Play(const std::string& name)
{
    if (bReplaying)
        return;
    // The index and actions are cleared before any check, so a failed Play leaves nothing from an
    // earlier scenario to replay.
    ReplayIndex = 0;
    Actions.clear();
    if (!IsValidName(name)) {
        LOG_ERROR("scenario: [%s] is not a file name; nothing is played\n", name.c_str());
        return;
    }
    std::vector<uint8_t> bytes;
    // A file that cannot be read returns here without a log line and without starting the replay.
    if (!pApplication->GetFileSystemRoot().ReadFileBytes("scenarios\\" + name, bytes))
        return;
    if (!Parse(bytes, Actions)) {
        LOG_ERROR("scenario: scenarios\\%s is damaged; nothing is played\n", name.c_str());
        return;
    }
    Name = name;
    bReplaying = true;
    StartTime = Now();
}

void SCENARIO::ReplayStep(double, double time)
{
    if (!bReplaying)
        return;
    // An empty scenario stops on its first step.
    if (static_cast<size_t>(ReplayIndex) >= Actions.size()) {
        StopReplay();
        return;
    }
    // The action is copied because the fired function may stop or replace this scenario and clear
    // Actions.
    const SCENARIO_ACTION action = Actions[static_cast<size_t>(ReplayIndex)];
    // With StartTime 10.0 and an action time of 2.5, a frame at 12.4 returns here and a frame at
    // 12.5 fires the action.
    if (static_cast<float>(time) - StartTime < action.Time)
        return;
    LOG_INFO("Action time %3.3f, slide name: %s, func name: %s, param: %d\n", action.Time, action.Slide.c_str(),
             action.Function.c_str(), action.Parameter);
    // The called function may stop or replace this scenario: it stays alive for the call.
    const REF_PTR<SCENARIO> self(this);
    if (action.Kind != KIND_STOP && !action.Slide.empty())
        pApplication->GetScriptCalls().FireSlideEvent(action.Slide, action.Function, -1, action.Parameter);
    // The replay stops in the same frame that fires the last action.
    if (++ReplayIndex >= static_cast<int32_t>(Actions.size()))
        StopReplay();
}

void SCENARIO::StopReplay()
{
    bFinished = true;
    bReplaying = false;
}

} // namespace GAME
