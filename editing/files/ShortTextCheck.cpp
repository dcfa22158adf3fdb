/*
 * Turns ShortText's verdict on a text into a plain return or an AppError worded for that fault.
 */
#include "editing/files/ShortTextCheck.h"

#include "base/AppError.h"
#include "base/ShortQuote.h"
#include "layout/ShortText.h"

void ShortTextCheck::check(const QString& text, int maxLength, const QString& what) {
    switch (ShortText::fault(text, maxLength)) {
    case ShortText::Fault::none:
        return;
    case ShortText::Fault::tooLong:
        throw AppError(what + QStringLiteral(" длиннее ") + QString::number(maxLength) +
                       QStringLiteral(" знаков: «") + ShortQuote::of(text) + QStringLiteral("»."));
    // These two share a message that leaves the text out, since a quote would carry the same bad
    // characters into it.
    case ShortText::Fault::controlCharacter:
    case ShortText::Fault::brokenText:
        throw AppError(what + QStringLiteral(" содержит недопустимые знаки."));
    case ShortText::Fault::blankAtEnd:
        throw AppError(what + QStringLiteral(" начинается или кончается пробелом."));
    }
}
