/*
 * Collects the rows that booked calibrations write and adds them as statements to the caller's
 * group. calibration() chooses the values of one check and passes them to the small collecting
 * methods, which touch no database themselves. One object can take many checks before addTo() is
 * called, so rows of one table are gathered across checks. The order of the statements is
 * therefore set by addTo() alone, not by the order of the collecting calls.
 */
#include "vendrix/transfer/BookingWrites.h"

#include "core/Core.h"
#include "core/StatementGroup.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"

namespace vendrix::transferdetail {

// The caller picks the id and must have found that the name is missing: nothing here looks for a
// duplicate.
void addInspectorRow(StatementGroup& g, const QString& name, int id) {
    g.add(QStringLiteral(
              "insert into pruefer (name1, notes, status_id, pruefer_id, intern) values (?,?,?,?,?)"),
          {name, QStringLiteral("Von TarveloVendrix hinzugefügt"), QStringLiteral("1"), id,
           QStringLiteral("0")});
}

// All ids arrive ready in b; none is drawn here. b holds its row, input and header by reference,
// so they must outlive the call. With no results, the transaction, cost, gauge and order rows are
// still collected.
void BookingWrites::calibration(const BookedCheck& b, const std::vector<StagedResult>& results,
                                const KeptStepOf& kept, bool stepsMadeHere) {
    const StagedRow& row = b.row;
    const ResultHeader& h = b.header;
    const bool folder = !core().pref_kspath.isEmpty();
    // Stays empty without a folder or with a placeholder; check() and gauge() then both store
    // NULL.
    const QString certificate = folder && !placeholder(row.kalib_schein) ? row.kalib_schein : QString();
    check(checkNotes(h, folder), transactions::dateText(h.pruefdatum), b.inspector, b.gauge, b.check,
          row.kst_id, h.befund_id, b.today, b.user, certificate);
    // Each result is copied because its catalogue may be filled in below, while the caller's list
    // stays as read.
    for (StagedResult r : results) {
        // A TRVXML file's steps belong to the row's catalogue.
        if (r.pruefkatalog_id <= 0) r.pruefkatalog_id = row.pruefkatalog_id;
        // The gauge's own uncertainty where it keeps one; the lab's otherwise.
        QVariant mu = r.muGiven ? QVariant(whole(r.mu)) : QVariant();
        // Looked up only after the catalogue is filled in, as the catalogue is part of the key. If
        // the lab gives 12 and the gauge keeps 5, then 5 is booked; if the gauge keeps 0, the
        // lab's value stays. A kept step with 0 still counts as an existing step for nominal()
        // below.
        const std::optional<KeptStep> step = kept(r.pruefkatalog_id, r.pruefpos_id);
        if (step && step->mu > 0) {
            mu = step->mu;
            keptUncertainty(step->mu, step->ezone, step->evaluation, row.data_id, r.pruefpos_id);
        }
        // Every position carries the verdict of the whole check; the single result's own is in its
        // mark.
        position(r, b.check, mu, h.befund_id);
        // A step the gauge has no row of has nothing to update.
        if (step || stepsMadeHere) nominal(b.gauge, r, h.befund_id);
    }
    cost(row.kst_id, b.check, b.cost);
    gauge(b.gauge, b.check, certificate, nextCalibration(h, row.intervall));
    // A placeholder books no order number, the window's one included.
    const QString orderNumber = !placeholder(row.auftrag)           ? row.auftrag
                                : !placeholder(b.input.orderNumber) ? b.input.orderNumber
                                                                    : QString();
    // The order row is collected even if neither the row nor the window gives a number; the number
    // is then empty.
    order(b.order, orderNumber, b.check, b.gauge, b.today);
}

// The methods below list their values by position in these column orders, so a column added or
// moved here must change there too. vorgangpos has two collectors because a generic position fills
// only five of the columns. gauges_ updates existing rows, with artikel_id as its key rather than
// among the values.
BookingWrites::BookingWrites()
    : checks_(QStringLiteral("vorgang"),
              {QStringLiteral("notes"), QStringLiteral("vorgangdatum"), QStringLiteral("vorgangart_id"),
               QStringLiteral("pruefer_id"), QStringLiteral("user_id"), QStringLiteral("artikel_id"),
               QStringLiteral("vorgang_id"), QStringLiteral("kostenstelle_id"), QStringLiteral("intern"),
               QStringLiteral("befund_id"), QStringLiteral("datum_erstellt"), QStringLiteral("user_erstellt"),
               QStringLiteral("kalib_schein")}),
      positions_(QStringLiteral("vorgangpos"),
                 {QStringLiteral("sollwert"), QStringLiteral("ot"), QStringLiteral("ut"),
                  QStringLiteral("istwert"), QStringLiteral("einheiten_id"), QStringLiteral("notes"),
                  QStringLiteral("pruefpos_id"), QStringLiteral("vorgang_id"), QStringLiteral("rating_yn"),
                  QStringLiteral("mu"), QStringLiteral("ezone"), QStringLiteral("evaluation"),
                  QStringLiteral("befund_id"), QStringLiteral("mark")}),
      genericPositions_(QStringLiteral("vorgangpos"),
                        {QStringLiteral("vorgang_id"), QStringLiteral("pruefpos_id"),
                         QStringLiteral("sollwert"), QStringLiteral("istwert"), QStringLiteral("mark")}),
      costs_(QStringLiteral("kosten"),
             {QStringLiteral("waehrung"), QStringLiteral("betrag"), QStringLiteral("kostenstelle_id"),
              QStringLiteral("vorgang_id"), QStringLiteral("kosten_id")}),
      orders_(QStringLiteral("vendrix"),
              {QStringLiteral("vendrix_id"), QStringLiteral("auftrag_id"), QStringLiteral("vorgang_id"),
               QStringLiteral("artikel_id"), QStringLiteral("datum"), QStringLiteral("notes")}),
      gauges_(QStringLiteral("artikel"), QStringLiteral("artikel_id"),
              {QStringLiteral("vorgang_id"), QStringLiteral("vorgangart_id"),
               QStringLiteral("kalib_vorgangid"), QStringLiteral("kalib_schein"), QStringLiteral("nextkal"),
               QStringLiteral("status_id")}) {}

// The 8 is the vorgangart_id that gauge() also writes to the gauge, so the two must stay equal.
// user_id is 0; the user's name goes into user_erstellt.
void BookingWrites::check(const QString& notes, const QString& date, int inspector, int gauge, int check,
                          int costCentre, int verdict, const QString& today, const QString& user,
                          const QString& certificate) {
    // No certificate is none (NULL), as Tarvelo's own bookings store it.
    checks_.add({notes, date, 8, inspector, 0, gauge, check, costCentre, QStringLiteral("0"), verdict, today,
                 user, certificate.isEmpty() ? QVariant() : QVariant(certificate)});
}

void BookingWrites::genericPosition(int check, int position, const QString& mark) {
    genericPositions_.add({check, position, 0, 0, mark});
}

// The station key is part of the condition, as staged rows are told apart by data_id and station
// together.
void BookingWrites::keptUncertainty(int mu, int ezone, int evaluation, int dataId, int step) {
    keptSteps_.emplace_back(QStringLiteral("update vendrixvorgang set mu = ?, ezone = ?, evaluation = ?"
                                           " where data_id = ? and pruefpos_id = ? and stationkey = ?"),
                            trvdb::Params{mu, ezone, evaluation, dataId, step, core().stationkey});
}

void BookingWrites::position(const StagedResult& r, int check, const QVariant& mu, int verdict) {
    positions_.add({whole(r.sollwert), whole(r.ot), whole(r.ut), whole(r.istwert), r.einheiten_id, r.notes,
                    r.pruefpos_id, check, 1, mu, 0, 0, verdict, r.mark});
}

// The key is position first, then catalogue, the order in which addTo() fills its condition. If a
// gauge has two results for one step, with actual values 10 and then 11, only the second set is
// kept here, though both get a position.
void BookingWrites::nominal(int gauge, const StagedResult& r, int verdict) {
    // The uncertainty, zone and evaluation stay for the next transfer.
    steps_[{r.pruefpos_id, r.pruefkatalog_id}][gauge] = {
        QVariant(whole(r.sollwert)), QVariant(whole(r.ot)), QVariant(whole(r.ut)), QVariant(whole(r.istwert)),
        QVariant(r.einheiten_id),    QVariant(r.notes),     QVariant(verdict),     QVariant(r.mark)};
}

void BookingWrites::cost(int costCentre, int check, int cost) {
    costs_.add({App.waehrungsymbol, 0, costCentre, check, cost});
}

// The check's id is stored twice, as a number in vorgang_id and as text in kalib_vorgangid.
// status_id becomes 1 whatever the verdict.
void BookingWrites::gauge(int gauge, int check, const QString& certificate, const QString& nextkal) {
    gauges_.add(gauge,
                {QVariant(check), QVariant(8), QVariant(QString::number(check)),
                 certificate.isEmpty() ? QVariant() : QVariant(certificate), QVariant(nextkal), QVariant(1)});
}

void BookingWrites::order(int id, const QString& order, int check, int gauge, const QString& today) {
    orders_.add({id, order, check, gauge, today, QStringLiteral("Vorgang war erfolgreich")});
}

// Rows come before those that refer to them: the new inspector before the transactions, the
// transactions before their positions, costs, gauges and orders.
void BookingWrites::addTo(StatementGroup& g) const {
    if (newInspector_) addInspectorRow(g, newInspector_->first, newInspector_->second);
    journal::addEntries(g, journal_);
    checks_.addTo(g);
    genericPositions_.addTo(g);
    for (const auto& [sql, params] : keptSteps_)
        g.add(sql, params);
    positions_.addTo(g);
    // The condition's step and catalogue hold for a whole update, so each step needs its own.
    // Forty gauges sharing two steps make two updates of forty gauges each.
    for (const auto& [step, byGauge] : steps_) {
        // Only this catalogue's step: internal steps may share the id.
        keyedupdate::KeyedUpdate u(
            QStringLiteral("vorgabewerte"), QStringLiteral("artikel_id"),
            {QStringLiteral("sollwert"), QStringLiteral("ot"), QStringLiteral("ut"),
             QStringLiteral("istwert"), QStringLiteral("einheiten_id"), QStringLiteral("notes"),
             QStringLiteral("befund_id"), QStringLiteral("mark")},
            QStringLiteral(" and pruefpos_id = ? and pruefkatalog_id = ?"), {step.first, step.second});
        for (const auto& [gauge, values] : byGauge)
            u.add(gauge, values);
        u.addTo(g);
    }
    costs_.addTo(g);
    gauges_.addTo(g);
    orders_.addTo(g);
}

} // namespace vendrix::transferdetail
