// Qt's own texts (dialog buttons, the file chooser, the system's error words) in
// the window's language, Simplified Chinese, from Qt's installed translations.
#pragma once

class QCoreApplication;

// False when Qt's translations are not installed; Qt's texts then stay English.
bool LoadQtTranslations(QCoreApplication& application);
