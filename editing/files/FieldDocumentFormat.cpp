/*
 * Turns a layout into the JSON of a layout file and back. Saving builds one object in
 * toJsonObject, and toJson gives its indented text. Reading takes bytes through parse, which
 * splits off the logo's text, and then fromParsed, which checks the parts and fills a document;
 * fromJsonObject joins at fromParsed with the logo still inside the object. The first broken rule
 * throws, and the document being filled is a local, so a caller gets a complete one or none. Keys
 * left out on writing rely on the defaults the reader gives them, so both sides must change
 * together.
 */
#include "editing/files/FieldDocumentFormat.h"

#include "base/AppError.h"
#include "base/ShortQuote.h"
#include "editing/files/AnnotationJson.h"
#include "editing/files/LayoutFileRefusal.h"
#include "editing/files/LayoutJsonScan.h"
#include "editing/files/LayoutJsonValues.h"
#include "editing/files/ShortTextCheck.h"
#include "editing/files/SightKeysFormat.h"
#include "field/pictures/FigureTurn.h"
#include "field/pictures/PictureTooLarge.h"
#include "field/pictures/TPNGObject.h"
#include "layout/AnnotationRules.h"
#include "layout/DecodedLogo.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

namespace {

// The field picture the built-in plan is shown at; boxes are in its pixels.
constexpr QRect kFieldRect{0, 0, 1300, 1051};
// Serves twice: as the longest list accepted on reading, and as the number of figures
// largestSavedSize reserves room for. Raising it also raises that reserve, which leaves less room
// for the logo.
constexpr int kMaxFigures = 512;
// Lengths here are compared with QString::size(), which counts UTF-16 units: a character outside
// the basic plane, such as most emoji, takes two.
constexpr int kEventNameMaxLength = 42;
constexpr int kEventLocationMaxLength = 64;

// The same two words are written by toJsonObject and compared in fromParsed, so changing one makes
// files saved before unreadable.
const QString kTransparent = QStringLiteral("transparent");
const QString kWhite = QStringLiteral("white");

[[noreturn]] void refuse(const QString& why) {
    LayoutFileRefusal::refuse(why);
}

[[noreturn]] void damaged(const QString& what) {
    LayoutFileRefusal::damaged(what);
}

// Messages count from one while the list counts from zero: index 0 is shown as №1.
QString figureNumber(int index) {
    return QStringLiteral("фигура №") + QString::number(index + 1);
}

int wholeNumber(const QJsonValue& value, const QString& what) {
    return LayoutJsonValues::wholeNumber(value, what);
}

// A figure's own name: absent, null or empty for none.
QString ownName(const QJsonObject& object, const QString& figure) {
    const QJsonValue value = object.value(QStringLiteral("name"));
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    // Checked before toString(), which gives an empty text for a number or an object and would
    // make a damaged name look like no name.
    if (!value.isString()) {
        damaged(figure + QStringLiteral(": имя — не текст"));
    }
    const QString text = value.toString();
    ShortTextCheck::check(text, FigureName::maxLength,
                          QStringLiteral("Имя фигуры (") + figure + QStringLiteral(")"));
    return text;
}

} // namespace

// The box goes out as left, top, width and height, not as two corners, the order in which
// figureFromJson hands the four numbers to QRect.
QJsonObject FieldDocumentFormat::figureToJson(const LayoutFigure& figure) {
    QJsonObject object{{QStringLiteral("code"), figure.code},
                       {QStringLiteral("box"), QJsonArray{figure.box.left(), figure.box.top(),
                                                          figure.box.width(), figure.box.height()}},
                       {QStringLiteral("step"), figure.step}};
    // Written only when it has one, so that a layout without names is the
    // same file it always was.
    if (!figure.name.isEmpty()) {
        object.insert(QStringLiteral("name"), figure.name);
    }
    return object;
}

// Checks run from the kind to the turn to the box, since the expected box size can be worked out
// only from a known kind and a valid step.
LayoutFigure FieldDocumentFormat::figureFromJson(const QJsonValue& value, int index) {
    const QString name = figureNumber(index);
    if (!value.isObject()) {
        damaged(name + QStringLiteral(" записана не объектом"));
    }
    const QJsonObject object = value.toObject();
    // A code that is missing or not text becomes an empty one here and goes through the same
    // lookup as a misspelt one.
    const QString code = object.value(QStringLiteral("code")).toString();
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    if (kind == nullptr) {
        refuse(QStringLiteral("В схеме неизвестная фигура «") + ShortQuote::of(code) +
               QStringLiteral("» (") + name + QStringLiteral(")."));
    }
    const int step =
        wholeNumber(object.value(QStringLiteral("step")), name + QStringLiteral(": поворот"));
    // This range also makes the later cast to quint8 lossless.
    if (step < 0 || step > 7) {
        refuse(QStringLiteral("Поворот фигуры должен быть от 0 до 7, а у ") + name +
               QStringLiteral(" он ") + QString::number(step) + QStringLiteral("."));
    }
    const QJsonArray box = object.value(QStringLiteral("box")).toArray();
    // toArray() gives an empty array for a missing or wrongly typed box, so the size test covers
    // those cases too, and at(0) to at(3) below stay in range.
    if (box.size() != 4) {
        damaged(name + QStringLiteral(": место фигуры — не четыре числа"));
    }
    // All four numbers share one label, because C++ leaves the order in which these arguments are
    // evaluated open.
    const QRect rect(wholeNumber(box.at(0), name), wholeNumber(box.at(1), name),
                     wholeNumber(box.at(2), name), wholeNumber(box.at(3), name));
    // The size in the file is redundant: it must equal the square side that follows from the kind
    // and the step. If that side is 40, a box of [10, 20, 40, 41] is refused rather than
    // corrected.
    const int side = figureBoxSide(kind->size, step);
    if (rect.width() != side || rect.height() != side) {
        refuse(QStringLiteral("Размер фигуры не подходит к её виду (") + name +
               QStringLiteral(", «") + ShortQuote::of(code) + QStringLiteral("»: ожидается ") +
               QString::number(side) + QStringLiteral("×") + QString::number(side) +
               QStringLiteral(")."));
    }
    // Overlapping the field by one pixel is enough, so a figure may hang over the edge. With a
    // side of 40, a left of -39 still covers column 0, while -40 ends at column -1 and is refused.
    // The far edge works alike: left 1299 passes and 1300 does not.
    if (!rect.intersects(kFieldRect)) {
        refuse(QStringLiteral("Фигура лежит за пределами поля (") + name + QStringLiteral(")."));
    }
    return {code, rect, static_cast<quint8>(step), ownName(object, name)};
}

namespace {

void checkHeader(const QJsonObject& root) {
    // The format name comes first, so that some other JSON file is told it is not a layout instead
    // of being called damaged for lacking a version.
    if (root.value(QStringLiteral("format")).toString() != FieldDocumentFormat::formatName) {
        refuse(QStringLiteral("Это не файл схемы Quorvane."));
    }
    const int version =
        wholeNumber(root.value(QStringLiteral("version")), QStringLiteral("версия формата"));
    // A newer version is refused before the rest is looked at, since its keys may follow other
    // rules. With formatVersion at 1, a 2 asks for an update, while 0 or a negative number falls
    // through to the damaged message below.
    if (version > FieldDocumentFormat::formatVersion) {
        refuse(QStringLiteral("Схема сохранена более новой версией программы (формат ") +
               QString::number(version) + QStringLiteral("). Обновите программу."));
    }
    if (version < 1) {
        damaged(QStringLiteral("неверная версия формата"));
    }
    const QString plan = root.value(QStringLiteral("plan")).toString();
    if (plan != FieldDocument::builtInPlan) {
        refuse(QStringLiteral("Схема нарисована на неизвестном плане поля «") +
               ShortQuote::of(plan) + QStringLiteral("»."));
    }
}

QString checkedText(const QJsonObject& event, const QString& key, int maxLength,
                    const QString& what) {
    const QJsonValue value = event.value(key);
    // The key is required: an absent one reads as undefined, which is not a string either. An
    // empty text passes.
    if (!value.isString()) {
        damaged(what + QStringLiteral(" — не текст"));
    }
    const QString text = value.toString();
    // The limit itself is allowed: an event name of 42 units passes and one of 43 is refused, not
    // cut.
    if (text.size() > maxLength) {
        refuse(what + QStringLiteral(" длиннее ") + QString::number(maxLength) +
               QStringLiteral(" знаков."));
    }
    return text;
}

// The logo's base64 text: cut out of the file by the scan, or as the
// object holds it when it was not.
std::optional<QByteArray> logoText(const FieldDocumentFormat::Parsed& parsed) {
    const QJsonValue value = parsed.root.value(QStringLiteral("logo"));
    // Whether there is a logo is decided by the key in root, even when its text was cut out. A
    // logoBase64 without that key is ignored.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (parsed.logoBase64) {
        return parsed.logoBase64;
    }
    // A logo of the wrong shape, such as a number or an object without png, gives an empty text
    // here rather than nullopt, so logoFromJson refuses it instead of opening the layout without
    // its logo.
    return value.toObject().value(QStringLiteral("png")).toString().toLatin1();
}

std::optional<QByteArray> logoFromJson(const FieldDocumentFormat::Parsed& parsed) {
    const std::optional<QByteArray> text = logoText(parsed);
    if (!text) {
        return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(*text, QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding stops at a character outside base64 instead of skipping it. Empty text
    // decodes without an error, hence the second test.
    if (!decoded || decoded.decoded.isEmpty()) {
        refuse(QStringLiteral("Логотип в схеме повреждён."));
    }
    try {
        // Decoded once: the editor takes the same picture when the layout
        // is opened.
        if (DecodedLogo::decode(decoded.decoded).isEmpty()) {
            refuse(QStringLiteral("Логотип в схеме повреждён."));
        }
    } catch (const PictureTooLarge& error) {
        // Handlers are tried in order, so the one that can tell the picture's size and the allowed
        // pixels stands before the general one.
        refuse(QStringLiteral("Логотип в схеме слишком большой: ") +
               PictureTooLarge::sizeText(error.width(), error.height()) + QStringLiteral(". ") +
               PictureTooLarge::allowedText(error.allowedPixels()));
    } catch (const std::exception&) {
        refuse(QStringLiteral("Логотип в схеме повреждён."));
    }
    // The document keeps the PNG bytes from the file, not the decoded picture, so saving again
    // writes the same image data.
    return decoded.decoded;
}

// What saving the layout can write at most, once it holds as many figures
// as a field takes: the file and the recovery copy must stay readable.
qint64 largestSavedSize(const FieldDocument& document) {
    // A figure with the longest name, an annotation with the most corners
    // or the longest note, as the indented file writes them.
    constexpr qint64 kPerFigure = 320;
    constexpr qint64 kPerAnnotation = 720;
    constexpr qint64 kFixed = 64 * 1024; // keys, texts escaped, the copy's own keys
    // Base64 writes four characters for every started group of three bytes: 3 bytes give 4, and 4
    // bytes give (4 + 2) / 3 * 4 = 8. Dividing before multiplying is what rounds up to whole
    // groups.
    const qint64 logo = document.logoPng ? (document.logoPng->size() + 2) / 3 * 4 : 0;
    // Figures and annotations count at their maximum, however few the document holds: figures and
    // the fixed part alone take 512 * 320 + 65536 = 229376 bytes. A layout that passes can thus be
    // filled up later and still fit.
    return kFixed + kMaxFigures * kPerFigure + AnnotationRules::maxAnnotations * kPerAnnotation +
           logo;
}

} // namespace

QJsonObject FieldDocumentFormat::toJsonObject(const FieldDocument& document) {
    QJsonArray figures;
    for (const LayoutFigure& figure : document.figures) {
        figures.append(figureToJson(figure));
    }
    QJsonObject root{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("plan"), document.plan},
        {QStringLiteral("event"),
         QJsonObject{{QStringLiteral("name"), document.eventName},
                     {QStringLiteral("dateAndPlace"), document.eventLocation}}},
        {QStringLiteral("labels"), document.labelsTransparent ? kTransparent : kWhite},
        {QStringLiteral("figures"), figures},
    };
    // Written only when on, so that a layout without symmetry is the same
    // file it always was.
    if (document.symmetric) {
        root.insert(QStringLiteral("symmetry"), true);
    }
    // The same for what is drawn over the plan, and for the sheet leaving
    // it out.
    if (!document.annotations.empty()) {
        root.insert(QStringLiteral("annotations"),
                    AnnotationJson::listToJson(document.annotations));
    }
    // Written only when false, because fromParsed takes a missing key as true; the symmetry key
    // above is the reverse.
    if (!document.annotationsOnSheet) {
        root.insert(QStringLiteral("annotationsOnSheet"), false);
    }
    if (document.logoPng) {
        root.insert(QStringLiteral("logo"),
                    QJsonObject{{QStringLiteral("png"),
                                 QString::fromLatin1(document.logoPng->toBase64())}});
    }
    // The sight's keys go straight into root beside the others, so a new key here must not share a
    // name with one of them.
    SightKeysFormat::write(document.sight, root);
    return root;
}

QByteArray FieldDocumentFormat::toJson(const FieldDocument& document) {
    return QJsonDocument(toJsonObject(document)).toJson(QJsonDocument::Indented);
}

FieldDocumentFormat::Parsed FieldDocumentFormat::parse(const QByteArray& json) {
    // Repeats the limit of FieldDocumentFile::read, since parse is public and may be given bytes
    // that did not come through it.
    if (json.size() > maxFileBytes) {
        refuse(QStringLiteral("Файл слишком большой для схемы."));
    }
    // Bounded before the parser sees it: the parser's cost is many times
    // the size of what it parses.
    LayoutJsonScan::Parts parts = LayoutJsonScan::split(json);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(parts.structure, &error);
    // Valid JSON with an array at the top is refused here too, as the readers look keys up in an
    // object.
    if (error.error != QJsonParseError::NoError || !parsed.isObject()) {
        refuse(QStringLiteral("Это не файл схемы Quorvane: он не в формате JSON."));
    }
    return {parsed.object(), std::move(parts.logoBase64)};
}

FieldDocument FieldDocumentFormat::fromJson(const QByteArray& json) {
    return fromParsed(parse(json));
}

FieldDocument FieldDocumentFormat::fromJsonObject(const QJsonObject& root) {
    // With no separate text given, logoText takes the logo from root itself.
    return fromParsed({root, std::nullopt});
}

FieldDocument FieldDocumentFormat::fromParsed(const Parsed& parsed) {
    const QJsonObject& root = parsed.root;
    // Has to pass before other keys are read, so that a foreign or newer file is refused for what
    // it is and not for its first unfamiliar value.
    checkHeader(root);

    FieldDocument document;
    const QJsonObject event = root.value(QStringLiteral("event")).toObject();
    document.eventName = checkedText(event, QStringLiteral("name"), kEventNameMaxLength,
                                     QStringLiteral("Название события"));
    document.eventLocation =
        checkedText(event, QStringLiteral("dateAndPlace"), kEventLocationMaxLength,
                    QStringLiteral("Дата и место проведения"));
    const QString labels = root.value(QStringLiteral("labels")).toString();
    // Required and matched exactly, capitals included; a missing key reads as an empty text and is
    // refused rather than given a default.
    if (labels != kTransparent && labels != kWhite) {
        damaged(QStringLiteral("фон имён фигур — не «transparent» и не «white»"));
    }
    document.labelsTransparent = labels == kTransparent;

    const QJsonValue figures = root.value(QStringLiteral("figures"));
    if (!figures.isArray()) {
        damaged(QStringLiteral("нет списка фигур"));
    }
    const QJsonArray list = figures.toArray();
    // Checked on the whole list, so an overlong one is refused before any figure in it is read.
    if (list.size() > kMaxFigures) {
        refuse(QStringLiteral("В схеме ") + QString::number(list.size()) +
               QStringLiteral(" фигур, а на поле помещается не больше ") +
               QString::number(kMaxFigures) + QStringLiteral("."));
    }
    for (int i = 0; i < list.size(); ++i) {
        // Keeps the file's order, and i gives the figure its number in messages.
        document.figures.push_back(figureFromJson(list.at(i), i));
    }
    // Before the logo, which costs far more to check.
    document.annotations = AnnotationJson::listFromJson(root.value(QStringLiteral("annotations")));
    document.logoPng = logoFromJson(parsed);
    // Bytes that came through parse are already within the limit, but a compact file with few
    // figures can grow when saved indented and filled, and fromJsonObject has no size check of its
    // own. A logo of 26214400 bytes becomes 34952536 characters, over the 33554432 allowed.
    if (largestSavedSize(document) > maxFileBytes) {
        // It could be opened, but never saved back or kept as a recovery
        // copy that a later start can read.
        refuse(QStringLiteral("Логотип в схеме слишком большой: схему нельзя было бы сохранить."));
    }
    const QJsonValue symmetry = root.value(QStringLiteral("symmetry"));
    // Tested before toBool(), which would quietly turn a wrong type, such as the text "true", into
    // the default. Absent and null are both accepted as not set.
    if (!symmetry.isUndefined() && !symmetry.isNull() && !symmetry.isBool()) {
        damaged(QStringLiteral("симметрия — не true и не false"));
    }
    document.symmetric = symmetry.toBool(false);
    document.sight = SightKeysFormat::read(root);
    const QJsonValue onSheet = root.value(QStringLiteral("annotationsOnSheet"));
    if (!onSheet.isUndefined() && !onSheet.isNull() && !onSheet.isBool()) {
        damaged(QStringLiteral("показ пометок на схеме — не true и не false"));
    }
    // The default must stay true: toJsonObject leaves the key out for a layout that shows its
    // annotations on the sheet.
    document.annotationsOnSheet = onSheet.toBool(true);
    return document;
}
