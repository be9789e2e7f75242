/*
 * Loads Qt's translation catalogue for a locale and installs it in the application, handing over
 * ownership only when both steps succeed.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale,
                                   const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // qtbase holds the texts of the widgets' standard buttons and dialogs.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    // Until here the unique_ptr deletes the translator on failure; from now on app does so.
    translator->setParent(&app);
    return translator.release();
}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
