// Checks both window tests make on a whole window: the contrast of every text
// against what it is drawn on, and a name for every control a screen reader offers.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QString>
#include <QStringList>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace testing_support {

// WCAG 2 relative luminance of an opaque colour.
inline double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// A translucent text colour is first laid over its background.
inline double ContrastRatio(const QColor& text, const QColor& background) {
    const double alpha = text.alphaF();
    const QColor shown = QColor::fromRgbF(
        static_cast<float>(text.redF() * alpha + background.redF() * (1 - alpha)),
        static_cast<float>(text.greenF() * alpha + background.greenF() * (1 - alpha)),
        static_cast<float>(text.blueF() * alpha + background.blueF() * (1 - alpha)));
    const double a = Luminance(shown) + 0.05;
    const double b = Luminance(background) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

struct Contrast {
    double ratio = 0;
    QString where;
};

// The lowest contrast of any text role against the background role it is drawn on,
// over the window and every visible control in it. Disabled controls are left out,
// as WCAG leaves them out.
inline Contrast LowestTextContrast(const QWidget& window) {
    struct Pair {
        QPalette::ColorRole text, background;
        const char* name;
    };
    static const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window, "WindowText/Window"},
        {QPalette::Text, QPalette::Base, "Text/Base"},
        {QPalette::Text, QPalette::AlternateBase, "Text/AlternateBase"},
        {QPalette::ButtonText, QPalette::Button, "ButtonText/Button"},
        {QPalette::HighlightedText, QPalette::Highlight, "HighlightedText/Highlight"},
        {QPalette::PlaceholderText, QPalette::Base, "PlaceholderText/Base"},
        {QPalette::Link, QPalette::Window, "Link/Window"},
        {QPalette::Link, QPalette::Base, "Link/Base"},
    };
    QList<const QWidget*> widgets = {&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isVisibleTo(&window) && child->isEnabled()) {
            widgets << child;
        }
    }
    Contrast lowest{1e9, QString()};
    for (const QWidget* widget : widgets) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const Pair& pair : pairs) {
                const QPalette& colours = widget->palette();
                const double ratio = ContrastRatio(colours.color(group, pair.text),
                                                   colours.color(group, pair.background));
                if (ratio < lowest.ratio) {
                    lowest = {ratio,
                              QStringLiteral("%1 %2 %3")
                                  .arg(widget->objectName().isEmpty()
                                           ? QString::fromLatin1(widget->metaObject()->className())
                                           : widget->objectName(),
                                       QString::fromLatin1(pair.name))
                                  .arg(group == QPalette::Active ? "active" : "inactive")};
                }
            }
        }
    }
    return lowest;
}

// Colours of a dark desktop theme (those of Adwaita-Dark), as a style would set them.
inline QPalette DarkApplicationPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(0x35, 0x35, 0x35)},
        {QPalette::WindowText, QColor(0xee, 0xee, 0xec)},
        {QPalette::Base, QColor(0x2d, 0x2d, 0x2d)},
        {QPalette::AlternateBase, QColor(0x33, 0x33, 0x33)},
        {QPalette::Text, QColor(0xee, 0xee, 0xec)},
        {QPalette::Button, QColor(0x3b, 0x3b, 0x3b)},
        {QPalette::ButtonText, QColor(0xee, 0xee, 0xec)},
        {QPalette::Highlight, QColor(0x21, 0x5d, 0x9c)},
        {QPalette::HighlightedText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Link, QColor(0x90, 0xc2, 0xf8)},
        {QPalette::PlaceholderText, QColor(0x91, 0x91, 0x90)},
        {QPalette::ToolTipBase, QColor(0x1a, 0x1a, 0x1a)},
        {QPalette::ToolTipText, QColor(0xff, 0xff, 0xff)},
    };
    for (const auto& [role, colour] : roles) {
        dark.setColor(role, colour);
    }
    return dark;
}

// Sets the application's palette for one test, and puts the one before back.
class ApplicationPaletteScope {
  public:
    explicit ApplicationPaletteScope(const QPalette& palette) : before_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ApplicationPaletteScope() { QApplication::setPalette(before_); }
    ApplicationPaletteScope(const ApplicationPaletteScope&) = delete;
    ApplicationPaletteScope& operator=(const ApplicationPaletteScope&) = delete;

  private:
    const QPalette before_;
};

// A style like Adwaita-Dark: a dark palette of its own, and push buttons filled with
// its own dark colour whatever the palette of the button holds.
class OwnDarkColoursStyle : public QProxyStyle {
  public:
    OwnDarkColoursStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QPalette standardPalette() const override { return DarkApplicationPalette(); }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButtonBevel) {
            painter->fillRect(option->rect, QColor(53, 53, 53));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Makes `style` the application's style for one test, then Fusion again.
class ApplicationStyleScope {
  public:
    explicit ApplicationStyleScope(QStyle* style) { QApplication::setStyle(style); }
    ~ApplicationStyleScope() { QApplication::setStyle(QStringLiteral("Fusion")); }
    ApplicationStyleScope(const ApplicationStyleScope&) = delete;
    ApplicationStyleScope& operator=(const ApplicationStyleScope&) = delete;
};

// How far the drawn text of `control` stands out: its most common colour is taken as
// the background, and the pixel farthest from it as the text.
inline double RenderedContrast(QWidget& control) {
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double highest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        highest = std::max(highest, ContrastRatio(QColor(it.key()), QColor(background)));
    }
    return highest;
}

// Roles a screen reader lets the user act on or read a value from.
inline bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Slider:
        case QAccessible::EditableText:
        case QAccessible::ProgressBar:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::MenuItem:
        case QAccessible::Link:
        case QAccessible::Graphic:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
            return true;
        default:
            return false;
    }
}

// Every interactive object under `object` without a name, as "role of parent".
inline void CollectUnnamed(QAccessibleInterface* object, const QString& path,
                           QStringList& unnamed) {
    if (object == nullptr || !object->isValid()) {
        return;
    }
    const QString here =
        path + '/' + QString::number(object->role(), 16) + ':' + object->text(QAccessible::Name);
    if (IsInteractive(object->role()) && !object->state().invisible &&
        object->text(QAccessible::Name).trimmed().isEmpty()) {
        unnamed << here;
    }
    for (int i = 0; i < object->childCount(); ++i) {
        CollectUnnamed(object->child(i), here, unnamed);
    }
}

inline QStringList UnnamedControls(QWidget& window) {
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&window), QString(), unnamed);
    return unnamed;
}

}  // namespace testing_support
