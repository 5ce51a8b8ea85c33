// Widgets at the design's places, shared by the Qt views of both windows.
#pragma once

#include <QLabel>
#include <QWidget>
#include <span>
#include <string_view>

#include "windowlogic/WindowGeometry.h"

// `widget` at the place of `name` in `places`, relative to its parent.
void PlaceWidget(QWidget& widget, std::span<const ControlPlace> places, std::string_view name);

// `label` at the place of `name`, the size of its text.
void PlaceLabel(QLabel& label, std::span<const ControlPlace> places, std::string_view name);
