// The sight JSON that scripts read: its exact shape for a scene computed by
// hand, every figure's fields against the geometry, and texts and numbers a
// JSON reader takes back unchanged.
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightJson.h"
#include "layout/sight/SightScene.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using qv::sight::PlayingArea;
using qv::sight::SightFigure;
using qv::sight::SightJson;
using qv::sight::SightResult;
using qv::sight::SightScene;

namespace {

// A pixel is a metre both ways.
const PlayingArea kSquareMetres(QRectF(0, 0, 100, 100), 100, 100);

QPolygonF box(const QRectF& rect) {
    return QPolygonF{rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
}

QJsonObject parsed(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    [&] { QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString())); }();
    return document.object();
}

} // namespace

class SightJsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theShapeScriptsRead();
    void everyFigureAgainstTheGeometry();
    void textsAndNumbersReadBackUnchanged();
};

void SightJsonTest::theShapeScriptsRead() {
    // From (50, 10) a tall square at [40, 60] x [40, 60] hides 2400 of
    // 10000: 0.76 is seen, and of the square its front edge, 20 of 80.
    const SightScene scene(kSquareMetres, {{QStringLiteral("C"), box({40, 40, 20, 20}), 1.8}});
    const SightResult result = scene.look(QPointF(50, 10), qv::sight::standingEyeHeight);
    QCOMPARE(SightJson::write(scene, result),
             QByteArray("{\"from\": [50, 10], \"eye\": 1.7,\n"
                        " \"visibleShare\": 0.76,\n"
                        " \"figures\": [\n"
                        "  {\"index\": 0, \"code\": \"C\", \"height\": 1.8, \"blocks\": true, "
                        "\"outline\": [[40, 40], [60, 40], [60, 60], [40, 60]], "
                        "\"visibleShare\": 0.25}\n"
                        " ]}\n"));
    const SightScene empty(kSquareMetres, {});
    QCOMPARE(SightJson::write(empty, empty.look(QPointF(12.345, 99.999), 0.4)),
             QByteArray("{\"from\": [12.35, 100], \"eye\": 0.4,\n"
                        " \"visibleShare\": 1,\n"
                        " \"figures\": []}\n"));
}

void SightJsonTest::everyFigureAgainstTheGeometry() {
    // A tall wall in front hides a bunker behind it; a low one beside is
    // seen over; a third stands half behind the wall.
    const std::vector<SightFigure> figures{
        {QStringLiteral("GM"), box({30, 30, 40, 5}), 1.8},
        {QStringLiteral("SD"), box({45, 60, 10, 10}), 1.8},
        {QStringLiteral("SB"), box({80, 30, 10, 5}), 0.9},
        {QStringLiteral("X"), box({75, 40, 20, 4}), 1.8},
    };
    const SightScene scene(kSquareMetres, figures);
    const SightResult result = scene.look(QPointF(50, 10), qv::sight::kneelingEyeHeight);
    const QJsonObject json = parsed(SightJson::write(scene, result));
    QCOMPARE(json.value(u"from").toArray(), QJsonArray({50, 10}));
    QCOMPARE(json.value(u"eye").toDouble(), qv::sight::kneelingEyeHeight);
    const double share = json.value(u"visibleShare").toDouble();
    QVERIFY(share > 0 && share < 1);
    QVERIFY(std::abs(share - result.visibleShare) < 1e-5);
    const QJsonArray list = json.value(u"figures").toArray();
    QCOMPARE(list.size(), qsizetype(figures.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject figure = list.at(i).toObject();
        const SightFigure& given = figures[std::size_t(i)];
        QCOMPARE(figure.value(u"index").toInt(-1), int(i));
        QCOMPARE(figure.value(u"code").toString(), given.code);
        QCOMPARE(figure.value(u"height").toDouble(), given.heightMetres);
        QCOMPARE(figure.value(u"blocks").toBool(),
                 given.heightMetres >= qv::sight::kneelingEyeHeight);
        const QJsonArray outline = figure.value(u"outline").toArray();
        QCOMPARE(outline.size(), given.outline.size());
        for (qsizetype j = 0; j < outline.size(); ++j) {
            QCOMPARE(outline.at(j).toArray(),
                     QJsonArray({given.outline.at(j).x(), given.outline.at(j).y()}));
        }
        const double seen = figure.value(u"visibleShare").toDouble(-1);
        QVERIFY(seen >= 0 && seen <= 1);
    }
    // The wall: its front edge, 40 of 90.
    QVERIFY(std::abs(list.at(0).toObject().value(u"visibleShare").toDouble() - 40.0 / 90) < 1e-5);
    // Behind the wall, wholly in its shadow.
    QCOMPARE(list.at(1).toObject().value(u"visibleShare").toDouble(-1), 0.0);
    // Low and seen over: seen all round.
    QCOMPARE(list.at(2).toObject().value(u"visibleShare").toDouble(), 1.0);
    // Half behind the wall: the wall's shadow runs along x = y + 40, so of
    // its front edge (75 .. 95 at y = 40) 15 is seen, 15 of 48; its sides
    // face away or lie in the shadow.
    QVERIFY(std::abs(list.at(3).toObject().value(u"visibleShare").toDouble() - 15.0 / 48) < 1e-5);
}

void SightJsonTest::textsAndNumbersReadBackUnchanged() {
    const QString code = QStringLiteral("\"Br\\\n\tЁ");
    const SightScene scene(kSquareMetres, {{code, box({10.004, 20.5, 3.333, 7}), 1.23456},
                                           {QStringLiteral("T"), {}, 1.2}});
    const SightResult result = scene.look(QPointF(-5, 50.126), 2);
    const QJsonObject json = parsed(SightJson::write(scene, result));
    // The eye point as asked, to 0.01 pixel.
    QCOMPARE(json.value(u"from").toArray(), QJsonArray({-5, 50.13}));
    const QJsonArray list = json.value(u"figures").toArray();
    const QJsonObject first = list.at(0).toObject();
    QCOMPARE(first.value(u"code").toString(), code);
    QCOMPARE(first.value(u"height").toDouble(), 1.235);
    QCOMPARE(first.value(u"outline").toArray().at(0).toArray(), QJsonArray({10, 20.5}));
    QCOMPARE(first.value(u"outline").toArray().at(2).toArray(), QJsonArray({13.34, 27.5}));
    // A figure with no outline: an empty one, never seen.
    const QJsonObject second = list.at(1).toObject();
    QCOMPARE(second.value(u"outline").toArray(), QJsonArray());
    QCOMPARE(second.value(u"visibleShare").toDouble(-1), 0.0);
    QCOMPARE(second.value(u"blocks").toBool(true), false);
}

QTEST_MAIN(SightJsonTest)
#include "tst_sightjson.moc"
