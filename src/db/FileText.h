#pragma once

#include <QByteArrayView>
#include <QString>

namespace trvdb {

// The code a lab's text file was saved in: UTF-8 when every byte of it is
// UTF-8 and it holds at least one character beyond ASCII (a byte-order mark
// counts). A file not wholly UTF-8 is decided by its evidence: where its
// UTF-8 sequences are a lab's letters rather than a capital of Windows-1252
// before a sign by chance ("JOSÉ“" is C9 93, U+0253), it is a UTF-8 file an
// editor of the other code touched, read sequence by sequence: each
// well-formed UTF-8 sequence as UTF-8, any other byte as Windows-1252, so a
// stray byte never turns the rest of its line into other letters. Else it is
// read wholly as Windows-1252.
class FileText {
  public:
    enum class Code { Windows1252, Utf8, PerSequence };

    static FileText of(QByteArrayView bytes);

    Code code() const { return code_; }
    // Where the text starts: past a UTF-8 byte-order mark, which starts the
    // first line's text whatever the code of the rest.
    qsizetype start() const { return start_; }
    // A piece of the file (a line, or several), in the file's code; sequence
    // by sequence in a file of both.
    QString decode(const char* data, qsizetype len) const;

  private:
    Code code_ = Code::Windows1252;
    qsizetype start_ = 0;
};

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong forms, no surrogates, nothing past U+10FFFF), or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes);

} // namespace trvdb
