#include "support/TestEnv.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testenv::isolateUserFolders();
    testenv::keepOffTheSessionsCredentialStore();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    // Numbers and dates shown in one notation whatever the machine's settings;
    // a test that is about the notation sets its own.
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
