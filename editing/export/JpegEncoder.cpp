#include "editing/export/JpegEncoder.h"

#include "base/AppError.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// Every call into the library is guarded by setjmp: the library reports a
// failure by calling error_exit, which must not return, and a C++
// exception must not unwind through its C frames. Between each setjmp and
// the library calls after it no C++ object with a destructor is created,
// so the jump back skips nothing.

struct JpegEncoder::Library {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf failed{};
    QByteArray bytes; // the file so far, and room for more
    bool created = false;
};

namespace {

const QString failureText = QStringLiteral("не удалось сжать изображение");

// The file grows in memory from this size, doubling.
constexpr qsizetype firstBufferSize = qsizetype(1) << 20;

JpegEncoder::Library& libraryOf(j_compress_ptr info) {
    return *static_cast<JpegEncoder::Library*>(info->client_data);
}

extern "C" {

void failEncoding(j_common_ptr info) {
    std::longjmp(static_cast<JpegEncoder::Library*>(info->client_data)->failed, 1);
}

void dropMessage(j_common_ptr) {}

// Makes room for capacity bytes, keeping the used ones. A failure to grow is
// caught here and reported the library's way once the handler has ended.
void reserveBuffer(j_compress_ptr info, qsizetype used, qsizetype capacity) {
    JpegEncoder::Library& library = libraryOf(info);
    bool grown = true;
    try {
        library.bytes.resize(capacity);
    } catch (...) {
        grown = false;
    }
    if (!grown) {
        failEncoding(reinterpret_cast<j_common_ptr>(info));
    }
    library.destination.next_output_byte = reinterpret_cast<JOCTET*>(library.bytes.data()) + used;
    library.destination.free_in_buffer = std::size_t(capacity - used);
}

void startBuffer(j_compress_ptr info) {
    reserveBuffer(info, 0, firstBufferSize);
}

// Called when the whole buffer is full.
boolean growBuffer(j_compress_ptr info) {
    const qsizetype used = libraryOf(info).bytes.size();
    reserveBuffer(info, used, 2 * used);
    return TRUE;
}

void endBuffer(j_compress_ptr info) {
    JpegEncoder::Library& library = libraryOf(info);
    library.bytes.resize(library.bytes.size() - qsizetype(library.destination.free_in_buffer));
}

} // extern "C"

// The density a QImage writes: per inch or per centimetre, whichever states
// its dots per metre more closely.
void setDensity(jpeg_compress_struct& compress, int dotsPerMeterX, int dotsPerMeterY) {
    const auto offInches = [](int dotsPerMeter) {
        const double perInch = dotsPerMeter * 2.54 / 100.0;
        return std::abs(perInch - qRound(perInch));
    };
    const auto offCentimetres = [](int dotsPerMeter) {
        const double perCentimetre = dotsPerMeter / 100.0;
        return std::abs(perCentimetre - qRound(perCentimetre));
    };
    const double inchError = offInches(dotsPerMeterX) + offInches(dotsPerMeterY);
    const double centimetreError =
        (offCentimetres(dotsPerMeterX) + offCentimetres(dotsPerMeterY)) * 2.54;
    if (inchError < centimetreError) {
        compress.density_unit = 1;
        compress.X_density = UINT16(qRound(dotsPerMeterX * 2.54 / 100.0));
        compress.Y_density = UINT16(qRound(dotsPerMeterY * 2.54 / 100.0));
    } else {
        compress.density_unit = 2;
        compress.X_density = UINT16((dotsPerMeterX + 50) / 100);
        compress.Y_density = UINT16((dotsPerMeterY + 50) / 100);
    }
}

} // namespace

JpegEncoder::JpegEncoder(QSize size, int dotsPerMeterX, int dotsPerMeterY)
    : library_(std::make_unique<Library>()) {
    Library& library = *library_;
    library.compress.err = jpeg_std_error(&library.errors);
    library.errors.error_exit = failEncoding;
    library.errors.output_message = dropMessage;
    library.destination.init_destination = startBuffer;
    library.destination.empty_output_buffer = growBuffer;
    library.destination.term_destination = endBuffer;
    if (setjmp(library.failed)) {
        // The destructor does not run for a constructor that throws.
        if (library.created) {
            jpeg_destroy_compress(&library.compress);
        }
        throw AppError(failureText);
    }
    // Set first: the library keeps it through its own initialisation, and
    // a failure there already needs it.
    library.compress.client_data = &library;
    jpeg_create_compress(&library.compress);
    library.created = true;
    library.compress.dest = &library.destination;
    library.compress.image_width = JDIMENSION(size.width());
    library.compress.image_height = JDIMENSION(size.height());
    library.compress.input_components = 3;
    library.compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&library.compress);
    setDensity(library.compress, dotsPerMeterX, dotsPerMeterY);
    // Baseline: quantisation values limited to 8 bits.
    jpeg_set_quality(&library.compress, quality, TRUE);
    jpeg_start_compress(&library.compress, TRUE);
}

JpegEncoder::~JpegEncoder() {
    if (library_->created) {
        jpeg_destroy_compress(&library_->compress);
    }
}

void JpegEncoder::addRows(const uchar* first, qsizetype stride, int count) {
    Library& library = *library_;
    if (setjmp(library.failed)) {
        throw AppError(failureText);
    }
    for (int i = 0; i < count; ++i) {
        // The library reads the rows only; its interface is not const.
        JSAMPROW row = const_cast<JSAMPROW>(first + i * stride);
        jpeg_write_scanlines(&library.compress, &row, 1);
    }
}

QByteArray JpegEncoder::finish() {
    Library& library = *library_;
    if (setjmp(library.failed)) {
        throw AppError(failureText);
    }
    jpeg_finish_compress(&library.compress);
    return std::move(library.bytes);
}
