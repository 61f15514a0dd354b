#pragma once

#include <QString>

class StatementGroup;

// The shared master data as the companion corrects and completes it: the
// generic external catalogue, the default values of a gauge from an external
// catalogue, the correction of a staged row by names, new external
// catalogues and positions, and the master data read from per-gauge values.
namespace vendrix {

// Whether a text holds only number characters (and at least one).
bool rangechecknum(const QString& text);

// Makes sure the generic external catalogue, its attribute position and the
// position row joining them are there (at every start). Shows a message and
// writes nothing when a query fails. A job (the transfer) has it wait beside
// other desks' locks with the job's patience, whose words it tells; a
// window's caller with a save's retries.
void UpdateGenericKatalog(bool asAJobsStep = false);

// Where the generic catalogue and its position are found: the name pattern
// "Externe%(Allgemein)", external, import type 1, vendor 94.
inline constexpr const char* GenericCondition =
    "benennung1 like 'Externe%(Allgemein)' and intern = '0' and imptype_id = 1 and vendor_id = 94";

// The generic catalogue and the position its first position row names; 0
// where missing. A failed query is the nil-object failure.
struct GenericCatalogue {
    int katalog = 0;
    int position = 0;
};
GenericCatalogue genericCatalogue();

// The generic position holds the lab's verdict alone: passed ("X") for the
// verdicts 1, 2 and 4, failed ("-") for 3; an untranslated verdict (0, or
// any other) gives no mark at all.
QString genericMark(int befundId);
// The generic position's mark of a row whose lab gave `verdictText`: a row
// without a verdict is booked as every road books it, with verdict 0, and
// its position "-"; otherwise as genericMark gives it.
QString genericMark(const QString& verdictText, int befundId);

// A gauge's default values rebuilt from the external positions of one
// catalogue and import format.
struct DefaultValueRebuild {
    int gaugeId = 0;
    int catalogueId = 0;
    int importType = 0;
    // The uncertainty of a new position from the catalogue position (else 0).
    bool muFromPosition = false;
    // The catalogue also becomes the gauge's test catalogue.
    bool setGaugeCatalogue = false;
    // The "Error <label>: Nil cursor" label of a failed positions query.
    const char* label = "CorrectTRVdata6";
};
// Adds the rebuild's statements to `group`. Only the gauge's rows of this
// catalogue are touched: a row it holds for a position keeps every value
// (the hint follows the catalogue), a position it lacks gets a row with
// nominal value and tolerances 0, and a row of a position the catalogue no
// longer has goes. Rows of other catalogues stay. A catalogue without
// positions of the format adds nothing. False, after the nil-cursor
// message, when the rows could not be read.
bool addDefaultValueRebuild(StatementGroup& group, const DefaultValueRebuild& rebuild);

// The certificate field of the window as a correction finds it: the name it
// shows, and whether that file is meant for every row ("KS-Datei für alle
// PM nutzen"), in which case a row's own correction leaves its certificate.
struct CertificateChoice {
    bool forAll = false;
    QString name;
};

// A staged row corrected by names, with the values the window showed.
struct NamedCorrection {
    int gaugeId = 0;
    QString ident, kstName, typeName, katalogName, interval;
    int dataId = 0;
    int importType = 0;
    CertificateChoice certificate;
};
// What a correction by names stored: the ids found (empty where a name was
// not found) and the interval; stood is false when nothing was written.
struct NamedCorrectionOutcome {
    bool stood = false;
    QString kst, typ, katalog, interval;
};

// Corrects a staged row from names: cost centre, gauge type and catalogue
// looked up, the ids, names, certificate and interval stored on the row, and
// a known gauge's default values rebuilt, in one group.
NamedCorrectionOutcome CorrectTRVData(const NamedCorrection& correction);

// A new external catalogue / test position of an import type (1 Decabase,
// 2 Prokal), each with a message: 1 when the name is taken, 0 when added,
// -1 when nothing was added (a refused statement or a bad argument).
int addpmkatalog(const QString& name, int importType, const QString& benCode, const QString& sectionCode);
int addppos(const QString& name, int importType, const QString& benCode, const QString& sectionCode,
            int kind);

// Master data from per-gauge values (vendrix_pmdaten); 0 for none or a
// failure. GetPMTyp, GetHersteller and GetKST add a missing row (committed);
// an empty name or an unknown cost centre is refused with a message.
int GetPMTyp(const QString& ident);
int GetPK(const QString& ident);
int GetIntervall(const QString& ident, int typeId);
int GetHersteller(const QString& ident);
int GetKST(const QString& ident);

} // namespace vendrix
