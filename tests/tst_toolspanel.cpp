/*
 * Drives the main window's tools panel through MainWindowFixture and judges the outcome from
 * widget geometry and texts, written files, reported errors and the status line. A typical export
 * test places a figure with clickKind(), sets the answers the fixture gives for the dialogs, runs
 * the command and reads the picture or PDF back. Helpers at the top take page sizes and the title
 * from the raw PDF bytes, while page text comes from pdfText() or the pdftotext program. Two tests
 * open the real file and print dialogs and answer them from a timer. The export and print commands
 * hide the panel, so a test that clicks a second one shows it again first.
 */
#include "BuildSettings.h"
#include "app/BreakoutSpeedSetting.h"
#include "app/mainUnit.h"
#include "base/RussianNumber.h"
#include "base/UrlOpener.h"
#include "editing/dialogs/FileChoosers.h"
#include "editing/panels/TInventoryWindow.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/sheet/FieldExporter.h"
#include "field/TFieldFigure.h"
#include "layout/FieldDocument.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"
#include "support/PopplerTools.h"
#include "widgets/TClickLabel.h"
#include "widgets/TPNGButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Remembers the addresses handed to the desktop instead of opening them.
class UrlRecorder {
public:
    // The handler is global and captures this, so a recorder must outlive whatever may open an
    // address. The tests declare it before the fixture, which makes it the last to be destroyed.
    UrlRecorder() {
        UrlOpener::setHandler([this](const QString& url) { urls.append(url); });
    }
    // Runs before urls is destroyed, so the handler is gone before the list it appends to.
    ~UrlRecorder() { UrlOpener::setHandler({}); }
    // A copy would leave the handler pointing at the first object, and the destruction of either
    // one would remove it for both.
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;
    QStringList urls;
};

// Decodes the whole file again on each call. A file that cannot be read gives an invalid colour,
// not an error.
QColor pixelAt(const QString& path, QPoint point) {
    return QImage(path).pixelColor(point);
}

// A missing file gives an empty array, so the tests' check for the leading %PDF also catches a
// file that was not written.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page sizes a PDF document declares, in points.
QList<QSizeF> pdfPageSizes(const QByteArray& pdf) {
    // Matches boxes that start at 0 0 and captures width and height: "/MediaBox [0 0 842 595]"
    // gives 842 x 595. The page dictionaries must stand uncompressed in the file to be found.
    static const QRegularExpression mediaBox(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    QList<QSizeF> sizes;
    // Latin-1 turns each byte into one character, so the binary streams between the page
    // dictionaries pass through without upsetting the search.
    auto matches = mediaBox.globalMatch(QString::fromLatin1(pdf));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

// The document title of a PDF file as Qt writes it: UTF-16 behind a byte
// order mark, in a hexadecimal or a literal string.
QString pdfTitle(const QByteArray& pdf) {
    // Takes the first /Title in the file; a document without one gives an empty title.
    const qsizetype at = pdf.indexOf("/Title");
    if (at < 0) {
        return {};
    }
    // Six is the length of "/Title". The blanks after it are skipped, so begin ends on the
    // character that opens the string.
    qsizetype begin = at + 6;
    while (begin < pdf.size() && pdf[begin] == ' ') {
        ++begin;
    }
    QByteArray utf16;
    if (pdf[begin] == '<') {
        // The digits between the angle brackets, two to a byte: <FEFF041A> becomes the four bytes
        // FE FF 04 1A.
        utf16 = QByteArray::fromHex(pdf.mid(begin + 1, pdf.indexOf('>', begin) - begin - 1));
    } else {
        // A literal string: backslash escapes single bytes.
        for (qsizetype i = begin + 1; i < pdf.size() && pdf[i] != ')'; ++i) {
            // The byte after a backslash is taken as it stands, so an escaped closing bracket
            // joins the title while a bare one ends the loop.
            utf16.append(pdf[i] == '\\' ? pdf[++i] : pdf[i]);
        }
    }
    if (!utf16.startsWith("\xFE\xFF")) {
        return QString::fromLatin1(utf16);
    }
    QString title;
    // Starts behind the two bytes of the mark and joins pairs, high byte first: 04 1A becomes
    // U+041A, the letter К. The casts to quint8 matter where char is signed: the low byte of « (00
    // AB) would otherwise be extended to FFAB and overwrite the high byte. An odd last byte is
    // dropped.
    for (qsizetype i = 2; i + 1 < utf16.size(); i += 2) {
        title.append(QChar(char16_t((quint8(utf16[i]) << 8) | quint8(utf16[i + 1]))));
    }
    return title;
}

// A4 and A3 turned sideways, in points.
const QSizeF a4Landscape(841.89, 595.28);
const QSizeF a3Landscape(1190.55, 841.89);

// A page box may be written in rounded points, so less than one point of difference is accepted
// per side: 842 x 595 passes for A4 landscape, with 0.11 and 0.28 off. The same sheet upright
// fails by more than 200 points.
bool nearlyEqual(QSizeF a, QSizeF b) {
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

} // namespace

class ToolsPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panelContentsAreInPlace();
    void toolsButtonTogglesThePanelAtTheRightEdge();
    void labelSwitchWithoutFigures();
    void bannerOpensTheSiteOrJustCloses();
    void bannerStaysUnderTheOpenPanel_data();
    void bannerStaysUnderTheOpenPanel();
    void exportWithoutFiguresAsksNothing();
    void exportCancelledWritesNothing_data();
    void exportCancelledWritesNothing();
    void exportWritesExactlyTheChosenPath();
    void exportAsPngWritesLosslessPicture();
    void pdfHasTheSheetAndTheSetUpTitledWithTheEvent_data();
    void pdfHasTheSheetAndTheSetUpTitledWithTheEvent();
    void sightPagesRunAtTheRememberedSpeed();
    void printingPutsTheSheetAndTheSetUpOnLandscapePages();
    void printingOnlyThePagesChosen_data();
    void printingOnlyThePagesChosen();
    void setUpPageFollowsTheUnit_data();
    void setUpPageFollowsTheUnit();
    void pdfDialogOffersPaperAndTheSetUp_data();
    void pdfDialogOffersPaperAndTheSetUp();
    void printDialogOffersEveryPage();
    void savedFileIsNamedInTheStatusLine();
    void inventoryWindowFollowsTheField();
    void pdfFailureIsReported();
    void exportFailureIsReported();
    void ownLogoReplacesThePlaceholder_data();
    void ownLogoReplacesThePlaceholder();
    void unreadableLogoKeepsThePreviousOne();
};

void ToolsPanelTest::panelContentsAreInPlace() {
    MainWindowFixture fixture;
    TToolsPanel* panel = fixture.window().popupPnlInside;
    // The row of the PDF and print commands is added under the counter.
    QCOMPARE(panel->size(), QSize(240, 392));
    // The geometry below is checked while the panel is still hidden, so it must be set when the
    // panel is built and not when it is first shown.
    QVERIFY(!panel->isVisible());
    QCOMPARE(childNamed<QFrame>(panel, "Panel1")->geometry(), QRect(0, 0, 6, 392));
    QCOMPARE(childNamed<TPNGButton>(panel, "mirrorFieldBtn")->geometry(), QRect(10, 8, 225, 65));
    QCOMPARE(childNamed<TPNGButton>(panel, "mirrorFieldBtn")->text(),
             QStringLiteral("Отзеркалить поле (слева - направо)"));
    QCOMPARE(childNamed<TPNGButton>(panel, "mirrorFieldBtn")->normalPicture().size(),
             QSize(140, 33));
    QCOMPARE(childNamed<TPNGButton>(panel, "exportFieldBtn")->geometry(), QRect(10, 80, 225, 65));
    QCOMPARE(childNamed<TPNGButton>(panel, "exportFieldBtn")->text(),
             QStringLiteral("Сохранить как изображение"));
    QCOMPARE(childNamed<TPNGButton>(panel, "clearFieldBtn")->geometry(), QRect(10, 152, 225, 57));
    QCOMPARE(childNamed<TPNGButton>(panel, "clearFieldBtn")->normalPicture().size(), QSize(96, 33));
    QCOMPARE(childNamed<TPNGButton>(panel, "clearFieldBtn")->text(),
             QStringLiteral("Удалить все фигуры"));
    QCOMPARE(childNamed<QLineEdit>(panel, "exportEventName")->text(),
             QStringLiteral("Название события"));
    QCOMPARE(childNamed<QLineEdit>(panel, "exportEventName")->maxLength(), 42);
    QCOMPARE(childNamed<QLineEdit>(panel, "exportEventLocation")->text(),
             QStringLiteral("Дата (время) и место проведения"));
    QCOMPARE(childNamed<QLineEdit>(panel, "exportEventLocation")->maxLength(), 64);
    QCOMPARE(childNamed<TPNGButton>(panel, "openExportLogoImageBtn")->text(),
             QStringLiteral("Загрузить свой логотип (png)"));
    QCOMPARE(childNamed<TPNGButton>(panel, "openExportLogoImageBtn")->toolTip(),
             QStringLiteral("Размер логотипа должен быть 435х435 точек"));
    QVERIFY(childNamed<QCheckBox>(panel, "figuresHintTransperent")->isChecked());
    QCOMPARE(childNamed<QLabel>(panel, "FiguresCounterLbl")->text(), QStringLiteral(" 0"));
    QCOMPARE(childNamed<QLabel>(panel, "FiguresCounterTextLbl")->text(),
             QStringLiteral("Количество фигур на поле"));
    QCOMPARE(childNamed<QLabel>(panel, "FiguresCounterTextLbl")->geometry(),
             QRect(37, 336, 137, 14));
    QCOMPARE(childNamed<TPNGButton>(panel, "exportPdfBtn")->text(),
             QStringLiteral("Сохранить в PDF"));
    QCOMPARE(childNamed<TPNGButton>(panel, "printFieldBtn")->text(), QStringLiteral("Печать"));
    // The new row lies below every control that was there before it.
    for (const char* name : {"exportPdfBtn", "printFieldBtn"}) {
        const QRect row = childNamed<TPNGButton>(panel, name)->geometry();
        // The panel is 392 high and QRect::bottom() is the last row inside, so the buttons must
        // end at 391 or above. The side limits 18 and 227 keep them off the panel's edges.
        QVERIFY(row.top() >= 361 - 6 && row.bottom() < panel->height());
        QVERIFY(row.left() >= 18 && row.right() <= 227);
    }
    // The way to the counts per kind sits in the free end of the counter's
    // row, clear of the counter's text.
    const TPNGButton* inventory = childNamed<TPNGButton>(panel, "inventoryBtn");
    QCOMPARE(inventory->text(), QStringLiteral("Состав"));
    // The counter's text covers x 37 to 173 and y 336 to 349. The button has to share that height
    // without touching the text, and must end above 358, where the new row may begin shortly
    // before.
    QVERIFY(!inventory->geometry().intersects(QRect(37, 336, 137, 14)));
    QVERIFY(inventory->geometry().right() <= 227 && inventory->geometry().bottom() < 358);
}

void ToolsPanelTest::toolsButtonTogglesThePanelAtTheRightEdge() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TToolsPanel* panel = window.popupPnlInside;
    window.toolsBtn->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->parentWidget(), &window);
    // The panel keeps two pixels from the right edge of the window: 866 - 2 - 240 = 624.
    QCOMPARE(panel->pos(), QPoint(866 - 2 - 240, 130));
    window.resize(1100, 700);
    // The open panel follows the edge to 1100 - 2 - 240 = 858. The check comes right after
    // resize(), so the move may not wait for the event loop.
    QCOMPARE(panel->pos(), QPoint(1100 - 2 - 240, 130));
    window.toolsBtn->click();
    QVERIFY(!panel->isVisible());
    // Adding, dragging and turning figures neither open nor close it.
    TFieldFigure* figure = fixture.clickKind(3);
    figure->rotateBy(1);
    QVERIFY(!panel->isVisible());
    // The same again with the panel open: placing a figure must leave it open, as it left it
    // closed above.
    window.toolsBtn->click();
    fixture.clickKind(3);
    QVERIFY(panel->isVisible());
}

void ToolsPanelTest::labelSwitchWithoutFigures() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Switched while the field is empty, so there is no label to change yet. The choice has to be
    // kept and applied to the figure placed afterwards.
    childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->setChecked(false);
    TFieldFigure* figure = fixture.clickKind(6);
    QVERIFY(!figure->labelControl()->transparent());
}

void ToolsPanelTest::bannerOpensTheSiteOrJustCloses() {
    {
        UrlRecorder recorder;
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        QVERIFY(window.adPanel->isVisible());
        QCOMPARE(window.closeADlbl->text(), QStringLiteral("Close"));
        QCOMPARE(window.closeADlbl->geometry(), QRect(344, 4, 41, 15));
        // White on black, drawn by the label itself over the field.
        const QImage close = window.closeADlbl->grab().toImage();
        // Two opposite corners are sampled because the letters do not reach them, so they show the
        // background alone.
        QCOMPARE(close.pixelColor(1, 1), QColor(Qt::black));
        QCOMPARE(close.pixelColor(close.width() - 2, close.height() - 2), QColor(Qt::black));
        QTest::mouseClick(window.closeADlbl, Qt::LeftButton);
        QVERIFY(!window.adPanel->isVisible());
        // Closing hides the same panel as a click on the banner does; the empty list is what tells
        // the two apart.
        QVERIFY(recorder.urls.isEmpty());
    }
    {
        UrlRecorder recorder;
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        // A point on the banner away from the close label, which covers x 344 to 384 and y 4 to
        // 18.
        QTest::mouseClick(window.banner2, Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(!window.adPanel->isVisible());
        QCOMPARE(recorder.urls, QStringList{QString::fromUtf8(qv::settings::kMakerUrl)});
    }
}

void ToolsPanelTest::bannerStaysUnderTheOpenPanel_data() {
    QTest::addColumn<QSize>("windowSize");
    // Narrower than about 870 pixels the banner and the open panel meet.
    QTest::newRow("800 wide") << QSize(800, 615);
    QTest::newRow("minimum") << QSize(590, 520);
}

void ToolsPanelTest::bannerStaysUnderTheOpenPanel() {
    QFETCH(QSize, windowSize);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Opened at the starting width and then narrowed, so the banner and the panel come to overlap
    // while both are visible.
    window.toolsBtn->click();
    window.resize(windowSize);
    const auto* mirror = childNamed<TPNGButton>(window.popupPnlInside, "mirrorFieldBtn");
    const QRect mirrorInWindow(mirror->mapTo(&window, QPoint(0, 0)), mirror->size());
    const QRect bannerInWindow = window.adPanel->geometry();
    QVERIFY(window.adPanel->isVisible());
    // Without an overlap the rest of the test would prove nothing, so the overlap itself is
    // checked first.
    QVERIFY(mirrorInWindow.intersects(bannerInWindow));
    const QPoint shared = (mirrorInWindow & bannerInWindow).center();
    // childAt() returns the topmost visible child at the point, so it answers with the button only
    // if the panel lies above the banner. It returns a plain QWidget pointer, and QCOMPARE wants
    // both sides of one type, hence the casts.
    QCOMPARE(window.childAt(shared), static_cast<QWidget*>(const_cast<TPNGButton*>(mirror)));

    // Closed and opened again after another resize: still on top.
    window.toolsBtn->click();
    // One pixel wider makes this a real change of size, since resizing to the present size would
    // do nothing. The later return to windowSize makes the point computed above valid again.
    window.resize(windowSize + QSize(1, 0));
    window.toolsBtn->click();
    window.resize(windowSize);
    QCOMPARE(window.childAt(shared), static_cast<QWidget*>(const_cast<TPNGButton*>(mirror)));
}

void ToolsPanelTest::exportWithoutFiguresAsksNothing() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, "exportFieldBtn")->click();
    QVERIFY(!window.popupPnlInside->isVisible());
    // With nothing on the field the command stops before it asks for a file, and it does so
    // quietly: the panel closes and no error is shown.
    QCOMPARE(fixture.exportDialogCalls, 0);
    QVERIFY(fixture.errors.isEmpty());
}

void ToolsPanelTest::exportCancelledWritesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("picture") << QStringLiteral("exportFieldBtn");
    QTest::newRow("PDF") << QStringLiteral("exportPdfBtn");
    QTest::newRow("print") << QStringLiteral("printFieldBtn");
}

void ToolsPanelTest::exportCancelledWritesNothing() {
    QFETCH(QString, command);
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    // What the dialogs would have answered, had the user confirmed.
    fixture.exportPath = folder.filePath(QStringLiteral("Field.jpg"));
    fixture.pdfPath = folder.filePath(QStringLiteral("Field.pdf"));
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    // Sends the print job to a file, so that a job started in spite of the cancelling would leave
    // something to find.
    fixture.printerSetUp = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    };
    fixture.cancelDialogs = true;
    // A logo the sheet cannot draw: composing would fail and say so, so the
    // silence below shows that nothing was composed.
    window.exportLogoImage = TPNGObject::createBlank(PngColorType::Grey, 8, 20, 20);
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, qPrintable(command))->click();

    // Adding the three counters lets one line serve the three commands: exactly one dialog was
    // opened.
    QCOMPARE(fixture.exportDialogCalls + fixture.pdfDialogCalls + fixture.printDialogCalls, 1);
    QVERIFY(!window.popupPnlInside->isVisible());
    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(!QFileInfo::exists(fixture.exportPath));
    QVERIFY(!QFileInfo::exists(fixture.pdfPath));
    QVERIFY(!QFileInfo::exists(printed));
    // Also catches files under names not foreseen above, such as a partial or temporary one.
    QVERIFY(QDir(folder.path()).isEmpty());
}

void ToolsPanelTest::exportWritesExactlyTheChosenPath() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    childNamed<QLineEdit>(window.popupPnlInside, "exportEventName")
        ->setText(QStringLiteral("Кубок"));
    TFieldFigure* figure = fixture.clickKind(4);
    figure->figureLeft(606);
    figure->figureTop(314);
    // No extension on purpose: the format has to come from the fixture's choice, and the name must
    // be used as it is.
    fixture.exportPath = folder.filePath(QStringLiteral("plan"));
    window.exportFieldBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    // The complete listing shows that no second file, such as plan.jpg, was written beside the
    // chosen one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan")});
    QImageReader reader(fixture.exportPath);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(4100, 2900));
    // The "C" figure lies at (1939, 1055), 90 x 90: its middle is not the field's grass.
    const QColor middle = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 + 45));
    const QColor grass = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 - 40));
    // JPEG shifts colours a little, so two samples of the same grass need not be equal. A gap of
    // more than 60 in blue is asked for before the figure counts as drawn.
    QVERIFY2(std::abs(middle.blue() - grass.blue()) > 60, qPrintable(middle.name() + grass.name()));
}

void ToolsPanelTest::exportAsPngWritesLosslessPicture() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* figure = fixture.clickKind(4);
    figure->figureLeft(606);
    figure->figureTop(314);
    fixture.exportPath = folder.filePath(QStringLiteral("plan"));
    fixture.exportFormat = SheetFileFormat::Png;
    window.exportFieldBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan")});
    QImageReader reader(fixture.exportPath);
    // The name has no extension to go by, so the reader is told to judge by the bytes; the answer
    // then describes the file and not its name.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(4100, 2900));
    // Lossless: the sheet's white corner between the logos is pure white.
    QCOMPARE(pixelAt(fixture.exportPath, QPoint(600, 200)), QColor(Qt::white));
    const QColor middle = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 + 45));
    const QColor grass = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 - 40));
    // Any difference will do here, since a lossless file adds none of its own.
    QVERIFY2(middle != grass, qPrintable(middle.name() + grass.name()));
}

void ToolsPanelTest::pdfHasTheSheetAndTheSetUpTitledWithTheEvent_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("withCrewPages");
    QTest::addColumn<bool>("withSightPages");
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<int>("pageCount");
    // The sheet is one page, the set-up adds one and the sight pages add two: 1 + 1 + 2 = 4 for
    // every page, 1 + 2 = 3 without the set-up. The paper travels as int and is cast back in the
    // test.
    QTest::newRow("A4") << int(SheetPaper::A4) << true << false << a4Landscape << 2;
    QTest::newRow("A3") << int(SheetPaper::A3) << true << false << a3Landscape << 2;
    QTest::newRow("A4, the sheet alone")
        << int(SheetPaper::A4) << false << false << a4Landscape << 1;
    // A page for each side.
    QTest::newRow("A3, every page") << int(SheetPaper::A3) << true << true << a3Landscape << 4;
    QTest::newRow("A4, the sheet and the sight pages")
        << int(SheetPaper::A4) << false << true << a4Landscape << 3;
}

void ToolsPanelTest::pdfHasTheSheetAndTheSetUpTitledWithTheEvent() {
    QFETCH(int, paper);
    QFETCH(bool, withCrewPages);
    QFETCH(bool, withSightPages);
    QFETCH(QSizeF, pageSize);
    QFETCH(int, pageCount);
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Chosen to strain the title's encoding: the Cyrillic letters and « » need UTF-16, and the
    // round brackets are special characters inside a literal PDF string, which pdfTitle() has to
    // get past.
    const QString title = QStringLiteral("Кубок «Весна» (g, y)");
    childNamed<QLineEdit>(window.popupPnlInside, "exportEventName")->setText(title);
    fixture.clickKind(4);
    // Cyrillic and without an extension: the file must appear under exactly this name, with no
    // .pdf added.
    fixture.pdfPath = folder.filePath(QStringLiteral("схема"));
    fixture.pdfPaper = SheetPaper(paper);
    fixture.pdfWithCrewPages = withCrewPages;
    fixture.pdfWithSightPages = withSightPages;
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, "exportPdfBtn")->click();

    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(fixture.pdfDialogCalls, 1);
    // The event's name makes the file name offered.
    QCOMPARE(fixture.suggestedName, title + QStringLiteral(".pdf"));
    QVERIFY(!window.popupPnlInside->isVisible());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("схема")});
    const QByteArray pdf = readAll(fixture.pdfPath);
    QVERIFY(pdf.startsWith("%PDF"));
    const QList<QSizeF> pages = pdfPageSizes(pdf);
    // pdfPageSizes() gives one entry for each page box, so the length of the list serves as the
    // number of pages.
    QCOMPARE(pages.size(), pageCount);
    for (const QSizeF page : pages) {
        QVERIFY2(nearlyEqual(page, pageSize),
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }
    QCOMPARE(pdfTitle(pdf), title);
    // The whole sheet is in it, not a thumbnail.
    QVERIFY(pdf.contains("/Width 4100"));
    QVERIFY(pdf.contains("/Height 2900"));
    // And the status line says where it went.
    QCOMPARE(window.statusLabel->text(),
             QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(fixture.pdfPath));
}

// The "Обзор" pages are seen at the eye height chosen with the file, and
// their breakout runs at the speed remembered when the PDF is made, not
// when the window opened.
void ToolsPanelTest::sightPagesRunAtTheRememberedSpeed() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    // Without the set-up the two sight pages follow the sheet directly, so they are pages 2 and 3
    // when the text is read below.
    fixture.pdfWithCrewPages = false;
    fixture.pdfWithSightPages = true;
    window.showToolsPanel(true);
    const struct {
        double speed;
        double eye;
        const char* seen;
    } exports[] = {{7.5, 1.7, "стоя (1,7 м)"}, {5.0, 0.4, "лёжа (0,4 м)"}};
    for (const auto& [speed, eye, seen] : exports) {
        BreakoutSpeedSetting::setSpeed(speed);
        fixture.pdfEyeHeight = eye;
        fixture.pdfPath = folder.filePath(QStringLiteral("обзор-%1.pdf").arg(speed));
        childNamed<TPNGButton>(window.popupPnlInside, "exportPdfBtn")->click();
        QVERIFY(fixture.errors.isEmpty());
        // simplified() turns line breaks and runs of blanks into single blanks, so a phrase is
        // found even where the page layout spreads it out.
        const QString text = pdfText(fixture.pdfPath, 2, 3).simplified();
        QVERIFY2(text.contains(QStringLiteral("Обзор слева")) &&
                     text.contains(QStringLiteral("Обзор справа")),
                 qPrintable(text));
        const QString runs =
            QStringLiteral("бег ") + RussianNumber::format(speed, 1) + QStringLiteral(" м/с");
        // Once on each of the two pages, left and right; a single hit would mean that one side
        // lacks the note.
        QCOMPARE(text.count(runs), 2);
        QCOMPARE(text.count(QString::fromUtf8(seen)), 2);
        // The export has hidden the panel, so it is opened again for the next pass.
        window.showToolsPanel(true);
    }
}

void ToolsPanelTest::printingPutsTheSheetAndTheSetUpOnLandscapePages() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    childNamed<QLineEdit>(window.popupPnlInside, "exportEventName")
        ->setText(QStringLiteral("Кубок"));
    fixture.clickKind(4);
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    bool landscapeOffered = false;
    QString offeredName;
    fixture.printerSetUp = [&](QPrinter& printer) {
        // Orientation and name are read before anything is changed, so they show what the command
        // itself had prepared when the dialog came up.
        landscapeOffered = printer.pageLayout().orientation() == QPageLayout::Landscape;
        offeredName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // Changes the paper but not the orientation, so the pages must come out as A4 landscape.
        printer.setPageSize(QPageSize(QPageSize::A4));
    };
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, "printFieldBtn")->click();

    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(fixture.printDialogCalls, 1);
    QVERIFY(landscapeOffered);
    QCOMPARE(offeredName, QStringLiteral("Кубок"));
    const QByteArray pdf = readAll(printed);
    QVERIFY(pdf.startsWith("%PDF"));
    const QList<QSizeF> pages = pdfPageSizes(pdf);
    // The sheet and the set-up. The range was left alone here; printingOnlyThePagesChosen() covers
    // the choice of pages.
    QCOMPARE(pages.size(), 2);
    for (const QSizeF page : pages) {
        QVERIFY(nearlyEqual(page, a4Landscape));
    }
    QVERIFY(pdf.contains("/Width 4100"));
}

void ToolsPanelTest::printingOnlyThePagesChosen_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("withSheet");
    QTest::newRow("the sheet") << 1 << 1 << 1 << true;
    QTest::newRow("the set-up") << 2 << 2 << 1 << false;
    // The document has two pages, so the range 2 to 9 must shrink to page 2 alone instead of
    // failing or adding empty pages.
    QTest::newRow("beyond the last page") << 2 << 9 << 1 << false;
}

void ToolsPanelTest::printingOnlyThePagesChosen() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    QFETCH(bool, withSheet);
    QTemporaryDir folder;
    MainWindowFixture fixture;
    fixture.clickKind(4);
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    fixture.printerSetUp = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    };
    fixture.window().printFieldBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    const QByteArray pdf = readAll(printed);
    QCOMPARE(pdfPageSizes(pdf).size(), pages);
    // The sheet is the page that holds the picture 4100 wide, so this string tells which page was
    // printed, and not just how many.
    QCOMPARE(pdf.contains("/Width 4100"), withSheet);
}

void ToolsPanelTest::savedFileIsNamedInTheStatusLine() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 1"));

    // Cancelled, or failed: the status line keeps what it said.
    window.exportFieldBtnClick();
    QCOMPARE(fixture.exportDialogCalls, 1);
    // The placeholder name makes no file name.
    QCOMPARE(fixture.suggestedName, QStringLiteral("Field.jpg"));
    // The folder "missing" does not exist and the export does not create it, so writing fails and
    // gives the one error expected below.
    fixture.exportPath = folder.filePath(QStringLiteral("missing/plan.jpg"));
    window.exportFieldBtnClick();
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 1"));

    childNamed<QLineEdit>(window.popupPnlInside, "exportEventName")
        ->setText(QStringLiteral("Кубок"));
    fixture.exportPath = folder.filePath(QStringLiteral("Кубок.jpg"));
    window.exportFieldBtnClick();
    QCOMPARE(fixture.suggestedName, QStringLiteral("Кубок.jpg"));
    QCOMPARE(window.statusLabel->text(),
             QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(fixture.exportPath));

    // Deep in folders, the front of the path gives way; the name stays.
    const QString deep = folder.filePath(QStringLiteral(
        "Турниры сезона/Весенний кубок по пейнтболу/Площадка у реки/Финальный день"));
    // Created here because the export needs an existing folder, as the failed attempt above has
    // shown.
    QVERIFY(QDir().mkpath(deep));
    fixture.exportPath = deep + QStringLiteral("/Кубок.jpg");
    window.exportFieldBtnClick();
    // Still the single error from the missing folder, so the two exports since then have
    // succeeded.
    QVERIFY(fixture.errors.size() == 1);
    const QString note = window.statusLabel->text();
    // The path is cut at a slash, so the ellipsis is followed by whole folder names.
    QVERIFY2(note.startsWith(QStringLiteral("Сохранено: …/")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("/Финальный день/Кубок.jpg")), qPrintable(note));
    // Measured in the label's own font: the note must fit the label as it is now, and the prefix
    // counts towards the width.
    QVERIFY(QFontMetrics(window.statusLabel->font()).horizontalAdvance(note) <=
            window.statusLabel->width());
}

void ToolsPanelTest::inventoryWindowFollowsTheField() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(8);
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, "inventoryBtn")->click();
    QVERIFY(window.inventoryWindow != nullptr);
    QVERIFY(window.inventoryWindow->isVisible());
    QCOMPARE(window.inventoryWindow->windowTitle(), QStringLiteral("Состав поля"));
    const auto* table = childNamed<QTableWidget>(window.inventoryWindow, "inventoryTable");
    const auto* total = childNamed<QLabel>(window.inventoryWindow, "inventoryTotalLbl");
    // Reads the table afresh on each call and joins the three columns with bars, so a whole table
    // can be compared as a list of lines.
    const auto rows = [table] {
        QStringList lines;
        for (int row = 0; row < table->rowCount(); ++row) {
            lines.append(QStringLiteral("%1|%2|%3")
                             .arg(table->item(row, 0)->text(), table->item(row, 1)->text(),
                                  table->item(row, 2)->text()));
        }
        return lines;
    };
    // Read straight after opening: the window already counts the figure that was placed before it
    // existed.
    QCOMPARE(rows(), QStringList{QStringLiteral("Малый дорито|SD|1")});

    // Live: placed, undone, opened, cleared.
    fixture.clickKind(8);
    fixture.clickKind(7);
    // Lets queued updates run before the table is read; without this the old rows might still be
    // there.
    deliverPostedEvents();
    // SD was placed first and yet stands second, so the rows do not follow the order in which the
    // kinds came onto the field.
    QCOMPARE(rows(), (QStringList{QStringLiteral("Средний дорито|MD|1"),
                                  QStringLiteral("Малый дорито|SD|2")}));
    QCOMPARE(total->text(), QStringLiteral("Всего: 3"));
    window.undoAction->trigger();
    deliverPostedEvents();
    QCOMPARE(rows(), QStringList{QStringLiteral("Малый дорито|SD|2")});
    FieldDocument opened;
    // Loading replaces the field, so the SD row must vanish. The two MZ entries differ in position
    // and in their last value but still count as one kind, giving 2 + 1 = 3 figures in two rows.
    opened.figures = {{QStringLiteral("MZ"), QRect(100, 100, 102, 102), 0},
                      {QStringLiteral("GMZ"), QRect(400, 100, 102, 102), 0},
                      {QStringLiteral("MZ"), QRect(100, 600, 102, 102), 2}};
    window.layoutDocument().load(opened);
    deliverPostedEvents();
    QCOMPARE(rows(),
             (QStringList{QStringLiteral("Малая Z|MZ|2"), QStringLiteral("Большая Z|GMZ|1")}));
    QCOMPARE(total->text(), QStringLiteral("Всего: 3"));
    window.deleteAllFiguresClick();
    deliverPostedEvents();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(total->text(), QStringLiteral("На поле нет фигур"));
}

void ToolsPanelTest::setUpPageFollowsTheUnit_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("expected");
    // A "C" at field position (606, 314), 36 x 36: its centre (624, 332)
    // is 43.5 px (1.618 m, 5.31 ft) from the centre line at 667.5 and 282 px
    // (10.503 m, 34.46 ft) from the top sideline at 50.
    QTest::newRow("metres") << int(LengthUnit::metres)
                            << QStringList{QStringLiteral("1,6"), QStringLiteral("10,5"),
                                           QStringLiteral("линии, м")};
    QTest::newRow("feet") << int(LengthUnit::feet)
                          << QStringList{QStringLiteral("5,5"), QStringLiteral("34,5"),
                                         QStringLiteral("линии, фт")};
}

void ToolsPanelTest::setUpPageFollowsTheUnit() {
    QFETCH(int, unit);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Set on the exporter before the command runs, because the unit is needed when the page is
    // composed.
    window.fieldExporter().setLengthUnit(LengthUnit(unit));
    TFieldFigure* figure = fixture.clickKind(4);
    figure->figureLeft(606);
    figure->figureTop(314);
    fixture.pdfPath = folder.filePath(QStringLiteral("crew.pdf"));
    window.exportPdfBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                QStringLiteral("2"), fixture.pdfPath, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing tool is reported as such and
    // not as missing text.
    QVERIFY2(text.waitForFinished(60000), "pdftotext (poppler-utils) is needed");
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(page.contains(QStringLiteral("Расстановка")));
    QVERIFY(page.contains(QStringLiteral("Цилиндр")));
    for (const QString& part : expected) {
        QVERIFY2(page.contains(part), qPrintable(part));
    }
}

void ToolsPanelTest::pdfDialogOffersPaperAndTheSetUp_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("withCrewPages");
    QTest::addColumn<bool>("withPlayersPage");
    // The first column is the position in the list of 14 filters that the test checks below: 0 to
    // 6 are A4 and 7 to 13 are A3, with the same seven page mixes in the same order. So 11 is the
    // A3 twin of 4, the sheet with the players' page.
    QTest::newRow("A4, the sheet alone") << 6 << int(SheetPaper::A4) << false << false;
    QTest::newRow("A4, the set-up and the players' page")
        << 3 << int(SheetPaper::A4) << true << true;
    QTest::newRow("A3, the sheet and the set-up") << 7 << int(SheetPaper::A3) << true << false;
    QTest::newRow("A3, the sheet and the players' page")
        << 11 << int(SheetPaper::A3) << false << true;
    QTest::newRow("A3, the sheet alone") << 13 << int(SheetPaper::A3) << false << false;
}

void ToolsPanelTest::pdfDialogOffersPaperAndTheSetUp() {
    QFETCH(int, filter);
    QFETCH(int, paper);
    QFETCH(bool, withCrewPages);
    QFETCH(bool, withPlayersPage);
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("Кубок.pdf"));
    QStringList filters;
    QString offered;
    // The dialog, caught while it is open.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        filters = dialog->nameFilters();
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        // An index outside the list gives an empty filter instead of a crash, and the comparison
        // of the lists then reports the real cause.
        dialog->selectNameFilter(filters.value(filter));
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<SheetPdfChoice> choice =
        FileChoosers::askPdfFile(nullptr, QStringLiteral("Кубок.pdf"));
    // Compared first, so a dialog that was not caught shows up here as an empty name.
    QCOMPARE(offered, QStringLiteral("Кубок.pdf"));
    QCOMPARE(
        filters,
        (QStringList{
            QStringLiteral("PDF, лист A4 альбомный, схема и расстановка (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, схема, расстановка и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, схема и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, схема, расстановка и разбор (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, схема и разбор (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, схема, расстановка, разбор и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A4 альбомный, только схема (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема и расстановка (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема, расстановка и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема, расстановка и разбор (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема и разбор (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, схема, расстановка, разбор и обзор (*.pdf)"),
            QStringLiteral("PDF, лист A3 альбомный, только схема (*.pdf)")}));
    QVERIFY(choice.has_value());
    QCOMPARE(choice->path, chosen);
    QCOMPARE(int(choice->paper), paper);
    QCOMPARE(choice->withCrewPages, withCrewPages);
    // None of the rows picks a filter with the sight pages, so false is right for each of them.
    QCOMPARE(choice->withSightPages, false);
    QCOMPARE(choice->withPlayersPage, withPlayersPage);
}

void ToolsPanelTest::printDialogOffersEveryPage() {
    // Starting values that differ from the expected ones, so the checks fail if the timer does not
    // find the dialog.
    int minPage = 0;
    int maxPage = 0;
    bool pageRange = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        minPage = dialog->minPage();
        maxPage = dialog->maxPage();
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        dialog->reject();
    });
    QPrinter printer;
    // The timer's reject() must come back as false. The 4 is the number of pages in the document
    // and has to reappear as the dialog's last page.
    QVERIFY(!FileChoosers::askPrinter(printer, nullptr, 4));
    QVERIFY(pageRange);
    QCOMPARE(minPage, 1);
    QCOMPARE(maxPage, 4);
}

void ToolsPanelTest::pdfFailureIsReported() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    fixture.clickKind(1);
    fixture.pdfPath = folder.filePath(QStringLiteral("missing/plan.pdf"));
    fixture.window().exportPdfBtnClick();
    // Exactly one message: the failure is neither swallowed nor reported twice.
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(
        fixture.errors.first().startsWith(QStringLiteral("Не удалось сохранить изображение: ")),
        qPrintable(fixture.errors.first()));
    // The failed export leaves nothing behind and has not created the missing folder either.
    QVERIFY(QDir(folder.path()).isEmpty());
}

void ToolsPanelTest::exportFailureIsReported() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    fixture.clickKind(1);
    fixture.exportPath = folder.filePath(QStringLiteral("missing/folder/plan.jpg"));
    fixture.window().exportFieldBtnClick();
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(
        fixture.errors.first().startsWith(QStringLiteral("Не удалось сохранить изображение: ")),
        qPrintable(fixture.errors.first()));
    // Longer than the fixed opening, so some reason must follow the colon.
    QVERIFY(fixture.errors.first().size() >
            QStringLiteral("Не удалось сохранить изображение: ").size());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void ToolsPanelTest::ownLogoReplacesThePlaceholder_data() {
    QTest::addColumn<int>("format");
    // The formats lead to different kinds of PNG file on disk, so the loader meets a palette,
    // plain grey and 16-bit channels besides ordinary RGBA.
    QTest::newRow("RGBA 100 x 50") << int(QImage::Format_ARGB32);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    QTest::newRow("16-bit") << int(QImage::Format_RGBA64);
}

void ToolsPanelTest::ownLogoReplacesThePlaceholder() {
    QFETCH(int, format);
    QTemporaryDir folder;
    QImage logo(100, 50, QImage::Format_ARGB32);
    // One opaque colour throughout, so a later sample does not depend on the exact point or on how
    // the picture was scaled.
    logo.fill(QColor(200, 30, 40, 255));
    logo = logo.convertToFormat(static_cast<QImage::Format>(format));
    const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoPath, "PNG"));

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.logoPath = logoPath;
    childNamed<TPNGButton>(window.popupPnlInside, "openExportLogoImageBtn")->click();
    QVERIFY(fixture.errors.isEmpty());
    // Kept at its own size after loading; the stretching belongs to the export.
    QCOMPARE(QSize(window.exportLogoImage.width(), window.exportLogoImage.height()),
             QSize(100, 50));
    // Whatever kind of PNG it was, it is kept as 8-bit truecolour.
    QVERIFY(window.exportLogoImage.colorType() == PngColorType::RGB ||
            window.exportLogoImage.colorType() == PngColorType::RGBA);
    QCOMPARE(window.exportLogoImage.bitDepth(), 8);

    // The export uses it, stretched to 435 x 435 in both top corners.
    fixture.clickKind(2);
    fixture.exportPath = folder.filePath(QStringLiteral("field.jpg"));
    window.exportFieldBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    // The two logos start at (10, 10) and (3655, 10) and are 435 wide, so 200 pixels further in
    // both directions is well inside: (210, 210) and (3855, 210).
    for (const QPoint corner : {QPoint(10 + 200, 10 + 200), QPoint(3655 + 200, 10 + 200)}) {
        const QColor colour = pixelAt(fixture.exportPath, corner);
        if (format == QImage::Format_Grayscale8) {
            // Grey has equal channels; the small allowance is for JPEG. The other formats must
            // stay near the red of 200, 30, 40, again with room for compression.
            QVERIFY(std::abs(colour.red() - colour.blue()) < 8);
        } else {
            QVERIFY2(colour.red() > 170 && colour.green() < 70, qPrintable(colour.name()));
        }
    }
}

void ToolsPanelTest::unreadableLogoKeepsThePreviousOne() {
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("damaged.png"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first eight bytes are a correct PNG signature and the rest is not a picture, so a check
    // of the signature alone would accept this file.
    file.write("\x89PNG\r\n\x1a\n not really a picture");
    file.close();

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Taken before the attempt, so the comparisons below show whether the window's logo has
    // changed.
    const TPNGObject placeholder = window.exportLogoImage;
    QCOMPARE(QSize(placeholder.width(), placeholder.height()), QSize(435, 435));
    fixture.logoPath = damaged;
    childNamed<TPNGButton>(window.popupPnlInside, "openExportLogoImageBtn")->click();
    QCOMPARE(fixture.errors, QStringList{QStringLiteral("Error try loading this image :(")});
    QVERIFY(window.exportLogoImage == placeholder);

    // Cancelling, or a name that does not exist, changes nothing and says nothing.
    fixture.errors.clear();
    fixture.logoPath.clear();
    window.openExportLogoImageBtnClick();
    fixture.logoPath = folder.filePath(QStringLiteral("nowhere.png"));
    window.openExportLogoImageBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(window.exportLogoImage == placeholder);
}

// Creates the QApplication that the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ToolsPanelTest)
#include "tst_toolspanel.moc"
