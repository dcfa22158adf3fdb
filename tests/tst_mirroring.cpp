/*
 * Checks that mirroring copies the figures on the left half of the field to the right half as
 * exact reflections about x = 667.5. Most tests place figures through the window, call its mirror
 * handler and read the copies, which are appended to fieldFigures behind the sources. A reflected
 * box starts at 1335 - left - width, which is where the expected positions come from. The turn of
 * a copy is checked twice: as a number from MirrorMath, and pixel by pixel by comparing the
 * flipped picture of the source with the turned picture of the copy.
 */
#include "app/mainUnit.h"
#include "editing/panels/TToolsPanel.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/pictures/PictureRoutines.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"
#include "layout/MirrorMath.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QLabel>
#include <QTest>
#include <cstdlib>

namespace {

// A figure's left edge is relative to the visible part. Adding the scroll position gives a field
// coordinate that can be compared between differently scrolled windows.
int fieldLeft(TmainForm& window, TFieldFigure* figure) {
    return figure->figureLeft() + window.scrollBox->scrollX();
}

// Places a figure of the kind with its box's left at field x and top at field y.
TFieldFigure* place(MainWindowFixture& fixture, int kind, int x, int y, int steps = 0) {
    TmainForm& window = fixture.window();
    TFieldFigure* figure = fixture.clickKind(kind);
    // Turning comes before placing because a turned box can be larger. Done the other way round, x
    // and y would no longer be certain to be the box's left and top.
    if (steps > 0) {
        figure->rotationStep(static_cast<quint8>(steps));
    }
    figure->figureLeft(x - window.scrollBox->scrollX());
    figure->figureTop(y - window.scrollBox->scrollY());
    return figure;
}

QImage turned(const TPNGObject& picture, int step) {
    // RotatePicture works in place, so it gets a copy and the picture passed in can be used again
    // for another step.
    TPNGObject copy = picture;
    RotatePicture(copy, step * 45.0L);
    return copy.toQImage();
}

// The two pictures compared after shifting the second by (dx, dy): the
// share of pixels whose coverage differs by more than a quarter, and whether
// every pixel is identical (fully transparent ones counting as equal).
struct ShiftedComparison {
    // Starts at the worst possible share, so that a candidate with less mismatch replaces it in
    // bestMatch.
    double coverageMismatch = 1.0;
    bool identical = false;
};

ShiftedComparison compareShifted(const QImage& a, const QImage& b, int dx, int dy) {
    int differing = 0;
    bool identical = true;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QPoint other(x + dx, y + dy);
            const QRgb pa = a.pixel(x, y);
            // Points that the shift moves outside the second picture count as transparent.
            // Anything visible in the first picture at such a place is therefore a difference. The
            // loops run over the first picture alone, which must not be empty because its area is
            // the divisor below.
            const QRgb pb = b.rect().contains(other) ? b.pixel(other) : 0;
            if (std::abs(qAlpha(pa) - qAlpha(pb)) > 64) {
                ++differing;
            }
            // The colour stored under a fully transparent pixel cannot be seen, so it is ignored.
            // All other pixels must agree in colour and coverage.
            identical = identical && (qAlpha(pa) == 0 ? qAlpha(pb) == 0 : pa == pb);
        }
    }
    return {double(differing) / (a.width() * a.height()), identical};
}

// The best match over shifts of at most maxShift pixels each way. A picture
// of odd side has no centre pixel to turn about: its quarter turns land half
// a pixel off, in a direction that depends on the angle, so a turn and its
// mirror image may sit up to two pixels apart.
ShiftedComparison bestMatch(const QImage& a, const QImage& b, int maxShift) {
    ShiftedComparison best;
    for (int dy = -maxShift; dy <= maxShift; ++dy) {
        for (int dx = -maxShift; dx <= maxShift; ++dx) {
            const ShiftedComparison candidate = compareShifted(a, b, dx, dy);
            // An exact match cannot be improved on, so the search ends here. Otherwise all (2 *
            // maxShift + 1) squared shifts are tried: 25 for a maxShift of 2, just the unshifted
            // one for 0.
            if (candidate.identical) {
                return candidate;
            }
            if (candidate.coverageMismatch < best.coverageMismatch) {
                best = candidate;
            }
        }
    }
    return best;
}

} // namespace

class MirroringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyIsTheReflectionOfTheSource_data();
    void copyIsTheReflectionOfTheSource();
    void onlyFiguresWhollyLeftOfTheLineAreCopied();
    void turnMapping_data();
    void turnMapping();
    void turnedPicturesAreMirrorImages_data();
    void turnedPicturesAreMirrorImages();
    void scrollingDoesNotChangeTheCopies();
    void fullFieldStopsMirroringWithAMessage();
    void emptyAndRightOnlyFields();
    void mirroringTwiceDoublesTheCopies();
};

void MirroringTest::copyIsTheReflectionOfTheSource_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("sourceX");
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedStep");
    QTest::addColumn<int>("expectedWidth");
    // 1335 - 100 - 72 = 1163. The other rows follow the same sum with the width of the turned box,
    // for example 1335 - 60 - 238 = 1037 for GM.
    QTest::newRow("SB unturned") << 9 << 0 << 100 << 1163 << 0 << 72;
    // A turned box is enlarged; its copy's box reflects it exactly:
    // 2 * 668 - X - 96 - 1 = 1239 - X.
    QTest::newRow("Br one step") << 1 << 1 << 200 << 1039 << 7 << 96;
    QTest::newRow("GM three steps") << 12 << 3 << 60 << 1037 << 5 << 238;
    QTest::newRow("C two steps") << 4 << 2 << 630 << 669 << 6 << 36;
}

void MirroringTest::copyIsTheReflectionOfTheSource() {
    QFETCH(int, kind);
    QFETCH(int, steps);
    QFETCH(int, sourceX);
    QFETCH(int, expectedX);
    QFETCH(int, expectedStep);
    QFETCH(int, expectedWidth);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* source = place(fixture, kind, sourceX, 300, steps);
    QCOMPARE(source->figureWidth(), expectedWidth);
    // The panel is opened first so that the check further down can show that a successful
    // mirroring closes it.
    window.showToolsPanel(true);
    window.mirrorFieldBtnClick();
    QCOMPARE(window.fieldFigures.size(), 2);
    TFieldFigure* copy = window.fieldFigures.at(1);
    QCOMPARE(fieldLeft(window, copy), expectedX);
    QCOMPARE(copy->figureWidth(), expectedWidth);
    QCOMPARE(copy->figureTop(), source->figureTop());
    QCOMPARE(int(copy->rotationStep()), expectedStep);
    QCOMPARE(copy->figureCaption(), source->figureCaption());
    QCOMPARE(int(copy->nominalSize()), int(source->nominalSize()));
    // Exact reflection about x = 667.5: equal distances from the line.
    QCOMPARE(2 * 668 - 1 - (fieldLeft(window, copy) + copy->figureWidth()), sourceX);
    QVERIFY(!window.popupPnlInside->isVisible());
    QVERIFY(window.isEnabled());
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 2"));
}

void MirroringTest::onlyFiguresWhollyLeftOfTheLineAreCopied() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Left plus width is the first column after the box. At 667 the copy starts at 1335 - 631 - 36
    // = 668, so the two boxes lie side by side without overlapping. One pixel further right the
    // figure is no longer copied.
    place(fixture, 4, 667 - 36, 100); // right edge at 667: copied
    place(fixture, 4, 668 - 36, 200); // right edge at 668: touches the line
    place(fixture, 4, 700, 300);      // wholly right
    place(fixture, 12, 600, 400);     // crosses the line
    window.mirrorFieldBtnClick();
    // Four placed figures and one copy; the copy comes last, at index 4.
    QCOMPARE(window.fieldFigures.size(), 5);
    TFieldFigure* copy = window.fieldFigures.at(4);
    QCOMPARE(fieldLeft(window, copy), 1335 - 631 - 36);
    QCOMPARE(copy->figureTop(), window.fieldFigures.at(0)->figureTop());
}

void MirroringTest::turnMapping_data() {
    QTest::addColumn<bool>("elbow");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");
    // The elbow follows (6 - step) modulo 8 and the other kinds (8 - step) modulo 8. Step 3 thus
    // becomes 3 for the elbow and 5 for the rest.
    const int elbow[8] = {6, 5, 4, 3, 2, 1, 0, 7};
    const int other[8] = {0, 7, 6, 5, 4, 3, 2, 1};
    for (int step = 0; step < 8; ++step) {
        QTest::addRow("E %d", step) << true << step << elbow[step];
        QTest::addRow("T %d", step) << false << step << other[step];
    }
}

void MirroringTest::turnMapping() {
    QFETCH(bool, elbow);
    QFETCH(int, step);
    QFETCH(int, expected);
    // The rule is tested by itself first and then through the window, which has to pick the right
    // variant from the figure's kind.
    QCOMPARE(int(MirrorMath::mirroredStep(static_cast<quint8>(step), elbow)), expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    place(fixture, elbow ? 11 : 3, 150, 300, step);
    window.mirrorFieldBtnClick();
    QCOMPARE(window.fieldFigures.size(), 2);
    QCOMPARE(int(window.fieldFigures.at(1)->rotationStep()), expected);
}

void MirroringTest::turnedPicturesAreMirrorImages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("step");
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (int step = 0; step < 8; ++step) {
            QTest::addRow("%s %d", kind.code, step) << QString::fromLatin1(kind.code) << step;
        }
    }
}

void MirroringTest::turnedPicturesAreMirrorImages() {
    QFETCH(QString, code);
    QFETCH(int, step);
    // Static, so the pictures are built once and shared by all rows of the table.
    static const MasterPictures pictures;
    TFigureKindInfo info;
    FigureCatalogue::fillKindInfo(code, pictures, info);
    QVERIFY(info.Picture);
    const int copyStep =
        MirrorMath::mirroredStep(static_cast<quint8>(step), code == QStringLiteral("E"));
    // Flips left and right only, which is the reflection about a vertical line.
    const QImage sourceMirrored = turned(*info.Picture, step).mirrored(true, false);
    const QImage copy = turned(*info.Picture, copyStep);
    QCOMPARE(copy.size(), sourceMirrored.size());
    // Pictures of even width get no tolerance and must match in place.
    const int maxShift = info.Picture->width() % 2 == 1 ? 2 : 0;
    const ShiftedComparison match = bestMatch(sourceMirrored, copy, maxShift);
    // Even steps are multiples of 90 degrees, which only move pixels around, so the pictures must
    // be identical apart from the shift allowed above.
    if (step % 2 == 0) {
        QVERIFY2(match.identical, qPrintable(QString::number(match.coverageMismatch)));
    } else {
        // Turns by 45 degrees resample; only the edges may differ.
        QVERIFY2(match.coverageMismatch < 0.005,
                 qPrintable(QString::number(match.coverageMismatch)));
    }
}

void MirroringTest::scrollingDoesNotChangeTheCopies() {
    QList<QList<int>> results;
    // Runs the same placement in two new windows, one of them scrolled. Every value collected is
    // in field coordinates or independent of scrolling, so the two lists must be equal.
    for (const bool scrolled : {false, true}) {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        if (scrolled) {
            window.scrollBox->setScrollX(window.scrollBox->maxScrollX());
            window.scrollBox->setScrollY(120);
        }
        place(fixture, 9, 100, 300);
        place(fixture, 11, 300, 500, 3);
        place(fixture, 14, 420, 200, 1);
        window.mirrorFieldBtnClick();
        QList<int> copies;
        // The three sources occupy indices 0 to 2, so the copies start at 3.
        for (int i = 3; i < window.fieldFigures.size(); ++i) {
            TFieldFigure* copy = window.fieldFigures.at(i);
            copies << fieldLeft(window, copy) << copy->figureTop() + window.scrollBox->scrollY()
                   << copy->rotationStep() << copy->figureWidth();
        }
        results.append(copies);
    }
    // Three copies with four numbers each. Without this check, two empty lists would also compare
    // as equal.
    QCOMPARE(results.at(0).size(), 12);
    QCOMPARE(results.at(1), results.at(0));
}

void MirroringTest::fullFieldStopsMirroringWithAMessage() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    for (int i = 0; i < 5; ++i) {
        place(fixture, 5, 60 + 40 * i, 100);
    }
    // Fills the right half with 505 figures, 15 to a row, which are not copied but take up places.
    // With the five on the left that makes 510, so two of the five copies fit before the limit of
    // 512 is reached.
    for (int i = 0; i < 505; ++i) {
        place(fixture, 5, 700 + (i % 15) * 35, 60 + (i / 15) * 25);
    }
    QCOMPARE(window.fieldFigures.size(), 510);
    window.showToolsPanel(true);
    // Goes through the real button, so the failure takes the same path as a user's click and its
    // message ends up in the fixture's error list.
    childNamed<TPNGButton>(window.popupPnlInside, "mirrorFieldBtn")->click();
    QCOMPARE(window.fieldFigures.size(), 512);
    QCOMPARE(fixture.errors, QStringList{QStringLiteral("Error try mirroring field :(")});
    QVERIFY(window.isEnabled());
    // Unlike after a success, the panel stays open when mirroring breaks off.
    QVERIFY(window.popupPnlInside->isVisible());
    // The copies made stay and are whole figures.
    QCOMPARE(fieldLeft(window, window.fieldFigures.at(510)), 1335 - 60 - 29);
    QCOMPARE(fieldLeft(window, window.fieldFigures.at(511)), 1335 - 100 - 29);
}

void MirroringTest::emptyAndRightOnlyFields() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.showToolsPanel(true);
    window.mirrorFieldBtnClick();
    // On an empty field the click does nothing at all: the panel stays open and the status text is
    // unchanged. One figure on the right is enough for the run to finish normally and close the
    // panel, although nothing is copied.
    QVERIFY(window.popupPnlInside->isVisible());
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Готово"));

    place(fixture, 2, 900, 300);
    window.mirrorFieldBtnClick();
    QCOMPARE(window.fieldFigures.size(), 1);
    QVERIFY(!window.popupPnlInside->isVisible());
}

void MirroringTest::mirroringTwiceDoublesTheCopies() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    place(fixture, 7, 100, 300);
    place(fixture, 10, 250, 400, 2);
    window.mirrorFieldBtnClick();
    window.mirrorFieldBtnClick();
    // The second run copies the same two sources again and skips the first copies, which lie right
    // of the line: 2 + 2 + 2 = 6. Copying those too would give 8.
    QCOMPARE(window.fieldFigures.size(), 6);
    for (int i = 0; i < 2; ++i) {
        // First copies are at 2 and 3, second ones at 4 and 5, in the order of the sources. Each
        // pair must lie exactly on top of each other.
        TFieldFigure* first = window.fieldFigures.at(2 + i);
        TFieldFigure* second = window.fieldFigures.at(4 + i);
        QCOMPARE(fieldLeft(window, second), fieldLeft(window, first));
        QCOMPARE(second->figureTop(), first->figureTop());
        QCOMPARE(second->rotationStep(), first->rotationStep());
    }
}

QTEST_MAIN(MirroringTest)
#include "tst_mirroring.moc"
