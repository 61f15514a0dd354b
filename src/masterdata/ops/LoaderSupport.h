#pragma once

#include "db/NilObject.h"

#include <QString>
#include <exception>

namespace masterdata {

// The number a text begins with (leading blanks, sign, digits and a
// fraction); 0 when it begins with none. Ids and tags are read this way.
double numberOf(const QString& text);
// numberOf without its fraction, as the id counters keep it.
int intOf(const QString& text);
// The same of a number read already (a cursor's number of a field).
int intOf(double number);

// Raises an id counter to the id a row carries; never lowers it.
void raiseCounter(int& counter, const QString& idText);

// Lets queued background jobs run between two rows of a load. User input
// waits, so a click cannot start a second load of the same control.
void giveWay();

// Shows "Keine Daten gefunden:" followed by the operation's message name.
void showNoData(const char* messageName);

// A missing object (no cursor, no window) ends the operation with its
// message; every other failure goes on to the caller.
template <class Body> void noDataOn(const char* messageName, Body body) {
    try {
        body();
    } catch (const trvdb::NilObjectException&) {
        showNoData(messageName);
    }
}

// Runs a loader body inside the missing-object handler: a missing object
// (nil cursor, missing connection or control) shows the loader's message,
// any other failure ends it quietly. What the body did so far stays.
template <class Body> void runLoader(const char* messageName, Body body) {
    try {
        body();
    } catch (const trvdb::NilObjectException&) {
        showNoData(messageName);
    } catch (const std::exception&) {
    }
}

// Throws the missing-object failure when a target control is not there.
template <class T> T* require(T* control, const char* messageName) {
    if (!control) throw trvdb::NilObjectException(QString::fromLatin1(messageName));
    return control;
}

} // namespace masterdata
