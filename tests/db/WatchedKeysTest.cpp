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
// key's word among other words or digits is not certain; a longer word that
// holds it, or another name, is no key at all.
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
        {&decabase, "Prüferkürzel", KeyMatch::None, -1},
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
        {&sharp, "Masse", KeyMatch::None, -1},
        {&prokal, "Prüfer", KeyMatch::Certain, 2},
        {&prokal, "Komm-Nr", KeyMatch::Certain, 1},
        {&prokal, "KOMM NR", KeyMatch::Certain, 1},
        {&prokal, "#PM_IDENT", KeyMatch::Certain, 0},
        {&prokal, "Komm_Nr 1", KeyMatch::Uncertain, 1},
        {&prokal, "Pruefer-Name", KeyMatch::Uncertain, 2},
        {&prokal, "Prufer", KeyMatch::Uncertain, 2},
        {&prokal, "Prufdatum", KeyMatch::Uncertain, 3},
        {&prokal, "Pruefer_Kuerzel", KeyMatch::None, -1},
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
