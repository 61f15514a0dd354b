#pragma once

#include "preview/ops/PrintViews.h"

#include <QWidget>
#include <functional>

class QMenu;
class QPrinter;
class QPushButton;
class QTimer;
namespace controls {
class PopupMenu;
class TextArea;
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

    controls::TextArea* EditField1 = nullptr;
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
    // A long text shows its first screen at once and gets the rest in pieces
    // over the next turns of the event loop.
    void showReport(const preview::Report& report);
    // True while a long report is not yet whole in the text area.
    bool filling() const { return fillAt_ >= 0; }
    // Puts the rest of a running fill in at once: the text area then holds
    // the whole report.
    void finishFill();
    // The text area's whole text, once any fill has ended.
    QString reportText();
    // Prints the text area's text on a printer the print dialog accepted.
    void printText(QPrinter& printer);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit Vorschau(preview::Source source);

    void fillPiece(qint64 budgetMs);
    void stopFill();

    preview::Source source_;
    QString fillText_;      // the report of a running fill, as built
    qsizetype fillAt_ = -1; // where the fill goes on in it; -1 when none runs
    QTimer* fillTimer_ = nullptr;
};

// Ablage > "Drucken...": opens the preview, or brings the open one forward
// without building a report.
void showVorschau(preview::Source source);
