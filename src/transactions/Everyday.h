#pragma once

#include <QString>

// The everyday transactions on one gauge. Each acts on the gauge its window
// was opened for, writes its rows as one group (nothing stays unless all of
// it stood), then rewrites the gauge's search-index rows and reloads the main
// list. Each reports its own failures and tells the caller whether it stood.

// Issue (kind 1, state 4) to the user chosen in the open WindowAusgabe, with
// its notes; the journal keeps the issue score.
bool AddVorgangAusgabe(int artikelId);
// Return (kind 4, state 1) on behalf of the user of the gauge's current
// transaction, with the notes of the open WindowRuecknahme. user: the name the
// dialog shows; nothing written depends on it.
bool AddVorgangRuecknahme(int artikelId, const QString& user);
// Lock (kind 5, state 2) and unlock (kind 7, state 1) with a remark.
bool AddVorgangSperre(int artikelId, const QString& reason);
bool AddVorgangEntsperre(int artikelId, const QString& remark);
// Store away (kind 11, state 6) and restore (kind 12, state 1); restoring
// moves the due date on by the days the gauge spent in store.
bool AddVorgangAuslagern(int artikelId, const QString& remark);
bool AddVorgangEinlagern(int artikelId, const QString& remark);
// Interval extension (kind 13) by the months and remarks of wizzard14.
bool AddVorgangExtendInterval(int artikelId);
// Cost-centre change (kind 6) to the cost centre chosen in DialogKSTWechsel.
bool AddVorgangKSTChange1(int artikelId);
// The name of a cost centre by id; empty after a message when there is none.
QString KSTvonPM(int kostenstelleId);

// Sending to external (state 5) and taking back (state 1): state changes
// alone. Taking back changes only a gauge still external; false when nothing
// changed.
bool AddVorgangNachExtern(int artikelId);
bool AddVorgangVonExtern(int artikelId);

// Whether a lab-transfer order row may be deleted: no journal row of the gauge
// names the transfer's transaction.
bool VendrixAuftrag(const QString& auftragId, int artikelId, int vorgangId);
bool DeleteVendrixAuftrag(const QString& auftragId, int artikelId);

// The name of the user of the gauge's current transaction (for an issued
// gauge, its holder); empty when there is none.
QString DisplayAusgabeUser(int artikelId);

// The scores the issue and the cost-centre change compute.
int issueScore(int gaugeScore, int userScore);
int kstChangeScore(int gaugeScore, int kstScore);

// The state tests. A failed query shows its message and answers false;
// failed (when given) tells it apart from a plain no.
bool ArtikelAusgegeben(int artikelId, bool* failed = nullptr);
bool ArtikelGesperrt(int artikelId, bool* failed = nullptr);
bool ArtikelAusgelagert(int artikelId, bool* failed = nullptr);
