#pragma once

#include "editing/export/ExportRenderer.h"
#include "field/pictures/TPNGObject.h"

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

// The distinct source pictures of a layout. Copies of one picture share its
// storage and are found by address; pictures with equal pixels in storage of
// their own are found by comparing them, so that they share renders too.
class ExportSourceList {
public:
    std::size_t add(const TPNGObject& picture) {
        const ExportRenderKey storage = ExportRenderer::keyFor(picture, 0, 0, 0);
        if (!ExportRenderer::isEmpty(storage)) {
            if (const auto known = byStorage_.find(storage); known != byStorage_.end()) {
                return known->second;
            }
        }
        const std::size_t index = findEqual(picture);
        if (!ExportRenderer::isEmpty(storage)) {
            byStorage_.emplace(storage, index);
        }
        return index;
    }

    const TPNGObject& operator[](std::size_t index) const { return *pictures_[index]; }

private:
    std::size_t findEqual(const TPNGObject& picture) {
        const Shape shape{picture.width(), picture.height(), int(picture.colorType()),
                          picture.bitDepth()};
        std::vector<std::size_t>& candidates = byShape_[shape];
        for (const std::size_t index : candidates) {
            if (*pictures_[index] == picture) {
                return index;
            }
        }
        candidates.push_back(pictures_.size());
        pictures_.push_back(&picture);
        return pictures_.size() - 1;
    }

    using Shape = std::tuple<int, int, int, int>;
    std::vector<const TPNGObject*> pictures_;
    std::map<ExportRenderKey, std::size_t> byStorage_;
    std::map<Shape, std::vector<std::size_t>> byShape_;
};
