#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "prefs/PreferencesIO.h"

#include <QDialog>
#include <functional>
#include <vector>

class QMimeData;

namespace prefs {

// A colour swatch: a rectangle filled with its colour and a black border,
// whose width marks the chosen swatch.
class Swatch : public controls::Canvas {
    Q_OBJECT
  public:
    Swatch(const QColor& fill, QWidget* parent);
    QColor fillColor() const { return fill_; }
    int borderWidth() const { return border_; }
    void setBorderWidth(int width);

  private:
    QColor fill_;
    int border_ = 1;
};

// The certificate-folder text area. It takes no typing while "disabled" (read
// only, since a disabled widget gets no drops) and still takes dropped files.
class FolderDropArea : public controls::TextArea {
    Q_OBJECT
  public:
    using DropHook = std::function<void(const QMimeData*, Qt::DropAction)>;
    explicit FolderDropArea(QWidget* parent);

    void setDropHook(DropHook hook) { dropHook_ = std::move(hook); }
    // Registers the area for dropped file-system items.
    void acceptFileDrops();
    bool typingEnabled() const { return !isReadOnly(); }
    void setTypingEnabled(bool on);

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    bool acceptsDrops_ = false;
    DropHook dropHook_;
};

} // namespace prefs

// The preferences window: four tabs with the program's settings. One instance
// at a time; it is application-modal while open and ends when it closes.
class Preferences : public QDialog {
    Q_OBJECT
  public:
    // The open window, or a new one built, filled and shown.
    static Preferences* get();
    // The open window or nullptr; never builds one.
    static Preferences* instance();

    controls::TabPanel* TabPanel1 = nullptr;
    controls::CheckBox* CheckBoxHistorie = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditField6 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::EditField* EditField7 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    prefs::Swatch* Rectangle1 = nullptr;
    prefs::Swatch* Rectangle2 = nullptr;
    prefs::Swatch* Rectangle3 = nullptr;
    prefs::Swatch* Rectangle4 = nullptr;
    prefs::Swatch* Rectangle5 = nullptr;
    controls::CheckBox* CheckBoxColor = nullptr;
    controls::StaticText* StaticText16 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::PopupMenu* popupmenuKST = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::PopupMenu* PopupMenu2 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::StaticText* StaticText15 = nullptr;
    controls::EditField* EditField8 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    controls::EditField* EditField10 = nullptr;
    controls::StaticText* StaticText21 = nullptr;
    controls::EditField* EditField11 = nullptr;
    controls::EditField* EditField12 = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    controls::StaticText* StaticText23 = nullptr;
    controls::PopupMenu* PopupMenu4 = nullptr;
    controls::StaticText* StaticText27 = nullptr;
    controls::PopupMenu* PopupMenu3 = nullptr;
    controls::StaticText* StaticText28 = nullptr;
    controls::PopupMenu* PopupMenu6 = nullptr;
    controls::StaticText* StaticText29 = nullptr;
    controls::CheckBox* CheckBoxOptionLocked = nullptr;
    controls::StaticText* StaticText31 = nullptr;
    controls::CheckBox* CheckBoxOption2 = nullptr;
    prefs::FolderDropArea* EditField9 = nullptr;
    controls::CheckBox* CheckBoxOption21 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    // Under the certificate folder: why this desk does not use the shared one.
    controls::StaticText* StaticKSNote = nullptr;

    void Layout();
    void CreateControls();

    void CheckBoxHistorie_Action();
    void PopupMenu1_Change();
    bool Rectangle1_MouseDown(int x, int y);
    bool Rectangle2_MouseDown(int x, int y);
    bool Rectangle3_MouseDown(int x, int y);
    bool Rectangle4_MouseDown(int x, int y);
    bool Rectangle5_MouseDown(int x, int y);
    void CheckBoxColor_Action();
    void CheckBox1_Action();
    void CheckBox2_Action();
    void EditField8_Open();
    void EditField10_Open();
    void EditField11_Open();
    void EditField12_Open();
    void CheckBoxOptionLocked_Action();
    void CheckBoxOption2_Action();
    void EditField9_DropObject(const QMimeData* obj, Qt::DropAction action);
    void EditField9_Open();
    void CheckBoxOption21_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();

    ~Preferences() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    Preferences();
    void _CreateControls0();
    void _CreateControls1();
    // Puts a control on a tab page at its place in window coordinates.
    template <class W> W* onPage(int page, W* w, int left, int top, int width, int height);
    template <class W> W* onWindow(W* w, int left, int top, int width, int height);
    void placeOnPages();
    // The note under the certificate folder; empty: none, the folder's area whole.
    void showFolderNote(const QString& why);
    void connectHandlers();
    bool swatchPressed(int n);
    void applyBackendRow(int row);
    void showIssuePoint(bool showNextStart);
    // Sets in App what "Speichern" takes from the controls.
    void takeControls();

    // What the window shows and read: its save writes only what the user
    // changed since.
    prefs::Reading reading_;
    // What a save with nothing changed would write.
    prefs::SavedValues shownValues();
    void showCurrency(const QString& currency);
    // After a save refused for another desk's change: the rows as they stand.
    void showRowsAsRead();
    // The shared certificate folder as stored where this desk cannot use it,
    // with the word why; the rows as they show now are what a save compares.
    void showSharedFolder();
    // The folder shown as stored that this desk does not use; empty: none.
    QString unusedFolderShown_;

    // The list-colour state when the window opened, put back by "Abbrechen".
    bool listboxcolor = false;
    int listboxcvalue = 0;
    bool cmShow = false;
    int rgb_r = 0;
    int rgb_g = 0;
    int rgb_b = 0;

    struct Placement {
        QWidget* widget;
        int page;
        QRect rect;
    };
    std::vector<Placement> placements_;
};

// The issue-point popup: "PMA" (English "GR"), then the cost centres of
// status 3 tagged with their ids.
void LoadKSTPref();
