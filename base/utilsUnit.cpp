/*
 * Turns the UTF-8 build settings into QStrings and passes addresses on to UrlOpener, so a handler
 * installed there also receives what openAuthorPage() opens.
 */
#include "base/utilsUnit.h"

#include "BuildSettings.h"
#include "base/UrlOpener.h"

QString getVersionText() {
    return versionTextFrom(QString::fromUtf8(qv::settings::kVersionText));
}

QString versionTextFrom(const QString& compiledIn) {
    return compiledIn.isEmpty() ? QStringLiteral("0.0.0.0") : compiledIn;
}

QString applicationTitle() {
    return QString::fromUtf8(qv::settings::kProductTitle);
}

void openUrl(const QString& address) {
    UrlOpener::open(address);
}

void openAuthorPage() {
    openUrl(QString::fromUtf8(qv::settings::kAuthorUrl));
}
