#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Whether a line of a lab's file names one of the keys a reader must never
// lose, however the lab's system spelt it.
namespace trvdb {

// How a line's name stands to a reader's watched keys.
enum class KeyMatch {
    None,      // an ordinary name, also one that holds a key inside or at its end
               // ("Kalibrierdatum") or joins a compound to it ("Pruefer_Kuerzel")
    Certain,   // its letters are the key's, the rest only signs and blanks
    Uncertain, // the key's word among other words or digits ("Prüfer 2"), or a
               // word that begins with the key and runs on ("PrüferIn", "Prüferkürzel")
};

struct WatchedMatch {
    KeyMatch how = KeyMatch::None;
    int key = -1; // the key's index among the reader's keys
};

// A reader's watched keys. Letters count in one case, ue, oe, ae and ss the
// same as ü, ö, ä and ß; signs, blanks and digits part words, but `joiner`
// (a sign a format builds its compounds with: '_') does not. A name that is
// the key only with an umlaut written as its vowel alone or ß as s
// ("Prufer", "Prufentscheid") is not certain.
class WatchedKeys {
  public:
    explicit WatchedKeys(const QStringList& keys, QChar joiner = QChar());
    // One pass over the name, whatever the number of keys.
    WatchedMatch match(QStringView name) const;

  private:
    QList<QString> folded_;
    QList<QString> plain_; // the keys' letters with each umlaut its vowel alone
    char16_t joiner_;
};

// A header line that gives its value from a fixed character on, behind a
// label no reader otherwise tests ("KundeNr: K-100"): read when the label
// ends where the value begins (in a sign or a blank, the value not begun by
// the label's ':' or '=') and names none of `keys` but the one at `key`.
// A line shorter than that character is read: its value is empty.
bool headerLineRead(QStringView line, int character, const WatchedKeys& keys, int key);

} // namespace trvdb
