#include "core/announcement_pace.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

#include "core/tool_window.hpp"

namespace core {

namespace {

// An announcement held: what it said, folded with those of its kind for the same object.
struct Held {
    QAccessible::Id id = 0;
    QPointer<QObject> object;
    QAccessible::Event type = QAccessible::InvalidEvent;
    // Text changes: where, what went and what came.
    int position = 0;
    QString removed;
    QString inserted;
    // A state change: every state that changed, and what each was before the first change.
    QAccessible::State state;
    QAccessible::State before;
    QVariant value;
    // The text changes told as one, from `removed`, the text before them, to the text as it
    // is when they go.
    bool whole = false;
};

bool isText(QAccessible::Event type) {
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
           type == QAccessible::TextUpdated;
}

// The order held announcements go in: what shows and what it is called before what it
// holds, the text before the caret in it, the focus last.
int rank(QAccessible::Event type) {
    switch (type) {
        case QAccessible::ObjectShow:
        case QAccessible::ObjectHide:
            return 0;
        case QAccessible::NameChanged:
        case QAccessible::DescriptionChanged:
            return 1;
        case QAccessible::StateChanged:
            return 2;
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
            return 3;
        case QAccessible::ValueChanged:
            return 4;
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
            return 5;
        case QAccessible::Focus:
            return 7;
        default:
            return 6;
    }
}

// Announcements whose kind shows or hides an object are one: the last says how it is.
QAccessible::Event kindOf(QAccessible::Event type) {
    return type == QAccessible::ObjectHide ? QAccessible::ObjectShow : type;
}

static_assert(sizeof(QAccessible::State) == sizeof(quint64));
quint64 bits(const QAccessible::State& s) { return std::bit_cast<quint64>(s); }
QAccessible::State stateOf(quint64 b) { return std::bit_cast<QAccessible::State>(b); }

// Qt tells a control that gives the keys up (`QWidget::clearFocus`, which a Tab here does
// first) as if it took them: a listener would hear the keys land where they just left.
bool givesKeysUp(QAccessibleEvent* event, QAccessibleInterface* iface) {
    const QObject* o = event->object();
    return event->type() == QAccessible::Focus && o && o->isWidgetType() && iface->object() == o &&
           !iface->state().focused;
}

bool within(const QObject* object, const QObject* frame) {
    for (; object; object = object->parent()) {
        if (object == frame) return true;
    }
    return false;
}

void announceHandler(QAccessibleEvent* event);

class Pace {
  public:
    bool holding() const { return runs > 0 || openings > 0; }

    void take(QAccessibleEvent* event) {
        // Told as it comes, held or not: the names of what the caption stands for follow it
        // before a screen reader reads them.
        if (event->type() == QAccessible::NameChanged) ToolWindow::captionRenamed(event->object());
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface && givesKeysUp(event, iface)) return;
        if (!holding()) return passOn(event);
        if (!iface) return;  // the bridge has nothing to say of it either
        const QAccessible::Id id = QAccessible::uniqueId(iface);
        const QAccessible::Event type = event->type();
        if (type == QAccessible::ObjectDestroyed) {
            forget(id);
            return passOn(event);
        }
        Held h;
        h.id = id;
        h.object = iface->object();
        h.type = type;
        // A kind this cannot fold goes as it comes.
        if (!read(event, h)) return passOn(event);
        fold(std::move(h), iface);
        if (openings > 0) return;
        // The user's own key is heard at once, ahead of all that is held: behind it, a screen
        // reader that takes a tenth of a second an event spoke it many seconds late. Where the
        // keys went once the handler that moved them is over: a run parks them on its window
        // before it gives them to the control that ends it, and only that one is heard.
        if (type == QAccessible::Focus) return focusSoon();
        startInterval();
    }

    // Everything held now; `forRun`, a run's interval: a box's value and a control's state that
    // change where the keys are not wait for the end of the runs, as they are then. A run
    // switches its window's controls off and on again and writes its boxes at every pass; a
    // screen reader heard them a few times a second, an event each, and the keys the user
    // pressed came many seconds behind them. What it reads of a control is read from the
    // control as it is when it reaches it.
    void passHeld(bool forRun = false) {
        if (timer) timer->stop();
        std::vector<Held> going;
        going.swap(held);
        if (forRun) {
            const auto waits = [](const Held& h) {
                if (h.type != QAccessible::StateChanged && !h.whole) return false;
                QAccessibleInterface* iface =
                    h.object ? QAccessible::accessibleInterface(h.id) : nullptr;
                return iface && iface->isValid() && !iface->state().focused;
            };
            const auto wait = std::stable_partition(going.begin(), going.end(),
                                                    [&waits](const Held& h) { return !waits(h); });
            held.assign(std::make_move_iterator(wait), std::make_move_iterator(going.end()));
            going.erase(wait, going.end());
        }
        std::stable_sort(going.begin(), going.end(),
                         [](const Held& a, const Held& b) { return rank(a.type) < rank(b.type); });
        // What shows or hides with a frame round it that does the same is heard with it: a
        // window closing hides each of its controls.
        std::unordered_map<const QObject*, QAccessible::Event> seen;
        for (const Held& h : going) {
            if (kindOf(h.type) == QAccessible::ObjectShow && h.object) seen[h.object] = h.type;
        }
        const auto withFrame = [&seen](const Held& h) {
            for (const QObject* o = h.object ? h.object->parent() : nullptr; o; o = o->parent()) {
                const auto at = seen.find(o);
                if (at != seen.end() && at->second == h.type) return true;
            }
            return false;
        };
        for (const Held& h : going) {
            if (kindOf(h.type) == QAccessible::ObjectShow && withFrame(h)) continue;
            pass(h);
        }
    }

    // A window opened: its own objects are met with it, as they are now.
    void dropWithin(const QWidget* frame) {
        if (!frame) return;
        std::erase_if(held, [frame](const Held& h) {
            if (!h.object) return true;
            if (h.type == QAccessible::Focus) return false;
            if (h.object == frame) return h.type != QAccessible::ObjectShow;
            return within(h.object, frame);
        });
    }

    int runs = 0;
    int openings = 0;
    AnnouncementSink sink = nullptr;
    QAccessible::UpdateHandler before = nullptr;

  private:
    // What `event` says, read into `h`; false for a kind that cannot be folded.
    static bool read(QAccessibleEvent* event, Held& h) {
        QAccessibleInterface* iface = event->accessibleInterface();
        switch (h.type) {
            case QAccessible::TextInserted: {
                const auto* e = dynamic_cast<QAccessibleTextInsertEvent*>(event);
                if (!e) return false;
                h.position = e->changePosition();
                h.inserted = e->textInserted();
                return true;
            }
            case QAccessible::TextRemoved: {
                const auto* e = dynamic_cast<QAccessibleTextRemoveEvent*>(event);
                if (!e) return false;
                h.position = e->changePosition();
                h.removed = e->textRemoved();
                return true;
            }
            case QAccessible::TextUpdated: {
                const auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event);
                if (!e) return false;
                h.position = e->changePosition();
                h.removed = e->textRemoved();
                h.inserted = e->textInserted();
                return true;
            }
            case QAccessible::StateChanged: {
                const auto* e = dynamic_cast<QAccessibleStateChangeEvent*>(event);
                if (!e) return false;
                h.state = e->changedStates();
                // Told once changed: each state that changed was the other way before.
                h.before = stateOf(bits(iface->state()) ^ bits(h.state));
                return true;
            }
            case QAccessible::ValueChanged: {
                const auto* e = dynamic_cast<QAccessibleValueChangeEvent*>(event);
                if (!e) return false;
                h.value = e->value();
                return true;
            }
            case QAccessible::TextCaretMoved:
                return dynamic_cast<QAccessibleTextCursorEvent*>(event) != nullptr;
            case QAccessible::TextSelectionChanged:
                return dynamic_cast<QAccessibleTextSelectionEvent*>(event) != nullptr;
            case QAccessible::TableModelChanged:
                // The table has read what changed already; held, its rows could be gone.
                return false;
            default:
                return true;
        }
    }

    void fold(Held h, QAccessibleInterface* iface) {
        if (isText(h.type)) return foldText(std::move(h), iface);
        // One focus: the last.
        if (h.type == QAccessible::Focus)
            std::erase_if(held, [](const Held& o) { return o.type == QAccessible::Focus; });
        const auto same = std::find_if(held.begin(), held.end(), [&h](const Held& o) {
            return o.id == h.id && kindOf(o.type) == kindOf(h.type);
        });
        if (same == held.end()) {
            held.push_back(std::move(h));
        } else if (h.type == QAccessible::StateChanged) {
            const quint64 first = bits(h.state) & ~bits(same->state);
            same->before = stateOf((bits(same->before) & ~first) | (bits(h.before) & first));
            same->state = stateOf(bits(same->state) | bits(h.state));
        } else {
            same->type = h.type;
            same->value = h.value;
        }
    }

    // The text changes of one object: a log's entries, each inserted where the one before
    // ended, are one insert (its text is never read whole); any other change makes the
    // object's text one change, from what it was before the first to what it is when it goes,
    // so a box written over and over is heard with its last value, and not at all when that
    // is what it held. What an object held before a change is read from it as the event
    // comes: the controls tell a removal before it is made and the rest after.
    void foldText(Held h, QAccessibleInterface* iface) {
        const auto last = std::find_if(held.begin(), held.end(), [&h](const Held& o) {
            return o.id == h.id && isText(o.type);
        });
        if (last != held.end() && last->whole) return;
        if (last != held.end() && h.type == QAccessible::TextInserted &&
            h.position == last->position + last->inserted.size()) {
            last->inserted += h.inserted;
            return;
        }
        if (last == held.end() && h.type == QAccessible::TextInserted) {
            held.push_back(std::move(h));
            return;
        }
        if (last != held.end()) {
            // Entries and then another change (a log cleared): the entries go as they came.
            const Held entries = *last;
            held.erase(last);
            pass(entries);
        }
        QAccessibleTextInterface* text = iface->textInterface();
        if (!text) return;
        h.removed = textBefore(h, text->text(0, text->characterCount()));
        h.inserted.clear();
        h.position = 0;
        h.type = QAccessible::TextUpdated;
        h.whole = true;
        held.push_back(std::move(h));
    }

    static QString textBefore(const Held& h, const QString& now) {
        const auto holds = [&now, &h](const QString& part) {
            return h.position >= 0 && now.mid(h.position, part.size()) == part;
        };
        switch (h.type) {
            case QAccessible::TextRemoved:
                return holds(h.removed) ? now
                                        : now.left(h.position) + h.removed + now.mid(h.position);
            case QAccessible::TextUpdated:
            case QAccessible::TextInserted:
                return holds(h.inserted) ? now.left(h.position) + h.removed +
                                               now.mid(h.position + h.inserted.size())
                                         : now;
            default:
                return now;
        }
    }

    void forget(QAccessible::Id id) {
        std::erase_if(held, [id](const Held& h) { return h.id == id; });
    }

  public:
    void startInterval() {
        if (!timer) {
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            timer = new QTimer(app);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, [this] { passHeld(runs > 0); });
        }
        if (!timer->isActive()) timer->start(kAnnouncementIntervalMs);
    }

    // The focus held, passed on once the handler that moved it is over.
    void focusSoon() {
        if (focusDue) return;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return passFocus();
        focusDue = true;
        QMetaObject::invokeMethod(
            app,
            [this] {
                focusDue = false;
                passFocus();
            },
            Qt::QueuedConnection);
    }

    void passFocus() {
        const auto at = std::find_if(held.begin(), held.end(),
                                     [](const Held& h) { return h.type == QAccessible::Focus; });
        if (at == held.end()) return;
        const Held focus = *at;
        held.erase(at);
        pass(focus);
        // A value that waited where the keys were not goes at the next interval if they are there
        // now.
        if (runs > 0 && !held.empty()) startInterval();
    }

  private:
    // Made again from the object as it is now; nothing when it is gone or the text no longer
    // reaches where the change was.
    void pass(const Held& h) {
        if (!h.object) return;
        QAccessibleInterface* iface = QAccessible::accessibleInterface(h.id);
        if (!iface || !iface->isValid() || iface->object() != h.object) return;
        QAccessibleTextInterface* text = iface->textInterface();
        const int count = text ? text->characterCount() : 0;
        switch (h.type) {
            case QAccessible::TextInserted: {
                if (!text || h.position < 0 || h.position + h.inserted.size() > count) return;
                QAccessibleTextInsertEvent e(iface, h.position, h.inserted);
                return passOn(&e);
            }
            case QAccessible::TextRemoved: {
                if (!text || h.position < 0 || h.position > count) return;
                QAccessibleTextRemoveEvent e(iface, h.position, h.removed);
                return passOn(&e);
            }
            case QAccessible::TextUpdated: {
                if (!text) return;
                if (h.whole) {
                    const QString now = text->text(0, count);
                    if (now == h.removed) return;
                    QAccessibleTextUpdateEvent e(iface, 0, h.removed, now);
                    return passOn(&e);
                }
                if (h.position < 0 || h.position + h.inserted.size() > count) return;
                QAccessibleTextUpdateEvent e(iface, h.position, h.removed, h.inserted);
                return passOn(&e);
            }
            case QAccessible::TextCaretMoved: {
                if (!text || quiet(iface)) return;
                QAccessibleTextCursorEvent e(iface, text->cursorPosition());
                return passOn(&e);
            }
            case QAccessible::TextSelectionChanged: {
                if (!text || quiet(iface)) return;
                int from = text->cursorPosition();
                int to = from;
                if (text->selectionCount() > 0) text->selection(0, &from, &to);
                QAccessibleTextSelectionEvent e(iface, from, to);
                return passOn(&e);
            }
            case QAccessible::StateChanged: {
                // The states that are not back where they were.
                const quint64 changed = (bits(iface->state()) ^ bits(h.before)) & bits(h.state);
                if (!changed) return;
                QAccessibleStateChangeEvent e(iface, stateOf(changed));
                return passOn(&e);
            }
            case QAccessible::ValueChanged: {
                if (quiet(iface)) return;
                const QAccessibleValueInterface* v = iface->valueInterface();
                QAccessibleValueChangeEvent e(iface, v ? v->currentValue() : h.value);
                return passOn(&e);
            }
            case QAccessible::Focus:
                // The keys went on since: the control that has them now was announced.
                if (!iface->state().focused) return;
                [[fallthrough]];
            default: {
                QAccessibleEvent e(iface, h.type);
                return passOn(&e);
            }
        }
    }

    // Where the keys are not, a caret, a selection or a value that moved while a run held them
    // tells nothing: a log's caret following its entries, its scroll bar following them, a
    // box's caret as it is written. The text they moved with is heard.
    static bool quiet(QAccessibleInterface* iface) {
        if (iface->state().focused) return false;
        QAccessibleInterface* parent = iface->parent();
        return iface->role() != QAccessible::ScrollBar || !parent || !parent->state().focused;
    }

    void passOn(QAccessibleEvent* event) const {
        if (sink) return sink(event);
        if (before) return before(event);
        // The platform's bridge hears it when no handler stands in front of it.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(announceHandler);
    }

    std::vector<Held> held;
    QPointer<QTimer> timer;
    bool focusDue = false;
};

Pace& pace() {
    static Pace p;
    return p;
}

void announceHandler(QAccessibleEvent* event) { pace().take(event); }

}  // namespace

void paceAnnouncements() {
    static const bool installed = [] {
        pace().before = QAccessible::installUpdateHandler(announceHandler);
        return true;
    }();
    (void)installed;
}

void announce(QAccessibleEvent* event) { pace().take(event); }

void holdAnnouncements() { ++pace().runs; }

void releaseAnnouncements() {
    Pace& p = pace();
    if (p.runs > 0) --p.runs;
    if (!p.holding()) p.passHeld();
}

void passHeldAnnouncements() { pace().passHeld(); }

WindowOpening::WindowOpening() { ++pace().openings; }

WindowOpening::~WindowOpening() {
    Pace& p = pace();
    --p.openings;
    p.dropWithin(frame_);
    if (!p.holding()) {
        p.passHeld();
    } else if (p.openings == 0) {
        p.startInterval();
    }
}

AnnouncementSink setAnnouncementSink(AnnouncementSink sink) {
    return std::exchange(pace().sink, sink);
}

}  // namespace core
