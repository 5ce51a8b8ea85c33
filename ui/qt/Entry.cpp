// Start-up: the trace log first, then the application, the main window and the
// about window, then the message loop until the main window closes.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/Executable.h"
#include "platform/File.h"
#include "platform/Limits.h"
#include "platform/StateFolder.h"
#include "platform/Translate.h"
#include "platform/VersionInfo.h"
#include "resources/AboutPicture.h"
#include "ui/qt/About.h"
#include "ui/qt/CheckMessage.h"
#include "ui/qt/DisplayCheck.h"
#include "ui/qt/Main.h"
#include "ui/qt/QtTranslations.h"
#include "windowlogic/CheckReport.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/WindowCommandLine.h"
#include "windowlogic/WindowTexts.h"
#include "windowlogic/WindowTraceLog.h"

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

// Qt ends the program when its platform plugin cannot start (a display that does not
// answer), after advice to reinstall. While the application starts, its messages are
// held back, and such an end is told in one line like a missing display.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", DisplayDidNotStart().c_str());
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.category ? context.category : "", text});
}

void ReleaseStartMessages(QtMessageHandler handler) {
    qInstallMessageHandler(handler);
    for (const HeldMessage& message : heldMessages) {
        handler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()),
                message.text);
    }
    heldMessages.clear();
}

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
    // The trace log must never become standard output when the window is started with it closed.
    platform::ReserveStandardDescriptors();
    platform::RaiseDescriptorLimit();
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> commandLine = WindowCommandLine(argc, argv);
    const WindowAction action = ActionOf(commandLine);
    switch (action) {
        case WindowAction::Help:
            // A terminal's text, in the system's language as quorvel-cli's help.
            platform::UseLanguage(platform::SystemLanguage());
            std::fputs(platform::TranslateUsage(kWindowHelp), stdout);
            return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
        case WindowAction::Version: {
            // Read from the executable's own version record, as the about window does.
            const platform::VersionInfo info{platform::OwnExecutablePath()};
            std::printf("quorvel %s\n", info.StringValue("FileVersion").c_str());
            return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        case WindowAction::Open:
        case WindowAction::Check:
            break;
    }
    if (const std::optional<std::string> missing = MissingDisplay(ProcessEnvironment)) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return EXIT_FAILURE;
    }

    const bool checking = action == WindowAction::Check;
    // A check writes nothing, not even the trace log.
    if (!checking) {
        PlaceWindowTraceLog(platform::ProgramStateFolder());
    }

    // Only the program's name: the arguments are the operation word and files, never Qt's.
    int qtArgc = 1;
    const QtMessageHandler handler = qInstallMessageHandler(HoldStartMessage);
    Application application(qtArgc, argv);
    ReleaseStartMessages(handler);
    application.setApplicationName(QStringLiteral("Quorvel"));
    if (const std::optional<std::string> ignored = IgnoredSettingsLine()) {
        std::fprintf(stderr, "%s\n", ignored->c_str());
    }
    UseWindowLanguage(LanguageOf(SavedLanguageChoice()));

    application.setWindowIcon(ProgramIcon());
    if (checking) {
        NewCheckMessage(CheckCommandLine(commandLine))->exec();
        return EXIT_SUCCESS;
    }
    TfrmMain frmMain(commandLine);
    TfrmAbout frmAbout(AboutPictureJpeg());
    frmMain.SetAboutWindow(&frmAbout);
    frmMain.show();
    return application.exec();
}
