// Saves the X display's screen, or one rectangle of it, as a PNG:
//   grab_screen OUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fputs("usage: grab_screen OUT.png [X Y WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot =
        argc == 6 ? screen->grabWindow(0, QString(argv[2]).toInt(), QString(argv[3]).toInt(),
                                       QString(argv[4]).toInt(), QString(argv[5]).toInt())
                  : screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grab_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
