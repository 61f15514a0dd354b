#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPrinter;

namespace controls {
class ListBox;
class ListboxPrinter;
class PushButton;
class StaticText;
} // namespace controls

namespace vendrix {

// "Nicht übertragen": every staged row a transfer left out (or booked
// without its certificate), its ident and the cause, in a list that scrolls,
// copies and prints. Shown beside the transfer's result; a later transfer
// shows its own rows in it.
class DialogNotTransferred : public QDialog {
    Q_OBJECT
  public:
    using Rows = std::vector<std::pair<QString, QString>>; // ident, cause
    static DialogNotTransferred* get();
    static bool isOpen() { return !instance_.isNull(); }
    static void showIt(const Rows& rows);

    controls::StaticText* StaticText1 = nullptr;
    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushCopy = nullptr;
    controls::PushButton* PushPrint = nullptr;
    controls::PushButton* PushButton1 = nullptr;

    void Event_Open(const Rows& rows);
    // The rows as text: one line each, ident and cause apart by a tab.
    QString text() const;
    void PushCopy_Action();
    void PushPrint_Action();
    void PushButton1_Action();

    // Tests point the print job at a PDF file.
    static inline std::function<void(QPrinter&)> prepareJob;

  private:
    DialogNotTransferred();
    controls::ListboxPrinter* printer_ = nullptr;
    static inline QPointer<DialogNotTransferred> instance_;
};

} // namespace vendrix
