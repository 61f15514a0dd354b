#pragma once

#include "controls/Job.h"
#include "search/ops/LongJob.h"

// The rebuild of the whole search index as a background job: the pass over
// every gauge runs behind its progress window while the windows stay usable. One run at
// a time.
class ClassCreateMetaSearchData : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassCreateMetaSearchData(bool finishing = false) : finishing_(finishing) {}
    void Event_Run() override;

  private:
    bool finishing_;
    // The rebuild's connection, patience and commit rule; its window listens to it.
    searchops::LongJob run_;
};

// Starts a rebuild; while one runs, a second start is refused with a note.
// True when a rebuild was started. With finishing it goes on where a rebuild
// stopped midway stands.
bool startMetaSearchRebuild(bool finishing = false);

// At the opening of a database: a rebuild begun and never ended is told in a
// question that offers to finish it now; "Später" leaves it to the next start.
void offerToFinishMetaSearchRebuild();

// Whether a rebuild is queued or running.
bool metaSearchRebuildRunning();
