#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace controls {

class ListBox;

// Prints a list box as a ruled table over as many pages as it needs: the owner's
// header area, the column headings with a rule under them, the rows with every
// second row's cells shaded, and a line at the left edge of every column.
// Positions are whole numbers in points from the top left corner of the page's
// printable area.
class ListboxPrinter : public QObject {
    Q_OBJECT
  public:
    // Draws the header area of a page and returns the height it used.
    using DrawHeaderHook = std::function<int(QPainter& g)>;

    explicit ListboxPrinter(QObject* parent = nullptr);

    // Asks for the page set-up, then for the print job (cancelling either prints
    // nothing), and prints every row. With fit the columns are scaled together to
    // the printable width; without, they keep their widths on screen.
    void print(ListBox* list, bool fit);
    // The same on a printer the caller has prepared (a PDF file, in tests).
    void printTo(ListBox* list, bool fit, QPrinter& printer);
    // The margins a new job starts with: wide enough that common printers
    // print everything, never inside what the printer itself cannot print.
    // The page set-up dialog shows them and the user may change them.
    static void presetMargins(QPrinter& printer);

    void setDrawHeaderHook(DrawHeaderHook hook) { drawHeader_ = std::move(hook); }

  protected:
    virtual void printCell(int row, int column, QPainter& g, int x, int y, int width, int& cellHeight);
    virtual int printHeaders(int firstColumn, QPainter& g, float scale, std::vector<int>& columnPositions);

    // The height a cell needs, with the drawing context set to the cell's font.
    int measureCell(int row, int column, QPainter& g, int width) const;
    void drawColumnLines(QPainter& g, const std::vector<int>& columnPositions) const;
    int scaledWidth(int column, float scale) const;

    ListBox* source = nullptr;
    QColor lineColor;
    QColor TextColor;
    QColor backColor;
    int headerHeight = 0;

  private:
    void setListFont(QPainter& g, int row, int column) const;

    DrawHeaderHook drawHeader_;
    int pageHeight_ = 0;
    int pageWidth_ = 0;
};

} // namespace controls
