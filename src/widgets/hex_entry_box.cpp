#include "widgets/hex_entry_box.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "core/app_context.hpp"
#include "core/reading_order.hpp"
#include "core/tool_window.hpp"
#include "core/ui.hpp"
#include "transceiver/hex_text.hpp"

namespace widgets {

bool isDecimalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

namespace {

bool isHexDigit(QChar c) { return transceiver::hexDigitValue(c) >= 0; }

bool allOf(const QString& text, bool (*pred)(QChar)) {
    for (QChar c : text) {
        if (!pred(c)) return false;
    }
    return true;
}

bool isBitDigit(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); }

// Backspace, the clipboard shortcuts, Enter and the DEL that the Delete key carries edit
// the text; they are never text a key filter judges. Pasted, they would be.
bool isEditingKey(QChar c) { return c.unicode() <= 31 || !c.isPrint(); }

int defaultMaxLength(HexEntryBox::Kind kind) {
    using K = HexEntryBox::Kind;
    switch (kind) {
        case K::Byte:
        case K::FrameByte:
        case K::MaskLength:
        case K::Address:
            return 2;
        case K::FourByte:
            return 8;
        case K::Bit:
            return 1;
        case K::Count:
            return 9;
        case K::Uid:
            return 16;
        case K::Request:
        case K::Data:
            break;
        case K::RawFrame:
            // A frame pasted from a log or a datasheet may come with a blank after each
            // byte; the blanks go when the box is left.
            return kLongestRequestText + kLongestRequestText / 2;
    }
    return kLongestRequestText;
}

// The text's value; the text is known to hold at most eight hex digits.
quint32 typedValue(const QString& text) { return text.toUInt(nullptr, 16); }

QString pad(quint32 value, int width) {
    return transceiver::HexPad(static_cast<std::int32_t>(value), width);
}

const QColor kRed(255, 0, 0);

// The characters a box takes. An empty `typed` is no key filter; an empty `pasted` takes
// pasted text as it comes.
struct KeyRule {
    std::function<bool(QChar)> typed;
    std::function<bool(QChar)> pasted;
};

// Watches every way text reaches a box: typed keys, the paste keys, the context menu's
// Paste, a middle click (the X11 selection), a drop and an input method.
class WholeTextGuard : public QObject {
  public:
    WholeTextGuard(QLineEdit* box, core::Ui& ui, KeyRule rule)
        : QObject(box), box_(box), ui_(ui), rule_(std::move(rule)) {
        box->installEventFilter(this);
        // A masked box drops a key it has no place for without a sound; only this tells.
        connect(box, &QLineEdit::inputRejected, this, [this] {
            if (!box_->inputMask().isEmpty()) ui_.beep();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the events that bring text look at the box: others reach the filter while
        // the box is being destroyed, when it is no longer a line edit.
        if (watched != box_ || !bringsText(event->type())) return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                return !box_->isReadOnly() &&
                       handled(clipboard(QClipboard::Clipboard), Selection::Replaced);
            }
            if (!typedRefused(key->text())) return false;
            ui_.beep();
            key->accept();
            return true;
        }
        if (box_->isReadOnly()) return false;
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
                // The box drops its selection and inserts the X11 selection at the cursor.
                return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                       QGuiApplication::clipboard()->supportsSelection() &&
                       handled(clipboard(QClipboard::Selection), Selection::Kept);
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // Text moved within the box does not change its length.
                if (drop->source() == box_ || !drop->mimeData()->hasText()) return false;
                const QString text = drop->mimeData()->text();
                if (refused(text, Selection::Kept)) {
                    drop->ignore();
                    return true;
                }
                if (!replacesOpeningText(text)) return false;
                drop->acceptProposedAction();
                return true;
            }
            case QEvent::InputMethod:
                return handled(static_cast<QInputMethodEvent*>(event)->commitString(),
                               Selection::Replaced);
            case QEvent::ContextMenu:
                showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            default:
                return false;
        }
    }

  private:
    static bool bringsText(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonRelease:
            case QEvent::Drop:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }
    enum class Selection { Replaced, Kept };

    static QString clipboard(QClipboard::Mode mode) {
        return QGuiApplication::clipboard()->text(mode);
    }

    // A typed key the box's filter refuses. A masked box judges its keys itself.
    bool typedRefused(const QString& typed) const {
        if (!rule_.typed || !box_->inputMask().isEmpty()) return false;
        for (QChar c : typed) {
            if (!isEditingKey(c) && !rule_.typed(c)) return true;
        }
        return false;
    }

    // True when the event bringing `text` must not reach the box: the text was refused,
    // or it took the place of the box's opening text here.
    bool handled(const QString& text, Selection selection) {
        return refused(text, selection) || replacesOpeningText(text);
    }
    // True, after the beep, when `text` holds a character that could not be typed into
    // the box or does not fit in it.
    bool refused(const QString& text, Selection selection) {
        if (couldBeTyped(text) && fits(text, selection)) return false;
        ui_.beep();
        return true;
    }
    bool couldBeTyped(const QString& text) const {
        if (!box_->inputMask().isEmpty()) {
            const MaskPlaces places = maskPlaces(box_->inputMask());
            return std::all_of(text.begin(), text.end(),
                               [&places](QChar c) { return places.take(c); });
        }
        return !rule_.pasted || std::all_of(text.begin(), text.end(), rule_.pasted);
    }
    bool replacesOpeningText(const QString& text) {
        auto* hex = qobject_cast<HexEntryBox*>(box_);
        if (text.isEmpty() || !hex || !hex->showsOpeningText()) return false;
        box_->selectAll();
        box_->insert(text);
        return true;
    }
    bool fits(const QString& text, Selection selection) const {
        if (!box_->inputMask().isEmpty()) return fitsMask(text, selection);
        if (auto* hex = qobject_cast<HexEntryBox*>(box_))
            return hex->takes(edited(text, selection));
        return edited(text, selection).size() <= box_->maxLength();
    }
    // The box's text with `text` put in where the box would put it.
    QString edited(const QString& text, Selection selection) const {
        auto* hex = qobject_cast<HexEntryBox*>(box_);
        if (hex && hex->showsOpeningText()) return text;
        QString t = box_->text();
        if (selection == Selection::Replaced && box_->hasSelectedText()) {
            const qsizetype from = box_->selectionStart();
            return t.replace(from, box_->selectedText().size(), text);
        }
        return t.insert(box_->cursorPosition(), text);
    }
    // A masked box writes a paste over its places from the cursor (or the start of the
    // selection) on, steps over its fixed characters, and drops what finds no place left.
    bool fitsMask(const QString& text, Selection selection) const {
        const int from = selection == Selection::Replaced && box_->hasSelectedText()
                             ? box_->selectionStart()
                             : box_->cursorPosition();
        const MaskPlaces places = maskPlaces(box_->inputMask());
        qsizetype free = 0;
        for (qsizetype i = from; i < places.editable.size(); ++i) free += places.editable[i];
        qsizetype needed = 0;
        for (QChar c : text) needed += places.literals.contains(c) ? 0 : 1;
        return needed <= free;
    }
    struct MaskPlaces {
        QList<bool> editable;  // one per place of the box's text
        QString literals;      // the fixed characters
        QString kinds;         // the mask characters of the editable places

        // A fixed character, which a paste steps over, or one that a place takes as a
        // key, as Qt's mask characters say.
        bool take(QChar c) const {
            if (literals.contains(c)) return true;
            return std::any_of(kinds.begin(), kinds.end(), [c](QChar kind) {
                switch (kind.toUpper().unicode()) {
                    case 'A':
                        return c.isLetter();
                    case 'N':
                        return c.isLetterOrNumber();
                    case 'X':
                        return c.isPrint();
                    case '9':
                    case '0':
                        return c.isNumber();
                    case 'D':
                        return c.isNumber() && c.digitValue() > 0;
                    case '#':
                        return c.isNumber() || c == QLatin1Char('+') || c == QLatin1Char('-');
                    case 'H':
                        return isHexDigit(c);
                }
                // The one kind left, 'B': maskPlaces lets in no kind without a case.
                return isBitDigit(c);
            });
        }
    };
    static MaskPlaces maskPlaces(const QString& mask) {
        static const QString kEditable = QStringLiteral("AaNnXx90Dd#HhBb");
        MaskPlaces m;
        for (qsizetype i = 0; i < mask.size(); ++i) {
            const QChar c = mask[i];
            if (c == QLatin1Char(';')) break;  // what follows names the blank character
            if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) continue;
            if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
                m.literals += mask[++i];
                m.editable << false;
            } else if (kEditable.contains(c)) {
                m.editable << true;
                if (!m.kinds.contains(c)) m.kinds += c;
            } else {
                m.literals += c;
                m.editable << false;
            }
        }
        return m;
    }

    // The box's own menu, its Paste through the same check as the paste keys.
    void showMenu(const QPoint& at) {
        QMenu* menu = box_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            // The menu connects its Paste by name in some Qt versions, by pointer in others.
            const bool paste = disconnect(action, SIGNAL(triggered()), box_, SLOT(paste())) ||
                               disconnect(action, &QAction::triggered, box_, &QLineEdit::paste);
            if (paste) {
                connect(action, &QAction::triggered, box_, [this] {
                    if (!handled(clipboard(QClipboard::Clipboard), Selection::Replaced))
                        box_->paste();
                });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    QLineEdit* box_;
    core::Ui& ui_;
    KeyRule rule_;
};

}  // namespace

void refuseTextThatDoesNotFit(QLineEdit* box, core::Ui& ui, KeyFilter keys) {
    KeyRule rule;
    if (keys) {
        rule.typed = keys;
        rule.pasted = [keys](QChar c) { return !isEditingKey(c) && keys(c); };
    }
    new WholeTextGuard(box, ui, std::move(rule));
}

void focusAtFirstCharacter(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->setCursorPosition(0);
}

bool leavesBox(QWidget* box, const QFocusEvent& event) {
    const Qt::FocusReason reason = event.reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    core::ToolWindow* window = core::ToolWindow::of(box);
    if (!window) return true;
    // Qt makes the control that takes the focus the focus widget before it tells the box.
    QWidget* now = QApplication::focusWidget();
    if (!now) {
        // A Tab clears the focus first, so that the rule runs before the next stop is
        // chosen; so does a frame that is made inactive (another window comes to the front)
        // or that hides with its window (closed, minimised), none of which leaves the box.
        const auto* frame = qobject_cast<const QMdiSubWindow*>(window->outerFrame());
        return box->isVisible() && (!frame || frame->windowState().testFlag(Qt::WindowActive));
    }
    // Another window, the frame, the menu bar: the user goes elsewhere and comes back to
    // the box as he left it.
    if (core::ToolWindow::of(now) != window) return false;
    return reason != Qt::MouseFocusReason || now != window ||
           !window->givesFocusBackTo(core::controlOf(box, window));
}

void runLeaveRule(QWidget* box, const QFocusEvent& event, const std::function<void()>& rule) {
    if (leavesBox(box, event)) {
        rule();
        return;
    }
    // One rule waits at a time, and goes with the box.
    const QString waiting = QStringLiteral("leaveRuleWaits");
    if (box->findChild<QObject*>(waiting, Qt::FindDirectChildrenOnly)) return;
    auto* waits = new QObject(box);
    waits->setObjectName(waiting);
    QObject::connect(qApp, &QApplication::focusChanged, waits,
                     [box, waits, rule](QWidget*, QWidget* now) {
                         if (!now) return;
                         core::ToolWindow* window = core::ToolWindow::of(box);
                         if (now != box && core::ToolWindow::of(now) != window) return;
                         // Gone before the rule runs: the rule may move the focus again.
                         delete waits;
                         // Not in a window on its way out: nothing will use the text.
                         if (now != box && window && !window->isClosing()) rule();
                     });
}

namespace {

// Follows the box's read-only state: Qt tells a box of each change with an event of its own.
class ReadOnlyLook : public QObject {
  public:
    explicit ReadOnlyLook(QLineEdit* box) : QObject(box) {
        box->installEventFilter(this);
        apply(box);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange) apply(static_cast<QLineEdit*>(watched));
        return false;
    }

  private:
    static void apply(QLineEdit* box) { drawGroundAs(box, box->isReadOnly()); }
};

}  // namespace

void drawGroundAs(QWidget* control, bool showsOnly) {
    const QPalette style = QApplication::palette(control);
    const QPalette::ColorRole under = showsOnly ? QPalette::Window : QPalette::Base;
    QPalette p = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Base, style.color(group, under));
    control->setPalette(p);
}

void drawReadOnlyAsSuch(QLineEdit* box) { new ReadOnlyLook(box); }

HexEntryBox::HexEntryBox(core::AppContext& ctx, Kind kind, QWidget* parent)
    : QLineEdit(parent), ctx_(ctx), kind_(kind) {
    setMaxLength(defaultMaxLength(kind));
    KeyRule rule{[this](QChar c) { return accepts(c); }, nullptr};
    // The UID box takes pasted text as it comes; its leave rule judges it.
    if (kind != Kind::Uid) rule.pasted = [this](QChar c) { return acceptsPasted(c); };
    new WholeTextGuard(this, ctx.ui(), std::move(rule));
    normalText_ = palette().color(QPalette::Text);
    drawReadOnlyAsSuch(this);
    // Whether the text is of the box's kind follows every change, the window's own
    // writes included; the colour of a raw frame follows the user's typing only.
    connect(this, &QLineEdit::textChanged, this, &HexEntryBox::onTextChanged);
    connect(this, &QLineEdit::textEdited, this, &HexEntryBox::onTextEdited);
}

bool HexEntryBox::accepts(QChar c) const {
    if (isEditingKey(c)) return true;
    switch (kind_) {
        case Kind::Bit:
            return isBitDigit(c);
        case Kind::Count:
            return isDecimalDigit(c);
        default:
            return isHexDigit(c);
    }
}

bool HexEntryBox::acceptsPasted(QChar c) const {
    // A frame copied from a log or a datasheet has blanks or tabs between its bytes; they
    // go when the box is left.
    if (kind_ == Kind::RawFrame && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) return true;
    if (pastedBlanks_ && c == QLatin1Char(' ')) return true;
    return !isEditingKey(c) && accepts(c);
}

std::int32_t HexEntryBox::highestAddress() const {
    if (highestAddress_) return *highestAddress_;
    const core::ProgramValues& values = ctx_.values;
    return values.MemorySizeBytes > 0 ? std::max(values.AddressMask, 0) : -1;
}

bool HexEntryBox::textOfKind(const QString& text) const {
    switch (kind_) {
        case Kind::Bit:
            return allOf(text, isBitDigit);
        case Kind::Count:
            return allOf(text, isDecimalDigit);
        case Kind::Uid:
            return allOf(text, isHexDigit) || text.toUpper() == QLatin1String("TRANSPONDER UID");
        default:
            return allOf(text, isHexDigit);
    }
}

bool HexEntryBox::takes(const QString& text) const {
    if (text.size() > maxLength()) return false;
    if (kind_ != Kind::RawFrame) return true;
    return text.size() - text.count(QLatin1Char(' ')) - text.count(QLatin1Char('\t')) <=
           kLongestRequestText;
}

void HexEntryBox::keyPressEvent(QKeyEvent* event) {
    // A key the box's filter refuses never gets here: its guard drops it with the beep.
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint()) {
        // The first digit typed over the opening text takes its place.
        if (showsOpeningText()) selectAll();
        // A full box takes no further character, as Qt's own length limit does it:
        // silently.
        QString after = text();
        if (hasSelectedText()) {
            after.replace(selectionStart(), selectedText().size(), typed);
        } else {
            after.insert(cursorPosition(), typed);
        }
        if (!takes(after)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void HexEntryBox::focusOutEvent(QFocusEvent* event) {
    runLeaveRule(this, *event, [this] { commit(); });
    QLineEdit::focusOutEvent(event);
}

void HexEntryBox::setRed(bool red) {
    // The colour of the text while the box is on. Off, the box draws as the style draws
    // every box that is off, whatever its text: a box switched off in the colours of one
    // that is on takes clicks that do nothing.
    setTextColourWhileOn(red ? kRed : normalText_);
}

void HexEntryBox::setTextColourWhileOn(const QColor& colour) {
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Text, colour);
    setPalette(p);
}

bool HexEntryBox::showsRed() const {
    return palette().color(QPalette::Active, QPalette::Text) == kRed;
}

void HexEntryBox::colourUpdate(bool red) {
    setRed(red);
    if (sendButton_) sendButton_->setEnabled(true);
}

void HexEntryBox::setRefusedWhen(std::function<bool(const QString&)> refused) {
    refusedWhen_ = std::move(refused);
    onTextChanged(text());
}

void HexEntryBox::setOpeningText(const QString& text) {
    setText(text);
    openingText_ = text;
}

void HexEntryBox::onTextChanged(const QString& text) {
    // The leave rule's upper case is still the opening text; anything else is not.
    if (text.compare(openingText_, Qt::CaseInsensitive) != 0) openingText_.clear();
    if (refusedWhen_) {
        badText_ = refusedWhen_(text);
        setRed(badText_);
        return;
    }
    if (!textOfKind(text)) {
        badText_ = true;
        setRed(true);
        return;
    }
    const bool wasBad = badText_;
    badText_ = false;
    if (wasBad && kind_ != Kind::RawFrame && kind_ != Kind::Uid) setRed(false);
}

void HexEntryBox::onTextEdited(const QString& text) {
    openingText_.clear();
    if (kind_ == Kind::RawFrame && textOfKind(text)) colourUpdate(text.size() % 2 != 0);
}

bool HexEntryBox::commit() {
    if (kind_ == Kind::RawFrame) {
        // A frame pasted from a log or a datasheet comes with blanks between its bytes.
        QString packed = text();
        packed.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        if (packed != text()) setText(packed);
    }
    const QString t = text();
    if (kind_ == Kind::Uid) {
        commitUid();
        emit committed();
        return !badText_;
    }
    if (refusedWhen_) {
        badText_ = refusedWhen_(t);
        setRed(badText_);
        emit committed();
        return !badText_;
    }
    if (!textOfKind(t)) {
        badText_ = true;
        setRed(true);
        if (kind_ == Kind::RawFrame && sendButton_) sendButton_->setEnabled(true);
        emit committed();
        return false;
    }
    badText_ = false;
    switch (kind_) {
        case Kind::Request:
            break;
        case Kind::Byte:
            if (!t.isEmpty()) setText(pad(typedValue(t) & 0xFF, 2));
            break;
        case Kind::FrameByte:
            setText(t.isEmpty() ? QStringLiteral("00") : pad(typedValue(t) & 0xFF, 2));
            break;
        case Kind::FourByte:
            if (!t.isEmpty()) setText(pad(typedValue(t), 8));
            break;
        case Kind::MaskLength:
            if (!t.isEmpty()) {
                const quint32 v = typedValue(t) & 0x7F;
                setText(v > 0x40 ? QStringLiteral("00") : pad(v, 2));
            }
            break;
        case Kind::Address: {
            const int width = maxLength();
            if (t.isEmpty()) {
                setText(QString(width, QLatin1Char('0')));
                break;
            }
            // A block of the product chosen last, whose highest block is `AddressMask`
            // unless the window gave the box its own. An address past it is refused as it
            // stands: masked, it would name another block (a one-time-programmable page,
            // say) and a Write would go there.
            const quint32 v = typedValue(t);
            if (const std::int32_t highest = highestAddress();
                highest >= 0 && v > static_cast<quint32>(highest)) {
                badText_ = true;
                setRed(true);
                emit committed();
                return false;
            }
            setText(pad(v, width));
            break;
        }
        case Kind::Bit:
            setText(t.isEmpty() ? QStringLiteral("0") : pad(typedValue(t) & 1, 1));
            break;
        case Kind::Count:
            if (t.isEmpty()) setText(QStringLiteral("0"));
            break;
        case Kind::Data:
            if (t.size() % 2 != 0) setText(t + QLatin1Char('0'));
            break;
        case Kind::RawFrame:
            colourUpdate(t.isEmpty() || t.size() % 2 != 0);
            break;
        case Kind::Uid:
            break;
    }
    if (kind_ != Kind::RawFrame) setRed(false);
    emit committed();
    return true;
}

void HexEntryBox::commitUid() {
    const QString t = text();
    QString& uid = ctx_.values.TransponderUID;
    if (t.isEmpty()) {
        badText_ = false;
        setRed(true);
        uid.clear();
    } else if (t.size() == 16 && allOf(t, isHexDigit)) {
        // The box shows the UID most significant byte first; requests carry it the
        // other way round.
        badText_ = false;
        setRed(false);
        QString reversed;
        for (int i = 14; i >= 0; i -= 2) reversed += t.mid(i, 2);
        uid = reversed.toUpper();
    } else {
        // The box's opening text left as it stands keeps the tag chosen before.
        const bool placeholder = t.toUpper() == QLatin1String("TRANSPONDER UID");
        badText_ = !placeholder && !allOf(t, isHexDigit);
        setRed(!placeholder);
        if (!placeholder) uid.clear();
    }
    setText(t.toUpper());
}

}  // namespace widgets
