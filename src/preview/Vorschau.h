#pragma once

#include "preview/ops/PrintViews.h"

#include <QWidget>
#include <functional>

class QMenu;
class QPrinter;
class QPushButton;
namespace controls {
class PopupMenu;
class TextView;
} // namespace controls

namespace preview {
// What the main window shows at the moment of asking: the preview asks when
// it opens and when its report popup changes.
using Source = std::function<Values()>;
} // namespace preview

// The preview: one report as read-only text in a monospaced font, to print,
// copy or hand to the e-mail window.
class Vorschau : public QWidget {
    Q_OBJECT
  public:
    // The open window, or nullptr.
    static Vorschau* current();
    // The open window; a new one is built, opened (it builds its first
    // report from the source) and shown.
    static Vorschau* get(preview::Source source);

    controls::TextView* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;        // "Schliessen"
    QPushButton* PushButton2 = nullptr;        // "Drucken"
    QPushButton* PushButton3 = nullptr;        // "E-Mail"
    controls::PopupMenu* PopupMenu1 = nullptr; // "PM-Details", "PM-Liste"
    QMenu* ContextualMenu1 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(const QString& item);
    void PushButton3_Action();
    void PopupMenu1_Change();
    void Event_Open();

    // Shows a built report: its title, and its text (none when it failed).
    void showReport(const preview::Report& report);
    // Shows the gauge list of these rows: its lines are made as they come
    // into view, so a long list shows at once.
    void showList(preview::ListRows rows);
    // The text area's whole text.
    QString reportText();
    // Prints the text area's text on a printer the print dialog accepted.
    void printText(QPrinter& printer);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit Vorschau(preview::Source source);

    preview::Source source_;
};

// Ablage > "Drucken...": opens the preview, or brings the open one forward
// without building a report.
void showVorschau(preview::Source source);
