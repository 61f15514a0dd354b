#pragma once

#include <QString>

// A popup's chosen row as the window hands it over: its text and its tag
// (-1 when the row carries none or no row is chosen).
struct PopupChoice {
    QString name;
    int tag = -1;
};

// Turn a popup's chosen name back into the id of its row, and read scores
// and an e-mail address. 0 (or the empty text) means nothing was found; a
// failed query shows "Keine Daten gefunden:" and the operation's name.
//
// A name may be carried by several rows: the look-up then takes an active
// row before an inactive one (and a real user before the guard user 0), and
// of those the lowest id, so the same name always books onto the same row.

int ReadPopupHersteller(const QString& name);
// intern: the own catalogues when true, the external ones when false.
int ReadPopupKatalog(const QString& name, bool intern);
int ReadPopupKST(const QString& name);
int ReadPopupPMTyp(const QString& name);
int ReadPopupUser(const QString& name);

// The same for a popup whose rows carry their ids as tags: the chosen row's
// tag is the answer, so a name that several rows share still gives the row
// the user chose. A chosen row without a tag falls back to its name.
int ReadPopupHersteller(const PopupChoice& choice);
int ReadPopupKatalog(const PopupChoice& choice, bool intern);
int ReadPopupKST(const PopupChoice& choice);
int ReadPopupPMTyp(const PopupChoice& choice);
int ReadPopupUser(const PopupChoice& choice);

// The e-mail address of the user with that name (it adds nothing).
QString AddEMailAddress(const QString& name);

// The score of a user or cost centre by id; 0 when it has none.
int getuserscore(int userId);
int getkstscore(int kostenstelleId);
