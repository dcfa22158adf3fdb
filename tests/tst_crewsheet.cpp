// The printed document's pages and the crew's set-up pages: the numbers the
// crew measures by, the packing list, how the table spreads over pages, the
// safe margins, and the PDF as a reader sees it (read back with poppler's
// pdfinfo, pdftoppm and pdftotext).
#include "editing/export/CrewSheetBuilder.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/CrewSheetPainter.h"
#include "editing/export/FigureInventory.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetFit.h"
#include "editing/export/SheetPage.h"
#include "editing/export/SheetPdfWriter.h"
#include "editing/sheet/SheetFileName.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FieldScale.h"
#include "support/PopplerTools.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

// The playing area is what these margins leave, 1300 - 53 - 18 = 1229 by 1051 - 50 - 19 = 982
// field pixels. The expected distances below, and the 1335 used for mirroring (twice the centre
// line's 667.5), are worked out by hand from these numbers, so a change here means recomputing
// them.
constexpr QSize kField{1300, 1051};
constexpr QMargins kPlayingArea{53, 50, 18, 19};
// Both sides are even, so that the half-size picture comes to whole pixels, 1628 x 1316.
constexpr QSize kPlanPicture{3256, 2632};
// A point is a 72nd of an inch, so 297 mm of A4 come to about 841.9 points.
constexpr double kPointsPerMm = 72 / 25.4;

// A figure as the crew's pages read it: its kind, its box in field pixels
// and its turn.
struct Placed {
    QString code;
    // The box of the figure as turned: a brick of side 68 turned by 45° takes about 96, and its
    // distances are measured from the centre of that larger box.
    QRect box;
    // In eighths of a full turn, so step 1 is 45°, step 2 is 90° and step 7 is 315°.
    int step = 0;
};

// Layouts of figures at known field positions. The pages never look at the
// pictures, but only figures with one are drawn, so each gets a small one.
class Layouts {
public:
    // The layout returned holds a pointer to picture_, so this object has to outlive each layout
    // it makes.
    ExportLayout make(const std::vector<Placed>& figures,
                      const QString& name = QStringLiteral("Кубок"),
                      const QString& location = QStringLiteral("12 мая, Казань")) const {
        ExportLayout layout;
        layout.eventName = name;
        layout.eventLocation = location;
        for (const Placed& figure : figures) {
            // The values follow the order of the figure's fields: picture, step, box, code. The
            // step is cast because braces do not allow an int to be narrowed silently.
            layout.figures.push_back({&picture_, quint8(figure.step), figure.box, figure.code});
        }
        return layout;
    }

private:
    // One picture shared by the figures of every layout made here. It is const, so no test can
    // change what another one draws.
    const TPNGObject picture_ = TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4);
};

// Tests and writePdf both get their content here, so what a test expects and what the PDF holds
// rest on the same field and playing area.
CrewSheetContent contentOf(const ExportLayout& layout, LengthUnit unit = LengthUnit::metres) {
    return CrewSheetBuilder::build(layout, FieldScale(kField, kPlayingArea), unit);
}

// A layout as organisers draw them: 20 bunkers on the left half, mirrored.
std::vector<Placed> fortyBunkers() {
    // Each entry is a code, the top-left corner of its box and the side of that box, which is
    // square. None of these figures is turned.
    const struct {
        const char* code;
        int x, y, side;
    } left[] = {
        {"SD", 120, 120, 39}, {"SD", 120, 880, 39}, {"MD", 260, 300, 61},  {"MD", 260, 700, 61},
        {"Tr", 400, 520, 29}, {"C", 330, 160, 36},  {"C", 330, 850, 36},   {"Ck", 470, 250, 40},
        {"Ck", 470, 760, 40}, {"MT", 560, 400, 40}, {"MT", 560, 620, 40},  {"SB", 180, 480, 72},
        {"Br", 600, 100, 68}, {"Br", 600, 880, 68}, {"T", 420, 80, 40},    {"TCk", 420, 940, 40},
        {"MM", 200, 600, 46}, {"E", 520, 500, 73},  {"GMZ", 80, 300, 102}, {"MZ", 80, 640, 102}};
    std::vector<Placed> figures;
    for (const auto& figure : left) {
        const QString code = QString::fromLatin1(figure.code);
        // With the second push, SD at x 120 and side 39 has its twin at 1335 - 120 - 39 = 1176.
        // The centres, 139.5 and 1195.5, both lie 528 pixels from the centre line.
        figures.push_back({code, QRect(figure.x, figure.y, figure.side, figure.side), 0});
        // Mirrored about the centre line at 667.5.
        figures.push_back(
            {code, QRect(1335 - figure.x - figure.side, figure.y, figure.side, figure.side), 0});
    }
    return figures;
}

// As many bunkers as the field takes, in a grid over the playing area.
std::vector<Placed> gridOf(int count) {
    // 32 figures to a row. The last column ends at 60 + 31 * 37 + 29 = 1236 and the 16th row at 60
    // + 15 * 58 + 29 = 959, so 512 figures stay inside the playing area, whose far edges are 1282
    // and 1032.
    static const char* const codes[] = {"SD", "MD", "C", "Tr", "Ck", "TCk", "MT", "T", "MM"};
    std::vector<Placed> figures;
    for (int i = 0; i < count; ++i) {
        const int column = i % 32;
        const int row = i / 32;
        // The steps run 0, 2, 4, 6. These are quarter turns, which leave a square box at its size,
        // so 29 x 29 holds for each of them.
        figures.push_back({QString::fromLatin1(codes[i % 9]),
                           QRect(60 + column * 37, 60 + row * 58, 29, 29), (i % 4) * 2});
    }
    return figures;
}

// The tolerance itself still passes. It is in the unit of the values compared, which is points,
// pixels or millimetres depending on the caller.
bool near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// --- poppler's tools -------------------------------------------------------

struct PdfPage {
    QSizeF points;
};

// Each page's size in points, as pdfinfo reads the document.
std::vector<PdfPage> pdfPages(const QString& path) {
    // Given a page range, pdfinfo prints a numbered size line for each page, which is the form the
    // expression below looks for. The high last page stands for the end of the document.
    const std::optional<QByteArray> info =
        runPopplerTool("pdfinfo", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QStringLiteral("9999"), path});
    std::vector<PdfPage> pages;
    // When the tool fails the list stays empty, and the caller's check of the page count then
    // fails before a page is indexed.
    if (!info) {
        return pages;
    }
    static const QRegularExpression size(
        QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+)\s+pts)"));
    // Matches come in the order of the text, so the page with number n ends up at index n - 1.
    auto matches = size.globalMatch(QString::fromUtf8(*info));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        pages.push_back({QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())});
    }
    return pages;
}

// Page number (1 first) of the document drawn at dpi, in greys.
QImage renderPage(const QString& path, int number, int dpi, const QString& folder) {
    // The page number is part of the name, so pages drawn into the same folder do not overwrite
    // one another.
    const QString prefix = folder + QStringLiteral("/page%1").arg(number);
    const QString page = QString::number(number);
    // With -singlefile pdftoppm adds no page number to the prefix, and with -gray it writes a
    // .pgm, so the file's name is known in advance. A failed run gives a null image, which the
    // caller tests for.
    if (!runPopplerTool("pdftoppm",
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), page,
                         QStringLiteral("-l"), page, QStringLiteral("-singlefile"),
                         QStringLiteral("-gray"), path, prefix})) {
        return {};
    }
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The smallest rectangle holding every pixel with ink on it.
QRect inkBounds(const QImage& page) {
    // One byte per pixel, so a scan line can be indexed directly by x.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // The bounds start inside out: the first inked pixel sets all four, and a page without ink
    // leaves right at -1.
    int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Near-white counts as paper, so faint smoothing at the edge of a shape does not widen
            // the bounds.
            if (line[x] < 245) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The corners are inclusive: right and bottom are the last inked pixels themselves. A blank
    // page gives a null rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The rectangle of the rows and columns more than a third inked: a solid
// picture without the thin texts around it.
QRect solidBounds(const QImage& page) {
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // Dark pixels are counted per row and per column in one pass, and each set of counts is cut
    // down to its extent separately afterwards.
    std::vector<int> perRow(std::size_t(grey.height()), 0);
    std::vector<int> perColumn(std::size_t(grey.width()), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 245) {
                ++perRow[std::size_t(y)];
                ++perColumn[std::size_t(x)];
            }
        }
    }
    // Gives the first and the last index whose count is above least, or -1 for both when there is
    // none. Lines below the limit between those two do not split the span.
    const auto span = [](const std::vector<int>& counts, int least) {
        int first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i) {
            if (counts[std::size_t(i)] > least) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return std::make_pair(first, last);
    };
    // A row is as long as the page is wide, so rows are held against the width and columns against
    // the height. On a page 1170 pixels wide a row needs more than 390 dark pixels, which a line
    // of thin text does not reach.
    const auto [top, bottom] = span(perRow, grey.width() / 3);
    const auto [left, right] = span(perColumn, grey.height() / 3);
    return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct PdfWord {
    QRectF box; // in points, from the page's top-left corner
    QString text;
};

// The words of one page with their places, as pdftotext finds them.
std::vector<PdfWord> pdfWords(const QString& path, int number) {
    const QString page = QString::number(number);
    // With -bbox pdftotext writes one element per word with its corners, and the final dash sends
    // the result to standard output instead of a file.
    const std::optional<QByteArray> html =
        runPopplerTool("pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), page,
                                     QStringLiteral("-l"), page, path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!html) {
        return words;
    }
    // The raw string needs its own delimiter because the pattern contains a bracket followed by a
    // quote, which would end a plain one. The text is captured as it stands in the markup, with no
    // entities decoded, so the tests look for words without such characters.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto matches = word.globalMatch(QString::fromUtf8(*html));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({QRectF(topLeft, bottomRight), match.captured(5)});
    }
    return words;
}

// The first and the last page are the same, so the text of the neighbouring pages cannot satisfy a
// check.
QString pageText(const QString& path, int number) {
    return pdfText(path, number, number);
}

// A PDF of a sheet that is ink to its very edges (so that where it lies on
// the page shows), with or without the set-up pages of layout.
void writePdf(const QString& path, const ExportLayout& layout, SheetPaper paper, bool withCrew,
              LengthUnit unit = LengthUnit::metres) {
    // The proportions, 4100 to 2900, are measured again in the rendered page by pdfPagesReadBack,
    // so the two places have to change together.
    QImage sheet(4100, 2900, QImage::Format_RGB888);
    sheet.fill(QColor(40, 40, 40));
    // Without a crew the document is built from the sheet alone, and it comes out as a single
    // page.
    if (!withCrew) {
        SheetPdfWriter::write(SheetDocument(sheet), path, paper, layout.eventName);
        return;
    }
    CrewSheetContent content = contentOf(layout, unit);
    // The page layout has to be worked out before the painter is built, because content is moved
    // into the painter below and must not be read afterwards.
    const CrewSheetLayout crewLayout(content, layout, kPlanPicture);
    QImage plan = CrewSheetPainter::planPicture(sheet, kPlanPicture);
    SheetPdfWriter::write(
        SheetDocument(sheet, CrewSheetPainter(std::move(content), crewLayout, std::move(plan))),
        path, paper, layout.eventName);
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot of the same name ending in _data exists,
// it runs first to fill a table, and the test then runs once per row, fetching its columns by
// name. A new column therefore has to be added in both slots and in each row.
class CrewSheetTest : public QObject {
    Q_OBJECT
private:
    // Owns the picture that the layouts of the tests point to, and so lives as long as the test
    // object.
    const Layouts layouts;

private Q_SLOTS:
    // Qt Test calls this before the other slots and skips them if it fails. A missing tool is thus
    // reported by its name, and not as a run of tests with empty page lists.
    void initTestCase() {
        for (const char* tool : {"pdfinfo", "pdftoppm", "pdftotext"}) {
            QVERIFY2(!popplerToolPath(tool).isEmpty(),
                     qPrintable(QStringLiteral("%1 (poppler-utils, installed by dev.sh) is missing")
                                    .arg(QLatin1String(tool))));
        }
    }

    void distancesAsTheCrewMeasuresThem_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("fromCentreLine");
        QTest::addColumn<QString>("fromSideline");
        QTest::addColumn<QString>("turn");
        // The table's columns are declared as int, and a value streamed into a row must have
        // exactly its column's type, so the enum is cast here and turned back in the test.
        const int m = int(LengthUnit::metres);
        const int ft = int(LengthUnit::feet);
        // The playing area runs from x 53 to 1282 (1229 px for 45.72 m) and
        // from y 50 to 1032 (982 px for 36.576 m); the centre line is at
        // x 667.5. Distances are taken from the box's centre.
        // Centre (649, 541): 18.5 px = 0.688 m = 2.26 ft from the line;
        // 491 px = 18.288 m = 60 ft from either side.
        QTest::newRow("C, middle, m")
            << QStringLiteral("C") << QRect(631, 523, 36, 36) << 0 << m
            << QStringLiteral("0,7 лев.") << QStringLiteral("18,3 верх.") << QStringLiteral("0°");
        // Feet are given to the nearest half, unlike metres, which keep one decimal: 2.26 ft is
        // shown as 2,5 and not as 2,3.
        QTest::newRow("C, middle, ft")
            << QStringLiteral("C") << QRect(631, 523, 36, 36) << 0 << ft
            << QStringLiteral("2,5 лев.") << QStringLiteral("60,0 верх.") << QStringLiteral("0°");
        // Centre (1010.5, 130.5): 343 px = 12.760 m = 41.86 ft; 80.5 px from
        // the top side = 2.998 m = 9.84 ft.
        QTest::newRow("MD, right top, m")
            << QStringLiteral("MD") << QRect(980, 100, 61, 61) << 2 << m
            << QStringLiteral("12,8 прав.") << QStringLiteral("3,0 верх.") << QStringLiteral("90°");
        // 41.86 ft goes to 42,0 and 9.84 ft to 10,0. The figure lies right of the centre line and
        // nearer the top, which is what chooses the two side words.
        QTest::newRow("MD, right top, ft") << QStringLiteral("MD") << QRect(980, 100, 61, 61) << 2
                                           << ft << QStringLiteral("42,0 прав.")
                                           << QStringLiteral("10,0 верх.") << QStringLiteral("90°");
        // Turned by one step its box is the diagonal, 96: centre (248, 948),
        // 419.5 px = 15.606 m = 51.20 ft; 84 px from the bottom side =
        // 3.129 m = 10.26 ft.
        QTest::newRow("Br turned, left bottom, m")
            << QStringLiteral("Br") << QRect(200, 900, 96, 96) << 1 << m
            << QStringLiteral("15,6 лев.") << QStringLiteral("3,1 ниж.") << QStringLiteral("45°");
        // 10.26 ft is just past the midpoint between 10 and 10.5, so it goes up to 10,5, while
        // 51.20 ft goes down to 51,0.
        QTest::newRow("Br turned, left bottom, ft")
            << QStringLiteral("Br") << QRect(200, 900, 96, 96) << 1 << ft
            << QStringLiteral("51,0 лев.") << QStringLiteral("10,5 ниж.") << QStringLiteral("45°");
        // Centre (668, 720): half a pixel off the line; 312 px from the
        // bottom = 11.621 m = 38.13 ft.
        QTest::newRow("T on the line, m")
            << QStringLiteral("T") << QRect(648, 700, 40, 40) << 0 << m << QStringLiteral("0,0")
            << QStringLiteral("11,6 ниж.") << QStringLiteral("0°");
        // Half a pixel is 0.019 m or 0.06 ft and rounds to zero in both units. A distance that is
        // shown as zero carries no side word, although the centre is slightly right of the line.
        QTest::newRow("T on the line, ft")
            << QStringLiteral("T") << QRect(648, 700, 40, 40) << 0 << ft << QStringLiteral("0,0")
            << QStringLiteral("38,0 ниж.") << QStringLiteral("0°");
        // Xh at step 7 (box 209): centre (1104.5, 884.5), 437 px = 16.257 m
        // = 53.34 ft; 147.5 px from the bottom = 5.494 m = 18.02 ft.
        QTest::newRow("Xh, step 7, m")
            << QStringLiteral("Xh") << QRect(1000, 780, 209, 209) << 7 << m
            << QStringLiteral("16,3 прав.") << QStringLiteral("5,5 ниж.") << QStringLiteral("315°");
        // 53.34 ft is nearer to 53.5 than to 53, and 18.02 ft goes to 18,0.
        QTest::newRow("Xh, step 7, ft") << QStringLiteral("Xh") << QRect(1000, 780, 209, 209) << 7
                                        << ft << QStringLiteral("53,5 прав.")
                                        << QStringLiteral("18,0 ниж.") << QStringLiteral("315°");
    }

    void distancesAsTheCrewMeasuresThem() {
        QFETCH(QString, code);
        QFETCH(QRect, box);
        QFETCH(int, step);
        QFETCH(int, unit);
        QFETCH(QString, fromCentreLine);
        QFETCH(QString, fromSideline);
        QFETCH(QString, turn);
        const ExportLayout layout = layouts.make({{code, box, step}});
        const CrewSheetContent content = contentOf(layout, LengthUnit(unit));
        // A failed comparison leaves the test at once, so the call to front() below is not reached
        // with an empty list.
        QCOMPARE(content.rows.size(), std::size_t(1));
        const CrewRow& row = content.rows.front();
        QCOMPARE(row.number, 1);
        QCOMPARE(row.code, code);
        QCOMPARE(row.fromCentreLine, fromCentreLine);
        QCOMPARE(row.fromSideline, fromSideline);
        QCOMPARE(row.turn, turn);
        // The symbol is held once for the whole table, so the cells above carry bare numbers with
        // a decimal comma.
        QCOMPARE(content.unitSymbol,
                 LengthUnit(unit) == LengthUnit::feet ? QStringLiteral("фт") : QStringLiteral("м"));
    }

    void numbersRunAcrossTheField() {
        // In list order: right, left, the middle twice (top below bottom in
        // the list), and one without a picture, which the sheet skips.
        ExportLayout layout = layouts.make({{"SD", QRect(1100, 500, 39, 39)},
                                            {"MD", QRect(100, 500, 61, 61)},
                                            {"C", QRect(650, 900, 36, 36)},
                                            {"C", QRect(650, 100, 36, 36)},
                                            {"Tr", QRect(300, 300, 29, 29)}});
        // The figure stays in the list, so the indexes of the others do not move. It gets no row,
        // takes up no number and is left out of the total.
        layout.figures[4].picture = nullptr;
        const CrewSheetContent content = contentOf(layout);
        std::vector<std::size_t> figures;
        std::vector<int> numbers;
        for (const CrewRow& row : content.rows) {
            figures.push_back(row.figure);
            numbers.push_back(row.number);
        }
        // The values are indexes into the layout's list. From left to right: MD at x 100 is index
        // 1, the two cylinders at x 650 are 3 (y 100) and 2 (y 900), upper one first, and SD at x
        // 1100 is index 0.
        QCOMPARE(figures, (std::vector<std::size_t>{1, 3, 2, 0}));
        QCOMPARE(numbers, (std::vector<int>{1, 2, 3, 4}));
        // The rows are in numbered order, so the first is the leftmost figure, the MD, although
        // the SD comes first in the layout.
        QCOMPARE(content.rows[0].kindName, QStringLiteral("Средний дорито"));
        QCOMPARE(content.rows[3].kindName, QStringLiteral("Малый дорито"));
        QCOMPARE(content.total, 4);
        QCOMPARE(content.eventName, QStringLiteral("Кубок"));
        QCOMPARE(content.eventLocation, QStringLiteral("12 мая, Казань"));
    }

    void inventoryCountsEachKind_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("lines"); // "name|code|count", in the toolbar's order
        QTest::addColumn<int>("total");
        // An empty field gives no lines and a total of zero, not a line with a count of zero.
        QTest::newRow("empty field") << QStringList() << QStringList() << 0;
        QTest::newRow("one bunker") << QStringList{"MZ"} << QStringList{"Малая Z|MZ|1"} << 1;
        // The toolbar runs Br, MT, T, C, MZ, GMZ, Tr, Ck, TCk, MD, SD, MM, ...
        QTest::newRow("a mixed field")
            << QStringList{"SD", "MD", "SD", "GMZ", "SD", "MZ", "Br", "SD", "MD", "Ck", "TCk"}
            << QStringList{"Кирпич|Br|1",      "Малая Z|MZ|1",       "Большая Z|GMZ|1",
                           "Торт|Ck|1",        "Высокий торт|TCk|1", "Средний дорито|MD|2",
                           "Малый дорито|SD|4"}
            << 11;
        // Unknown codes are not merged although they share one name: each keeps its own line and
        // count. Among themselves they run by code, so Aa comes before Zz although Zz is met
        // first.
        QTest::newRow("codes of no known kind come last")
            << QStringList{"Zz", "C", "Aa", "Zz"}
            << QStringList{"Цилиндр|C|1", "Неизвестная фигура|Aa|1", "Неизвестная фигура|Zz|2"}
            << 4;
        QStringList everyKind;
        QStringList everyLine;
        const char* const toolbar[] = {"Br", "MT", "T",  "C",  "MZ", "GMZ", "Tr",  "Ck", "TCk",
                                       "MD", "SD", "MM", "SB", "E",  "GM",  "GMn", "Xh", "X"};
        const char* const names[] = {
            "Кирпич",           "Храм майя",  "Храм",        "Цилиндр",      "Малая Z",
            "Большая Z",        "Дерево",     "Торт",        "Высокий торт", "Средний дорито",
            "Малый дорито",     "Мини-M",     "Малая балка", "Уголок",       "Большая M",
            "Большая M, новая", "Половина X", "Большой X"};
        // The codes go in from the last button to the first, so an inventory that merely kept the
        // order of its input would fail.
        for (int i = 17; i >= 0; --i) {
            everyKind.append(QString::fromLatin1(toolbar[i]));
        }
        for (int i = 0; i < 18; ++i) {
            // The two texts are filled in with one call. The names are Cyrillic and are read as
            // UTF-8, while the codes are plain Latin letters.
            everyLine.append(QStringLiteral("%1|%2|1").arg(QString::fromUtf8(names[i]),
                                                           QLatin1String(toolbar[i])));
        }
        QTest::newRow("every kind once") << everyKind << everyLine << 18;
    }

    void inventoryCountsEachKind() {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, lines);
        QFETCH(int, total);
        LayoutSnapshot snapshot;
        for (const QString& code : codes) {
            // Every figure gets the same box and step, since the lines expected here depend on the
            // codes alone.
            snapshot.push_back({code, QRect(100, 100, 30, 30), 0});
        }
        const std::vector<CrewInventoryLine> inventory = FigureInventory::of(snapshot);
        QStringList got;
        for (const CrewInventoryLine& line : inventory) {
            got.append(QStringLiteral("%1|%2|%3").arg(line.kindName, line.code).arg(line.count));
        }
        // Joining each line into one text lets a single comparison check names, codes, counts and
        // order together, and a failure shows the line that differs.
        QCOMPARE(got, lines);
        QCOMPARE(FigureInventory::total(inventory), total);
    }

    void sparseNumbersCoverNothing() {
        const ExportLayout layout = layouts.make(fortyBunkers());
        const CrewSheetContent content = contentOf(layout);
        const CrewSheetLayout sheet(content, layout, kPlanPicture);
        const auto& labels = sheet.labels();
        const auto& boxes = sheet.bunkerBoxes();
        // Labels and bunker boxes run in parallel: index i is the same bunker in both, numbered i
        // + 1. The checks below rely on this.
        QCOMPARE(labels.size(), std::size_t(40));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRectF label = labels[i].label;
            QVERIFY(sheet.planRect().contains(label));
            // Beside its own bunker: within two label heights of its box.
            const QRectF reach = boxes[i].adjusted(-2 * label.height(), -3 * label.height(),
                                                   2 * label.height(), 3 * label.height());
            // The whole label has to lie inside reach. Above or below its bunker, three label
            // heights therefore mean a gap of at most two plus the label's own height.
            QVERIFY2(reach.contains(label), qPrintable(QString::number(i + 1)));
            for (std::size_t j = 0; j < labels.size(); ++j) {
                // This holds for j == i as well: on a sparse field a number may not cover even its
                // own bunker.
                QVERIFY2(
                    !label.intersects(boxes[j]),
                    qPrintable(QStringLiteral("number %1 on bunker %2").arg(i + 1).arg(j + 1)));
                // A label meets itself, so that pair is left out.
                QVERIFY2(j == i || !label.intersects(labels[j].label),
                         qPrintable(QStringLiteral("numbers %1 and %2").arg(i + 1).arg(j + 1)));
            }
        }
    }

    void crowdedNumbersStayOnThePlan() {
        const ExportLayout layout = layouts.make(gridOf(512));
        const CrewSheetContent content = contentOf(layout);
        const CrewSheetLayout sheet(content, layout, kPlanPicture);
        const auto& labels = sheet.labels();
        QCOMPARE(labels.size(), std::size_t(512));
        // Counts the numbers that no other number touches. Comparing the count at the end, instead
        // of stopping at the first overlap, shows how many are crowded when the test fails.
        int clear = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRectF label = labels[i].label;
            QVERIFY(sheet.planRect().contains(label));
            // Set off from its bunker (and its code) at most a few label
            // heights, and then joined to it by a leader.
            const QRectF box = sheet.bunkerBoxes()[i];
            // The limit grows with the label's height, so it holds whatever scale the plan is
            // drawn at. One more height is allowed above and below for the label itself.
            const double farthest = 6 * label.height();
            QVERIFY2(box.adjusted(-farthest, -farthest - label.height(), farthest,
                                  farthest + label.height())
                         .contains(label),
                     qPrintable(QString::number(i + 1)));
            // A number without a leader must be close enough to be read as its bunker's own. It is
            // enough that it touches a band around the box, one label height wide at the sides and
            // two above and below.
            if (!labels[i].leader) {
                QVERIFY(label.intersects(box.adjusted(-label.height(), -2 * label.height(),
                                                      label.height(), 2 * label.height())));
            }
            bool covers = false;
            // The search stops at the first overlap. Each pair is looked at from both sides, so
            // two numbers that overlap both fail to count as clear.
            for (std::size_t j = 0; j < labels.size() && !covers; ++j) {
                covers = j != i && label.intersects(labels[j].label);
            }
            clear += covers ? 0 : 1;
        }
        // Packed this tight, a number may have to sit on its own bunker, but
        // none covers another.
        QCOMPARE(clear, 512);
    }

    void planPictureIsTheSheetsPlanAtHalfSize() {
        QImage sheet(4100, 2900, QImage::Format_RGB888);
        // The sheet around the plan gets a colour that the plan does not use, so a crop that is
        // off by a few pixels shows in the corner checks below.
        sheet.fill(Qt::blue);
        // The plan lies at (422, 268) on the sheet, 3256 x 2632.
        const QRect plan(422, 268, 3256, 2632);
        QPainter painter(&sheet);
        painter.fillRect(plan, QColor(0, 200, 0));
        // The offset is even, so the 2 x 2 square fills exactly one pixel of the half-size
        // picture, the one at (50, 50). An odd offset would spread it over four.
        painter.fillRect(QRect(plan.topLeft() + QPoint(100, 100), QSize(2, 2)), Qt::red);
        // Half red, half green: their average.
        painter.fillRect(QRect(plan.topLeft() + QPoint(200, 300), QSize(1, 2)), Qt::red);
        // Ends the painting before the image is read, so that everything drawn is in its pixels.
        painter.end();
        const QImage half = CrewSheetPainter::planPicture(sheet, kPlanPicture);
        QCOMPARE(half.size(), QSize(1628, 1316));
        // The first and the last pixel together fix the crop at both ends: a plan taken too far to
        // one side would bring in blue at one of the corners.
        QCOMPARE(half.pixelColor(0, 0), QColor(0, 200, 0));
        QCOMPARE(half.pixelColor(1627, 1315), QColor(0, 200, 0));
        QCOMPARE(half.pixelColor(50, 50), QColor(Qt::red));
        // The block at (200, 300) has one red and one green column. Red gives 255 / 2 = 127.5,
        // rounded up to 128, and green gives 200 / 2 = 100. Taking every second pixel instead of
        // averaging would give pure red or pure green.
        QCOMPARE(half.pixelColor(100, 150), QColor(128, 100, 0));
    }

    void tableSpreadsOverPages_data() {
        QTest::addColumn<int>("figures");
        QTest::addColumn<bool>("morePages");
        // The first page holds 47 rows.
        QTest::newRow("one") << 1 << false;
        QTest::newRow("forty") << 40 << false;
        // 47 and 48 stand on either side of the limit, so a change in row height or in the space
        // above the table shows here first, and both counts then have to move with it.
        QTest::newRow("as many as the first page holds") << 47 << false;
        QTest::newRow("one more") << 48 << true;
        QTest::newRow("a full field") << 512 << true;
    }

    void tableSpreadsOverPages() {
        QFETCH(int, figures);
        QFETCH(bool, morePages);
        const ExportLayout layout = layouts.make(gridOf(figures));
        const CrewSheetContent content = contentOf(layout);
        const CrewSheetLayout sheet(content, layout, kPlanPicture);
        // The part of a page that tables may use: full width, from below the heading down to the
        // footer. Its height is the page's less the footer and less bodyTop, since the rectangle
        // begins at bodyTop.
        const QRectF body(0, CrewSheetLayout::bodyTop, SheetPage::size.width(),
                          SheetPage::size.height() - SheetPage::footerHeight -
                              CrewSheetLayout::bodyTop);
        // The first row not yet placed, carried across columns and pages. Each column must begin
        // exactly where the one before it ended, so a row can be neither skipped nor printed
        // twice.
        std::size_t next = 0;
        for (int page = 0; page < sheet.pageCount(); ++page) {
            const CrewPageLayout& layoutOfPage = sheet.pages()[std::size_t(page)];
            QCOMPARE(layoutOfPage.withPlan, page == 0);
            QVERIFY(!layoutOfPage.columns.empty());
            for (std::size_t c = 0; c < layoutOfPage.columns.size(); ++c) {
                const CrewTableColumn& column = layoutOfPage.columns[c];
                QCOMPARE(column.firstRow, next);
                // An empty column would pass the check of its first row, so it is ruled out
                // separately.
                QVERIFY(column.endRow > column.firstRow || figures == 0);
                next = column.endRow;
                QVERIFY2(body.contains(column.area), qPrintable(QString::number(page)));
                // The plan and the inventory stand on the first set-up page, so the columns of
                // later pages may use their place.
                if (page == 0) {
                    QVERIFY(!column.area.intersects(sheet.planRect()));
                    QVERIFY(!column.area.intersects(sheet.inventoryRect()));
                }
                // Comparing with the earlier columns of the page is enough to cover each pair
                // once.
                for (std::size_t d = 0; d < c; ++d) {
                    QVERIFY(!column.area.intersects(layoutOfPage.columns[d].area));
                }
            }
        }
        // The end of the last column is the number of rows, so together with the checks in the
        // loop each row is placed exactly once.
        QCOMPARE(next, std::size_t(figures));
        QVERIFY(body.contains(sheet.inventoryRect()));
        QVERIFY(sheet.planRect().bottom() <= sheet.noteRect().top());
        QCOMPARE(sheet.pageCount() > 1, morePages);
    }

    void safeAreaKeepsTenMillimetres_data() {
        QTest::addColumn<QMarginsF>("printerMargins"); // mm: left, top, right, bottom
        QTest::addColumn<QRectF>("expected");          // mm, from the printable area's corner
        // A4 landscape, 297 x 210 mm.
        QTest::newRow("no margins of its own") << QMarginsF() << QRectF(10, 10, 277, 190);
        // The sheet keeps the larger of 10 mm and the printer's margin on each side. Of the 10 mm
        // the printer already keeps 5, so the area starts 5 mm into the printable part, and its
        // size is still 297 - 20 by 210 - 20.
        QTest::newRow("a printer reaching to 5 mm")
            << QMarginsF(5, 5, 5, 5) << QRectF(5, 5, 277, 190);
        // The printer keeps more than 10 mm by itself, so nothing is added: the area is the whole
        // printable part, 297 - 30 by 210 - 30.
        QTest::newRow("a printer keeping 15 mm")
            << QMarginsF(15, 15, 15, 15) << QRectF(0, 0, 267, 180);
        // Each side is settled separately. Left 3 grows to 10 and so starts 7 mm in, top 12 and
        // right 20 stay, bottom 4 grows to 10. That leaves 297 - 10 - 20 = 267 by 210 - 12 - 10 =
        // 188.
        QTest::newRow("uneven") << QMarginsF(3, 12, 20, 4) << QRectF(7, 0, 267, 188);
    }

    void safeAreaKeepsTenMillimetres() {
        QFETCH(QMarginsF, printerMargins);
        QFETCH(QRectF, expected);
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, printerMargins,
                                 QPageLayout::Millimeter);
        // At this resolution the result in dots needs only a division by 10 to be compared in
        // millimetres.
        const int dpi = 254; // 10 dots a millimetre
        const QRectF area = SheetFit::safeArea(layout, dpi);
        const QRectF inMm(area.x() / 10, area.y() / 10, area.width() / 10, area.height() / 10);
        // Qt keeps a page's margins in whole points (0.35 mm).
        QVERIFY2(near(inMm.x(), expected.x(), 0.5) && near(inMm.y(), expected.y(), 0.5) &&
                     near(inMm.width(), expected.width(), 0.5) &&
                     near(inMm.height(), expected.height(), 0.5),
                 qPrintable(QStringLiteral("%1, %2 %3 x %4")
                                .arg(inMm.x())
                                .arg(inMm.y())
                                .arg(inMm.width())
                                .arg(inMm.height())));
    }

    void suggestedFileName_data() {
        QTest::addColumn<QString>("eventName");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("a name") << QStringLiteral("Кубок") << QStringLiteral("Кубок.pdf");
        // Blanks at either end are cut off, while those inside the name and the quotation marks
        // stay.
        QTest::newRow("spaces around")
            << QStringLiteral("  Кубок «Весна» 2025 ") << QStringLiteral("Кубок «Весна» 2025.pdf");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("Field.pdf");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Field.pdf");
        // This text counts as no name at all, the same as an empty field.
        QTest::newRow("the placeholder")
            << QStringLiteral("Название события") << QStringLiteral("Field.pdf");
        // A name that cannot be a file's name is dropped as a whole. The offending character is
        // not replaced or cut out, so the user does not get a name that differs slightly from the
        // event's.
        QTest::newRow("a slash") << QStringLiteral("Кубок 1/2") << QStringLiteral("Field.pdf");
        QTest::newRow("a colon") << QStringLiteral("Финал: день 1") << QStringLiteral("Field.pdf");
        // Windows reserves this name for a device whatever the extension and the case of its
        // letters, so the lower-case form has to be caught too.
        QTest::newRow("a device name") << QStringLiteral("con") << QStringLiteral("Field.pdf");
        QTest::newRow("hidden") << QStringLiteral(".Кубок") << QStringLiteral("Field.pdf");
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("Field.pdf");
        // Windows does not keep a dot at the end of a name, so the name is refused although other
        // systems would take it.
        QTest::newRow("ends with a dot") << QStringLiteral("Кубок.") << QStringLiteral("Field.pdf");
        // The tab stands inside the name, where trimming the ends does not reach it.
        QTest::newRow("a control character")
            << QStringLiteral("Ку\tбок") << QStringLiteral("Field.pdf");
    }

    void suggestedFileName() {
        QFETCH(QString, eventName);
        QFETCH(QString, suggested);
        QCOMPARE(SheetFileName::suggest(eventName, QStringLiteral("pdf")), suggested);
    }

    void savedNoteKeepsTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("room"); // characters the status line shows
        QTest::addColumn<QString>("note");
        QTest::newRow("fits") << QStringLiteral("/home/ann/Кубок.pdf") << 80
                              << QStringLiteral("Сохранено: /home/ann/Кубок.pdf");
        // The shortened note has 35 characters. Keeping one more folder, "Документы/", would make
        // it 45, over the 40 allowed, so folders are dropped from the left until the note fits.
        QTest::newRow("folders give way")
            << QStringLiteral("/home/ann/Документы/Турниры/2025/Кубок.pdf") << 40
            << QStringLiteral("Сохранено: …/Турниры/2025/Кубок.pdf");
        // Even this shortest form has 22 characters and is over the 12 allowed. The file's name is
        // kept whole all the same, and the note is allowed to be too long.
        QTest::newRow("only the name fits") << QStringLiteral("/home/ann/Документы/Кубок.pdf") << 12
                                            << QStringLiteral("Сохранено: …/Кубок.pdf");
    }

    void savedNoteKeepsTheFileName() {
        QFETCH(QString, path);
        QFETCH(int, room);
        QFETCH(QString, note);
        // The room is passed as a question about a text, not as a number, so the same function can
        // serve a caller that measures in pixels. Each character used here counts as one in
        // size().
        QCOMPARE(SheetFileName::savedNote(
                     path, [room](const QString& text) { return text.size() <= room; }),
                 note);
    }

    void pdfPagesReadBack_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("withCrew");
        QTest::addColumn<int>("figures");
        QTest::addColumn<QSizeF>("pageMm");
        const QSizeF a4(297, 210);
        const QSizeF a3(420, 297);
        QTest::newRow("A4, the sheet alone") << int(SheetPaper::A4) << false << 40 << a4;
        QTest::newRow("A3, the sheet alone") << int(SheetPaper::A3) << false << 40 << a3;
        QTest::newRow("A4, with the set-up") << int(SheetPaper::A4) << true << 40 << a4;
        QTest::newRow("A3, with the set-up") << int(SheetPaper::A3) << true << 40 << a3;
        // Enough rows to carry the table over several pages, so margins and page numbers are
        // checked on the pages without a plan as well.
        QTest::newRow("A4, 512 bunkers") << int(SheetPaper::A4) << true << 512 << a4;
    }

    void pdfPagesReadBack() {
        QFETCH(int, paper);
        QFETCH(bool, withCrew);
        QFETCH(int, figures);
        QFETCH(QSizeF, pageMm);
        // The folder and the files drawn into it are removed when the test ends.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
        // The longest texts the tools panel takes, in wide letters.
        const ExportLayout layout =
            layouts.make(figures == 40 ? fortyBunkers() : gridOf(figures),
                         QString(42, QChar(0x0428)), QString(64, QChar(0x0429)));
        writePdf(path, layout, SheetPaper(paper), withCrew);

        // One page for the sheet and the rest for the set-up. The layout is worked out again from
        // the same input as in writePdf, so the count expected follows the real page breaks and is
        // not a fixed number.
        const int expectedPages =
            withCrew ? 1 + CrewSheetLayout(contentOf(layout), layout, kPlanPicture).pageCount() : 1;
        const std::vector<PdfPage> pages = pdfPages(path);
        QCOMPARE(int(pages.size()), expectedPages);
        // The sheet and the plan's page make two, so more than three means that at least two
        // further pages hold the rest of the table.
        if (figures == 512) {
            QVERIFY(expectedPages > 3);
        }
        const int dpi = 100;
        for (int number = 1; number <= expectedPages; ++number) {
            // The index is within the list because its size was compared with expectedPages above.
            const QSizeF points = pages[std::size_t(number - 1)].points;
            // Landscape, of the paper chosen.
            QVERIFY(near(points.width(), pageMm.width() * kPointsPerMm, 1));
            QVERIFY(near(points.height(), pageMm.height() * kPointsPerMm, 1));
            const QImage page = renderPage(path, number, dpi, folder.path());
            QVERIFY(!page.isNull());
            const QRect ink = inkBounds(page);
            QVERIFY(!ink.isNull());
            // 10 mm at 100 dpi are 39.37 pixels, and one is given up for smoothing, so at least 39
            // blank pixels are asked for on each side.
            const double margin = 10.0 / 25.4 * dpi - 1; // a pixel of smoothing
            const QString where = QStringLiteral("page %1: ink %2,%3 to %4,%5 of %6 x %7")
                                      .arg(number)
                                      .arg(ink.left())
                                      .arg(ink.top())
                                      .arg(ink.right())
                                      .arg(ink.bottom())
                                      .arg(page.width())
                                      .arg(page.height());
            // right() and bottom() are the last inked pixels, so the width less one less right()
            // is the number of blank columns beyond them, the counterpart of left().
            QVERIFY2(ink.left() >= margin && ink.top() >= margin &&
                         page.width() - 1 - ink.right() >= margin &&
                         page.height() - 1 - ink.bottom() >= margin,
                     qPrintable(where));
            if (number == 1) {
                // The sheet itself, inked to its edges: centred across the
                // page and in its proportions.
                const QRect sheet = solidBounds(page);
                QVERIFY2(near(sheet.left(), page.width() - 1 - sheet.right(), 2),
                         qPrintable(where));
                // 4100 / 2900 is about 1.414. A sheet stretched to fill the safe area would miss
                // this.
                QVERIFY2(near(double(sheet.width()) / sheet.height(), 4100.0 / 2900.0, 0.01),
                         qPrintable(where));
                // The sheet is checked for being centred from top to bottom when it is the whole
                // document. With set-up pages behind it, only the centring across the page is
                // required.
                if (expectedPages == 1) {
                    QVERIFY(near(sheet.top(), page.height() - 1 - sheet.bottom(), 2));
                }
            }
        }
        // A document of several pages carries its number and the total on each page, the sheet's
        // own page included.
        if (expectedPages > 1) {
            for (int number = 1; number <= expectedPages; ++number) {
                // pdftotext may drop the spaces around the slash.
                QVERIFY(pageText(path, number)
                            .remove(QLatin1Char(' '))
                            .contains(QStringLiteral("%1/%2").arg(number).arg(expectedPages)));
            }
            QVERIFY(pageText(path, 2).contains(QStringLiteral("Расстановка")));
            // The last number is on the last page.
            const std::vector<PdfWord> last = pdfWords(path, expectedPages);
            // The rows are numbered from 1 without gaps, so the last number equals the count of
            // figures. The word must match in full, so 40 is not found inside a longer number.
            QVERIFY(std::any_of(last.begin(), last.end(), [&](const PdfWord& word) {
                return word.text == QString::number(figures);
            }));
        } else {
            // A sheet printed alone needs no page number, and its page must not show one.
            QVERIFY(!pageText(path, 1).remove(QLatin1Char(' ')).contains(QStringLiteral("1/1")));
        }
    }

    void numbersOnThePlanMatchTheTable_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("rows"); // for each figure below, its row after the number
        QTest::newRow("metres") << int(LengthUnit::metres)
                                << QStringList{"Цилиндр C 0,7 лев. 18,3 верх. 0°",
                                               "Средний дорито MD 12,8 прав. 3,0 верх. 90°",
                                               "Кирпич Br 15,6 лев. 3,1 ниж. 45°",
                                               "Половина X Xh 16,3 прав. 5,5 ниж. 315°"};
        QTest::newRow("feet") << int(LengthUnit::feet)
                              << QStringList{"Цилиндр C 2,5 лев. 60,0 верх. 0°",
                                             "Средний дорито MD 42,0 прав. 10,0 верх. 90°",
                                             "Кирпич Br 51,0 лев. 10,5 ниж. 45°",
                                             "Половина X Xh 53,5 прав. 18,0 ниж. 315°"};
    }

    // Follows a reader's way through the page: from the place of a bunker to the nearest number on
    // the plan, from that number to its row in the table. The numbers themselves are not expected
    // in advance, so the test fails if plan and table disagree.
    void numbersOnThePlanMatchTheTable() {
        QFETCH(int, unit);
        QFETCH(QStringList, rows);
        // The figures of the distances test, far apart.
        const std::vector<Placed> figures{{"C", QRect(631, 523, 36, 36), 0},
                                          {"MD", QRect(980, 100, 61, 61), 2},
                                          {"Br", QRect(200, 900, 96, 96), 1},
                                          {"Xh", QRect(1000, 780, 209, 209), 7}};
        const ExportLayout layout = layouts.make(figures);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("crew.pdf"));
        writePdf(path, layout, SheetPaper::A4, true, LengthUnit(unit));
        // Built from the same input as the layout inside writePdf, so it tells where the plan lies
        // on the page that was written.
        const CrewSheetLayout sheet(contentOf(layout, LengthUnit(unit)), layout, kPlanPicture);

        // On A4 a SheetPage dot is a 300th of an inch, 10 mm in from the corner.
        const auto toPoints = [](QPointF dots) {
            // 10 mm are 28.35 points and a dot is 72 / 300 = 0.24 points, so a dot at (100, 0)
            // lands at about (52.35, 28.35).
            return QPointF(10 * kPointsPerMm, 10 * kPointsPerMm) + dots * (72.0 / 300.0);
        };
        const QRectF plan(toPoints(sheet.planRect().topLeft()),
                          toPoints(sheet.planRect().bottomRight()));
        // Page 1 is the sheet, so the plan and the start of the table are on page 2.
        const std::vector<PdfWord> words = pdfWords(path, 2);
        QVERIFY(!words.empty());

        for (std::size_t i = 0; i < figures.size(); ++i) {
            // Where the bunker is drawn, worked out from its field position:
            // the full-size plan is 2.5 times the field.
            const QRectF box = figures[i].box;
            // A field position is first taken to the full-size plan and then to its size on the
            // page, and the plan's corner is added before the change to points.
            const auto onPlan = [&](QPointF field) {
                return toPoints(sheet.planRect().topLeft() + field * 2.5 * sheet.planScale());
            };
            const QPointF bunker = onPlan(box.center());
            // Beside the bunker: no further off than a label's height or two.
            const QRectF reach =
                QRectF(onPlan(box.topLeft()), onPlan(box.bottomRight())).adjusted(-20, -20, 20, 30);
            const PdfWord* nearest = nullptr;
            for (const PdfWord& word : words) {
                // toInt() gives 0 for a text that is not a number, so the codes printed on the
                // plan drop out and the bunker numbers remain.
                if (plan.contains(word.box.center()) && word.text.toInt() > 0 &&
                    (nearest == nullptr || QLineF(word.box.center(), bunker).length() <
                                               QLineF(nearest->box.center(), bunker).length())) {
                    nearest = &word;
                }
            }
            QVERIFY(nearest != nullptr);
            // The nearest number is found at whatever distance it lies, so being nearest is not
            // enough: it must also lie beside the bunker.
            QVERIFY2(reach.contains(nearest->box.center()), qPrintable(nearest->text));
            // The table's row of that number, read left to right.
            const PdfWord* numberCell = nullptr;
            for (const PdfWord& word : words) {
                // The same digits could turn up in another cell, so the leftmost match right of
                // the plan is taken, as the number column is the table's first.
                if (word.box.left() > plan.right() && word.text == nearest->text &&
                    (numberCell == nullptr || word.box.left() < numberCell->box.left())) {
                    numberCell = &word;
                }
            }
            QVERIFY(numberCell != nullptr);
            std::vector<const PdfWord*> line;
            for (const PdfWord& word : words) {
                // Words to the right of the number whose middles lie within 2 points of its own
                // height form the row. The number itself is left out, since the expected texts
                // begin after it.
                if (word.box.left() > numberCell->box.right() &&
                    near(word.box.center().y(), numberCell->box.center().y(), 2)) {
                    line.push_back(&word);
                }
            }
            // Words are put in order by position, so the check does not depend on the order in
            // which pdftotext lists them.
            std::sort(line.begin(), line.end(), [](const PdfWord* a, const PdfWord* b) {
                return a->box.left() < b->box.left();
            });
            QStringList texts;
            for (const PdfWord* word : line) {
                texts.append(word->text);
            }
            QCOMPARE(texts.join(QLatin1Char(' ')), rows[qsizetype(i)]);
        }
    }

    void twinRowsReadBack_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("rows");
        // Left to right: a dorito near the top (centre 219.5, 169.5: 448 px
        // = 16.666 m = 54.68 ft left of the line, 119.5 px = 4.451 m =
        // 14.60 ft below the top), a medium dorito near the bottom (330.5,
        // 830.5: 337 px = 12.537 m, within a pixel of the 12.5 m line and
        // of the 41 ft one; 201.5 px = 7.505 m = 24.62 ft above the
        // bottom), a cylinder on the line (468 px = 17.432 m = 57.19 ft
        // from the top), then the twins of the first two.
        QTest::newRow("metres") << int(LengthUnit::metres)
                                << QStringList{"1 ↔ 5 Малый дорито SD 16,7 лев. 4,5 верх. 0°",
                                               "2 ↔ 4 Средний дорито MD 12,5 лев. 7,5 ниж. 90°",
                                               "3 Цилиндр C 0,0 17,4 верх. 0°",
                                               "4 ↔ 2 Средний дорито MD 12,5 прав. 7,5 ниж. 270°",
                                               "5 ↔ 1 Малый дорито SD 16,7 прав. 4,5 верх. 0°"};
        // The same half feet as above: 54.68 goes to 54,5, 14.60 to 14,5, 24.62 to 24,5 and 57.19
        // to 57,0. The twins share these values and differ in the side, and a turn of 90° becomes
        // 270° in the mirror.
        QTest::newRow("feet") << int(LengthUnit::feet)
                              << QStringList{"1 ↔ 5 Малый дорито SD 54,5 лев. 14,5 верх. 0°",
                                             "2 ↔ 4 Средний дорито MD 41,0 лев. 24,5 ниж. 90°",
                                             "3 Цилиндр C 0,0 57,0 верх. 0°",
                                             "4 ↔ 2 Средний дорито MD 41,0 прав. 24,5 ниж. 270°",
                                             "5 ↔ 1 Малый дорито SD 54,5 прав. 14,5 верх. 0°"};
    }

    // With symmetry on, a bunker and its mirror image: rows that name each
    // other, the same numbers, the other half; both sidelines; read back
    // from the PDF's text line by line.
    void twinRowsReadBack() {
        QFETCH(int, unit);
        QFETCH(QStringList, rows);
        const Placed top{"SD", QRect(200, 150, 39, 39), 0};
        const Placed bottom{"MD", QRect(300, 800, 61, 61), 2};
        // right() is the last pixel inside the box, hence the extra 1: SD at x 200, 39 wide, has
        // right() 238 and its twin at 1335 - 238 - 1 = 1096. Its centre, 1115.5, is 448 pixels
        // right of the line, as far as the first is left of it. The mirrored step is given by the
        // caller.
        const auto mirrored = [](const Placed& figure, int step) {
            return Placed{figure.code,
                          QRect(1335 - figure.box.right() - 1, figure.box.top(), figure.box.width(),
                                figure.box.height()),
                          step};
        };
        // The figures are listed out of their order on the field and the twins are not neighbours,
        // so numbers and pairs cannot come from the list's order.
        ExportLayout layout = layouts.make({mirrored(bottom, 6),
                                            top,
                                            {"C", QRect(649, 500, 36, 36), 0},
                                            bottom,
                                            mirrored(top, 0)});
        // Set after the layout is made, since make leaves it at its default, and before the PDF
        // and the content are built from it.
        layout.symmetric = true;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("twins.pdf"));
        writePdf(path, layout, SheetPaper::A4, true, LengthUnit(unit));
        const CrewSheetContent content = contentOf(layout, LengthUnit(unit));
        const CrewSheetLayout sheet(content, layout, kPlanPicture);
        // The left edge of the first column on the page, in points: 10 mm of margin plus the
        // layout's dots at 0.24 points each.
        const double tableLeft =
            10 * kPointsPerMm + sheet.pages()[0].columns[0].area.left() * (72.0 / 300.0);

        // The table's words, gathered into lines from the top down.
        std::vector<PdfWord> words;
        for (const PdfWord& word : pdfWords(path, 2)) {
            // Leaves out the plan with its numbers, which would otherwise mix into the table's
            // lines. The point of slack allows for rounding in the PDF.
            if (word.box.left() >= tableLeft - 1) {
                words.push_back(word);
            }
        }
        // Grouping needs the words sorted by height first, because each word is compared with the
        // latest line alone.
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.box.center().y() < b.box.center().y();
        });
        std::vector<std::vector<PdfWord>> lines;
        for (const PdfWord& word : words) {
            // The comparison is with the first word of the line and not with the last one added,
            // so small differences in height cannot add up and join two rows.
            if (lines.empty() ||
                !near(lines.back().front().box.center().y(), word.box.center().y(), 2)) {
                lines.emplace_back();
            }
            lines.back().push_back(word);
        }
        QStringList got;
        for (std::vector<PdfWord>& line : lines) {
            // Words of one line differ slightly in height, so the sort above leaves them out of
            // reading order, and they are sorted again by their left edges.
            std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) {
                return a.box.left() < b.box.left();
            });
            QStringList texts;
            for (const PdfWord& word : line) {
                texts.append(word.text);
            }
            // Rows begin with their number; the headers do not.
            if (texts.front().toInt() > 0) {
                got.append(texts.join(QLatin1Char(' ')));
            }
        }
        // The whole list is compared, so a row too many or too few fails as well as a wrong text.
        QCOMPARE(got, rows);
        // The note under the plan says how the rows are to be read.
        const QString text = pageText(path, 2).simplified();
        for (const char* phrase : {"лев. или прав.", "верх. или ниж.", "по часовой стрелке",
                                   "0° — фигура так, как на её кнопке", "«1 ↔ 33» — пара"}) {
            QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
        }
    }
};

// Provides main(). The moc output has to be included below because a class with Q_OBJECT is
// declared in this source and not in a header.
QTEST_MAIN(CrewSheetTest)
#include "tst_crewsheet.moc"
