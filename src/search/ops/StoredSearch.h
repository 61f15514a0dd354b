#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The stored-search statement: a set of this installation turned into one
// gauge query from its lines, state and due filter.
namespace storedsearch {

// A piece of a WHERE clause with its bound values, in text order.
struct Fragment {
    QString sql;
    trvdb::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
    Fragment& operator+=(const Fragment& other);
};

// One condition line of a set: a two-character code (field digit 0-5, then
// operator digit 0-3) and the text searched for.
struct Line {
    QString code;
    QString text;
};
using Lines = std::array<Line, 4>;

// The stored set as the loader reads it.
struct StoredSet {
    QString pattern; // "1" for a switched-on line, line 1 first
    Lines lines;
    int status = 0;
    int due = 0;
};

// The term of one line for the sub-select of a group: the bare column and
// its comparison, one marker; empty for an invalid code.
Fragment lineTerm(const QString& code, const QString& text);

// The " AND ..." conditions of the lines that the mask marks "x", in line
// order, on the main query's columns. Any mask characters are read.
Fragment singleConditions(const Lines& lines, const QString& mask);

// The condition of a group of lines with one code: the main query's column
// of its field among the sub-select's values for which one of the terms
// holds (for "enthält nicht", all of them); empty for an invalid code.
Fragment groupCondition(const QString& code, const QList<Fragment>& terms);

// Whether a pattern is one the dialog stores: line 1 on, then three switches.
bool validPattern(const QString& pattern);

// The gauge query of a set around its line conditions: the state filter,
// the lines, the due filter for today's date and the closing conditions.
// viewInUse: the preference that lists issued gauges (state 2) too.
Fragment gaugeQuery(const StoredSet& set, const Fragment& lineConditions, const QDate& today, bool viewInUse);

// The set of this installation with that name (the first by id), with the
// code of a switched-on line that has none read as "00"; none when there is
// no such set or the query fails. A missing connection throws
// trvdb::NilObjectException.
std::optional<StoredSet> readSet(const QString& name);

// Builds the conditions of a set's lines; the loader derives from it.
class Builder {
  public:
    virtual ~Builder() = default;

  protected:
    virtual Fragment DCFLoadMetadataCode10(const QString& code, const QString& text);
    virtual Fragment DCFLoadMetadataCode20(const QString& code, const QString& text);
    virtual Fragment DCFLoadMetadataCode30(const QString& code, const QString& text);
    virtual Fragment DCFLoadMetadataCode40(const QString& code, const QString& text);

    Fragment DCFLoadSub1100(const QString& code10, const QString& code11, const QString& code20,
                            const QString& code21, const QString& mask);
    Fragment DCFLoadSub1110(const QString& code10, const QString& code11, const QString& code20,
                            const QString& code21, const QString& code30, const QString& code31,
                            const QString& mask);
    Fragment DCFLoadSub1111(const QString& code10, const QString& code11, const QString& code20,
                            const QString& code21, const QString& code30, const QString& code31,
                            const QString& code40, const QString& code41, const QString& mask);

    // The conditions of the switched-on lines: lines of equal code form one
    // group joined with or, every other line is a condition of its own.
    Fragment lineConditions(const StoredSet& set);
};

} // namespace storedsearch
