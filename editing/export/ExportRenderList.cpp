#include "editing/export/ExportRenderList.h"

#include "editing/export/ExportRenderCache.h"
#include "field/pictures/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

// Runs job(0 .. count - 1), each once, on the calling thread and on as many
// idle pool threads as there are spare cores. A job returns how many units
// of work it finished; afterEach gets the running total, on the calling
// thread only.
void runSpread(int count, const std::function<int(int)>& job,
               const std::function<void(int done)>& afterEach) {
    std::atomic<int> done{0};
    parallelFor(count, 0, [&](int index, bool onCallingThread) {
        const int finished = done += job(index);
        if (onCallingThread && afterEach) {
            afterEach(finished);
        }
    });
}

// The renders that turn one source by one step: the turn is made once and
// scaled to each size.
struct TurnGroup {
    std::vector<ExportRender*> renders;

    qint64 cost(const ExportSourceList& sources) const {
        const ExportRender& first = *renders.front();
        const TPNGObject& source = sources[first.source];
        // Odd steps interpolate onto a canvas about twice the source; the
        // others copy pixels or nothing.
        const bool interpolated = first.key.step > 0 && first.key.step % 2 != 0;
        qint64 total = interpolated ? 2 * qint64(source.width()) * source.height() : 0;
        for (const ExportRender* render : renders) {
            total += qint64(render->key.width) * render->key.height;
        }
        return total;
    }

    int make(const ExportSourceList& sources, int threadCount) const {
        const ExportRender& first = *renders.front();
        const TPNGObject turned =
            ExportRenderer::turn(sources[first.source], first.key.step, threadCount);
        for (ExportRender* render : renders) {
            render->result = ExportRenderer::scale(turned, render->key, threadCount);
        }
        return int(renders.size());
    }
};

} // namespace

void makeExportRenders(ExportRenderList& list, ExportRenderCache* cache,
                       const std::function<void(int done)>& afterEach) {
    std::map<std::pair<std::size_t, int>, TurnGroup> byTurn;
    int fromCache = 0;
    for (ExportRender& render : list.renders) {
        if (std::optional<TPNGObject> kept = cache ? cache->lookup(render.key) : std::nullopt) {
            render.result = *std::move(kept);
            ++fromCache;
            continue;
        }
        if (cache) {
            // Made here on every core rather than waited for on one.
            cache->withdraw(render.key);
        }
        byTurn[{render.source, render.key.step}].renders.push_back(&render);
    }
    // The dearest first, so that the last job to finish is a cheap one.
    std::vector<const TurnGroup*> order;
    for (const auto& entry : byTurn) {
        order.push_back(&entry.second);
    }
    std::stable_sort(order.begin(), order.end(), [&](const TurnGroup* a, const TurnGroup* b) {
        return a->cost(list.sources) > b->cost(list.sources);
    });
    // With several jobs each keeps to its own thread; a lone one uses them all.
    const int threadsEach = order.size() > 1 ? 1 : 0;
    runSpread(
        int(order.size()),
        [&](int index) { return order[std::size_t(index)]->make(list.sources, threadsEach); },
        [&](int done) {
            if (afterEach) {
                afterEach(fromCache + done);
            }
        });
    if (cache) {
        for (const auto& entry : byTurn) {
            for (const ExportRender* render : entry.second.renders) {
                cache->keep(render->key, list.sources[render->source], render->result);
            }
        }
    }
}
