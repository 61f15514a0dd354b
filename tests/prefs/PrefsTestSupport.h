#pragma once

#include "controls/TestResponder.h"
#include "prefs/PreferencesFormat.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace prefstest {

// A fresh application object as at start-up, an empty preferences folder, a
// credential-store service of this test's own and a responder for the boxes.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static QString prefsFile();
    static void writePrefsFile(const QByteArray& content);
    static QByteArray readPrefsFile();

    // The texts of the boxes shown so far.
    QStringList shownTexts() const;

    controls::RecordingResponder responder;

  private:
    controls::ScopedResponder scope_{&responder};
};

// A preferences line with the given USERPREF settings.
QByteArray prefsLine(const QList<prefs::Setting>& userpref,
                     const QString& product = QStringLiteral("Tarvelo"));

} // namespace prefstest
