/*
 * Decides from environment variables alone, before the application object exists, whether the Qt
 * platform in use has a display. With QT_QPA_PLATFORM unset, either DISPLAY or WAYLAND_DISPLAY is
 * enough. Otherwise each semicolon-separated plugin is checked, and the first that has its display
 * settles it. Each refusal ends with the same advice to use the terminal tool.
 */
#include "ui/qt/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr char kUseTheTool[] = "; use quorvel-cli to encrypt or decrypt from a terminal";

// Qt's xcb and wayland plugins need a desktop session; offscreen, vnc, eglfs and the
// like do not.
bool PlatformHasDisplay(std::string_view platform, const Environment& environment) {
    // "xcb:foo" becomes "xcb"; without a colon the whole entry is kept.
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb") {
        return !environment("DISPLAY").empty();
    }
    if (name.starts_with("wayland")) {
        return !environment("WAYLAND_DISPLAY").empty();
    }
    return !name.empty();
}

}  // namespace

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::optional<std::string> MissingDisplay(const Environment& environment) {
    const std::string platforms = environment("QT_QPA_PLATFORM");
    if (platforms.empty()) {
        if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) {
            return std::nullopt;
        }
        return std::string(
                   "quorvel: no display to open the window on (DISPLAY and "
                   "WAYLAND_DISPLAY are not set)") +
               kUseTheTool;
    }
    // Qt tries each of a list "wayland;xcb" in turn.
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        if (PlatformHasDisplay(rest.substr(0, end), environment)) {
            return std::nullopt;
        }
        // After the last entry rest becomes empty and the loop ends, so a trailing ';' adds no
        // empty entry.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return "quorvel: no display for the platform QT_QPA_PLATFORM names (" + platforms + ")" +
           kUseTheTool;
}

std::string DisplayDidNotStart() {
    return std::string("quorvel: the display could not be opened") + kUseTheTool;
}
