// Reading the texts of a settings file: what QSettings writes reads back the
// same, hand-written files read as QSettings reads them, and a value of any
// other kind is never made (a picture in the file is not decoded).

#include "base/SettingsFileText.h"
#include "support/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <optional>

// Lets a test column hold a text or the absence of one. An empty optional is different from an
// empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Text = std::optional<QString>;

// Returns an empty path if the file cannot be opened or is not written in full. The file is closed
// on return, so a reader that opens the path afterwards finds all the bytes. The name is fixed, so
// a second call for the same folder replaces the first file.
QString writeFile(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("settings.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

} // namespace

class SettingsFileTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatQSettingsWritesReadsBack_data();
    void whatQSettingsWritesReadsBack();
    void handWrittenFilesReadAsQSettingsReadsThem_data();
    void handWrittenFilesReadAsQSettingsReadsThem();
    void valuesOfOtherKindsAreNeverMade_data();
    void valuesOfOtherKindsAreNeverMade();
    void onlyASmallRegularFileIsRead_data();
    void onlyASmallRegularFileIsRead();
};

// Values that an INI file cannot hold as they are, or that could be taken for something else, and
// keys that have to be escaped or split into groups.
void SettingsFileTextTest::whatQSettingsWritesReadsBack_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString server = QStringLiteral("UpdateServer");
    QTest::newRow("address") << server << "https://updates.example.org/";
    QTest::newRow("empty") << server << "";
    QTest::newRow("blanks around") << server << "  both ends \t";
    QTest::newRow("list and comment marks") << server << "a, b; c = d";
    // The backslash at the very end matters: left unescaped, it would join the next line to this
    // value.
    QTest::newRow("quote and backslash") << server << "say \"hi\" \\ there\\";
    QTest::newRow("control characters") << server << "tab\tline\nreturn\r bell\a\x01";
    // The literal is in two parts because C++ would otherwise read the digits after \x01 as more
    // of the escape. The file has the same difficulty, as its \x escapes also run on over hex
    // digits.
    QTest::newRow("control character before digits") << server
                                                     << "\x01"
                                                        "123abcDEF";
    QTest::newRow("non-Latin") << server << "Кубок Вероны — поле №2";
    // QSettings marks values of special kinds with a leading @, so a text that starts with one is
    // written with it doubled and must come back with one.
    QTest::newRow("starts with @") << server << "@home";
    QTest::newRow("looks like a kind") << server << "@Variant(nothing)";
    QTest::newRow("looks like a text kind") << server << "@String(x)";
    QTest::newRow("number notation") << server << "dword:0000001f";
    // QSettings makes the first part of the key the section and joins the rest with backslashes
    // inside it.
    QTest::newRow("key in groups") << "Layout/Recent/First"
                                   << "/home/a/b.qvfield";
    QTest::newRow("key with blanks and marks") << "a key=; %x"
                                               << "v";
    QTest::newRow("non-Latin key") << "Группа/Ключ"
                                   << "значение";
    // The section [General] is where keys without a group go, so a real group of that name has to
    // be written differently, as [%General].
    QTest::newRow("group named General") << "General/Name"
                                         << "in the group";
    QTest::newRow("key named General") << "General"
                                       << "at the top";
}

// QSettings writes the file and only SettingsFileText reads it. The keys Before and Zeta/After
// show that an odd value neither swallows its neighbours nor breaks the sections.
void SettingsFileTextTest::whatQSettingsWritesReadsBack() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("written.conf"));
    {
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("Before"), QStringLiteral("first"));
        store.setValue(key, value);
        store.setValue(QStringLiteral("Zeta/After"), QStringLiteral("last"));
        // Writes the file now, so that a failure shows in the status before anything is read.
        store.sync();
        QCOMPARE(store.status(), QSettings::NoError);
    }
    const std::optional<SettingsFileText> read = SettingsFileText::read(path);
    QVERIFY(read.has_value());
    QVERIFY(read->isWellFormed());
    QCOMPARE(read->text(key), Text(value));
    QCOMPARE(read->text(QStringLiteral("Before")), Text(QStringLiteral("first")));
    QCOMPARE(read->text(QStringLiteral("Zeta/After")), Text(QStringLiteral("last")));
}

// Where wellFormed is true, an empty text column means the key must give no text at all. Where it
// is false, the text is not compared.
void SettingsFileTextTest::handWrittenFilesReadAsQSettingsReadsThem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Text>("text");
    QTest::addColumn<bool>("wellFormed");
    const QString server = QStringLiteral("UpdateServer");
    const Text none;
    QTest::newRow("plain") << QByteArray("[General]\nUpdateServer=http://a/\n") << server
                           << Text("http://a/") << true;
    QTest::newRow("without a group")
        << QByteArray("UpdateServer = http://a/  \n") << server << Text("http://a/") << true;
    // A comma outside quotes makes the value a list, which is not a text.
    QTest::newRow("a list") << QByteArray("UpdateServer=a, b\n") << server << none << true;
    QTest::newRow("a comma in quotes")
        << QByteArray("UpdateServer=\"a, b\"\n") << server << Text("a, b") << true;
    QTest::newRow("comment after the value") << QByteArray("UpdateServer=http://a/ ; the mirror\n")
                                             << server << Text("http://a/") << true;
    QTest::newRow("comment line") << QByteArray("; UpdateServer=old\nUpdateServer=new\n") << server
                                  << Text("new") << true;
    // A backslash at the end of a line disappears together with the line break, while a break
    // inside quotes, in the next row, stays in the value.
    QTest::newRow("continued line")
        << QByteArray("UpdateServer=ab\\\ncd\n") << server << Text("abcd") << true;
    QTest::newRow("quotes over two lines")
        << QByteArray("UpdateServer=\"ab\ncd\"\n") << server << Text("ab\ncd") << true;
    // The two sections count as one although the case of the letters differs, and the later value
    // wins.
    QTest::newRow("group given twice")
        << QByteArray("[General]\nUpdateServer=a\n[Other]\nK=1\n[general]\nUpdateServer=b\n")
        << server << Text("b") << true;
    // The second key is asked for, so a carriage return left over from the first line would be
    // noticed.
    QTest::newRow("Windows line ends") << QByteArray("UpdateServer=a\r\nProbeUrl=b\r\n")
                                       << QStringLiteral("ProbeUrl") << Text("b") << true;
    // If the mark were not skipped, it would become part of the first key and UpdateServer would
    // not be found.
    QTest::newRow("byte order mark")
        << QByteArray("\xef\xbb\xbfUpdateServer=a\n") << server << Text("a") << true;
    // \x takes every hex digit that follows, so \x0042C is the single character U+042C and not a B
    // followed by 2C. The octal \101 is 65, an A, and \60 is 48, the digit 0.
    QTest::newRow("hex and octal escapes") << QByteArray("UpdateServer=\\x41\\x0042C\\101\\60\n")
                                           << server << Text(QStringLiteral("A\u042CA0")) << true;
    // In keys and section names % brings in two hex digits: %64 is d and %76 is v. With %U, as in
    // the next row, there are four.
    QTest::newRow("escaped key") << QByteArray("[Up%64ate]\nSer%76er=a\n")
                                 << QStringLiteral("Update/Server") << Text("a") << true;
    QTest::newRow("wide escaped key")
        << QByteArray("%U041a=b\n") << QStringLiteral("К") << Text("b") << true;
    QTest::newRow("group named General") << QByteArray("[%General]\nName=x\n")
                                         << QStringLiteral("General/Name") << Text("x") << true;
    QTest::newRow("doubled @") << QByteArray("UpdateServer=@@home\n") << server << Text("@home")
                               << true;
    QTest::newRow("text kind") << QByteArray("UpdateServer=@String(http://a/)\n") << server
                               << Text("http://a/") << true;
    // Only known kinds are special; with any other name the whole value is kept as text, the @
    // included.
    QTest::newRow("kind not known")
        << QByteArray("UpdateServer=@Thing(1)\n") << server << Text("@Thing(1)") << true;
    // Such a line is passed over, and the file still counts as well formed.
    QTest::newRow("line without =")
        << QByteArray("garbage\nUpdateServer=a\n") << server << Text("a") << true;
    QTest::newRow("group without its bracket")
        << QByteArray("[General\nUpdateServer=a\n") << server << none << false;
}

// Each file is read twice, by SettingsFileText and by QSettings, and the two must agree on whether
// it is well formed and on the text, so the expected column is itself checked against Qt.
void SettingsFileTextTest::handWrittenFilesReadAsQSettingsReadsThem() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(Text, text);
    QFETCH(bool, wellFormed);
    const QTemporaryDir folder;
    const QString path = writeFile(folder, file);
    QVERIFY(!path.isEmpty());
    const std::optional<SettingsFileText> read = SettingsFileText::read(path);
    QVERIFY(read.has_value());
    QCOMPARE(read->isWellFormed(), wellFormed);
    if (wellFormed) {
        QCOMPARE(read->text(key), text);
    }
    // None of these names a kind that cannot be made here: Qt's own reader
    // can be asked.
    QSettings qt(path, QSettings::IniFormat);
    QCOMPARE(qt.status() == QSettings::NoError, wellFormed);
    if (wellFormed) {
        const QVariant value = qt.value(key);
        // For a list QSettings gives a value of another type, and that must be just the case in
        // which the expected text is absent.
        QCOMPARE(value.typeId() == QMetaType::QString, text.has_value());
        QCOMPARE(text.value_or(QString()), text ? value.toString() : QString());
    }
}

// Each file holds a value of another kind next to an ordinary address. The picture row leaves
// value empty, since QSettings writes that file.
void SettingsFileTextTest::valuesOfOtherKindsAreNeverMade_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("pictureSide"); // a picture written by QSettings instead
    QTest::newRow("picture of 4000 x 4000") << QByteArray() << 4000;
    QTest::newRow("bytes") << QByteArray("@ByteArray(http://a/)") << 0;
    QTest::newRow("rectangle") << QByteArray("@Rect(0 0 866 615)") << 0;
    QTest::newRow("size") << QByteArray("@Size(866 615)") << 0;
    QTest::newRow("point") << QByteArray("@Point(1 2)") << 0;
    QTest::newRow("nothing") << QByteArray("@Invalid()") << 0;
}

void SettingsFileTextTest::valuesOfOtherKindsAreNeverMade() {
    QFETCH(QByteArray, value);
    QFETCH(int, pictureSide);
    const QTemporaryDir folder;
    QString path;
    if (pictureSide > 0) {
        path = folder.filePath(QStringLiteral("picture.conf"));
        QImage picture(pictureSide, pictureSide, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        // The store goes out of scope at the end of this block, and its destructor writes the file
        // before it is read below.
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("Picture"), picture);
        store.setValue(QStringLiteral("UpdateServer"), QStringLiteral("http://a/"));
    } else {
        path = writeFile(folder, "[General]\nPicture=" + value + "\nUpdateServer=http://a/\n");
    }
    // At 4 bytes a pixel, 4000 x 4000 makes 64,000,000 bytes. In the other rows the side is 0 and
    // so is this.
    const qint64 pictureBytes = qint64(pictureSide) * pictureSide * 4;
    // Created just before the read, so that the memory used to make and write the picture is not
    // what is being judged.
    const PeakMemory memory;
    const std::optional<SettingsFileText> read = SettingsFileText::read(path);
    QVERIFY(read.has_value());
    QCOMPARE(read->text(QStringLiteral("UpdateServer")), Text(QStringLiteral("http://a/")));
    QCOMPARE(read->text(QStringLiteral("Picture")), Text());
    // For the picture the limit is a quarter of its size, 16,000,000 bytes, which a decoded
    // picture would exceed. The other rows get 4 << 20, or 4,194,304 bytes, because a quarter of
    // nothing would leave no room for ordinary allocations.
    QVERIFY2(memory.riseBytes() < std::max<qint64>(pictureBytes / 4, 4 << 20),
             qPrintable(QStringLiteral("%1 MB more").arg(memory.riseBytes() >> 20)));
    // Qt's own reader makes the value, for every key of the group.
    QSettings qt(path, QSettings::IniFormat);
    QVERIFY(qt.value(QStringLiteral("UpdateServer")).isValid());
    QVERIFY(qt.value(QStringLiteral("Picture")).typeId() != QMetaType::QString);
}

void SettingsFileTextTest::onlyASmallRegularFileIsRead_data() {
    QTest::addColumn<QString>("kind"); // large, FIFO, missing, folder
    QTest::newRow("larger than a settings file can be") << "large";
    QTest::newRow("a FIFO, which would block for ever") << "FIFO";
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
}

// In each case read must return nothing at all, which is different from a file that was read but
// lacks the key.
void SettingsFileTextTest::onlyASmallRegularFileIsRead() {
    QFETCH(QString, kind);
    const QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("settings.conf"));
    if (kind == u"large") {
        QByteArray file = "UpdateServer=http://a/\n";
        // The padding is a comment, so the size is the only thing against this file: it is
        // maxBytes plus the 23 bytes of the first line.
        file.append(QByteArray(SettingsFileText::maxBytes, ';'));
        path = writeFile(folder, file);
    } else if (kind == u"FIFO") {
        // Opening a FIFO for reading normally waits for a writer, and here none ever comes. A
        // reader that simply opened the path would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"folder") {
        // Makes a folder under the very name the settings file would have. For "missing" no branch
        // applies, and nothing is created at the path.
        QVERIFY(QDir().mkpath(path));
    }
    QVERIFY(!SettingsFileText::read(path).has_value());
}

QTEST_MAIN(SettingsFileTextTest)
#include "tst_settingsfiletext.moc"
