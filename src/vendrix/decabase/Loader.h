#pragma once

#include "controls/Job.h"
#include "vendrix/check/Checks.h"
#include "vendrix/decabase/DecabaseFile.h"
#include "vendrix/decabase/DecabaseStaging.h"
#include "vendrix/status/StatusWindows.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace vendrix {

// What the order header and the correction popups showed before a file was
// opened: a file the loader refuses leaves them as they were.
struct ShownHeader {
    QString auftragNr, kundeNr, stueckzahl, datum, bearbeiter, auftrag;
    int menge = 0;
    int bar1 = 0, bar2 = 0; // the progress bars
    QString status;         // the status line of the last run
    struct Popup {
        std::vector<std::pair<QString, QVariant>> rows; // text, tag
        int index = -1;
    };
    Popup kst, katalog, typ;
    QString intervall;
    static ShownHeader take();
    void restore() const;
};

// The Decabase loader: reads the blocks of a file whose header has passed,
// completes and stages them in place of the last load's rows, then checks
// them, builds their staged results, counts and reports. Status1 is shown
// from its creation until the reading ends, on every road.
class ClassDCBLoadXferdata : public controls::Job {
    Q_OBJECT
  public:
    ClassDCBLoadXferdata(std::unique_ptr<DecabaseFile> file, ShownHeader before);
    void Event_Run() override;

  private:
    void run();
    bool readBlocks(std::vector<DecabaseRow>& rows, std::vector<QString>& verdicts);
    void finish(int blocksRead);
    void ended();
    // A turn of the window, and the stop asked for the program's end.
    void way();
    // The block's staged values the check asks for, kept as it is read.
    void keepStagedValues(const DecabaseBlock& block);

    // The check's work on the rows before they are staged.
    CheckOutcome check_;
    // Each block's first staged value of a name the check asks, by data_id.
    QHash<int, QString> stagedNames_, stagedIntervals_;
    std::unique_ptr<DecabaseFile> file_;
    ShownHeader before_;
    std::unique_ptr<JobWindow<Status1>> status1_;
    bool staged_ = false; // the file's rows have replaced the last load's
};

} // namespace vendrix
