/*
 * Positions widgets from a design table looked up by name; every name passed must be in the table,
 * since the result of PlaceOf is dereferenced directly.
 */
#include "ui/qt/DesignPlace.h"

void PlaceWidget(QWidget& widget, std::span<const ControlPlace> places, std::string_view name) {
    const ControlPlace* place = PlaceOf(places, name);
    widget.setGeometry(place->Left, place->Top, place->Width, place->Height);
}

void PlaceLabel(QLabel& label, std::span<const ControlPlace> places, std::string_view name) {
    const ControlPlace* place = PlaceOf(places, name);
    label.move(place->Left, place->Top);
    label.adjustSize();
}
