#include "vfs/CanonifyPath.h"

#include <array>
#include <string_view>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"

namespace {

constexpr size_t MAX_KEPT_COMPONENTS = 256;

// The lower-case table with '/' and '$' both taken as '\'.
const std::array<char, 256>& PathTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        const unsigned char* lower = STRING::LowerCaseTable();
        for (int c = 0; c < 256; ++c)
            t[c] = static_cast<char>(lower[c]);
        t['/'] = '\\';
        t['$'] = '\\';
        return t;
    }();
    return table;
}

} // namespace

bool TryCanonifyPath(const std::string& path, std::string& result)
{
    if (path.empty()) {
        result = path;
        return true;
    }
    const std::array<char, 256>& table = PathTable();
    std::string out;
    out.reserve(path.size());
    // Output offsets at which the kept components begin; ".." goes back to the last of them.
    std::vector<size_t> keptStarts;
    size_t begin = 0;
    for (;;) {
        size_t end = path.find_first_of("/\\", begin);
        bool last = end == std::string::npos;
        if (last)
            end = path.size();
        std::string_view component(path.data() + begin, end - begin);
        if (component == "." || component == "..") {
            if (component == "..") {
                if (keptStarts.empty())
                    return false;
                out.resize(keptStarts.back());
                keptStarts.pop_back();
            }
            // The dot component goes together with its separator: the one after it, or for a
            // final one, the separator written before it.
            if (last && !out.empty() && out.back() == '\\')
                out.pop_back();
        } else {
            if (!component.empty()) {
                if (keptStarts.size() == MAX_KEPT_COMPONENTS)
                    return false;
                keptStarts.push_back(out.size());
            }
            for (char c : component)
                out += table[static_cast<unsigned char>(c)];
            if (!last)
                out += '\\';
        }
        if (last)
            break;
        begin = end + 1;
    }
    result = std::move(out);
    return true;
}

std::string CanonifyPath(const std::string& path)
{
    std::string result;
    if (!TryCanonifyPath(path, result))
        FATAL("[%s]: failed to canonify path\n", path.c_str());
    return result;
}
