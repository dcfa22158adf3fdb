// Bunker names and annotations in the layout file: a layout without them
// is the very file it was before they existed, one with them saves and
// opens again equal (also at every limit at once, and as a recovery copy),
// and a file that gets them wrong is refused with its reason and changes
// nothing in the window's layout.
#include "base/ErrorDisplay.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/files/LayoutFiles.h"
#include "editing/recovery/RecoveryStore.h"
#include "layout/AnnotationRules.h"
#include "layout/FigureName.h"
#include "layout/LayoutDocument.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace {

// The same Base64 text stands under "logo" in kPlainLayoutAsWrittenBefore, so the two must change
// together.
const QByteArray kTinyPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mM4ISf3H4QZYAwARzQIDRsnkbcAAAAASUVO"
    "RK5CYII=");

// A layout of every kind of key there was before names and annotations.
FieldDocument plainLayout() {
    // The values here reappear in kPlainLayoutAsWrittenBefore: labelsTransparent false is written
    // as "white" labels, symmetric true as the "symmetry" key. A change on one side alone fails
    // the byte comparison. The quotes in the event name make the writer escape something.
    FieldDocument document;
    document.figures = {{QStringLiteral("Br"), QRect(300, 200, 68, 68), 0},
                        {QStringLiteral("SD"), QRect(600, 480, 55, 55), 1},
                        {QStringLiteral("E"), QRect(962, 600, 73, 73), 6}};
    document.eventName = QStringLiteral("Кубок \"Вероны\"");
    document.eventLocation = QStringLiteral("12 мая, Верона");
    document.labelsTransparent = false;
    document.symmetric = true;
    document.logoPng = kTinyPng;
    return document;
}

// plainLayout() as the program wrote it before bunkers had names and
// anything could be drawn over them, byte for byte.
const QByteArray kPlainLayoutAsWrittenBefore = R"({
    "event": {
        "dateAndPlace": "12 мая, Верона",
        "name": "Кубок \"Вероны\""
    },
    "figures": [
        {
            "box": [
                300,
                200,
                68,
                68
            ],
            "code": "Br",
            "step": 0
        },
        {
            "box": [
                600,
                480,
                55,
                55
            ],
            "code": "SD",
            "step": 1
        },
        {
            "box": [
                962,
                600,
                73,
                73
            ],
            "code": "E",
            "step": 6
        }
    ],
    "format": "quorvane-field-layout",
    "labels": "white",
    "logo": {
        "png": "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mM4ISf3H4QZYAwARzQIDRsnkbcAAAAASUVORK5CYII="
    },
    "plan": "builtin-150x120ft",
    "symmetry": true,
    "version": 1
}
)";

// What a default FieldDocument writes: placeholder texts for the event and neither a "logo" nor a
// "symmetry" key, where the plain layout has both. The empty figure list still takes two lines,
// which counts because the comparison is by bytes.
const QByteArray kEmptyLayoutAsWrittenBefore = R"({
    "event": {
        "dateAndPlace": "Дата (время) и место проведения",
        "name": "Название события"
    },
    "figures": [
    ],
    "format": "quorvane-field-layout",
    "labels": "transparent",
    "plan": "builtin-150x120ft",
    "version": 1
}
)";

// Width, arrow and text keep the defaults of Annotation until the caller sets them. The points are
// field coordinates: the two ends of a lane, two opposite corners of a rectangle, the corners of a
// polygon in turn, or the single place of a note.
Annotation drawing(AnnotationKind kind, std::vector<QPoint> points,
                   AnnotationColour colour = AnnotationColour::red) {
    Annotation annotation;
    annotation.kind = kind;
    annotation.points = std::move(points);
    annotation.colour = colour;
    return annotation;
}

// The plain layout with a name and one annotation of each kind.
FieldDocument drawnLayout() {
    // The order of the annotations is part of the contract with the damaged-file rows, which reach
    // them by index: 0 is the lane, 1 the rectangle, 2 the polygon, 3 the note. Figures 0 and 2
    // get names while figure 1 stays without, so that both cases are written.
    FieldDocument document = plainLayout();
    document.figures[0].name = QStringLiteral("Дом");
    document.figures[2].name = QStringLiteral("Змейка 50");
    Annotation lane = drawing(AnnotationKind::lane, {{334, 234}, {520, 300}});
    lane.arrow = true;
    lane.width = AnnotationWidth::thick;
    Annotation note = drawing(AnnotationKind::note, {{667, 80}}, AnnotationColour::white);
    note.text = QStringLiteral("Раш по змейке");
    document.annotations = {
        lane,
        drawing(AnnotationKind::rectangle, {{560, 600}, {780, 740}}, AnnotationColour::yellow),
        drawing(AnnotationKind::polygon, {{100, 100}, {300, 120}, {220, 330}},
                AnnotationColour::blue),
        note};
    // Set to false because a file without this key opens as true; were the writer to drop it, the
    // round trip would no longer compare equal.
    document.annotationsOnSheet = false;
    return document;
}

// The drawn layout as JSON, with one change made by edit.
QByteArray drawnWith(const std::function<void(QJsonObject&)>& edit) {
    // The text comes from the real writer, so everything except the edit is valid and a refusal
    // can be put down to the edit alone.
    QJsonObject root = QJsonDocument::fromJson(FieldDocumentFormat::toJson(drawnLayout())).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// One annotation's key set to value (removed for an undefined one).
std::function<void(QJsonObject&)> changeAnnotation(int index, const QString& key,
                                                   const QJsonValue& value) {
    // Captures by copy, because the returned function outlives the arguments. toArray() and
    // toObject() hand out copies as well, so the changed annotation has to be put back into the
    // list and the list back into the root, or the edit would be lost.
    return [=](QJsonObject& root) {
        QJsonArray list = root.value(QStringLiteral("annotations")).toArray();
        QJsonObject annotation = list.at(index).toObject();
        // Only an undefined value takes the key out; a null one is written as null.
        if (value.isUndefined()) {
            annotation.remove(key);
        } else {
            annotation.insert(key, value);
        }
        list.replace(index, annotation);
        root.insert(QStringLiteral("annotations"), list);
    };
}

std::function<void(QJsonObject&)> setKey(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& root) { root.insert(key, value); };
}

// Names the figure at index 1, which drawnLayout() leaves unnamed; the messages count from 1 and
// call it №2.
std::function<void(QJsonObject&)> nameFigure(const QJsonValue& name) {
    return [=](QJsonObject& root) {
        QJsonArray figures = root.value(QStringLiteral("figures")).toArray();
        QJsonObject figure = figures.at(1).toObject();
        figure.insert(QStringLiteral("name"), name);
        figures.replace(1, figure);
        root.insert(QStringLiteral("figures"), figures);
    };
}

// A raw text put in place of a marker, for what QJsonObject cannot hold.
QByteArray drawnWithRaw(const QByteArray& marker, const QByteArray& raw) {
    // Works in two passes. The marker first goes into the lane's "from" as an ordinary string,
    // then the string with its quotes is exchanged for the raw bytes: "from": "marker" becomes
    // "from": [NaN, 1]. replace() changes each occurrence, so the marker must not be a quoted word
    // found elsewhere in the file.
    QByteArray file =
        drawnWith(changeAnnotation(0, QStringLiteral("from"), QString::fromLatin1(marker)));
    file.replace(QByteArray("\"" + marker + "\""), raw);
    return file;
}

} // namespace

// QtTest runs initTestCase() before the tests. It pairs a slot ending in _data with the test of
// the same name, fills the table from it and runs the test once for each row, so the two names
// must be kept alike.
class AnnotationFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aLayoutWithoutThemIsTheFileItWas();
    void namesAndAnnotationsSaveAndOpenEqual();
    void theFullestLayoutSavesAndOpensAgain();
    void damagedKeysAreRefusedChangingNothing_data();
    void damagedKeysAreRefusedChangingNothing();

private:
    // Messages caught by the sink, in the order they came. They pile up over the whole run, so a
    // test that counts them has to clear the list first.
    QStringList shown_;
};

void AnnotationFilesTest::initTestCase() {
    // The sink holds this object's address and stays in place for the tests that follow.
    ErrorDisplay::setSink([this](const QString& message) { shown_.append(message); });
}

void AnnotationFilesTest::aLayoutWithoutThemIsTheFileItWas() {
    // Key order, indentation and the final newline all count here. A writer that put out an empty
    // "annotations" list, or "annotationsOnSheet" at its default, would fail.
    QCOMPARE(FieldDocumentFormat::toJson(plainLayout()), kPlainLayoutAsWrittenBefore);
    QCOMPARE(FieldDocumentFormat::toJson(FieldDocument{}), kEmptyLayoutAsWrittenBefore);
    // Opened into a document and saved from its model: the same bytes.
    LayoutDocument document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4));
    // Goes through reader, model and writer in turn, so a default that any of them filled in would
    // show up as changed bytes.
    document.load(FieldDocumentFormat::fromJson(kPlainLayoutAsWrittenBefore));
    QCOMPARE(FieldDocumentFormat::toJson(document.document()), kPlainLayoutAsWrittenBefore);
    // An older file opens with no names, nothing drawn, and the sheet
    // showing what will be drawn.
    const FieldDocument opened = FieldDocumentFormat::fromJson(kPlainLayoutAsWrittenBefore);
    QVERIFY(opened.annotations.empty());
    QVERIFY(opened.annotationsOnSheet);
    for (const LayoutFigure& figure : opened.figures) {
        QVERIFY(figure.name.isEmpty());
    }
}

void AnnotationFilesTest::namesAndAnnotationsSaveAndOpenEqual() {
    const FieldDocument drawn = drawnLayout();
    const QByteArray json = FieldDocumentFormat::toJson(drawn);
    // Equality after a round trip would also hold if writer and reader shared a wrong key name,
    // which is why the keys themselves are checked next.
    QCOMPARE(FieldDocumentFormat::fromJson(json), drawn);
    // The keys as the format page gives them.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    QCOMPARE(root.value(QStringLiteral("annotationsOnSheet")), QJsonValue(false));
    const QJsonArray list = root.value(QStringLiteral("annotations")).toArray();
    // The whole object is compared, so an extra key on a lane fails just as a missing one does.
    QCOMPARE(list.at(0).toObject(),
             (QJsonObject{{QStringLiteral("kind"), QStringLiteral("lane")},
                          {QStringLiteral("from"), QJsonArray{334, 234}},
                          {QStringLiteral("to"), QJsonArray{520, 300}},
                          {QStringLiteral("arrow"), true},
                          {QStringLiteral("colour"), QStringLiteral("red")},
                          {QStringLiteral("width"), QStringLiteral("thick")}}));
    // A rectangle is held as two corners but written as x, y, width and height: 780 - 560 = 220
    // and 740 - 600 = 140.
    QCOMPARE(list.at(1).toObject().value(QStringLiteral("box")), QJsonArray({560, 600, 220, 140}));
    // Corners are written as one flat list with x and y in turn, so three corners give six
    // numbers.
    QCOMPARE(list.at(2).toObject().value(QStringLiteral("points")),
             QJsonArray({100, 100, 300, 120, 220, 330}));
    QCOMPARE(list.at(3).toObject().value(QStringLiteral("at")), QJsonArray({667, 80}));
    QCOMPARE(root.value(QStringLiteral("figures"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("name")),
             QJsonValue(QStringLiteral("Дом")));
    // A figure without a name writes no key for it.
    QVERIFY(!root.value(QStringLiteral("figures"))
                 .toArray()
                 .at(1)
                 .toObject()
                 .contains(QStringLiteral("name")));

    // Through a document's model and its file.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drawn.qvfield"));
    LayoutDocument document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4));
    document.load(drawn);
    // Writes what the model gives back and not drawn itself, so that a name or annotation lost in
    // the model is noticed too.
    FieldDocumentFile::write(path, document.document());
    QCOMPARE(FieldDocumentFile::read(path), drawn);
    // The recovery copy carries them too.
    const RecoveryStore copy(folder.filePath(QStringLiteral("copy.qvfield")));
    QVERIFY(copy.write(document.document(), path, QDateTime::currentDateTimeUtc()));
    const std::optional<RecoveryStore::Recovered> recovered = copy.read();
    // Must come before the access below: a failed QVERIFY leaves the test, and using an empty
    // optional would be undefined.
    QVERIFY(recovered.has_value());
    QCOMPARE(recovered->document, drawn);
}

void AnnotationFilesTest::theFullestLayoutSavesAndOpensAgain() {
    // Every limit at once, each text as long as it may be in the widest
    // characters UTF-8 writes for one code unit: the file, and its recovery
    // copy, must still be one their readers take.
    FieldDocument fullest = plainLayout();
    // U+4E2D takes three bytes in UTF-8, so a name of 24 characters fills 72 bytes.
    const QString wideName(FigureName::maxLength, QChar(0x4E2D));
    // The box ends exactly at the plan's far corner: 1062 + 238 = 1300 and 813 + 238 = 1051.
    fullest.figures.assign(512, {QStringLiteral("GM"), QRect(1062, 813, 238, 238), 7, wideName});
    Annotation polygon = drawing(AnnotationKind::polygon, {});
    // Starting at 1000 gives every coordinate four digits, and the small steps keep the corners on
    // the plan: the twelfth, at i = 11, is (1275, 1044).
    for (int i = 0; i < AnnotationRules::maxPolygonCorners; ++i) {
        polygon.points.emplace_back(1000 + 25 * i, 1000 + 4 * i);
    }
    // The far corner itself still belongs to the plan; a note at y 1052 is refused in the damaged
    // rows.
    Annotation note = drawing(AnnotationKind::note, {{1300, 1051}});
    note.text = QString(AnnotationRules::maxNoteLength, QChar(0x4E2D));
    // One below the limit leaves room for the note: 1023 polygons and 1 note make 1024.
    fullest.annotations.assign(AnnotationRules::maxAnnotations - 1, polygon);
    fullest.annotations.push_back(note);
    // JSON escapes quotes and backslashes with a second character, so these 42 take 84 bytes and
    // the 64 below take 128.
    fullest.eventName = QString(42, QLatin1Char('"'));
    fullest.eventLocation = QString(64, QLatin1Char('\\'));
    QCOMPARE(FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(fullest)), fullest);
    QTemporaryDir folder;
    const RecoveryStore copy(folder.filePath(QStringLiteral("copy.qvfield")));
    QVERIFY(copy.write(fullest, folder.filePath(QStringLiteral("fullest.qvfield")),
                       QDateTime::currentDateTimeUtc()));
    const std::optional<RecoveryStore::Recovered> recovered = copy.read();
    QVERIFY(recovered.has_value());
    QCOMPARE(recovered->document, fullest);
}

void AnnotationFilesTest::damagedKeysAreRefusedChangingNothing_data() {
    // Each row is a complete file and a piece of text that the shown message must contain. Many
    // rows give only the telling part of the message, so that the wording around it may change.
    // Where a limit is tested, the value lies just past it.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // Ends the messages about the lane: index 0 is number 1 to the user.
    const QString first = QStringLiteral("(пометка №1)");

    QTest::newRow("annotations not a list")
        << drawnWith(setKey(QStringLiteral("annotations"), QJsonObject{}))
        << QStringLiteral("Файл схемы повреждён: пометки — не список.");
    // The repeated annotation is the valid note, so nothing but the number of them can cause the
    // refusal. The row's name and message spell out maxAnnotations + 1 and must follow if the
    // limit changes.
    QTest::newRow("1025 annotations") << drawnWith([](QJsonObject& root) {
        QJsonArray list;
        const QJsonValue one = root.value(QStringLiteral("annotations")).toArray().at(3);
        for (int i = 0; i < AnnotationRules::maxAnnotations + 1; ++i) {
            list.append(one);
        }
        root.insert(QStringLiteral("annotations"), list);
    }) << QStringLiteral("В схеме 1025 пометок, а помещается не больше 1024.");
    QTest::newRow("an annotation not an object") << drawnWith([](QJsonObject& root) {
        root.insert(QStringLiteral("annotations"), QJsonArray{5});
    }) << QStringLiteral("Файл схемы повреждён: пометка №1 записана не объектом.");
    QTest::newRow("unknown kind")
        << drawnWith(changeAnnotation(1, QStringLiteral("kind"), QStringLiteral("arc")))
        << QStringLiteral("В схеме пометка неизвестного вида «arc» (пометка №2).");
    // A number where a text belongs is reported as an empty kind, hence the empty quotes.
    QTest::newRow("kind of another type")
        << drawnWith(changeAnnotation(0, QStringLiteral("kind"), 1))
        << QStringLiteral("неизвестного вида «» ") + first;
    QTest::newRow("a colour in RGB")
        << drawnWith(changeAnnotation(0, QStringLiteral("colour"), QStringLiteral("#ff0000")))
        << QStringLiteral("неизвестного цвета «#ff0000» ") + first;
    QTest::newRow("no colour") << drawnWith(changeAnnotation(0, QStringLiteral("colour"), {}))
                               << QStringLiteral("неизвестного цвета «» ") + first;
    // The file's text is repeated to the user, so a very long value has to be cut to a prefix with
    // an ellipsis.
    QTest::newRow("a colour's long name quoted short")
        << drawnWith(
               changeAnnotation(0, QStringLiteral("colour"), QString(100000, QLatin1Char('r'))))
        << QStringLiteral("«rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr…»");
    QTest::newRow("unknown width")
        << drawnWith(changeAnnotation(2, QStringLiteral("width"), QStringLiteral("medium")))
        << QStringLiteral("пометка №3: толщина — не «thin» и не «thick»");
    QTest::newRow("a lane without its end")
        << drawnWith(changeAnnotation(0, QStringLiteral("to"), {}))
        << QStringLiteral("пометка №1: конец — не 2 числа");
    QTest::newRow("a point of three numbers")
        << drawnWith(changeAnnotation(0, QStringLiteral("from"), QJsonArray{1, 2, 3}))
        << QStringLiteral("пометка №1: начало — не 2 числа");
    // A fraction is refused and not rounded to the nearest field pixel.
    QTest::newRow("a coordinate with a fraction")
        << drawnWith(changeAnnotation(0, QStringLiteral("from"), QJsonArray{10.5, 2}))
        << QStringLiteral("не целое число");
    // 1e300 does not fit an int, and converting such a double would be undefined in C++; the
    // reader has to refuse it as it does a fraction.
    QTest::newRow("a huge coordinate")
        << drawnWith(changeAnnotation(0, QStringLiteral("from"), QJsonArray{1e300, 2}))
        << QStringLiteral("не целое число");
    QTest::newRow("a coordinate as text")
        << drawnWith(changeAnnotation(3, QStringLiteral("at"), QJsonArray{QStringLiteral("10"), 2}))
        << QStringLiteral("не целое число");
    QTest::newRow("NaN") << drawnWithRaw("marker", "[NaN, 1]")
                         << QStringLiteral("не в формате JSON");
    // The brackets match, so this is well-formed JSON that must be refused for its depth alone.
    QTest::newRow("nested far too deep")
        << drawnWithRaw("marker", QByteArray(200, '[') + QByteArray(200, ']'))
        << QStringLiteral("слишком глубокая вложенность");
    QTest::newRow("a point left of the plan")
        << drawnWith(changeAnnotation(0, QStringLiteral("from"), QJsonArray{-1, 200}))
        << QStringLiteral("Пометка лежит за пределами поля ") + first;
    QTest::newRow("a point below the plan")
        << drawnWith(changeAnnotation(3, QStringLiteral("at"), QJsonArray{600, 1052}))
        << QStringLiteral("за пределами поля (пометка №4)");
    QTest::newRow("a zone without width")
        << drawnWith(changeAnnotation(1, QStringLiteral("box"), QJsonArray{560, 600, 0, 140}))
        << QStringLiteral("У зоны нет ширины или высоты (пометка №2).");
    // The box starts on the plan but ends past it: 1200 + 101 = 1301, one more than the right edge
    // at 1300. Checking only the top-left corner would let it through.
    QTest::newRow("a zone reaching off the plan")
        << drawnWith(changeAnnotation(1, QStringLiteral("box"), QJsonArray{1200, 600, 101, 10}))
        << QStringLiteral("за пределами поля (пометка №2)");
    QTest::newRow("a polygon of two corners")
        << drawnWith(changeAnnotation(2, QStringLiteral("points"), QJsonArray{1, 2, 3, 4}))
        << QStringLiteral("от 3 до 12 углов, а у пометка №3 их 2.");
    // 26 numbers make 13 corners, one above the limit. changeAnnotation() only returns an edit, so
    // it is applied to root at once by the second pair of brackets.
    QTest::newRow("a polygon of thirteen corners") << drawnWith([](QJsonObject& root) {
        QJsonArray corners;
        for (int i = 0; i < 26; ++i) {
            corners.append(100 + i);
        }
        changeAnnotation(2, QStringLiteral("points"), corners)(root);
    }) << QStringLiteral("а у пометка №3 их 13.");
    // Pairing needs a check of its own: 7 / 2 rounds down to 3 corners, which the count alone
    // would accept.
    QTest::newRow("a polygon's numbers not in pairs")
        << drawnWith(changeAnnotation(2, QStringLiteral("points"), QJsonArray{1, 2, 3, 4, 5, 6, 7}))
        << QStringLiteral("пометка №3: углы — не пары чисел");
    QTest::newRow("a polygon's corners as a text")
        << drawnWith(changeAnnotation(2, QStringLiteral("points"), QStringLiteral("1,2 3,4 5,6")))
        << QStringLiteral("углы — не пары чисел");
    QTest::newRow("an arrow that is no boolean")
        << drawnWith(changeAnnotation(0, QStringLiteral("arrow"), QStringLiteral("yes")))
        << QStringLiteral("пометка №1: стрелка — не true и не false");
    QTest::newRow("a note without text")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), {}))
        << QStringLiteral("пометка №4: текст надписи — не текст");
    QTest::newRow("a note's empty text")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), QString()))
        << QStringLiteral("Надпись без текста (пометка №4).");
    // 81 characters, one past the limit of 80.
    QTest::newRow("a note too long")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), QString(81, QLatin1Char('x'))))
        << QStringLiteral("Текст надписи (пометка №4) длиннее 80 знаков");
    QTest::newRow("a note of a million characters quoted short")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), QString(900000, QLatin1Char('x'))))
        << QStringLiteral("длиннее 80 знаков: «xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…».");
    QTest::newRow("a note of two lines")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), QStringLiteral("раз\nдва")))
        << QStringLiteral("Текст надписи (пометка №4) содержит недопустимые знаки.");
    QTest::newRow("a note with half a character") << [] {
        QByteArray file =
            drawnWith(changeAnnotation(3, QStringLiteral("text"), QStringLiteral("ZZZZ")));
        return file.replace("ZZZZ", "a\\ud800b");
    }() << QStringLiteral("содержит недопустимые знаки");
    QTest::newRow("a note beginning with a blank")
        << drawnWith(changeAnnotation(3, QStringLiteral("text"), QStringLiteral(" Дом")))
        << QStringLiteral("начинается или кончается пробелом");
    QTest::newRow("the sheet's switch not a boolean")
        << drawnWith(setKey(QStringLiteral("annotationsOnSheet"), QStringLiteral("no")))
        << QStringLiteral("показ пометок на схеме — не true и не false");

    // 25 characters, one past the limit of 24.
    QTest::newRow("a name too long") << drawnWith(nameFigure(QString(25, QLatin1Char('n'))))
                                     << QStringLiteral("Имя фигуры (фигура №2) длиннее 24 знаков");
    QTest::newRow("a name that is a number")
        << drawnWith(nameFigure(7)) << QStringLiteral("фигура №2: имя — не текст");
    QTest::newRow("a name with a tab")
        << drawnWith(nameFigure(QStringLiteral("D\t2")))
        << QStringLiteral("Имя фигуры (фигура №2) содержит недопустимые знаки.");
    // The blank is at the end here and at the beginning in the note's row, so the two rows
    // together cover both ends.
    QTest::newRow("a name ending with a blank")
        << drawnWith(nameFigure(QStringLiteral("Дом "))) << QStringLiteral("кончается пробелом");
}

void AnnotationFilesTest::damagedKeysAreRefusedChangingNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged.qvfield"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    // Closing writes out what QFile still buffers; until then the file on disk could be shorter
    // than the row's bytes.
    out.close();

    // A window's layout with a step in its history and a file of its own.
    LayoutDocument document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4));
    document.load(drawnLayout());
    // Leaves exactly one undo step, so a refused opening that cleared the history or added to it
    // shows in count() below.
    document.addFigures({{QStringLiteral("T"), QRect(900, 150, 40, 40), 0}},
                        QStringLiteral("Добавление фигуры"));
    // Comes after the step, so that isModified() starts out false and a change made by the refused
    // opening would turn it true.
    document.markSaved();
    LayoutFiles files(document, {});
    const QString kept = folder.filePath(QStringLiteral("kept.qvfield"));
    // A path unlike the damaged file's, so that taking over the new one too early would be seen.
    files.setPath(kept);
    const FieldDocument before = document.document();

    // Drops what earlier rows left behind; the count of 1 then means that this opening reported
    // its failure once and not twice.
    shown_.clear();
    QVERIFY(!files.open(path));
    QCOMPARE(shown_.size(), 1);
    QVERIFY2(shown_.front().contains(message), qPrintable(shown_.front()));
    // Only a short prefix of what was refused is quoted.
    QVERIFY2(shown_.front().size() < 200, qPrintable(shown_.front().left(300)));
    // Contents, history, saved state and path are each compared, since an opening that failed
    // halfway could have changed one and left the others.
    QCOMPARE(document.document(), before);
    QCOMPARE(document.undoStack().count(), 1);
    QVERIFY(!document.isModified());
    QCOMPARE(files.path(), kept);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class.
QTEST_MAIN(AnnotationFilesTest)
#include "tst_annotationfiles.moc"
