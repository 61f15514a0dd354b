#pragma once

#include "core/OtherDesk.h"
#include "masterdata/ops/Lookups.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace trvdb {
class Cursor;
}

// The gauge records: adding, editing, deleting, scrapping and archiving a
// gauge with its rows, default values and costs. Each operation writes its
// rows as one group that stands or falls together.

// A gauge's fields as the Edit tab holds them.
struct GaugeFields {
    QString ident;
    QString benennung1;
    QString benennung2;
    QString notes;
    PopupChoice hersteller;
    PopupChoice kostenstelle;
    PopupChoice artikelart;
    PopupChoice katalog;
    bool intern = true;
    bool masterGage = false;
    // The interval in months, as typed.
    QString intervall;
    // The purchase price as typed (an add only).
    QString price;
    // The due date shown (an edit sets an empty one).
    QString nextkal;
};

// What AddPM did: whether the gauge stood, its id and the id of its creation
// transaction, and the catalogue-change flag where the add set it.
struct AddedGauge {
    bool stood = false;
    int gaugeId = 0;
    int vorgangId = 0;
    std::optional<bool> katalogChanged;
    // Refused for a popup's entry another desk deleted or replaced.
    bool entryGone = false;
};

// Saves the fields as a new gauge: its row, its creation transaction (kind
// 10), its cost row, its characteristic rows and, with editbutton 1 or 2, its
// default values (from the chosen test catalogue, or with editbutton 1 copied
// from the duplicated gauge sourceId while its catalogue is kept), with its
// search-index rows. Not stood when the entry was refused (with a stop box)
// or could not be stored.
AddedGauge AddPM(const GaugeFields& fields, int editbutton, int sourceId, const QString& currency);

// What saving the fields with EditPM would do to the gauge's default
// values: how many of its rows go, and whether the chosen catalogue builds
// new ones (without values) in their place. None go when the save keeps
// them or would be refused for a catalogue without positions.
struct ValuesAtSave {
    int deleted = 0;
    bool rebuilt = false;
    // False when the rows could not be read: the question named none.
    bool known = true;
    bool operator==(const ValuesAtSave&) const = default;
};

// The gauge as the Edit tab read it when it showed it: the row's stored
// columns and the tab's fields as they stood right after (as texts of the
// columns, see gaugeFieldTexts), and the columns the tab showed greyed
// (never written by its save).
struct GaugeAsRead {
    otherdesk::Reading reading;
    QStringList greyed;
};
// The columns of the gauge's row that the Edit tab reads and may write,
// each named with the table's name and a dot when one is given.
QString gaugeAsReadColumns(const QString& table = QString());
// Takes the tab's reading: the row from a cursor positioned on a row of
// gaugeAsReadColumns() (its first field at `first`), and the fields as the
// tab shows them now.
GaugeAsRead takeGaugeAsRead(const trvdb::Cursor& c, int first, const GaugeFields& shown);
// The Edit tab's fields as the texts the reading compares, by column.
std::map<QString, QString> gaugeFieldTexts(const GaugeFields& f);

// What EditPM did: whether the save stood, whether the default values were
// rebuilt from a catalogue, and the chosen catalogue's id once it was read;
// when another desk changed the gauge since the tab read it, or deleted it,
// nothing was written and the user was told.
struct EditedGauge {
    bool stood = false;
    bool valuesRebuilt = false;
    bool changedElsewhere = false;
    bool gone = false;
    // Refused: another desk renamed the gauge; the tab keeps what was typed.
    bool renamed = false;
    // Refused for a popup's entry another desk deleted or replaced.
    bool entryGone = false;
    // Nothing this desk changed: nothing was written and the user was told.
    bool nothingToSave = false;
    std::optional<int> katalogId;
};

// Saves the fields this desk changed (against read) to the gauge artikelId,
// onto its row as it stands: in the save's group the row is read again with
// a locking read, and a field it writes, its catalogue or its cost centre
// changed at another desk since, or the gauge gone, refuses the save. Its
// default values are rebuilt when this desk chose a catalogue other than the
// stored one (katalogChanged, the tab's flag, does not decide it: a choice
// taken back keeps them), and only when the rows to delete are still those
// the question named (asked). Nothing changed: nothing is written and the
// user is told.
EditedGauge EditPM(const GaugeFields& fields, const GaugeAsRead& read, int artikelId, int katalogChanged,
                   const std::optional<ValuesAtSave>& asked = std::nullopt);

// What the save of these fields would do to the default values, as the
// save decides it: only a catalogue this desk chose (against read) that is
// not the stored one rebuilds them.
ValuesAtSave DefaultValuesAtSave(const GaugeFields& fields, const GaugeAsRead& read, int artikelId);

// True when the gauge has a transaction other than its creation; also true
// when that cannot be read, so that deletion is not offered on a guess.
bool InUseArtikel(int artikelId);
// Deletes the gauge with every row that belongs to it. Refuses (false, after
// a stop box) a gauge that has gained transactions since, and one another
// desk deleted meanwhile (then goneMeanwhile is set). With the ident the
// desk showed, a row of that id under another ident is not the gauge shown
// (another desk's new gauge may have taken the id of a deleted one): it is
// refused as gone too.
bool DeletePM(int artikelId, bool* goneMeanwhile = nullptr, const std::optional<QString>& identShown = {});
// Deletes an archived gauge with every row that belongs to it; true when it
// stood. A gauge that is no longer archived, or whose row holds another
// ident than the one shown, is refused as deleted meanwhile.
bool DeleteArchiv(int artikelId, const std::optional<QString>& identShown = {});

// True when a gauge with exactly this ident number exists.
bool ArtikelVorhanden(const QString& identNr);
// Scraps the gauge: a deletion transaction (kind 2), state 3, its undo rows
// removed; then core().hooks.gaugeScrapped. True once it is stored. A gauge
// already scrapped is not scrapped again; one that is gone, or whose row
// holds another ident than the one shown, is refused in words (then
// goneMeanwhile is set).
bool ArchiviereArtikel(int artikelId, const QString& remark, const std::optional<QString>& identShown = {},
                       bool* goneMeanwhile = nullptr);
// True when the archived gauge may be deleted for good: archiving is off,
// or the archive period since its deletion transaction has passed.
bool Archivdauer(int artikelId);
bool Archivdauer(int artikelId, const QDate& today);

// Saves the default values of the gauge's step (ident and step name the
// refusal) that this desk changed: fields name the columns of vorgabewerte
// (sollwert, ot, ut, einheiten_id, evaluation, mu, ezone) with their values
// as read and as typed, in stored units. In one group it reads the gauge
// and the step's row again with locking reads; when another desk changed a
// value this save writes, or the row or the gauge is gone, nothing is
// written and the stop box says so. True when written (or nothing changed).
bool EditVorgabewerte(int artikelId, int pruefposId, const std::vector<otherdesk::Field>& fields,
                      const QString& ident, const QString& stepName);
// Stores a changed cost amount (whole cents as decimal text) of a cost entry;
// for the entry of the gauge's creation also the gauge's purchase price. True
// once it was tried; false for an amount that is no whole number or a failed
// query (reported). ident is the gauge as the tab read it: another gauge
// under that id is refused as the shown one deleted.
bool StoreBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId,
                 const QString& ident);

// The default interval in months of a gauge type. A failed query throws
// trvdb::NilObjectException to the caller.
int FindIntervall(int artikelartId);
// The id of the gauge with that ident number; 0 when there is none.
int IdentZuId(const QString& identNr);
// The total of every cost amount, in cents.
qint64 AuflaufKosten();
