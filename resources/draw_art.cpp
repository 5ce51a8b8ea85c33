// Build-time tool: draws the program icon, the icon of protected files and the about
// picture, all our own.
//   draw_art PICTURE_CPP PICTURE_JPG ICON_ROOT SIZE...
// writes ICON_ROOT/hicolor/<SIZE>x<SIZE>/apps/quorvel.png and
// ICON_ROOT/hicolor/<SIZE>x<SIZE>/mimetypes/application-x-quorvel-protected.png for
// each size, ICON_ROOT/quorvel.ico (the program icon for Windows, sizes up to 256),
// the about picture as a JPEG file and as a C++ source holding its bytes.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resources/JpegImage.h"

namespace {

constexpr int kPictureSide = 129;
constexpr int kJpegQuality = 92;

const QColor kBackdrop(214, 213, 192);
const QColor kBackdropLight(236, 235, 220);
const QColor kEdge(150, 147, 116);
const QColor kPaper(252, 251, 245);
const QColor kPaperFold(221, 219, 200);
const QColor kInk(160, 157, 140);
const QColor kLock(128, 0, 0);
const QColor kLockLight(170, 40, 40);
const QColor kShackle(96, 96, 104);

// The emblem, a padlock over a page, in a 100 x 100 box at the painter's origin.
void DrawEmblem(QPainter& painter) {
    // The page, its top right corner folded over.
    QPainterPath page;
    page.moveTo(16, 8);
    page.lineTo(58, 8);
    page.lineTo(74, 24);
    page.lineTo(74, 88);
    page.lineTo(16, 88);
    page.closeSubpath();
    painter.setPen(QPen(kEdge, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kPaper);
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(58, 8);
    fold.lineTo(58, 24);
    fold.lineTo(74, 24);
    fold.closeSubpath();
    painter.setBrush(kPaperFold);
    painter.drawPath(fold);

    painter.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    for (int y = 36; y <= 60; y += 12) {
        painter.drawLine(QPointF(26, y), QPointF(y == 36 ? 50 : 64, y));
    }

    // The padlock over the page's lower right.
    painter.setPen(QPen(kShackle, 7, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(55, 68);
    shackle.lineTo(55, 56);
    shackle.arcTo(QRectF(55, 42, 26, 28), 180, -180);
    shackle.lineTo(81, 68);
    painter.drawPath(shackle);

    QLinearGradient body(QPointF(0, 64), QPointF(0, 94));
    body.setColorAt(0, kLockLight);
    body.setColorAt(1, kLock);
    painter.setPen(QPen(kLock.darker(140), 2));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(46, 64, 44, 30), 5, 5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackdrop);
    painter.drawEllipse(QPointF(68, 76), 4.5, 4.5);
    painter.drawRect(QRectF(66.5, 77, 3, 10));
}

QImage Canvas(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// On a rounded tile of the window's colour, so it reads on light and dark panels.
QImage Icon(int side) {
    QImage image = Canvas(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 100.0, side / 100.0);
    painter.setPen(QPen(kEdge, 2));
    painter.setBrush(kBackdrop);
    painter.drawRoundedRect(QRectF(1, 1, 98, 98), 16, 16);
    DrawEmblem(painter);
    return image;
}

// A protected file: the emblem alone, as file managers show documents.
QImage DocumentIcon(int side) {
    QImage image = Canvas(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 100.0, side / 100.0);
    // Centres the emblem, which leans right and down in its box.
    painter.translate(-3, -1);
    DrawEmblem(painter);
    return image;
}

bool SaveIcon(const QImage& icon, const char* root, int side, const char* context,
              const char* name) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/%3").arg(root).arg(side).arg(context);
    return QDir().mkpath(dir) && icon.save(dir + QLatin1Char('/') + QLatin1String(name));
}

QImage Picture() {
    QImage image = Canvas(kPictureSide);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(QPointF(0, 0), QPointF(kPictureSide, kPictureSide));
    light.setColorAt(0, kBackdropLight);
    light.setColorAt(1, kBackdrop);
    painter.fillRect(image.rect(), light);
    painter.translate(kPictureSide * 0.08, kPictureSide * 0.08);
    painter.scale(kPictureSide * 0.0084, kPictureSide * 0.0084);
    DrawEmblem(painter);
    return image;
}

std::vector<unsigned char> PictureJpeg() {
    const QImage rgb = Picture().convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> samples;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        samples.insert(samples.end(), line, line + rgb.width() * 3);
    }
    return resources::EncodeJpeg(rgb.width(), rgb.height(), 3, samples, kJpegQuality);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

// Windows' icon file: one PNG-compressed image per size up to 256, as Windows
// Vista and later read them.
bool WriteWindowsIcon(const std::string& path, const std::vector<int>& sides) {
    std::vector<QByteArray> images;
    for (const int side : sides) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !Icon(side).save(&buffer, "PNG")) {
            return false;
        }
        images.push_back(png);
    }
    std::string file;
    const auto put16 = [&file](std::uint32_t value) {
        file += static_cast<char>(value & 0xFF);
        file += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto put32 = [&put16](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    put16(0);  // reserved
    put16(1);  // an icon, not a cursor
    put16(static_cast<std::uint32_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is written as 0.
        const auto side = static_cast<std::uint32_t>(sides[i] % 256);
        file += static_cast<char>(side);
        file += static_cast<char>(side);
        file += '\0';  // no palette
        file += '\0';  // reserved
        put16(1);      // colour planes
        put16(32);     // bits per pixel
        put32(static_cast<std::uint32_t>(images[i].size()));
        put32(offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) {
        file.append(image.constData(), static_cast<std::size_t>(image.size()));
    }
    return WriteBytes(path, file);
}

std::string PictureSource(const std::vector<unsigned char>& jpeg) {
    std::string text =
        "// Generated by draw_art at build time.\n"
        "#include \"resources/AboutPicture.h\"\n\n"
        "namespace {\n"
        "const unsigned char kAboutPicture[] = {";
    char number[16];
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
        std::snprintf(number, sizeof number, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", jpeg[i]);
        text += number;
    }
    text +=
        "\n};\n}  // namespace\n\n"
        "std::span<const unsigned char> AboutPictureJpeg() {\n"
        "    return kAboutPicture;\n"
        "}\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: draw_art PICTURE_CPP PICTURE_JPG ICON_ROOT SIZE...\n", stderr);
        return 2;
    }
    const std::vector<unsigned char> jpeg = PictureJpeg();
    if (jpeg.empty() || !WriteBytes(argv[1], PictureSource(jpeg)) ||
        !WriteBytes(argv[2], std::string(jpeg.begin(), jpeg.end()))) {
        std::fputs("draw_art: cannot write the about picture\n", stderr);
        return 1;
    }
    std::vector<int> windowsSides;
    for (int i = 4; i < argc; ++i) {
        const int side = std::stoi(argv[i]);
        if (side <= 256) {
            windowsSides.push_back(side);
        }
        if (!SaveIcon(Icon(side), argv[3], side, "apps", "quorvel.png") ||
            !SaveIcon(DocumentIcon(side), argv[3], side, "mimetypes",
                      "application-x-quorvel-protected.png")) {
            std::fprintf(stderr, "draw_art: cannot write the %dx%d icon\n", side, side);
            return 1;
        }
    }
    if (!WriteWindowsIcon(std::string(argv[3]) + "/quorvel.ico", windowsSides)) {
        std::fputs("draw_art: cannot write the Windows icon\n", stderr);
        return 1;
    }
    return 0;
}
