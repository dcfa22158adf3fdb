// A layout's own bunker heights and start points: kept by its file and its
// recovery copy, changed by commands one step at a time, refused whole when
// a file gives values no bunker or field can have.
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/files/LayoutFiles.h"
#include "editing/recovery/RecoveryStore.h"
#include "layout/LayoutDocument.h"
#include "layout/SightSettingsCommands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <limits>

namespace {

using JsonEdit = std::function<void(QJsonObject&)>;

// The playing area of the built-in plan: x 53 .. 1282, y 50 .. 1032.
const QRectF kArea = FieldGeometry().sightArea().rect();

// The layout most tests here start from: two figures and no sight settings of its own.
// aLayoutWithoutThemIsTheSameFile spells out its JSON byte for byte, so a changed code, box or
// step has to be changed in that text too.
FieldDocument withFigures() {
    FieldDocument document;
    document.figures = {{QStringLiteral("Br"), QRect(300, 200, 68, 68), 0},
                        {QStringLiteral("SD"), QRect(600, 480, 55, 55), 1}};
    return document;
}

FieldDocument withSight(const SightSettings& sight) {
    FieldDocument document = withFigures();
    document.sight = sight;
    return document;
}

// Begins with the JSON of a valid layout and changes one thing in it, so a refusal can be put down
// to the edit alone.
QByteArray editedLayout(const JsonEdit& edit) {
    QJsonObject root = FieldDocumentFormat::toJsonObject(withFigures());
    edit(root);
    return QJsonDocument(root).toJson();
}

// Captured by value, because the edit outlives this call: the data rows store it, and
// hostileValuesAreRefused runs it later, when references to key and value would dangle.
JsonEdit setKey(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& root) { root.insert(key, value); };
}

// Puts in a whole new "starts" object holding the one side, so the other side is absent and cannot
// be what a refusal is about.
JsonEdit setStart(const QString& side, const QJsonValue& value) {
    return setKey(QStringLiteral("starts"), QJsonObject{{side, value}});
}

JsonEdit setHeight(const QString& code, const QJsonValue& value) {
    return setKey(QStringLiteral("heights"), QJsonObject{{code, value}});
}

// False when the file does not open or takes fewer bytes than given. The file closes as it goes
// out of scope, so a reader called afterwards finds the bytes there.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test needs both types known as metatypes to keep them in addColumn tables and hand them back
// in QFETCH. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(SightSettings)
Q_DECLARE_METATYPE(JsonEdit)

class SightKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and runs it once for each row, so the two
    // must be renamed together.
    void keysSaveAndOpenAgain_data();
    void keysSaveAndOpenAgain();
    void keysAreWrittenAsThePageSays();
    void aLayoutWithoutThemIsTheSameFile();
    void hostileValuesAreRefused_data();
    void hostileValuesAreRefused();
    void heightsInForce();
    void eachChangeIsOneStep();
    void refusedChangesAreNoStep();
    void startsKeepToThePlayingArea();
    void symmetricStartsMoveTogether();
};

// In each row the values stand in the order: heights by kind code, left start, right start. Empty
// braces mean the layout has none of its own.
void SightKeysTest::keysSaveAndOpenAgain_data() {
    QTest::addColumn<SightSettings>("sight");
    QTest::newRow("one height") << SightSettings{{{QStringLiteral("Br"), 1.3}}, {}, {}};
    // Both ends of the allowed range belong to it; the rows for 0.0999 and 10.001 in
    // hostileValuesAreRefused_data fall just outside.
    QTest::newRow("every bound height")
        << SightSettings{{{QStringLiteral("SD"), 0.1}, {QStringLiteral("Tr"), 10.0}}, {}, {}};
    // A writer that rounded heights, say to 1.235, would fail this row.
    QTest::newRow("a height of many digits")
        << SightSettings{{{QStringLiteral("GMn"), 1.2345678901234}}, {}, {}};
    QTest::newRow("left start") << SightSettings{{}, QPointF(120, 400), {}};
    QTest::newRow("right start, half pixels") << SightSettings{{}, {}, QPointF(1200.5, 610.25)};
    // The edge of the area counts as inside: (53, 50) and (1282, 1032). kArea is a QRectF, whose
    // bottomRight is the true corner and not one less, as with QRect.
    QTest::newRow("starts on the area's corners")
        << SightSettings{{}, kArea.topLeft(), kArea.bottomRight()};
    QTest::newRow("everything") << SightSettings{
        {{QStringLiteral("Ck"), 0.8}, {QStringLiteral("X"), 2.5}, {QStringLiteral("MT"), 1.6}},
        QPointF(53, 541),
        QPointF(1282, 300)};
}

// Through the file and through the recovery copy, the layout comes back as
// it was saved.
void SightKeysTest::keysSaveAndOpenAgain() {
    QFETCH(SightSettings, sight);
    const FieldDocument document = withSight(sight);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.qvfield"));
    FieldDocumentFile::write(path, document);
    const FieldDocument opened = FieldDocumentFile::read(path);
    QCOMPARE(opened, document);
    // Exactly, not within a rounding: a start put back where it was must be
    // the same point.
    QCOMPARE(opened.sight.kindHeights, sight.kindHeights);
    // Dereferencing an empty optional is undefined, so rows without a right start skip these two
    // checks.
    if (sight.rightStart) {
        QCOMPARE(opened.sight.rightStart->x(), sight.rightStart->x());
        QCOMPARE(opened.sight.rightStart->y(), sight.rightStart->y());
    }
    const RecoveryStore copy(dir.filePath(QStringLiteral("copy.qvfield")));
    QVERIFY(copy.write(document, path, QDateTime::currentDateTimeUtc()));
    const std::optional<RecoveryStore::Recovered> recovered = copy.read();
    // A failed QVERIFY leaves the test here, so the dereference below is reached only with a
    // recovered copy.
    QVERIFY(recovered.has_value());
    QCOMPARE(recovered->document, document);
}

// Reads the written bytes with Qt's own JSON parser and not with fromJson: a writer and a reader
// that shared the same mistake would still agree with each other in the round trip above.
void SightKeysTest::keysAreWrittenAsThePageSays() {
    SightSettings sight;
    sight.kindHeights = {{QStringLiteral("Br"), 1.3}, {QStringLiteral("C"), 2}};
    sight.rightStart = QPointF(1250, 541.5);
    const QJsonObject root =
        QJsonDocument::fromJson(FieldDocumentFormat::toJson(withSight(sight))).object();
    QCOMPARE(root.value(QStringLiteral("heights")).toObject(),
             (QJsonObject{{QStringLiteral("Br"), 1.3}, {QStringLiteral("C"), 2}}));
    // The whole object is compared, so a side without a start must have no key at all; a "left"
    // written as null would fail.
    QCOMPARE(root.value(QStringLiteral("starts")).toObject(),
             (QJsonObject{{QStringLiteral("right"), QJsonArray{1250, 541.5}}}));
}

// Written to the byte as before these keys existed, and read the same
// whether the keys are missing or null.
void SightKeysTest::aLayoutWithoutThemIsTheSameFile() {
    // QJsonObject keeps its keys sorted, hence the alphabetical order. A new key written even when
    // it holds nothing would break this comparison.
    const QByteArray expected = R"({
    "event": {
        "dateAndPlace": "Дата (время) и место проведения",
        "name": "Название события"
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
        }
    ],
    "format": "quorvane-field-layout",
    "labels": "transparent",
    "plan": "builtin-150x120ft",
    "version": 1
}
)";
    QCOMPARE(FieldDocumentFormat::toJson(withFigures()), expected);
    QCOMPARE(FieldDocumentFormat::fromJson(expected), withFigures());
    const QByteArray nulls = editedLayout([](QJsonObject& root) {
        root.insert(QStringLiteral("heights"), QJsonValue::Null);
        root.insert(QStringLiteral("starts"), QJsonValue::Null);
    });
    // Nulls are read as absent and also dropped on the way out: writing the layout again gives the
    // expected bytes, with neither key in them.
    const FieldDocument read = FieldDocumentFormat::fromJson(nulls);
    QVERIFY(read.sight.isEmpty());
    QCOMPARE(FieldDocumentFormat::toJson(read), expected);
    // Starts given as an object with neither side: the middles of the ends.
    QVERIFY(
        FieldDocumentFormat::fromJson(editedLayout(setKey(QStringLiteral("starts"), QJsonObject{})))
            .sight.isEmpty());
}

// Each row pairs one bad edit with a part of the message it must bring. The part names the reason,
// so a value refused for the wrong reason fails as well.
void SightKeysTest::hostileValuesAreRefused_data() {
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<QString>("message");
    const QString notANumber = QStringLiteral("не число");
    const QString range = QStringLiteral("должна быть от 0,1 до 10 м");
    // These limits are the corners of kArea written out as text; a change to the field's geometry
    // has to be carried over here and to the points in the other tests.
    const QString outside =
        QStringLiteral("за пределами игровой зоны (x от 53 до 1282, y от 50 до 1032)");
    const QString notTwo = QStringLiteral("не два числа");
    QTest::newRow("heights a list")
        << setKey(QStringLiteral("heights"), QJsonArray{1.2}) << QStringLiteral("не объектом");
    QTest::newRow("heights a number")
        << setKey(QStringLiteral("heights"), 1.2) << QStringLiteral("не объектом");
    QTest::newRow("unknown kind") << setHeight(QStringLiteral("Zz"), 1.2)
                                  << QStringLiteral("«Zz» — не вид фигуры");
    // Kind codes are matched with their case: "Br" is a kind, "br" is not.
    QTest::newRow("kind in the wrong case")
        << setHeight(QStringLiteral("br"), 1.2) << QStringLiteral("«br» — не вид фигуры");
    // The ellipsis shows that the code is quoted cut short; the test also holds the whole message
    // under 200 characters.
    QTest::newRow("a kind of 100 000 letters")
        << setHeight(QString(100000, u'Щ'), 1.2) << QStringLiteral("Щ…» — не вид фигуры");
    QTest::newRow("height a text")
        << setHeight(QStringLiteral("Br"), QStringLiteral("1.2")) << notANumber;
    QTest::newRow("height true") << setHeight(QStringLiteral("Br"), true) << notANumber;
    // Null in place of the whole "heights" object means it is absent, but null for a single kind
    // is refused.
    QTest::newRow("height null") << setHeight(QStringLiteral("Br"), QJsonValue::Null) << notANumber;
    QTest::newRow("height 0") << setHeight(QStringLiteral("Br"), 0) << range;
    // Just under 0.1: rounding to hundredths before the check would let it in.
    QTest::newRow("height below") << setHeight(QStringLiteral("Br"), 0.0999) << range;
    QTest::newRow("height negative") << setHeight(QStringLiteral("C"), -1.8) << range;
    QTest::newRow("height above") << setHeight(QStringLiteral("Tr"), 10.001) << range;
    // Close to the largest double but still finite. JSON has no NaN, so that case is tried on the
    // commands, in refusedChangesAreNoStep.
    QTest::newRow("height enormous") << setHeight(QStringLiteral("Tr"), 1e308) << range;
    QTest::newRow("starts a list")
        << setKey(QStringLiteral("starts"), QJsonArray{53, 541}) << QStringLiteral("не объектом");
    QTest::newRow("start a number") << setStart(QStringLiteral("left"), 53) << notTwo;
    QTest::newRow("start of one number")
        << setStart(QStringLiteral("left"), QJsonArray{53}) << notTwo;
    QTest::newRow("start of three numbers")
        << setStart(QStringLiteral("right"), QJsonArray{100, 200, 300}) << notTwo;
    QTest::newRow("start of texts")
        << setStart(QStringLiteral("left"), QJsonArray{QStringLiteral("53"), 541}) << notTwo;
    // A tenth of a pixel past the left edge, with y well inside, so x alone is at fault. The next
    // row does the same for y: 1282 lies on the edge and is allowed, 1032.5 is half a pixel too
    // low.
    QTest::newRow("start left of the area")
        << setStart(QStringLiteral("left"), QJsonArray{52.9, 541}) << outside;
    QTest::newRow("start below the area")
        << setStart(QStringLiteral("right"), QJsonArray{1282, 1032.5}) << outside;
    QTest::newRow("start far off")
        << setStart(QStringLiteral("right"), QJsonArray{-1e308, 1e308}) << outside;
}

// Refused by every way a layout comes in, with the reason, and an open
// layout stays as it was.
void SightKeysTest::hostileValuesAreRefused() {
    QFETCH(JsonEdit, edit);
    QFETCH(QString, message);
    const QByteArray bytes = editedLayout(edit);
    try {
        FieldDocumentFormat::fromJson(bytes);
        QFAIL("the layout was taken");
    } catch (const AppError& error) {
        QVERIFY2(error.text().contains(message), qPrintable(error.text()));
        QVERIFY2(error.text().size() < 200, "the message quotes too much");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.qvfield"));
    QVERIFY(writeFile(path, bytes));
    // Unlike fromJson, the recovery store answers a refused file with an empty optional and lets
    // no exception out.
    const std::optional<RecoveryStore::Recovered> copy = RecoveryStore(path).read();
    QVERIFY(!copy.has_value());

    // The open layout has a height of its own, so the last comparison would show a half-done load
    // as well as a reset to empty settings.
    LayoutDocument document{TPNGObject()};
    SightSettings own;
    own.kindHeights.insert(QStringLiteral("Br"), 2.0);
    document.load(withSight(own));
    QStringList shown;
    // The sink holds a reference to the local list. It is taken out right after open and before
    // the checks, because a failing check returns at once and would leave the sink pointing at a
    // dead list.
    ErrorDisplay::setSink([&](const QString& text) { shown.append(text); });
    LayoutFiles files(document, {});
    const bool opened = files.open(path);
    ErrorDisplay::setSink({});
    QVERIFY(!opened);
    // One failed open shows one message, not one from each layer it passes through.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
    QCOMPARE(document.document(), withSight(own));
}

// The engine sees the layout's own heights, the table's for the rest.
void SightKeysTest::heightsInForce() {
    SightSettings sight;
    sight.kindHeights = {{QStringLiteral("Br"), 2.0}, {QStringLiteral("SD"), 0.1}};
    const qv::sight::BunkerHeights heights = sight.heights();
    QCOMPARE(heights.height(QStringLiteral("Br")), std::optional(2.0));
    QCOMPARE(heights.height(QStringLiteral("SD")), std::optional(0.1));
    QCOMPARE(heights.height(QStringLiteral("C")), qv::sight::BunkerHeights::tableHeight("C"));
    const qv::sight::PlayingArea area = FieldGeometry().sightArea();
    // With no start of its own, a side gets the middle of its end of the area: y = (50 + 1032) / 2
    // = 541.
    QCOMPARE(sight.start(StartSide::left, area), QPointF(53, 541));
    QCOMPARE(sight.start(StartSide::right, area), QPointF(1282, 541));
    sight.leftStart = QPointF(100, 200);
    QCOMPARE(sight.start(StartSide::left, area), QPointF(100, 200));
}

// Every change a step of its own, undone and made again whole; the same
// value again is no step.
void SightKeysTest::eachChangeIsOneStep() {
    LayoutDocument document{TPNGObject()};
    document.load(withFigures());
    SightSettingsCommands commands(document);
    QUndoStack& history = document.undoStack();
    // Reads the model afresh at each call and returns a copy, so the settings kept in last do not
    // follow the undos below.
    const auto sight = [&] { return document.model().sheet().sight; };

    commands.setKindHeight(QStringLiteral("Br"), 1.5);
    commands.setKindHeight(QStringLiteral("Br"), 1.5);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.text(0), QStringLiteral("Высота: Кирпич (Br)"));
    commands.moveStart(StartSide::left, QPointF(200, 300));
    commands.moveStart(StartSide::left, QPointF(200, 300));
    QCOMPARE(history.count(), 2);
    QCOMPARE(history.text(1), QStringLiteral("Точка старта слева"));
    // The same kind again with another value makes a third step; it is not folded into the first
    // one, so undo passes through 1.5 on the way back.
    commands.setKindHeight(QStringLiteral("Br"), 1.6);
    QCOMPARE(history.count(), 3);
    QVERIFY(document.isModified());
    const SightSettings last = sight();
    QCOMPARE(last.kindHeights.value(QStringLiteral("Br")), 1.6);
    QCOMPARE(last.leftStart, std::optional(QPointF(200, 300)));

    history.undo();
    QCOMPARE(sight().kindHeights.value(QStringLiteral("Br")), 1.5);
    history.undo();
    QVERIFY(!sight().leftStart.has_value());
    // The third undo brings back the loaded state, which also counts as unmodified again.
    history.undo();
    QVERIFY(sight().isEmpty());
    QVERIFY(!document.isModified());
    history.redo();
    history.redo();
    history.redo();
    QCOMPARE(sight(), last);
    // What the file and the recovery copy are written from.
    QCOMPARE(document.document().sight, last);

    // Going back to the default is a change like the others and can be undone: two resets bring
    // the count from 3 to 5. The two resets further down find nothing to take away and add no
    // step.
    commands.resetKindHeight(QStringLiteral("Br"));
    commands.resetStart(StartSide::left);
    QVERIFY(sight().isEmpty());
    QCOMPARE(history.count(), 5);
    commands.resetStart(StartSide::right);
    commands.resetKindHeight(QStringLiteral("C"));
    QCOMPARE(history.count(), 5);
    // The figures are never touched by these steps.
    QCOMPARE(document.model().snapshot(), withFigures().figures);
}

// NaN compares false with everything, so a check written as "below the least or above the
// greatest" would let it through. A start with NaN must be refused, while one merely outside the
// area is moved to its edge, as startsKeepToThePlayingArea shows.
void SightKeysTest::refusedChangesAreNoStep() {
    LayoutDocument document{TPNGObject()};
    SightSettingsCommands commands(document);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::function<void()> refused[] = {
        [&] { commands.setKindHeight(QStringLiteral("Zz"), 1.2); },
        [&] { commands.setKindHeight(QStringLiteral("Br"), 0.05); },
        [&] { commands.setKindHeight(QStringLiteral("Br"), 11); },
        [&] { commands.setKindHeight(QStringLiteral("Br"), nan); },
        [&] { commands.moveStart(StartSide::left, QPointF(nan, 300)); },
        [&] { commands.moveStart(StartSide::right, QPointF(600, nan)); },
    };
    for (const auto& change : refused) {
        QVERIFY_THROWS_EXCEPTION(AppError, change());
    }
    QCOMPARE(document.undoStack().count(), 0);
    QVERIFY(document.model().sheet().sight.isEmpty());
}

void SightKeysTest::startsKeepToThePlayingArea() {
    LayoutDocument document{TPNGObject()};
    SightSettingsCommands commands(document);
    // Each coordinate is brought in on its own: -500 becomes 53 and 20 becomes 50.
    commands.moveStart(StartSide::left, QPointF(-500, 20));
    QCOMPARE(document.model().sheet().sight.leftStart, std::optional(QPointF(53, 50)));
    commands.moveStart(StartSide::right, QPointF(5000, 5000));
    QCOMPARE(document.model().sheet().sight.rightStart, std::optional(QPointF(1282, 1032)));
    // What the commands keep, the file takes back.
    const FieldDocument saved =
        FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(document.document()));
    // A start pushed to the edge must pass the file's own range check; were the two limits to
    // differ, a layout could be saved that would not open again.
    QCOMPARE(saved.sight, document.model().sheet().sight);
}

// On a symmetric field the other team's start follows, mirrored across the
// centre line, in the same step; without symmetry it stays.
void SightKeysTest::symmetricStartsMoveTogether() {
    LayoutDocument document{TPNGObject()};
    SightSettingsCommands commands(document);
    // Symmetry is still off, so the right side stays unset.
    commands.moveStart(StartSide::left, QPointF(100, 300));
    QVERIFY(!document.model().sheet().sight.rightStart.has_value());
    document.setSymmetric(true);
    // Counted after symmetry is switched on, so the check below covers the move alone, whatever
    // the switch itself puts on the stack.
    const int before = document.undoStack().count();
    commands.moveStart(StartSide::right, QPointF(1200, 700));
    QCOMPARE(document.undoStack().count(), before + 1);
    const SightSettings sight = document.model().sheet().sight;
    QCOMPARE(sight.rightStart, std::optional(QPointF(1200, 700)));
    // 53 + 1282 - 1200: the default starts are each other's mirror images.
    QCOMPARE(sight.leftStart, std::optional(QPointF(135, 700)));
    // Resetting one side clears both on a symmetric field. A single undo then restores both, which
    // shows that the reset was one step.
    commands.resetStart(StartSide::left);
    QVERIFY(document.model().sheet().sight.isEmpty());
    document.undoStack().undo();
    QCOMPARE(document.model().sheet().sight, sight);
}

// Runs under a QCoreApplication, without a window system; a test that needs widgets or pixmaps
// would not work with this main.
QTEST_GUILESS_MAIN(SightKeysTest)
#include "tst_sightkeys.moc"
