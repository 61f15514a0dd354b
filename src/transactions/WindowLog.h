#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "db/Connection.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

#include <array>

// The log book: the transactions of a period and of chosen kinds.
class WindowLog : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one (opened, its one-day load started) when none is open.
    static WindowLog* get();
    // The open window or none; the loads use it so that a closed window stays closed.
    static WindowLog* current();

    QString dateselected1;
    QString dateselected2;
    bool checkcheck = false;
    bool checkcheckout = false;
    bool checkcreated = false;
    bool checkintervallcheck = false;
    bool checklocked = false;
    bool checkrepair = false;
    bool checkscrapped = false;
    bool checkstore = false;
    bool checklocation = false;
    QString emailfitem;
    bool checkpzv = false;

    controls::ListBox* Listbox1 = nullptr;
    controls::PushButton* PushButton1 = nullptr; // "Schliessen"
    controls::EditField* TextField1 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::BevelButton* BevelButton2 = nullptr;
    controls::EditField* TextField2 = nullptr;
    controls::StaticText* Label1 = nullptr;
    controls::StaticText* Label2 = nullptr;
    // CheckBox1 to CheckBox10 at index 0 to 9.
    std::array<controls::CheckBox*, 10> CheckBox{};
    controls::PushButton* PushButton2 = nullptr; // "Export in xls"

    void PushButton1_Action();
    void BevelButton1_Action();
    void BevelButton2_Action();
    // The kind box n (1 to 10) changed.
    void CheckBox_Action(int n);
    void PushButton2_Action();
    void Event_Open();

    // The kind ids of the groups switched on, in the groups' order.
    QList<int> kindList() const;

    // Every load takes a ticket; only the newest one writes into the list.
    quint64 claimLoad() { return ++newestLoad_; }
    bool isNewestLoad(quint64 ticket) const { return ticket == newestLoad_; }

  protected:
    void exportasxls();

  private:
    WindowLog();
    void Layout();
    void CreateControls();
    void dateButton(controls::EditField* field, QString& property);
    bool& flag(int n);

    quint64 newestLoad_ = 0;
};

// The range load: the window's period and kind groups as they stand when it runs.
class ClassLoadHistorieLog : public controls::Job {
    Q_OBJECT
  public:
    void Event_Run() override;
};

// The one-day load: today's transactions of every kind.
class ClassLoadHistorieLog0 : public controls::Job {
    Q_OBJECT
  public:
    void Event_Run() override;
};

namespace logbook {

// The range query of the log book for a period and a kind list (not empty),
// and its two values for the first and the last day (yyyy-MM-dd) of the period.
QString rangeQuery(const QList<int>& kinds);
trvdb::Params rangeValues(const QString& firstDay, const QString& lastDay);
// The one-day query; its one value is the day's text followed by "%".
QString dayQuery();

} // namespace logbook
