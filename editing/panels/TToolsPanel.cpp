/*
 * Lays out a fixed-size panel of child widgets at pixel coordinates and passes their clicks and
 * edits on as the panel's own signals; it carries out no command itself. The constructor creates
 * the controls with their starting values, then buildSheetRow() adds the last row and
 * connectCommands() wires everything, so the starting values raise no panel signal. Afterwards the
 * setters bring values in from the program, and the getters read straight from the widgets, which
 * hold the only copy of the texts and the switch.
 */
#include "editing/panels/TToolsPanel.h"

#include "assets/Artwork.h"
#include "base/PixelFont.h"
#include "widgets/TPNGButton.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QColor kDarkGrey(captionGrey);
const QColor kCounterGrey(0xCF, 0xCF, 0xCF);

// Names of the image files for the button at rest and under the pointer; commandButton() loads
// both at once and keeps neither pointer.
struct CommandPictures {
    const char* normal;
    const char* hover;
};

TPNGButton* commandButton(QWidget* parent, const QString& name, const QString& text,
                          const QRect& geometry, CommandPictures pictures) {
    auto* button = new TPNGButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setGeometry(geometry);
    button->setPictures(QImage(QString::fromLatin1(pictures.normal)),
                        QImage(QString::fromLatin1(pictures.hover)));
    return button;
}

// A command shown as its bold text only, like the logo button.
TPNGButton* textButton(QWidget* parent, const QString& name, const QString& text,
                       const QRect& geometry) {
    auto* button = new TPNGButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setGeometry(geometry);
    button->setFont(arialFont(11, true));
    setTextColour(button, kDarkGrey);
    return button;
}

// The visible line is the top border from the style sheet, so it lies at the rectangle's y
// whatever the height: a rectangle at y 230 and 5 high draws its line at 230.
QFrame* horizontalLine(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setGeometry(geometry);
    line->setFrameShape(QFrame::NoFrame);
    line->setStyleSheet(QStringLiteral("QFrame { border-top: 1px solid #a0a0a0; }"));
    return line;
}

// The limit is set before the text, so a starting text longer than maxLength would be cut to it as
// well.
QLineEdit* editBox(QWidget* parent, const QString& name, const QString& text, int maxLength,
                   const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setText(text);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

TToolsPanel::TToolsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("popupPnlInside"));
    resize(panelSize);
    setFont(arialFont(11));
    // A plain child widget does not paint its own background; with auto-fill on, it is filled with
    // the palette's Window colour, set to white below.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    // A strip 6 pixels wide down the whole left edge; the other controls start at x 7 or further
    // right, so none covers it.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 6, panelSize.height());
    Panel1->setAutoFillBackground(true);
    QPalette strip = Panel1->palette();
    strip.setColor(QPalette::Window, kDarkGrey);
    Panel1->setPalette(strip);

    // The three picture buttons are stacked with gaps of 7 pixels: the first ends at 8 + 65 = 73
    // and the next starts at 80, that one ends at 145 and the last starts at 152.
    mirrorFieldBtn =
        commandButton(this, QStringLiteral("mirrorFieldBtn"),
                      QStringLiteral("Отзеркалить поле (слева - направо)"), QRect(10, 8, 225, 65),
                      {qv::art::kMirrorFieldButton, qv::art::kMirrorFieldButtonHover});
    exportFieldBtn = commandButton(
        this, QStringLiteral("exportFieldBtn"), QStringLiteral("Сохранить как изображение"),
        QRect(10, 80, 225, 65), {qv::art::kExportFieldButton, qv::art::kExportFieldButtonHover});
    clearFieldBtn = commandButton(this, QStringLiteral("clearFieldBtn"),
                                  QStringLiteral("Удалить все фигуры"), QRect(10, 152, 225, 57),
                                  {qv::art::kClearFieldButton, qv::art::kClearFieldButtonHover});

    Label1 = new QLabel(QStringLiteral("Настройки:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(18, 223, 57, 14);

    // Carries on from the heading to x 78 + 149 = 227, the right edge shared with the boxes below
    // (18 + 209).
    Bevel3 = horizontalLine(this, QStringLiteral("Bevel3"), QRect(78, 230, 149, 5));

    // These captions are real text, not placeholders: until they are replaced, eventName() and
    // eventLocation() return them.
    exportEventName =
        editBox(this, QStringLiteral("exportEventName"), QStringLiteral("Название события"),
                eventNameMaxLength, QRect(18, 242, 209, 22));
    exportEventLocation = editBox(this, QStringLiteral("exportEventLocation"),
                                  QStringLiteral("Дата (время) и место проведения"),
                                  eventLocationMaxLength, QRect(18, 267, 209, 22));

    openExportLogoImageBtn = new TPNGButton(this);
    openExportLogoImageBtn->setObjectName(QStringLiteral("openExportLogoImageBtn"));
    openExportLogoImageBtn->setText(QStringLiteral("Загрузить свой логотип (png)"));
    openExportLogoImageBtn->setToolTip(QStringLiteral("Размер логотипа должен быть 435х435 точек"));
    openExportLogoImageBtn->setGeometry(18, 292, 209, 19);
    openExportLogoImageBtn->setFont(arialFont(11, true));
    setTextColour(openExportLogoImageBtn, kDarkGrey);

    figuresHintTransperent = new QCheckBox(QStringLiteral("Прозрачный фон для имен фигур"), this);
    figuresHintTransperent->setObjectName(QStringLiteral("figuresHintTransperent"));
    figuresHintTransperent->setGeometry(18, 317, 209, 17);
    // Set before connectCommands(), so labelModeToggled is not raised, and labelsTransparent() is
    // true from the start.
    figuresHintTransperent->setChecked(true);

    FiguresCounterLbl = new QLabel(QStringLiteral(" 0"), this);
    FiguresCounterLbl->setObjectName(QStringLiteral("FiguresCounterLbl"));
    FiguresCounterLbl->setGeometry(7, 334, 23, 19);
    FiguresCounterLbl->setAlignment(Qt::AlignRight | Qt::AlignTop);
    FiguresCounterLbl->setFont(arialFont(13, true));
    setTextColour(FiguresCounterLbl, kCounterGrey);

    // The text ends at x 37 + 137 = 174, which leaves 176 to 227 in the same row for inventoryBtn.
    FiguresCounterTextLbl = new QLabel(QStringLiteral("Количество фигур на поле"), this);
    FiguresCounterTextLbl->setObjectName(QStringLiteral("FiguresCounterTextLbl"));
    FiguresCounterTextLbl->setGeometry(37, 336, 137, 14);
    setTextColour(FiguresCounterTextLbl, kCounterGrey);
    // In the free end of the counter's row, so that nothing else moves.
    inventoryBtn = textButton(this, QStringLiteral("inventoryBtn"), QStringLiteral("Состав"),
                              QRect(176, 333, 51, 20));
    inventoryBtn->setToolTip(QStringLiteral("Сколько фигур каждого вида на поле"));
    // The row has to exist before connectCommands(), which connects its two buttons.
    buildSheetRow();
    connectCommands();
}

void TToolsPanel::buildSheetRow() {
    // Under everything else, so that every earlier control keeps its place.
    sheetRowLine = horizontalLine(this, QStringLiteral("sheetRowLine"), QRect(18, 358, 209, 5));
    // The two buttons share the width of the boxes above: 18 to 119, a gap of 7, then 126 to 227.
    // They end at y 385, 7 above the panel's bottom, so another row would need a taller panelSize.
    exportPdfBtn = textButton(this, QStringLiteral("exportPdfBtn"),
                              QStringLiteral("Сохранить в PDF"), QRect(18, 363, 101, 22));
    exportPdfBtn->setToolTip(
        QStringLiteral("Лист A4 или A3, альбомный; со страницей расстановки или без неё"));
    printFieldBtn = textButton(this, QStringLiteral("printFieldBtn"), QStringLiteral("Печать"),
                               QRect(126, 363, 101, 22));
    printFieldBtn->setToolTip(QStringLiteral("Напечатать схему и расстановку для команды"));
}

void TToolsPanel::connectCommands() {
    connect(mirrorFieldBtn, &QAbstractButton::clicked, this, &TToolsPanel::mirrorClicked);
    connect(exportFieldBtn, &QAbstractButton::clicked, this, &TToolsPanel::exportClicked);
    connect(clearFieldBtn, &QAbstractButton::clicked, this, &TToolsPanel::clearClicked);
    connect(openExportLogoImageBtn, &QAbstractButton::clicked, this, &TToolsPanel::logoClicked);
    connect(exportPdfBtn, &QAbstractButton::clicked, this, &TToolsPanel::pdfClicked);
    connect(printFieldBtn, &QAbstractButton::clicked, this, &TToolsPanel::printClicked);
    connect(inventoryBtn, &QAbstractButton::clicked, this, &TToolsPanel::inventoryClicked);
    // toggled() also fires when the program changes the box, which is why setLabelsTransparent()
    // blocks the signals.
    connect(figuresHintTransperent, &QCheckBox::toggled, this, &TToolsPanel::labelModeToggled);
    // textEdited() comes from the user's typing only, while textChanged(), connected below, also
    // follows setText(). A listener that writes the text back through a setter should therefore
    // take the edited signals.
    connect(exportEventName, &QLineEdit::textEdited, this, &TToolsPanel::eventNameEdited);
    connect(exportEventLocation, &QLineEdit::textEdited, this, &TToolsPanel::eventLocationEdited);
    connect(exportEventName, &QLineEdit::textChanged, this, &TToolsPanel::eventNameChanged);
    connect(exportEventLocation, &QLineEdit::textChanged, this, &TToolsPanel::eventLocationChanged);
}

QString TToolsPanel::eventName() const {
    return exportEventName->text();
}

QString TToolsPanel::eventLocation() const {
    return exportEventLocation->text();
}

bool TToolsPanel::labelsTransparent() const {
    return figuresHintTransperent->isChecked();
}

// A differing text goes through setText(), which raises eventNameChanged but not eventNameEdited.
// The line edit cuts the text to eventNameMaxLength, so eventName() may return less than was
// passed: 50 characters come back as the first 42.
void TToolsPanel::setEventName(const QString& text) {
    // The text being typed comes back as the layout takes it: setting it
    // again would move the cursor to its end.
    if (exportEventName->text() != text) {
        exportEventName->setText(text);
    }
}

// Works as setEventName() does, with eventLocationMaxLength as the limit.
void TToolsPanel::setEventLocation(const QString& text) {
    if (exportEventLocation->text() != text) {
        exportEventLocation->setText(text);
    }
}

void TToolsPanel::setLabelsTransparent(bool transparent) {
    // Holds back toggled(), and so labelModeToggled, until the function returns; the box still
    // shows its new state.
    const QSignalBlocker quiet(figuresHintTransperent);
    figuresHintTransperent->setChecked(transparent);
}

void TToolsPanel::setFigureCount(int count) {
    // The leading space matches the starting " 0" set in the constructor.
    FiguresCounterLbl->setText(QStringLiteral(" ") + QString::number(count));
}
