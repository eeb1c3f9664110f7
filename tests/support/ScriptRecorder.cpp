/*
 * Turns each slide-script call into one log line and then runs the C++ body attached to its
 * (slide, function) pair, if there is one; all three calls go through Run, so logging and bodies
 * behave the same for each.
 */
#include "support/ScriptRecorder.h"

#include <sstream>

namespace TESTS {

void SCRIPT_RECORDER::FireSlideEvent(const std::string& slide, const std::string& function, int kind, int argument)
{
    // A negative kind skips the Recorder but is still logged and runs its body.
    if (kind >= 0 && Recorder)
        Recorder(kind, slide, function, argument);
    Run(slide, function, slide + "." + function + " " + std::to_string(kind) + " " + std::to_string(argument));
}

void SCRIPT_RECORDER::CallSlideActivate(const std::string& slide)
{
    Run(slide, "Activate", slide + ".Activate");
}

void SCRIPT_RECORDER::CallSlideMouseFunction(const std::string& slide, const std::string& function, int, float x,
                                             float y)
{
    std::ostringstream line;
    line << slide << "." << function << " (" << x << ", " << y << ")";
    Run(slide, function, line.str());
}

std::vector<std::string> SCRIPT_RECORDER::TakeLog()
{
    std::vector<std::string> taken;
    // Swapping leaves the member log empty for the next step.
    taken.swap(log);
    return taken;
}

void SCRIPT_RECORDER::SetBody(const std::string& slide, const std::string& function, std::function<void()> body)
{
    bodies[{slide, function}] = std::move(body);
}

void SCRIPT_RECORDER::Run(const std::string& slide, const std::string& function, std::string line)
{
    // Logged before the body runs, so calls the body makes appear after this line.
    log.push_back(std::move(line));
    const auto found = bodies.find({slide, function});
    if (found == bodies.end())
        return;
    // A copy: the body may replace itself.
    const std::function<void()> body = found->second;
    body();
}

} // namespace TESTS
