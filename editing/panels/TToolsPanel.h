#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class TPNGButton;

// The drop-down panel of field-wide commands: mirroring, export, clearing,
// the export's texts and logo, the name-label switch, the figure counter
// with the way to the counts per kind, and the sheet as a PDF document or
// on paper.
class TToolsPanel : public QWidget {
    Q_OBJECT
public:
    // Taller than the classic 361 by the row of the PDF and print commands
    // under the counter.
    static constexpr QSize panelSize{240, 392};
    static constexpr int eventNameMaxLength = 42;
    static constexpr int eventLocationMaxLength = 64;

    explicit TToolsPanel(QWidget* parent = nullptr);

    QString eventName() const;
    QString eventLocation() const;
    bool labelsTransparent() const;
    // Setting a value from the program raises none of the signals below.
    void setEventName(const QString& text);
    void setEventLocation(const QString& text);
    void setLabelsTransparent(bool transparent);
    // Shows the number of figures on the field.
    void setFigureCount(int count);

Q_SIGNALS:
    void mirrorClicked();
    void exportClicked();
    void clearClicked();
    void logoClicked();
    void pdfClicked();
    void printClicked();
    void inventoryClicked();
    void labelModeToggled(bool transparent);
    // The user changed a text of the sheet.
    void eventNameEdited(const QString& text);
    void eventLocationEdited(const QString& text);
    // A text of the sheet changed, whoever changed it; after the user's
    // edit is told.
    void eventNameChanged(const QString& text);
    void eventLocationChanged(const QString& text);

private:
    void buildSheetRow();
    void connectCommands();

    QFrame* Panel1;
    TPNGButton* mirrorFieldBtn;
    TPNGButton* exportFieldBtn;
    TPNGButton* clearFieldBtn;
    QLabel* Label1;
    QFrame* Bevel3;
    QLineEdit* exportEventName;
    QLineEdit* exportEventLocation;
    TPNGButton* openExportLogoImageBtn;
    QCheckBox* figuresHintTransperent;
    QLabel* FiguresCounterLbl;
    QLabel* FiguresCounterTextLbl;
    TPNGButton* inventoryBtn;
    QFrame* sheetRowLine;
    TPNGButton* exportPdfBtn;
    TPNGButton* printFieldBtn;
};
