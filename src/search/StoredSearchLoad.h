#pragma once

#include "controls/Job.h"
#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

// The stored-search loader: one object per load. Event_Run reads the set of
// this installation named by App.customfinditem, turns its lines, state and
// due filter into one gauge query and fills the main gauge list with the
// result. Like the other fills of the list, a load started later supersedes
// one still running.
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
// viewInUse is App.pref_viewinuseoption.
Fragment gaugeQuery(const StoredSet& set, const Fragment& lineConditions, const QDate& today, bool viewInUse);

} // namespace storedsearch

class ClassDCFLoadListboxmain : public controls::Job {
    Q_OBJECT
  public:
    // The due filter takes today's date from the clock once per load.
    using Clock = std::function<QDate()>;
    explicit ClassDCFLoadListboxmain(Clock today = {}, QObject* parent = nullptr);

    void Event_Run() override;

  protected:
    virtual storedsearch::Fragment DCFLoadMetadataCode10(const QString& code, const QString& text);
    virtual storedsearch::Fragment DCFLoadMetadataCode20(const QString& code, const QString& text);
    virtual storedsearch::Fragment DCFLoadMetadataCode30(const QString& code, const QString& text);
    virtual storedsearch::Fragment DCFLoadMetadataCode40(const QString& code, const QString& text);

    storedsearch::Fragment DCFLoadSub1100(const QString& code10, const QString& code11, const QString& code20,
                                          const QString& code21, const QString& mask);
    storedsearch::Fragment DCFLoadSub1110(const QString& code10, const QString& code11, const QString& code20,
                                          const QString& code21, const QString& code30, const QString& code31,
                                          const QString& mask);
    storedsearch::Fragment DCFLoadSub1111(const QString& code10, const QString& code11, const QString& code20,
                                          const QString& code21, const QString& code30, const QString& code31,
                                          const QString& code40, const QString& code41, const QString& mask);

    // The turn the row loop gives the event loop after every row.
    virtual void yieldTurn() { giveWay(); }

    bool isCurrent() const;

    // The conditions of the switched-on lines: lines of equal code form one
    // group joined with or, every other line is a condition of its own.
    storedsearch::Fragment lineConditions(const storedsearch::StoredSet& set);

  private:
    void fill(const storedsearch::StoredSet& set);

    Clock today_;
    quint64 ticket_ = 0;
};

// Starts a stored-search load for the set named by App.customfinditem.
void startStoredSearchLoad();
