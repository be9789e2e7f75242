#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's own translations for locale from folder, so that the standard buttons and the
// file and folder dialogs speak the user's language; the tool's own texts do not pass through
// it. Returns the installed translator, owned by app, or null when folder holds no translation
// for locale: Qt's English texts then stay and everything else works as before.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale,
                                   const QString& folder);

// Where the system keeps Qt's translations.
QString QtTranslationsFolder();
