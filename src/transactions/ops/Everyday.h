#pragma once

#include <QString>

// The everyday transactions on one gauge. Each acts on the gauge its window
// was opened for, with the values the window's handler read from its
// controls, writes its rows as one group (nothing stays unless all of it
// stood), then rewrites the gauge's search-index rows and asks for the main
// list again (the core's hooks). Each reports its own failures and tells the
// caller whether it stood.

// Issue (kind 1, state 4) to the user userId (the chosen row's own id, so
// that two users of one name stay apart), with its notes; the transaction
// row names the cost centre pmapref (the preference; 0 stands for 1). The
// journal keeps the issue score.
bool AddVorgangAusgabe(int artikelId, int userId, const QString& notes, int pmapref);
// Return (kind 4, state 1) on behalf of the user of the gauge's current
// transaction, with notes. user: the name the dialog shows; nothing written
// depends on it.
bool AddVorgangRuecknahme(int artikelId, const QString& user, const QString& notes);
// Lock (kind 5, state 2) and unlock (kind 7, state 1) with a remark.
bool AddVorgangSperre(int artikelId, const QString& reason);
bool AddVorgangEntsperre(int artikelId, const QString& remark);
// Store away (kind 11, state 6) and restore (kind 12, state 1); restoring
// moves the due date on by the days the gauge spent in store.
bool AddVorgangAuslagern(int artikelId, const QString& remark);
bool AddVorgangEinlagern(int artikelId, const QString& remark);
// Lock, unlock, store, restore and the external state changes tell the
// program that the gauge's state changed (the core's gaugeStateChanged).

// Interval extension (kind 13) by months (the chosen text; empty: a stop box,
// nothing written), with the remark.
bool AddVorgangExtendInterval(int artikelId, const QString& months, const QString& remark);
// Cost-centre change (kind 6) to the cost centre targetId, named target (the
// chosen text; empty: a stop box), from the one the gauge stands on at the
// commit, with remark.
bool AddVorgangKSTChange1(int artikelId, int targetId, const QString& target, const QString& remark);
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
