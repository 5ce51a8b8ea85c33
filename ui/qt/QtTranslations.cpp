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

// Qt's Chinese, installed while the window speaks Chinese.
QTranslator* qtChinese = nullptr;

bool InstallQtChinese() {
    if (qtChinese != nullptr) {
        return true;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // qt_zh_CN gathers the catalogues of Qt's modules, qtbase_zh_CN among them.
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    qtChinese = translator;
    return true;
}

void RemoveQtChinese() {
    if (qtChinese != nullptr) {
        QCoreApplication::removeTranslator(qtChinese);
        delete qtChinese;
        qtChinese = nullptr;
    }
}

}  // namespace

bool UseWindowLanguage(platform::Language language) {
    platform::UseLanguage(language);
    bool qtTexts = true;
    if (language != platform::Language::English) {
        qtTexts = InstallQtChinese();
    } else {
        RemoveQtChinese();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
    return qtTexts;
}
