#pragma once

#include "controls/Buttons.h"
#include "controls/HLBClass.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace help {

// One entry of the topic tree, in display order. A sub-row goes under the
// nearest folder above it.
struct HelpNode {
    enum Kind { Row, Folder, SubRow };
    Kind kind = Row;
    QString title;
};

// One row of the topic index: a title and the page it leads to.
struct HelpTopic {
    QString title;
    QString page;
};

// What a program's help window shows, in the language it was built for.
struct HelpConfig {
    QString objectName = QStringLiteral("WindowHelp");
    QString title;
    QSize size;
    QSize minimumSize{500, 410};
    QRect treePlace;
    QRect viewPlace;
    QRect buttonPlace;
    QString buttonCaption;
    std::vector<HelpNode> tree;
    int openRow = 0;              // the shown row selected at opening
    std::vector<HelpTopic> index; // searched in order, titles compared exactly
    // The folder of the pages, looked up anew on every load.
    std::function<QString()> folder;
    // Shown (a plain box) when the folder or, with pageMustExist, the page is missing.
    QString missingMessage;
    bool pageMustExist = true;
    // Whether a missing folder is reported for any title, known or not.
    bool folderBeforeTitle = false;
    // The tree's cell colour, asked at every paint; none = the list's own.
    std::function<std::optional<QColor>()> cellColour;
};

// The help window: a topic tree on the left, the page of the chosen topic on
// the right. One instance per program.
class WindowHelp : public QWidget {
    Q_OBJECT
  public:
    // The open window, or a new one built hidden from the table made by `make`
    // (asked only when a window is built), with its first topic loaded.
    static WindowHelp* get(const std::function<HelpConfig()>& make);
    // The open window, if any.
    static WindowHelp* instance();

    controls::PushButton* PushButton1 = nullptr;
    controls::HLBClass* ListBox1 = nullptr;
    QTextBrowser* HTMLViewer1 = nullptr;

    // Loads the page of a topic title into the view. A title the index does
    // not know loads nothing; a missing folder or page shows the message once
    // and the view keeps its page.
    void LoadHelpText(const QString& title);
    // The page file the view shows now (empty before the first page).
    QString shownPage() const { return shownPage_; }

    void PushButton1_Action();
    void ListBox1_Change();
    void Event_Open();

  protected:
    // Return presses "Schliessen", the default button, from anywhere in the window.
    void keyPressEvent(QKeyEvent* event) override;
    // The tree grows in height, the page in both directions; the button keeps its corner.
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit WindowHelp(HelpConfig config);
    HelpConfig config_;
    QString shownPage_;
};

} // namespace help
