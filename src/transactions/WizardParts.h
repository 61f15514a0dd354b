#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/DialogFrame.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QPixmap>
#include <QRadioButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QKeyEvent;
class QMenu;
class QWidget;

// What the calibration wizards and the extension step share: the cost panel,
// the certificate drop field, the cut/copy/paste menus of remark fields, the
// gauge facts a save needs, and the pictures of their buttons.
namespace wizardparts {

// The cost controls of one wizard.
struct Costs {
    controls::CheckBox* CheckBox1 = nullptr;
    QRadioButton* RBgesamtkosten = nullptr;
    QRadioButton* RBeinzelkosten = nullptr;
    controls::EditField* EditBetrag = nullptr;
    controls::EditField* EditBetrag1 = nullptr;
    controls::EditField* EditBetrag2 = nullptr;
    controls::PopupMenu* PopupKST = nullptr;
    controls::PopupMenu* PopupKST1 = nullptr;
    controls::PopupMenu* PopupKST2 = nullptr;

    // The handlers of the switch and the two radio buttons.
    void CheckBox1_Action() const;
    void RBgesamtkosten_Action() const;
    void RBeinzelkosten_Action() const;

    // What a save hands on: mode 0 none, 1 total, 2 split; amounts in cents.
    struct Choice {
        int mode = 0;
        double betrag1 = 0, betrag2 = 0;
        QString kst1, kst2;
    };
    // Only the amounts the mode counts are read; an empty one is 0. Nothing
    // after a stop box when a counted amount is no amount.
    std::optional<Choice> choice() const;
};

// The stop box for an amount typed without its cost centre.
void showMissingCostCentre();

// Why a check wizard's inspector popup is empty and how to fill it: the
// words of its stop box under the title.
void showNoInspector(const QString& title);

// A one-line field that takes no typing but a dropped file with one of the
// given suffixes (".pdf", ".ll"); other drags are refused.
class DropField : public controls::EditField {
    Q_OBJECT
  public:
    explicit DropField(QWidget* parent = nullptr);
    void setSuffixes(const QStringList& suffixes) { suffixes_ = suffixes; }
    QStringList suffixes() const { return suffixes_; }
    // The handler of a drop, given the file's full path.
    std::function<void(const QString& path)> dropObject;
    // Whether the field would take a drag of these files.
    bool accepts(const QList<QUrl>& urls) const;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QStringList suffixes_;
};

// Tests a dropped certificate's name and, when no gauge uses it, shows it in
// the field (light orange) and keeps its path in App.ksfilenameandpath.
// True when it was accepted.
bool acceptCertificate(controls::EditField* field, const QString& path);

// A file handed to the program at its start (a certificate double-clicked
// on the desktop): the next check or interval-check wizard takes it as if it
// were dropped on its certificate field. Taken once; empty when none waits.
void handOverCertificate(const QString& path);
QString takeHandedOverCertificate();
// Says, once the start is done, what becomes of the file handed over: kept
// for the next check, or not found or of no certificate type and let go.
// Nothing when no file was handed over.
void tellHandedOverCertificate();

// Copies the accepted certificate into the certificate folder; false after a
// stop box (title by the wizard) when the copy did not happen.
bool copyCertificate(const QString& title);
// Removes a copied certificate again after its transaction did not stand.
void uncopyCertificate();

// The cut/copy/paste menu of a remark field, opened by a contextual click;
// its entries run through the wizard's handler.
QStringList editMenuItems();
QMenu* editMenu(QWidget* field);
// The menu's entry on the field: Cut and Copy take the selection (the whole
// text when none), Paste goes over the selection or in at the caret.
void editMenuAction(QWidget* field, const QString& item);
// Holds a text area to at most max characters.
void limitText(controls::TextArea* area, int max);

// What the saves read of the wizard's own gauge (the main list may have
// moved on). Nothing after a message when the gauge cannot be read; with the
// ident the wizard shows, a gauge gone or another gauge under its id is
// refused in the words every transaction gives it.
struct Gauge {
    int statusId = 0;
    int kostenstelleId = 0;
    int intervall = 0;
};
std::optional<Gauge> readGauge(int artikelId, const QString& operation,
                               const std::optional<QString>& identShown = std::nullopt);

// Chooses the gauge's own cost centre in the total and first-share popups.
void displayCostCentre(const QString& key, int kostenstelleId);

// Whether the language flag has message texts (0 German, 1 English).
bool speaks();

// The ident and the id text of the gauge the main window shows; empty
// without a main window.
std::pair<QString, QString> shownGauge();

// Fixed-size document window without close, minimise and zoom boxes, centred.
void wizardFrame(QWidget* w, const QString& title, int width, int height);

// Widens a caption to its whole text and starts the value beside it after
// the gap, its right edge kept: a caption never runs into its field.
void followCaption(QWidget* caption, QWidget* value, int gap = 4);
// The same for a column of fields that start together under the value.
void followCaption(QWidget* caption, std::initializer_list<QWidget*> column, int gap = 4);

// Building blocks of the wizards' layouts.
controls::StaticText* label(QWidget* parent, const char* text, int x, int y, int w, int h = 20,
                            bool right = false);
template <class Field> Field* field(QWidget* parent, int x, int y, int w, int h = 22) {
    auto* f = new Field(parent);
    f->setGeometry(x, y, w, h);
    return f;
}
controls::PushButton* button(QWidget* parent, const char* caption, int x, int y, int w = 89);
// An icon size of 0 leaves the button's own.
controls::BevelButton* iconButton(QWidget* parent, const QPixmap& icon, int x, int y, QSize size = {24, 22},
                                  int iconPixels = 0);
void textSize(std::initializer_list<QWidget*> widgets, int points, bool bold = false);

} // namespace wizardparts
