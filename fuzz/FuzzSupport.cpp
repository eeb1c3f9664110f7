#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/MessageBox.h"
#include "Wakeup.h"

namespace FUZZ {

namespace {

[[noreturn]] void ThrowQuietly(const char*, const char* message, const char*)
{
    throw CORE::FatalError(message);
}

// After a fatal report the log is reset (it refuses a second report otherwise), which also
// restores its defaults: quieten it again.
void Quieten()
{
    CORE::ResetLogState();
    CORE::SetLogChannelMask(0);
    CORE::SetLogSinkMask(0);
    CORE::SetFatalHandler(ThrowQuietly);
}

void StartOnce()
{
    static const bool started = [] {
        SetMessageBoxSuppressed(true);
        Quieten();
        WakeUpAll();
        // The singletons must be gone before their holders are destroyed at exit.
        std::atexit(CalmDownAll);
        return true;
    }();
    (void)started;
}

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

} // namespace

void Run(const std::function<void()>& action)
{
    StartOnce();
    try {
        action();
    } catch (const CORE::FatalError&) {
        Quieten();
    }
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

const std::string& ScratchFolder()
{
    // Kept for the whole run: the exit handler that removes the folder still needs its name.
    static const std::string* const folder = [] {
        std::error_code error;
        std::filesystem::path base("/dev/shm");
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        const std::filesystem::path path = base / ("orvanta-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path, error);
        return new std::string(path.string() + "/");
    }();
    static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
    (void)removedAtExit;
    return *folder;
}

std::string WriteScratchFile(const std::string& relative, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path path = ScratchFolder() + relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

} // namespace FUZZ
