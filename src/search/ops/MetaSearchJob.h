#pragma once

#include "controls/Job.h"

// The rebuild of the whole search index as a background job: the pass over
// every gauge runs behind its progress window while the windows stay usable. One run at
// a time.
class ClassCreateMetaSearchData : public controls::Job {
    Q_OBJECT
  public:
    using controls::Job::Job;
    void Event_Run() override;
};

// Starts a rebuild; while one runs, a second start is refused with a note.
// True when a rebuild was started.
bool startMetaSearchRebuild();

// Whether a rebuild is queued or running.
bool metaSearchRebuildRunning();
