#pragma once

#include <QApplication>

namespace core {

// Installs one filter of its kind on the application, the first time any window asks: a
// filter that watches every widget must not see each event once a window.
template <class Filter>
void installApplicationFilterOnce() {
    static Filter* filter = nullptr;
    if (filter) return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace core
