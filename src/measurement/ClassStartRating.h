#pragma once

#include "controls/Job.h"
#include "search/ops/LongJob.h"

// The background rating job: rates every check and every gauge of the
// database in one mode, stores the mode in trv_version row 5 and rewrites the
// index rows 15 and 16 of every gauge, with Status2 and then Status4 open.
// The mode is App.ratingtype when the job is made and stays that for the
// whole run, whatever sets App.ratingtype meanwhile. Only one run at a time.
class ClassStartRating : public controls::Job {
    Q_OBJECT
  public:
    ClassStartRating();
    ~ClassStartRating() override;

    // Makes a job in the mode App.ratingtype and runs it. While a run is
    // queued or under way nothing is started and the result is false.
    static bool start();
    // Whether a run is queued or under way.
    static bool busy();

    int mode() const { return mode_; }

    void Event_Run() override;

  protected:
    // The gauge pass: rating, latest check, average and "admin" for empty names.
    void ratingartikel();
    // Rewrites index row kind k of every gauge; a failed query ends the pass
    // with "Keine Daten gefunden:Thread:UpdateMetaSearchData".
    void UpdateMetaSearchData(int kind);

  private:
    // Ends a run that other desks' locks stopped: its windows closed, the
    // stored mode shown, and in words what is left.
    void endLeft(const QString& text);
    int mode_;
    // The run's connection, patience and commit rule; its windows listen to it.
    searchops::LongJob run_;
};
