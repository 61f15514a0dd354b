#pragma once

#include "controls/Dialogs.h"

#include <QDialog>
#include <QPointer>
#include <QStyle>

class QLabel;
class QPainter;
class QPushButton;

namespace controls {

class MeldungBox;

// The icon area of a box; its painting is done by the box's Canvas1_Paint.
class MeldungCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit MeldungCanvas(MeldungBox* box);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    MeldungBox* box_;
};

// The note and stop boxes: one fixed 480x120 modal window with an icon, a text
// and an "OK" button. Both programs use them, each with its own application
// object, so the caller hands over title and text instead of the box reading them.
// A kind has at most one open instance; closing the box deletes it.
class MeldungBox : public QDialog {
    Q_OBJECT
  public:
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText1 = nullptr;
    MeldungCanvas* Canvas1 = nullptr;

    void Layout();
    void CreateControls();
    void PushButton1_Action();
    void Canvas1_Paint(QPainter& g);
    void Event_Open();

    // Shows the box modally through controls::runModal and ends the instance.
    int showModal();

    DialogKind kind() const { return kind_; }
    void done(int result) override;

  protected:
    MeldungBox(DialogKind kind, QStyle::StandardPixmap icon, const QString& title, const QString& text);

    void keyPressEvent(QKeyEvent* event) override;

    // The open box of kind Box, or a new one built and filled with title and text.
    template <class Box> static Box* openOrBuild(const QString& title, const QString& text) {
        QPointer<MeldungBox>& slot = openBox(Box::Kind);
        if (!slot) {
            Box* box = new Box(title, text);
            box->Layout();
            box->CreateControls();
            box->Event_Open();
            slot = box;
        }
        return static_cast<Box*>(slot.data());
    }

  private:
    void _CreateControls0();
    static QPointer<MeldungBox>& openBox(DialogKind kind);

    const DialogKind kind_;
    const QStyle::StandardPixmap icon_;
    const QString title_;
    const QString text_;
    bool ended_ = false;
};

// Confirmations and hints.
class MeldungNote : public MeldungBox {
    Q_OBJECT
  public:
    static constexpr DialogKind Kind = DialogKind::Note;
    static MeldungNote* get(const QString& title, const QString& text);

  private:
    friend class MeldungBox;
    MeldungNote(const QString& title, const QString& text);
};

// Errors.
class MeldungStop : public MeldungBox {
    Q_OBJECT
  public:
    static constexpr DialogKind Kind = DialogKind::Stop;
    static MeldungStop* get(const QString& title, const QString& text);

  private:
    friend class MeldungBox;
    MeldungStop(const QString& title, const QString& text);
};

} // namespace controls
