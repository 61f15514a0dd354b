// The Prokal reader on any bytes: the header alone, then the whole file.
#include "vendrix/prokal/PmvFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)vendrix::PmvReader::readHeader(bytes);
    const vendrix::PmvFile f = vendrix::PmvReader::read(bytes);
    for (const vendrix::PmvGauge& g : f.gauges)
        (void)g.value(QStringLiteral("PMSTAMM"), QStringLiteral("Ident-Nr"));
    return 0;
}
