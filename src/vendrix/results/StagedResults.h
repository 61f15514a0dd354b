#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The staged results of the staged rows (vendrixvorgang), one row per
// position of a staged row's external test catalogue, and the lookup of the
// staged values (vendrixdatenpos) they are read from.
namespace vendrix {

// How a section is found: by its name only, or, when the row has no section
// of that name, through a staged value equal to it (a marker).
enum class SectionLookup { NameOnly, MarkerFallback };

// The value named `name` in `section` of this installation's staged row
// dataId. A section that exists without that name gives "" (the empty
// text); no such section (and no marker) gives `noneText`. A failed query
// is logged and gives "". Names, sections and markers compare as whole
// texts, letter case and blanks included, on every back-end; where several
// rows match, the first staged (lowest datapos_id) counts.
QString ReadValuesinSections(int dataId, const QString& name, const QString& section,
                             SectionLookup how = SectionLookup::MarkerFallback,
                             const QString& noneText = QStringLiteral("No data"));

// One measured or attribute position, the texts as read from the staged
// values: mark and tolerance code from the catalogue position, S nominal,
// I actual, O upper, U lower, M uncertainty; the step's unit (its name, to
// read a unit the lab wrote beside a number) and the staged names of S, I,
// O, U and M (to name a value that cannot be read).
struct CodedInput {
    QString mark, code, S, I, O, U, M;
    QString unit;
    QString names[5];
};
// Its staged result in 1/100000 units (cxy gives halves: stored rounded
// half away from zero by the caller). ok false: the step is flagged (a
// value the code needs is missing or not a number, the code is unknown, an
// attribute step's result is neither "Wahr" nor "Falsch"), with the reason
// in `flag`.
struct CodedResult {
    bool ok = false;
    bool attribute = false;
    QString attributeText; // "X" or "-" for an attribute row
    double sollwert = 0, istwert = 0, ot = 0, ut = 0, mu = 0;
    bool muGiven = false; // false: the file gives no uncertainty (mu is none)
    QString flag;
};
CodedResult codePosition(const CodedInput& in);

// A value of a staged result as a whole number of 1/100000 units, for an
// integer column: a half (cxy) rounds away from zero, on every back-end.
qint64 wholeUnits(double value);
// Whether a value, rounded to whole units, fits the 32-bit measured-value columns.
bool fitsWholeUnits(double value);

// What one run of the builder does.
struct BuildPlan {
    int imptype = 0; // the positions' imptype_id (1 Decabase, 2 Prokal, 3 TRVXML)
    int dataId = 0;  // one staged row; 0: every own row with a catalogue
    SectionLookup lookup = SectionLookup::MarkerFallback;
    QString noneText = QStringLiteral("No data");
    bool writeMu = false; // uncertainty written from the file (M)
    // The gauge's stored uncertainty, zone and evaluation (vorgabewerte, mu
    // above 0) replace the staged ones, as UpdateMU does.
    bool copyGaugeMu = true;
};
struct BuildOutcome {
    bool completed = false; // false: stopped early; `message` says why
    int rows = 0;           // staged rows built
    int flaggedSteps = 0;   // steps that need a correction
    int notReadyRows = 0;   // rows with a flagged step: refused by the transfer
    QString message;
};
// Rebuilds the staged results: each row's delete and inserts stand or fall
// together. giveWay (optional) is called between rows. A flagged step is
// stored as a row of its ids with neither a mark nor values (see
// FlaggedStepCondition), its reason in hinweistext. `message` is empty when
// every step was built; otherwise a line for the caller to show.
//   "Prüfen" (every row):  {import type, 0, MarkerFallback, "No data", true, true}
//   Decabase load:         {1, 0, NameOnly, "", false, true}
//   Prokal load:           {2, 0, MarkerFallback, "No data", true, true}
//   the correction (one):  {import type, dataId, MarkerFallback, "No data", true, false}
BuildOutcome CreatePreVorgang(const BuildPlan& plan, const std::function<void()>& giveWay = {});
// The one-row rebuild of the correction, on the given import type; false
// (after a box) when the results could not be rebuilt. Rows of a TRVXML
// file keep the results the file gave: there are no staged values to
// rebuild them from.
bool testCreatePreVorgang(int dataId, int importType);
// Copies the gauge's stored uncertainty into the staged results of a row;
// a staged uncertainty the gauge does not override stays.
bool UpdateMU(int dataId);

// The where-condition (on vendrixvorgang) of a flagged step's row.
inline constexpr const char* FlaggedStepCondition = "mark is null and sollwert is null";
// Flagged steps of this installation's staged row: 0 when the row is ready,
// -1 when the count failed.
int countFlaggedSteps(int dataId);

// A flagged step as the user reads it: the step's name and the builder's reason.
QString missingValueText(const QString& step, const QString& hint);
// The flagged steps of this installation's staged rows, by row; nullopt when
// the query failed.
struct NotReadyStep {
    int dataId = 0;
    QString ident, step, hint;
};
std::optional<std::vector<NotReadyStep>> notReadySteps();

} // namespace vendrix
