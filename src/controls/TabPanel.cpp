/*
 * Passes page changes on as change(), except in addPage(), where QTabWidget makes the first page
 * current by itself; setValue() ignores an index without a page.
 */
#include "controls/TabPanel.h"

namespace controls {

TabPanel::TabPanel(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!muted_) emit change();
    });
}

QWidget* TabPanel::addPage(const QString& caption) {
    auto* page = new QWidget;
    ++muted_;
    addTab(page, caption);
    --muted_;
    return page;
}

void TabPanel::setValue(int index) {
    if (index < 0 || index >= count()) return;
    setCurrentIndex(index);
}

} // namespace controls
