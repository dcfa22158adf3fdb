// Mirroring the left half of the layout onto the right half.
#include "app/mainUnit.h"

#include "app/AppError.h"
#include "editing/MirrorMath.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"

#include <QCoreApplication>

namespace {

// The one kind whose copy is turned by a different rule; the comparison with it is passed to
// turnForCopy.
const QString kElbowCode = QStringLiteral("E");

// Re-enables the window however mirroring ends.
class DisabledWindow {
public:
    explicit DisabledWindow(QWidget* window) : window_(window) { window_->setEnabled(false); }
    ~DisabledWindow() { window_->setEnabled(true); }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

private:
    QWidget* window_;
};

} // namespace

void TmainForm::mirrorFieldBtnClick() {
    if (fieldFigures.isEmpty()) {
        return;
    }
    packFiguresList();
    // Lasts to the end of the method, so the window is enabled again also when an error is thrown.
    const DisabledWindow disabled(this);
    const int axis = MirrorMath::axis(fieldSize, playingAreaMargins);
    // Taken before the loop, so a list that grows with the copies does not lengthen it.
    const int sourceCount = static_cast<int>(fieldFigures.size());
    try {
        for (int i = 0; i < sourceCount; ++i) {
            TFieldFigure* source = fieldFigures.at(i);
            if (source == nullptr) {
                continue;
            }
            // Figure positions are relative to the scrolled view, so the scroll offset is added
            // for the mirror calculation and subtracted again when the copy is placed. A left of
            // 40 with a scroll of 100 gives x = 140.
            const int x = source->figureLeft() + scrollBox->scrollX();
            const int w = source->figureWidth();
            if (!MirrorMath::isInLeftHalf(x, w, axis)) {
                continue;
            }
            TFieldFigure* copy = createFieldFigure();
            if (copy == nullptr) {
                throw AppError(QStringLiteral("The field is full"));
            }
            const QString code = source->figureCaption();
            TFigureKindInfo info;
            getFigureKindInfo(code, info);
            if (info.Picture == nullptr) {
                throw AppError(QStringLiteral("Unknown figure kind ") + code);
            }
            copy->loadFromPicture(*info.Picture);
            copy->figureCaption(info.Code);
            copy->setSize(info.Width, info.Height, true);
            copy->rotationStep(MirrorMath::turnForCopy(source->rotationStep(), code == kElbowCode));
            // Placed after turning, which re-centres and may enlarge the box:
            // the copy's final box is the exact reflection of the source's.
            copy->figureLeft(MirrorMath::mirroredLeft(x, copy->figureWidth(), axis) -
                             scrollBox->scrollX());
            copy->figureTop(source->figureTop());
            // Lets the window repaint after each copy; being disabled, it takes no mouse or
            // keyboard input meanwhile.
            QCoreApplication::processEvents();
        }
    } catch (const std::exception&) {
        // The specific messages thrown above are replaced by this one. Copies already made stay on
        // the field.
        throw AppError(QStringLiteral("Error try mirroring field :("));
    }
    showToolsPanel(false);
}
