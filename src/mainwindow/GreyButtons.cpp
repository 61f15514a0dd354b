// Why a greyed button of the main window is grey, in its tip.
#include "app/Application.h"
#include "controls/GreyReason.h"
#include "core/Boxes.h"
#include "mainwindow/Window1.h"

namespace {

QString chooseAGauge() {
    return deEn("Bitte wählen Sie zuerst ein Prüfmittel in der Liste aus.",
                "Please choose a gage in the list first.");
}

bool noGauge() {
    return App.index <= 0;
}

bool newPending() {
    return App.editbutton == 1 || App.editbutton == 2;
}

QString saveTheNewOne() {
    return deEn("Sichern Sie zuerst das neue Prüfmittel mit „Speichern“, oder wählen Sie ein Prüfmittel in "
                "der Liste.",
                "First save the new gage with “Speichern” (Save), or choose a gage in the list.");
}

QString scrapped() {
    return deEn("Ein verschrottetes Prüfmittel wird nicht mehr bearbeitet.",
                "A scrapped gage is not edited any more.");
}

// The states a toolbar command is for, by their names.
QString onlyFor(const QString& states) {
    return deEn("Nur für ein Prüfmittel im Status %1.", "Only for a gage in the state %1.").arg(states);
}

} // namespace

void Window1::explainGreyButtons() {
    using controls::tellWhyGrey;
    tellWhyGrey(PushButtonModify, [] {
        if (newPending()) return saveTheNewOne();
        return App.statuspm == 3 ? scrapped() : QString();
    });
    tellWhyGrey(PushButtonDuplicate, [] {
        if (newPending()) return saveTheNewOne();
        if (noGauge()) return chooseAGauge();
        return App.statuspm == 3 ? scrapped() : QString();
    });
    tellWhyGrey(PushButtonDelete, [] {
        if (newPending()) return saveTheNewOne();
        if (noGauge()) return chooseAGauge();
        return deEn("Ein Prüfmittel, zu dem Vorgänge gebucht sind, kann nicht gelöscht werden.",
                    "A gage with booked transactions cannot be deleted.");
    });
    tellWhyGrey(PushButtonAdd, [] {
        if (noGauge())
            return deEn("Bitte wählen Sie zuerst ein Prüfmittel in der Liste aus, oder legen Sie mit „Neu“ "
                        "eines an.",
                        "Please choose a gage in the list first, or add one with “Neu” (New).");
        return App.statuspm == 3 ? scrapped() : QString();
    });
    tellWhyGrey(ButtonBearbeiten, [] {
        if (noGauge()) return chooseAGauge();
        return App.statuspm == 3 ? scrapped() : QString();
    });
    tellWhyGrey(PushButton4, [this] {
        if (noGauge()) return chooseAGauge();
        if (App.statuspm == 3) return scrapped();
        return EditFieldKalibschein->text().isEmpty()
                   ? deEn("Zu diesem Prüfmittel ist kein Kalibrierschein gespeichert.",
                          "No calibration certificate is stored for this gage.")
                   : QString();
    });
    tellWhyGrey(PushButton5, [] {
        if (noGauge()) return chooseAGauge();
        return deEn("Dieses Prüfmittel hat noch keine Prüfung mit Ergebnissen.",
                    "This gage has no check with results yet.");
    });

    // The Expenses tab: an amount is changed once, on the entry chosen.
    for (QWidget* control : std::initializer_list<QWidget*>{EditFieldBetrag, PushButtonEditBetrag})
        tellWhyGrey(control, [this] {
            if (noGauge()) return chooseAGauge();
            if (App.statuspm == 3) return scrapped();
            const int row = KostenListBox->listIndex();
            if (row < 0)
                return deEn("Bitte wählen Sie zuerst einen Kosteneintrag in der Liste aus.",
                            "Please choose a cost entry in the list first.");
            if (KostenListBox->cell(row, 7).trimmed().toInt() != 0)
                return deEn(
                    "Der Betrag dieses Kosteneintrags wurde schon einmal geändert: er wird nur einmal "
                    "geändert.",
                    "The amount of this cost entry was changed before: it is changed only once.");
            return QString();
        });

    // The toolbar's commands, each for the states it takes.
    const auto quoted = [](const char* de, const char* en) { return deEn("„%1“", "“%1”").arg(deEn(de, en)); };
    const auto either = [quoted](const char* de1, const char* en1, const char* de2, const char* en2) {
        return deEn("%1 oder %2", "%1 or %2").arg(quoted(de1, en1), quoted(de2, en2));
    };
    const auto item = [this](controls::ToolItem* i, std::function<QString()> why) {
        if (QWidget* button = Toolbar11->widgetForAction(i)) tellWhyGrey(button, std::move(why));
    };
    item(Toolbar11->TBCheckout, [either] {
        if (noGauge()) return chooseAGauge();
        if (App.statuspm != 1 && App.statuspm != 4)
            return onlyFor(either("Im Gebrauch", "In use", "Ausgegeben", "Checked out"));
        return deEn("Nur für ein Prüfmittel in der Kostenstelle der Prüfmittelausgabe.",
                    "Only for a gage in the location of the gage store.");
    });
    item(Toolbar11->TBLock, [either] {
        if (noGauge()) return chooseAGauge();
        return onlyFor(either("Im Gebrauch", "In use", "Gesperrt", "Locked"));
    });
    item(Toolbar11->TBChange, [quoted] {
        if (noGauge()) return chooseAGauge();
        return onlyFor(quoted("Im Gebrauch", "In use"));
    });
    item(Toolbar11->TBExtern, [either] {
        if (noGauge()) return chooseAGauge();
        return onlyFor(either("Im Gebrauch", "In use", "Extern", "External"));
    });
    item(Toolbar11->TBAuslagern, [either] {
        if (noGauge()) return chooseAGauge();
        return onlyFor(either("Im Gebrauch", "In use", "Ausgelagert", "Stored away"));
    });
}
