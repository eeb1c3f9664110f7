// write_seeds <folder>: writes the seeds of every fuzz target into <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "FuzzSeeds.h"

namespace FUZZ {

namespace {

// Built on first use, so registrations run by other files' static initializers find it ready
// whatever their order.
std::multimap<std::string, SEED_WRITER>& Writers()
{
    static std::multimap<std::string, SEED_WRITER> writers;
    return writers;
}

} // namespace

SEED_REGISTRATION::SEED_REGISTRATION(const char* target, SEED_WRITER writer)
{
    // A target may be registered by several files; the multimap keeps every writer.
    Writers().emplace(target, writer);
}

void SEEDS::Add(const std::string& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        // The first unwritable file ends the whole program with status 1.
        std::fprintf(stderr, "write_seeds: cannot write %s/%s\n", folder.c_str(), file.c_str());
        std::exit(1);
    }
}

} // namespace FUZZ

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds <folder>\n");
        return 2;
    }
    for (const auto& [target, writer] : FUZZ::Writers()) {
        const std::string folder = std::string(argv[1]) + "/" + target;
        // Each target's folder exists before its writer adds files; a creation failure throws.
        std::filesystem::create_directories(folder);
        FUZZ::SEEDS seeds(folder);
        writer(seeds);
    }
    return 0;
}
