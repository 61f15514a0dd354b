#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QObject;

namespace vendrix {

class Fenster1Face;

// One fill of one control of the main window. A fill gives the event loop a
// turn now and then (the jobs go on meanwhile); a newer fill of the same
// control, or the window closing, makes the older one stop writing.
class ControlFill {
  public:
    explicit ControlFill(const QObject* control);
    // Whether to hand the rows gathered so far to the control and give way.
    bool turnDue() const { return sinceTurn_.elapsed() >= turnInterval(); }
    // Gives way; false when this fill must stop writing.
    bool giveWay();
    bool current() const;

    // Milliseconds between two turns (5; 0 gives way after every row).
    static qint64 turnInterval();
    static void setTurnInterval(qint64 ms);

  private:
    const QObject* control_;
    Fenster1Face* window_;
    quint64 generation_;
    QElapsedTimer sinceTurn_;
};

// Runs a loader with the failure handling of the lists: a missing object
// (a nil cursor used, no window or connection) shows "DEBUG <label>: Sie
// haben versucht, auf ein Nil-Objekt zuzugreifen!"; anything else ends the
// loader silently; nothing reaches the caller.
void guardedFill(const char* nilLabel, const std::function<void()>& fill);

// "Error <label>: Nil cursor".
void nilCursor(const char* label);

} // namespace vendrix
