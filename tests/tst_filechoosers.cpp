// The picture and PDF save dialogs as the user meets them: a name typed
// without an extension gets the one the chosen type calls for, as the
// layout's save dialog adds ".qvfield"; one typed with a picture's
// extension is written in that format.

#include "editing/dialogs/FileChoosers.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next file dialog: picks the type at filterIndex, types name
// and accepts.
void answerNextDialog(int filterIndex, const QString& name) {
    QTimer::singleShot(0, [filterIndex, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types != nullptr && edit != nullptr);
        // As a pick with the mouse or keys does.
        types->setCurrentIndex(filterIndex);
        Q_EMIT types->activated(filterIndex);
        Q_EMIT types->textActivated(types->currentText());
        edit->setText(name);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

class FileChoosersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureNamesGetTheirExtension_data();
    void pictureNamesGetTheirExtension();
    void pdfNamesGetTheirExtension_data();
    void pdfNamesGetTheirExtension();
};

void FileChoosersTest::pictureNamesGetTheirExtension_data() {
    QTest::addColumn<int>("filter"); // JPEG, PNG, all files
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("png");

    QTest::newRow("JPEG, no extension") << 0 << "cup_A3_metres"
                                        << "cup_A3_metres.jpg" << false;
    QTest::newRow("PNG, no extension") << 1 << "cup_A3_metres"
                                       << "cup_A3_metres.png" << true;
    QTest::newRow("all files, no extension") << 2 << "cup"
                                             << "cup" << false;
    QTest::newRow("JPEG, its own extension") << 0 << "Кубок.JPEG"
                                             << "Кубок.JPEG" << false;
    QTest::newRow("JPEG chosen, a PNG name") << 0 << "cup.png"
                                             << "cup.png" << true;
    QTest::newRow("all files, a PNG name") << 2 << "cup.png"
                                           << "cup.png" << true;
    QTest::newRow("another extension stays") << 0 << "cup.v2"
                                             << "cup.v2" << false;
}

void FileChoosersTest::pictureNamesGetTheirExtension() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, png);
    const QTemporaryDir folder;
    answerNextDialog(filter, folder.filePath(typed));
    const std::optional<SheetFileChoice> choice =
        FileChoosers::askExportFile(nullptr, QStringLiteral("Field.jpg"));
    QVERIFY(choice.has_value());
    QCOMPARE(QFileInfo(choice->path).fileName(), written);
    QCOMPARE(choice->format == SheetFileFormat::Png, png);
}

void FileChoosersTest::pdfNamesGetTheirExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "cup_A3_metres"
                                  << "cup_A3_metres.pdf";
    QTest::newRow("its own extension") << "cup.PDF"
                                       << "cup.PDF";
}

void FileChoosersTest::pdfNamesGetTheirExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QTemporaryDir folder;
    // A3 with the set-up pages.
    answerNextDialog(4, folder.filePath(typed));
    const std::optional<SheetPdfChoice> choice =
        FileChoosers::askPdfFile(nullptr, QStringLiteral("Field.pdf"));
    QVERIFY(choice.has_value());
    QCOMPARE(QFileInfo(choice->path).fileName(), written);
    QCOMPARE(choice->paper, SheetPaper::A3);
    QVERIFY(choice->withCrewPages);
    QVERIFY(!choice->withPlayersPage);
}

QTEST_MAIN(FileChoosersTest)
#include "tst_filechoosers.moc"
