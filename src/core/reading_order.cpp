#include "core/reading_order.hpp"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QRect>
#include <QVariant>
#include <algorithm>
#include <map>

namespace core {

namespace {

constexpr const char* kColumnsFirst = "tqReadColumnsFirst";
constexpr const char* kSequence = "tqReadInSequence";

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

std::vector<std::vector<Item>> rowsOf(const std::vector<Item>& items) {
    return bands(
        items, [](const QRect& r) { return r.y(); }, bottomEdge);
}

std::vector<std::vector<Item>> columnsOf(const std::vector<Item>& items) {
    return bands(
        items, [](const QRect& r) { return r.x(); }, rightEdge);
}

void cutInReadingOrder(std::vector<Item> items, bool columnsFirst, std::vector<QWidget*>& out);

// The free bands between the columns of `items`, each as its left and right edge.
std::vector<std::pair<int, int>> columnGaps(const std::vector<Item>& items) {
    std::vector<std::pair<int, int>> gaps;
    int left = 0;
    const auto columns = columnsOf(items);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) gaps.emplace_back(left, columns[i].front().at.x());
        for (const Item& item : columns[i]) left = std::max(left, rightEdge(item.at));
    }
    return gaps;
}

// A frame read columns first: the rows that one gap runs down through are read as two
// columns, the left one before the right one; the gap is the widest of the first of those
// rows (a narrow one only parts a button from the box beside it). A row that runs across
// that gap (a log at the foot, say) is read where it stands, after them.
void cutColumnsFirst(std::vector<Item> items, std::vector<QWidget*>& out) {
    std::vector<Item> run;
    std::pair<int, int> gap{0, 0};
    auto flush = [&] {
        std::vector<Item> left;
        std::vector<Item> right;
        for (Item& item : run) (item.at.x() < gap.second ? left : right).push_back(std::move(item));
        cutInReadingOrder(std::move(left), false, out);
        cutInReadingOrder(std::move(right), false, out);
        run.clear();
    };
    for (auto& row : rowsOf(items)) {
        if (!run.empty()) {
            // The gap runs on down through this row too.
            const bool free = std::none_of(row.begin(), row.end(), [&](const Item& item) {
                return item.at.x() < gap.second && gap.first < rightEdge(item.at);
            });
            if (free) {
                run.insert(run.end(), row.begin(), row.end());
                continue;
            }
            flush();
        }
        const auto gaps = columnGaps(row);
        if (gaps.empty()) {
            cutInReadingOrder(std::move(row), false, out);
            continue;
        }
        gap = *std::max_element(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) {
            return a.second - a.first < b.second - b.first;
        });
        run = std::move(row);
    }
    if (!run.empty()) flush();
}

// Rows first, then columns within a row, each cut again until nothing more divides: a
// column of buttons beside a stack of frames is read down the column before the frames,
// and two frames side by side one after the other.
void cutInReadingOrder(std::vector<Item> items, bool columnsFirst, std::vector<QWidget*>& out) {
    if (items.size() > 1) {
        if (columnsFirst) {
            cutColumnsFirst(std::move(items), out);
            return;
        }
        for (auto parts : {rowsOf(items), columnsOf(items)}) {
            if (parts.size() > 1) {
                for (auto& part : parts) cutInReadingOrder(std::move(part), false, out);
                return;
            }
        }
        // Overlapping controls with no free band between them: top to bottom, then left
        // to right.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
    }
    for (Item& item : items) out.insert(out.end(), item.widgets.begin(), item.widgets.end());
}

bool isChosen(const QWidget* w) {
    const auto* option = qobject_cast<const QAbstractButton*>(w);
    return option && option->isChecked();
}

// Whether `w` is a control that Tab reaches whenever it is on: one that is off still
// stands where it stands and shapes the rows and columns of its frame, so that switching
// controls off (as a run does) skips them without reordering the rest.
bool holdsAPlace(const QWidget* w, const QWidget* window) {
    if (w == window || w->isWindow() || !window->isAncestorOf(w)) return false;
    // Qt leaves Tab to the option of a group that last had the focus; the group is one
    // stop here, its chosen option, whichever last had the focus.
    if (optionGroupOf(w) ? w->focusPolicy() == Qt::NoFocus
                         : (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    if (!w->isVisibleTo(window)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->focusPolicy() != Qt::NoFocus) return false;
    }
    return true;
}

bool inOrder(const QWidget* w, const QWidget* window, const QWidget* also) {
    return w == also || holdsAPlace(w, window);
}

std::vector<QWidget*> childrenInOrder(const QWidget* parent, const QWidget* window,
                                      const QWidget* also);

// What `c`, a child of a frame, adds to the order: itself, or the controls inside it.
std::vector<QWidget*> controlsOf(QWidget* c, const QWidget* window, const QWidget* also) {
    if (inOrder(c, window, also)) return {c};
    // A control that takes the focus itself holds parts, not controls.
    if (c->focusPolicy() != Qt::NoFocus) return {};
    // Hidden frames hold no tab stop, but the control that has just gone off may stand in
    // one.
    if (!c->isVisibleTo(window) && !(also && c->isAncestorOf(also))) return {};
    return childrenInOrder(c, window, also);
}

std::vector<QWidget*> childrenInOrder(const QWidget* parent, const QWidget* window,
                                      const QWidget* also) {
    std::vector<QWidget*> sequence;
    for (const QVariant& v : parent->property(kSequence).toList()) {
        if (auto* w = qobject_cast<QWidget*>(v.value<QObject*>()); w && w->parentWidget() == parent)
            sequence.push_back(w);
    }
    std::vector<Item> items;
    Item block;
    for (QWidget* c : sequence) {
        if (c->isWindow()) continue;
        std::vector<QWidget*> inside = controlsOf(c, window, also);
        if (inside.empty()) continue;
        block.at = block.widgets.empty() ? c->geometry() : block.at.united(c->geometry());
        block.widgets.insert(block.widgets.end(), inside.begin(), inside.end());
    }
    if (!block.widgets.empty()) items.push_back(std::move(block));
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || std::find(sequence.begin(), sequence.end(), c) != sequence.end())
            continue;
        std::vector<QWidget*> inside = controlsOf(c, window, also);
        if (!inside.empty()) items.push_back({c->geometry(), std::move(inside)});
    }
    std::vector<QWidget*> out;
    cutInReadingOrder(std::move(items), parent->property(kColumnsFirst).toBool(), out);
    return out;
}

// One stop for each group of options: `also` when it is one of them, else the chosen
// one, else the first.
std::vector<QWidget*> oneStopPerGroup(const std::vector<QWidget*>& order, const QWidget* also) {
    std::map<const QObject*, QWidget*> stop;
    for (QWidget* w : order) {
        const QObject* group = optionGroupOf(w);
        if (!group) continue;
        QWidget*& chosen = stop[group];
        if (!chosen || (chosen != also && (w == also || (isChosen(w) && !isChosen(chosen)))))
            chosen = w;
    }
    std::vector<QWidget*> out;
    for (QWidget* w : order) {
        const QObject* group = optionGroupOf(w);
        if (!group || stop[group] == w) out.push_back(w);
    }
    return out;
}

}  // namespace

const QObject* optionGroupOf(const QWidget* w) {
    const auto* option = qobject_cast<const QRadioButton*>(w);
    if (!option) return nullptr;
    if (const QButtonGroup* group = option->group()) return group->exclusive() ? group : nullptr;
    return option->autoExclusive() ? option->parentWidget() : nullptr;
}

bool isTabStop(const QWidget* w, const QWidget* window) {
    return w->isEnabled() && holdsAPlace(w, window);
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
    std::vector<QWidget*> stops = childrenInOrder(window, window, also);
    stops.erase(std::remove_if(stops.begin(), stops.end(),
                               [&](const QWidget* w) { return w != also && !w->isEnabled(); }),
                stops.end());
    return oneStopPerGroup(stops, also);
}

void readColumnsFirst(QWidget* frame) { frame->setProperty(kColumnsFirst, true); }

void readInSequence(QWidget* frame, const std::vector<QWidget*>& sequence) {
    QVariantList list;
    for (QWidget* w : sequence) list.push_back(QVariant::fromValue<QObject*>(w));
    frame->setProperty(kSequence, list);
}

}  // namespace core
