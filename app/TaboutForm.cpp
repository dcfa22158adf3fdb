/*
 * Builds the fixed-size about dialog from the texts in the build settings, with its parts placed
 * at pixel positions. The constructor sets font and palette first, because the create methods
 * measure texts with that font, then makes the parts from top to bottom. FormCreate comes last, as
 * it fills the version label that createVersion leaves empty. Widgets belong to their parents, so
 * nothing is deleted by hand.
 */
#include "app/TaboutForm.h"

#include "BuildSettings.h"
#include "app/WindowFrameRules.h"
#include "assets/Artwork.h"
#include "base/PixelFont.h"
#include "base/utilsUnit.h"
#include "widgets/TClickLabel.h"
#include "widgets/WidgetColours.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The bottom strip is placed from these sizes: its top is at 311 - 41 = 270, and the block with
// the button starts at 436 - 99 = 337. The other positions are plain numbers and do not follow a
// change here.
constexpr QSize clientSize{436, 311};
constexpr int bottomStripHeight = 41;
constexpr int okBlockWidth = 99;
// The right-aligned captions end here, just left of their fields.
constexpr int captionRightEdge = 177;
// Leaves 7 pixels after captionRightEdge.
constexpr int fieldLeft = 184;
constexpr int testerLineHeight = 11;

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

// A label sized to its text at the given place.
QLabel* autoSizedLabel(QWidget* parent, const char* name, const QString& text, QPoint place) {
    QLabel* result = label(parent, name, text);
    result->move(place);
    // Measures the text of this moment only; whoever changes the text later must call adjustSize
    // again, as FormCreate does.
    result->adjustSize();
    return result;
}

// Right-aligned text keeps its right edge; a text wider than its design
// width grows to the left instead of being cut off.
void placeRightAnchored(QLabel* label, const QRect& design) {
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // With a design of x 120 and width 61, a text that needs 70 starts at 120 + 61 - 70 = 111 and
    // still ends at 181.
    const int width = qMax(design.width(), label->sizeHint().width());
    label->setGeometry(design.x() + design.width() - width, design.y(), width, design.height());
}

// Only the right edge and the top are firm. A caption designed at x 141 has 177 - 141 = 36 pixels;
// one that needs 40 starts at 137 instead.
void placeCaption(QWidget* parent, const char* name, const QString& text, QPoint designPlace) {
    QLabel* caption = label(parent, name, text);
    placeRightAnchored(caption,
                       QRect(designPlace.x(), designPlace.y(), captionRightEdge - designPlace.x(),
                             caption->sizeHint().height()));
}

QLineEdit* readOnlyField(QWidget* parent, const char* name, const QString& text, int top,
                         bool bold) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    // Read-only text in a line edit can still be selected and copied.
    field->setReadOnly(true);
    field->setFrame(false);
    field->setGeometry(fieldLeft, top, 193, 21);
    // A copy of the parent's font, so the weight changes for this field alone.
    QFont fieldFont = parent->font();
    fieldFont.setBold(bold);
    field->setFont(fieldFont);
    // A line edit created with a text has its cursor at the end and would show the tail of a text
    // too long for it; this shows the beginning.
    field->setCursorPosition(0);
    return field;
}

QString testerLines() {
    // Turns "A;B;C" into three lines. Spaces around a semicolon are kept, and a semicolon at the
    // end adds an empty line.
    return QString::fromUtf8(qv::settings::kTesters)
        .split(QLatin1Char(';'))
        .join(QLatin1Char('\n'));
}

} // namespace

TaboutForm::TaboutForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("aboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(QIcon(QString::fromLatin1(qv::art::kAboutIcon)));
    setFixedSize(clientSize);
    // Must come before the create methods: the labels inherit this font, and their sizes are taken
    // while they are being made.
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    createProductName();
    createVersion();
    createPeople();
    createBottomStrip();
    FormCreate();
}

// The name is two labels with their own size and colour that read as one word: the first ends at
// 120 + 61 = 181, the second starts at 184.
void TaboutForm::createProductName() {
    QLabel* first =
        label(this, "productNameFirstLbl", QString::fromUtf8(qv::settings::kProductNameFirst));
    // Set before the placing, which measures the text in this font.
    first->setFont(arialFont(44, true));
    placeRightAnchored(first, QRect(120, 56, 61, 51));
    setTextColour(first, QColor(inactiveCaptionColor));

    QLabel* rest =
        label(this, "productNameRestLbl", QString::fromUtf8(qv::settings::kProductNameRest));
    rest->setGeometry(184, 40, 129, 64);
    rest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rest->setFont(arialFont(55, true));
    setTextColour(rest, QColor(activeCaptionColor));
}

void TaboutForm::createVersion() {
    QLabel* caption = autoSizedLabel(this, "verCaptionLbl", QStringLiteral("ver."), {312, 48});
    setTextColour(caption, QColor(inactiveCaptionColor));
    // The caption's substitute font may be wider than the original: the
    // version keeps a small gap after it rather than overlapping it.
    const int versionLeft = std::max(328, caption->geometry().right() + 3);
    // A caption 20 pixels wide has its right() at 331, which puts the version at 334; up to a
    // width of 14 it stays at 328. The text is still empty here and comes from FormCreate.
    verLbl = autoSizedLabel(this, "verLbl", QString(), {versionLeft, 48});
    setTextColour(verLbl, QColor(inactiveCaptionColor));
}

// Three rows 24 pixels apart, at 120, 144 and 168; each caption shares its top with its field.
void TaboutForm::createPeople() {
    placeCaption(this, "authorCaptionLbl", QStringLiteral("Автор:"), {141, 120});
    readOnlyField(this, "authorField", QString::fromUtf8(qv::settings::kAuthorName), 120, true);
    placeCaption(this, "supportCaptionLbl", QStringLiteral("Поддержка:"), {113, 144});
    readOnlyField(this, "supportField", QString::fromUtf8(qv::settings::kSupportContact), 144,
                  false);
    placeCaption(this, "testersCaptionLbl", QStringLiteral("Тестеры:"), {127, 168});

    auto* testers = new QTextEdit(this);
    testers->setObjectName(QStringLiteral("testersMemo"));
    testers->setPlainText(testerLines());
    testers->setReadOnly(true);
    testers->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, lines beyond the height of the box are not indicated in any way,
    // so the list has to fit.
    testers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    testers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Eight lines of 11 take 88 of the 89 pixels. Qt's default margin of 4 at top and bottom would
    // raise that to 96 and cut the last name.
    testers->document()->setDocumentMargin(0);
    // Eight names in 89 pixels: lines 11 pixels apart, as tight as the
    // 11-pixel font allows, whatever the substitute font's own spacing.
    QTextCursor all(testers->document());
    // The format is merged into the blocks that exist now, so the text has to be set before this.
    all.select(QTextCursor::Document);
    QTextBlockFormat tight;
    tight.setLineHeight(testerLineHeight, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(tight);
    testers->setGeometry(fieldLeft, 168, 193, 89);
}

void TaboutForm::createBottomStrip() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("bottomPnl"));
    strip->setGeometry(0, clientSize.height() - bottomStripHeight, clientSize.width(),
                       bottomStripHeight);
    strip->setAutoFillBackground(true);

    QLabel* linkIcon = label(strip, "linkIcon", QString());
    linkIcon->setGeometry(13, 14, 16, 16);
    linkIcon->setPixmap(QPixmap(QString::fromLatin1(qv::art::kLinkIcon)));

    homeLinkLbl = new TClickLabel(QString::fromUtf8(qv::settings::kAuthorUrl), strip);
    homeLinkLbl->setObjectName(QStringLiteral("homeLinkLbl"));
    // Starts from the dialog's own font, so the link differs from the other texts only by its
    // underline and colour.
    QFont underlined = font();
    underlined.setUnderline(true);
    homeLinkLbl->setFont(underlined);
    setTextColour(homeLinkLbl, palette().color(QPalette::Highlight));
    homeLinkLbl->setCursor(Qt::PointingHandCursor);
    homeLinkLbl->move(34, 16);
    // After the font and the text are set, as the label's size, and with it the area that takes
    // clicks, depends on both.
    homeLinkLbl->adjustSize();
    connect(homeLinkLbl, &TClickLabel::clicked, this, &TaboutForm::homeLinkLblClick);

    auto* okBlock = new QWidget(strip);
    okBlock->setObjectName(QStringLiteral("okPnl"));
    okBlock->setGeometry(clientSize.width() - okBlockWidth, 0, okBlockWidth, bottomStripHeight);
    okBtn = new QPushButton(QStringLiteral("&Ok"), okBlock);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    // Relative to the block: in the dialog the button spans 351 to 426 across and 278 to 303 down,
    // 10 pixels from the right edge and 8 from the bottom.
    okBtn->setGeometry(14, 8, 75, 25);
    // Makes Enter press this button from elsewhere in the dialog too.
    okBtn->setDefault(true);
    okBtn->setFocus();
    connect(okBtn, &QPushButton::clicked, this, &TaboutForm::okBtnClick);
}

void TaboutForm::FormCreate() {
    verLbl->setText(getVersionText());
    // The label was sized for an empty text, so without this the version would be cut off.
    verLbl->adjustSize();
}

void TaboutForm::homeLinkLblClick() {
    openAuthorPage();
}

void TaboutForm::okBtnClick() {
    // Hides the dialog without deleting it, as WA_DeleteOnClose is not set here; StartUp keeps the
    // object until shutdown, so it can be shown again.
    close();
}

void TaboutForm::showEvent(QShowEvent* event) {
    // Runs at each show, so a place the user dragged the window to is not kept after closing. The
    // centre is that of the whole primary screen, panels included; without a screen the position
    // is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(WindowFrameRules::centredTopLeft(frameGeometry().size(), screen->geometry()));
    QDialog::showEvent(event);
}
