// How 帮助 opens the help file: the file beside the program, a parameter for the
// viewer, and the program's folder as the working directory.
#pragma once

#include <string>

inline constexpr char kHelpFile[] = "VORNAL_HELP.CHM";
// The same pages in English, for every language but Chinese, and in Traditional Chinese.
inline constexpr char kEnglishHelpFile[] = "VORNAL_HELP_EN.CHM";
inline constexpr char kTraditionalHelpFile[] = "VORNAL_HELP_TW.CHM";

struct HelpCall {
    std::string File;       // the help file's full path
    std::string Parameter;  // "1", for a viewer that takes one
    std::string Directory;  // where the viewer starts
};

// The call for a program in `programDirectory`: the help file of the current language.
HelpCall HelpCallFor(const std::string& programDirectory);
