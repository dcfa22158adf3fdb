// Ctrl+V with a real X server (Xvfb) and the clipboard owned by another
// program: one that never answers, one that offers 200 MB in one property or
// in pieces, and ordinary owners (another window of the program, a program
// offering a fragment as text or in pieces). The keys are real key presses
// (xdotool); the owners are separate processes talking to the server.
#include "app/mainUnit.h"
#include "editing/clipboard/ClipboardFragmentFetch.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/sheet/FieldExporter.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"
#include "support/PeakMemory.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

namespace {

constexpr qint64 kHugeOffer = qint64(200) << 20;
// What a paste may hold above what the window held before: a fragment is at
// most 1 MiB, and a fetch that read the offer would hold all 200 MB.
constexpr qint64 kMostRise = qint64(64) << 20;
const QString kCopyArgument = QStringLiteral("--copy-kinds");

const QString silentOwnerText = QStringLiteral(
    "Фигуры не вставлены: программа, которой принадлежит буфер обмена, не отвечает.");

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// A real key press in the window that has the keyboard.
bool pressKeys(const QString& keys) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// A program that owns the clipboard while this lives: the owner helper, or
// this test's own executable copying figures from a window of its own.
class ClipboardOwner {
public:
    ClipboardOwner(const QString& program, const QStringList& arguments) {
        process_.start(program, arguments);
        while (!owned_ && process_.waitForReadyRead(10000)) {
            readReports();
        }
    }
    ~ClipboardOwner() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool owns() const { return owned_; }
    // What the owner has been asked and has handed over so far.
    int requests() {
        readReports();
        return requests_;
    }
    qint64 sent() {
        readReports();
        return sent_;
    }

private:
    void readReports() {
        while (process_.canReadLine()) {
            const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
            if (words.value(0) == "owned") {
                owned_ = true;
            } else if (words.size() == 4 && words[0] == "requests") {
                requests_ = words[1].toInt();
                sent_ = words[3].toLongLong();
            }
        }
    }

    QProcess process_;
    bool owned_ = false;
    int requests_ = 0;
    qint64 sent_ = 0;
};

std::unique_ptr<ClipboardOwner> helperOwner(const QStringList& arguments) {
    return std::make_unique<ClipboardOwner>(QStringLiteral(QV_CLIPBOARD_OWNER_HELPER), arguments);
}

// Figures of these kinds, side by side, as another window would copy them.
LayoutSnapshot figuresOfKinds(const QList<int>& kinds) {
    MainWindowFixture fixture;
    for (const int kind : kinds) {
        fixture.clickKind(kind);
    }
    return fixture.window().layoutDocument().document().figures;
}

QStringList codesOf(const LayoutSnapshot& figures) {
    QStringList codes;
    for (const LayoutFigure& figure : figures) {
        codes.append(figure.code);
    }
    return codes;
}

QString writeTemporary(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("offer-%1").arg(bytes.size()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

QList<int> kindList(const QString& text) {
    QList<int> kinds;
    for (const QString& kind : text.split(u',', Qt::SkipEmptyParts)) {
        kinds.append(kind.toInt());
    }
    return kinds;
}

// "--copy-kinds 3,5": another window of the program, which copies figures of
// those kinds and keeps the clipboard until its standard input closes.
int copyFromAWindow(const QString& kinds) {
    MainWindowFixture fixture;
    for (const int kind : kindList(kinds)) {
        fixture.clickKind(kind);
    }
    TmainForm& window = fixture.window();
    window.layoutDocument().selection().selectAll();
    window.copyAction->trigger();
    if (!QTest::qWaitFor([] { return QGuiApplication::clipboard()->ownsClipboard(); }, 10000)) {
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}

} // namespace

class X11ClipboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void silentOwnerIsGivenUpWhileTheWindowGoesOn();
    void hugeOffersAreRefusedUnread_data();
    void hugeOffersAreRefusedUnread();
    void ordinaryOwnersPaste_data();
    void ordinaryOwnersPaste();

private:
    // A window with the keyboard, its status line cleared.
    void prepare(MainWindowFixture& fixture);
};

void X11ClipboardTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
}

void X11ClipboardTest::prepare(MainWindowFixture& fixture) {
    TmainForm& window = fixture.window();
    window.activateWindow();
    window.scrollBox->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.statusLabel->clear();
    // What the window makes in the background once it shows (the full-size
    // plan, the export's pictures) is made before memory is measured, so
    // that a rise is the paste's own.
    (void)window.FieldMil();
    window.fieldExporter().cache().waitUntilIdle();
}

void X11ClipboardTest::silentOwnerIsGivenUpWhileTheWindowGoesOn() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(2);
    window.layoutDocument().selection().clear();
    prepare(fixture);
    const FieldDocument before = window.layoutDocument().document();
    const auto owner =
        helperOwner({QStringLiteral("silent"), QStringLiteral("both"), QStringLiteral("fill:100")});
    QVERIFY(owner->owns());

    QVERIFY(pressKeys(QStringLiteral("ctrl+v")));
    // A key pressed after Ctrl+V is handled while the owner is still being
    // waited for: the window was not held up by the paste.
    QVERIFY(pressKeys(QStringLiteral("ctrl+a")));
    QTRY_COMPARE_WITH_TIMEOUT(window.layoutDocument().selection().size(), 1, 10000);
    QVERIFY2(window.statusLabel->text().isEmpty(), qPrintable(window.statusLabel->text()));

    QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel->text(), silentOwnerText, 10000);
    // Asked once, not once for the list of types and again for each type.
    QCOMPARE(owner->requests(), 1);
    QCOMPARE(window.layoutDocument().document(), before);
}

void X11ClipboardTest::hugeOffersAreRefusedUnread_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<int>("requests");
    // The most the owner may have handed over before it was stopped.
    QTest::addColumn<qint64>("mostSent");
    const QString huge = QStringLiteral("fill:%1").arg(kHugeOffer);
    const qint64 piece = 16 * 1024;
    QTest::newRow("200 MB of figures in one property")
        << QStringList{QStringLiteral("plain"), QStringLiteral("own"), huge} << 1 << kHugeOffer;
    // No figures on offer: text is asked for next.
    QTest::newRow("200 MB of text in one property")
        << QStringList{QStringLiteral("plain"), QStringLiteral("text"), huge} << 2 << kHugeOffer;
    QTest::newRow("200 MB of figures in pieces, said at once")
        << QStringList{QStringLiteral("pieces"), QStringLiteral("own"), huge} << 1 << qint64(0);
    QTest::newRow("200 MB of text in pieces, said at once")
        << QStringList{QStringLiteral("pieces"), QStringLiteral("text"), huge} << 2 << qint64(0);
    QTest::newRow("200 MB of figures in pieces, said to be 1 KB")
        << QStringList{QStringLiteral("pieces"), QStringLiteral("own"), huge,
                       QStringLiteral("stated=1000")}
        << 1 << FigureFragmentFormat::maxBytes + 2 * piece;
}

void X11ClipboardTest::hugeOffersAreRefusedUnread() {
    QFETCH(QStringList, owner);
    QFETCH(int, requests);
    QFETCH(qint64, mostSent);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(2);
    prepare(fixture);
    const FieldDocument before = window.layoutDocument().document();
    const auto offering = helperOwner(owner);
    QVERIFY(offering->owns());

    const PeakMemory memory;
    QVERIFY(pressKeys(QStringLiteral("ctrl+v")));
    QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel->text(), ClipboardFragmentFetch::tooLargeText(),
                              20000);
    QVERIFY2(memory.riseBytes() < kMostRise,
             qPrintable(QStringLiteral("%1 MB more").arg(memory.riseBytes() >> 20)));
    QCOMPARE(offering->requests(), requests);
    QVERIFY2(offering->sent() <= mostSent, qPrintable(QString::number(offering->sent())));
    QCOMPARE(window.layoutDocument().document(), before);
}

void X11ClipboardTest::ordinaryOwnersPaste_data() {
    QTest::addColumn<QString>("owner"); // window, text or pieces
    QTest::addColumn<QString>("kinds");
    QTest::newRow("another window of the program") << "window"
                                                   << "3,5";
    QTest::newRow("a program offering the fragment as text") << "text"
                                                             << "4";
    // Several pieces: a fragment of many figures.
    QTest::newRow("a program offering figures in pieces")
        << "pieces" << QStringLiteral("1,2,3,4,5,6,7,8,9,10,").repeated(20);
}

void X11ClipboardTest::ordinaryOwnersPaste() {
    QFETCH(QString, owner);
    QFETCH(QString, kinds);
    const LayoutSnapshot copied = figuresOfKinds(kindList(kinds));
    QVERIFY(!copied.empty());
    const QTemporaryDir folder;
    const QString fragment = writeTemporary(folder, FigureFragmentFormat::toJson(copied));
    QVERIFY(!fragment.isEmpty());
    std::unique_ptr<ClipboardOwner> offering;
    if (owner == u"window") {
        offering = std::make_unique<ClipboardOwner>(QCoreApplication::applicationFilePath(),
                                                    QStringList{kCopyArgument, kinds});
    } else if (owner == u"text") {
        offering = helperOwner({QStringLiteral("plain"), QStringLiteral("text"), fragment});
    } else {
        offering = helperOwner({QStringLiteral("pieces"), QStringLiteral("own"), fragment,
                                QStringLiteral("piece=4096")});
    }
    QVERIFY(offering->owns());

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    prepare(fixture);
    QVERIFY(pressKeys(QStringLiteral("ctrl+v")));
    QTRY_COMPARE_WITH_TIMEOUT(window.layoutDocument().document().figures.size(), copied.size(),
                              20000);
    QCOMPARE(codesOf(window.layoutDocument().document().figures), codesOf(copied));
    if (owner == u"pieces") {
        QVERIFY2(QFileInfo(fragment).size() > 4 * 4096, "the fragment comes in several pieces");
    }
    QVERIFY2(window.statusLabel->text() != silentOwnerText &&
                 window.statusLabel->text() != ClipboardFragmentFetch::tooLargeText(),
             qPrintable(window.statusLabel->text()));
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == kCopyArgument) {
        return copyFromAWindow(arguments[2]);
    }
    X11ClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_clipboard.moc"
