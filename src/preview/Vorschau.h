#pragma once

#include "preview/ops/PrintViews.h"

#include <QWidget>
#include <functional>

class QMenu;
class QPrinter;
class QPushButton;
class QTextDocument;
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
    void showReport(const preview::Report& report);
    // Shows the gauge list of these rows. A long one shows its first screen
    // at once and gets the rest in pieces over the next turns of the event
    // loop.
    void showList(preview::Rows rows);
    // True while a long list is not yet whole in the text area.
    bool filling() const { return fillDoc_ != nullptr; }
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
    QTextDocument* fillDoc_ = nullptr; // the whole list while a fill runs
    preview::Rows fillRows_;           // its rows
    std::size_t fillAt_ = 0;           // the next of them to add
    QTimer* fillTimer_ = nullptr;
};

// Ablage > "Drucken...": opens the preview, or brings the open one forward
// without building a report.
void showVorschau(preview::Source source);
