/*
 * Keeps the eye height as whole centimetres and accepts only the heights in kEyePostures, both
 * when reading and when writing.
 */
#include "app/EyeHeightSetting.h"

#include "layout/sight/EyeHeight.h"
#include "settings/TAppConfig.h"

#include <cmath>

const QString EyeHeightSetting::name = QStringLiteral("SightEyeHeight");

namespace {

QString path() {
    return TAppConfig::getKeyPath() + EyeHeightSetting::name;
}

// Rounds, so a product just below a whole number is not cut to the one beneath. Comparing whole
// centimetres also avoids comparing doubles: 1.7 becomes 170.
qint32 centimetres(double metres) {
    return qint32(std::lround(metres * 100.0));
}

} // namespace

double EyeHeightSetting::height() {
    qint32 stored = 0;
    if (TAppConfig::readRegIntegerTo(TAppConfig::RootKey::CurrentUser, path(), stored)) {
        for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
            if (centimetres(posture.metres) == stored) {
                return posture.metres;
            }
        }
    }
    return qv::sight::standingEyeHeight;
}

// A height that matches no posture writes nothing, and the earlier choice stays.
void EyeHeightSetting::setHeight(double metres) {
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        if (centimetres(posture.metres) == centimetres(metres)) {
            TAppConfig::writeRegInteger(TAppConfig::RootKey::CurrentUser, path(),
                                        centimetres(posture.metres));
            return;
        }
    }
}
