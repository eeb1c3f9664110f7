// A stand-in for the Lua host's calls into slide scripts: every call is recorded in order as a
// line of text, and a C++ body attached to a (slide, function) pair runs inside the call, where
// it may create, delete or re-link items as a slide script would.
//
//   TESTS::SCRIPT_RECORDER& scripts = app.Scripts;
//   scripts.SetBody("s1", "OnPress", [&] { app.Manager.DeleteItem(button); });
//   ... a press fires ...
//   EXPECT_EQ(scripts.Log(), (std::vector<std::string>{"s1.OnPress 1 7"}));
//
// Lines: "slide.function kind argument" for FireSlideEvent, "slide.Activate" for
// CallSlideActivate (its body is the one of (slide, "Activate")), "slide.function (x, y)" for
// CallSlideMouseFunction.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace TESTS {

class SCRIPT_RECORDER : public GAME::SCRIPT_CALLS {
public:
    void FireSlideEvent(const std::string& slide, const std::string& function, int kind, int argument) override;
    void CallSlideActivate(const std::string& slide) override;
    void CallSlideMouseFunction(const std::string& slide, const std::string& function, int kind, float x,
                                float y) override;

    void SetBody(const std::string& slide, const std::string& function, std::function<void()> body);
    const std::vector<std::string>& Log() const { return log; }
    // Receives every event of kind 0 or more before its call, as the host hands it to a
    // scenario recording.
    std::function<void(int kind, const std::string& slide, const std::string& function, int argument)> Recorder;
    void ClearLog() { log.clear(); }
    // The lines since the last take (or the start), and the log cleared for the next step.
    std::vector<std::string> TakeLog();

private:
    void Run(const std::string& slide, const std::string& function, std::string line);

    std::vector<std::string> log;
    std::map<std::pair<std::string, std::string>, std::function<void()>> bodies;
};

} // namespace TESTS
