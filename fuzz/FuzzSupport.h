#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a scratch folder of the run's own, and the
// stop at a broken invariant (an abort, which libFuzzer reports with the
// input that caused it). The readers need no application object: none is
// made, since libFuzzer ends the process with exit() and Qt's would be torn
// down after the rest of Qt.
class FuzzSupport {
public:
    // Once, from LLVMFuzzerInitialize.
    static void start();
    static QByteArray bytes(const std::uint8_t* data, std::size_t size);
    // A folder that lives as long as the run.
    static QString scratch();
    [[noreturn]] static void broken(const char* invariant);
};
