// Seed inputs of the fuzz targets, written at build time from the tests' fixture writers into
// <build>/fuzz/seeds/<target>/ (nothing binary is kept in the project). A seeds_<name>.cpp file
// registers the seeds of one or more targets:
//
//   FUZZ_SEEDS(bmp)
//   {
//       seeds.Add("rgb.bmp", TESTS::WriteBmp(bmp));
//   }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FUZZ {

class SEEDS {
public:
    explicit SEEDS(std::string folder) : folder(std::move(folder)) {}
    // Writes one seed file; a file that cannot be written stops the seed program.
    void Add(const std::string& file, const std::vector<uint8_t>& bytes);

private:
    std::string folder;
};

using SEED_WRITER = void (*)(SEEDS& seeds);

struct SEED_REGISTRATION {
    SEED_REGISTRATION(const char* target, SEED_WRITER writer);
};

} // namespace FUZZ

#define FUZZ_SEEDS(target)                                                                                             \
    static void WriteSeeds_##target(FUZZ::SEEDS& seeds);                                                               \
    static const FUZZ::SEED_REGISTRATION seedRegistration_##target(#target, WriteSeeds_##target);                      \
    static void WriteSeeds_##target(FUZZ::SEEDS& seeds)
