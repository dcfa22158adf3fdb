#include "BuildSettings.h"
#include "app/mainUnit.h"
#include "base/UrlOpener.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"
#include "support/MainWindowFixture.h"
#include "widgets/TClickLabel.h"
#include "widgets/TPNGButton.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Remembers the addresses handed to the desktop instead of opening them.
class UrlRecorder {
public:
    UrlRecorder() {
        UrlOpener::setHandler([this](const QString& url) { urls.append(url); });
    }
    ~UrlRecorder() { UrlOpener::setHandler({}); }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;
    QStringList urls;
};

QColor pixelAt(const QString& path, QPoint point) {
    return QImage(path).pixelColor(point);
}

} // namespace

class ToolsPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panelContentsAreInPlace();
    void toolsButtonTogglesThePanelAtTheRightEdge();
    void labelSwitchWithoutFigures();
    void bannerOpensTheSiteOrJustCloses();
    void exportWithoutFiguresAsksNothing();
    void exportCancelledWritesNothing();
    void exportWritesExactlyTheChosenPath();
    void exportFailureIsReported();
    void ownLogoReplacesThePlaceholder_data();
    void ownLogoReplacesThePlaceholder();
    void unreadableLogoKeepsThePreviousOne();
};

void ToolsPanelTest::panelContentsAreInPlace() {
    MainWindowFixture fixture;
    TToolsPanel* panel = fixture.window().popupPnlInside;
    QCOMPARE(panel->size(), QSize(240, 361));
    QVERIFY(!panel->isVisible());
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
}

void ToolsPanelTest::toolsButtonTogglesThePanelAtTheRightEdge() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TToolsPanel* panel = window.popupPnlInside;
    window.toolsBtn->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->parentWidget(), &window);
    QCOMPARE(panel->pos(), QPoint(866 - 2 - 240, 130));
    window.resize(1100, 700);
    QCOMPARE(panel->pos(), QPoint(1100 - 2 - 240, 130));
    window.toolsBtn->click();
    QVERIFY(!panel->isVisible());
    // Adding, dragging and turning figures neither open nor close it.
    TFieldFigure* figure = fixture.clickKind(3);
    figure->rotateBy(1);
    QVERIFY(!panel->isVisible());
    window.toolsBtn->click();
    fixture.clickKind(3);
    QVERIFY(panel->isVisible());
}

void ToolsPanelTest::labelSwitchWithoutFigures() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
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
        QTest::mouseClick(window.closeADlbl, Qt::LeftButton);
        QVERIFY(!window.adPanel->isVisible());
        QVERIFY(recorder.urls.isEmpty());
    }
    {
        UrlRecorder recorder;
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        QTest::mouseClick(window.banner2, Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(!window.adPanel->isVisible());
        QCOMPARE(recorder.urls, QStringList{QString::fromUtf8(qv::settings::kMakerUrl)});
    }
}

void ToolsPanelTest::exportWithoutFiguresAsksNothing() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.showToolsPanel(true);
    childNamed<TPNGButton>(window.popupPnlInside, "exportFieldBtn")->click();
    QVERIFY(!window.popupPnlInside->isVisible());
    QCOMPARE(fixture.exportDialogCalls, 0);
    QVERIFY(fixture.errors.isEmpty());
}

void ToolsPanelTest::exportCancelledWritesNothing() {
    QTemporaryDir folder;
    MainWindowFixture fixture;
    fixture.clickKind(4);
    fixture.exportPath.clear();
    fixture.window().exportFieldBtnClick();
    QCOMPARE(fixture.exportDialogCalls, 1);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(fixture.errors.isEmpty());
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
    fixture.exportPath = folder.filePath(QStringLiteral("plan"));
    window.exportFieldBtnClick();
    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan")});
    QImageReader reader(fixture.exportPath);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(4100, 2900));
    // The "C" figure lies at (1939, 1055), 90 x 90: its middle is not the field's grass.
    const QColor middle = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 + 45));
    const QColor grass = pixelAt(fixture.exportPath, QPoint(1939 + 45, 1055 - 40));
    QVERIFY2(std::abs(middle.blue() - grass.blue()) > 60, qPrintable(middle.name() + grass.name()));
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
    QVERIFY(fixture.errors.first().size() >
            QStringLiteral("Не удалось сохранить изображение: ").size());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void ToolsPanelTest::ownLogoReplacesThePlaceholder_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("RGBA 100 x 50") << int(QImage::Format_ARGB32);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    QTest::newRow("16-bit") << int(QImage::Format_RGBA64);
}

void ToolsPanelTest::ownLogoReplacesThePlaceholder() {
    QFETCH(int, format);
    QTemporaryDir folder;
    QImage logo(100, 50, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 40, 255));
    logo = logo.convertToFormat(static_cast<QImage::Format>(format));
    const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoPath, "PNG"));

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.logoPath = logoPath;
    childNamed<TPNGButton>(window.popupPnlInside, "openExportLogoImageBtn")->click();
    QVERIFY(fixture.errors.isEmpty());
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
    for (const QPoint corner : {QPoint(10 + 200, 10 + 200), QPoint(3655 + 200, 10 + 200)}) {
        const QColor colour = pixelAt(fixture.exportPath, corner);
        if (format == QImage::Format_Grayscale8) {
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
    file.write("\x89PNG\r\n\x1a\n not really a picture");
    file.close();

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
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

QTEST_MAIN(ToolsPanelTest)
#include "tst_toolspanel.moc"
