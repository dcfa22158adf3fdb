// The picture and PDF save dialogs as the user meets them: a name typed
// without an extension gets the one the chosen type calls for, as the
// layout's save dialog adds ".qvfield"; one typed with a picture's
// extension is written in that format.

#include "editing/dialogs/FileChoosers.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next file dialog: picks the type at filterIndex, types name
// and accepts.
void answerNextDialog(int filterIndex, const QString& name) {
    // The zero timeout fires inside the nested event loop that the modal dialog runs, so this has
    // to be called before the chooser, which blocks until the dialog closes. The index and name
    // are captured by value because the function has returned by then.
    QTimer::singleShot(0, [filterIndex, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        // These are the object names Qt's own file dialog gives its type list and name box. A
        // platform's native dialog has no such children.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types != nullptr && edit != nullptr);
        // As a pick with the mouse or keys does.
        types->setCurrentIndex(filterIndex);
        // setCurrentIndex alone does not emit activated or textActivated, which Qt keeps for a
        // user's own choice, so both are emitted by hand.
        Q_EMIT types->activated(filterIndex);
        Q_EMIT types->textActivated(types->currentText());
        edit->setText(name);
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Answers the eye height's question once it is asked, after the file
// dialog: picks the posture at index (0 standing, 1 kneeling, 2 lying), or
// cancels for -1.
void answerEyeHeight(int posture) {
    // A repeating timer instead of a single shot: while the file dialog is still the active modal
    // widget the cast gives null, and the tick returns to try again 10 ms later.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, posture] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Stopped before the dialog is answered, so that no further tick can answer a second one.
        // The timer has no parent and is still inside its own signal here, hence deleteLater
        // instead of delete.
        poll->stop();
        poll->deleteLater();
        if (posture < 0) {
            dialog->reject();
            return;
        }
        // The posture is turned into the item's text, since a QInputDialog with a list is set by
        // text: index 2 picks the third item, "лёжа (0,4 м)". An index past the list would stop
        // the test in at().
        dialog->setTextValue(dialog->comboBoxItems().at(posture));
        dialog->accept();
    });
    poll->start();
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data has
// added, and once in all where there is none.
class FileChoosersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureNamesGetTheirExtension_data();
    void pictureNamesGetTheirExtension();
    void pdfNamesGetTheirExtension_data();
    void pdfNamesGetTheirExtension();
    void pdfTypesChooseThePages_data();
    void pdfTypesChooseThePages();
    void kneelingIsOfferedFirst();
    void cancelledEyeHeightCancelsThePdf();
};

void FileChoosersTest::pictureNamesGetTheirExtension_data() {
    QTest::addColumn<int>("filter"); // JPEG, PNG, all files
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // False only says that the format is something other than PNG; the test does not ask which.
    QTest::addColumn<bool>("png");

    QTest::newRow("JPEG, no extension") << 0 << "cup_A3_metres"
                                        << "cup_A3_metres.jpg" << false;
    QTest::newRow("PNG, no extension") << 1 << "cup_A3_metres"
                                       << "cup_A3_metres.png" << true;
    // This type calls for no extension of its own, so the bare name has to come back as typed.
    QTest::newRow("all files, no extension") << 2 << "cup"
                                             << "cup" << false;
    // The extension is recognised whatever its case and is kept as typed, not turned into ".jpg"
    // or followed by a second one. The Cyrillic stem has to come through unchanged too.
    QTest::newRow("JPEG, its own extension") << 0 << "Кубок.JPEG"
                                             << "Кубок.JPEG" << false;
    // A known extension in the name outweighs the chosen type: JPEG is picked, yet the file is a
    // PNG.
    QTest::newRow("JPEG chosen, a PNG name") << 0 << "cup.png"
                                             << "cup.png" << true;
    QTest::newRow("all files, a PNG name") << 2 << "cup.png"
                                           << "cup.png" << true;
    // "v2" names no picture format but still counts as an extension, so ".jpg" is not appended,
    // and the format does not become PNG.
    QTest::newRow("another extension stays") << 0 << "cup.v2"
                                             << "cup.v2" << false;
}

void FileChoosersTest::pictureNamesGetTheirExtension() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, png);
    // A new, empty folder for each row means no file of that name exists, so the dialog has no
    // overwriting to ask about. The full path is typed, which makes the dialog's own current
    // folder irrelevant.
    const QTemporaryDir folder;
    answerNextDialog(filter, folder.filePath(typed));
    const std::optional<SheetFileChoice> choice =
        FileChoosers::askExportFile(nullptr, QStringLiteral("Field.jpg"));
    QVERIFY(choice.has_value());
    // Only the last part of the path is compared, as the temporary folder has a different name on
    // each run.
    QCOMPARE(QFileInfo(choice->path).fileName(), written);
    QCOMPARE(choice->format == SheetFileFormat::Png, png);
}

void FileChoosersTest::pdfNamesGetTheirExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "cup_A3_metres"
                                  << "cup_A3_metres.pdf";
    // An upper-case extension is accepted as it stands; "cup.PDF.pdf" would be wrong.
    QTest::newRow("its own extension") << "cup.PDF"
                                       << "cup.PDF";
}

// Type 7 is the first of the A3 ones, as the seven A4 types take indexes 0 to 6. It has no sight
// pages, so no eye height is asked and the one queued answer is enough.
void FileChoosersTest::pdfNamesGetTheirExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QTemporaryDir folder;
    // A3 with the set-up pages.
    answerNextDialog(7, folder.filePath(typed));
    const std::optional<SheetPdfChoice> choice =
        FileChoosers::askPdfFile(nullptr, QStringLiteral("Field.pdf"));
    QVERIFY(choice.has_value());
    QCOMPARE(QFileInfo(choice->path).fileName(), written);
    QCOMPARE(choice->paper, SheetPaper::A3);
    QVERIFY(choice->withCrewPages);
    QVERIFY(!choice->withPlayersPage);
}

void FileChoosersTest::pdfTypesChooseThePages_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<bool>("withCrewPages");
    QTest::addColumn<bool>("withSightPages");
    QTest::addColumn<bool>("withPlayersPage");
    QTest::addColumn<int>("posture");
    QTest::addColumn<double>("eye");
    // A posture of -1 marks the rows where the question is not asked; the eye height expected
    // there is 1.0, the same as for kneeling. Where it is asked, 0 gives 1.7, 1 gives 1.0 and 2
    // gives 0.4.
    const struct {
        const char* name;
        SheetPaper paper;
        bool crew;
        bool sight;
        bool players;
        int posture;
        double eye;
    } rows[] = {
        {"A4, the sheet and the set-up pages", SheetPaper::A4, true, false, false, -1, 1.0},
        {"A4, the sheet, the set-up and the sight pages, standing", SheetPaper::A4, true, true,
         false, 0, 1.7},
        {"A4, the sheet and the sight pages, lying", SheetPaper::A4, false, true, false, 2, 0.4},
        {"A4, the sheet, the set-up and the players' page", SheetPaper::A4, true, false, true, -1,
         1.0},
        {"A4, the sheet and the players' page", SheetPaper::A4, false, false, true, -1, 1.0},
        {"A4, every page, lying", SheetPaper::A4, true, true, true, 2, 0.4},
        {"A4, the sheet alone", SheetPaper::A4, false, false, false, -1, 1.0},
        {"A3, the sheet and the set-up pages", SheetPaper::A3, true, false, false, -1, 1.0},
        {"A3, the sheet, the set-up and the sight pages, kneeling", SheetPaper::A3, true, true,
         false, 1, 1.0},
        {"A3, the sheet and the sight pages, standing", SheetPaper::A3, false, true, false, 0, 1.7},
        {"A3, the sheet, the set-up and the players' page", SheetPaper::A3, true, false, true, -1,
         1.0},
        {"A3, the sheet and the players' page", SheetPaper::A3, false, false, true, -1, 1.0},
        {"A3, every page, standing", SheetPaper::A3, true, true, true, 0, 1.7},
        {"A3, the sheet alone", SheetPaper::A3, false, false, false, -1, 1.0},
    };
    // The type's index is the row's place in the table, so the rows have to stay in the order of
    // the dialog's list. "A4, the sheet alone" is the seventh row and therefore tests type 6; a
    // row put in before it would shift it and those after it.
    int filter = 0;
    for (const auto& row : rows) {
        QTest::newRow(row.name) << filter++ << row.paper << row.crew << row.sight << row.players
                                << row.posture << row.eye;
    }
}

// Each file type of the PDF dialog is a paper and a choice of pages; the
// first is what the dialog offers.
void FileChoosersTest::pdfTypesChooseThePages() {
    QFETCH(int, filter);
    QFETCH(SheetPaper, paper);
    QFETCH(bool, withCrewPages);
    QFETCH(bool, withSightPages);
    QFETCH(bool, withPlayersPage);
    QFETCH(int, posture);
    QFETCH(double, eye);
    const QTemporaryDir folder;
    answerNextDialog(filter, folder.filePath(QStringLiteral("cup")));
    // Only the types with the "Обзор" pages ask it.
    if (withSightPages) {
        // Started before the chooser blocks; it ignores the file dialog and waits for the second
        // one. It must not be started for the other types: with no question to answer it would go
        // on polling and answer the input dialog of a later row.
        answerEyeHeight(posture);
    }
    const std::optional<SheetPdfChoice> choice =
        FileChoosers::askPdfFile(nullptr, QStringLiteral("Field.pdf"));
    QVERIFY(choice.has_value());
    QCOMPARE(choice->paper, paper);
    QCOMPARE(choice->withCrewPages, withCrewPages);
    QCOMPARE(choice->withSightPages, withSightPages);
    QCOMPARE(choice->withPlayersPage, withPlayersPage);
    // QCOMPARE compares doubles with a relative tolerance, so 1.7 and 0.4 need not match to the
    // last bit.
    QCOMPARE(choice->eyeHeightMetres, eye);
}

void FileChoosersTest::kneelingIsOfferedFirst() {
    QString offered;
    QStringList postures;
    // Capturing by reference is sound because askEyeHeight does not return until the dialog has
    // closed, so the locals are still alive when the lambda runs. The texts are copied out before
    // accept, while the dialog surely exists.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        offered = dialog->textValue();
        postures = dialog->comboBoxItems();
        dialog->accept();
    });
    // The dialog is accepted untouched, so the result is whatever it had preselected. The call
    // runs the lambda to its end, which is why the two checks below can read what it stored.
    QCOMPARE(FileChoosers::askEyeHeight(nullptr), std::optional<double>(1.0));
    QCOMPARE(offered, QStringLiteral("с колена (1,0 м)"));
    // The order of the list matters as well: answerEyeHeight picks by these positions, with
    // kneeling second although it is the one preselected.
    QCOMPARE(postures,
             (QStringList{QStringLiteral("стоя (1,7 м)"), QStringLiteral("с колена (1,0 м)"),
                          QStringLiteral("лёжа (0,4 м)")}));
}

// Cancelling the second question leaves no PDF to write.
void FileChoosersTest::cancelledEyeHeightCancelsThePdf() {
    const QTemporaryDir folder;
    // Type 2 is the A4 sheet with the sight pages, one of those that go on to ask the eye height.
    // The file dialog itself is accepted, so an empty result can only come from the second
    // question.
    answerNextDialog(2, folder.filePath(QStringLiteral("cup")));
    answerEyeHeight(-1);
    QVERIFY(!FileChoosers::askPdfFile(nullptr, QStringLiteral("Field.pdf")).has_value());
}

QTEST_MAIN(FileChoosersTest)
#include "tst_filechoosers.moc"
