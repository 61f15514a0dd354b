#pragma once

#include <QString>

// The own test catalogues and their steps, maintained from "Prüfkataloge
// verwalten" (WindowKataloge). Each handler reads the window's fields, chosen
// rows and its catalogue id, hands them to the operations (masterdata/ops
// MasterData.h, KatalogSteps.h) and reloads the window's lists; refusals go to
// the stop box in the program's language.

// Catalogues. Add and Edit also reload the main window's catalogue popup for
// the selected gauge's kind (App.testintern); so does Delete, so that no gauge
// can be given a catalogue that is gone.
void AddKatalog();
void EditKatalog();
void DeleteKatalog();

// The chosen catalogue is gone: the window shows none and adds no step.
void ForgetKatalog();

// Steps of the catalogue WindowKataloge.pruefkatalog_id. Add takes the step
// chosen in the step popup (by its row tag) at the next free position
// (App.newmaxkatalogpos + 1); Edit writes hint and reference into the chosen
// row's step and into the default values of every gauge for that step.
void AddKatalogPos();
void EditKatalogPos();
void DeleteKatalogPos();

// Writes the kind ("-" or "X") of the step into the kind field; "-" for the
// empty name. The step is the one of that id when one is given (the popup
// entry's tag: names may be shared), else the own step of that name.
void InsertTestposartInEditfield(const QString& stepName, int stepId = 0);
