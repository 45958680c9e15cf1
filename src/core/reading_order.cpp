#include "core/reading_order.hpp"

#include <QRect>
#include <algorithm>

namespace core {

namespace {

struct Item {
    QRect at;                       // in the parent's coordinates
    std::vector<QWidget*> widgets;  // the control, or a frame's controls in their order
};

int bottomEdge(const QRect& r) { return r.y() + r.height(); }
int rightEdge(const QRect& r) { return r.x() + r.width(); }

// Splits `items` where a band free of items runs across all of them; `start` and `end`
// give an item's extent along the direction of the split.
template <class Start, class End>
std::vector<std::vector<Item>> bands(std::vector<Item> items, Start start, End end) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return start(a.at) < start(b.at); });
    std::vector<std::vector<Item>> out;
    int reach = 0;
    for (Item& item : items) {
        if (out.empty() || start(item.at) >= reach) {
            out.emplace_back();
            reach = end(item.at);
        }
        reach = std::max(reach, end(item.at));
        out.back().push_back(std::move(item));
    }
    return out;
}

// Rows first, then columns within a row, each cut again until nothing more divides: a
// column of buttons beside a stack of frames is read down the column before the frames,
// and two frames side by side one after the other.
void cutInReadingOrder(std::vector<Item> items, std::vector<QWidget*>& out) {
    if (items.size() > 1) {
        auto rows = bands(
            items, [](const QRect& r) { return r.y(); }, bottomEdge);
        if (rows.size() > 1) {
            for (auto& row : rows) cutInReadingOrder(std::move(row), out);
            return;
        }
        auto columns = bands(
            items, [](const QRect& r) { return r.x(); }, rightEdge);
        if (columns.size() > 1) {
            for (auto& column : columns) cutInReadingOrder(std::move(column), out);
            return;
        }
        // Overlapping controls with no free band between them: top to bottom, then left
        // to right.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
    }
    for (Item& item : items) out.insert(out.end(), item.widgets.begin(), item.widgets.end());
}

bool inOrder(const QWidget* w, const QWidget* window, const QWidget* also) {
    return w == also || isTabStop(w, window);
}

std::vector<QWidget*> childrenInOrder(const QWidget* parent, const QWidget* window,
                                      const QWidget* also) {
    std::vector<Item> items;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow()) continue;
        if (inOrder(c, window, also)) {
            items.push_back({c->geometry(), {c}});
            continue;
        }
        // A control that takes the focus itself holds parts, not controls.
        if (c->focusPolicy() != Qt::NoFocus) continue;
        // Hidden frames hold no tab stop, but the control that has just gone off may
        // stand in one.
        if (!c->isVisibleTo(window) && !(also && c->isAncestorOf(also))) continue;
        std::vector<QWidget*> inside = childrenInOrder(c, window, also);
        if (!inside.empty()) items.push_back({c->geometry(), std::move(inside)});
    }
    std::vector<QWidget*> out;
    cutInReadingOrder(std::move(items), out);
    return out;
}

}  // namespace

bool isTabStop(const QWidget* w, const QWidget* window) {
    if (w == window || w->isWindow() || !window->isAncestorOf(w)) return false;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) return false;
    if (!w->isEnabled() || !w->isVisibleTo(window)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->focusPolicy() != Qt::NoFocus) return false;
    }
    return true;
}

QWidget* controlOf(QWidget* w, const QWidget* window) {
    if (!w || w == window || !window->isAncestorOf(w)) return nullptr;
    QWidget* control = w;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->focusPolicy() != Qt::NoFocus) control = p;
    }
    return control;
}

std::vector<QWidget*> readingOrder(const QWidget* window, const QWidget* also) {
    if (also && (also == window || !window->isAncestorOf(also))) also = nullptr;
    return childrenInOrder(window, window, also);
}

}  // namespace core
