#pragma once

#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "transactions/ShowsGauge.h"
#include "transactions/WizardParts.h"

#include <QDialog>
#include <QString>

class QMenu;

// What the three calibration check wizards share with their transactions: the
// gauge the wizard was opened for, the certificate, the reset of an external
// gauge, the rating and the three cost-centre popups (total, first and second
// share). The windows' own layout comes with their subsystems.
class CheckWizardBase : public QDialog, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    int index = 0;  // the wizard's gauge (artikel_id)
    QString toolid; // its ident as the wizard shows it
    QString ksfilename;
    bool resetextern = false;
    int rating = 0;

    // A refusal on its gauge: what was entered was entered for the state
    // that no longer stands, and the wizard closes.
    bool concerns(int gaugeId) const override { return gaugeId == 0 || gaugeId == index; }
    void closeAsStored() override {
        if (isVisible()) close();
    }

    controls::PopupMenu* PopupKST = nullptr;
    controls::PopupMenu* PopupKST1 = nullptr;
    controls::PopupMenu* PopupKST2 = nullptr;

  protected:
    CheckWizardBase();
};

// The check and interval-check wizards: the gauge id label, the measured and
// attributive step lists, the remark and the finding and inspector popups,
// the certificate drop field and the remarks' edit menus.
class CheckWizard : public CheckWizardBase {
    Q_OBJECT
  public:
    controls::StaticText* StaticText1 = nullptr;  // the gauge id as text
    controls::ListBox* TestIntListBox1 = nullptr; // measured steps
    controls::ListBox* TestIntListBox2 = nullptr; // attributive steps
    controls::EditField* EditField5 = nullptr;    // remark on the selected step
    controls::TextArea* EditField6 = nullptr;     // remark, several lines
    controls::PopupMenu* PopupMenu1 = nullptr;    // check result
    controls::PopupMenu* PopupMenu2 = nullptr;    // inspector
    // Takes a dropped certificate file (.pdf, .ll) and no typing.
    wizardparts::DropField* EditFieldKalibschein = nullptr;
    QMenu* ContextualMenu1 = nullptr; // edit menu of EditField5
    QMenu* ContextualMenu2 = nullptr; // edit menu of EditField6

    void ContextualMenu1_Action(const QString& item);
    void ContextualMenu2_Action(const QString& item);

  protected:
    CheckWizard();
    // A dropped certificate the wizard takes (see wizardparts::acceptCertificate):
    // its name becomes ksfilename. False when it was refused.
    bool takeCertificate(const QString& path);
    // At the end of opening: a certificate handed to the program at its start
    // arrives as a drop on the field, where the field is shown and takes its type.
    void takeHandedOverCertificate();
    // A wizard closed with the handed certificate still in its field (not
    // saved) gives it back to the next one.
    void closeEvent(QCloseEvent* event) override;
    // At the end of opening: an empty inspector list is told (under this
    // title) when the wizard first shows, before anything is entered.
    void tellEmptyInspectorsOnShow(const QString& title);
    void showEvent(QShowEvent* event) override;

  private:
    QString handed_;
    QString emptyInspectorsTitle_;
};
