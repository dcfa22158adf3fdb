// Figures and annotations from the clipboard as bytes: a fragment that was
// read writes and reads back the same, never more than a layout holds, and whatever
// the reader refuses it refuses with a message that quotes only a short
// prefix of what it was given.
#include "FuzzSupport.h"

#include "base/AppError.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "layout/AnnotationRules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    (void)FigureFragmentFormat::looksLikeFragment(bytes);
    FigureFragmentFormat::Fragment fragment;
    try {
        fragment = FigureFragmentFormat::fromJson(bytes);
    } catch (const AppError& error) {
        if (error.text().size() > 400) {
            FuzzSupport::broken("a refusal quotes only a prefix of the fragment");
        }
        return 0;
    }
    if (fragment.figures.size() > std::size_t(FigureFragmentFormat::maxFigures) ||
        fragment.annotations.size() > std::size_t(AnnotationRules::maxAnnotations)) {
        FuzzSupport::broken("a fragment holds no more figures and annotations than a layout");
    }
    const QByteArray written = FigureFragmentFormat::toJson(fragment.figures, fragment.annotations);
    if (written.size() > FigureFragmentFormat::maxBytes ||
        FigureFragmentFormat::fromJson(written) != fragment) {
        FuzzSupport::broken("a fragment that was read writes and reads back the same");
    }
    return 0;
}
