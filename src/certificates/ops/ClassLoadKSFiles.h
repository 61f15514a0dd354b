#pragma once

#include "controls/Job.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// The background scan of the certificate folder and its "ARCHIVE" folder into
// temp_kslist, with the date of the scan in trv_prefs row 5. The folders are
// read and every in-use test made first; the list and the date are then
// replaced in one group, so a reader never sees half a list.
class ClassLoadKSFiles : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassLoadKSFiles(QObject* parent = nullptr) : controls::Job(parent) {}
    ~ClassLoadKSFiles() override;

    // Jobs run cooperatively; the priority is kept for the record.
    int Priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    void Event_Run() override;

    // Whether a gauge (archive: a transaction) names the file. A failed query
    // counts as in use, so a named certificate is never offered for removal;
    // failed() then says so.
    bool InUseKS(const QString& name);
    bool InUseKSArchive(const QString& name);
    bool failed() const { return !failedTest_.isEmpty(); }

    // Asks a running scan to stop at its next turn without writing further.
    // The quit calls it before it closes the database under the scan.
    static void abandon();
    static bool abandoned();

    // The scan that runs now, or nullptr.
    static ClassLoadKSFiles* running();

    // The day a scan records (today unless a test sets another clock).
    static QDate today();
    static void setClock(std::function<QDate()> clock);

    // One listed entry: its id, its name and its status.
    struct Row {
        int id;
        QString name;
        int status;
    };

  private:
    bool inUse(const QString& name, bool archived);
    // Sets the statuses of rows[from..] by the in-use test; false when the
    // scan is to stop.
    bool markInUse(std::vector<Row>& rows, std::size_t from, bool archived);

    int priority_ = 5;
    QString failedTest_;
};
