// Start-up: the trace log first, then the application, the main window and the
// about window, then the message loop until the main window closes.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <clocale>
#include <exception>
#include <string>
#include <vector>

#include "log/Log.h"
#include "resources/AboutPicture.h"
#include "ui/About.h"
#include "ui/Main.h"

namespace {

// An error that escapes a handler is shown in a message box rather than ending the program.
class Application : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, QStringLiteral("Quorvel"),
                                  QString::fromUtf8(error.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), QString());
        }
        return false;
    }
};

// Every size drawn for the desktop's icon theme, built into the program.
QIcon ProgramIcon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Taken before Qt sees them: the file names stay the exact bytes the user gave.
    const std::vector<std::string> commandLine(argv + 1, argv + argc);

    std::string logError;
    const bool logOpen = TraceLog.Open("trace.log", logError);

    Application application(argc, argv);
    application.setApplicationName(QStringLiteral("Quorvel"));

    application.setWindowIcon(ProgramIcon());
    TfrmMain frmMain(commandLine);
    TfrmAbout frmAbout(AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    frmMain.show();
    if (!logOpen) {
        QMessageBox::warning(&frmMain, QStringLiteral("Quorvel"), QString::fromStdString(logError));
    }
    return application.exec();
}
