/*
 * Runs the message boxes with an icon, a text and an OK button. A get() call hands back the open
 * box of its kind or builds one, and showModal() then runs it. Both the shown and the held-back
 * path end in done(), which frees the kind's slot and schedules the deletion, so a pointer from
 * get() must not be kept after showModal(). Building goes in a fixed order: Layout sets the size,
 * CreateControls makes the label and button, and Event_Open fills and, if needed, enlarges them.
 */
#include "controls/MeldungBoxes.h"

#include "controls/BoxGate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace controls {

MeldungCanvas::MeldungCanvas(MeldungBox* box) : QWidget(box), box_(box) {}

void MeldungCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    box_->Canvas1_Paint(g);
}

// CustomizeWindowHint drops the default title bar buttons and only the title is asked for again.
MeldungBox::MeldungBox(DialogKind kind, QStyle::StandardPixmap icon, const QString& title,
                       const QString& text)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), kind_(kind), icon_(icon),
      title_(title), text_(text) {}

// One slot per kind, kept for the whole run. A QPointer turns null when its box is destroyed, so a
// stale box is not handed out.
QPointer<MeldungBox>& MeldungBox::openBox(DialogKind kind) {
    static QPointer<MeldungBox> note;
    static QPointer<MeldungBox> stop;
    return kind == DialogKind::Note ? note : stop;
}

void MeldungBox::Layout() {
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(480, 120);
    setModal(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        setGeometry(area);
    }
}

void MeldungBox::CreateControls() {
    _CreateControls0();
}

void MeldungBox::_CreateControls0() {
    // Sizes are in points on a 72 dpi grid, so 12 points are 12 pixels here.
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setBold(false);
    font.setItalic(false);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(389, 80, 69, 20);
    PushButton1->setFont(font);
    PushButton1->setAutoDefault(true);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &MeldungBox::PushButton1_Action);

    StaticText1 = new QLabel(QStringLiteral("Label:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(85, 14, 373, 48);
    StaticText1->setFont(font);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so that characters such as < in a message are shown and not read as markup.
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    StaticText1->setAutoFillBackground(true);
    QPalette palette = StaticText1->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(palette);

    Canvas1 = new MeldungCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 48, 48);
    Canvas1->setFocusPolicy(Qt::NoFocus);
}

void MeldungBox::Event_Open() {
    setWindowTitle(title_);
    StaticText1->setText(text_);
    // A text longer than the label's three lines makes the box taller, never
    // wider, so that the whole of it is read; a short one keeps the usual size.
    const int extra = std::max(0, StaticText1->heightForWidth(StaticText1->width()) - StaticText1->height());
    if (extra == 0) return;
    StaticText1->resize(StaticText1->width(), StaticText1->height() + extra);
    PushButton1->move(PushButton1->x(), PushButton1->y() + extra);
    // Taken before the size changes, so the box grows evenly up and down around the same centre.
    const QPoint centre = geometry().center();
    setFixedSize(width(), height() + extra);
    QRect area(QPoint(), size());
    area.moveCenter(centre);
    setGeometry(area);
}

void MeldungBox::PushButton1_Action() {
    accept();
}

void MeldungBox::Canvas1_Paint(QPainter& g) {
    const int side =
        qMin(style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this), Canvas1->width());
    style()
        ->standardIcon(icon_, nullptr, this)
        .paint(&g, QRect(0, 0, side, side), Qt::AlignLeft | Qt::AlignTop);
}

// The box can be destroyed while its modal loop runs, so self is tested before ended_ is read.
int MeldungBox::showModal() {
    QPointer<MeldungBox> self(this);
    if (gateHolds(title_, text_)) {
        // Not shown: the instance ends as after its OK.
        done(QDialog::Accepted);
        return QDialog::Accepted;
    }
    const int result = runModal(this, DialogRequest{kind_, title_, text_, {QStringLiteral("OK")}});
    if (self && !ended_) done(result); // hidden without done(): still end the instance
    return result;
}

void MeldungBox::done(int result) {
    // The instance ends with the box: the next request builds a new one at once,
    // even before the deferred delete has run.
    ended_ = true;
    QPointer<MeldungBox>& slot = openBox(kind_);
    // Cleared only if it still points here: a newer box of the same kind keeps its slot.
    if (slot == this) slot.clear();
    QDialog::done(result);
    // Deferred, because the OK button's click handler, a child's signal, can still be running on
    // this object.
    deleteLater();
}

void MeldungBox::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Escape must not close the box.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting ends the key here; QDialog's own handler would reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

MeldungNote::MeldungNote(const QString& title, const QString& text)
    : MeldungBox(Kind, QStyle::SP_MessageBoxInformation, title, text) {}

// While a note is open, its title and text stay and the ones passed here are dropped.
MeldungNote* MeldungNote::get(const QString& title, const QString& text) {
    return openOrBuild<MeldungNote>(title, text);
}

MeldungStop::MeldungStop(const QString& title, const QString& text)
    : MeldungBox(Kind, QStyle::SP_MessageBoxCritical, title, text) {}

MeldungStop* MeldungStop::get(const QString& title, const QString& text) {
    return openOrBuild<MeldungStop>(title, text);
}

} // namespace controls
