// Every kind has a height, the documented table says the same as the
// program's, and a layout's own heights are taken only when they make sense.
#include "layout/FigureCatalogue.h"
#include "layout/sight/BunkerHeights.h"
#include "layout/sight/EyeHeight.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <limits>

using qv::sight::BunkerHeights;

class BunkerHeightsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyKindHasAHeight();
    void thePageGivesTheTablesHeights();
    void aLayoutsOwnHeights_data();
    void aLayoutsOwnHeights();
};

// Checks the two tables both ways: each kind of the catalogue needs a height within the limits,
// and each height row needs a kind in the catalogue. A kind added to one table alone fails here.
void BunkerHeightsTest::everyKindHasAHeight() {
    QSet<QString> kinds;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        kinds.insert(QString::fromLatin1(kind.code));
        const std::optional<double> height = BunkerHeights::tableHeight(kind.code);
        // QVERIFY2 leaves the function when it fails, so the height is not dereferenced below when
        // there is none.
        QVERIFY2(height.has_value(), kind.code);
        QVERIFY2(*height >= BunkerHeights::lowestHeight && *height <= BunkerHeights::highestHeight,
                 kind.code);
    }
    // And no height for a kind that does not exist.
    for (const qv::sight::KindHeight& row : qv::sight::kKindHeights) {
        QVERIFY2(kinds.contains(QString::fromLatin1(row.code)), row.code);
    }
    // Codes are matched with their case, and an empty code finds nothing.
    QVERIFY(!BunkerHeights::tableHeight("br").has_value());
    QVERIFY(!BunkerHeights::tableHeight("").has_value());
    // Each eye height finds bunkers it sees over and bunkers that hide it.
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        bool over = false;
        bool hidden = false;
        for (const qv::sight::KindHeight& row : qv::sight::kKindHeights) {
            // A bunker exactly as high as the eye counts as hiding, not as seen over: the two
            // comparisons split the rows with no gap.
            over = over || row.metres < posture.metres;
            hidden = hidden || row.metres >= posture.metres;
        }
        QVERIFY2(hidden, posture.name);
        // Lying is the one posture that may find no bunker low enough to see over.
        QVERIFY2(over || posture.metres == qv::sight::lyingEyeHeight, posture.name);
    }
}

void BunkerHeightsTest::thePageGivesTheTablesHeights() {
    // The source folder comes from the environment when it is set there, otherwise from the path
    // given at build time.
    QFile page(qEnvironmentVariable("QV_SOURCE_DIR", QStringLiteral(QV_SOURCE_DIR_FALLBACK)) +
               QStringLiteral("/docs/bunker-heights.md"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // | Кирпич (brick) | `Br` | 1.2 | ... |
    static const QRegularExpression row(QStringLiteral("^\\|[^|]+\\| `(\\w+)` \\| ([0-9.]+) \\|"));
    QHash<QString, double> documented;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'))) {
        // A row counts when its second cell is a code in backticks and its third a number, so the
        // heading, the separator and the prose around the table are passed over. The brick's row
        // gives Br and 1.2.
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch()) {
            // The hash would silently replace an earlier entry, so a code listed twice has to be
            // caught before the insert.
            QVERIFY2(!documented.contains(match.captured(1)), qPrintable(line));
            documented.insert(match.captured(1), match.captured(2).toDouble());
        }
    }
    // With equal counts here and each code of the table found below, the page has no room for a
    // row of its own.
    QCOMPARE(documented.size(), qsizetype(qv::sight::kKindHeights.size()));
    for (const qv::sight::KindHeight& kind : qv::sight::kKindHeights) {
        QVERIFY2(documented.contains(QString::fromLatin1(kind.code)), kind.code);
        QCOMPARE(documented.value(QString::fromLatin1(kind.code)), kind.metres);
    }
}

void BunkerHeightsTest::aLayoutsOwnHeights_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("metres");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a taller tree") << QStringLiteral("Tr") << 3.0 << true;
    QTest::newRow("the lowest allowed")
        << QStringLiteral("SD") << BunkerHeights::lowestHeight << true;
    QTest::newRow("the highest allowed")
        << QStringLiteral("GM") << BunkerHeights::highestHeight << true;
    QTest::newRow("flat") << QStringLiteral("SD") << 0.0 << false;
    QTest::newRow("below the ground") << QStringLiteral("SD") << -1.0 << false;
    QTest::newRow("a tower") << QStringLiteral("GM") << 10.5 << false;
    // NaN compares false with both limits, so a check that looks for values too low or too high
    // would let it through.
    QTest::newRow("not a number") << QStringLiteral("C") << std::numeric_limits<double>::quiet_NaN()
                                  << false;
    QTest::newRow("infinite") << QStringLiteral("C") << std::numeric_limits<double>::infinity()
                              << false;
    QTest::newRow("an unknown kind") << QStringLiteral("Zz") << 1.0 << false;
    QTest::newRow("a code in the wrong case") << QStringLiteral("tr") << 1.0 << false;
}

void BunkerHeightsTest::aLayoutsOwnHeights() {
    QFETCH(QString, code);
    QFETCH(double, metres);
    QFETCH(bool, taken);
    BunkerHeights heights;
    // For the unknown codes this is empty, and a refused height must leave it empty.
    const std::optional<double> before = heights.height(code);
    QCOMPARE(heights.setHeight(code, metres), taken);
    QCOMPARE(heights.isOverridden(code), taken);
    QCOMPARE(heights.height(code), taken ? std::optional<double>(metres) : before);
    // Other kinds keep the table's heights.
    QCOMPARE(heights.height(QStringLiteral("Br")),
             code == u"Br" ? heights.height(code) : BunkerHeights::tableHeight("Br"));
    // Done for the refused rows too: resetting a code that has no height of its own, even an
    // unknown one, must change nothing.
    heights.resetHeight(code);
    QCOMPARE(heights.height(code), before);
}

QTEST_MAIN(BunkerHeightsTest)
#include "tst_bunkerheights.moc"
