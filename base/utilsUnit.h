#pragma once

#include <QString>

// Texts the program hands around (status line, component names, captions)
// are cut to this many characters.
inline constexpr int shortTextLength = 255;

// The program's four-part version, "0.0.0.0" when the build carries none.
QString getVersionText();

// The version text for what the build compiled in; a build without a version
// (an empty text) reports 0.0.0.0.
QString versionTextFrom(const QString& compiledIn);

// The product's display title: the taskbar's and the caption bar's name.
QString applicationTitle();

// Hands an address to the desktop's default handler (a browser for a web
// address) and returns at once; a failure is ignored.
void openUrl(const QString& address);

// Opens the author's page, a configured address.
void openAuthorPage();
