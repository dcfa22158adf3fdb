// Times the picture routines on the calls the program makes most: the field
// plan shrunk to its screen size at start, a figure turned by 45 degrees and
// by 90 (copied, and for comparison interpolated), and the export's
// turn-then-enlarge of one figure. Prints the median of several
// runs, per call and per destination pixel, with every core and with one,
// on the scalar kernel and on the AVX2 one (the same bytes).

#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 15;

TPNGObject makeNoisyPicture(PngColorType type, int width, int height) {
    TPNGObject picture = TPNGObject::createBlank(type, 8, width, height);
    QRandomGenerator random(1234);
    for (int y = 0; y < height; ++y) {
        quint8* colour = picture.scanline(y);
        for (int i = 0; i < width * 3; ++i) {
            colour[i] = quint8(random.bounded(256));
        }
        if (quint8* alpha = picture.alphaScanline(y)) {
            for (int x = 0; x < width; ++x) {
                alpha[x] = quint8(random.bounded(256));
            }
        }
    }
    return picture;
}

// Runs the job on a fresh copy of source each time; only the job is timed.
// Returns the median time in nanoseconds and the destination's pixel count.
std::pair<qint64, qint64> medianRun(const TPNGObject& source,
                                    const std::function<void(TPNGObject&)>& job) {
    std::vector<qint64> times;
    qint64 pixels = 0;
    for (int i = 0; i < runs; ++i) {
        TPNGObject work = source;
        QElapsedTimer timer;
        timer.start();
        job(work);
        times.push_back(timer.nsecsElapsed());
        pixels = qint64(work.width()) * work.height();
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return {times[runs / 2], pixels};
}

void report(const char* name, const TPNGObject& source,
            const std::function<void(TPNGObject&, int threads, PictureKernel kernel)>& job) {
    struct Way {
        int threads;
        PictureKernel kernel;
        const char* label;
    };
    for (const Way way : {Way{0, PictureKernel::Fastest, "all cores, fastest"},
                          Way{1, PictureKernel::Scalar, "1 thread, scalar"},
                          Way{1, PictureKernel::Avx2, "1 thread, AVX2"}}) {
        if (way.kernel == PictureKernel::Avx2 && !hasAvx2PictureKernel()) {
            continue;
        }
        const auto [nanoseconds, pixels] =
            medianRun(source, [&](TPNGObject& work) { job(work, way.threads, way.kernel); });
        std::printf("%-48s %-19s %8.2f ms per call  %6.2f ns per destination pixel\n", name,
                    way.label, double(nanoseconds) / 1e6,
                    double(nanoseconds) / double(std::max<qint64>(pixels, 1)));
    }
}

} // namespace

int main() {
    std::printf("picture routines, median of %d runs, %d cores\n", runs,
                QThread::idealThreadCount());

    const TPNGObject field = makeNoisyPicture(PngColorType::RGB, 3256, 2632);
    report("field RGB 3256x2632 -> 1300x1051", field,
           [](TPNGObject& p, int threads, PictureKernel kernel) {
               ScalePicture(p, 1300, 1051, threads, kernel);
           });

    const TPNGObject figure = makeNoisyPicture(PngColorType::RGBA, 500, 500);
    report("RGBA 500x500 turned by 45 degrees (708x708)", figure,
           [](TPNGObject& p, int threads, PictureKernel kernel) {
               RotatePicture(p, 45, threads, kernel);
           });

    report("RGBA 500x500 turned by 90 degrees (copied)", figure,
           [](TPNGObject& p, int threads, PictureKernel kernel) {
               RotatePicture(p, 90, threads, kernel);
           });
    report("RGBA 500x500 turned by 90, every pixel computed", figure,
           [](TPNGObject& p, int threads, PictureKernel kernel) {
               RotatePictureByArithmetic(p, 90, threads, kernel);
           });

    const TPNGObject small = makeNoisyPicture(PngColorType::RGBA, 185, 185);
    report("RGBA 185x185 turned 45, scaled to 240x240", small,
           [](TPNGObject& p, int threads, PictureKernel kernel) {
               RotatePicture(p, 45, threads, kernel);
               ScalePicture(p, 240, 240, threads, kernel);
           });
    return 0;
}
