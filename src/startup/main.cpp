#include "app/Application.h"
#include "core/HeapTuning.h"
#include "mainwindow/Window1.h"
#include "startup/StartRoad.h"

#include <QApplication>

int main(int argc, char** argv) {
    app::keepFreedHeap();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    // The main window is the first window of the run; opening it runs the start-up.
    installStartRoad();
    Window1::open();
    return QApplication::exec();
}
