/*
 * Keeps the speed under the current user's settings path and passes it through
 * Breakout::usableSpeed both when storing and when reading, so a stored number that was edited by
 * hand is brought into range too.
 */
#include "app/BreakoutSpeedSetting.h"

#include "layout/sight/Breakout.h"
#include "settings/TAppConfig.h"

#include <cmath>

const QString BreakoutSpeedSetting::name = QStringLiteral("BreakoutSpeed");

namespace {

constexpr double kCentimetresPerMetre = 100.0;

QString path() {
    return TAppConfig::getKeyPath() + BreakoutSpeedSetting::name;
}

} // namespace

double BreakoutSpeedSetting::speed() {
    qint32 centimetres = 0;
    if (!TAppConfig::readRegIntegerTo(TAppConfig::RootKey::CurrentUser, path(), centimetres) ||
        centimetres <= 0) {
        return qv::sight::Breakout::defaultSpeed;
    }
    return qv::sight::Breakout::usableSpeed(centimetres / kCentimetresPerMetre);
}

void BreakoutSpeedSetting::setSpeed(double metresPerSecond) {
    const double usable = qv::sight::Breakout::usableSpeed(metresPerSecond);
    // Rounds to the nearest centimetre instead of cutting off: a usable 5.678 m/s is stored as 568
    // and read as 5.68.
    TAppConfig::writeRegInteger(TAppConfig::RootKey::CurrentUser, path(),
                                qint32(std::lround(usable * kCentimetresPerMetre)));
}
