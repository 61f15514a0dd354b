/*
 * Passes toggled on as action, so setting the value it already has fires nothing.
 */
#include "controls/CheckBox.h"

namespace controls {

CheckBox::CheckBox(QWidget* parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, &CheckBox::action);
}

} // namespace controls
