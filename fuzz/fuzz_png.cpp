// A picture file as the logo paths get it: checked, decoded within the
// limits for pictures from outside, and made into a logo. What is accepted
// must be what its header says and within the limits, convert both ways
// without change, and make a logo no larger than the sheet uses.
#include "FuzzSupport.h"

#include "base/AppError.h"
#include "editing/export/ExportComposer.h"
#include "editing/sheet/LogoImport.h"
#include "field/pictures/PngStructure.h"
#include "field/pictures/TPNGObject.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const PngLimits limits = PngLimits::fromOutside();
    TPNGObject picture;
    try {
        picture = TPNGObject::loadFromData(bytes, limits);
    } catch (const AppError&) {
        return 0;
    }
    const PngStructure structure = PngStructure::read(bytes, limits);
    if (picture.width() != structure.width() || picture.height() != structure.height() ||
        int(picture.colorType()) != structure.colourType() ||
        qint64(picture.width()) * picture.height() > limits.allowedPixels(picture.bitDepth())) {
        FuzzSupport::broken("an accepted picture is what its header says, within the limits");
    }
    const TPNGObject truecolour = picture.toTruecolour();
    if (!truecolour.isTruecolour8() ||
        !(TPNGObject::fromQImage(truecolour.toQImage()) == truecolour)) {
        FuzzSupport::broken("a picture converts to Qt's and back unchanged");
    }
    LogoImport::Logo logo;
    try {
        logo = LogoImport::fromBytes(bytes);
    } catch (const AppError&) {
        FuzzSupport::broken("a picture that decodes makes a logo");
    }
    const int longer = std::max(picture.width(), picture.height());
    const int keptLonger = std::max(logo.picture.width(), logo.picture.height());
    if (keptLonger != std::min(longer, ExportComposer::logoSize) ||
        !(TPNGObject::loadFromData(logo.png).toTruecolour() == logo.picture)) {
        FuzzSupport::broken("a logo is kept no larger than the sheet uses, as the PNG it keeps");
    }
    return 0;
}
