#pragma once

#include "editing/export/ExportRenderer.h"
#include "editing/export/ExportSourceList.h"
#include "field/pictures/TPNGObject.h"

#include <cstddef>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

class ExportRenderCache;

// A picture made before drawing: a figure turned and scaled, or the logo
// (not turned) only scaled.
struct ExportRender {
    std::size_t source = 0;
    ExportRenderKey key;
    TPNGObject result;
};

// Figures of one kind, step and box give the same picture: each such set is
// rendered once.
class ExportRenderList {
public:
    // Returns the index of the render that draws the picture.
    std::size_t add(const TPNGObject& picture, int step, int width, int height) {
        const std::size_t source = sources.add(picture);
        const ExportRenderKey key = ExportRenderer::keyFor(sources[source], step, width, height);
        const auto [known, isNew] =
            byKey_.emplace(std::make_tuple(source, step, width, height), renders.size());
        if (isNew) {
            renders.push_back({source, key, {}});
        }
        return known->second;
    }

    ExportSourceList sources;
    std::vector<ExportRender> renders;

private:
    std::map<std::tuple<std::size_t, int, int, int>, std::size_t> byKey_;
};

// Makes every render the cache does not hold and hands the new ones to it.
// afterEach gets the number of renders ready, those from the cache included.
void makeExportRenders(ExportRenderList& list, ExportRenderCache* cache,
                       const std::function<void(int done)>& afterEach);
