// Layouts and clipboard contents made to cost far more than they weigh,
// each made by a few lines of code, through every way they reach the real
// main window: named on the command line, opened with Ctrl+O, found in a
// recovery copy left by a window that is gone, and pasted. Each is answered
// with a short message that quotes at most a prefix of what it refuses,
// and nothing changes; a recovery copy that cannot be read is set aside,
// never deleted.
#include "app/mainUnit.h"
#include "base/ShortQuote.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/recovery/RecoveryFolder.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "support/HostilePictures.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

#include <sys/stat.h>

namespace {

// Longer than anything the program says of its own, far shorter than what
// the hostile inputs carry.
constexpr int kLongestMessage = 400;

// Starts from what the program itself writes for an empty document, so the layout differs from a
// valid one only by what change does to the root object. Compact output ends in the closing brace
// with no newline after it; callers that append raw text count on this when they chop one byte.
QByteArray layoutWith(const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = FieldDocumentFormat::toJsonObject(FieldDocument{});
    change(root);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A valid layout with an unknown key holding many tiny lists: a parser pays
// some fifty times their size.
QByteArray amplified(qsizetype bytes, bool valid) {
    QByteArray layout = layoutWith([valid](QJsonObject& root) {
        // Both variants expect the same message about size, so the row with a wrong format shows
        // that size is judged before the format.
        if (!valid) {
            root.insert(QStringLiteral("format"), QStringLiteral("something else"));
        }
    });
    QByteArray lists = "[0]";
    lists.reserve(bytes);
    // Each turn adds four bytes, so the text ends at most three bytes past the target. For 3 << 20
    // = 3145728 that is 3 + 4 * 786432 = 3145731 bytes, or 786433 lists.
    while (lists.size() < bytes) {
        lists.append(",[0]");
    }
    // Takes off the root's closing brace so that one more key can be added as text; the return
    // puts the brace back.
    layout.chop(1);
    return layout + ",\"later\":[" + lists + "]}";
}

// One figure in which only the kind code is odd. With 900 000 characters the layout still stays
// below the 1 MB limit, so it gets past the size check and is refused for its code.
QByteArray withFigureCode(const QString& code) {
    return layoutWith([&code](QJsonObject& root) {
        root.insert(QStringLiteral("figures"),
                    QJsonArray{QJsonObject{{QStringLiteral("code"), code},
                                           {QStringLiteral("box"), QJsonArray{0, 0, 40, 40}},
                                           {QStringLiteral("step"), 0}}});
    });
}

// A logo of a valid small picture followed by a chunk kept as it is, so
// large that the layout opens only just under the file limit.
QByteArray tooLargeToSaveBack() {
    const QByteArray small = HostilePictures::blank(8, 8, 8, 2);
    // Leaves 100 KiB of the file limit for the JSON around the logo, so the file can be opened and
    // the refusal comes from the logo instead.
    const qsizetype base64Wanted = FieldDocumentFormat::maxFileBytes - 100 * 1024;
    // Base64 turns 3 bytes into 4 characters, hence / 4 * 3. The other 12 bytes are the length,
    // type and CRC of the added chunk, so small picture, chunk frame and data together encode to
    // about base64Wanted characters.
    const qsizetype chunkData = base64Wanted / 4 * 3 - small.size() - 12;
    QByteArray png = small;
    // The last 12 bytes of a PNG are its empty IEND chunk, and the new chunk has to go in front of
    // it. The lower-case first letter of the type marks it as ancillary, so a decoder that doesn't
    // know it may skip it.
    png.insert(png.size() - 12, HostilePictures::chunk("zzKp", QByteArray(chunkData, 'k')));
    FieldDocument document;
    document.logoPng = png;
    return FieldDocumentFormat::toJson(document);
}

// One hostile layout. make is a function so that the bytes, megabytes in some cases, are built
// only for the row that runs. message is the full expected text when the file is opened directly;
// the recovery way doesn't use it.
struct Hostile {
    const char* name;
    std::function<QByteArray()> make;
    QString message;
};

// Called once to name the rows and again in each row, which picks its entry by index, so the order
// must be the same on every call.
QList<Hostile> hostileLayouts() {
    return {
        {"valid, inflated by tiny lists", [] { return amplified(3 << 20, true); },
         QStringLiteral("Это не схема Quorvane: кроме логотипа в ней больше 1 МБ данных.")},
        {"refused, inflated by tiny lists", [] { return amplified(3 << 20, false); },
         QStringLiteral("Это не схема Quorvane: кроме логотипа в ней больше 1 МБ данных.")},
        {"a kind code of 900 000 characters", [] { return withFigureCode(QString(900000, u'Z')); },
         QStringLiteral("В схеме неизвестная фигура «") + QString(ShortQuote::maxLength, u'Z') +
             QStringLiteral("…» (фигура №1).")},
        {"a plan name of 900 000 characters",
         [] {
             return layoutWith([](QJsonObject& root) {
                 root.insert(QStringLiteral("plan"), QString(900000, u'p'));
             });
         },
         QStringLiteral("Схема нарисована на неизвестном плане поля «") +
             QString(ShortQuote::maxLength, u'p') + QStringLiteral("…».")},
        {"lists nested 100 000 deep",
         []() -> QByteArray {
             // Appended as text, so no JSON object 100 000 levels deep has to be built here. At
             // about 200 000 bytes it is refused for its depth, not its size.
             QByteArray layout = layoutWith([](QJsonObject&) {});
             layout.chop(1);
             return layout + ",\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
         },
         QStringLiteral("Файл схемы повреждён: в нём слишком глубокая вложенность.")},
        {"a logo given twice",
         []() -> QByteArray {
             QByteArray layout = layoutWith([](QJsonObject&) {});
             layout.chop(1);
             // A QJsonObject holds one value per key, so a repeated key can only be written as
             // text.
             return layout + ",\"logo\":{\"png\":\"AAAA\"},\"logo\":{\"png\":\"AAAA\"}}";
         },
         QStringLiteral("Файл схемы повреждён: логотип указан дважды.")},
        {"a logo too large to save back", tooLargeToSaveBack,
         QStringLiteral("Логотип в схеме слишком большой: схему нельзя было бы сохранить.")},
        {"a logo inflating to 1 GiB",
         [] {
             FieldDocument document;
             document.logoPng = HostilePictures::inflationBomb(quint64(1) << 30);
             return FieldDocumentFormat::toJson(document);
         },
         QStringLiteral("Логотип в схеме повреждён.")},
    };
}

// False if the file can't be opened or takes fewer bytes than given. The file is closed on return,
// so the window finds the whole content when it reads it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs each test once for every row added by the _data slot of the same name. The class
// has no fields, and each row makes its own files and window.
class HostileInputsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutsAreRefusedOnEveryWayIn_data();
    void layoutsAreRefusedOnEveryWayIn();
    void fifosAreNeverWaitedOn_data();
    void fifosAreNeverWaitedOn();
    void clipboardIsCheckedBeforeItIsRead_data();
    void clipboardIsCheckedBeforeItIsRead();
};

// Crosses the eight layouts with the three ways, 24 rows. A row carries only the index of its
// layout, so no hostile bytes are built while the table is filled.
void HostileInputsTest::layoutsAreRefusedOnEveryWayIn_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("input");
    const QList<Hostile> layouts = hostileLayouts();
    for (int i = 0; i < layouts.size(); ++i) {
        for (const char* way : {"command line", "Ctrl+O", "recovery copy"}) {
            QTest::addRow("%s, %s", layouts[i].name, way) << QString::fromLatin1(way) << i;
        }
    }
}

void HostileInputsTest::layoutsAreRefusedOnEveryWayIn() {
    QFETCH(QString, way);
    QFETCH(int, input);
    const Hostile hostile = hostileLayouts().at(input);
    const QByteArray bytes = hostile.make();
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Comes before the snapshot, so whatever the click did to the layout is part of the state that
    // must survive the refusal.
    fixture.clickKind(4);
    const FieldDocument before = window.layoutDocument().document();
    // Compared as well as the document, since an undo step that left the document equal would
    // otherwise go unnoticed.
    const int steps = window.layoutDocument().undoStack().count();

    if (way == QStringLiteral("recovery copy")) {
        const QString left =
            QDir(fixture.recoveryFolder()).filePath(QStringLiteral("left.qvfield"));
        QVERIFY(writeFile(left, bytes));
        // The copy must already be in the recovery folder when this looks for copies left behind.
        window.afterStart();
        QVERIFY(fixture.recoveryQuestions.isEmpty());
        // Kept aside for whoever can make sense of it, and said so.
        QFile aside(left + QStringLiteral(".unreadable"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // A copy cut short while it was set aside would show here.
        QCOMPARE(aside.size(), bytes.size());
        QVERIFY2(window.statusLabel->text().startsWith(
                     QStringLiteral("Копию несохранённой схемы не удалось прочитать")),
                 qPrintable(window.statusLabel->text()));
        QVERIFY(fixture.errors.isEmpty());
    } else {
        const QString path = dir.filePath(QStringLiteral("Кубок.qvfield"));
        QVERIFY(writeFile(path, bytes));
        if (way == QStringLiteral("command line")) {
            window.openAtStart(path);
        } else {
            fixture.openLayoutPath = path;
            window.openLayoutAction->trigger();
        }
        // Comparing the whole list checks the exact text and also that there was one message, no
        // more; first() below relies on that.
        QCOMPARE(fixture.errors, QStringList{hostile.message});
        QVERIFY(fixture.errors.first().size() <= kLongestMessage);
        // A refused file must not become the window's current file.
        QVERIFY(window.layoutFiles().path().isEmpty());
    }
    QCOMPARE(window.layoutDocument().document(), before);
    QCOMPARE(window.layoutDocument().undoStack().count(), steps);
}

void HostileInputsTest::fifosAreNeverWaitedOn_data() {
    QTest::addColumn<QString>("way");
    for (const char* way : {"command line", "Ctrl+O", "logo button", "older single copy"}) {
        QTest::newRow(way) << QString::fromLatin1(way);
    }
}

// A FIFO with no writer blocks open() for ever: the test would hang.
void HostileInputsTest::fifosAreNeverWaitedOn() {
    QFETCH(QString, way);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.qvfield"));
    // Mode 0600 lets the owner read it, so it is refused for being a FIFO and not for its
    // permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (way == QStringLiteral("older single copy")) {
        // This way needs no main window: the folder object gets the FIFO directly in its list and
        // must hand back no copies.
        const RecoveryFolder folder(dir.filePath(QStringLiteral("recovery")), {fifo});
        QVERIFY(folder.takeLeftCopies().empty());
        // exists() asks for the file's status without opening it, so this check can't block
        // either.
        QVERIFY(QFileInfo(fifo).exists()); // left where it is
        return;
    }
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const FieldDocument before = window.layoutDocument().document();
    if (way == QStringLiteral("command line")) {
        window.openAtStart(fifo);
    } else if (way == QStringLiteral("Ctrl+O")) {
        fixture.openLayoutPath = fifo;
        window.openLayoutAction->trigger();
    } else {
        // Set before the click, which runs the whole choice of a logo.
        fixture.logoPath = fifo;
        childNamed<TPNGButton>(window.popupPnlInside, "openExportLogoImageBtn")->click();
    }
    QCOMPARE(fixture.errors.size(), 1);
    // The logo button has its own wording, so for that way only the number of messages is checked.
    if (way != QStringLiteral("logo button")) {
        QCOMPARE(fixture.errors.first(),
                 QStringLiteral("«x.qvfield» — не обычный файл, его нельзя открыть."));
    }
    QCOMPARE(window.layoutDocument().document(), before);
}

void HostileInputsTest::clipboardIsCheckedBeforeItIsRead_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString tooLarge =
        QStringLiteral("Фигуры из буфера обмена не вставлены: их описание слишком большое.");
    QByteArray huge = FigureFragmentFormat::toJson({});
    // A valid empty fragment followed by maxBytes spaces. JSON allows trailing spaces, so only the
    // size, now past the limit by the length of the fragment, is wrong with it.
    huge.append(QByteArray(FigureFragmentFormat::maxBytes, ' '));
    for (const QString& format : {FigureFragmentFormat::mimeType, QStringLiteral("text/plain")}) {
        QTest::addRow("%s, over 1 MiB", qPrintable(format)) << format << huge << tooLarge;
    }
    // About 900 150 bytes, under the 1 MiB that the rows above exceed, so the fragment is read as
    // far as its unknown kind code.
    const QByteArray longCode = "{\"format\": \"quorvane-figures\", \"version\": 1, "
                                "\"plan\": \"builtin-150x120ft\", \"figures\": [{\"code\": \"" +
                                QByteArray(900000, 'Q') +
                                "\", \"box\": [0, 0, 40, 40], \"step\": 0}]}";
    QTest::newRow("a kind code of 900 000 characters")
        << FigureFragmentFormat::mimeType << longCode
        << QStringLiteral("Фигуры из буфера обмена не вставлены: в схеме неизвестная фигура «") +
               QString(ShortQuote::maxLength, u'Q') + QStringLiteral("…» (фигура №1).");
    // Text that is not a fragment is someone else's: left alone.
    QTest::newRow("a large text") << QStringLiteral("text/plain")
                                  << QByteArray(FigureFragmentFormat::maxBytes - 1, 'a')
                                  << QString();
}

void HostileInputsTest::clipboardIsCheckedBeforeItIsRead() {
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(2);
    const FieldDocument before = window.layoutDocument().document();
    // Text left by the click above must not pass for the answer to the paste, least of all in the
    // row that expects none.
    window.statusLabel->clear();
    auto data = std::make_unique<QMimeData>();
    data->setData(format, bytes);
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    window.pasteAction->trigger();
    // The label may show only the beginning of the message, so it is compared with a prefix of its
    // own length. An empty label would match that way too, so the next line asks for at least the
    // first 40 characters. When no message is expected, the label has to stay empty.
    QCOMPARE(window.statusLabel->text(), message.left(window.statusLabel->text().size()));
    QVERIFY(window.statusLabel->text().startsWith(message.left(40)));
    QVERIFY(message.isEmpty() == window.statusLabel->text().isEmpty());
    QCOMPARE(window.layoutDocument().document(), before);
}

// Supplies main() with the application object that the window and clipboard need. The moc file is
// included after it because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(HostileInputsTest)
#include "tst_hostileinputs.moc"
