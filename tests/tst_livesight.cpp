// What an eye on a layout sees, kept with the layout on a document with no
// window: nothing followed or worked out while off, the layout as it stands
// when on again, the readout's words for each eye height.
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/LiveSight.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightScene.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

LayoutFigure cylinderAt(QPoint centre) {
    const int side = FigureCatalogue::kindForCode(QStringLiteral("C"))->size;
    QRect box(QPoint(0, 0), QSize(side, side));
    box.moveCenter(centre);
    return {QStringLiteral("C"), box, 0};
}

QList<bool> seenByEngine(const LayoutDocument& document, QPointF eye, double height) {
    ShownFigureFootprints footprints;
    const qv::sight::SightScene scene(
        document.geometry().sightArea(),
        footprints.sightFigures(document.model().snapshot(),
                                document.model().sheet().sight.heights()));
    QList<bool> seen;
    for (const qv::sight::FigureSight& figure : scene.look(eye, height).figures) {
        seen.append(figure.seen);
    }
    return seen;
}

QList<bool> seenBy(const LiveSight& sight) {
    QList<bool> seen;
    for (const FigureId id : sight.figureIds()) {
        seen.append(*sight.isSeen(id));
    }
    return seen;
}

} // namespace

class LiveSightTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offFollowsNothing();
    void readoutWords_data();
    void readoutWords();
};

void LiveSightTest::offFollowsNothing() {
    LayoutDocument document{TPNGObject()};
    FieldDocument layout;
    layout.figures = {cylinderAt({420, 541}), cylinderAt({760, 541})};
    document.load(layout);
    LiveSight sight(document);
    QSignalSpy changes(&sight, &LiveSight::changed);
    sight.setEye(QPointF(200, 541));
    QVERIFY(!sight.result().has_value());
    sight.setOn(true);
    QCOMPARE(seenBy(sight), (QList<bool>{true, false}));
    // Off, edits are not followed and nothing is told.
    sight.setOn(false);
    changes.clear();
    QVERIFY(!sight.result().has_value());
    QVERIFY(sight.figureIds().empty());
    document.addFigures({cylinderAt({300, 541})}, QStringLiteral("Добавить"));
    QCOMPARE(changes.count(), 0);
    // On again, the layout as it is now: the new one hides both others.
    sight.setOn(true);
    QCOMPARE(sight.figureIds().size(), std::size_t(3));
    QCOMPARE(seenBy(sight), seenByEngine(document, QPointF(200, 541), sight.eyeHeight()));
    QCOMPARE(seenBy(sight), (QList<bool>{false, false, true}));
    // An eye point that is not a number leaves the eye where it was.
    sight.setEye(QPointF(std::nan(""), 10));
    QCOMPARE(sight.eye(), std::optional<QPointF>(QPointF(200, 541)));
}

void LiveSightTest::readoutWords_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("words");
    QTest::newRow("standing") << qv::sight::standingEyeHeight << QStringLiteral("стоя");
    QTest::newRow("kneeling") << qv::sight::kneelingEyeHeight << QStringLiteral("с колена");
    QTest::newRow("lying") << qv::sight::lyingEyeHeight << QStringLiteral("лёжа");
    QTest::newRow("another") << 1.5 << QStringLiteral("глаза на 1,5 м");
}

void LiveSightTest::readoutWords() {
    QFETCH(double, height);
    QFETCH(QString, words);
    LayoutDocument document{TPNGObject()};
    LiveSight sight(document);
    sight.setEyeHeight(height);
    sight.setOn(true);
    QCOMPARE(sight.readoutText(),
             QStringLiteral("Обзор: щёлкните по полю, где стоит игрок · ") + words);
    // An empty field is seen whole.
    sight.setEye(QPointF(600, 600));
    QCOMPARE(sight.readoutText(), QStringLiteral("Обзор: видно 100 % поля · ") + words);
}

QTEST_MAIN(LiveSightTest)
#include "tst_livesight.moc"
