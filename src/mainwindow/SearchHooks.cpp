/*
 * Connects the core's search hooks to the windows: progress display, index search and the stored
 * searches in the navigation tree. The callbacks capture nothing and look up their window when
 * called, and clearSearchHooks() resets the same four hooks to null.
 */
#include "mainwindow/SearchHooks.h"
#include "controls/Job.h"

#include "certificates/Status1.h"
#include "certificates/Status2.h"
#include "core/Core.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/Window1.h"
#include "search/ops/LongJob.h"

#include <QCoreApplication>

void installSearchHooks() {
    CoreHooks& h = core().hooks;
    h.indexRebuildProgress = [](bool open) {
        if (!open) {
            Status1::closeIt();
            return;
        }
        // Shown before the job is given the window. around() may give null, and then the window
        // stands without a job.
        Status1::showIt();
        // The window says what the rebuild's steps wait for.
        if (searchops::LongJob* job = searchops::LongJob::around()) job->showsIn(Status1::get());
    };
    h.indexRewriteProgress = [](bool open) { open ? Status4::showIt() : Status4::closeIt(); };
    h.searchIndex = [](const QString& text, const QString& fields) { DCFMetaSearchFromWindow(text, fields); };
    h.showStoredSearches = [](const QStringList& names) {
        // Leaves before Window1::get() when no main window exists.
        if (!Window1::exists()) return;
        LoadHListbox();
        Window1* w = Window1::get();
        for (const QString& name : names) {
            // The parent is found by this caption, the same text nodeAt() compares to recognise a
            // stored search.
            w->ListBox1->AddSubRowByParent(QStringLiteral("SmartSearch"), 0, name);
            controls::turnTheLoop(controls::Input::Held);
        }
    };
}

void clearSearchHooks() {
    CoreHooks& h = core().hooks;
    h.searchIndex = nullptr;
    h.showStoredSearches = nullptr;
    h.indexRebuildProgress = nullptr;
    h.indexRewriteProgress = nullptr;
}
