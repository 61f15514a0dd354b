/*
 * Turns names chosen in popups into row ids, and reads scores and an e-mail address. Each look-up
 * hands its statement to firstField, directly or through firstId, which takes the first row's
 * first column; the order by clause therefore decides which of several rows with one name wins.
 * The PopupChoice overloads answer from the tag and query by name only without one.
 */
#include "masterdata/ops/Lookups.h"

#include "core/Core.h"
#include "masterdata/ops/LoaderSupport.h"

namespace {

// Reads column 1 of the first result row as text; the empty text when there
// is none or on any failure (a missing object shows the message first).
QString firstField(const char* messageName, const char* statement, const trvdb::Params& params) {
    // Stays empty if the body throws before the assignment, so a failed query and one without rows
    // look the same to the caller.
    QString value;
    masterdata::runLoader(messageName, [&] {
        trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(statement), core().netdb, params);
        value = c.text(1);
        c.close();
    });
    return value;
}

int firstId(const char* messageName, const char* statement, const trvdb::Params& params) {
    // The empty text reads as 0, which is how "nothing found" reaches the callers.
    return masterdata::intOf(firstField(messageName, statement, params));
}

} // namespace

int ReadPopupHersteller(const QString& name) {
    // Status 2 sorts last, then the lowest id wins: of id 4 with status 2 and id 9 with status 1,
    // 9 is taken. A null status fails the like test and so sorts with the active rows.
    return firstId("ReadPopupHersteller",
                   "select hersteller_id, benennung1 from hersteller where benennung1 = ?"
                   " order by case when status_id like '2%' then 1 else 0 end, hersteller_id",
                   {name});
}

int ReadPopupKatalog(const QString& name, bool intern) {
    // Indexed by intern, so the external statement must stay first.
    static const char* const sql[] = {
        "select pruefkatalog_id, benennung1 from pruefkatalog where benennung1 = ? and intern = 0"
        " order by case when status_id like '2%' then 1 else 0 end, pruefkatalog_id",
        "select pruefkatalog_id, benennung1 from pruefkatalog where benennung1 = ? and intern = 1"
        " order by case when status_id like '2%' then 1 else 0 end, pruefkatalog_id"};
    return firstId("ReadPopupKatalog", sql[intern ? 1 : 0], {name});
}

int ReadPopupKST(const QString& name) {
    return firstId("ReadPopupKST",
                   "select kostenstelle_id, benennung1 from kostenstelle where benennung1 = ?"
                   " order by case when status_id = 2 then 1 else 0 end, kostenstelle_id",
                   {name});
}

int ReadPopupPMTyp(const QString& name) {
    // No status takes part here; the lowest id alone decides.
    return firstId(
        "ReadPopupPMTyp",
        "select artikelart_id, benennung1 from artikelart where benennung1 = ? order by artikelart_id",
        {name});
}

int ReadPopupUser(const QString& name) {
    return firstId("ReadPopupUser",
                   "select user_id, name1 from user where name1 = ?"
                   " order by case when user_id = 0 or status_id like '2%' then 1 else 0 end, user_id",
                   {name});
}

int ReadPopupHersteller(const PopupChoice& choice) {
    // Tag 0 counts as a real id and is returned without a query; only a negative tag leads to the
    // name.
    return choice.tag >= 0 ? choice.tag : ReadPopupHersteller(choice.name);
}

int ReadPopupKatalog(const PopupChoice& choice, bool intern) {
    return choice.tag >= 0 ? choice.tag : ReadPopupKatalog(choice.name, intern);
}

int ReadPopupKST(const PopupChoice& choice) {
    return choice.tag >= 0 ? choice.tag : ReadPopupKST(choice.name);
}

int ReadPopupPMTyp(const PopupChoice& choice) {
    return choice.tag >= 0 ? choice.tag : ReadPopupPMTyp(choice.name);
}

int ReadPopupUser(const PopupChoice& choice) {
    return choice.tag >= 0 ? choice.tag : ReadPopupUser(choice.name);
}

QString AddEMailAddress(const QString& name) {
    // Uses the same order as ReadPopupUser by name, so both settle on the same row for a shared
    // name.
    return firstField("AddEMailAddress",
                      "select emailaddress from user where name1 = ?"
                      " order by case when user_id = 0 or status_id like '2%' then 1 else 0 end, user_id",
                      {name});
}

int getuserscore(int userId) {
    // A stored score of 0 and an unknown id give the same answer.
    return firstId("getuserscore", "select score from user where user_id = ?", {userId});
}

int getkstscore(int kostenstelleId) {
    return firstId("getkstscore", "select score from kostenstelle where kostenstelle_id = ?",
                   {kostenstelleId});
}
