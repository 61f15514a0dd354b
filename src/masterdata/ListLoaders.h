#pragma once

// Loaders that fill the lists of the master-data, test-catalogue and
// external-data windows. Each empties its list, runs one query and adds one
// row per result row; a row's cells hold the query's columns as text, the
// id in cell 0 (a zero-width column) and the fields the list does not show
// in the cells beyond its columns. A failed query ends a loader with
// "Keine Daten gefunden:" and its message name. The id counters (App.newmax*)
// are only ever raised: the add operations number new rows from them.

namespace masterdata {
enum class Kind;
}

// WindowPref.UserListBox1: users but the guard user 0 (id, name, notes,
// status, e-mail address, score); counter App.newmaxuser.
void LoadUserListbox();
// WindowPref.HerstellerListBox1: every manufacturer (id, name, notes,
// status); counter App.newmaxhersteller.
void LoadHerstellerListbox();
// WindowPref.KSTListBox1: every cost centre (id, name, description, notes,
// status, score); counter App.newmaxkst.
void LoadKSTListbox();
// WindowPref.PMTypListBox1: every gauge type (id, name, second name,
// interval); counter App.newmaxpmtyp.
void LoadPMTypListbox();

// WindowPref1.PrueferListBox1: inspectors of id above 0 (id, name, notes,
// status, intern); counter App.newmaxpruefer.
void LoadPrueferListbox();
// WindowPref1.PrueferListBox1 with id and name only, in the database's order;
// nothing calls it. Counter App.newmaxpruefer.
void LoadListboxPrefPruefer();
// WindowPref1.TestposListBox1: internal test steps (id, name, kind, the
// evaluation as "S", "NF" or "PF", the evaluation as stored); counter
// App.newmaxtestpos.
void LoadTestposListbox();

// WindowKataloge.ListBoxKatalog: the own catalogues (id, name, notes, flag);
// counter App.newmaxkatalog.
void LoadKatalogListbox();
// WindowKataloge.ListBoxKatalogpos: the positions of one catalogue (number,
// step name, mark, step id, hint, reference); counter App.newmaxkatalogpos,
// which also covers positions whose test step is gone, so the next number
// is always free in that catalogue.
void LoadKatalogPosListbox(int pruefkatalogId);

// The kind's list in its window: its chosen row's entry read again by its id
// and put into the row's cells as the loader fills them, so that the fields
// show the entry as stored and a later save or delete compares with that.
// False when no entry is to be shown: another desk deleted it (the stop box
// says so and the list is loaded again), or the list changed meanwhile.
bool ReadChosenEntry(masterdata::Kind kind);
