/*
 * Keeps the designed places of the main and about windows' controls in fixed tables and hands them
 * out as spans over that static storage. Each view builds its window by walking a table and
 * placing every control by its own name and its parent's place. PlaceOf finds one control by name
 * with a linear scan.
 */
#include "windowlogic/WindowGeometry.h"

namespace {

// Parents come before children: each Parent names an earlier entry, or is null for the client
// area. The about window's entries all sit on the client area.
constexpr ControlPlace kMainPlaces[] = {
    {"RzGroupBox1", nullptr, 8, 6, 417, 217},
    {"RzGroupBox2", "RzGroupBox1", 12, 12, 185, 45},
    {"B_lock", "RzGroupBox2", 16, 16, 57, 17},
    {"b_unlock", "RzGroupBox2", 96, 16, 57, 17},
    {"RzGroupBox3", "RzGroupBox1", 12, 57, 185, 45},
    {"RzLabel3", "RzGroupBox3", 8, 18, 14, 14},
    {"b_grade", "RzGroupBox3", 24, 16, 129, 22},
    {"RzLabel4", "RzGroupBox3", 152, 18, 14, 14},
    {"RzGroupBox4", "RzGroupBox1", 208, 12, 201, 45},
    {"b_pwd", "RzGroupBox4", 8, 18, 49, 17},
    {"E_pwd", "RzGroupBox4", 64, 17, 129, 21},
    {"PB_single", "RzGroupBox1", 208, 65, 201, 16},
    {"PB_total", "RzGroupBox1", 208, 83, 201, 16},
    {"L_filelist", "RzGroupBox1", 8, 112, 401, 97},
    {"b_replace", nullptr, 8, 234, 115, 17},
    {"b_chose", nullptr, 184, 234, 97, 25},
    {"b_start", nullptr, 280, 234, 75, 25},
    {"b_exit", nullptr, 352, 234, 75, 25},
};

constexpr ControlPlace kAboutPlaces[] = {
    {"Image1", nullptr, 0, 0, 129, 129},     {"RzLabel1", nullptr, 152, 20, 190, 40},
    {"RzLabel2", nullptr, 152, 76, 44, 18},  {"L_ver", nullptr, 200, 76, 140, 18},
    {"RzLabel7", nullptr, 152, 100, 44, 18}, {"RzURLLabel1", nullptr, 200, 100, 148, 18},
    {"B_ok", nullptr, 264, 190, 75, 25},
};

}  // namespace

std::span<const ControlPlace> MainWindowPlaces() {
    return kMainPlaces;
}

std::span<const ControlPlace> AboutWindowPlaces() {
    return kAboutPlaces;
}

// Names are compared by content, not by pointer, and the first match wins. A name that is absent,
// or an empty span, gives null. The pointer refers into `places` itself, so it lives as long as
// that storage.
const ControlPlace* PlaceOf(std::span<const ControlPlace> places, std::string_view name) {
    for (const ControlPlace& place : places) {
        if (place.Name == name) {
            return &place;
        }
    }
    return nullptr;
}
