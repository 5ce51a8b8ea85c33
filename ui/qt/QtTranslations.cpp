#include "ui/qt/QtTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include "platform/Translate.h"

namespace {

// Qt's own texts in the window's language, installed unless it speaks English.
QTranslator* qtTexts = nullptr;

void RemoveQtTexts() {
    if (qtTexts != nullptr) {
        QCoreApplication::removeTranslator(qtTexts);
        delete qtTexts;
        qtTexts = nullptr;
    }
}

bool InstallQtTexts(platform::Language language) {
    RemoveQtTexts();
    // The C locale's window shows the Chinese texts as written.
    const char* code =
        language == platform::Language::Original ? platform::Language::Chinese.Code : language.Code;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qt_zh_TW gathers the catalogues of Qt's modules, qtbase_zh_TW among them.
    if (!translator->load(QLocale(QString::fromLatin1(code)), QStringLiteral("qt"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    qtTexts = translator;
    return true;
}

}  // namespace

bool UseWindowLanguage(platform::Language language) {
    platform::UseLanguage(language);
    bool qtTranslated = true;
    if (language != platform::Language::English) {
        qtTranslated = InstallQtTexts(language);
    } else {
        RemoveQtTexts();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
    return qtTranslated;
}
