#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace prefstest {

void PrefsTest::SetUp() {
    App.reset();
    App.applyStartValues();
    QDir(prefs::preferencesFolder()).removeRecursively();
    // Tests run side by side against one credential store: each gets its own service.
    prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-test")));
}

void PrefsTest::TearDown() {
    App.reset();
}

QString PrefsTest::prefsFile() {
    return prefs::preferencesFilePath();
}

void PrefsTest::writePrefsFile(const QByteArray& content) {
    QDir().mkpath(prefs::preferencesFolder());
    QFile f(prefsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray PrefsTest::readPrefsFile() {
    QFile f(prefsFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QStringList PrefsTest::shownTexts() const {
    QStringList out;
    for (const auto& r : responder.shown)
        out << r.text;
    return out;
}

QByteArray prefsLine(const QList<prefs::Setting>& userpref, const QString& product) {
    prefs::PreferencesDocument d;
    d.general = {{QStringLiteral("PRODUCTNAME"), product},
                 {QStringLiteral("VERSION"), QStringLiteral("3.9.0")}};
    d.userpref = userpref;
    return d.render();
}

} // namespace prefstest
