/*
 * Exercises TAppConfig's flag, integer and raw value calls against the native per-user QSettings
 * store behind them. Before each test, init directs that store to a new temporary folder, so no
 * test sees what another one wrote. The helpers open the same store directly, which lets a test
 * plant a value TAppConfig did not write, or inspect what it left, without relying on its own
 * reader. Table-driven tests take their rows from the slot of the same name ending in _data, which
 * Qt Test runs first.
 */
#include "BuildSettings.h"
#include "settings/TAppConfig.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using RootKey = TAppConfig::RootKey;
using ValueKind = TAppConfig::ValueKind;

namespace {

const QString flagName = QStringLiteral("ShowStartHelp");

// How the native store holds a 32-bit number.
QVariant storedNumber(qint32 number) {
#ifdef Q_OS_WIN
    // QSettings writes an int to the registry as a REG_DWORD, so no text notation is needed here.
    return QVariant(number);
#else
    // Eight hex digits padded with zeros: 1 becomes dword:00000001. The cast to unsigned turns -1
    // into ffffffff.
    return QVariant(QStringLiteral("dword:%1").arg(quint32(number), 8, 16, QLatin1Char('0')));
#endif
}

// Makes a new object on each call, because QSettings::setPath affects only objects created after
// it and the path changes from test to test.
std::unique_ptr<QSettings> openStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromUtf8(qv::settings::kSettingsOrganisation),
                                       QString::fromUtf8(qv::settings::kSettingsApplication));
}

} // namespace

class AppConfigTest : public QObject {
    Q_OBJECT
private:
    // Folder of the running test. Assigning the next one in init destroys this one, which deletes
    // the folder with its contents.
    std::unique_ptr<QTemporaryDir> location;

    // Asks QSettings for the name rather than building it, so the tests depend on no file layout.
    // Asking does not create the file.
    QString storeFile() const { return openStore()->fileName(); }

    void storeRaw(const QString& key, const QVariant& value) {
        auto store = openStore();
        store->setValue(key, value);
        // Without sync the write could still be pending, and status() would not yet show a failure
        // to reach the disk.
        store->sync();
        QCOMPARE(store->status(), QSettings::NoError);
    }

    QVariant rawValue(const QString& key) const { return openStore()->value(key); }

    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart also checks that the file exists.
    QByteArray storeContents() const {
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every test gets a store of its own, never the user's.
    void init() {
        location = std::make_unique<QTemporaryDir>();
        QVERIFY(location->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, location->path());
        // If the store resolves to a place outside the temporary folder, init fails here and Qt
        // Test skips the test function before it can write anything.
        QVERIFY(storeFile().startsWith(location->path()));
    }

    // An empty key means that nothing is planted and no store exists. In the other rows the raw
    // value is written under the key before the flag is read.
    void readBoolAcceptsOnlyTheNumberOne_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<bool>("expected");

        QTest::newRow("no store at all") << QString() << QVariant() << false;
        QTest::newRow("store without the value")
            << QStringLiteral("UpdateServer") << QVariant(QStringLiteral("http://x")) << false;
        QTest::newRow("number 1") << flagName << storedNumber(1) << true;
        QTest::newRow("number 0") << flagName << storedNumber(0) << false;
        // The numbers 2 and -1 would both pass a test for nonzero, so these rows hold the reader
        // to exactly 1.
        QTest::newRow("number 2") << flagName << storedNumber(2) << false;
        QTest::newRow("number -1") << flagName << storedNumber(-1) << false;
        // QVariant::toBool gives true for the texts "1" and "true", so a reader that leaned on
        // that conversion would fail here.
        QTest::newRow("text 1") << flagName << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("text true") << flagName << QVariant(QStringLiteral("true")) << false;
        QTest::newRow("list") << flagName << QVariant(QStringList{QStringLiteral("1"), {}})
                              << false;
        // The slash makes Sub a group in QSettings. The flag must be found by its whole key, not
        // by its last part.
        QTest::newRow("number 1 in a subkey")
            << QStringLiteral("Sub/ShowStartHelp") << storedNumber(1) << false;
#ifndef Q_OS_WIN
        // Only the exact form built by storedNumber counts as a number. A lenient parser would
        // read 1 from each of these three texts.
        QTest::newRow("short number notation")
            << flagName << QVariant(QStringLiteral("dword:1")) << false;
        QTest::newRow("upper-case number notation")
            << flagName << QVariant(QStringLiteral("DWORD:00000001")) << false;
        QTest::newRow("number notation with trailing text")
            << flagName << QVariant(QStringLiteral("dword:00000001 ")) << false;
#endif
    }

    void readBoolAcceptsOnlyTheNumberOne() {
        QFETCH(QString, key);
        QFETCH(QVariant, raw);
        QFETCH(bool, expected);
        if (!key.isEmpty())
            storeRaw(key, raw);
        // Taken after planting and before reading: a read must neither create the store nor change
        // a byte of it.
        const bool existedBefore = QFile::exists(storeFile());
        const QByteArray before = storeContents();

        QCOMPARE(TAppConfig::readBool(flagName), expected);

        QCOMPARE(QFile::exists(storeFile()), existedBefore);
        QCOMPARE(storeContents(), before);
    }

    void writeBoolStoresOneOrZero_data() {
        QTest::addColumn<QList<bool>>("writes");
        QTest::addColumn<qint32>("storedNumber");

        QTest::newRow("ticked") << QList<bool>{true} << 1;
        QTest::newRow("cleared") << QList<bool>{false} << 0;
        QTest::newRow("ticked then cleared") << QList<bool>{true, false} << 0;
        QTest::newRow("cleared then ticked") << QList<bool>{false, true} << 1;
    }

    void writeBoolStoresOneOrZero() {
        QFETCH(QList<bool>, writes);
        QFETCH(qint32, storedNumber);
        // Another program part keeps a plain text in the same store.
        storeRaw(QStringLiteral("UpdateServer"), QStringLiteral("http://updates.example"));

        // The writes run in order on one key, so the last one decides: true then false must leave
        // 0.
        for (const bool flag : writes)
            TAppConfig::writeBool(flagName, flag);

        // The fetched variable hides the helper of the same name, so the helper needs the leading
        // colons.
        QCOMPARE(rawValue(flagName), ::storedNumber(storedNumber));
        QCOMPARE(TAppConfig::readBool(flagName), storedNumber == 1);
        // The integer reader takes a full path. The key path already ends in a backslash, so
        // appending the name is enough.
        QCOMPARE(
            TAppConfig::readRegInteger(RootKey::CurrentUser, TAppConfig::getKeyPath() + flagName),
            storedNumber);
        QCOMPARE(rawValue(QStringLiteral("UpdateServer")).toString(),
                 QStringLiteral("http://updates.example"));
    }

    // The order matters: the read comes first to show that it leaves no file behind, so the file
    // found later can only come from the write.
    void firstWriteCreatesTheStore() {
        QVERIFY(!TAppConfig::readBool(flagName));
        QVERIFY(!QFile::exists(storeFile()));
        TAppConfig::writeBool(flagName, true);
        QVERIFY(QFile::exists(storeFile()));
        QVERIFY(TAppConfig::readBool(flagName));
    }

    void keyPathIsTheStoresKey() {
        const QString expected = QStringLiteral("Software\\%1\\%2\\")
                                     .arg(QString::fromUtf8(qv::settings::kSettingsOrganisation),
                                          QString::fromUtf8(qv::settings::kSettingsApplication));
        QCOMPARE(TAppConfig::getKeyPath(), expected);
        const QString fullPath = TAppConfig::getKeyPath() + flagName;
        // Positions count from 1, so the last backslash of the full path sits at the length of the
        // key path, and the value name starts right after it.
        QCOMPARE(TAppConfig::lastCharPos(QLatin1Char('\\'), fullPath),
                 int(TAppConfig::getKeyPath().size()));
    }

    void lastCharPos_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");

        // Zero stands for not found, which is unambiguous because the first character has position
        // 1. In a\b\c the last backslash is the fourth character, hence 4.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("absent") << QStringLiteral("abc") << 0;
        QTest::newRow("only the character") << QStringLiteral("\\") << 1;
        QTest::newRow("first of one") << QStringLiteral("\\abc") << 1;
        QTest::newRow("last of several") << QStringLiteral("a\\b\\c") << 4;
        QTest::newRow("at the end") << QStringLiteral("a\\b\\") << 4;
    }

    void lastCharPos() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(TAppConfig::lastCharPos(QLatin1Char('\\'), text), position);
    }

    // An empty storeKey marks a path that must be refused. Otherwise it is the QSettings key under
    // which the value must appear.
    void pathsMapOntoTheStore_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("storeKey");

        const QString keyPath = TAppConfig::getKeyPath();
        QTest::newRow("value of the store's key") << keyPath + flagName << flagName;
        // Only the key part is lowered; the value name keeps its case and is expected back as
        // written.
        QTest::newRow("key names ignore case")
            << keyPath.toLower() + QStringLiteral("Other") << QStringLiteral("Other");
        QTest::newRow("subkeys are groups")
            << keyPath + QStringLiteral("Sub\\Deeper\\Name") << QStringLiteral("Sub/Deeper/Name");
        QTest::newRow("no backslash") << flagName << QString();
        QTest::newRow("empty value name") << keyPath << QString();
        QTest::newRow("key outside the store")
            << QStringLiteral("Software\\Elsewhere\\Name") << QString();
        // Dropping the final backslash and adding Two gives a sibling key whose name begins with
        // the application's. A prefix comparison without the separator would wrongly accept it.
        QTest::newRow("key that only starts like the store")
            << keyPath.chopped(1) + QStringLiteral("Two\\Name") << QString();
        // The key path already ends in a backslash, so the second one encloses a subkey with no
        // name.
        QTest::newRow("empty subkey") << keyPath + QStringLiteral("\\Name") << QString();
        // QSettings uses the slash to separate groups, so this name would be confused with a value
        // b in a subkey a.
        QTest::newRow("slash in the value name") << keyPath + QStringLiteral("a/b") << QString();
    }

    void pathsMapOntoTheStore() {
        QFETCH(QString, path);
        QFETCH(QString, storeKey);
        const bool reachable = !storeKey.isEmpty();

        QCOMPARE(TAppConfig::writeRegInteger(RootKey::CurrentUser, path, 7), reachable);

        QCOMPARE(QFile::exists(storeFile()), reachable);
        // The 42 is a marker: a failed read must return false and leave the destination as it was.
        qint32 dest = 42;
        QCOMPARE(TAppConfig::readRegIntegerTo(RootKey::CurrentUser, path, dest), reachable);
        QCOMPARE(dest, reachable ? 7 : 42);
        if (reachable)
            QCOMPARE(rawValue(storeKey), storedNumber(7));
    }

    void valuesKeepTheirKinds() {
        const QString textPath = TAppConfig::getKeyPath() + QStringLiteral("UpdateServer");
        const QString numberPath = TAppConfig::getKeyPath() + flagName;
        QVERIFY(TAppConfig::writeRegValue(RootKey::CurrentUser, textPath, "http://updates.example",
                                          ValueKind::String));
        QVERIFY(TAppConfig::writeRegInteger(RootKey::CurrentUser, numberPath, 1));

        // Others read the text as a plain string.
        QCOMPARE(rawValue(QStringLiteral("UpdateServer")),
                 QVariant(QStringLiteral("http://updates.example")));
        QCOMPARE(TAppConfig::readRegValue(RootKey::CurrentUser, textPath, ValueKind::String),
                 std::optional<QByteArray>("http://updates.example"));
        // A number is handed over as four bytes, lowest first. The explicit length is needed
        // because a QByteArray made from the bare literal would stop at the first zero byte.
        QCOMPARE(TAppConfig::readRegValue(RootKey::CurrentUser, numberPath, ValueKind::DWord),
                 std::optional<QByteArray>(QByteArray("\x01\x00\x00\x00", 4)));

        // Asking for the wrong kind yields no value at all; neither text nor number is converted
        // to the other.
        QVERIFY(!TAppConfig::readRegValue(RootKey::CurrentUser, textPath, ValueKind::DWord));
        QVERIFY(!TAppConfig::readRegValue(RootKey::CurrentUser, numberPath, ValueKind::String));
        qint32 dest = 42;
        QVERIFY(!TAppConfig::readRegIntegerTo(RootKey::CurrentUser, textPath, dest));
        QCOMPARE(dest, 42);
        // This reader has no way to report failure, so a text reads as 0, the same as a stored
        // zero.
        QCOMPARE(TAppConfig::readRegInteger(RootKey::CurrentUser, textPath), 0);
    }

    void unrepresentableValuesAreNotWritten_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");

        // A DWord is exactly four bytes: shorter data is not padded and longer data is not cut.
        QTest::newRow("number of 3 bytes") << QByteArray(3, '\1') << int(ValueKind::DWord);
        QTest::newRow("number of 8 bytes") << QByteArray(8, '\1') << int(ValueKind::DWord);
#ifndef Q_OS_WIN
        // It could not be told apart from a number afterwards.
        QTest::newRow("text in the number notation")
            << QByteArray("dword:00000001") << int(ValueKind::String);
#endif
    }

    void unrepresentableValuesAreNotWritten() {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        const QString path = TAppConfig::getKeyPath() + flagName;
        QVERIFY(!TAppConfig::writeRegValue(RootKey::CurrentUser, path, data, ValueKind(kind)));
        // The refusal must come before the store is touched, so not even an empty file may appear.
        QVERIFY(!QFile::exists(storeFile()));
        QVERIFY(!TAppConfig::readBool(flagName));
    }

    void failuresAreSwallowed() {
        // The store's folder cannot be created below a plain file.
        const QString blocker = location->filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Overrides the path set by init for this test alone; the next init sets it again.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker);

        QVERIFY(!TAppConfig::writeRegInteger(RootKey::CurrentUser,
                                             TAppConfig::getKeyPath() + flagName, 1));
        // writeBool gives the caller no result to check, so the test is that it returns normally
        // and the flag still reads as false.
        TAppConfig::writeBool(flagName, true);
        QVERIFY(!TAppConfig::readBool(flagName));
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(AppConfigTest)
#include "tst_appconfig.moc"
