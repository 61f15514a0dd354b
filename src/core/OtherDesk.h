#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// A form's save lands on the record as it stands now: it writes only the
// fields this desk changed, after reading the record again with a locking
// read in the save's own group, and refuses when another desk changed what
// it writes (or what it watches) or deleted the record since the form read it.
namespace otherdesk {

// One field of a form: its column, the value the form read, and the value it
// holds at the save. A watched field refuses the save whenever another desk
// changed it, whether or not this desk did; a field the form shows greyed
// (not editable) is never written.
struct Field {
    QString column;
    QVariant read;
    QVariant typed;
    bool editable = true;
    bool watched = false;
    // Set by a window that tells in its own terms whether this desk changed
    // the field (the control's text against the text it showed); otherwise
    // typed is compared with read.
    std::optional<bool> changed;
};

// What a save writes, once the row as it stands is known.
struct Plan {
    // The columns this desk changed, with their new values; a value already
    // stored as this desk writes it is left out.
    std::vector<std::pair<QString, QVariant>> writes;
    // Another desk changed a field this save writes or watches, to another
    // value than this desk's.
    bool changedElsewhere = false;
    // This desk changed a field (it may be stored as this desk has it).
    bool changedHere = false;
    bool writesNothing() const { return writes.empty(); }
};

// What a form holds of one record: the row's columns as read, and each
// field's control text as the form showed it right after. Only the form's
// read and its save set it.
struct Reading {
    bool known = false;
    std::map<QString, QVariant> row;
    std::map<QString, QString> shown;
    QVariant stored(const QString& column) const;
    // A reading whose fields showed the row's values as they were read (the
    // controls' texts then are the values' own texts, QVariant::toString).
    static Reading asShown(const std::map<QString, QVariant>& row);
};

// One field's control at the save: its column, the text the control shows
// now, the value the save writes from it, and whether the form lets the
// user change it (a greyed field is never written).
struct Control {
    QString column;
    QString text;
    QVariant value;
    bool editable = true;
    bool watched = false;
};

// The one decision of what this desk changed: a field is changed when its
// control no longer shows what the form showed when it read the record.
// Without a reading the stored value decides.
std::vector<Field> fieldsOf(const Reading& reading, const std::vector<Control>& controls);

// The values compare as the texts a cursor gives, so that a number the form
// keeps as an int equals the same number read back from any back-end.
bool sameValue(const QVariant& a, const QVariant& b);

// stored gives the row's value of a column as the locking read sees it. A
// field whose value is a text compares to the letter; any other as sameValue.
Plan planSave(const std::vector<Field>& fields, const std::function<QVariant(const QString&)>& stored);

// True when the form holds no value this desk changed: planned against the
// values as the form read them, nothing would be written. Decided before
// the locked re-read, so that a save with nothing to write reads nothing.
bool changesNothing(const std::vector<Field>& fields);

// The "column = ?" assignments of the plan's writes joined by ", ", their
// values appended to params in the same order.
QString assignments(const Plan& plan, QVariantList& params);

// The clause that makes a read lock its rows until the group ends, on every
// back-end: on a server the rows read, on the file the file's write lock,
// which the reader's group takes before the read (SqliteConnection::lockedFirst).
QString lockClause();

// Ends the reads of a save that does not go ahead, so that no lock stays.
void releaseLocks();

// The note box of a save that finds nothing this desk changed: nothing is
// written, not even the change stamp.
QString nothingToSaveText();
void tellNothingToSave(const QString& title);

// The stop box of a save refused because another desk changed or deleted
// the record since the window read it; subject names it ("Das Prüfmittel
// DC-0003" / "The gage DC-0003"). The locks are released first.
QString changedText(const QString& subjectDe, const QString& subjectEn);
QString deletedText(const QString& subjectDe, const QString& subjectEn);
void refuseChanged(const QString& title, const QString& subjectDe, const QString& subjectEn);
void refuseDeleted(const QString& title, const QString& subjectDe, const QString& subjectEn);
// The record is still the one shown, but another desk gave it another ident
// (not one the database takes as the same): "… wurde inzwischen an einem
// anderen Arbeitsplatz in „MS-002X“ umbenannt. …".
QString renamedText(const QString& subjectDe, const QString& subjectEn, const QString& identNow);
void refuseRenamed(const QString& title, const QString& subjectDe, const QString& subjectEn,
                   const QString& identNow);

// After a refusal every window shows the record as stored (the core's
// showAsStored hook): the form refusals below and the transactions' call it.
// 0 is the gauge selected; a negative id names a gauge that is gone.
void showAsStored(int gaugeId = 0);

// The stop box of a transaction or delete whose gauge another desk deleted
// meanwhile: every transaction tells it in these words. The caller has
// ended its reads.
void refuseGaugeGone();

} // namespace otherdesk
