/*
 * Keeps the database's layout as data and builds the SQL from it. buildTables lists the tables,
 * createStatement turns an entry into SQL for SQLite or MariaDB, and the row functions give what a
 * new database starts with, written through insertStatement. createEmptyDatabase runs all this
 * under one guard and stops at the first failure, while CreateTables and RepairDatabase add what
 * is missing to the open database, log what is refused and go on. Each column carries its origin,
 * so that one list serves both the current layout and the one first created.
 */
#include "core/Schema.h"
#include "core/NewIds.h"

#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Core.h"
#include "core/Indexes.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "db/NilObject.h"

#include <QStringList>

namespace schema {

namespace {

constexpr ColType I = ColType::Integer;
constexpr ColType V = ColType::Varchar;
constexpr ColType F = ColType::Float;
// The origin decides whether a column is part of the first layout: with createdOnly set,
// createStatement keeps the Created ones and drops those marked L350 or CUR.
constexpr Origin C = Origin::Created;
constexpr Origin L350 = Origin::Level350;
constexpr Origin CUR = Origin::Current;

// The columns of a table made whole at the current level.
std::vector<Column> current(std::initializer_list<std::pair<const char*, ColType>> columns) {
    // A table made only of such columns would have an empty column list under createdOnly. The
    // tables below that consist of them therefore carry false as their third value, and
    // CreateTables passes them over.
    std::vector<Column> out;
    out.reserve(columns.size());
    for (const auto& [name, type] : columns)
        out.push_back({name, type, CUR});
    return out;
}

// A table's columns from runs that several tables share, in order.
std::vector<Column> joined(std::initializer_list<std::vector<Column>> runs) {
    // The runs are copied in the order given, which becomes the column order of the create
    // statement.
    std::vector<Column> out;
    for (const auto& run : runs)
        out.insert(out.end(), run.begin(), run.end());
    return out;
}

// A catalogue's step as the catalogue and its external copy keep it: its
// place, its texts, and after the unit its marks.
const std::vector<Column> kCatalogueStep{
    {"pruefkatalog_id", I}, {"pruefpos_id", I},  {"pos", I},         {"mark", V},        {"hinweistext", V},
    {"external_soll", V},   {"external_ist", V}, {"external_ot", V}, {"external_ut", V}, {"external_0", V}};
// Kept apart from kCatalogueStep because the unit stands between the two and differs: a text in
// pruefkatalogpos, a number in pruefkatalogpos_extern.
const std::vector<Column> kStepMarks{{"intern", V}, {"versioninfo", V}, {"extern0", V}};
// A step of the step list, kept alike in the external copy.
const std::vector<Column> kStep{{"pruefpos_id", I}, {"benennung1", V}, {"pruefposart", V},    {"intern", V},
                                {"versioninfo", V}, {"extern0", V},    {"evaluation", I, CUR}};
// A gauge's lab values, staged and handed over alike.
const std::vector<Column> kLabValues{{"artikel_id", I}, {"ben_extern", V},      {"extern", V},
                                     {"ident_nr", V},   {"pruefkatalog_id", I}, {"wert", V}};

// An entry gives the table's name, its key column or nullptr, whether CreateTables makes it, and
// its columns in order. The key must be spelled exactly like one of the columns, or
// createStatement writes no primary key and nothing tells of it; nullptr leaves the table without
// one on purpose. Where a column's type has changed, the fourth value is the type it was created
// with, as for external_unit in pruefkatalogpos_extern.
std::vector<Table> buildTables() {
    return {
        {"artikel",
         "artikel_id",
         true,
         {{"artikel_id", I},
          {"artikelart_id", I},
          {"benennung1", V},
          {"benennung2", V},
          {"ersteinsatz", V},
          {"geaendert", V},
          {"hersteller_id", I},
          {"ident_nr", V},
          {"intervall", I},
          {"kostenstelle_id", I},
          {"nextkal", V},
          {"notes", V},
          {"status_id", I},
          {"user_geaendert", V},
          {"user_ersteinsatz", V},
          {"pruefkatalog_id", I},
          {"vorgang_id", I},
          {"vorgangart_id", I},
          {"betrag", I},
          {"waehrung", V},
          {"mastergage", V},
          {"intern", I},
          {"kalib_schein", V},
          {"kalib_vorgangid", V},
          {"used_ist", I},
          {"used_limit", I},
          {"score", I, L350},
          {"nextkal_score", V, L350},
          {"datum_erstellt", V, CUR},
          {"datum_geaendert", V, CUR},
          {"user_erstellt", V, CUR},
          {"rating", I, CUR},
          {"ratingavg", I, CUR}}},
        {"artikelart",
         "artikelart_id",
         true,
         {{"artikelart_id", I}, {"benennung1", V}, {"benennung2", V}, {"intervall", I}, {"intern", V}}},
        {"befund", "befund_id", true, {{"befund_id", I}, {"benennung1", V}, {"notes", V}}},
        {"customfind",
         "customfind_id",
         true,
         {{"customfind_id", I},
          {"stationkey", V},
          {"benennung1", V},
          {"code", V},
          {"code10", V},
          {"code11", V},
          {"code20", V},
          {"code21", V},
          {"code30", V},
          {"code31", V},
          {"code40", V},
          {"code41", V},
          {"status_id", I},
          {"due_id", I}}},
        {"einheiten", "einheiten_id", true, {{"einheiten_id", I}, {"benennung1", V}}},
        {"trv_version", "id", true, {{"id", I}, {"benennung1", V}}},
        {"hersteller",
         "hersteller_id",
         true,
         {{"hersteller_id", I}, {"benennung1", V}, {"notes", V}, {"status_id", V}}},
        {"kosten",
         "kosten_id",
         true,
         {{"kosten_id", I},
          {"kostenstelle_id", I},
          {"vorgang_id", I},
          {"betrag", F},
          {"waehrung", V},
          {"status", I}}},
        {"kostenstelle",
         "kostenstelle_id",
         true,
         {{"kostenstelle_id", I},
          {"benennung1", V},
          {"benennung2", V},
          {"notes", V},
          {"status_id", I},
          {"score", I, L350}}},
        {"vendrix",
         "vendrix_id",
         true,
         {{"auftrag_id", V},
          {"artikel_id", I},
          {"vendrix_id", I},
          {"vorgang_id", I},
          {"notes", V},
          {"datum", V}}},
        {"vendrix_defaults", nullptr, true, {{"defaultname", V}, {"ex_code", V}, {"in_code", V}}},
        {"vendrix_messdaten",
         nullptr,
         true,
         {{"artikel_id", I},
          {"extern_0", V},
          {"extern_ist", V},
          {"extern_ot", V},
          {"extern_soll", V},
          {"extern_ut", V},
          {"id", I},
          {"ident_nr", V},
          {"ist", V},
          {"mark", V},
          {"ot", V},
          {"pos", I},
          {"pruefkatalog_id", I},
          {"pruefpos_id", I},
          {"soll", V},
          {"ut", V},
          {"extern_unit", V}}},
        {"vendrix_pmdaten", nullptr, true, kLabValues},
        {"vendrix_pmindex",
         nullptr,
         true,
         {{"artikel_id", I},
          {"benennung", V},
          {"code", V},
          {"ident_nr", V},
          {"intervall", V},
          {"pm_art", V},
          {"pruefkatalog_id", I}}},
        {"vendrix_stammdaten",
         nullptr,
         true,
         {{"artikel_id", I},
          {"auftrag_id", V},
          {"bearbeiter", V},
          {"befundtext", V},
          {"befund_id", I},
          {"bemerkungen", V},
          {"datum", V},
          {"ident_nr", V},
          {"intervall", V},
          {"panweisungtext", V},
          {"pmtyp", V},
          {"pruefertext", I},
          {"pruefer_id", I},
          {"pruefkatalog", V},
          {"pruefkatalog_id", I},
          {"seite", I}}},
        {"vendrix_xferdaten", nullptr, true, kLabValues},
        {"vendrix_xlations",
         nullptr,
         true,
         {{"pruefkatalog_id", I}, {"pruefkatalogtext", V}, {"ex_code", V}, {"in_code", V}}},
        {"metasearch", nullptr, true, {{"artikel_id", I}, {"metadata_id", V}, {"metadata", V}}},
        {"pruefer",
         "pruefer_id",
         true,
         {{"pruefer_id", I}, {"status_id", V}, {"name1", V}, {"notes", V}, {"intern", V}}},
        {"pruefkatalog",
         "pruefkatalog_id",
         true,
         {{"pruefkatalog_id", I},
          {"benennung1", V},
          {"notes", V},
          {"intern", V},
          {"versioninfo", V},
          {"status_id", V},
          {"imptype_id", I, CUR},
          {"vendor_id", I, CUR},
          {"pke_id", I, CUR},
          {"ben_code", V, CUR},
          {"section_code", V, CUR}}},
        {"pruefkatalogpos", nullptr, true,
         joined({kCatalogueStep, {{"external_unit", V}}, kStepMarks, {{"pmtypref", V, CUR}}})},
        // The unit became a number here at level 350.
        {"pruefkatalogpos_extern", nullptr, true,
         joined({kCatalogueStep,
                 {{"external_unit", I, C, V}},
                 kStepMarks,
                 {{"mu", V, L350}, {"imptype_id", I, CUR}, {"vendor_id", I, CUR}, {"pmtypref", V, CUR}}})},
        {"pruefpos", "pruefpos_id", true, kStep},
        {"pruefpos_extern", "pruefpos_id", true,
         joined(
             {kStep, current({{"imptype_id", I}, {"vendor_id", I}, {"ben_code", V}, {"section_code", V}})})},
        {"status", "status_id", true, {{"status_id", I}, {"benennung1", V}, {"notes", V}}},
        {"user",
         "user_id",
         true,
         {{"user_id", I},
          {"status_id", V},
          {"name1", V},
          {"notes", V},
          {"emailaddress", V, CUR},
          {"score", I, L350}}},
        {"vorgabewerte",
         nullptr,
         true,
         {{"artikel_id", I},
          {"pruefkatalog_id", I},
          {"pruefpos_id", I},
          {"einheiten_id", I},
          {"sollwert", I},
          {"ot", I},
          {"ut", I},
          {"istwert", I},
          {"mark", V},
          {"befund_id", I},
          {"notes", V},
          {"hinweistext", V},
          {"evaluation", I, CUR},
          {"mu", I, CUR},
          {"ezone", I, CUR},
          {"pmtypref", V, CUR}}},
        {"vorgang",
         "vorgang_id",
         true,
         {{"vorgang_id", I},
          {"vorgangdatum", V},
          {"vorgangart_id", I},
          {"artikel_id", I},
          {"pruefer_id", I},
          {"user_id", I},
          {"kostenstelle_id", I},
          {"befund_id", I},
          {"notes", V},
          {"rating", I},
          {"kalib_schein", V},
          {"auftrag_id", V},
          {"intern", V},
          {"fingerprint", V},
          {"datum_erstellt", V, CUR},
          {"user_erstellt", V, CUR}}},
        {"vorgangart", "vorgangart_id", true, {{"vorgangart_id", I}, {"benennung1", V}}},
        {"vorgangpos",
         nullptr,
         true,
         {{"vorgang_id", I},
          {"vorgangpos_id", I},
          {"pruefpos_id", I},
          {"istwert", I},
          {"sollwert", I},
          {"ut", I},
          {"ot", I},
          {"mark", V},
          {"befund_id", I},
          {"einheiten_id", I},
          {"notes", V},
          {"mastergage_id", V},
          {"fingerprint", V},
          {"rating_yn", I, CUR},
          {"mu", I, CUR},
          {"ezone", I, CUR},
          {"evaluation", I, CUR}}},

        // Tables that the creation statements leave out.
        {"vorgangundo",
         "undo_id",
         false,
         {{"undo_id", I, CUR},
          {"artikel_id", I, CUR},
          {"alt_vorgang_id", I, CUR},
          {"alt_vorgangart_id", I, CUR},
          {"alt_status_id", I, CUR},
          {"alt_nextkal", V, CUR},
          {"alt_kalibvorgangid", I, CUR},
          {"alt_kalibschein", V, CUR},
          {"alt_kostenstelle_id", I, CUR},
          {"neu_vorgang_id", I, CUR},
          {"neu_vorgangart_id", I, CUR},
          {"neu_status_id", I, CUR},
          {"neu_kostenstelle_id", I, CUR},
          {"stationkey", V, CUR},
          {"alt_score", I, L350},
          {"neu_score", I, L350}}},
        {"trv_prefs", "pref_id", false, current({{"pref_id", I}, {"wert", V}, {"notes", V}})},
        // The largest id ever deleted from a table whose new ids must never
        // be one a deleted record had (newids::keptIdTables).
        {"trv_lastid", "lastid_id", false, current({{"lastid_id", I}, {"tabelle", V}, {"last_id", I}})},
        {"temp_kslist",
         "kslist_id",
         false,
         {{"kslist_id", I, L350}, {"ksfilename", V, L350}, {"status", I, L350}}},
        {"merkmale", "merkmal_id", false,
         current({{"merkmal_id", I}, {"benennung1", V}, {"art", I}, {"notes", V}})},
        {"artikelartmm", nullptr, false, current({{"artikelart_id", I}, {"merkmal_id", I}})},
        {"artikelmerkmale", nullptr, false,
         current({{"artikel_id", I}, {"merkmal_id", I}, {"typ", I}, {"status", I}, {"wert", V}})},
        {"befund_extern", nullptr, false,
         current({{"benennung1", V}, {"imptype_id", I}, {"vendor_id", I}, {"xlation", I}})},

        // The transfer program's staging tables. Staged values may hold half
        // units, so they are floating point. Each row carries the installation
        // key of the desk that staged it: two desks stage into one database.
        {"vendrixdaten", nullptr, false,
         current({{"data_id", I},
                  {"pm_id", I},
                  {"pmidentnr", V},
                  {"auftrag", V},
                  {"pruefkatalog_id", I},
                  {"kostenstelletext", V},
                  {"pruefkatalogtext", V},
                  {"kst_id", I},
                  {"pmtyp_id", I},
                  {"intervall", I},
                  {"status_id", I},
                  {"extern", I},
                  {"kalib_schein", V},
                  {"ksfilepfad", V},
                  {"pruefertext", V},
                  {"befund_id", I},
                  {"stationkey", V}})},
        {"vendrixdatenpos", nullptr, false,
         current({{"datapos_id", I},
                  {"data_id", I},
                  {"benennung", V},
                  {"wert", V},
                  {"sektion", V},
                  {"stationkey", V}})},
        {"vendrixvorgang", nullptr, false,
         current({{"data_id", I},
                  {"artikel_id", I},
                  {"pruefkatalog_id", I},
                  {"pruefpos_id", I},
                  {"einheiten_id", I},
                  {"sollwert", F},
                  {"istwert", F},
                  {"ot", F},
                  {"ut", F},
                  {"mark", V},
                  {"mu", F},
                  {"notes", V},
                  {"befund_id", I},
                  {"hinweistext", V},
                  {"ezone", I},
                  {"evaluation", I},
                  {"stationkey", V}})},
    };
}

} // namespace

// The unique index makes the database itself refuse a second gauge with the same ident, even when
// two desks save at once. On SQLite it covers an expression that drops trailing blanks and ignores
// the case of ASCII letters, so "ab-1 " and "AB-1" collide; on MariaDB it covers the bare column
// and the column's collation decides. SQLite uses such an index for a lookup only when the query
// compares the same expression.
QString identIndexStatement(Dialect d) {
    return QStringLiteral("create unique index %1 on artikel (%2)")
        .arg(QLatin1String(IdentIndexName), d == Dialect::MariaDB
                                                ? QStringLiteral("ident_nr")
                                                : QStringLiteral("rtrim(ident_nr) collate nocase"));
}

// The SQL comparison here, and identKey and sameIdent below, all come from the rules of the same
// back-end kind. Code that compares idents should go through them, since what counts as the same
// ident may differ by back-end.
QString identEquals(int kind) {
    return backend::rules(kind).identEquals;
}

namespace {

// MariaDB's varchar needs a length, which the layout does not hold, so it gets text. Its float has
// only single precision, so it gets double, which matches the eight bytes SQLite stores for a
// floating value.
QString typeName(ColType t, Dialect d) {
    switch (t) {
    case ColType::Integer:
        return d == Dialect::MariaDB ? QStringLiteral("int") : QStringLiteral("integer");
    case ColType::Float:
        return d == Dialect::MariaDB ? QStringLiteral("double") : QStringLiteral("float");
    case ColType::Varchar:
        return d == Dialect::MariaDB ? QStringLiteral("text") : QStringLiteral("varchar");
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new ColType is not handled.
    return {};
}

} // namespace

QString identKey(int kind, const QString& ident) {
    return backend::rules(kind).identKey(ident);
}

bool sameIdent(int kind, const QString& a, const QString& b) {
    return backend::rules(kind).sameIdent(a, b);
}

const std::vector<Table>& tables() {
    // Built at the first call and never changed, so the references and the pointers findTable
    // returns hold until the program ends. The list copies the shared column runs above, which are
    // set up at program start; a static initialiser in another source file must therefore not call
    // this, as the runs might still be empty.
    static const std::vector<Table> all = buildTables();
    return all;
}

// The name must match to the letter, case included; an unknown one gives nullptr, which the caller
// has to check.
const Table* findTable(const QString& name) {
    for (const Table& t : tables())
        if (name == QLatin1String(t.name)) return &t;
    return nullptr;
}

// For einheiten on SQLite this gives "create table einheiten (einheiten_id integer primary key,
// benennung1 varchar)". The spelling integer matters there: SQLite makes an "integer primary key"
// the row's own id, which "int primary key" would not be.
QString createStatement(const Table& t, Dialect d, bool createdOnly) {
    QStringList cols;
    for (const Column& c : t.columns) {
        // For artikel this drops the columns from score to ratingavg, so a table made this way
        // still needs the later ones added. A key column dropped here would take the primary key
        // with it.
        if (createdOnly && c.origin != Origin::Created) continue;
        // The two types differ for a column that changed after it was created: external_unit of
        // pruefkatalogpos_extern is written as varchar under createdOnly and as integer otherwise.
        QString def =
            QLatin1String(c.name) + QLatin1Char(' ') + typeName(createdOnly ? c.createdType : c.type, d);
        // The key makes two desks that pick the same new id fail loudly
        // instead of writing two rows with one id.
        if (t.key && qstrcmp(t.key, c.name) == 0) def += QStringLiteral(" primary key");
        cols << def;
    }
    QString sql =
        QStringLiteral("create table %1 (%2)").arg(QLatin1String(t.name), cols.join(QStringLiteral(", ")));
    // latin1 is the server's Windows-1252: the bytes stored are those the
    // program sends.
    if (d == Dialect::MariaDB) sql += QStringLiteral(" engine=InnoDB default charset=latin1");
    return sql;
}

// The place in the list is the stored id, counted from 1: id 1 is "Ausgabe", id 13 the last entry,
// and an id outside that range gives a null text. A new name may only go at the end, since moving
// one would give existing rows another meaning. The upper bound stands here, in emptyDatabaseRows
// and in RepairDatabase, and the three must grow together.
QString vorgangartName(int id) {
    static const char* const names[] = {"Ausgabe",
                                        "Löschung",
                                        "Reparatur",
                                        "Rücknahme",
                                        "Sperrung",
                                        "Kostenstellenwechsel",
                                        "Entsperrung",
                                        "Intervallprüfung",
                                        "Prüfung",
                                        "Erstellung",
                                        "Auslagerung",
                                        "Einlagerung",
                                        "Prüfzeitraumverlängerung"};
    return (id >= 1 && id <= 13) ? QString::fromUtf8(names[id - 1]) : QString();
}

// Built like vorgangartName, with ids 1 to 8 and a null text outside them; its bound too is
// repeated in emptyDatabaseRows and RepairDatabase.
QString statusName(int id) {
    static const char* const names[] = {"Im Gebrauch", "Gesperrt",    "Verschrottet", "Ausgegeben",
                                        "Extern",      "Ausgelagert", "Mobil",        "Mobil Sync"};
    return (id >= 1 && id <= 8) ? QString::fromUtf8(names[id - 1]) : QString();
}

// In each row the values stand in the order of the named columns; nothing checks that the two
// lists are equally long. Columns a row does not name stay null, as the create statements give no
// defaults.
std::vector<Row> emptyDatabaseRows(const QString& language) {
    std::vector<Row> rows;
    // trv_version serves as a store of texts under fixed ids. Numbers are written as texts because
    // benennung1 is a text column, and id 4 gets no row.
    rows.push_back({"trv_version", {"id", "benennung1"}, {1, QStringLiteral("300")}});
    rows.push_back({"trv_version", {"id", "benennung1"}, {2, language}});
    rows.push_back({"trv_version", {"id", "benennung1"}, {3, QStringLiteral("390")}});
    // Linear rating, as the main program reads a missing row.
    rows.push_back({"trv_version", {"id", "benennung1"}, {5, QStringLiteral("0")}});
    for (int i = 1; i <= 8; ++i)
        rows.push_back({"status", {"status_id", "benennung1", "notes"}, {i, statusName(i), QString()}});
    for (int i = 1; i <= 13; ++i)
        rows.push_back({"vorgangart", {"vorgangart_id", "benennung1"}, {i, vorgangartName(i)}});
    const char* const befund[] = {"Einsatzfähig", "Bedingt einsatzfähig", "Nicht einsatzfähig"};
    // These ids are what befund_extern's xlation refers to, so the order of the three names must
    // stay as it is.
    for (int i = 1; i <= 3; ++i)
        rows.push_back({"befund",
                        {"befund_id", "benennung1", "notes"},
                        {i, QString::fromUtf8(befund[i - 1]), QString()}});
    const char* const units[] = {"", "mm", "ym", "Inch", "Grad", "Min", "Sek"};
    // Ids start at 0 here, so the index is the id itself and nothing is subtracted: 1 is mm, 3 is
    // Inch.
    for (int i = 0; i <= 6; ++i)
        rows.push_back({"einheiten", {"einheiten_id", "benennung1"}, {i, QString::fromUtf8(units[i])}});
    rows.push_back({"kostenstelle",
                    {"kostenstelle_id", "benennung1", "benennung2", "notes", "status_id"},
                    {1, QStringLiteral("PMA"), QString::fromUtf8("Prüfmittelausgabe"), QString(), 1}});
    // The rows with id 0 in user and pruefer carry an empty name. The key has no auto-increment,
    // so MariaDB stores the 0 as given instead of picking a number. status_id is the text "1" in
    // both tables, whose column is a text, while kostenstelle above takes the number 1.
    rows.push_back({"user",
                    {"user_id", "status_id", "name1", "notes"},
                    {0, QStringLiteral("1"), QString(), QStringLiteral("Do not delete")}});
    rows.push_back(
        {"pruefer",
         {"pruefer_id", "status_id", "name1", "notes", "intern"},
         {0, QStringLiteral("1"), QString(), QStringLiteral("Do not delete"), QStringLiteral("1")}});
    return rows;
}

// One row for each table in newids::keptIdTables, under the fixed markId that the list gives it.
// The mark starts at 0 because nothing has been deleted yet.
std::vector<Row> idMarkRows() {
    std::vector<Row> rows;
    for (const newids::KeptIds& k : newids::keptIdTables())
        rows.push_back(
            {"trv_lastid", {"lastid_id", "tabelle", "last_id"}, {k.markId, QString::fromLatin1(k.table), 0}});
    return rows;
}

// Maps a verdict's text to a befund id, separately for each imptype: "bedingt i.O." gives 2 under
// both, while "außer Toleranz" is known only under 2 and gives 3. befund_extern has no key, so
// inserting these rows a second time would double them without an error.
std::vector<Row> verdictTranslationRows() {
    struct Verdict {
        int imptype;
        const char* text;
        int verdict;
    };
    static const Verdict verdicts[] = {
        {1, "i.O.", 1},         {1, "bedingt i.O.", 2}, {1, "n.i.O.", 3},         {2, "i.O.", 1},
        {2, "bedingt i.O.", 2}, {2, "n.i.O.", 3},       {2, "außer Toleranz", 3},
    };
    std::vector<Row> rows;
    for (const Verdict& v : verdicts)
        rows.push_back({"befund_extern",
                        {"benennung1", "imptype_id", "vendor_id", "xlation"},
                        {QString::fromUtf8(v.text), v.imptype, 94, v.verdict}});
    return rows;
}

// For a status row this gives "insert into status (status_id,benennung1,notes) values (?,?,?)".
// The caller binds r.values, which must hold one value for each column in the same order. Table
// and column names go into the text, since SQL binds only values.
QString insertStatement(const Row& r) {
    QStringList cols, marks;
    for (const char* c : r.columns) {
        cols << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(QLatin1String(r.table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The dialect d chooses the SQL while c.kind() chooses the secondary indexes, so both must name
// the same back-end. Tables come first, then indexes, then rows. On SQLite the create statements
// belong to the transaction like the inserts; MariaDB commits each of them at once.
bool createEmptyDatabase(trvdb::Connection& c, Dialect d, QString* error, const QString& language) {
    trvdb::TransactionGuard guard(c);
    // Reads the guard's error at the moment it is called, so it has to follow the failing step
    // directly, before another statement runs. It returns false so that a step can end with
    // "return fail()", and error may be null when the caller wants no text, which reads "message
    // [statement]".
    auto fail = [&] {
        if (error)
            *error =
                guard.error().message + QStringLiteral(" [") + guard.error().statement + QLatin1Char(']');
        return false;
    };
    // With createdOnly false the tables get their current columns and types, and those marked as
    // not created are made as well.
    for (const Table& t : tables())
        if (!guard.execute(createStatement(t, d, false))) return fail();
    // artikel is still empty here, so the unique index cannot fail on idents already stored twice.
    if (!guard.execute(identIndexStatement(d))) return fail();
    if (!createSecondaryIndexes(guard, c.kind())) return fail();
    std::vector<Row> rows = emptyDatabaseRows(language);
    // The returned list lives until the loop ends, so its rows can be moved out instead of copied.
    for (Row& r : verdictTranslationRows())
        rows.push_back(std::move(r));
    for (Row& r : idMarkRows())
        rows.push_back(std::move(r));
    for (const Row& r : rows)
        if (!guard.execute(insertStatement(r), r.values)) return fail();
    if (!guard.commit()) return fail();
    return true;
}

} // namespace schema

// Works on the open database, in SQLite's dialect and with the first layout only. A table that
// exists is not compared or altered, so on a full database the call adds no table and only logs
// the refusals. Without a connection it throws before anything is run.
void CreateTables() {
    trvdb::Connection* c = core().db.get();
    if (!c) throw trvdb::NilObjectException(QStringLiteral("CreateTables: no connection"));
    trvdb::TransactionGuard group(*c);
    for (const schema::Table& t : schema::tables()) {
        if (!t.created) continue;
        // A table that is there already refuses its statement; that is expected.
        if (!group.executeTolerated(schema::createStatement(t, schema::Dialect::Sqlite, true)))
            logLine(QStringLiteral("CreateTables: %1").arg(group.error().message));
    }
    // Refused when the index is there already, and also when two stored gauges have idents that
    // count as the same; either way the reason is logged and the rest goes on.
    if (!group.executeTolerated(schema::identIndexStatement(schema::Dialect::Sqlite)))
        logLine(QStringLiteral("CreateTables: %1").arg(group.error().message));
    if (!group.commit()) logLine(QStringLiteral("CreateTables: %1").arg(group.error().message));
    // Comes after the commit, when the tables the indexes need are in place.
    schema::addMissingIndexes(*c);
}

namespace {

// Inserts the code rows first..last of a table that are missing, then commits.
void putBackCodeRows(trvdb::Connection& c, const char* table, const char* idColumn, int first, int last,
                     QString (*name)(int)) {
    trvdb::TransactionGuard group(c);
    // Goes id by id, so one refused row does not keep the others from being added. If only id 6 is
    // missing from vorgangart, this inserts just "Kostenstellenwechsel".
    for (int id = first; id <= last; ++id) {
        // Counts by id alone: a row that is there keeps its text, even if it differs from the
        // list.
        const trvdb::Cursor cur = c.query(QStringLiteral("select count(*) from %1 where %2 = ?")
                                              .arg(QLatin1String(table), QLatin1String(idColumn)),
                                          {id});
        // The query ran on the connection and not through the guard, so its error is read from c.
        // If the table itself is missing, this logs one line for each id.
        if (cur.isNil()) {
            logLine(QStringLiteral("RepairDatabase: %1").arg(c.lastError().message));
            continue;
        }
        // A count gives one row even for an empty table, so the cursor needs no test for its end.
        if (cur.integer(1) > 0) continue;
        // Sets only the id and benennung1; in status the notes of a row put back stay null.
        if (!group.executeTolerated(QStringLiteral("insert into %1 (%2, benennung1) values (?, ?)")
                                        .arg(QLatin1String(table), QLatin1String(idColumn)),
                                    {id, name(id)}))
            logLine(QStringLiteral("RepairDatabase: %1").arg(group.error().message));
    }
    if (!group.commit()) logLine(QStringLiteral("RepairDatabase: %1").arg(group.error().message));
}

} // namespace

// The first box opens before the connection is tested, so without one the user sees it and the
// exception follows. Each table is filled in a transaction of its own, and a failure in vorgangart
// does not stop status.
void RepairDatabase() {
    controls::msgBox(
        QString::fromUtf8("Repariere Datenbankdatei: Füge wichtige Daten in Tabelle VORGANGART ein"));
    trvdb::Connection* c = core().db.get();
    if (!c) throw trvdb::NilObjectException(QStringLiteral("RepairDatabase: no connection"));
    // The range must stay within the ids vorgangartName knows, as one beyond them would be
    // inserted with a null text.
    putBackCodeRows(*c, "vorgangart", "vorgangart_id", 1, 13, schema::vorgangartName);
    controls::msgBox(
        QString::fromUtf8("Repariere Datenbankdatei: Füge wichtige Daten in Tabelle STATUS ein"));
    putBackCodeRows(*c, "status", "status_id", 1, 8, schema::statusName);
}
