/*
 * Checks the splash, the start help and the about window: their geometry, fonts and colours, and
 * what clicks and keys in them store or open. Each test builds its own window and finds the parts
 * inside by object name, so renaming a part breaks its test. Before each test the settings are
 * pointed at a new temporary folder, which lets a test tell "nothing stored" by the settings file
 * not existing. Modal shows block, so whatever acts on an open modal window is queued beforehand
 * and has to close it.
 */
#include "BuildSettings.h"
#include "app/TaboutForm.h"
#include "app/ThelpQvForm.h"
#include "app/TsplashForm.h"
#include "assets/Artwork.h"
#include "base/UrlOpener.h"
#include "base/utilsUnit.h"
#include "settings/TAppConfig.h"
#include "widgets/TClickLabel.h"
#include "widgets/TPNGButton.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Both the paint for the test picture's see-through half and the colour the built-in splash
// picture is searched for.
const QRgb keyColour = qRgb(128, 0, 128);

// Gives a null image when the path cannot be loaded, which the callers check with isNull.
QImage resourceImage(const char* path) {
    return QImage(QString::fromLatin1(path));
}

// A picture whose left half is the key colour, with one pixel that is only
// nearly the key colour.
QImage halfKeyPicture() {
    // Twenty by ten, so columns 0 to 9 get the key colour and 10 to 19 stay red.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, keyColour);
    }
    // One step of blue away from the key. It has to stay opaque, which shows that the cut-out
    // matches exactly and has no tolerance.
    picture.setPixel(3, 3, qRgb(128, 0, 129));
    return picture;
}

// Top left corner that centres a window of this size on the whole primary screen, not on the area
// left free by panels. Halves are cut to whole pixels: 436 wide on a 1920 screen gives x = 742.
QPoint centredOnScreen(QSize size) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QPoint(screen.x() + (screen.width() - size.width()) / 2,
                  screen.y() + (screen.height() - size.height()) / 2);
}

// Runs a modal show; the action runs inside it and must end it.
void execWith(QDialog& dialog, const std::function<void()>& insideModalShow) {
    // The timer has to be set before exec, which does not return until the dialog ends. Its zero
    // delay fires in the dialog's own event loop. If the action leaves the dialog open, exec keeps
    // waiting and the test hangs.
    QTimer::singleShot(0, &dialog, insideModalShow);
    dialog.exec();
}

// Reads the flag from the settings store and not from a window, so the tests see what was really
// written.
qint32 storedFlag() {
    return TAppConfig::readRegInteger(TAppConfig::RootKey::CurrentUser,
                                      TAppConfig::getKeyPath() + QStringLiteral("ShowStartHelp"));
}

} // namespace

class SecondaryWindowsTest : public QObject {
    Q_OBJECT
private:
    // Owns the folder the settings go to during a test. Replacing the pointer deletes the previous
    // folder with its contents, so nothing stored by one test reaches the next.
    std::unique_ptr<QTemporaryDir> settingsLocation;

    // Asks QSettings for the name each time, because the folder changes with each init. Building a
    // QSettings object does not create the file, so calling this leaves the "nothing stored"
    // checks intact.
    QString storeFile() const {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                         QString::fromUtf8(qv::settings::kSettingsOrganisation),
                         QString::fromUtf8(qv::settings::kSettingsApplication))
            .fileName();
    }

private Q_SLOTS:
    // Sends the standard writable locations to test folders, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with nothing stored.
    void init() {
        settingsLocation = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsLocation->path());
    }

    // linkOpensTheAuthorsPage sets a handler that refers to a list local to that test. Clearing it
    // here, which also happens after a failed check, keeps later tests from calling into a list
    // that is gone.
    void cleanup() { UrlOpener::setHandler({}); }

    // --- splash ---

    void splashSizesToItsPictureAndCutsOutTheKey() {
        TsplashForm splash(halfKeyPicture());

        QCOMPARE(splash.size(), QSize(20, 10));
        QCOMPARE(splash.splashImage()->geometry(), QRect(0, 0, 20, 10));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(keyColour));
        // Opacity is a fraction from 0 to 1. Scaled to 255 steps and rounded, it can be compared
        // as a whole number without floating point noise: 200 is about 0.784.
        QCOMPARE(qRound(splash.windowOpacity() * 255), 200);

        const QRegion shape = splash.mask();
        // Two corners of the key-coloured half are cut out; the nearly matching pixel, the first
        // red column and the far corner remain.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(9, 9)));
        QVERIFY(shape.contains(QPoint(3, 3)));
        QVERIFY(shape.contains(QPoint(10, 0)));
        QVERIFY(shape.contains(QPoint(19, 9)));

        // The mask shapes the window, while this looks at the picture in the label: its key pixels
        // have to be transparent as well, and the near match fully opaque.
        const QImage shown = splash.splashImage()->pixmap().toImage();
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(3, 3)), 255);
        QCOMPARE(shown.pixel(15, 5), qRgb(200, 30, 30));
    }

    void splashIsCentredWhenShown() {
        TsplashForm splash(halfKeyPicture());
        splash.show();
        // The position is read only once the window is really on screen, with its frame included
        // in both the corner and the size.
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.frameGeometry().topLeft(), centredOnScreen(splash.frameGeometry().size()));
    }

    void builtInSplashPicture() {
        const QImage picture = resourceImage(qv::art::kSplash);
        QVERIFY2(!picture.isNull(), "the built-in splash picture is missing");
        QCOMPARE(picture.size(), QSize(156, 89));

        // Built without a picture, the splash has to fall back on the built-in one, so its size
        // and mask are checked against that same resource.
        TsplashForm splash;
        QCOMPARE(splash.size(), QSize(156, 89));
        int keyPixels = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // The mask drops the alpha byte, so only red, green and blue are compared,
                // whatever format the picture was loaded in.
                if ((picture.pixel(x, y) & RGB_MASK) != (keyColour & RGB_MASK))
                    continue;
                ++keyPixels;
                QVERIFY(!splash.mask().contains(QPoint(x, y)));
            }
        }
        // Without this count the loop above would pass on a picture with no key pixels at all.
        QVERIFY2(keyPixels > 0, "the splash picture has no see-through parts");
    }

    // --- start help ---

    void helpWindowLayout() {
        ThelpQvForm help;
        QCOMPARE(help.windowTitle(), QStringLiteral(" Little help"));
        QCOMPARE(help.size(), QSize(400, 521));
        // Equal limits mean the user cannot resize the window, which the fixed positions below
        // rely on.
        QCOMPARE(help.minimumSize(), help.maximumSize());
        QVERIFY(help.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(help.windowType(), Qt::Tool);
        QCOMPARE(help.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(help.font().family(), QStringLiteral("Arial"));
        QCOMPARE(help.font().pixelSize(), 11);

        auto* picture = help.findChild<QLabel*>(QStringLiteral("helpPicture"));
        QVERIFY(picture);
        // The picture fills the full width and the top 461 pixels, leaving 521 - 461 = 60 for the
        // button and the check box.
        QCOMPARE(picture->geometry(), QRect(0, 0, 400, 461));

        auto* closeBtn = help.findChild<TPNGButton*>(QStringLiteral("closeBtn"));
        QVERIFY(closeBtn);
        QCOMPARE(closeBtn->geometry(), QRect(136, 468, 145, 41));
        QVERIFY(closeBtn->text().isEmpty());
        QCOMPARE(closeBtn->cursor().shape(), Qt::PointingHandCursor);

        auto* box = help.findChild<QCheckBox*>(QStringLiteral("dontShowAgain"));
        QVERIFY(box);
        QCOMPARE(box->geometry(), QRect(280, 481, 113, 17));
        QCOMPARE(box->text(), QStringLiteral("Don't show again"));
        // Right to left puts the tick box to the right of its text.
        QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        QVERIFY(box->font().bold());
        QCOMPARE(box->font().pixelSize(), 11);
        // A window remembers which child has the focus even before it is shown, so no show is
        // needed here.
        QCOMPARE(help.focusWidget(), box);
    }

    void helpPictures() {
        QVERIFY2(!resourceImage(qv::art::kHelpPicture).isNull(), "the help picture is missing");
        QVERIFY2(!resourceImage(qv::art::kHelpCloseButton).isNull(),
                 "the help close button's picture is missing");
        ThelpQvForm help;
        // The picture matches its label pixel for pixel, whereas the button's picture is smaller
        // than the 145 by 41 button.
        QCOMPARE(help.findChild<QLabel*>(QStringLiteral("helpPicture"))->pixmap().size(),
                 QSize(400, 461));
        QCOMPARE(help.findChild<TPNGButton*>(QStringLiteral("closeBtn"))->normalPicture().size(),
                 QSize(132, 31));
    }

    void checkBoxStartsFromTheStoredFlag_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("ticked");
        // Minus one is a marker for this test: nothing is written and the settings file must not
        // exist.
        QTest::newRow("nothing stored") << -1 << false;
        QTest::newRow("stored 1") << 1 << true;
        QTest::newRow("stored 0") << 0 << false;
        // Only exactly 1 ticks the box; other numbers do not count as true.
        QTest::newRow("stored 2") << 2 << false;
    }

    void checkBoxStartsFromTheStoredFlag() {
        QFETCH(int, stored);
        QFETCH(bool, ticked);
        if (stored >= 0) {
            // Written before the window is created, because the box takes its state while the
            // window is being built.
            QVERIFY(TAppConfig::writeRegInteger(
                TAppConfig::RootKey::CurrentUser,
                TAppConfig::getKeyPath() + QStringLiteral("ShowStartHelp"), stored));
        }
        ThelpQvForm help;
        QCOMPARE(help.findChild<QCheckBox*>(QStringLiteral("dontShowAgain"))->isChecked(), ticked);
        // Creating the window only reads.
        QCOMPARE(QFile::exists(storeFile()), stored >= 0);
        // The number has to survive unchanged: a stored 2 shows as unticked but is not rewritten
        // as 0.
        if (stored >= 0)
            QCOMPARE(storedFlag(), stored);
    }

    void everyChangeIsStoredAtOnce() {
        ThelpQvForm help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* box = help.findChild<QCheckBox*>(QStringLiteral("dontShowAgain"));

        // The store is read right after each click, with the window still open and no wait
        // between, so a change saved only on closing would fail here.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(storedFlag(), 1);
        // The same flag read by its bare name, without the key path storedFlag puts in front, so
        // both ways of reading have to agree.
        QVERIFY(TAppConfig::readBool(QStringLiteral("ShowStartHelp")));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(storedFlag(), 0);
        QVERIFY(!TAppConfig::readBool(QStringLiteral("ShowStartHelp")));

        // After two clicks the box is unticked again, so one press of the space bar has to tick it
        // and store 1.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        QCOMPARE(storedFlag(), 1);
    }

    void closingEndsTheModalShowAndStoresNothing_data() {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("close button") << true;
        QTest::newRow("frame's close box") << false;
    }

    void closingEndsTheModalShowAndStoresNothing() {
        QFETCH(bool, byCloseButton);
        ThelpQvForm help;
        bool wasModal = false;
        // The lambda only records what it sees, and the checks follow after exec. A failed QVERIFY
        // inside would return from the lambda alone, skip the closing and leave exec waiting.
        execWith(help, [&] {
            wasModal = QApplication::activeModalWidget() == &help;
            if (byCloseButton)
                QTest::mouseClick(help.findChild<TPNGButton*>(QStringLiteral("closeBtn")),
                                  Qt::LeftButton);
            else
                help.close();
        });
        QVERIFY(wasModal);
        QVERIFY(!help.isVisible());
        // Neither way of closing may write the flag; only a change of the box does, and here it
        // was not touched.
        QVERIFY(!QFile::exists(storeFile()));
    }

    // --- about ---

    void aboutWindowLayout() {
        TaboutForm about;
        QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(about.size(), QSize(436, 311));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(about.windowType(), Qt::Tool);
        QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(about.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(about.font().pixelSize(), 11);

        auto* first = about.findChild<QLabel*>(QStringLiteral("productNameFirstLbl"));
        QCOMPARE(first->text(), QString::fromUtf8(qv::settings::kProductNameFirst));
        QVERIFY(first->alignment().testFlag(Qt::AlignRight));
        // Designed as (120, 56) 61 x 51; a wider text grows to the left, never cut off.
        QCOMPARE(first->geometry().right(), 180);
        QCOMPARE(first->y(), 56);
        QCOMPARE(first->height(), 51);
        // The right edge stays at 180, that is 120 + 61 - 1. A text that needs 70 pixels therefore
        // starts at 111 instead of 120.
        QCOMPARE(first->width(), qMax(61, first->sizeHint().width()));
        QCOMPARE(first->font().pixelSize(), 44);
        QVERIFY(first->font().bold());
        QCOMPARE(first->palette().color(QPalette::WindowText),
                 QColor(TaboutForm::inactiveCaptionColor));

        auto* rest = about.findChild<QLabel*>(QStringLiteral("productNameRestLbl"));
        // Starts at 184, three pixels clear of the first part's fixed right edge, so a wider first
        // part cannot run into it.
        QCOMPARE(rest->geometry(), QRect(184, 40, 129, 64));
        QCOMPARE(rest->text(), QString::fromUtf8(qv::settings::kProductNameRest));
        QCOMPARE(rest->font().pixelSize(), 55);
        QCOMPARE(rest->palette().color(QPalette::WindowText),
                 QColor(TaboutForm::activeCaptionColor));

        auto* verCaption = about.findChild<QLabel*>(QStringLiteral("verCaptionLbl"));
        QCOMPARE(verCaption->pos(), QPoint(312, 48));
        QCOMPARE(verCaption->text(), QStringLiteral("ver."));
    }

    void aboutShowsTheVersionWithoutPrefix() {
        TaboutForm about;
        auto* verLbl = about.findChild<QLabel*>(QStringLiteral("verLbl"));
        QCOMPARE(verLbl->y(), 48);
        // At 328 unless the caption's font runs wider; never over the caption.
        auto* verCaption = about.findChild<QLabel*>(QStringLiteral("verCaptionLbl"));
        // Two lower limits apply, the designed place and the caption's actual right edge, since
        // the caption's width depends on the font found.
        QVERIFY(verLbl->x() >= 328);
        QVERIFY(verLbl->x() > verCaption->geometry().right());
        QCOMPARE(verLbl->text(), getVersionText());
        QVERIFY(!verLbl->text().contains(QStringLiteral("Версия")));
        QVERIFY(verLbl->width() >= verLbl->sizeHint().width());
    }

    void aboutPeopleFields_data() {
        // The two name columns hold object names that aboutPeopleFields looks up; the others hold
        // what it expects to find there.
        QTest::addColumn<QString>("captionName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("designLeft");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("bold");

        // Qt Test turns plain string literals into QString when they are added to a row, so they
        // fit the QString columns.
        QTest::newRow("author") << "authorCaptionLbl"
                                << "Автор:" << 141 << "authorField"
                                << QString::fromUtf8(qv::settings::kAuthorName) << 120 << true;
        QTest::newRow("support") << "supportCaptionLbl"
                                 << "Поддержка:" << 113 << "supportField"
                                 << QString::fromUtf8(qv::settings::kSupportContact) << 144
                                 << false;
    }

    void aboutPeopleFields() {
        QFETCH(QString, captionName);
        QFETCH(QString, caption);
        QFETCH(int, designLeft);
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(int, top);
        QFETCH(bool, bold);

        TaboutForm about;
        auto* captionLbl = about.findChild<QLabel*>(captionName);
        QCOMPARE(captionLbl->text(), caption);
        QCOMPARE(captionLbl->y(), top);
        QVERIFY(captionLbl->alignment().testFlag(Qt::AlignRight));
        // A wider font may push the caption's left edge further left than designed, but its right
        // edge has to stay short of 184, where the field begins.
        QVERIFY(captionLbl->x() <= designLeft);
        QVERIFY(captionLbl->geometry().right() < 184);
        QVERIFY(captionLbl->width() >= captionLbl->sizeHint().width());

        auto* field = about.findChild<QLineEdit*>(fieldName);
        QCOMPARE(field->geometry(), QRect(184, top, 193, 21));
        QCOMPARE(field->text(), text);
        QVERIFY(field->isReadOnly());
        QVERIFY(!field->hasFrame());
        QCOMPARE(field->font().bold(), bold);
    }

    void aboutListsEightTesters() {
        TaboutForm about;
        auto* caption = about.findChild<QLabel*>(QStringLiteral("testersCaptionLbl"));
        QCOMPARE(caption->text(), QStringLiteral("Тестеры:"));
        QCOMPARE(caption->y(), 168);

        auto* testers = about.findChild<QTextEdit*>(QStringLiteral("testersMemo"));
        QCOMPARE(testers->geometry(), QRect(184, 168, 193, 89));
        QVERIFY(testers->isReadOnly());
        QCOMPARE(testers->frameShape(), QFrame::NoFrame);
        const QStringList lines = testers->toPlainText().split(QLatin1Char('\n'));
        // Checked apart from the comparison below, which would still hold if the list in the
        // settings header grew or shrank.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines, QString::fromUtf8(qv::settings::kTesters).split(QLatin1Char(';')));
        // All eight are visible at once: the list never needs scrolling.
        testers->document()->setTextWidth(testers->width());
        // Laid out at the box's own width, so a name too long for one line wraps and adds to the
        // height. The limit of 89 is the height of the box.
        QVERIFY2(testers->document()->documentLayout()->documentSize().height() <= 89,
                 qPrintable(QString::number(
                     testers->document()->documentLayout()->documentSize().height())));
    }

    void aboutBottomStrip() {
        TaboutForm about;
        auto* strip = about.findChild<QWidget*>(QStringLiteral("bottomPnl"));
        QCOMPARE(strip->geometry(), QRect(0, 270, 436, 41));

        auto* linkIcon = about.findChild<QLabel*>(QStringLiteral("linkIcon"));
        QCOMPARE(linkIcon->parentWidget(), strip);
        // Counted from the strip, not the window: 14 here is 270 + 14 = 284 in the window.
        QCOMPARE(linkIcon->geometry(), QRect(13, 14, 16, 16));

        auto* link = about.findChild<TClickLabel*>(QStringLiteral("homeLinkLbl"));
        QCOMPARE(link->parentWidget(), strip);
        QCOMPARE(link->pos(), QPoint(34, 16));
        QCOMPARE(link->text(), QString::fromUtf8(qv::settings::kAuthorUrl));
        QVERIFY(link->font().underline());
        // Compared with the window's own highlight colour and not a fixed one, so the check holds
        // under any colour scheme.
        QCOMPARE(link->palette().color(QPalette::WindowText),
                 about.palette().color(QPalette::Highlight));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        auto* okBtn = about.findChild<QPushButton*>(QStringLiteral("okBtn"));
        QCOMPARE(okBtn->text(), QStringLiteral("&Ok"));
        QCOMPARE(okBtn->geometry(), QRect(14, 8, 75, 25));
        // The button sits in a panel of its own that is as tall as the strip and ends at 337 + 99
        // = 436, the window's width. The button's position above is counted from that panel.
        QCOMPARE(okBtn->parentWidget()->geometry(), QRect(337, 0, 99, 41));
        QCOMPARE(about.focusWidget(), okBtn);
    }

    void aboutIcons() {
        QVERIFY2(!resourceImage(qv::art::kAboutIcon).isNull(), "the about icon is missing");
        QVERIFY2(!resourceImage(qv::art::kLinkIcon).isNull(), "the link icon is missing");
        TaboutForm about;
        // An icon can carry several sizes; the 16 by 16 one has to be among them.
        QVERIFY(about.windowIcon().availableSizes().contains(QSize(16, 16)));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("linkIcon"))->pixmap().size(),
                 QSize(16, 16));
    }

    void linkOpensTheAuthorsPage() {
        QStringList opened;
        // Collects the addresses the window asks to open. The comparison at the end wants exactly
        // one entry, so a click that opens the page twice fails too.
        UrlOpener::setHandler([&opened](const QString& address) { opened.append(address); });
        TaboutForm about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<TClickLabel*>(QStringLiteral("homeLinkLbl")),
                          Qt::LeftButton);
        QCOMPARE(opened, QStringList{QString::fromUtf8(qv::settings::kAuthorUrl)});
    }

    void aboutOpensModallyAndCentredEveryTime() {
        // One window serves all three rounds, so centring has to happen on each show and not just
        // when the window is built.
        TaboutForm about;
        for (int round = 0; round < 3; ++round) {
            bool wasModal = false;
            QPoint placedAt;
            execWith(about, [&] {
                wasModal = QApplication::activeModalWidget() == &about;
                // Taken while the window is open, because the last step of each round moves it
                // away from the centre on purpose.
                placedAt = about.frameGeometry().topLeft();
                // The first two rounds end with the button, the last with a plain close, so both
                // have to end the modal show.
                if (round == 2)
                    about.close();
                else
                    QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("okBtn")),
                                      Qt::LeftButton);
            });
            QVERIFY(wasModal);
            QVERIFY(!about.isVisible());
            QCOMPARE(placedAt, centredOnScreen(about.frameGeometry().size()));
            // The user may have moved it meanwhile.
            about.move(3, 4);
        }
    }
};

// Supplies the QApplication that widgets need before they can be created, then runs the tests.
QTEST_MAIN(SecondaryWindowsTest)
#include "tst_secondarywindows.moc"
