/*
 * Checks the defaults, start values and list colours of App, and the station key kept in the
 * preferences folder. App is one global shared by these tests and not restored afterwards, so
 * tests that need a known state call reset() first.
 */
#include "app/Application.h"
#include "core/Paths.h"
#include "core/StationKey.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(Application, ResetGivesZeroFalseAndEmpty) {
    App.netdb = 2;
    App.connected = 0;
    // Set away from the defaults, so the checks pass only if reset() clears them.
    App.pref_databaseuser = "someone";
    App.pref_Archive = true;
    App.vorgabesollwertvalue = 1.5;
    App.newmaxhersteller = 7;
    App.reset();
    EXPECT_EQ(App.netdb, 0);
    // Zero here does not mean an open database; applyStartValues() is what sets -1.
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(App.pref_databaseuser, "");
    EXPECT_FALSE(App.pref_Archive);
    EXPECT_EQ(App.vorgabesollwertvalue, 0.0);
    EXPECT_EQ(App.newmaxhersteller, 0);
    EXPECT_EQ(App.db, nullptr);
    // Read elsewhere, set by nobody: they keep these values for the whole run.
    EXPECT_EQ(App.interncheckboxvalue, 0);
    EXPECT_EQ(App.newmaxhist, 0);
    EXPECT_EQ(App.winmesswertepruefpos, 0);
    EXPECT_EQ(App.ksextension, "");
}

TEST(Application, StartValuesOfTheOpenHandler) {
    App.reset();
    App.sprachversion = 1;
    App.kestversion = true;
    App.scoring310 = true;
    App.applyStartValues();
    EXPECT_EQ(App.sprachversion, 0);
    EXPECT_FALSE(App.kestversion);
    EXPECT_EQ(App.programmname, "Tarvelo");
    EXPECT_FALSE(App.scoring310);
    EXPECT_EQ(App.connected, -1); // no database until the first open
    // The same colour as theme 5 below.
    EXPECT_EQ(App.rgb_r, 210);
    EXPECT_EQ(App.rgb_g, 210);
    EXPECT_EQ(App.rgb_b, 225);
}

TEST(Application, ListColourThemes) {
    const struct {
        int theme, r, g, b;
    } cases[] = {{2, 170, 170, 170}, {3, 212, 212, 212}, {4, 225, 210, 210}, {5, 210, 210, 225},
                 {1, 210, 225, 210}, {0, 210, 225, 210}, {99, 210, 225, 210}};
    // Themes 1, 0 and 99 share one colour, the fallback for unknown numbers. Theme 1 follows 5, so
    // green must rise from 210 to 225.
    for (const auto& tc : cases) {
        App.setListColour(tc.theme);
        EXPECT_EQ(App.rgb_r, tc.r) << tc.theme;
        EXPECT_EQ(App.rgb_g, tc.g) << tc.theme;
        EXPECT_EQ(App.rgb_b, tc.b) << tc.theme;
    }
}

TEST(Application, StationKeyIsMadeOnceAndKept) {
    const QString file = QDir(paths::preferencesFolder()).filePath(QString::fromLatin1(station::KeyFileName));
    // Without a file, the first load must make a key.
    QFile::remove(file);
    App.reset();
    LoadStationKey();
    const QString first = App.stationkey;
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // The file stays, so the second load must return its key.
    App.reset();
    LoadStationKey();
    EXPECT_EQ(App.stationkey, first); // the same installation keeps its key
}
