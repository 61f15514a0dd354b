// The TRVXML reader on any bytes: it must refuse or read, never crash or hang.
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using namespace vendrix::trvxml;
    for (const Mode mode : {Mode::Import, Mode::Structure}) {
        const ReadResult r = readText(bytes, mode);
        if (r.ok) (void)listing(r.doc);
    }
    return 0;
}
