#pragma once

#include <QListWidget>
#include <QStringList>

namespace testsupport {

// The lines a list shows a user: none while its window does not show the list.
inline QStringList shownLines(const QListWidget* list, const QWidget* window) {
    QStringList lines;
    if (!list->isVisibleTo(window)) return lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

}  // namespace testsupport
