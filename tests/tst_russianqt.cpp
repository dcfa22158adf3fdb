// Qt's own dialogs speak Russian, like the rest of the program.
#include "app/RussianQtTexts.h"
#include "editing/dialogs/FileChoosers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class RussianQtTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other tests: the texts have to be installed in the application before a
    // dialog asks for its button captions.
    void initTestCase() { QVERIFY(RussianQtTexts::install(*qApp)); }
    void fileDialogButtonsAreRussian();
    void overwriteQuestionIsRussian();
};

void RussianQtTest::fileDialogButtonsAreRussian() {
    // The export's own dialog, caught while it is open.
    QStringList buttons;
    // Queued before the call below, which blocks in the dialog's own event loop; that loop runs
    // this.
    QTimer::singleShot(0, [&buttons] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        for (const QPushButton* button :
             dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
            // The ampersand only marks the shortcut letter, so it is dropped before comparing.
            buttons.append(button->text().remove(QLatin1Char('&')));
        }
        dialog->reject();
    });
    // Rejecting the dialog comes back as no chosen file.
    QVERIFY(!FileChoosers::askExportFile(nullptr).has_value());
    // Button order differs between platforms; sorted, «Отмена» comes first.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Отмена"), QStringLiteral("Сохранить")}));
}

void RussianQtTest::overwriteQuestionIsRussian() {
    // A text without a translation comes back in English, which lacks the word sought.
    const QString asked = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    QVERIFY2(asked.contains(QStringLiteral("существует")), qPrintable(asked));
}

QTEST_MAIN(RussianQtTest)
#include "tst_russianqt.moc"
