#pragma once

#include "layout/sight/SightScene.h"
#include "layout/sight/SightTypes.h"

#include <QByteArray>

namespace qv::sight {

// The answer of quorvane --sight: one JSON object (docs/sight-json.md),
// UTF-8, ending in a newline. Field coordinates are written to 0.01 pixel,
// heights to a millimetre, shares to six significant digits (a share above
// 0 never reads 0).
class SightJson {
public:
    static QByteArray write(const SightScene& scene, const SightResult& result);
};

} // namespace qv::sight
