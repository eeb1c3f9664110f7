// qsx_pack: packs folders into a presentation package through VFS::PACKAGE_WRITER. Every
// regular file below each folder becomes one zlib entry named by its path inside that folder,
// with '\' between folders, as the player looks names up. Names starting with '.' (editor and
// version-control files) are left out. Entries are sorted by name, so the same folders always
// give the same package; one name found in two folders is an error.
//
//   qsx_pack <package.qsx> <folder> [<folder> ...]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "vfs/PackageWriter.h"

namespace fs = std::filesystem;

namespace {

bool IsHidden(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (part.string().rfind('.', 0) == 0)
            return true;
    return false;
}

std::string PackageName(const fs::path& relative)
{
    std::string name;
    for (const fs::path& part : relative)
        name += (name.empty() ? "" : "\\") + part.string();
    return name;
}

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> bytes(fs::file_size(path));
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Package name -> file on disk, over every folder.
std::map<std::string, fs::path> Collect(const std::vector<fs::path>& folders)
{
    std::map<std::string, fs::path> files;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder))
            throw std::runtime_error("not a folder: " + folder.string());
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            fs::path relative = entry.path().lexically_relative(folder);
            if (!entry.is_regular_file() || IsHidden(relative))
                continue;
            std::string name = PackageName(relative);
            if (!files.emplace(name, entry.path()).second)
                throw std::runtime_error("two files named " + name + ": " + files[name].string() + " and " +
                                         entry.path().string());
        }
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qsx_pack <package.qsx> <folder> [<folder> ...]\n");
        return 2;
    }
    try {
        VFS::PACKAGE_WRITER package;
        package.SetCompressionLevel(9);
        for (const auto& [name, path] : Collect(std::vector<fs::path>(argv + 2, argv + argc)))
            package.Add(name, ReadFile(path));
        // The player reads only the local headers; the directory lets ordinary ZIP tools list it.
        package.AddCentralDirectory();
        // Written aside and renamed, so that a failed run never leaves a package that looks done.
        fs::path output = argv[1];
        fs::path partial = output.string() + ".partial";
        package.Save(partial.string());
        fs::rename(partial, output);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qsx_pack: %s\n", error.what());
        return 1;
    }
    return 0;
}
