/*
 * Expands unquoted arguments whose last name holds "*" or "?" into the names that match them.
 * ExpandWildcards tests each argument. Matches lists the folder through FindFirstFileW, drops "."
 * and "..", sorts the names and puts the folder back in front as the user typed it. An argument
 * that matches nothing is kept as written.
 */
#include "cli/windows/Wildcards.h"

#include <windows.h>

#include <algorithm>

#include "platform/Path.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/Utf16.h"

namespace cli {

namespace {

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

bool PrecedesCaseBlind(const std::wstring& a, const std::wstring& b) {
    const int order = CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                           static_cast<int>(b.size()), TRUE);
    // Names are compared without regard to case first. Names equal but for case fall back to
    // code-unit order, so the sort does not depend on the order FindNextFileW returned them. For
    // example, "A.txt" comes before "a.txt".
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
}

// The names matching `pattern`, sorted; none when nothing matches.
std::vector<std::string> Matches(const std::string& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // An invalid handle covers both no match and an unreadable folder, and either way the argument
    // stays unchanged.
    const HANDLE search = FindFirstFileW(platform::WidePath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), PrecedesCaseBlind);
    // The folder as the user wrote it, drive and separators included.
    const std::string folder = pattern.substr(0, platform::BaseNameStart(pattern));
    std::vector<std::string> paths;
    for (const auto& name : names) {
        paths.push_back(folder + platform::Narrow(name));
    }
    return paths;
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::vector<Argument>& arguments) {
    std::vector<std::string> expanded;
    for (const auto& argument : arguments) {
        const std::string& text = argument.Text;
        // Only the last name is a pattern; a wildcard in a folder's name matches nothing.
        const bool pattern =
            !argument.Quoted && HasWildcard(text.substr(platform::BaseNameStart(text)));
        auto matches = pattern ? Matches(text) : std::vector<std::string>();
        if (matches.empty()) {
            expanded.push_back(text);
        } else {
            expanded.insert(expanded.end(), matches.begin(), matches.end());
        }
    }
    return expanded;
}

}  // namespace cli
