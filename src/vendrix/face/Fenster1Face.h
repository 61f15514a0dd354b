#pragma once

#include <QString>

class LittleArrows;

namespace controls {
class BevelButton;
class CheckBox;
class EditField;
class ListBox;
class PopupMenu;
class ProgressBar;
class PushButton;
class StaticText;
class TabPanel;
class ToolItem;
} // namespace controls

namespace vendrix {

class Menu;
class Toolbar1;

// What the companion's operations, loaders and jobs see of its main window:
// its properties and controls. The window itself lives above them; they
// reach it through fenster1(), which is null while no window is open.
class Fenster1Face {
  public:
    virtual ~Fenster1Face() = default;

    // Sets the enabled state of the controls for one of the window's states.
    virtual void guielementstatus(int state) = 0;

    // Properties
    int itemselected = 0;
    bool ResetStatusExtern = false;
    int menge = 0;
    int menge1 = 0;
    QString auftrag;
    QString KSFilename;
    QString ksfilenameandpath;
    bool eingelesen = false;
    bool selected = false;
    int cellselected = 0;
    int connected = 0;
    int ratingtype = 0;
    QString pmidentselected;
    // The toolbar's certificate item, which a finished load enables or disables.
    controls::ToolItem* TBOpenKS = nullptr;

    // Controls
    Menu* menu = nullptr;
    Toolbar1* Toolbar11 = nullptr;
    controls::TabPanel* TabPanel1 = nullptr;
    controls::EditField* EditAuftragNr = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditKundeNr = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::ListBox* ListBox1 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditDatum = nullptr;
    controls::ListBox* ListBox2 = nullptr;
    controls::EditField* EditBearbeiter = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditStueckzahl = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::PushButton* PushButtonTransfer = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::PopupMenu* popupMenuKST = nullptr;
    controls::PopupMenu* popupmenupruefkatalog = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::PopupMenu* popupMenuArtikelart = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::PushButton* PushButtonPruefen = nullptr;
    controls::StaticText* StaticTextKST = nullptr;
    controls::StaticText* StaticTextKAT = nullptr;
    controls::StaticText* StaticTextID = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::ListBox* ListBox3 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    controls::StaticText* StaticText21 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::StaticText* StaticTextPMT = nullptr;
    controls::ListBox* ListBox4 = nullptr;
    controls::PushButton* PushButtonKorr = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    LittleArrows* LittleArrows1 = nullptr;
    controls::ProgressBar* ProgressBar1 = nullptr;
    controls::ProgressBar* ProgressBar2 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::StaticText* StaticText19 = nullptr;
};

// The open main window, or null.
Fenster1Face* fenster1();
void setFenster1(Fenster1Face* window);

} // namespace vendrix
