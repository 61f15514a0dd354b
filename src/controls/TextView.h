#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

#include <memory>

namespace controls {

// The lines a TextView shows, each made when it is asked for: a report of
// tens of thousands of lines need not be built whole to show one screen.
// A line may hold '\n': it then shows as so many lines on the screen, and
// scrolling goes by whole lines of the source, as in a plain text area,
// where a paragraph may take more than one line.
class TextLines {
  public:
    virtual ~TextLines() = default;
    virtual qsizetype count() const = 0;
    virtual QString line(qsizetype i) const = 0;
    // The most characters on one line, blanks at its end not counted: the
    // width to scroll across.
    virtual qsizetype longest() const = 0;
    // The lines joined by '\n'; a source may make it faster than line by line.
    virtual QString text() const;
};

// A text's lines, split at "\r\n", "\r" or "\n" (each one line break).
class PlainLines : public TextLines {
  public:
    explicit PlainLines(QStringView text);
    explicit PlainLines(QStringList lines);
    qsizetype count() const override { return lines_.size(); }
    QString line(qsizetype i) const override { return lines_.at(i); }
    qsizetype longest() const override { return longest_; }
    const QStringList& lines() const { return lines_; }

  private:
    void measure();
    QStringList lines_;
    qsizetype longest_ = 0;
};

// A place in the text: a line of the source and the characters before it on
// that line ('\n' among them).
struct TextPos {
    qsizetype line = 0;
    qsizetype column = 0;
    friend bool operator==(const TextPos& a, const TextPos& b) {
        return a.line == b.line && a.column == b.column;
    }
    friend bool operator!=(const TextPos& a, const TextPos& b) { return !(a == b); }
    friend bool operator<(const TextPos& a, const TextPos& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }
};

// A read-only text in the widget's (monospaced) font that draws only the
// lines in view, scrolling both ways. The caret and the selection follow the
// mouse and the keys (arrows, Home/End, PgUp/PgDn, with Shift to select,
// Ctrl+A, Ctrl+C); typing changes nothing. Code may still replace the
// selection (the contextual menu's Cut and Paste): that makes the text its
// own lines first.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TextView(QWidget* parent = nullptr);

    // Shows these lines; the caret goes to the start and the view to the top.
    void setLines(std::shared_ptr<const TextLines> lines);
    void setText(QStringView text) { setLines(std::make_shared<PlainLines>(text)); }
    QString text() const { return lines_->text(); }
    qsizetype lineCount() const { return lines_->count(); }
    QString line(qsizetype i) const { return lines_->line(i); }

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    TextPos caret() const { return caret_; }
    TextPos anchor() const { return anchor_; }
    // Moves the caret there (kept within the text), selecting from the
    // anchor when keepAnchor, and scrolls it into view.
    void setCaret(TextPos at, bool keepAnchor = false);
    void selectAll();
    bool hasSelection() const { return caret_ != anchor_; }
    // The selected text, lines joined by '\n'.
    QString selectedText() const;
    // Puts this text in place of the selection (or at the caret), unless read-only.
    void replaceSelection(const QString& text);

    // Where a point of the viewport falls in the text, and back: the top
    // left of a character's cell.
    TextPos posAt(const QPoint& viewportPoint) const;
    QPoint pointOf(TextPos at) const;
    int lineHeight() const;

  signals:
    void textChange();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    TextPos clamped(TextPos at) const;
    qsizetype lineLength(qsizetype i) const { return lines_->line(i).size(); }
    int visibleLines() const;
    // The screen row of a place, counted from the first block shown.
    qsizetype rowOf(TextPos at) const;
    // The first block to show for this place to be on the screen's last row.
    qsizetype firstFittingAbove(TextPos at) const;
    void updateScrollBars();
    void ensureVisible(TextPos at);
    TextPos moved(TextPos from, int key, Qt::KeyboardModifiers mods) const;
    void copySelection() const;

    std::shared_ptr<const TextLines> lines_;
    TextPos caret_, anchor_;
    qsizetype goalColumn_ = -1; // kept over Up/Down through shorter lines
    bool readOnly_ = true;
    bool dragging_ = false;
};

} // namespace controls
