#include "app/RussianQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool RussianQtTexts::install(QCoreApplication& application) {
    // Parented to the application: it must live as long as texts are
    // translated, and a second install finds it already there.
    if (application.findChild<QTranslator*>(QStringLiteral("russianQtTexts")) != nullptr) {
        return true;
    }
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QStringLiteral("russianQtTexts"));
    const bool loaded =
        translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
