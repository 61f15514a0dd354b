// The Decabase reader on any bytes: header, then every block to the end.
#include "vendrix/decabase/DecabaseFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vendrix::DecabaseFile file;
    file.setBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!file.readHeader()) return 0;
    (void)file.blockMarkers();
    vendrix::DecabaseBlock block;
    while (file.nextBlock(block) == vendrix::DecabaseFile::Next::Block)
        (void)block.first(true, QStringLiteral("Ident-Nr"));
    return 0;
}
