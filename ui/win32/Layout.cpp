#include "ui/win32/Layout.h"

#include <cwchar>

namespace win32 {

namespace {

constexpr Place kMainPlaces[] = {
    {L"RzGroupBox1", nullptr, 8, 6, 417, 217},
    {L"RzGroupBox2", L"RzGroupBox1", 12, 12, 185, 45},
    {L"B_lock", L"RzGroupBox2", 16, 16, 57, 17},
    {L"b_unlock", L"RzGroupBox2", 96, 16, 57, 17},
    {L"RzGroupBox3", L"RzGroupBox1", 12, 57, 185, 45},
    {L"RzLabel3", L"RzGroupBox3", 8, 18, 14, 14},
    {L"b_grade", L"RzGroupBox3", 24, 16, 129, 22},
    {L"RzLabel4", L"RzGroupBox3", 152, 18, 14, 14},
    {L"RzGroupBox4", L"RzGroupBox1", 208, 12, 201, 45},
    {L"b_pwd", L"RzGroupBox4", 8, 18, 49, 17},
    {L"E_pwd", L"RzGroupBox4", 64, 17, 129, 21},
    {L"PB_single", L"RzGroupBox1", 208, 65, 201, 16},
    {L"PB_total", L"RzGroupBox1", 208, 83, 201, 16},
    {L"L_filelist", L"RzGroupBox1", 8, 112, 401, 97},
    {L"b_replace", nullptr, 8, 234, 115, 17},
    {L"b_chose", nullptr, 184, 234, 97, 25},
    {L"b_start", nullptr, 280, 234, 75, 25},
    {L"b_exit", nullptr, 352, 234, 75, 25},
};

const Place* Find(std::span<const Place> places, const wchar_t* name) {
    for (const Place& place : places) {
        if (std::wcscmp(place.Name, name) == 0) {
            return &place;
        }
    }
    return nullptr;
}

}  // namespace

int Scaled(int length, int dpi) {
    return MulDiv(length, dpi, kDesignDpi);
}

std::span<const Place> MainWindowPlaces() {
    return kMainPlaces;
}

RECT ClientRectOf(std::span<const Place> places, const wchar_t* name, int dpi) {
    const Place* place = Find(places, name);
    if (place == nullptr) {
        return {};
    }
    int left = place->Left;
    int top = place->Top;
    for (const wchar_t* parent = place->Parent; parent != nullptr;) {
        const Place* outer = Find(places, parent);
        if (outer == nullptr) {
            break;
        }
        left += outer->Left;
        top += outer->Top;
        parent = outer->Parent;
    }
    // Edges scaled, not sizes, so neighbours that touch at 96 DPI still touch.
    return {Scaled(left, dpi), Scaled(top, dpi), Scaled(left + place->Width, dpi),
            Scaled(top + place->Height, dpi)};
}

}  // namespace win32
