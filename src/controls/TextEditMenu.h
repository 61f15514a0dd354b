#pragma once

#include <QStringList>

class QMenu;
class QWidget;

namespace controls {

// The contextual menu of a text field: "Ausschneiden,Kopieren,Einfügen" or
// "Cut,Copy,Paste" (language 0 German, else English).
QStringList textEditMenuItems(int sprachversion);

// Builds the menu for a QLineEdit, QTextEdit, QPlainTextEdit or TextView. A contextual
// click only opens it; the caret and the selection stay where they were.
// Choosing an entry runs textEditCommand on the field.
QMenu* textEditMenu(QWidget* field, int sprachversion);

enum class TextEditCommand { Cut, Copy, Paste };

// Cut and Copy take the selection, or the whole text when nothing is selected;
// the clipboard gets plain text with the platform's line ends. Paste replaces
// the selection or inserts at the caret; an empty clipboard changes nothing.
// A read-only field copies but is never changed.
void textEditCommand(QWidget* field, TextEditCommand command);

// The command an entry's text names (as the menu shows it), if any.
bool textEditCommandFor(const QString& item, int sprachversion, TextEditCommand* out);

} // namespace controls
