#include "db/WatchedKeys.h"

#include <gtest/gtest.h>

#include <iterator>

using trvdb::KeyMatch;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// A name is one of a reader's keys only when its letters are the key's; the
// key's word among other words or digits, or a word that begins with it and
// runs on, is not certain; a word that holds it further in, a compound the
// format joins to it, or another name, is no key at all.
TEST(WatchedKeys, ANameIsTheKeyNotCertainOrNone) {
    const trvdb::WatchedKeys decabase({u("Identnr"), u("Prüfer"), u("Prüfentscheid"), u("Datum")});
    const trvdb::WatchedKeys prokal({u("PM_Ident"), u("Komm_Nr"), u("Pruefer"), u("Pruefdatum")}, u'_');
    const trvdb::WatchedKeys sharp({u("Maß")});
    const struct {
        const trvdb::WatchedKeys* keys;
        const char* name;
        KeyMatch how;
        int key;
    } cases[] = {
        {&decabase, "Prüfentscheid", KeyMatch::Certain, 2},
        {&decabase, "\u2013Prüfentscheid", KeyMatch::Certain, 2},
        {&decabase, "* \"(Prüfentscheid)\" :", KeyMatch::Certain, 2},
        {&decabase, "\u2022 Prüf-entscheid", KeyMatch::Certain, 2},
        {&decabase, "PRUEFENTSCHEID", KeyMatch::Certain, 2},
        {&decabase, "Pru\u0308fer", KeyMatch::Certain, 1},
        {&decabase, "PRÜFER", KeyMatch::Certain, 1},
        {&decabase, "Ident-Nr.", KeyMatch::Certain, 0},
        {&decabase, "Prüfentscheid (Labor)", KeyMatch::Uncertain, 2},
        {&decabase, "Prüfentscheid 1", KeyMatch::Uncertain, 2},
        {&decabase, "Prüfer2", KeyMatch::Uncertain, 1},
        {&decabase, "Bemerkung zum Prüfer", KeyMatch::Uncertain, 1},
        // An umlaut as its vowel alone, ß as s: most likely the key, not certain.
        {&decabase, "Prufentscheid", KeyMatch::Uncertain, 2},
        {&decabase, "PRUFER", KeyMatch::Uncertain, 1},
        {&decabase, "Prufer 2", KeyMatch::Uncertain, 1},
        // The key running on in more letters: a form no format names.
        {&decabase, "Prüferkürzel", KeyMatch::Uncertain, 1},
        {&decabase, "PrüferIn", KeyMatch::Uncertain, 1},
        {&decabase, "*Prüferinnen", KeyMatch::Uncertain, 1},
        {&decabase, "Identnrn", KeyMatch::Uncertain, 0},
        {&decabase, "Datumsangabe 1", KeyMatch::Uncertain, 3},
        {&decabase, "Pruferkurzel", KeyMatch::None, -1},
        {&decabase, "Kalibrierdatum", KeyMatch::None, -1},
        {&decabase, "Kalnummer", KeyMatch::None, -1},
        {&decabase, "Ist1", KeyMatch::None, -1},
        {&decabase, "OT1", KeyMatch::None, -1},
        {&decabase, "Sollwert", KeyMatch::None, -1},
        {&decabase, "", KeyMatch::None, -1},
        {&decabase, "-- 1 --", KeyMatch::None, -1},
        {&sharp, "MASS", KeyMatch::Certain, 0},
        {&sharp, "Mas", KeyMatch::Uncertain, 0},
        {&sharp, "Masse", KeyMatch::Uncertain, 0},
        {&sharp, "Übermaß", KeyMatch::None, -1},
        {&prokal, "Prüfer", KeyMatch::Certain, 2},
        {&prokal, "Komm-Nr", KeyMatch::Certain, 1},
        {&prokal, "KOMM NR", KeyMatch::Certain, 1},
        {&prokal, "#PM_IDENT", KeyMatch::Certain, 0},
        {&prokal, "Komm_Nr 1", KeyMatch::Uncertain, 1},
        {&prokal, "Pruefer-Name", KeyMatch::Uncertain, 2},
        {&prokal, "Prufer", KeyMatch::Uncertain, 2},
        {&prokal, "Prufdatum", KeyMatch::Uncertain, 3},
        {&prokal, "Pruefer_Kuerzel", KeyMatch::None, -1},
        {&prokal, "Prueferkuerzel", KeyMatch::Uncertain, 2},
        {&prokal, "Komm_Nrn", KeyMatch::Uncertain, 1},
        {&prokal, "Prufer_Kurzel", KeyMatch::None, -1},
        {&prokal, "PM_Ident_alt", KeyMatch::None, -1},
        {&prokal, "PM_Name", KeyMatch::None, -1},
        {&prokal, "Kal_Num", KeyMatch::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const trvdb::WatchedMatch m = c.keys->match(u(c.name));
        EXPECT_EQ(m.how, c.how);
        EXPECT_EQ(m.key, c.key);
    }
}

// A header line's value stands at a fixed character behind its label: read
// when the label ends there and names no other number; a line too short for
// its value is read as empty.
TEST(WatchedKeys, AHeaderLineIsReadWhenItsLabelEndsWhereItsValueBegins) {
    const trvdb::WatchedKeys numbers({u("Kunde"), u("Auftrag")});
    const struct {
        const char* line;
        int character, key;
        bool read;
    } cases[] = {
        {"KundeNr: K-100", 10, 0, true},
        {"Kunde:   K-100", 10, 0, true},
        {"x", 10, 0, true},
        {"", 10, 0, true},
        {"12345678 K-100", 10, 0, true},
        {"Auftrag:  A-17", 11, 1, true},
        {"AuftragNr:A-17", 11, 1, true},
        // The label runs into the value, or the value begins with its sign.
        {"Kundennummer: K-100", 10, 0, false},
        {"KundeNr K-100", 10, 0, false},
        {"KundenNr:K-100", 10, 0, true},
        {"AuftragsNr: A-17", 11, 1, false},
        {"Auftrag: A-17", 11, 1, false},
        {"AuftragNr= =A-17", 11, 1, false},
        // The other number's label.
        {"Auftrag: K-100", 10, 0, false},
        {"KundeNr:  A-17", 11, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(trvdb::headerLineRead(u(c.line), c.character, numbers, c.key), c.read);
    }
}
