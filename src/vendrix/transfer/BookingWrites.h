#pragma once

#include "core/KeyedUpdate.h"
#include "core/ManyRows.h"
#include "transactions/ops/Journal.h"
#include "vendrix/transfer/RowBooking.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class StatementGroup;

// The one writer of a known gauge's external calibration: its journal row,
// transaction, positions, nominal values, cost row, the gauge and the order
// row. Each table's columns are named here alone; a range of rows and a row
// booked alone collect their rows in it and add its statements to their group.
namespace vendrix::transferdetail {

// A new inspector, added by the transfer.
void addInspectorRow(StatementGroup& g, const QString& name, int id);

// A gauge's own uncertainty, zone and evaluation of one catalogue step.
struct KeptStep {
    int mu = 0, ezone = 0, evaluation = 0;
};

// One known gauge's calibration as a range and a row alone book it: which
// values each of its rows takes is chosen here once.
struct BookedCheck {
    const StagedRow& row;
    const TransferInput& input;
    const ResultHeader& header;
    int gauge = 0, inspector = 0, check = 0, cost = 0, order = 0;
    QString today, user;
};
// The gauge's own row of a step (catalogue, step), if it has one.
using KeptStepOf = std::function<std::optional<KeptStep>(int catalogue, int step)>;

class BookingWrites {
  public:
    BookingWrites();

    // The inspector the rows name that the database lacks (one per group).
    void inspector(const QString& name, int id) { newInspector_ = std::make_pair(name, id); }
    bool hasNewInspector() const { return newInspector_.has_value(); }
    void journal(const journal::Entry& e) { journal_.push_back(e); }
    // The calibration transaction `check` of the gauge.
    void check(const QString& notes, const QString& date, int inspector, int gauge, int check, int costCentre,
               int verdict, const QString& today, const QString& user, const QString& certificate);
    // The generic catalogue's one position, holding the verdict alone.
    void genericPosition(int check, int position, const QString& mark);
    // A staged step of the row's staged results keeps the gauge's own uncertainty, zone and evaluation.
    void keptUncertainty(int mu, int ezone, int evaluation, int dataId, int step);
    // A result's position of the transaction (r's catalogue set), with the uncertainty booked.
    void position(const StagedResult& r, int check, const QVariant& mu, int verdict);
    // The gauge's own step of that catalogue takes the result's values (the
    // last result of a step wins, as updates one after the other would).
    void nominal(int gauge, const StagedResult& r, int verdict);
    void cost(int costCentre, int check, int cost);
    // The gauge after its calibration.
    void gauge(int gauge, int check, const QString& certificate, const QString& nextkal);
    void order(int id, const QString& order, int check, int gauge, const QString& today);

    // The transaction, its results' positions (the gauge's kept uncertainty
    // where it keeps one, the lab's otherwise) and the gauge's nominal steps,
    // the cost row, the gauge and the order row of one booked check.
    // stepsMadeHere: the gauge's steps are inserted by the same group, so
    // each result updates its step though none was read.
    void calibration(const BookedCheck& b, const std::vector<StagedResult>& results, const KeptStepOf& kept,
                     bool stepsMadeHere);

    void addTo(StatementGroup& g) const;

  private:
    ManyRows checks_, positions_, genericPositions_, costs_, orders_;
    keyedupdate::KeyedUpdate gauges_;
    std::vector<journal::Entry> journal_;
    // The staged steps that keep the gauge's own uncertainty, one statement each (rare).
    std::vector<std::pair<QString, trvdb::Params>> keptSteps_;
    // The gauges' external steps, by step: each gauge's last values win.
    std::map<std::pair<int, int>, std::map<int, std::vector<keyedupdate::Value>>> steps_;
    std::optional<std::pair<QString, int>> newInspector_;
};

} // namespace vendrix::transferdetail
