#include "masterdata/ops/MasterData.h"

#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/NilObject.h"
#include "masterdata/ops/InUse.h"
#include "masterdata/ops/LoaderSupport.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace masterdata {

namespace {

// Which field of an entry a caption of the text-fit check or a column names.
enum class Field { Name, Second, Third, Status, Number };

// A column an edit may write, and the field of the entry it holds.
struct Column {
    const char* name;
    Field field;
};

struct Statement {
    const char* sql;
    trvdb::Params params;
};

// One kind's differences from the others.
struct KindRow {
    const char* addName; // follows "Keine Daten gefunden:"
    const char* editName;
    const char* deleteName;
    std::vector<std::pair<const char*, Field>> fitted; // caption and field, in box order
    const char* namesSql;                              // the names an added one must differ from
    // The counter starts from the table's largest id at every add.
    const char* counterFromTable;
    Text2 addTitle;
    Text2 emptyText;
    Text2 duplicateText; // %1: the name
    // A duplicate is refused before an empty name, and both reload.
    bool duplicateFirst;
    const char* largestSql;
    std::function<Statement(const Entry&, int id)> insert;
    const char* editDuplicateSql;
    Text2 editTitle;
    Text2 editDuplicateText;
    // The row an edit reads again and writes, by its id.
    const char* table;
    const char* idColumn;
    std::vector<Column> columns;
    // Names the row in the refusal of an edit another desk overtook; %1: its name.
    Text2 subject;
    // Refuses before a write: true when the entry may be written.
    std::function<bool(const Entry&)> valid;
    bool (*inUse)(int id);
    std::vector<const char*> deletes;
};

const Text2 kFillName{"Bitte füllen Sie mindestens das Feld Name aus", "Please give the user a name"};
const Text2 kMakerName{"Bitte füllen Sie mindestens das Feld Name aus",
                       "Please insert data at least in field NAME"};
const Text2 kKstName{"Bitte füllen Sie mindestens das Feld Kostenstelle aus",
                     "Please enter data at least in field LOCATION/COST CENTRE"};
const Text2 kTypeName{"Bitte füllen Sie mindestens das Feld Benennung1 aus",
                      "Please enter data at least in field DESCRIPTION1"};
const Text2 kInspectorName{"Bitte geben Sie einen Namen ein.", "Please enter a name."};
const Text2 kStepName{"Bitte geben Sie eine Bezeichnung ein.", "Please give the calibration step a name."};
const Text2 kKatalogName{"Bitte geben Sie dem Katalog eine Bezeichnung",
                         "Please enter a name for the calibration catalog"};
const Text2 kPropertyName{"Bitte füllen Sie mindestens das Feld Name aus",
                          "Please insert data at least in field NAME"};

// A whole number of months unless the type has no interval.
bool intervalGiven(const Entry& e) {
    if (e.noInterval || validInterval(e.third)) return true;
    stopBox({"Fehler", "Error"},
            {"Bitte geben Sie ein Prüfinterval an.", "Please set a interval for the gage type."});
    return false;
}

int intervalOf(const Entry& e) {
    return e.noInterval ? 0 : e.third.trimmed().toInt();
}

const KindRow& rowOf(Kind kind) {
    static const KindRow specs[] = {
        // Users
        {"AddUser",
         "EditUser",
         "DeleteUser",
         {{"Name", Field::Name}, {"E-Mail", Field::Third}, {"Notizen", Field::Second}},
         "select name1 from user",
         nullptr,
         {"Benutzer hinzufügen", "Add user"},
         kFillName,
         {"Benutzer %1 bereits vorhanden.", "User %1 already exists."},
         false,
         "select max(user_id) from user",
         [](const Entry& e, int id) -> Statement {
             return {"insert into user (name1, notes, status_id, user_id, emailaddress, score)"
                     " values (?, ?, ?, ?, ?, ?)",
                     {e.name, e.second, e.status, id, e.third, e.number}};
         },
         "select name1 from user where user_id <> ?",
         {"Benutzerdaten ändern", "Modify user data"},
         {"Benutzer mit diesem Namen bereits vorhanden", "User with that name already exists"},
         "user",
         "user_id",
         {{"name1", Field::Name},
          {"notes", Field::Second},
          {"emailaddress", Field::Third},
          {"status_id", Field::Status},
          {"score", Field::Number}},
         {"Der Benutzer %1", "The user %1"},
         nullptr,
         InUseUser,
         {"delete from user where user_id = ?"}},
        // Manufacturers
        {"AddHersteller",
         "EditHersteller",
         "DeleteHersteller",
         {{"Name", Field::Name}, {"Notizen", Field::Second}},
         "select benennung1 from hersteller",
         nullptr,
         {"Hersteller hinzufügen", "Hersteller hinzufügen"},
         kMakerName,
         {"Hersteller %1 bereits vorhanden.", "Manufacturer %1 already exists."},
         false,
         "select max(hersteller_id) from hersteller",
         [](const Entry& e, int id) -> Statement {
             return {
                 "insert into hersteller (benennung1, notes, status_id, hersteller_id) values (?, ?, ?, ?)",
                 {e.name, e.second, e.status, id}};
         },
         "select benennung1 from hersteller where hersteller_id <> ?",
         {"Herstellerdaten ändern", "Modify manufacturer data"},
         {"Hersteller bereits vorhanden", "Manufacturer already exists"},
         "hersteller",
         "hersteller_id",
         {{"benennung1", Field::Name}, {"notes", Field::Second}, {"status_id", Field::Status}},
         {"Der Hersteller %1", "The manufacturer %1"},
         nullptr,
         InUseHersteller,
         {"delete from hersteller where hersteller_id = ?"}},
        // Cost centres; a new one is always active, whatever the status popup shows.
        {"AddKST",
         "EditKST",
         "DeleteKST",
         {{"Kostenstelle", Field::Name}, {"Beschreibung", Field::Second}, {"Notizen", Field::Third}},
         "select benennung1 from kostenstelle",
         nullptr,
         {"Kostenstelle hinzufügen", "Add location/cost centre"},
         kKstName,
         {"Kostenstelle %1 bereits vorhanden.", "Location/Cost centre %1 already exists."},
         false,
         "select max(kostenstelle_id) from kostenstelle",
         [](const Entry& e, int id) -> Statement {
             return {
                 "insert into kostenstelle (benennung1, benennung2, notes, status_id, kostenstelle_id, score)"
                 " values (?, ?, ?, 1, ?, ?)",
                 {e.name, e.second, e.third, id, e.number}};
         },
         "select benennung1 from kostenstelle where kostenstelle_id <> ?",
         {"Kostenstellendaten ändern", "Modify location/cost centre data"},
         {"Kostenstelle mit dieser Bezeichnung bereits vorhanden", "Location/Cost centre already exists"},
         "kostenstelle",
         "kostenstelle_id",
         {{"benennung1", Field::Name},
          {"benennung2", Field::Second},
          {"notes", Field::Third},
          {"score", Field::Number},
          {"status_id", Field::Status}},
         {"Die Kostenstelle %1", "The location/cost centre %1"},
         nullptr,
         InUseKST,
         {"delete from kostenstelle where kostenstelle_id = ?"}},
        // Gauge types; their characteristics go with them, so that a later
        // type of the same id does not inherit them.
        {"AddPMTyp",
         "EditPMTyp",
         "DeletePMTyp",
         {{"Benennung1", Field::Name}, {"Benennung2", Field::Second}},
         "select benennung1 from artikelart",
         nullptr,
         {"Prüfmitteltyp hinzufügen", "Add gage type"},
         kTypeName,
         {"Prüfmitteltyp %1 bereits vorhanden.", "Gage type  %1 already exists."},
         false,
         "select max(artikelart_id) from artikelart",
         [](const Entry& e, int id) -> Statement {
             return {"insert into artikelart (benennung1, benennung2, intervall, artikelart_id) values (?, "
                     "?, ?, ?)",
                     {e.name, e.second, intervalOf(e), id}};
         },
         "select benennung1 from artikelart where artikelart_id <> ?",
         {"Prüfmitteltypdatenändern", "Edit gage type data"},
         {"Prüfmitteltyp bereits vorhanden", "Gage type already exists"},
         "artikelart",
         "artikelart_id",
         {{"benennung1", Field::Name}, {"benennung2", Field::Second}, {"intervall", Field::Third}},
         {"Der Prüfmitteltyp %1", "The gage type %1"},
         intervalGiven,
         InUseArtikelart,
         {"delete from artikelartmm where artikelart_id = ?",
          "delete from artikelart where artikelart_id = ?"}},
        // Inspectors
        {"AddPruefer",
         "EditPruefer",
         "DeletePruefer",
         {{"Name", Field::Name}, {"Notizen", Field::Second}},
         "select name1 from pruefer",
         nullptr,
         {"Prüfer hinzufügen", "Add Inspector"},
         kInspectorName,
         {"Prüfer %1 bereits vorhanden.", "Inspector %1 already exists."},
         false,
         "select max(pruefer_id) from pruefer",
         [](const Entry& e, int id) -> Statement {
             return {
                 "insert into pruefer (name1, notes, intern, status_id, pruefer_id) values (?, ?, 1, ?, ?)",
                 {e.name, e.second, e.status, id}};
         },
         "select name1 from pruefer where pruefer_id <> ?",
         {"Prüferdaten ändern", "Modify inspector data"},
         {"Prüfer mit diesem Namen bereits vorhanden", "Inspector with that name already exists"},
         "pruefer",
         "pruefer_id",
         {{"name1", Field::Name}, {"notes", Field::Second}, {"status_id", Field::Status}},
         {"Der Prüfer %1", "The inspector %1"},
         nullptr,
         InUsePruefer,
         {"delete from pruefer where pruefer_id = ?"}},
        // Test steps; the kind of an existing step stays as stored.
        {"AddTestPos",
         "EditTestpos",
         "DeleteTestpos",
         {{"Beschreibung", Field::Name}},
         "select benennung1 from pruefpos where intern = 1",
         "select max(pruefpos_id) from pruefpos",
         {"Prüfposition hinzufügen", "Add calibration step"},
         kStepName,
         {"Prüfposition bereits vorhanden.", "Calibration step already exists."},
         false,
         "select max(pruefpos_id) from pruefpos",
         [](const Entry& e, int id) -> Statement {
             return {"insert into pruefpos (intern, benennung1, pruefposart, pruefpos_id, evaluation)"
                     " values (1, ?, ?, ?, ?)",
                     {e.name, e.second, id, e.number}};
         },
         "select benennung1 from pruefpos where pruefpos_id <> ?",
         {"Prüfposionsdaten ändern", "Modify calibration step data"},
         {"Prüfposition mit dieser Bezeichnung bereits vorhanden",
          "Calibration step with that name already exists"},
         "pruefpos",
         "pruefpos_id",
         {{"benennung1", Field::Name}, {"evaluation", Field::Number}},
         {"Die Prüfposition %1", "The calibration step %1"},
         nullptr,
         InUseTestpos,
         {"delete from pruefpos where pruefpos_id = ?"}},
        // Characteristic definitions; their assignments to gauge types go with
        // them, so that a later one of the same id does not inherit them.
        {"AddMerkmal",
         "EditMerkmal",
         "DeleteMerkmal",
         {{"Name", Field::Name}, {"Notizen", Field::Second}},
         "select benennung1 from merkmale",
         nullptr,
         {"Merkmale hinzufügen", "Merkmale hinzufügen"},
         kPropertyName,
         {"Merkmal mit diesem Namen bereits vorhanden", "Property with that name already exists"},
         true,
         "select max(merkmal_id) from merkmale",
         [](const Entry& e, int id) -> Statement {
             return {"insert into merkmale (merkmal_id, benennung1, art, notes) values (?, ?, ?, ?)",
                     {id, e.name, e.number, e.second}};
         },
         "select benennung1 from merkmale where merkmal_id <> ?",
         {"Merkmale ändern", "Modify property name"},
         {"Merkmal mit dieser Bezeichnung bereits vorhanden", "Property name already exists"},
         "merkmale",
         "merkmal_id",
         {{"benennung1", Field::Name}, {"notes", Field::Second}, {"art", Field::Number}},
         {"Das Merkmal %1", "The property %1"},
         nullptr,
         InUseMerkmale,
         {"delete from artikelartmm where merkmal_id = ?", "delete from merkmale where merkmal_id = ?"}},
        // Own test catalogues; their ids run over own and external ones alike.
        // A catalogue and its steps go together or not at all.
        {"AddKatalog",
         "EditKatalog",
         "DeleteKatalog",
         {},
         "select benennung1 from pruefkatalog where intern = 1",
         "select max(pruefkatalog_id) from pruefkatalog",
         {"Prüfkatalog hinzufügen", "Add Calibration Catalogs"},
         kKatalogName,
         {"Katalog <%1> bereits vorhanden.", "Calibration catalog <%1>already exists."},
         false,
         "select max(pruefkatalog_id) from pruefkatalog",
         [](const Entry& e, int id) -> Statement {
             return {
                 "insert into pruefkatalog (benennung1, notes, intern, pruefkatalog_id) values (?, ?, 1, ?)",
                 {e.name, e.second, id}};
         },
         "select benennung1 from pruefkatalog where pruefkatalog_id <> ? and intern = 1",
         {"Prüfkatalogdaten ändern", "Modify calibration catalog data"},
         {"Prüfkatalog mit diesem Namen bereits vorhanden",
          "Calibration catalog with that name already exists"},
         "pruefkatalog",
         "pruefkatalog_id",
         {{"benennung1", Field::Name}, {"notes", Field::Second}},
         {"Der Prüfkatalog %1", "The calibration catalog %1"},
         nullptr,
         InUsePruefkatalog,
         {"delete from pruefkatalog where pruefkatalog_id = ?",
          "delete from pruefkatalogpos where pruefkatalog_id = ?"}},
    };
    return specs[static_cast<int>(kind)];
}

const QString& fieldOf(const Entry& e, Field f) {
    switch (f) {
    case Field::Second:
        return e.second;
    case Field::Third:
        return e.third;
    case Field::Name:
    case Field::Status:
    case Field::Number:
        break;
    }
    return e.name;
}

// The value an entry gives a column; nothing when it leaves the column as
// stored (a cost centre's status without a chosen entry).
QVariant columnValue(Kind kind, Field f, const Entry& e) {
    switch (f) {
    case Field::Name:
        return e.name;
    case Field::Second:
        return e.second;
    case Field::Third:
        return kind == Kind::PMTyp ? QVariant(intervalOf(e)) : QVariant(e.third);
    case Field::Status:
        if (kind == Kind::KST) return e.status >= 0 && e.status <= 2 ? QVariant(e.status + 1) : QVariant();
        return e.status;
    case Field::Number:
        return e.number;
    }
    return {};
}

// A stored value as the window shows it, so that it compares with what the
// window read: a hidden flag is status 2 and any other status none; a cost
// centre's status outside its popup's three is none the window shows.
QVariant asShown(Kind kind, Field f, const QString& stored) {
    switch (f) {
    case Field::Status:
        if (kind == Kind::KST) {
            const int status = intOf(stored);
            return status >= 1 && status <= 3 ? QVariant(status) : QVariant();
        }
        return intOf(stored) == 2 ? 2 : 1;
    case Field::Number:
        // A step's evaluation the popup lacks shows as its first entry.
        if (kind == Kind::Testpos) {
            const int evaluation = intOf(stored);
            return evaluation >= 0 && evaluation <= 2 ? evaluation : 0;
        }
        return intOf(stored);
    case Field::Third:
        if (kind == Kind::PMTyp) return intOf(stored);
        return stored;
    case Field::Name:
    case Field::Second:
        break;
    }
    return stored;
}

bool editableOf(const Editable& editable, Field f) {
    switch (f) {
    case Field::Name:
        return editable.name;
    case Field::Second:
        return editable.second;
    case Field::Third:
        return editable.third;
    case Field::Status:
        return editable.status;
    case Field::Number:
        return editable.number;
    }
    return false;
}

QString subjectOf(const KindRow& k, const Entry& read, bool german) {
    return QString::fromUtf8(german ? k.subject.german : k.subject.english).arg(read.name);
}

// Writes the fields this desk changed onto the row as it stands, in one
// group that first reads the row again with a locking read.
EditStep writeOnto(Kind kind, const KindRow& k, const std::vector<otherdesk::Field>& fields, int id,
                   const Entry& read) {
    QStringList columns;
    for (const otherdesk::Field& f : fields)
        columns << f.column;
    const QString table = QString::fromLatin1(k.table), idColumn = QString::fromLatin1(k.idColumn);
    EditStep step = EditStep::Stop;
    newids::retryClashes({k.editTitle.german, k.editTitle.english}, [&] {
        step = EditStep::Stop;
        const std::optional<QStringList> row =
            otherdesk::lockedRow(QStringLiteral("select %1 from %2 where %3 = ?")
                                     .arg(columns.join(QStringLiteral(", ")), table, idColumn),
                                 {id});
        if (!row) {
            otherdesk::refuseDeleted(k.editTitle.pick(), subjectOf(k, read, true), subjectOf(k, read, false));
            step = EditStep::Reload;
            return false;
        }
        const otherdesk::Plan plan = otherdesk::planSave(fields, [&](const QString& column) {
            const int i = columns.indexOf(column);
            return asShown(kind, k.columns[static_cast<std::size_t>(i)].field, row->value(i));
        });
        if (plan.changedElsewhere) {
            otherdesk::refuseChanged(k.editTitle.pick(), subjectOf(k, read, true), subjectOf(k, read, false));
            step = EditStep::Reload;
            return false;
        }
        // Another desk stored what this desk writes: it stands as typed.
        if (plan.writesNothing()) {
            otherdesk::releaseLocks();
            step = EditStep::Written;
            return true;
        }
        trvdb::Params params;
        const QString sets = otherdesk::assignments(plan, params);
        params << id;
        // The column names are the kind's own fixed ones.
        const bool stood = core().SQLEXE(
            core().netdb, QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets, idColumn), 1,
            params);
        if (stood) step = EditStep::Written;
        return stood;
    });
    return step;
}

bool fits(const KindRow& k, const Entry& e) {
    std::vector<std::pair<QString, QString>> fields;
    for (const auto& [caption, field] : k.fitted)
        fields.emplace_back(QString::fromLatin1(caption), fieldOf(e, field));
    return textsFit(fields);
}

bool run(const Statement& s) {
    return core().SQLEXE(core().netdb, QString::fromLatin1(s.sql), 1, s.params);
}

// The add's answer to the typed name before anything is written.
AddStep firstStep(const KindRow& k, const Entry& e) {
    const int count = countSameNamed(k.namesSql, e.name);
    // Some kinds name the entry in the refusal, some do not.
    const auto named = [&](const char* text) {
        const QString t = QString::fromUtf8(text);
        return t.contains(QLatin1String("%1")) ? t.arg(e.name) : t;
    };
    const QString german = named(k.duplicateText.german);
    const QString english = named(k.duplicateText.english);
    if (!k.duplicateFirst) return decideAdd(count, e.name, k.addTitle, k.emptyText, german, english);
    if (count != 0) {
        stopBox(k.addTitle, german, english);
        return AddStep::Refresh;
    }
    if (e.name.isEmpty()) {
        stopBox(k.addTitle, k.emptyText);
        return AddStep::Refresh;
    }
    return AddStep::Insert;
}

// The refusal of a delete whose entry another desk deleted, or changed so
// that it is not the entry the window showed.
QString deletedMeanwhileText(const QString& subject, bool german) {
    return german ? QString::fromUtf8("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht oder "
                                      "geändert. Der Eintrag wurde nicht gelöscht.")
                        .arg(subject)
                  : QStringLiteral("%1 has meanwhile been deleted or changed at another workstation. The "
                                   "entry was not deleted.")
                        .arg(subject);
}

// Whether a row refers to the id, read with a locking read in the delete's
// group: a row another desk adds meanwhile waits for the delete, or is seen.
bool inUseLocked(bool (*test)(int), int id) {
    for (const InUseReference& r : inUseReferences(test)) {
        const QString sql = QStringLiteral("select 1 from %1 where %2 = ? limit 1")
                                .arg(QLatin1String(r.table), QLatin1String(r.column));
        if (!otherdesk::lockedRows(sql, {id}).empty()) return true;
    }
    return false;
}

} // namespace

AddStep addEntry(Kind kind, const Entry& entry, int* counter, int* newId) {
    const KindRow& k = rowOf(kind);
    AddStep step = AddStep::Stop;
    runLoader(k.addName, [&] {
        if (!fits(k, entry)) return;
        int ownCounter = 0;
        int& numbering = counter ? *counter : ownCounter;
        if (k.counterFromTable) numbering = queryInt(k.counterFromTable);
        const AddStep first = firstStep(k, entry);
        if (first == AddStep::Insert) {
            if (k.valid && !k.valid(entry)) return;
            // A row that did not go in keeps what the user typed.
            if (!insertNew(k.addTitle, numbering, k.largestSql,
                           [&](int id) { return run(k.insert(entry, id)); }))
                return;
            if (newId) *newId = numbering;
        }
        step = first;
    });
    return step;
}

EditStep editEntry(Kind kind, const Entry& read, const Entry& typed, std::optional<int> id,
                   const Editable& editable) {
    const KindRow& k = rowOf(kind);
    EditStep step = EditStep::Stop;
    runLoader(k.editName, [&] {
        if (!fits(k, typed)) return;
        // Edit never writes a row nobody chose.
        if (!id) throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
        // The chosen list row is the window's reading: its fields show it
        // when the row is chosen, and every save loads the list again.
        std::map<QString, QVariant> readRow;
        std::vector<otherdesk::Control> controls;
        for (const Column& c : k.columns) {
            const QString column = QString::fromLatin1(c.name);
            readRow[column] = columnValue(kind, c.field, read);
            const QVariant value = columnValue(kind, c.field, typed);
            controls.push_back({.column = column,
                                .text = value.toString(),
                                .value = value,
                                .editable = value.isValid() && editableOf(editable, c.field),
                                // The name says which entry the window showed: under the
                                // same id another name may be another entry.
                                .watched = c.field == Field::Name});
        }
        const std::vector<otherdesk::Field> fields =
            otherdesk::fieldsOf(otherdesk::Reading::asShown(readRow), controls);
        // Nothing changed: nothing is written, the window keeps its fields.
        if (otherdesk::changesNothing(fields)) {
            otherdesk::tellNothingToSave(k.editTitle.pick());
            return;
        }
        // The name is checked when this desk gives the row a new one.
        const bool renamed = editable.name && typed.name != read.name;
        if (renamed &&
            refuseEdit(k.editDuplicateSql, typed.name, *id, k.editTitle, k.editDuplicateText, k.emptyText))
            return;
        if (k.valid && !k.valid(typed)) return;
        step = writeOnto(kind, k, fields, *id, read);
    });
    return step;
}

bool deleteEntry(Kind kind, int id, const Entry& read) {
    const KindRow& k = rowOf(kind);
    bool deleted = false;
    runLoader(k.deleteName, [&] {
        // A quick answer beside the window's loop for an entry in use; the
        // one that decides is read again in the delete's group.
        if (refuseInUse(k.inUse(id))) return;
        const Text2 title{"Löschen", "Delete"};
        deleted = newids::retryClashes({title.german, title.english}, [&] {
            QStringList columns;
            std::vector<Field> shownFields;
            for (const Column& c : k.columns) {
                if (!columnValue(kind, c.field, read).isValid()) continue;
                columns << QString::fromLatin1(c.name);
                shownFields.push_back(c.field);
            }
            const std::optional<QStringList> row =
                otherdesk::lockedRow(QStringLiteral("select %1 from %2 where %3 = ?")
                                         .arg(columns.join(QStringLiteral(", ")),
                                              QString::fromLatin1(k.table), QString::fromLatin1(k.idColumn)),
                                     {id});
            bool same = row.has_value();
            for (std::size_t i = 0; same && i < shownFields.size(); ++i) {
                const QVariant shown = columnValue(kind, shownFields[i], read);
                const QVariant stored = asShown(kind, shownFields[i], row->value(static_cast<int>(i)));
                same = shown.typeId() == QMetaType::QString ? shown.toString() == stored.toString()
                                                            : otherdesk::sameValue(shown, stored);
            }
            if (!same) {
                otherdesk::releaseLocks();
                stopBox(title, deletedMeanwhileText(subjectOf(k, read, true), true),
                        deletedMeanwhileText(subjectOf(k, read, false), false));
                return false;
            }
            if (refuseInUse(inUseLocked(k.inUse, id))) {
                otherdesk::releaseLocks();
                return false;
            }
            return runDeletes(k.deletes, id);
        });
    });
    return deleted;
}

void tellEntryGone(Kind kind, const QString& shownName) {
    const KindRow& k = rowOf(kind);
    const auto text = [&](bool german) {
        return german ? QString::fromUtf8("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.")
                            .arg(subjectOf(k, Entry{.name = shownName}, true))
                      : QStringLiteral("%1 has meanwhile been deleted at another workstation.")
                            .arg(subjectOf(k, Entry{.name = shownName}, false));
    };
    stopBox(k.editTitle, text(true), text(false));
}

} // namespace masterdata

bool CheckCustomPMAValid(int kostenstelleId) {
    bool valid = false;
    masterdata::runLoader("CheckCustomPMAValid", [&] {
        valid = masterdata::queryInt(
                    "select count(*) from kostenstelle where kostenstelle_id = ? and status_id = 3",
                    {kostenstelleId}) != 0;
    });
    return valid;
}
