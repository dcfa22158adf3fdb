// The user's own logo for the exported picture.
#include "app/mainUnit.h"

#include "app/AppError.h"
#include "editing/ExportComposer.h"
#include "editing/ExportRenderCache.h"
#include "editing/FileChoosers.h"

#include <QFileInfo>

void TmainForm::openExportLogoImageBtnClick() {
    const QString path =
        options_.chooseLogoFile ? options_.chooseLogoFile(this) : FileChoosers::askLogoFile(this);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    try {
        // Kept as 8-bit truecolour whatever kind of PNG it was, so that the
        // export can always scale and draw it.
        exportLogoImage = TPNGObject::loadFromFile(path).toTruecolour();
        ExportComposer::prepareLogo(ExportRenderCache::of(this), exportLogoImage);
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading this image :("));
    }
}
