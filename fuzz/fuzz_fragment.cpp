// Figures from the clipboard as bytes: a fragment that was read writes and
// reads back the same figures, never more than a field holds, and whatever
// the reader refuses it refuses with a message that quotes only a short
// prefix of what it was given.
#include "FuzzSupport.h"

#include "base/AppError.h"
#include "editing/clipboard/FigureFragmentFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    (void)FigureFragmentFormat::looksLikeFragment(bytes);
    LayoutSnapshot figures;
    try {
        figures = FigureFragmentFormat::fromJson(bytes);
    } catch (const AppError& error) {
        if (error.text().size() > 400) {
            FuzzSupport::broken("a refusal quotes only a prefix of the fragment");
        }
        return 0;
    }
    if (figures.size() > std::size_t(FigureFragmentFormat::maxFigures)) {
        FuzzSupport::broken("a fragment holds no more figures than a field");
    }
    if (FigureFragmentFormat::fromJson(FigureFragmentFormat::toJson(figures)) != figures) {
        FuzzSupport::broken("a fragment that was read writes and reads back the same");
    }
    return 0;
}
