// The update's text processing: manifest reading, version comparison, the
// status line text, configuration, signatures and archive entry paths.

#include "BuildSettings.h"
#include "support/ZipFixture.h"
#include "update/TNewVersionInfo.h"
#include "update/UpdateArchive.h"
#include "update/UpdateConfig.h"
#include "update/UpdateSignature.h"
#include "update/UpdateSigningKey.h"
#include "update/UpdateStatusLine.h"
#include "update/VersionCompare.h"

#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Checks the text and byte handling behind an update: reading and composing manifests, comparing
// dotted version numbers, the status text, per-user settings, signatures and the placing of
// archive entries. Where a method has a partner ending in _data, the partner fills a table and the
// method runs once for each row. The settings tests share one store, which initTestCase() moves
// into a temporary folder before the other tests run. Signing keys are generated during the run,
// so no stored key is needed.
class UpdateManifestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void extractTagValue_data();
    void extractTagValue();
    void parseNewVersionInfo_data();
    void parseNewVersionInfo();
    void composedManifestReadsBack();
    void manifestBytesAreSingleByteText_data();
    void manifestBytesAreSingleByteText();
    void manifestBodyOnlyWhenItReadsBack_data();
    void manifestBodyOnlyWhenItReadsBack();

    void cutVersionPart_data();
    void cutVersionPart();
    void isNewerVersion_data();
    void isNewerVersion();
    void ownVersionIsTheCompiledInOne();

    void statusLineText_data();
    void statusLineText();

    void configDefaults();
    void configPerUserOverrides();

    void signature_data();
    void signature();
    void signingKeyReloadsFromItsText();
    void releaseSignatureBindsTheVersion_data();
    void releaseSignatureBindsTheVersion();

    void safeRelativePath_data();
    void safeRelativePath();
    void entriesLandInsideTheirFolder_data();
    void entriesLandInsideTheirFolder();

private:
    // Home of the redirected user settings. As a member it lasts until the test object is
    // destroyed, so the path given to QSettings stays valid through all the tests; its destructor
    // deletes the folder.
    QTemporaryDir settingsDir_;
};

namespace {

// Puts both texts in without escaping, so a row can plant blanks, line breaks or markup. The
// two-argument arg() fills both places in one pass, so a %2 inside the version would not be
// replaced. No signature element is written, hence the empty signature expected in the rows that
// use it.
QString manifest(const QString& version, const QString& url) {
    return QStringLiteral("<UpdateSettings><NewVersion>%1</NewVersion><NewFileUrl>%2</NewFileUrl>"
                          "</UpdateSettings>")
        .arg(version, url);
}

// Empties the user's store at whatever place QSettings::setPath() last named, so it must not run
// before initTestCase() has redirected it.
void clearUserSettings() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QString::fromUtf8(qv::settings::kSettingsOrganisation),
                    QString::fromUtf8(qv::settings::kSettingsApplication));
    store.clear();
}

} // namespace

void UpdateManifestTest::initTestCase() {
    // When initTestCase() fails, Qt Test skips the remaining test functions. Without a temporary
    // folder, none of them can therefore reach the real settings.
    QVERIFY(settingsDir_.isValid());
    // Never the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    // setPath() works for one format at a time and does not move QSettings objects that already
    // exist, so both calls belong here, ahead of the first store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
}

void UpdateManifestTest::extractTagValue_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "<a>value</a>"
                           << "value";
    // An empty element gives the same empty text as a missing tag, so a caller cannot tell the two
    // apart.
    QTest::newRow("empty content") << "<a></a>"
                                   << "";
    QTest::newRow("surrounded") << "x<a> v \n</a>y"
                                << " v \n";
    QTest::newRow("no opening tag") << "value</a>"
                                    << "";
    QTest::newRow("no closing tag") << "<a>value"
                                    << "";
    // The first closing tag in the whole text counts, not the first one after the opening tag.
    // Here it stands at 0 and the opening tag at 4, so the result is empty although a complete
    // pair follows.
    QTest::newRow("closing first") << "</a><a>value</a>"
                                   << "";
    QTest::newRow("first occurrences") << "<a>one</a><a>two</a>"
                                       << "one";
    QTest::newRow("other case") << "<A>value</A>"
                                << "";
    // Tags are matched as literal text: "<a x=" is not "<a>", so an attribute hides the element
    // just as a different case does.
    QTest::newRow("attributes") << "<a x=\"1\">value</a>"
                                << "";
    QTest::newRow("entities verbatim") << "<a>&lt;1&gt;</a>"
                                       << "&lt;1&gt;";
}

void UpdateManifestTest::extractTagValue() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(ExtractTagValue(QStringLiteral("<a>"), QStringLiteral("</a>"), source), expected);
}

void UpdateManifestTest::parseNewVersionInfo_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("signature");

    const QString url = QStringLiteral("http://h/u.zip");
    QTest::newRow("well formed") << manifest("1.2.3.5", url) << "1.2.3.5" << url << "";
    QTest::newRow("with signature")
        << "<UpdateSettings><NewVersion>2</NewVersion><NewFileUrl>u</NewFileUrl>"
           "<NewFileSignature>c2ln</NewFileSignature></UpdateSettings>"
        << "2"
        << "u"
        << "c2ln";
    QTest::newRow("declaration and enclosing element")
        << QString("<?xml version=\"1.0\"?><root>" + manifest("3.0", url) + "</root>") << "3.0"
        << url << "";
    QTest::newRow("empty body") << ""
                                << ""
                                << ""
                                << "";
    // The fields count only inside a complete section. Without its closing tag, even the finished
    // version and url elements are lost.
    QTest::newRow("section not closed")
        << "<UpdateSettings><NewVersion>1</NewVersion><NewFileUrl>u</NewFileUrl>"
        << ""
        << ""
        << "";
    // The rule of the first closing tag applies to the section too: a stray one at the very start
    // empties the result, although a whole manifest follows it.
    QTest::newRow("section closed before opened")
        << QString("</UpdateSettings>" + manifest("1", url)) << ""
        << ""
        << "";
    // Each field is looked up by itself, so a miss on the version still leaves the url filled in.
    QTest::newRow("lower-case version tag")
        << "<UpdateSettings><newversion>1</newversion><NewFileUrl>u</NewFileUrl></UpdateSettings>"
        << ""
        << "u"
        << "";
    QTest::newRow("version outside the section")
        << "<NewVersion>9</NewVersion><UpdateSettings><NewFileUrl>u</NewFileUrl></UpdateSettings>"
        << ""
        << "u"
        << "";
    QTest::newRow("two version elements")
        << "<UpdateSettings><NewVersion>1</NewVersion><NewVersion>2</NewVersion></UpdateSettings>"
        << "1"
        << ""
        << "";
    // A partly filled result is possible, so whoever uses it has to check for an empty url as well
    // as an empty version.
    QTest::newRow("version without url")
        << "<UpdateSettings><NewVersion>1.0</NewVersion></UpdateSettings>"
        << "1.0"
        << ""
        << "";
    // Nothing is trimmed here, and it matters later: CutVersionPart() skips leading spaces, but a
    // line break after the last number turns that component into -1.
    QTest::newRow("blanks and line breaks kept") << manifest(" 1.2.3.5\r\n", url) << " 1.2.3.5\r\n"
                                                 << url << "";
    QTest::newRow("CDATA not recognised")
        << manifest("<![CDATA[1.0]]>", url) << "<![CDATA[1.0]]>" << url << "";
    // 300 characters go in, the first 255 come out, and the last 45 are dropped without any sign
    // of it. The url is unaffected.
    QTest::newRow("300 characters cut to 255")
        << manifest(QString(300, u'7'), url) << QString(255, u'7') << url << "";
}

void UpdateManifestTest::parseNewVersionInfo() {
    QFETCH(QString, body);
    const TNewVersionInfo info = ParseNewVersionInfo(body);
    QTEST(info.NewVersion, "version");
    QTEST(info.NewFileUrl, "url");
    QTEST(info.NewFileSignature, "signature");
}

void UpdateManifestTest::composedManifestReadsBack() {
    TNewVersionInfo info;
    info.NewVersion = QStringLiteral("1.4.0.2");
    info.NewFileUrl = QStringLiteral("https://updates.example/q-1.4.0.2.zip");
    info.NewFileSignature = QStringLiteral("c2lnbmF0dXJl");
    // Compares the fields and not the composed text, so the layout of the manifest may change as
    // long as the parser still reads it.
    const TNewVersionInfo read = ParseNewVersionInfo(ComposeNewVersionInfo(info));
    QCOMPARE(read.NewVersion, info.NewVersion);
    QCOMPARE(read.NewFileUrl, info.NewFileUrl);
    QCOMPARE(read.NewFileSignature, info.NewFileSignature);
}

void UpdateManifestTest::manifestBytesAreSingleByteText_data() {
    QTest::addColumn<QByteArray>("version"); // the bytes between the version tags
    QTest::addColumn<QString>("expected");

    // Each byte becomes the character with the same number, as in Latin-1: 0xe9 gives U+00E9 and
    // 0xa0 gives U+00A0.
    QTest::newRow("bytes above 0x7f") << QByteArray("1.2.3.5-\xe9\xa0") << "1.2.3.5-\u00e9\u00a0";
    // The literal is split after \xfe because a hex escape takes in every hex digit that follows,
    // so the 1 of "1.0" would otherwise become part of it.
    QTest::newRow("not UTF-8 at all") << QByteArray("\xff\xfe"
                                                    "1.0\xc3")
                                      << "\u00ff\u00fe"
                                         "1.0\u00c3";
    // In UTF-8, 0xf0 announces three more bytes, which here would be the start of the closing tag.
    // Read byte by byte, the tag stays intact and is found.
    QTest::newRow("a lead byte before the closing tag") << QByteArray("2.0\xf0") << "2.0\u00f0";
    // 150 two-byte UTF-8 characters are 300 bytes; the cut counts bytes.
    QByteArray pairs;
    for (int i = 0; i < 150; ++i) {
        pairs += "\xc3\xa9";
    }
    // 255 bytes are 127 whole pairs, 254 bytes, and the first byte of the next one. The cut splits
    // a pair, and the result still has 255 characters, one for each byte.
    QTest::newRow("300 bytes of UTF-8 cut to 255 bytes")
        << pairs << QString::fromLatin1(pairs.left(255));
}

void UpdateManifestTest::manifestBytesAreSingleByteText() {
    QFETCH(QByteArray, version);
    const TNewVersionInfo info =
        ParseManifestBody("<UpdateSettings><NewVersion>" + version +
                          "</NewVersion><NewFileUrl>http://h/u.zip</NewFileUrl></UpdateSettings>");
    QTEST(info.NewVersion, "expected");
    // The replacement character is what a UTF-8 decoder leaves for bytes it cannot read, so
    // finding one would mean that the body had been decoded as UTF-8.
    QVERIFY(!info.NewVersion.contains(QChar::ReplacementCharacter));
    QCOMPARE(info.NewFileUrl, QStringLiteral("http://h/u.zip"));
}

void UpdateManifestTest::manifestBodyOnlyWhenItReadsBack_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("written");

    QTest::newRow("plain") << "1.4.0.2" << true;
    QTest::newRow("Latin-1 letter") << "1.4.0.2-\u00e9" << true;
    QTest::newRow("255 characters") << QString(255, u'7') << true;
    // U+20AC has no Latin-1 byte, so the text cannot be written one byte per character. The
    // composer returns no body instead of a changed version.
    QTest::newRow("beyond Latin-1") << "1.4.0.\u20ac" << false;
    // One character more than the reader keeps: it would come back as 255 characters, no longer
    // equal to what was put in.
    QTest::newRow("256 characters") << QString(256, u'7') << false;
    // The reader stops at the first closing tag and would give back only "1.4".
    QTest::newRow("closing tag inside") << "1.4</NewVersion>" << false;
}

void UpdateManifestTest::manifestBodyOnlyWhenItReadsBack() {
    QFETCH(QString, version);
    QFETCH(bool, written);
    TNewVersionInfo info;
    info.NewVersion = version;
    info.NewFileUrl = QStringLiteral("https://updates.example/q.zip");
    info.NewFileSignature = QStringLiteral("c2lnbmF0dXJl");
    const std::optional<QByteArray> body = ComposeManifestBody(info);
    QCOMPARE(body.has_value(), written);
    // No body is a valid outcome for the refused rows, so the optional is read only when it is
    // filled.
    if (body) {
        QCOMPARE(ParseManifestBody(*body).NewVersion, version);
    }
}

void UpdateManifestTest::cutVersionPart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("rest");

    const int minInt = std::numeric_limits<qint32>::min();
    const int maxInt = std::numeric_limits<qint32>::max();
    QTest::newRow("first of four") << "1.2.3.4" << 1 << "2.3.4";
    QTest::newRow("last one") << "12" << 12 << "";
    // -1 stands for an empty or unreadable component. It is also an ordinary value, as the row
    // with $FFFFFFFF shows, so the caller cannot tell the two apart.
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("empty component") << ".5" << -1 << "5";
    // Just one dot goes with the component taken. The ".2" left behind gives -1 on the next call
    // and leaves "2", so a double dot counts as an empty component.
    QTest::newRow("double dot keeps one") << "1..2" << 1 << ".2";
    QTest::newRow("leading zeros") << "007" << 7 << "";
    // Blanks are treated unevenly: spaces before the number are skipped, but a tab there, a space
    // after the sign or anything after the digits makes the component -1.
    QTest::newRow("leading spaces") << "  5.1" << 5 << "1";
    QTest::newRow("plus") << "+7" << 7 << "";
    QTest::newRow("minus") << "-7" << -7 << "";
    QTest::newRow("space after sign") << "- 7" << -1 << "";
    QTest::newRow("two signs") << "--7" << -1 << "";
    QTest::newRow("bare sign") << "+" << -1 << "";
    QTest::newRow("trailing blank") << "5 " << -1 << "";
    QTest::newRow("trailing line break") << "5\n" << -1 << "";
    QTest::newRow("leading tab") << "\t5" << -1 << "";
    QTest::newRow("trailing letter") << "5a" << -1 << "";
    QTest::newRow("word") << "beta" << -1 << "";
    QTest::newRow("dollar hex") << "$1F" << 31 << "";
    QTest::newRow("x hex") << "x1f" << 31 << "";
    QTest::newRow("X hex") << "X1F" << 31 << "";
    QTest::newRow("0x hex") << "0x10" << 16 << "";
    QTest::newRow("0X hex") << "0X10" << 16 << "";
    // The sign is read before the hex prefix: $10 is 16, and the minus makes it -16.
    QTest::newRow("negative hex") << "-$10" << -16 << "";
    // Hex digits fill a 32-bit pattern that is then read as signed, so $FFFFFFFF is -1 and
    // $80000000 the smallest value. Decimal numbers of that size are refused instead.
    QTest::newRow("hex all ones is a pattern") << "$FFFFFFFF" << -1 << "";
    QTest::newRow("hex high bit") << "$80000000" << minInt << "";
    // Nine digits, but only one after the leading zeros, so it fits. The limit is eight
    // significant digits; $100000000 in the next row has nine and would need 33 bits.
    QTest::newRow("hex leading zeros do not count") << "$000000001" << 1 << "";
    QTest::newRow("nine hex digits") << "$100000000" << -1 << "";
    QTest::newRow("bare dollar") << "$" << -1 << "";
    QTest::newRow("bare 0x") << "0x" << -1 << "";
    QTest::newRow("bad hex digit") << "0xG" << -1 << "";
    QTest::newRow("largest") << "2147483647" << maxInt << "";
    // A value outside the 32-bit range gives -1 and does not wrap round. The limits themselves,
    // 2147483647 and -2147483648, still pass.
    QTest::newRow("one over largest") << "2147483648" << -1 << "";
    QTest::newRow("smallest") << "-2147483648" << minInt << "";
    QTest::newRow("one under smallest") << "-2147483649" << -1 << "";
    QTest::newRow("huge") << "99999999999999999999" << -1 << "";
}

void UpdateManifestTest::cutVersionPart() {
    QFETCH(QString, text);
    QFETCH(int, value);
    // The call takes the component off text itself, so the rest can be checked only after it.
    // QFETCH made text a local copy, and the table row stays as it was.
    QCOMPARE(CutVersionPart(text), value);
    QTEST(text, "rest");
}

void UpdateManifestTest::isNewerVersion_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");

    QTest::newRow("all equal") << "1.2.3.4"
                               << "1.2.3.4" << false;
    QTest::newRow("last higher") << "1.2.3.4"
                                 << "1.2.3.5" << true;
    // The first difference decides: 4 is above 3 in the third place, and the missing fourth
    // component no longer matters.
    QTest::newRow("third higher, shorter") << "1.2.3.4"
                                           << "1.2.4" << true;
    QTest::newRow("numbers, not texts") << "1.10.0.0"
                                        << "1.9.9.9" << false;
    // A missing component counts as -1, as CutVersionPart() gives it for empty text, and -1 is
    // below the own 4.
    QTest::newRow("offered fourth missing") << "1.2.3.4"
                                            << "1.2.3" << false;
    // The same rule the other way round: the own fifth component is missing and counts as -1, so
    // an offered 0 is already higher.
    QTest::newRow("own fifth missing") << "1.2.3.4"
                                       << "1.2.3.4.0" << true;
    // A word counts as -1 too, the same as the missing fifth component on the own side, so the two
    // are equal and nothing is newer.
    QTest::newRow("non-number fifth") << "1.2.3.4"
                                      << "1.2.3.4.beta" << false;
    // The x counts as -1, below 3, and settles the comparison there; the 9 after it has no effect.
    QTest::newRow("non-number third") << "1.2.3.4"
                                      << "1.2.x.9" << false;
    QTest::newRow("leading zeros") << "1.2.3.4"
                                   << "01.02.03.05" << true;
    QTest::newRow("leading zero equal") << "1.2.3.4"
                                        << "1.2.3.04" << false;
    QTest::newRow("from nothing") << "0.0.0.0"
                                  << "0.0.0.1" << true;
    QTest::newRow("older") << "2.0.0.0"
                           << "1.9.9.9" << false;
    // The line break makes "5\n" unreadable, so -1 is compared with 4 and a real update goes
    // unnoticed.
    QTest::newRow("line break spoils last") << "1.2.3.4"
                                            << "1.2.3.5\n"
                                            << false;
    // The same line break does no harm here, since the third component, 4 against 3, has decided
    // before the last one counts.
    QTest::newRow("line break after third decides") << "1.2.3.4"
                                                    << "1.2.4.0\n"
                                                    << true;
    QTest::newRow("blanks before components") << "1.2.3.4"
                                              << " 1. 2. 3. 5" << true;
    QTest::newRow("letters in any case") << "1.2.3.4.BETA"
                                         << "1.2.3.4.beta" << false;
    QTest::newRow("same text at depth") << "1.2.rc.1"
                                        << "1.2.rc.1" << false;
    QTest::newRow("hex component") << "1.2.3.4"
                                   << "1.2.3.$5" << true;
    QTest::newRow("offered empty") << "1.2.3.4"
                                   << "" << false;
    // A minus sign is part of the number, not a separator: -5 is below 4.
    QTest::newRow("negative is lower") << "1.2.3.4"
                                       << "1.2.3.-5" << false;
}

void UpdateManifestTest::isNewerVersion() {
    QFETCH(QString, own);
    QFETCH(QString, offered);
    QTEST(IsNewerVersion(own, offered), "newer");
}

void UpdateManifestTest::ownVersionIsTheCompiledInOne() {
    const QString compiledIn = QString::fromUtf8(qv::settings::kVersionText);
    QCOMPARE(ReadOwnVersion(), compiledIn.isEmpty() ? QStringLiteral("0.0.0.0") : compiledIn);
}

void UpdateManifestTest::statusLineText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    QTest::newRow("old copy removed") << "Старый файл удален"
                                      << "Обновление: Старый файл удален";
    QTest::newRow("checking") << "Проверяется наличие обновления.."
                              << "Обновление: Проверяется наличие обновления..";
    QTest::newRow("no network")
        << "Ошибка подключения к интернету для получения обновлений"
        << "Обновление: Ошибка подключения к интернету для получения обновлений";
    // The prefix goes in front whatever the message starts with, so here the word appears twice.
    QTest::newRow("restart needed")
        << "Обновление прошло успешно. Требуется перезапуск"
        << "Обновление: Обновление прошло успешно. Требуется перезапуск";
    const QString longVersion(255, u'9');
    const QString shown = QStringLiteral("Обновление: Версия в интернете: ") + longVersion;
    // The limit covers the whole line. The prefix takes 12 characters and the words before the
    // number 20, so 223 of the 255 nines remain.
    QTest::newRow("255-character version")
        << QString("Версия в интернете: " + longVersion) << shown.left(255);
}

void UpdateManifestTest::statusLineText() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    const QString text = updateStatusLineText(message);
    QCOMPARE(text, expected);
    QVERIFY(text.size() <= 255);
}

void UpdateManifestTest::configDefaults() {
    // Anything left in the store would override the compiled-in values that this test expects.
    clearUserSettings();
    const UpdateConfig config = UpdateConfig::load();
    QCOMPARE(config.updateServer(), QString::fromUtf8(qv::settings::kUpdateServer));
    QCOMPARE(config.probeUrl(), QString::fromUtf8(qv::settings::kProbeUrl));
    QCOMPARE(config.publicKey(), QByteArray(qv::settings::kUpdatePublicKey));
    // Joins the two parts plainly, so the expectation holds only while the compiled-in server
    // address has no slash at its end.
    QCOMPARE(config.manifestUrl(),
             QString::fromUtf8(qv::settings::kUpdateServer) +
                 QStringLiteral("/software-updates/quorvane/LastVersion.xml"));
}

void UpdateManifestTest::configPerUserOverrides() {
    clearUserSettings();
    {
        // The inner block destroys this writer before load() runs, so its values have reached the
        // store by then.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                        QString::fromUtf8(qv::settings::kSettingsOrganisation),
                        QString::fromUtf8(qv::settings::kSettingsApplication));
        // The slash at the end is deliberate: the manifest address below must still have a single
        // slash between host and path.
        store.setValue(QStringLiteral("UpdateServer"), QStringLiteral("https://mirror.example/"));
        store.setValue(QStringLiteral("ProbeUrl"), QStringLiteral("http://probe.example/ok.txt"));
        store.setValue(QStringLiteral("ShowStartHelp"), true);
    }
    const UpdateConfig config = UpdateConfig::load();
    QCOMPARE(config.manifestUrl(),
             QStringLiteral("https://mirror.example/software-updates/quorvane/LastVersion.xml"));
    QCOMPARE(config.probeUrl(), QStringLiteral("http://probe.example/ok.txt"));
    // The signing key is not a user's to change.
    QCOMPARE(config.publicKey(), QByteArray(qv::settings::kUpdatePublicKey));
    // A failed check above returns before this line, which is why both settings tests also clear
    // the store at their start.
    clearUserSettings();
}

void UpdateManifestTest::signature_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<bool>("valid");

    const UpdateSigningKey maker = UpdateSigningKey::generate();
    // A second, unrelated pair, used from both sides: its public key must reject the maker's
    // signature, and the maker's key must reject its signature.
    const UpdateSigningKey stranger = UpdateSigningKey::generate();
    const QByteArray archive("PK\x03\x04 archive bytes", 20);
    const QByteArray signature = maker.signBase64(archive);

    QTest::newRow("maker's signature") << archive << signature << maker.publicKeyBase64() << true;
    // Blanks around the signature are ignored. This matters because the manifest reader passes on
    // the text between the tags untrimmed.
    QTest::newRow("with blanks around")
        << archive << QByteArray(" " + signature + "\n") << maker.publicKeyBase64() << true;
    QTest::newRow("other key") << archive << signature << stranger.publicKeyBase64() << false;
    QTest::newRow("stranger's signature")
        << archive << stranger.signBase64(archive) << maker.publicKeyBase64() << false;
    QTest::newRow("changed archive")
        << QByteArray(archive + "!") << signature << maker.publicKeyBase64() << false;
    QTest::newRow("no signature") << archive << QByteArray() << maker.publicKeyBase64() << false;
    QTest::newRow("not base64") << archive << QByteArray("@@@@") << maker.publicKeyBase64()
                                << false;
    // The 40 characters left are still proper base64 text, so it is the missing rest, not the
    // alphabet, that has to make the check fail.
    QTest::newRow("short signature")
        << archive << signature.left(40) << maker.publicKeyBase64() << false;
    // A missing key refuses the signature; it does not switch the check off.
    QTest::newRow("no key") << archive << signature << QByteArray() << false;
}

void UpdateManifestTest::signature() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, publicKey);
    QTEST(UpdateSignature::verify(data, signature, publicKey), "valid");
}

void UpdateManifestTest::signingKeyReloadsFromItsText() {
    const UpdateSigningKey key = UpdateSigningKey::generate();
    // The secret text alone is enough to rebuild the pair, so the public key need not be stored
    // beside it.
    const std::optional<UpdateSigningKey> reloaded =
        UpdateSigningKey::fromBase64(key.secretKeyBase64());
    QVERIFY(reloaded.has_value());
    QCOMPARE(reloaded->publicKeyBase64(), key.publicKeyBase64());
    // Signs with the reloaded key but verifies with the first one's public key, which works only
    // if both are the same pair.
    QVERIFY(UpdateSignature::verify("data", reloaded->signBase64("data"), key.publicKeyBase64()));
    // Text that is no key gives an empty optional at once, not a key object that fails later when
    // it signs.
    QVERIFY(!UpdateSigningKey::fromBase64("bm90IGEga2V5").has_value());
}

void UpdateManifestTest::releaseSignatureBindsTheVersion_data() {
    QTest::addColumn<QString>("offeredVersion");
    QTest::addColumn<QByteArray>("offeredArchive");
    QTest::addColumn<bool>("valid");

    const QByteArray archive("PK\x03\x04 release 1.2.3.5");
    QTest::newRow("as signed") << "1.2.3.5" << archive << true;
    QTest::newRow("another version") << "1.2.3.6" << archive << false;
    QTest::newRow("version with a byte more") << "1.2.3.50" << archive << false;
    QTest::newRow("version with a byte less") << "1.2.3." << archive << false;
    QTest::newRow("version moved into the archive")
        << "1.2.3." << QByteArray("5" + archive) << false;
    QTest::newRow("other archive") << "1.2.3.5" << QByteArray(archive + "!") << false;
    QTest::newRow("version beyond Latin-1") << "1.2.3.\u20ac" << archive << false;
}

void UpdateManifestTest::releaseSignatureBindsTheVersion() {
    QFETCH(QString, offeredVersion);
    QFETCH(QByteArray, offeredArchive);
    const UpdateSigningKey maker = UpdateSigningKey::generate();
    // Has to match the archive in the data method byte for byte, or the row "as signed" would
    // fail. What is signed stays the same for every row; only the offer changes.
    const QByteArray archive("PK\x03\x04 release 1.2.3.5");
    const std::optional<QByteArray> signature =
        maker.signReleaseBase64(QStringLiteral("1.2.3.5"), archive);
    // Guards the dereference below, since signing returns an empty optional for a version it
    // cannot write.
    QVERIFY(signature.has_value());
    QTEST(UpdateSignature::verifyRelease(offeredVersion, offeredArchive, *signature,
                                         maker.publicKeyBase64()),
          "valid");
    // A signature of the bare archive, as older releases had, binds nothing.
    QVERIFY(!UpdateSignature::verifyRelease(
        offeredVersion, offeredArchive, maker.signBase64(offeredArchive), maker.publicKeyBase64()));
    // The signing side refuses the same kind of version that verifyRelease() turns down, so no
    // release can be signed that could not be verified.
    QVERIFY(!maker.signReleaseBase64(QStringLiteral("1.2.3.\u20ac"), archive).has_value());
}

void UpdateManifestTest::safeRelativePath_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("top level") << "quorvane"
                               << "quorvane";
    QTest::newRow("nested") << "data/figures/a.png"
                            << "data/figures/a.png";
    QTest::newRow("backslashes") << "data\\a.png"
                                 << "data/a.png";
    QTest::newRow("folder entry") << "data/"
                                  << "data";
    QTest::newRow("dot parts") << "./data/./a"
                               << "data/a";
    // A drive letter without a slash after it makes no absolute path: the prefix is dropped and
    // the rest kept. With a slash, as in the drive rows below, the entry is refused.
    QTest::newRow("relative drive prefix") << "C:data\\a"
                                           << "data/a";
    // Two dots count as a climb only when they are a whole part of the path.
    QTest::newRow("dot-dot inside a name") << "a..b/c"
                                           << "a..b/c";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("absolute with backslash") << "\\windows\\x"
                                             << "";
    QTest::newRow("drive absolute") << "C:\\windows\\x"
                                    << "";
    QTest::newRow("drive absolute slash") << "d:/x"
                                          << "";
    QTest::newRow("climbs") << "../x"
                            << "";
    QTest::newRow("climbs later") << "data/../../x"
                                  << "";
    // Resolved, this would stay inside the folder as "x", yet it is refused: a part of two dots is
    // enough, wherever the path would end up. Backslashes separate parts just as slashes do.
    QTest::newRow("climbs with backslash") << "data\\..\\x"
                                           << "";
    // Once the prefix is gone, "..\x" remains, so the climb has to be looked for after the drive
    // letter is removed.
    QTest::newRow("climbs after drive") << "C:..\\x"
                                        << "";
    // Without its dot part nothing is left to name a file, so this counts as a refusal too.
    QTest::newRow("nothing") << "./"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void UpdateManifestTest::safeRelativePath() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // A refusal is an empty optional, which value_or() turns into the empty text of the table. A
    // returned empty path would look the same here.
    QCOMPARE(UpdateArchive::safeRelativePath(stored).value_or(QString()), expected);
}

void UpdateManifestTest::entriesLandInsideTheirFolder_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("landed"); // relative to the folder

    // Qt takes a path that starts with a colon for a resource, and a resource
    // path counts as absolute: joined to the folder, such a name would stay
    // as it is and be made beside the working folder instead.
    QTest::newRow("colon first") << ":share/a.txt"
                                 << ":share/a.txt";
    QTest::newRow("colon slash") << ":/share/a.txt"
                                 << ":/share/a.txt";
    // Dropping the drive prefix uncovers a second colon, so the name starts with one only after it
    // has been cleaned.
    QTest::newRow("colon after a drive prefix") << "C::x"
                                                << ":x";
    QTest::newRow("plain") << "data/a.txt"
                           << "data/a.txt";
}

void UpdateManifestTest::entriesLandInsideTheirFolder() {
    QFETCH(QString, stored);
    QFETCH(QString, landed);
    QTemporaryDir folder;
    // Becomes the working folder during the test. An entry that Qt resolves against the working
    // folder instead of the target would show up here, where nothing else is written.
    QTemporaryDir elsewhere;
    QVERIFY(folder.isValid() && elsewhere.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Also runs when a failed check returns early. Being declared after both folders, it is
    // destroyed before them, so the process has left the working folder by the time that folder is
    // deleted.
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    const UpdateArchive archive(ZipFixture::build({{stored, "content"}}));
    archive.verifySafe(1 << 20);
    archive.extractTo(folder.path(), {});
    // The file must not merely exist in the right place: nothing may have been made beside it
    // either.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // Joined as plain text on purpose: QDir::filePath() would return a name starting with a colon
    // unchanged, because it counts as absolute, and the test would look in the wrong place.
    QFile file(folder.path() + u'/' + landed);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(landed));
    QCOMPARE(file.readAll(), QByteArray("content"));
}

QTEST_GUILESS_MAIN(UpdateManifestTest)
#include "tst_updatemanifest.moc"
