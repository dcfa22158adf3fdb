#include "layout/sight/FootprintTracer.h"

#include "field/pictures/TPNGObject.h"
#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <vector>

namespace qv::sight {

namespace {

// The opaque pixels, as the field shows them inside the box.
class OpaqueMask {
public:
    OpaqueMask(const TPNGObject& picture, QSize box)
        : width_(std::max(0, std::min(picture.width(), box.width()))),
          height_(std::max(0, std::min(picture.height(), box.height()))),
          piece_(std::size_t(width_) * std::size_t(height_), 0) {
        for (int y = 0; y < height_; ++y) {
            const quint8* alpha = picture.alphaScanline(y);
            for (int x = 0; x < width_; ++x) {
                if (alpha == nullptr || alpha[x] >= FootprintTracer::opaqueAlpha) {
                    piece_[index(x, y)] = kOpaque;
                }
            }
        }
    }

    // Numbers the pieces joined side to side and keeps the largest: false
    // when nothing is opaque.
    bool keepLargestPiece() {
        int number = kOpaque;
        int largestSize = 0;
        std::vector<std::size_t> pending;
        for (std::size_t start = 0; start < piece_.size(); ++start) {
            if (piece_[start] != kOpaque) {
                continue;
            }
            ++number;
            int size = 0;
            piece_[start] = number;
            pending.push_back(start);
            while (!pending.empty()) {
                const std::size_t at = pending.back();
                pending.pop_back();
                ++size;
                const int x = int(at % std::size_t(width_));
                const int y = int(at / std::size_t(width_));
                const int neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& [nx, ny] : neighbours) {
                    if (inside(nx, ny) && piece_[index(nx, ny)] == kOpaque) {
                        piece_[index(nx, ny)] = number;
                        pending.push_back(index(nx, ny));
                    }
                }
            }
            if (size > largestSize) {
                largestSize = size;
                kept_ = number;
                // The first pixel met in reading order: its top edge lies on
                // the piece's outer outline.
                startX_ = int(start % std::size_t(width_));
                startY_ = int(start / std::size_t(width_));
            }
        }
        return largestSize > 0;
    }

    // The pixel edges around the kept piece, clockwise as the field shows
    // it: the corners where the way turns, starting at the top-left one.
    QPolygonF outerOutline() const {
        static constexpr int kStepX[4] = {1, 0, -1, 0}; // right, down, left, up
        static constexpr int kStepY[4] = {0, 1, 0, -1};
        QPolygonF corners;
        int x = startX_;
        int y = startY_;
        int heading = 0;
        corners.append(QPointF(x, y));
        // Each pixel edge is walked at most once.
        const std::size_t mostSteps = 4 * piece_.size() + 4;
        for (std::size_t steps = 0; steps < mostSteps; ++steps) {
            x += kStepX[heading];
            y += kStepY[heading];
            const int turn = turnAt(x, y, heading);
            const int next = (heading + turn + 4) % 4;
            if (x == startX_ && y == startY_ && next == 0) {
                break;
            }
            if (next != heading) {
                corners.append(QPointF(x, y));
            }
            heading = next;
        }
        return corners;
    }

private:
    static constexpr int kOpaque = 1;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::size_t index(int x, int y) const {
        return std::size_t(y) * std::size_t(width_) + std::size_t(x);
    }
    bool kept(int x, int y) const { return inside(x, y) && piece_[index(x, y)] == kept_; }

    // At a corner, heading one way with the piece on the right: the pixels
    // ahead on either side decide. Pixels that touch only at a corner are
    // not joined, so the way turns right between them.
    int turnAt(int x, int y, int heading) const {
        static constexpr int kAheadLeft[4][2] = {{0, -1}, {0, 0}, {-1, 0}, {-1, -1}};
        static constexpr int kAheadRight[4][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
        const bool right = kept(x + kAheadRight[heading][0], y + kAheadRight[heading][1]);
        const bool left = kept(x + kAheadLeft[heading][0], y + kAheadLeft[heading][1]);
        if (!right) {
            return 1;
        }
        return left ? -1 : 0;
    }

    int width_;
    int height_;
    std::vector<int> piece_;
    int kept_ = 0;
    int startX_ = 0;
    int startY_ = 0;
};

// Douglas and Peucker's simplification of the points first .. last of the
// ring (indices past its end wrap round), marking those it keeps.
void simplifyChain(const QPolygonF& ring, qsizetype first, qsizetype last, double tolerance,
                   std::vector<char>& keep) {
    const qsizetype count = ring.size();
    std::vector<std::pair<qsizetype, qsizetype>> pending{{first, last}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        const QPointF a = ring.at(from % count);
        const QPointF b = ring.at(to % count);
        double farthest = -1;
        qsizetype at = -1;
        for (qsizetype i = from + 1; i < to; ++i) {
            const double off = geometry::distanceToSegment(ring.at(i % count), a, b);
            if (off > farthest) {
                farthest = off;
                at = i;
            }
        }
        if (at >= 0 && farthest > tolerance) {
            keep[std::size_t(at % count)] = 1;
            pending.push_back({from, at});
            pending.push_back({at, to});
        }
    }
}

} // namespace

QPolygonF FootprintTracer::simplified(const QPolygonF& ring, double tolerance) {
    const qsizetype count = ring.size();
    if (count <= 3) {
        return ring;
    }
    qsizetype far = 0;
    double farthest = -1;
    for (qsizetype i = 1; i < count; ++i) {
        const double distance = geometry::length(ring.at(i) - ring.at(0));
        if (distance > farthest) {
            farthest = distance;
            far = i;
        }
    }
    std::vector<char> keep(std::size_t(count), 0);
    keep[0] = 1;
    keep[std::size_t(far)] = 1;
    simplifyChain(ring, 0, far, tolerance, keep);
    simplifyChain(ring, far, count, tolerance, keep);
    QPolygonF kept;
    for (qsizetype i = 0; i < count; ++i) {
        if (keep[std::size_t(i)]) {
            kept.append(ring.at(i));
        }
    }
    return kept;
}

QPolygonF FootprintTracer::trace(const TPNGObject& picture, QSize box) {
    OpaqueMask mask(picture, box);
    if (!mask.keepLargestPiece()) {
        return {};
    }
    const QPolygonF ring = mask.outerOutline();
    double allowed = tolerance;
    QPolygonF outline = simplified(ring, allowed);
    // Loosened only as far as the bound on points needs.
    while (outline.size() > mostVertices) {
        allowed *= 1.25;
        outline = simplified(ring, allowed);
    }
    // A shape a few pixels across keeps its corners rather than shrink to
    // a line.
    if (outline.size() < 3 && ring.size() <= mostVertices) {
        return ring;
    }
    return outline;
}

} // namespace qv::sight
