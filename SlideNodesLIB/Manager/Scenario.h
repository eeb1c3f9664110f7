// GAME::SCENARIO: a recording of the script events the viewer caused (presses, bindings, flicks,
// enter and leave, ...), with their times since the recording started, saved as a file under
// "scenarios" beside the package and played back later: the same slide functions are called at
// the same times after the replay starts, one due action a frame.
//
//   scenario.StartRecord("demo");              // the slide manager feeds Record every event
//   scenario.StopRecord();                     // adds the stop record and writes the file
//   scenario.Play("demo");                     // later: the slide manager steps ReplayStep
//
// Scenario file, little-endian, no header: count (i32), then per action: kind (i32), slide
// length + 1 (i32), slide bytes and a 0 byte, function length + 1 (i32), function bytes and a 0
// byte, time (f32 seconds), parameter (i32). Files are outside input: a file whose counts or
// lengths do not fit its bytes is refused whole. Names are single file names, never paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"

namespace GAME {

class NODE_OWNER;

struct SCENARIO_ACTION {
    int32_t Kind = 0;
    std::string Slide;
    std::string Function;
    float Time = 0.0f; // seconds since the recording started
    int32_t Parameter = -1;
};

class SCENARIO : public REFERENCEABLE {
public:
    // The kind of the record that ends every recording.
    static constexpr int32_t KIND_STOP = 12;

    explicit SCENARIO(NODE_OWNER* application);

    // Whether the name is one file name: not empty, no '/', '\', ':' or NUL, not "." or "..".
    static bool IsValidName(const std::string& name);
    // The scenario file's bytes, and the actions of such bytes (false, nothing stored, when the
    // counts, lengths or strings do not fit the bytes exactly).
    static std::vector<uint8_t> Serialize(const std::vector<SCENARIO_ACTION>& actions);
    static bool Parse(const std::vector<uint8_t>& bytes, std::vector<SCENARIO_ACTION>& actions);

    // When not recording: a new recording named so, from the application's time now. A name that
    // is not a single file name is logged and nothing is recorded.
    void StartRecord(const std::string& name);
    // While recording, kinds 1 to 18 but 6 and 7 (activation and deactivation) are kept.
    void Record(int32_t kind, const std::string& slide, const std::string& function, int32_t parameter);
    // While recording: the stop record, then Save. Recording ends in any case.
    void StopRecord();
    // Writes "scenarios/" + name beside the package (the folder is made), confined to the
    // package's folder: a "scenarios" that leads outside it or a name that is a symbolic link is
    // refused with an error line and nothing is written. A file that cannot be created or written
    // whole is the fatal report naming the file and the reason; an earlier file of the name is
    // replaced only by a whole one.
    void Save();
    // Unless replaying: reads "scenarios\" + name (package, then beside it) and replays from the
    // application's time now. A bad name, a missing or damaged file leaves the scenario idle.
    void Play(const std::string& name);
    // While replaying, the next action when its time has come (at most one a frame): logged,
    // fired as a never-recorded event (stop records and actions without a slide are not), and
    // the replay finished after the last one.
    void ReplayStep(double step, double time);
    void StopReplay();

    bool IsReplaying() const { return bReplaying; }
    bool IsRecording() const { return bRecording; }
    bool IsFinished() const { return bFinished; }

    NODE_OWNER* pApplication; // its clock times the actions

    // --- The actions, as recorded or read back ---
    std::string Name;
    float StartTime = 0.0f;
    std::vector<SCENARIO_ACTION> Actions;

    // --- Recording and replay ---
    bool bRecording = false;
    bool bReplaying = false;
    int32_t ReplayIndex = 0;
    bool bFinished = false;

private:
    float Now() const;
};

} // namespace GAME
