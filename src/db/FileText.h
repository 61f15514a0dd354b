#pragma once

#include <QByteArrayView>
#include <QString>

namespace trvdb {

// The code a lab's text file was saved in, decided once for the whole file:
// UTF-8 when every byte of it is UTF-8 and it holds at least one character
// beyond ASCII (a byte-order mark counts), else Windows-1252. A file in
// Windows-1252 with umlauts is no valid UTF-8, so the two never mix up.
class FileText {
  public:
    enum class Code { Windows1252, Utf8 };

    static FileText of(QByteArrayView bytes);

    Code code() const { return code_; }
    // Where the text starts: past a UTF-8 byte-order mark.
    qsizetype start() const { return start_; }
    // A piece of the file (a line), in the file's code.
    QString decode(const char* data, qsizetype len) const;

  private:
    Code code_ = Code::Windows1252;
    qsizetype start_ = 0;
};

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong forms, no surrogates, nothing past U+10FFFF), or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes);

} // namespace trvdb
