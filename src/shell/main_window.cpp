#include "shell/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QWindowStateChangeEvent>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/app_context.hpp"
#include "core/command_controls.hpp"
#include "core/product_catalogue.hpp"
#include "core/reading_order.hpp"
#include "core/settings_file.hpp"
#include "core/tool_window.hpp"
#include "shell/menu_bar_keys.hpp"
#include "shell/program_icon.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/window_builder.hpp"

namespace shell {

namespace {

constexpr std::uint32_t kDesignBackground = 0x00FFFFFF;  // white
constexpr std::uint32_t kColourDialogPreset = 16761024;  // a pale blue

enum class Command { Show, Product, Divider, BackgroundColour };

struct EntryRow {
    const char* name;  // "name_index" for members of a product array
    const char* caption;
    Command command;
    core::WindowKind window;
    std::vector<core::WindowKind> closesFirst;
};

struct MenuRow {
    const char* name;
    const char* caption;
    std::vector<EntryRow> entries;
};

const QString kHyphens35(35, QLatin1Char('-'));
const QString kHyphens40(40, QLatin1Char('-'));

EntryRow product(const char* name, const char* caption) {
    return {name, caption, Command::Product, core::WindowKind::About, {}};
}
EntryRow divider(const char* name) {
    return {name, nullptr, Command::Divider, core::WindowKind::About, {}};
}
EntryRow show(const char* name, const char* caption, core::WindowKind window,
              std::vector<core::WindowKind> closesFirst = {}) {
    return {name, caption, Command::Show, window, std::move(closesFirst)};
}

// The menu bar from left to right. Product arrays keep their dividers as members, so
// the index in each name is the entry's place in its menu.
const std::vector<MenuRow>& menuTable() {
    using K = core::WindowKind;
    static const std::vector<MenuRow> table = {
        {"mnuTQ73RNcommands",
         "TQ73RN commands",
         {show("mnuShowTQ73RNcommands", "TQ73RN commands", K::Console)}},
        {"mnuISO15693cmd",
         "ISO15693",
         {product("mnuISO15693product_0", "VEL-C"), product("mnuISO15693product_1", "VEL-D"),
          product("mnuISO15693product_2", "VELS-A"), product("mnuISO15693product_3", "VELS-CX"),
          divider("mnuISO15693product_4"), product("mnuISO15693product_5", "DUONX-AE"),
          product("mnuISO15693product_6", "DUONX-BE"), product("mnuISO15693product_7", "DUONX-C"),
          product("mnuISO15693product_8", "DUONX-DE")}},
        {"mnuISO14443Bcmd",
         "ISO14443-B",
         {product("mnuISO14443Bproduct_0", "ISO14443-B Cards commands"),
          divider("mnuISO14443Bproduct_1"), product("mnuISO14443Bproduct_2", "SOLA-A"),
          product("mnuISO14443Bproduct_3", "SOLT-A"), product("mnuISO14443Bproduct_4", "SOLA-B"),
          product("mnuISO14443Bproduct_5", "SOLA-C"), product("mnuISO14443Bproduct_6", "SOLX-A")}},
        {"mnuISO14443Acmd",
         "ISO14443-A",
         {product("mnuISO14443Aproduct_0", "ISO14443-A Cards commands"),
          divider("mnuISO14443Aproduct_1"), product("mnuISO14443Aproduct_2", "TOPAZ")}},
        {"mnuISO18092cmd", "ISO18092", {product("mnuISO18092product", "ISO18092 Cards commands")}},
        {"mnuTool",
         " Tools",
         {show("mnuShowDemoKitTools", "DEMO-TQ73RN-A tool box", K::BoardTools),
          show("mnuShowTagDetectionTool", "Tag Detection tool", K::TagDetection,
               {K::Iso14443A, K::Iso14443B, K::Iso18092, K::Iso15693, K::AutoDetect}),
          show("mnuShowAutoDetectTool", "Auto Detect tool", K::AutoDetect,
               {K::Iso14443A, K::Iso14443B, K::Iso18092, K::Iso15693, K::TagDetection}),
          show("mnuShowScriptTool", "Script tool", K::Script,
               {K::Iso14443A, K::Iso14443B, K::Iso18092, K::Iso15693})}},
        {"mnuHelp",
         "Help",
         {{"mnubackgroundcolor",
           "Change backgroung color",
           Command::BackgroundColour,
           K::About,
           {}},
          show("mnuScriptHelp", "Script Help", K::ScriptHelp),
          show("mnuabout", "About ...", K::About)}},
    };
    return table;
}

// The order the start-up detection hands the menus back in.
constexpr std::array<const char*, 7> kMenuEnableOrder = {
    "mnuTQ73RNcommands", "mnuISO15693cmd", "mnuISO14443Acmd", "mnuISO14443Bcmd",
    "mnuISO18092cmd",    "mnuTool",        "mnuHelp"};

}  // namespace

QString libraryNotLoadedText(const QString& libraryPath, const QString& reason) {
    return QStringLiteral("The reader library ") + QDir::toNativeSeparators(libraryPath) +
           QStringLiteral(" could not be loaded: ") + reason +
           QStringLiteral(". The simulated board is used instead.");
}

std::uint32_t colourNumber(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

QColor colourFromNumber(std::uint32_t n) {
    return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                  static_cast<int>((n >> 16) & 0xFF));
}

std::optional<QColor> colourFromSetting(const QString& setting) {
    const QString text = setting.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        value = text.mid(2).toULongLong(&ok, 16);
    } else {
        value = text.toULongLong(&ok, 10);
    }
    // Larger numbers name the system's own colours, which this program does not use.
    if (!ok || value > 0xFFFFFF) return std::nullopt;
    return colourFromNumber(static_cast<std::uint32_t>(value));
}

MainWindow::MainWindow(core::AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), area_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QLatin1String(kMainCaption));
    // The child windows' frames and the dialogs take their icon from here.
    setWindowIcon(programIcon());
    area_->setObjectName(QStringLiteral("MainFormArea"));
    setCentralWidget(area_);
    setBackgroundColour(colourFromNumber(kDesignBackground));
    buildMenus();
    showKeyboardTitle(menuBar());

    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusBarPanel_%1").arg(i + 1));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setMinimumWidth(widgets::twipsToPixels(this, 2400));
    }
    panels_[1]->setText(QLatin1String(kVersionPanelText));
    panels_[2]->setText(QLatin1String(kOrganisationName));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(panels_[0], 1);
    statusBar()->addWidget(panels_[1]);
    statusBar()->addWidget(panels_[2]);

    ctx_.setStatusBar(this);
    ctx_.windows().setHost([this](core::ToolWindow* w) { addChildWindow(w); });
    area_->viewport()->installEventFilter(this);
    // Each frame keeps its own state as the user gave it: Qt would maximise every window
    // that comes to the front over a maximised one, the About box too, and restore the one
    // it covers, which then comes back in its small frame.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    connect(area_, &QMdiArea::subWindowActivated, this, &MainWindow::workedIn);
    // The area's Ctrl+Tab comes as a shortcut and ends at the release of Ctrl.
    qApp->installEventFilter(this);

    // Ctrl+F4 closes the tool window in front, during its runs too, as its close box does.
    // The frames' own close shortcut is the desktop's Close key, which is Ctrl+F4 on some
    // desktops only (on others Ctrl+W); where it is, a second one would make both void. The
    // start-up detection's frame has no close box, and no key closes it either.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto* closeActive = new QShortcut(ctrlF4, this);
        closeActive->setObjectName(QStringLiteral("closeActiveWindow"));
        connect(closeActive, &QShortcut::activated, this, [this] {
            QMdiSubWindow* frame = area_->activeSubWindow();
            if (frame && !frame->windowFlags().testFlag(Qt::FramelessWindowHint)) frame->close();
        });
    }
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    ctx_.windows().setHost({});
    ctx_.setStatusBar(nullptr);
    // The area outlives this part of the main window: what it does while it goes (a frame
    // made active as the others hide) must not reach it.
    disconnect(area_, nullptr, this, nullptr);
}

void MainWindow::buildMenus() {
    const auto& table = shell::menuTable();
    for (std::size_t m = 0; m < table.size(); ++m) {
        const MenuRow& row = table[m];
        QMenu* menu = menuBar()->addMenu(QLatin1String(row.caption));
        menu->setObjectName(QLatin1String(row.name));
        menu->menuAction()->setObjectName(QLatin1String(row.name));
        topMenus_[m] = menu;
        for (const EntryRow& entry : row.entries) {
            const QString caption = entry.command != Command::Divider
                                        ? QString::fromLatin1(entry.caption)
                                    : row.name == std::string_view("mnuISO14443Acmd") ? kHyphens40
                                                                                      : kHyphens35;
            QAction* action = menu->addAction(caption);
            action->setObjectName(QLatin1String(entry.name));
            switch (entry.command) {
                case Command::Divider:
                    action->setEnabled(false);
                    break;
                case Command::Product:
                    connect(action, &QAction::triggered, this,
                            [this, caption] { core::SelectProduct(ctx_, caption); });
                    break;
                case Command::BackgroundColour:
                    connect(action, &QAction::triggered, this,
                            [this] { changeBackgroundColour(); });
                    break;
                case Command::Show:
                    connect(action, &QAction::triggered, this, [this, &entry] {
                        for (core::WindowKind k : entry.closesFirst) ctx_.windows().close(k);
                        ctx_.windows().show(entry.window);
                    });
                    break;
            }
        }
    }
}

void MainWindow::load() {
    const core::ReaderChoice& reader = ctx_.readerChoice();
    setWindowTitle(QLatin1String(shell::kMainCaption) +
                   (reader.simulated ? QLatin1String(kSimulatedBoardSuffix) : QLatin1String()));
    setMenusEnabled(false);
    core::ProgramValues& v = ctx_.values;
    v.DetectionPending = false;
    v.DemodGainValue = QStringLiteral("D1");
    move(0, 0);
    showMaximized();
    v.BackColorSetting =
        QStringLiteral("&h") +
        transceiver::HexPadLong(static_cast<std::int32_t>(colourNumber(background_)), 8);
    core::LoadUsageFile(ctx_);
    // A colour text that is no colour keeps the colour of the design.
    if (const auto colour = colourFromSetting(v.BackColorSetting)) setBackgroundColour(*colour);
    v.ReaderIdnText.clear();
    // Before the detection, which would find the simulated board and report it connected.
    if (!reader.failedLibrary.isEmpty()) {
        ctx_.ui().messageBox(libraryNotLoadedText(reader.failedLibrary, reader.failureReason),
                             windowTitle(), core::MsgIcon::Exclamation);
    }
    ctx_.windows().show(core::WindowKind::StartupDetection);
}

QString MainWindow::panelText(int panel) const {
    return panel >= 1 && panel <= 3 ? panels_[panel - 1]->text() : QString();
}

void MainWindow::setPanelText(int panel, const QString& text) {
    if (panel >= 1 && panel <= 3) panels_[panel - 1]->setText(text);
}

void MainWindow::setMenusEnabled(bool enabled) {
    for (const char* name : shell::kMenuEnableOrder) {
        for (QMenu* menu : topMenus_) {
            if (menu->objectName() == QLatin1String(name)) menu->menuAction()->setEnabled(enabled);
        }
    }
}

bool MainWindow::menusEnabled() const {
    for (QMenu* menu : topMenus_) {
        if (!menu->menuAction()->isEnabled()) return false;
    }
    return true;
}

void MainWindow::setBackgroundColour(const QColor& colour) {
    background_ = colour;
    area_->setBackground(colour);
}

void MainWindow::changeBackgroundColour() {
    const QColor previous = background_;
    const auto chosen = ctx_.ui().colorDialog(colourFromNumber(kColourDialogPreset));
    // A cancelled dialog keeps the colour, which is still written below.
    setBackgroundColour(chosen && chosen->isValid() ? *chosen : previous);
    core::ProgramValues& v = ctx_.values;
    v.BackColorSetting = QString::number(colourNumber(background_));

    // The settings file may already name a folder chosen in a file dialog during this run;
    // writing back the folder read at start-up would lose that choice.
    QString folder = v.LastUsedFolder;
    if (const auto record = core::readUsageFile(ctx_.programFolder())) folder = record->folder;
    // The colour only matters from the next start; a settings file that cannot be written
    // costs nothing now.
    (void)core::SaveUsageFile(ctx_, folder, v.BackColorSetting);
}

namespace {

// Holds a tool window inside its frame, so that a window larger than the main window's
// area scrolls instead of hiding its lower controls. Closing the frame closes the tool
// window, which decides what closing means.
class ToolScrollArea : public QScrollArea {
  public:
    explicit ToolScrollArea(core::ToolWindow* window) : window_(window) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        setWidget(window);
        // A frame larger than its window (maximised) covers what lies behind it.
        viewport()->setBackgroundRole(QPalette::Window);
        viewport()->setAutoFillBackground(true);
    }

    // The frame's size that shows the whole window, without scroll bars.
    QSize wholeFrameSize;
    // The size the area last gave the frame; a frame the user has resized since keeps
    // the user's size.
    QSize fittedFrameSize;

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (window_) window_->close();
    }
    // The keys scroll the window in its frame while the window itself holds the focus (it
    // has no inputs, or a run parked the focus there); a key that a control with the focus
    // leaves unused (an arrow on a lone option, say) must not scroll that control away.
    void keyPressEvent(QKeyEvent* event) override {
        if (window_ && QApplication::focusWidget() != window_.data()) {
            event->ignore();
            return;
        }
        // Home and End, with Ctrl or without, go to the window's top and foot, as in a
        // document; the area's own keys stop at the arrows and the page keys.
        const bool home = event->key() == Qt::Key_Home;
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if ((home || event->key() == Qt::Key_End) &&
            (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderToMaximum);
            event->accept();
            return;
        }
        QScrollArea::keyPressEvent(event);
    }

  private:
    QPointer<core::ToolWindow> window_;
};

// The frame of a tool window in the main window's area. Qt hands the keys of a frame that
// hides with them down its focus chain: when the frame closes or is minimised, to the next
// window in the order the windows were made, and while it only changes its state (maximised,
// restored), to the next control of its own window. Neither is where the user was: the keys
// go back to the window the user worked in last (`handKeysOn`), or stay where they are.
// A frame keeps the state the user gave it: maximised, it comes back maximised from its
// minimised bar, as a desktop's window does.
class ToolFrame : public QMdiSubWindow {
  public:
    ToolFrame(std::function<void(QMdiSubWindow*)> handKeysOn, Qt::WindowFlags flags)
        : QMdiSubWindow(nullptr, flags), handKeysOn_(std::move(handKeysOn)) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != this && isAncestorOf(now) && !isMinimized()) keys_ = now;
        });
    }

    // A window without a maximise button (the About box) only ever shows in its own size.
    bool canFillArea() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }

    // Back from the minimised bar in the state the frame had before it.
    void comeBack() {
        if (maximised_) {
            showMaximized();
        } else {
            showNormal();
        }
    }

  protected:
    // Asked only when the frame, or the view inside it, hides with the keys: a Tab inside the
    // frame is its tool window's own.
    bool focusNextPrevChild(bool next) override {
        // The frame shows again at once, with the same control.
        if (changingState_) return true;
        return QMdiSubWindow::focusNextPrevChild(next);
    }
    // Sent before Qt moves the keys off a frame that hides.
    void hideEvent(QHideEvent* event) override {
        QMdiSubWindow::hideEvent(event);
        // Not when only the main window hides, nor while the frame changes its state.
        if (isHidden() && !changingState_ && hasKeysToGive()) handKeysOn_(this);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange) {
            QMdiSubWindow::changeEvent(event);
            return;
        }
        // Qt's own restore from minimised sends a first change whose old state already reads
        // not minimised: the frame's own record is what tells it came back.
        const bool wasMinimised =
            minimised_ ||
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized);
        minimised_ = isMinimized();
        // Back from its minimised bar (its buttons): once Qt has
        // shown it, which changes its state again on the way, in the state it had and with
        // the keys of its window.
        if (wasMinimised && !isMinimized() && !comingBack_) {
            comingBack_ = true;
            QMetaObject::invokeMethod(this, &ToolFrame::cameBack, Qt::QueuedConnection);
        }
        const bool wasChanging = std::exchange(changingState_, true);
        QMdiSubWindow::changeEvent(event);
        changingState_ = wasChanging;
        if (isMinimized()) {
            // Qt leaves a minimised frame active, its keys on a control nobody sees.
            if (!wasMinimised && hasKeysToGive()) handKeysOn_(this);
            return;
        }
        if (!comingBack_) maximised_ = isMaximized();
    }

  private:
    void cameBack() {
        comingBack_ = false;
        if (isMinimized()) return;
        if (maximised_ && !isMaximized()) {
            showMaximized();
        } else {
            maximised_ = isMaximized();
        }
        // Qt gives the keys to the frame itself, where no key does anything.
        const QWidget* f = QApplication::focusWidget();
        if (isActiveFrame() && (!f || f == this)) giveKeysBack();
    }
    // The keys on the control that had them, or on the window's first stop.
    void giveKeysBack() {
        auto* tool = widget() ? widget()->findChild<core::ToolWindow*>() : nullptr;
        if (!tool) return;
        if (keys_ && tool->givesFocusBackTo(core::controlOf(keys_, tool))) {
            keys_->setFocus(Qt::OtherFocusReason);
        } else {
            tool->focusFirstInput();
        }
    }
    bool holdsKeys() const {
        const QWidget* f = QApplication::focusWidget();
        return f && (f == this || isAncestorOf(f));
    }
    bool isActiveFrame() const { return mdiArea() && mdiArea()->activeSubWindow() == this; }
    bool hasKeysToGive() const { return holdsKeys() || isActiveFrame(); }

    std::function<void(QMdiSubWindow*)> handKeysOn_;
    bool changingState_ = false;
    // The state the frame goes back to from its minimised bar: maximised or not.
    bool maximised_ = false;
    bool comingBack_ = false;
    // Minimised at the last change of state.
    bool minimised_ = false;
    // The control of the window that had the keys last.
    QPointer<QWidget> keys_;
};

// The frame within `room`: as large as it is or, when the area sized it last, as large
// as its window needs, and no larger than `room`; moved in so that none of it lies
// outside, where the area (which has no scroll bars) would never show it.
void fitFrame(QMdiSubWindow* frame, ToolScrollArea* scroll, const QSize& room) {
    const QSize wanted =
        frame->size() == scroll->fittedFrameSize ? scroll->wholeFrameSize : frame->size();
    const QSize size = wanted.boundedTo(room);
    if (size != frame->size()) {
        frame->resize(size);
        scroll->fittedFrameSize = size;
    }
    const QPoint inside(std::max(0, std::min(frame->x(), room.width() - size.width())),
                        std::max(0, std::min(frame->y(), room.height() - size.height())));
    if (inside != frame->pos()) frame->move(inside);
}

}  // namespace

void MainWindow::showEvent(QShowEvent* event) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    QMainWindow::showEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Resize) fitChildWindows();
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            key->modifiers().testFlag(Qt::ControlModifier))
            switchingByKeys_ = true;
    } else if (event->type() == QEvent::KeyRelease && switchingByKeys_ &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
        // Once the area has made the window it reached the active one.
        QMetaObject::invokeMethod(
            this, [this] { switchingByKeys_ = false; }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitChildWindows() {
    const QSize room = area_->viewport()->size();
    if (!room.isValid() || room.isEmpty()) return;
    for (QMdiSubWindow* frame : area_->subWindowList()) {
        // A maximised or minimised frame is the area's to place.
        if (frame->isHidden() || frame->isMaximized() || frame->isMinimized()) continue;
        if (auto* scroll = dynamic_cast<ToolScrollArea*>(frame->widget()))
            fitFrame(frame, scroll, room);
    }
}

void MainWindow::addChildWindow(core::ToolWindow* w) {
    const bool placed = w->testAttribute(Qt::WA_Moved);
    QPoint position = w->pos();
    const QSize client = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    const auto keysGoBack = [this](QMdiSubWindow* from) { handKeysOn(from); };
    // The start-up detection window has no caption and no frame, and always fits.
    if (w->kind() == core::WindowKind::StartupDetection) {
        auto* frame = new ToolFrame(keysGoBack, Qt::FramelessWindowHint | Qt::SubWindow);
        frame->setWidget(w);
        area_->addSubWindow(frame);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        const QSize extra = frame->sizeHint() - w->sizeHint();
        frame->resize(client + QSize(std::max(0, extra.width()), std::max(0, extra.height())));
        if (placed) frame->move(position);
        return;
    }
    w->resize(client);
    w->move(0, 0);
    auto* scroll = new ToolScrollArea(w);
    scroll->resize(client);
    // The About box is a dialog: it opens in its own size and has no maximise button.
    const Qt::WindowFlags flags = w->kind() == core::WindowKind::About
                                      ? Qt::SubWindow | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                                      : Qt::WindowFlags();
    // A window opens as the one in front shows: maximised over a maximised window, where
    // the user works with the whole area, unless it cannot fill the area.
    const QMdiSubWindow* front = area_->activeSubWindow();
    const bool overMaximised = front && front->isVisible() && front->isMaximized();
    auto* frame = new ToolFrame(keysGoBack, flags);
    frame->setWidget(scroll);
    area_->addSubWindow(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setWindowTitle(w->windowTitle());
    connect(w, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
    const QSize extra = frame->sizeHint() - scroll->sizeHint();
    scroll->wholeFrameSize =
        client + QSize(std::max(0, extra.width()), std::max(0, extra.height()));
    QSize size = scroll->wholeFrameSize;
    // A window larger than the area gets the whole area and scrolls inside it.
    const QSize room = area_->viewport()->size();
    if (room.isValid() && !room.isEmpty()) size = size.boundedTo(room);
    frame->show();
    frame->resize(size);
    scroll->fittedFrameSize = size;
    if (placed) {
        position.setX(std::max(0, std::min(position.x(), room.width() - size.width())));
        position.setY(std::max(0, std::min(position.y(), room.height() - size.height())));
        frame->move(position);
    }
    if (overMaximised && frame->canFillArea()) frame->showMaximized();
}

void MainWindow::workedIn(QMdiSubWindow* frame) {
    if (!frame) return;
    // Ctrl+Tab goes through every window, minimised ones too, as a desktop's switch does:
    // the one it reaches comes back, so that the keys are on a control the user sees.
    if (switchingByKeys_ && frame->isMinimized()) {
        if (auto* tool = dynamic_cast<ToolFrame*>(frame)) {
            tool->comeBack();
        } else {
            frame->showNormal();
        }
    }
    std::erase_if(worked_, [frame](const QPointer<QMdiSubWindow>& f) { return !f || f == frame; });
    worked_.insert(worked_.begin(), frame);
}

void MainWindow::handKeysOn(QMdiSubWindow* from) {
    for (const QPointer<QMdiSubWindow>& frame : std::vector(worked_)) {
        if (!frame || frame == from || !frame->isVisible() || frame->isMinimized()) continue;
        area_->setActiveSubWindow(frame);
        if (area_->activeSubWindow() == frame) return;
    }
    // No other window shows: the keys go to the main window, not to a control out of sight.
    QWidget* f = QApplication::focusWidget();
    if (f && (f == from || from->isAncestorOf(f))) f->clearFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The same flags the tests of a quitting program set: every loop sees them at its
    // next poll.
    core::setShutdownFlags(ctx_.values);
    ctx_.windows().close(core::WindowKind::About);
    ctx_.windows().close(core::WindowKind::Console);
    // Runs still on the stack see this at their next pump and return; the event loop
    // ends once they have, so nothing is destroyed under a running handler.
    ctx_.setQuitting(true);
    event->accept();
    QCoreApplication::exit(0);
}

}  // namespace shell
