#pragma once

#include <QString>

// The program's four-part version, "0.0.0.0" when the build carries none.
QString getVersionText();

// The product's display title: the taskbar's and the caption bar's name.
QString applicationTitle();

// Hands an address to the desktop's default handler (a browser for a web
// address) and returns at once; a failure is ignored.
void openUrl(const QString& address);

// Opens the author's page, a configured address.
void openAuthorPage();
