#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <vector>

namespace help {

// One text of an about box.
struct AboutText {
    QString name; // the control's name, for the box's accessor
    QRect place;
    QString text;
    int points = 9;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    bool opaque = false; // over the box's background colour, not the backdrop
    bool pixels = false; // `points` shown one pixel each, as a layout in points is
};

// One picture drawn at a place over the backdrop.
struct AboutPicture {
    QString name;
    QRect place;
    QPixmap picture;
};

// What a program's about box shows. Each program fills one per box; the box
// keeps nothing of its own.
struct AboutBoxConfig {
    QString objectName; // one open box per name
    QString title;
    QSize size;
    bool modal = true;
    bool white = true;
    QPixmap backdrop; // drawn from the top left corner; may be null
    std::vector<AboutPicture> pictures;
    std::vector<AboutText> texts; // in creation order
};

// A fixed-size box over a backdrop that a click closes. Texts and pictures let
// the click through to the box.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    // The open box of that name, or a new one built from the table and shown
    // without waiting. An open box is brought forward; its texts stay.
    static AboutBox* get(const AboutBoxConfig& config);
    // The open box of that name, if any.
    static AboutBox* find(const QString& objectName);

    QWidget* control(const QString& name) const;
    QString text(const QString& name) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit AboutBox(const AboutBoxConfig& config);
    QPixmap backdrop_;
};

} // namespace help
