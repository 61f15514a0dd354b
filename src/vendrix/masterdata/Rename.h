#pragma once

#include <QString>

// The one rename of an identity number in the per-gauge transfer tables
// (vendrix_pmdaten, vendrix_pmindex, vendrix_stammdaten, vendrix_xferdaten).
namespace vendrix {

// Gives the rows of oldIdent the identity number newIdent, the stored
// "identnr" value included, all or nothing. Refused with a message when
// another gauge of those tables already carries newIdent (the two could no
// longer be told apart) or newIdent is empty. True when the rename stands.
bool CorrectIdentNumber(const QString& oldIdent, const QString& newIdent);
// The same rename under the name the row checks know it by.
bool testcorrectidentnumber(const QString& oldIdent, const QString& newIdent);

} // namespace vendrix
