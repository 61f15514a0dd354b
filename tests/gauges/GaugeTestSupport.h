#pragma once

#include "GaugeOpsSupport.h"
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Schema.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"

#include "mainwindow/GaugeList.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace gtest_gauges {

// Answers every box as the recording responder does; the first question
// (the save's) waits until `meanwhile` has run.
class MeanwhileResponder : public controls::RecordingResponder {
  public:
    std::function<void()> meanwhile;
    QVariant respond(const controls::DialogRequest& request) override {
        if (request.kind == controls::DialogKind::Question && meanwhile) std::exchange(meanwhile, {})();
        return RecordingResponder::respond(request);
    }
};

// The gauge fixture with the main window with its Edit popups filled, and a
// responder that records every box and answers with the default button.
class GaugeDb : public GaugeDbWithoutWindows {
  protected:
    void SetUp() override {
        GaugeDbWithoutWindows::SetUp();
        w = Window1::get();
        // The popups as opening the database fills them: the window outlives
        // a test, and a popup left unfilled would still offer the rows of the
        // database an earlier test opened.
        LoadHerstellerPopup();
        LoadKSTPopup();
        LoadPMTypPopup();
        LoadKatalogPopup(w->CheckBoxIntern->value() ? 1 : 0);
        LoadEinheitenPopup();
        LoadListePopupMenu1();
        // Choosing the filter's first row loads the list; let it end first.
        controls::waitForAllJobs(20000);
        responder.shown.clear();
        App.selecttype = 10; // no list load after a save
    }
    // The Edit tab as the user leaves it before "Speichern".
    void fillTab(const QString& ident, const QString& hersteller, const QString& kst, const QString& typ,
                 const QString& katalog, bool intern) {
        w->EditierenEditField1->setText(ident);
        w->PopupMenuHersteller->setListIndex(0);
        w->PopupMenuKST->setListIndex(0);
        w->PopupMenuArtikelart->setListIndex(0);
        if (!hersteller.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuHersteller->setText(hersteller));
        }
        if (!kst.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuKST->setText(kst));
        }
        if (!typ.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuArtikelart->setText(typ));
        }
        w->CheckBoxIntern->setValue(intern);
        LoadKatalogPopup(intern ? 1 : 0);
        w->PopupMenuPruefkatalog->setListIndex(0);
        if (!katalog.isEmpty()) {
            ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(katalog));
        }
    }

    // A click on the gauge's row of the main list.
    void selectGauge(int id) {
        App.selecttype = 0;
        int row = -1;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == id) row = r;
        ASSERT_GE(row, 0) << "gauge " << id << " not listed";
        w->ListeListBox1->setListIndex(row);
        controls::waitForAllJobs(20000);
        App.selecttype = 10;
    }

    Window1* w = nullptr;
};

// The save question and the boxes the Edit tab's save may show.
inline const char* const kSaveQuestion = "Möchten Sie die Änderungen wirklich sichern?";
inline const char* const kNothingToSave = "Es wurde nichts geändert. Es gibt nichts zu speichern.";
inline const char* const kChangedMeanwhile =
    "Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz "
    "geändert. Die Änderungen wurden nicht gespeichert."
    " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.";

// The gauge fixture for the Edit tab's save as a user makes it, with
// another desk that commits on a connection of its own.
class EditTabDb : public GaugeDb {
  protected:
    // Another desk's change, committed.
    void elsewhere(const QString& sql) {
        ASSERT_TRUE(otherDesk().execute(sql)) << otherDesk().lastError().message.toStdString();
    }
    // "Speichern" answered with OK; `meanwhile` runs while its question
    // stands. The texts of every box it showed.
    QStringList save(const std::function<void()>& meanwhile = {}) {
        MeanwhileResponder answers;
        answers.meanwhile = meanwhile;
        {
            controls::ScopedResponder scope(&answers);
            EXPECT_TRUE(w->PushButtonAdd->isEnabled());
            w->PushButtonAdd->click();
            controls::waitForAllJobs(20000);
        }
        EXPECT_FALSE(answers.meanwhile) << "no question was asked";
        QStringList texts;
        for (const auto& r : answers.shown)
            texts << r.text;
        return texts;
    }
    // Columns of the gauge's row joined by "|", as another desk reads them.
    QString gaugeRow(int id, const char* columns) {
        const QStringList r =
            rows(QStringLiteral("select %1 from artikel where artikel_id = ?").arg(columns), {id});
        return r.isEmpty() ? QStringLiteral("(gone)") : r.first();
    }
};

} // namespace gtest_gauges
