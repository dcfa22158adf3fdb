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
            if (const auto known = byStorage.find(storage); known != byStorage.end()) {
                return known->second;
            }
        }
        const std::size_t index = findEqual(picture);
        if (!ExportRenderer::isEmpty(storage)) {
            byStorage.emplace(storage, index);
        }
        return index;
    }

    const TPNGObject& operator[](std::size_t index) const { return *pictures[index]; }

private:
    std::size_t findEqual(const TPNGObject& picture) {
        const Shape shape{picture.width(), picture.height(), int(picture.colorType()),
                          picture.bitDepth()};
        std::vector<std::size_t>& candidates = byShape[shape];
        for (const std::size_t index : candidates) {
            if (*pictures[index] == picture) {
                return index;
            }
        }
        candidates.push_back(pictures.size());
        pictures.push_back(&picture);
        return pictures.size() - 1;
    }

    using Shape = std::tuple<int, int, int, int>;
    std::vector<const TPNGObject*> pictures;
    std::map<ExportRenderKey, std::size_t> byStorage;
    std::map<Shape, std::vector<std::size_t>> byShape;
};
