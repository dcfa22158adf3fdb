/*
 * Saves and restores window bounds and zoom as separate whole numbers and flags in the program's
 * settings. Rectangles share one pair of helpers that put a prefix before four fixed endings, and
 * the numbers pass through one reader that can report a missing value. The getters return nothing
 * unless the numbers they need are present and usable, while a missing flag just reads as false.
 */
#include "settings/WorkspaceSettings.h"

#include "settings/TAppConfig.h"

namespace {

const QString kMainWindow = QStringLiteral("Window");
const QString kFilled = QStringLiteral("WindowFilled");
const QString kInventory = QStringLiteral("InventoryWindow");
// Percent, so that the value is a whole number like every other.
const QString kZoomPercent = QStringLiteral("ZoomPercent");
const QString kWholeField = QStringLiteral("ZoomWholeField");

QString pathOf(const QString& name) {
    return TAppConfig::getKeyPath() + name;
}

// Keeps a missing value apart from a stored 0, which is a valid left or top.
std::optional<qint32> readNumber(const QString& name) {
    qint32 number = 0;
    if (!TAppConfig::readRegIntegerTo(TAppConfig::RootKey::CurrentUser, pathOf(name), number)) {
        return std::nullopt;
    }
    return number;
}

void writeNumber(const QString& name, qint32 number) {
    TAppConfig::writeRegInteger(TAppConfig::RootKey::CurrentUser, pathOf(name), number);
}

} // namespace

std::optional<QRect> WorkspaceSettings::readRect(const QString& prefix) {
    const std::optional<qint32> left = readNumber(prefix + QStringLiteral("Left"));
    const std::optional<qint32> top = readNumber(prefix + QStringLiteral("Top"));
    const std::optional<qint32> width = readNumber(prefix + QStringLiteral("Width"));
    const std::optional<qint32> height = readNumber(prefix + QStringLiteral("Height"));
    // One missing number voids the whole rectangle. Left and top may be negative, as on a screen
    // left of the primary one, but an empty size is refused.
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    return QRect(*left, *top, *width, *height);
}

void WorkspaceSettings::writeRect(const QString& prefix, const QRect& rect) {
    writeNumber(prefix + QStringLiteral("Left"), rect.left());
    writeNumber(prefix + QStringLiteral("Top"), rect.top());
    writeNumber(prefix + QStringLiteral("Width"), rect.width());
    writeNumber(prefix + QStringLiteral("Height"), rect.height());
}

std::optional<WorkspaceSettings::Window> WorkspaceSettings::mainWindow() {
    const std::optional<QRect> bounds = readRect(kMainWindow);
    if (!bounds) {
        return std::nullopt;
    }
    return Window{*bounds, TAppConfig::readBool(kFilled)};
}

void WorkspaceSettings::setMainWindow(const Window& window) {
    writeRect(kMainWindow, window.bounds);
    TAppConfig::writeBool(kFilled, window.filled);
}

std::optional<WorkspaceSettings::Zoom> WorkspaceSettings::zoom() {
    const std::optional<qint32> percent = readNumber(kZoomPercent);
    if (!percent || *percent <= 0) {
        return std::nullopt;
    }
    return Zoom{*percent / 100.0, TAppConfig::readBool(kWholeField)};
}

void WorkspaceSettings::setZoom(const Zoom& zoom) {
    // Rounding keeps whole percents: 1.256 is stored as 126 and returns as 1.26. A factor under
    // 0.005 becomes 0, which zoom() treats as nothing stored.
    writeNumber(kZoomPercent, qRound(zoom.factor * 100.0));
    TAppConfig::writeBool(kWholeField, zoom.wholeField);
}

std::optional<QRect> WorkspaceSettings::inventoryWindow() {
    return readRect(kInventory);
}

void WorkspaceSettings::setInventoryWindow(const QRect& bounds) {
    writeRect(kInventory, bounds);
}
