#include "db/Cursor.h"

#include "db/Connection.h"
#include "db/NilObject.h"

#include <limits>

namespace trvdb {

void Cursor::requireCursor() const {
    if (!rs_) throw NilObjectException(QStringLiteral("nil cursor"));
}

bool Cursor::eof() const {
    requireCursor();
    return row_ >= rs_->rows.size();
}

void Cursor::moveNext() {
    requireCursor();
    if (row_ < rs_->rows.size()) ++row_;
}

int Cursor::fieldCount() const {
    requireCursor();
    return rs_->columnCount;
}

const std::optional<QString>* Cursor::cell(int field) const {
    requireCursor();
    if (field < 1 || field > rs_->columnCount)
        throw NilObjectException(QStringLiteral("no field %1").arg(field));
    if (row_ >= rs_->rows.size()) return nullptr;
    const auto& r = rs_->rows[row_];
    if (static_cast<std::size_t>(field) > r.size()) return nullptr;
    return &r[field - 1];
}

QString Cursor::text(int field) const {
    const auto* c = cell(field);
    return (c && *c) ? **c : QString();
}

int Cursor::integer(int field) const {
    const auto* c = cell(field);
    return (c && *c) ? textToInt(**c) : 0;
}

bool Cursor::isNull(int field) const {
    const auto* c = cell(field);
    return !c || !*c;
}

ParamKind paramKind(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return ParamKind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return ParamKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamKind::Double;
    default:
        return ParamKind::Text;
    }
}

Connection::~Connection() = default;

int textToInt(const QString& s) {
    int i = 0;
    const int n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    bool neg = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        neg = s[i] == u'-';
        ++i;
    }
    long long v = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max()) {
            v = std::numeric_limits<int>::max();
            break;
        }
        ++i;
    }
    return static_cast<int>(neg ? -v : v);
}

double textToNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace trvdb
