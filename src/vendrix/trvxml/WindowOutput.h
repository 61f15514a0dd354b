#pragma once

#include <QPointer>
#include <QWidget>

namespace controls {
class EditField;
class ListBox;
class PushButton;
class TextArea;
} // namespace controls

namespace vendrix {

// "DEBUG": the text of the last TRVXML export, and "Konvertieren", which reads
// that text back into its header fields, a listing and one row per gauge.
class WindowOutput : public QWidget {
    Q_OBJECT
  public:
    // The one window, made and shown on first use.
    static WindowOutput* get();
    static bool isOpen() { return !instance_.isNull(); }

    controls::TextArea* EditField1 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::EditField* EditField5 = nullptr;
    controls::ListBox* ListBox1 = nullptr;

    // "Konvertieren". False (after its message) when the text is no TRVXML
    // document; the controls then keep what they showed.
    bool PushButton1_Action();

  private:
    WindowOutput();
    static inline QPointer<WindowOutput> instance_;
};

} // namespace vendrix
