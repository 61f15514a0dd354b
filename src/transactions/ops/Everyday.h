#pragma once

#include "transactions/ops/ShownGauge.h"

#include <QString>

// The everyday transactions on one gauge. Each acts on the gauge its window
// was opened for and showed (its id with its ident: another gauge that took
// the id meanwhile is refused as the gauge gone), with the values the window's handler read from its
// controls, writes its rows as one group (nothing stays unless all of it
// stood), then rewrites the gauge's search-index rows and asks for the main
// list again (the core's hooks). Each reports its own failures and tells the
// caller whether it stood.

// Issue (kind 1, state 4) to the user userId (the chosen row's own id, so
// that two users of one name stay apart), with its notes; the transaction
// row names the cost centre pmapref (the preference; 0 stands for 1). The
// journal keeps the issue score.
bool AddVorgangAusgabe(const transactions::ShownGauge& gauge, int userId, const QString& notes, int pmapref);
// Return (kind 4, state 1) on behalf of the user of the gauge's current
// transaction, with notes; refused when that is no longer the holder the
// dialog showed (gauge.holderId).
bool AddVorgangRuecknahme(const transactions::ShownGauge& gauge, const QString& notes);
// Lock (kind 5, state 2) and unlock (kind 7, state 1) with a remark.
bool AddVorgangSperre(const transactions::ShownGauge& gauge, const QString& reason);
bool AddVorgangEntsperre(const transactions::ShownGauge& gauge, const QString& remark);
// Store away (kind 11, state 6) and restore (kind 12, state 1); restoring
// moves the due date on by the days the gauge spent in store.
bool AddVorgangAuslagern(const transactions::ShownGauge& gauge, const QString& remark);
bool AddVorgangEinlagern(const transactions::ShownGauge& gauge, const QString& remark);
// Lock, unlock, store, restore and the external state changes tell the
// program that the gauge's state changed (the core's gaugeStateChanged).

// Interval extension (kind 13) by months (the chosen text; empty: a stop box,
// nothing written), with the remark.
bool AddVorgangExtendInterval(const transactions::ShownGauge& gauge, const QString& months,
                              const QString& remark);
// Cost-centre change (kind 6) to the cost centre targetId, named target (the
// chosen text; empty: a stop box), from the one the dialog showed
// (gauge.kostenstelleId; refused when the gauge stands elsewhere by now),
// with remark.
bool AddVorgangKSTChange1(const transactions::ShownGauge& gauge, int targetId, const QString& target,
                          const QString& remark);
// The name of a cost centre by id; empty after a message when there is none.
QString KSTvonPM(int kostenstelleId);

// Sending to external (state 5) and taking back (state 1): state changes
// alone. Taking back changes only a gauge still external; false when nothing
// changed.
bool AddVorgangNachExtern(const transactions::ShownGauge& gauge);
bool AddVorgangVonExtern(const transactions::ShownGauge& gauge);

// Whether a lab-transfer order row may be deleted: no journal row of the gauge
// names the transfer's transaction.
bool VendrixAuftrag(const QString& auftragId, int artikelId, int vorgangId);
bool DeleteVendrixAuftrag(const QString& auftragId, int artikelId);

// The name of the user of the gauge's current transaction (for an issued
// gauge, its holder); empty when there is none.
QString DisplayAusgabeUser(int artikelId);
// That user's id as the transaction stores it; 0 when there is none.
int AusgabeUserId(int artikelId);

// The scores the issue and the cost-centre change compute.
int issueScore(int gaugeScore, int userScore);
int kstChangeScore(int gaugeScore, int kstScore);

// The state tests. A failed query shows its message and answers false;
// failed (when given) tells it apart from a plain no.
bool ArtikelAusgegeben(int artikelId, bool* failed = nullptr);
bool ArtikelGesperrt(int artikelId, bool* failed = nullptr);
bool ArtikelAusgelagert(int artikelId, bool* failed = nullptr);
