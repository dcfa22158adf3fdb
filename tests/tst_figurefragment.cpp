// Figures on the clipboard as plain data: the fragment format that carries
// them between windows and scripts, and how a group moves as one within the
// limits of a drag.
#include "base/AppError.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "layout/GroupDragPlan.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// Three kinds at three different steps. Each box has the size its kind and step call for, since
// the reader checks that, and the damaged samples below are made from these.
const LayoutSnapshot kFigures{
    {QStringLiteral("Br"), QRect(300, 200, 68, 68), 0},
    {QStringLiteral("SD"), QRect(380, 210, 55, 55), 1},
    {QStringLiteral("GM"), QRect(566, 700, 238, 238), 3},
};

// The environment variable wins, so the tests can run against a source tree in another place; the
// path built in at compile time serves when it is not set.
QString sourceRoot() {
    return qEnvironmentVariable("QV_SOURCE_DIR", QStringLiteral(QV_SOURCE_DIR_FALLBACK));
}

// Starts from what the program really writes and changes one thing, so that a refusal can only
// come from that change.
QByteArray withRoot(const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = QJsonDocument::fromJson(FigureFragmentFormat::toJson(kFigures)).object();
    change(root);
    return QJsonDocument(root).toJson();
}

// Qt's JSON getters return copies. The changed figure has to go back into the array, and the array
// into the root, or the change would be lost.
QByteArray withFigure(int index, const QString& key, const QJsonValue& value) {
    return withRoot([&](QJsonObject& root) {
        QJsonArray figures = root.value(QStringLiteral("figures")).toArray();
        QJsonObject figure = figures.at(index).toObject();
        figure.insert(key, value);
        figures.replace(index, figure);
        root.insert(QStringLiteral("figures"), figures);
    });
}

// Limits of a 68-pixel figure on the built-in plan: lefts 53 .. 1214, tops
// 50 .. 964.
constexpr QRect kLimits68(QPoint(53, 50), QPoint(1214, 964));

} // namespace

class FigureFragmentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsFiguresAndOrder();
    void damagedFragmentsAreRefused_data();
    void damagedFragmentsAreRefused();
    void onlyFragmentsLookLikeFragments_data();
    void onlyFragmentsLookLikeFragments();
    void documentedExampleIsWhatTheProgramWrites();
    void groupStopsWholeAtTheLimits_data();
    void groupStopsWholeAtTheLimits();
};

void FigureFragmentTest::roundTripKeepsFiguresAndOrder() {
    const QByteArray json = FigureFragmentFormat::toJson(kFigures);
    QCOMPARE(FigureFragmentFormat::fromJson(json).figures, kFigures);
    QVERIFY(FigureFragmentFormat::looksLikeFragment(json));
    // The most a field holds fits.
    const LayoutSnapshot full(512, kFigures.front());
    // 512 copies of one figure on the same spot: the number is at the limit, and figures lying on
    // each other are no reason to refuse. The row with 513 below covers the other side.
    QCOMPARE(FigureFragmentFormat::fromJson(FigureFragmentFormat::toJson(full)).figures.size(),
             std::size_t(512));
}

// Each row gives the bytes and a part of the message they must lead to, so a sample refused for
// some other reason fails.
void FigureFragmentTest::damagedFragmentsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("{\"format\": \"quorvane-figures\", ")
                              << QStringLiteral("не фигуры Quorvane");
    QTest::newRow("a layout, not a fragment") << withRoot([](QJsonObject& root) {
        root.insert(QStringLiteral("format"), QStringLiteral("quorvane-field-layout"));
    }) << QStringLiteral("не фигуры Quorvane");
    QTest::newRow("newer version")
        << withRoot([](QJsonObject& root) { root.insert(QStringLiteral("version"), 2); })
        << QStringLiteral("другой версией");
    QTest::newRow("other plan") << withRoot([](QJsonObject& root) {
        root.insert(QStringLiteral("plan"), QStringLiteral("builtin-100x80ft"));
    }) << QStringLiteral("другом плане");
    QTest::newRow("no list") << withRoot([](QJsonObject& root) {
        root.remove(QStringLiteral("figures"));
    }) << QStringLiteral("нет списка");
    // Index 1 is reported as figure 2, because the message counts from one.
    QTest::newRow("unknown kind") << withFigure(1, QStringLiteral("code"), QStringLiteral("Zz"))
                                  << QStringLiteral("неизвестная фигура «Zz» (фигура №2)");
    QTest::newRow("step out of range")
        << withFigure(0, QStringLiteral("step"), 9) << QStringLiteral("от 0 до 7");
    // The box is not taken as given: a brick at step 0 has to be 68 by 68, and the message names
    // that size.
    QTest::newRow("box of the wrong size")
        << withFigure(0, QStringLiteral("box"), QJsonArray{300, 200, 72, 72})
        << QStringLiteral("ожидается 68×68");
    // The size is right for this figure, so the refusal has to come from the place alone.
    QTest::newRow("off the field")
        << withFigure(2, QStringLiteral("box"), QJsonArray{5000, 200, 238, 238})
        << QStringLiteral("за пределами поля");
    QTest::newRow("more than a field holds") << withRoot([](QJsonObject& root) {
        QJsonArray many;
        for (int i = 0; i < 513; ++i) {
            many.append(root.value(QStringLiteral("figures")).toArray().at(0));
        }
        root.insert(QStringLiteral("figures"), many);
    }) << QStringLiteral("больше, чем помещается");
    // Spaces are not JSON either, but the reason has to be the size, so the length must be looked
    // at before any parsing.
    QTest::newRow("far too large")
        << QByteArray(FigureFragmentFormat::maxBytes + 1, ' ') << QStringLiteral("слишком большое");
}

// QFAIL is reached only when the bytes were read without an exception. The opening of the message
// is the same for every row and tells the user what did not happen.
void FigureFragmentTest::damagedFragmentsAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        FigureFragmentFormat::fromJson(bytes);
        QFAIL("the fragment was read");
    } catch (const AppError& error) {
        QVERIFY2(error.text().startsWith(QStringLiteral("Фигуры из буфера обмена не вставлены: ")),
                 qPrintable(error.text()));
        QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
    }
}

void FigureFragmentTest::onlyFragmentsLookLikeFragments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fragment");
    QTest::newRow("a fragment") << FigureFragmentFormat::toJson(kFigures) << true;
    // A number where the kind's code belongs makes it unreadable, yet it still counts as a
    // fragment. Recognising one and reading one are separate questions, and only reading gives the
    // reason.
    QTest::newRow("a damaged fragment") << withFigure(0, QStringLiteral("code"), 5) << true;
    QTest::newRow("plain words") << QByteArray("Кубок Вероны, 12 мая") << false;
    // A list of figures is not enough without the format's name.
    QTest::newRow("other JSON") << QByteArray("{\"figures\": []}") << false;
    QTest::newRow("a JSON array") << QByteArray("[1, 2, 3]") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void FigureFragmentTest::onlyFragmentsLookLikeFragments() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fragment);
    QCOMPARE(FigureFragmentFormat::looksLikeFragment(bytes), fragment);
}

void FigureFragmentTest::documentedExampleIsWhatTheProgramWrites() {
    QFile file(sourceRoot() + QStringLiteral("/docs/figure-fragment.md"));
    QVERIFY2(file.open(QIODevice::ReadOnly), "docs/figure-fragment.md cannot be read");
    const QString page = QString::fromUtf8(file.readAll());
    // The lazy group ends at the nearest closing fence, and the dot has to match line breaks
    // because the example runs over many lines. Only the first such block on the page is used.
    static const QRegularExpression block(QStringLiteral("```json\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = block.match(page);
    QVERIFY2(match.hasMatch(), "the page has no ```json example");
    const QByteArray example = match.captured(1).toUtf8();
    // Declared outside the try block because the comparisons after it need the result.
    FigureFragmentFormat::Fragment fragment;
    try {
        fragment = FigureFragmentFormat::fromJson(example);
    } catch (const AppError& error) {
        QFAIL(qPrintable(QStringLiteral("the example is refused: ") + error.text()));
    }
    // Fixes what the example shows: two figures and an annotation. Without these counts a poorer
    // example would still pass the comparison below.
    QCOMPARE(fragment.figures.size(), std::size_t(2));
    QCOMPARE(fragment.annotations.size(), std::size_t(1));
    // Compared as parsed documents, so spacing and the order of keys on the page do not matter. A
    // key or value the program writes differently does, and then the page has to change with it.
    QCOMPARE(QJsonDocument::fromJson(
                 FigureFragmentFormat::toJson(fragment.figures, fragment.annotations)),
             QJsonDocument::fromJson(example));
}

void FigureFragmentTest::groupStopsWholeAtTheLimits_data() {
    using Follow = GroupDragPlan::Follow;
    QTest::addColumn<QList<QPoint>>("starts");
    QTest::addColumn<QList<int>>("follows");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("shift");
    // The first member is the dragged one; all are 68-pixel figures.
    const QList<QPoint> pair{QPoint(100, 300), QPoint(300, 400)};
    // The follow modes travel as plain integers, which a data column can hold without registering
    // the enum, and are cast back where the members are built.
    const QList<int> along{int(Follow::along), int(Follow::along)};
    QTest::newRow("free move") << pair << along << QPoint(150, 320) << QPoint(50, 20);
    // The wish is 1000 to the right, but the second figure reaches its limit first: 1214 - 300 =
    // 914.
    QTest::newRow("the other member stops the group at the right")
        << pair << along << QPoint(1100, 300) << QPoint(914, 0);
    // Here the dragged figure is the nearer one: 53 - 100 = -47. For the bottom, in the next row,
    // it is the other again: 964 - 400 = 564.
    QTest::newRow("the dragged member stops it at the left")
        << pair << along << QPoint(0, 300) << QPoint(-47, 0);
    QTest::newRow("and at the bottom") << pair << along << QPoint(100, 2000) << QPoint(0, 564);
    // A mirrored member moves the other way: going left, the group stops
    // when the mirrored one reaches its right limit.
    QTest::newRow("a mirrored member stops the group")
        << QList<QPoint>{QPoint(100, 300), QPoint(1190, 300)}
        << QList<int>{int(Follow::along), int(Follow::mirrored)} << QPoint(40, 300)
        << QPoint(-24, 0);
    // Going right, the dragged figure has 1214 - 100 = 1114 left, and the mirrored one, moving
    // left, has 1190 - 53 = 1137. The smaller holds for both.
    QTest::newRow("going right, the dragged one stops the pair")
        << QList<QPoint>{QPoint(100, 300), QPoint(1190, 300)}
        << QList<int>{int(Follow::along), int(Follow::mirrored)} << QPoint(1300, 300)
        << QPoint(1114, 0);
    // Moving along, the second figure would allow only 14 to the right. Following across only, it
    // has no say in the sideways limit, and the full 600 goes through.
    QTest::newRow("a figure on the line does not hold the group back")
        << QList<QPoint>{QPoint(100, 300), QPoint(1200, 300)}
        << QList<int>{int(Follow::along), int(Follow::acrossOnly)} << QPoint(700, 310)
        << QPoint(600, 10);
    // The second figure is at 20, already left of the limit 53. The dragged one could still go 47
    // to the left, but the group does not move.
    QTest::newRow("a member already past a limit stays but goes no further")
        << QList<QPoint>{QPoint(100, 300), QPoint(20, 300)} << along << QPoint(50, 300)
        << QPoint(0, 0);
}

void FigureFragmentTest::groupStopsWholeAtTheLimits() {
    QFETCH(QList<QPoint>, starts);
    QFETCH(QList<int>, follows);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, shift);
    std::vector<GroupDragPlan::Member> members;
    for (int i = 0; i < starts.size(); ++i) {
        // Identities follow the order of the starts from 1, and the plan below is led by 1, which
        // makes the first start the dragged figure.
        members.push_back({FigureId(i + 1), QRect(starts.at(i), QSize(68, 68)), kLimits68,
                           GroupDragPlan::Follow(follows.at(i))});
    }
    const GroupDragPlan plan(1, members);
    const QPoint got = plan.shiftFor(wanted);
    QCOMPARE(got, shift);
    for (const GroupDragPlan::Member& member : plan.members()) {
        const QPoint place = GroupDragPlan::placeOf(member, got);
        // The limits are for the top left corner, not the whole box, so a single point is tested;
        // points on the edges count as inside.
        const bool inside = kLimits68.contains(place);
        // Needed for the member that starts past a limit: it is outside, which is accepted only as
        // long as it has not moved.
        const bool stayed = place == member.start.topLeft();
        QVERIFY2(inside || stayed, qPrintable(QStringLiteral("member %1 at %2, %3")
                                                  .arg(member.id)
                                                  .arg(place.x())
                                                  .arg(place.y())));
    }
}

// No application object is created, as these tests work on JSON, a file and plain geometry.
QTEST_APPLESS_MAIN(FigureFragmentTest)
#include "tst_figurefragment.moc"
