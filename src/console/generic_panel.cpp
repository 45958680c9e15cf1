/*
 * Shows one transceiver command at a time as a row of captioned byte boxes and hands the entered
 * text back to its owner. The constructor builds the widgets for all generic commands at once;
 * reset hides what differs between them, and showCommand then reveals and fills what the chosen
 * layout asks for, so the two must run in that order. Read presets rewrite a box inside the panel,
 * while write presets go out as a signal and come back through applyWritePreset. For a Send,
 * refusedBox checks the text of the boxes that boxes and data return.
 */
#include "console/generic_panel.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "console/presets.hpp"
#include "core/app_context.hpp"
#include "core/reading_order.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/exchange_row.hpp"
#include "widgets/hex_entry_box.hpp"

namespace console {

namespace {

using transceiver::fromLatin1;
using transceiver::toLatin1;
using widgets::HexEntryBox;
using widgets::WindowBuilder;

// Subscript for the std::array members from an int counter; i must not be negative, or the cast
// turns it into a huge index.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The byte row.
int boxLeft(int i) { return 1680 + 600 * i; }
// In the builder's layout units, like the other positions here; code that sets a geometry directly
// has to pass them through px first.
constexpr int kRowTop = 1200;
// Labels step down from the last box to the first, so no label crosses another's line.
int labelTop(int i) { return 1680 + 240 * (4 - i); }

// The labels are placed without a width, so each new text needs a resize or a longer caption would
// be cut at the old size.
void setCaption(QLabel* label, const char* text) {
    label->setText(QString::fromLatin1(text));
    label->adjustSize();
}

}  // namespace

// The builder is copied into builder_ because showCommand needs its px conversion again, long
// after construction, to move the data box.
GenericPanel::GenericPanel(core::AppContext& ctx, const WindowBuilder& b, QWidget* parent)
    : QGroupBox(parent), ctx_(ctx), builder_(b) {
    b.place(this, QStringLiteral("FraCommandCodeXX"), 0, 480, 12615, 6615);
    title_ = b.label(this, QStringLiteral("lblCommandCodeXX"), QString(), 240, 240, 6000, 285);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    // Each caption hangs on an elbow line: down from the middle of its box (247 is half of 495),
    // then right to the label. For box 4 the vertical part is 1680 + 120 - 1200 - 315 = 285 long,
    // for box 0 it is 1245.
    for (int i = 0; i < 5; ++i) {
        auto* box = new HexEntryBox(ctx, HexEntryBox::Kind::FrameByte, this);
        frame_[at(i)] = b.place(box, WindowBuilder::indexed("txtCodeXXFrame", i), boxLeft(i),
                                kRowTop, 495, 315);
        box->setReadOnly(true);
        const int centre = boxLeft(i) + 247;
        const int top = labelTop(i);
        lines_[at(i)].vertical = b.vline(this, QStringLiteral("line%1VCommandCodeXX").arg(i),
                                         centre, kRowTop + 315, top + 120 - kRowTop - 315);
        lines_[at(i)].horizontal =
            b.hline(this, QStringLiteral("line%1HCommandCodeXX").arg(i), centre, top + 120, 150);
        labels_[at(i)] =
            b.label(this, WindowBuilder::indexed("lblCmdCodeXX", i), QString(), centre + 180, top);
        // The caption a line leads to from the box, far below it; its text follows the command.
        labels_[at(i)]->setBuddy(box);
    }
    // The data box starts on top of byte box 2, so a layout that uses it there must leave that
    // byte box hidden. For the ARC_B value showCommand moves it to the free slot after box 4.
    data_ = new HexEntryBox(ctx, HexEntryBox::Kind::Data, this);
    b.place(data_, QStringLiteral("txtCodeXXFrameData"), boxLeft(2), kRowTop, 4215, 315);
    // Text the box refuses (red) sets neither the length byte nor the remembered value.
    connect(data_, &HexEntryBox::committed, this, [this] {
        if (data_->holdsValidText()) emit dataLeft();
    });
    // The ARC_B value box is full at two digits: say so rather than drop the key silently.
    data_->installEventFilter(this);
    // Runs from the right edge of slot 5 (4680 + 495 = 5175) to 5415, just short of the caption at
    // 5460.
    valueLine_ = b.hline(this, QStringLiteral("lineDataHCommandCode09"), boxLeft(5) + 495,
                         kRowTop + 157, 240);
    valueCaption_ = b.label(this, QStringLiteral("lblDataCmdCode09"), QStringLiteral("value"),
                            boxLeft(5) + 780, kRowTop + 40);
    valueCaption_->setBuddy(data_);

    buildRegisterPresets(b);
    // The write option that brings the value box up is read before it, although the box
    // stands in the byte row to its left: the Tab that leaves the choice goes into the box.
    core::readInSequence(this, {writePresets_, data_});
    buildBaudRateTable(b);
    row_ = new widgets::ExchangeRow(b, this,
                                    {"XX", "Send frame", 240, 4140, 1920, 3000, 4140, 9360, 5});
}

void GenericPanel::buildRegisterPresets(const WindowBuilder& b) {
    readPresets_ = b.place(new QGroupBox(QStringLiteral("Select register"), this),
                           QStringLiteral("fraCmd08SelectRegister"), 8040, 960, 4440, 2640);
    for (int i = 0; i < 2; ++i) {
        const ReadRegisterPreset& preset = readRegisterPresets()[at(i)];
        optRead_[at(i)] = b.place(
            new QRadioButton(QString::fromLatin1(preset.caption), readPresets_),
            WindowBuilder::indexed("optCmd08ReadRegister", i), 240, 360 + 1080 * i, 4000, 285);
        connect(optRead_[at(i)], &QRadioButton::clicked, this, [this, i] { readPresetChosen(i); });
    }
    // setChecked does not emit clicked, so this marks the default choice without writing a preset
    // into the boxes.
    optRead_[0]->setChecked(true);
    b.label(readPresets_, QStringLiteral("lblCmd08Hint_0"),
            QStringLiteral("-> answer = 01 : wake-up by timeout"), 600, 660);
    b.label(readPresets_, QStringLiteral("lblCmd08Hint_1"),
            QStringLiteral("-> answer = 02 : wake-up by tag detect"), 600, 900);
    b.label(readPresets_, QStringLiteral("lblCmd08Hint_2"), QStringLiteral("-> answer = XY : "),
            600, 1740);
    b.label(readPresets_, QStringLiteral("lblCmd08Hint_3"), QStringLiteral("where : X = Depth"),
            2160, 1740);
    b.label(readPresets_, QStringLiteral("lblCmd08Hint_4"), QStringLiteral("where : Y = Gain"),
            2160, 1980);

    // Register write presets, with the ARC_B value tables between the second and third.
    writePresets_ = b.place(new QGroupBox(QStringLiteral("Write register command"), this),
                            QStringLiteral("fraCmd09SelectRegister"), 8040, 600, 4440, 3420);
    // The gap between 570 and 2800 holds both value tables; the last gain row starts at 2530.
    const int writeTops[] = {300, 570, 2800, 3070};
    for (int i = 0; i < 4; ++i) {
        optWrite_[at(i)] = b.place(
            new QRadioButton(QString::fromLatin1(writeRegisterPresets()[at(i)].caption),
                             writePresets_),
            WindowBuilder::indexed("optCmd09WriteRegister", i), 240, writeTops[i], 4100, 270);
        // The remembered ARC_B value is not kept in this panel, so a click only reports the index.
        // applyWritePreset does the filling, with that value as an argument.
        connect(optWrite_[at(i)], &QRadioButton::clicked, this,
                [this, i] { emit writePresetChosen(i); });
    }
    optWrite_[0]->setChecked(true);
    // Each table in two columns, so both fit between the second and third preset.
    b.label(writePresets_, QStringLiteral("lblCmd09X"),
            QStringLiteral("where : X = Modulation Depth"), 480, 870);
    const char* depth[] = {"1 = 10%", "2 = 17%", "3 = 25%", "4 = 30%",
                           "5 = 33%", "6 = 36%", "D = 95%"};
    // Filled column by column, four to a column: k = 5 goes to column 1, row 1, at left 2040 and
    // top 1280.
    for (int k = 0; k < 7; ++k) {
        b.label(writePresets_, WindowBuilder::indexed("lblCmd09Depth", k),
                QString::fromLatin1(depth[k]), 720 + 1320 * (k / 4), 1080 + 200 * (k % 4));
    }
    b.label(writePresets_, QStringLiteral("lblCmd09Y"), QStringLiteral("where : Y = Receiver Gain"),
            480, 1920);
    const char* gain[] = {"0 = 34 dB", "1 = 32 dB", "3 = 27 dB", "7 = 20 dB", "F = 8 dB"};
    // Three to a column here, so k = 4 lands in column 1, row 1, at left 2040 and top 2330.
    for (int k = 0; k < 5; ++k) {
        b.label(writePresets_, WindowBuilder::indexed("lblCmd09Gain", k),
                QString::fromLatin1(gain[k]), 720 + 1320 * (k / 3), 2130 + 200 * (k % 3));
    }
}

void GenericPanel::buildBaudRateTable(const WindowBuilder& b) {
    baudRates_ = b.place(new QGroupBox(this), QStringLiteral("FraCommandCode0Abaudrate"), 6240,
                         1080, 3015, 2535);
    // The divisor in each row follows the formula in the first: 255 gives 255 * 2 + 2 = 512, and 2
    // gives 6, hence 13.56/6.
    const char* rates[] = {"New baud rate = <BaudRate>*2+2",
                           "255 : 13.56/512 ~26.48Kbps",
                           "254 : 13.56/510 ~26.59Kbps",
                           "...",
                           "117 : 13.56/236 ~57.7Kbps",
                           "...",
                           "2 : 13.56/6 ~2.26Mbps",
                           "1 : RFU",
                           "0 : RFU"};
    for (int k = 0; k < 9; ++k) {
        b.label(baudRates_, WindowBuilder::indexed("lblCmd0Abaudrate", k),
                QString::fromLatin1(rates[k]), 180, 180 + 255 * k);
    }
    uartNote_ = b.label(this, QStringLiteral("lblCommand02Uart"),
                        QStringLiteral(" * IMPORTANT : DEMO-TQ73RN-A delivered in SPI version "
                                       "(please contact KV to switch it to UART mode)"),
                        240, 3720);
}

void GenericPanel::reset() {
    hide();
    row_->clear();
    baudRates_->hide();
    // Starts at 1: box 0 and its caption stay in place and disappear only with the panel itself.
    // Texts are left as they are, since showCommand overwrites those it shows.
    for (int i = 1; i < 5; ++i) {
        frame_[at(i)]->hide();
        lines_[at(i)].vertical->hide();
        lines_[at(i)].horizontal->hide();
        labels_[at(i)]->hide();
    }
    data_->hide();
    readPresets_->hide();
    writePresets_->hide();
    hideValueCaption();
    uartNote_->hide();
    // Locks the box the previous command had opened; showCommand then unlocks at most one byte
    // box.
    for (auto* box : frame_) box->setReadOnly(true);
}

void GenericPanel::hideValueCaption() {
    valueCaption_->hide();
    valueLine_->hide();
}

// Needs a code for which genericLayout has an entry, as the result is dereferenced at once. It
// only shows widgets and never hides any, so whatever an earlier command left visible would remain
// without a reset first.
void GenericPanel::showCommand(const std::string& code, const SavedFrame& saved) {
    const GenericLayout& layout = *genericLayout(code);
    const WindowBuilder& b = builder_;
    show();
    title_->setText(QString::fromLatin1(layout.title));
    for (std::size_t i = 0; i < layout.boxCaptions.size(); ++i) {
        frame_[i]->show();
        // A saved frame may hold fewer boxes than the layout, for instance none before the first
        // entry; the boxes beyond it are blanked rather than left with another command's text.
        frame_[i]->setText(i < saved.boxes.size() ? fromLatin1(saved.boxes[i]) : QString());
        lines_[i].vertical->show();
        lines_[i].horizontal->show();
        labels_[i]->show();
        setCaption(labels_[i], layout.boxCaptions[i]);
        // SendRecv lends label 2 to the data box, so the buddy has to be set back for commands
        // that use byte box 2.
        labels_[i]->setBuddy(frame_[i]);
    }
    // A negative writableBox means that the command has no byte box open to typing.
    if (layout.writableBox >= 0) frame_[at(layout.writableBox)]->setReadOnly(false);

    switch (layout.data) {
        case DataBoxMode::Hidden:
            break;
        case DataBoxMode::SendRecv:
            // The data box takes the place of byte box 2 and borrows its lines and label, which
            // the loop above shows only for layouts with a third caption.
            lines_[2].vertical->show();
            lines_[2].horizontal->show();
            labels_[2]->show();
            setCaption(labels_[2], kSendRecvDataCaption);
            labels_[2]->setBuddy(data_);
            // The box may still hold the ARC_B width: widen it first, or the text is cut.
            data_->setMaxLength(kSendRecvDataDigits);
            data_->setText(fromLatin1(saved.data));
            data_->setGeometry(b.px(boxLeft(2)), b.px(kRowTop), b.px(4215), b.px(315));
            data_->setReadOnly(false);
            data_->show();
            break;
        case DataBoxMode::WrReg:
            data_->setText(fromLatin1(saved.data));
            data_->setGeometry(b.px(boxLeft(5)), b.px(kRowTop), b.px(495), b.px(315));
            // Shortening the limit also cuts text already in the box, so a longer saved value ends
            // up with kArcBValueDigits characters.
            data_->setMaxLength(kArcBValueDigits);
            data_->setReadOnly(true);
            // Preset 1 is the one with an editable value. Its radio button keeps its state while
            // other commands are shown, so the value box has to be brought back here without a new
            // click.
            if (optWrite_[1]->isChecked()) {
                data_->show();
                valueCaption_->show();
                valueLine_->show();
                data_->setReadOnly(false);
            }
            break;
    }
    if (layout.readRegisterPresets) readPresets_->show();
    if (layout.writeRegisterPresets) writePresets_->show();
    if (layout.baudRateTable) {
        baudRates_->show();
        uartNote_->show();
    }
}

// count may be 0 to 5, the size of frame_. Without withData the data member stays empty, even if
// the data box holds text.
SavedFrame GenericPanel::frameToSave(int count, bool withData) const {
    SavedFrame saved;
    saved.boxes.resize(at(count));
    for (int i = 0; i < count; ++i) saved.boxes[at(i)] = toLatin1(frame_[at(i)]->text());
    if (withData) saved.data = toLatin1(data_->text());
    return saved;
}

std::array<std::string, 5> GenericPanel::boxes() const {
    std::array<std::string, 5> texts;
    for (int i = 0; i < 5; ++i) texts[at(i)] = toLatin1(frame_[at(i)]->text());
    return texts;
}

std::string GenericPanel::data() const { return toLatin1(data_->text()); }

QString GenericPanel::refusedBox() const {
    const std::string code = toLatin1(frame_[0]->text());
    // The list depends on the command and the write preset, so bad text in a box that is not sent
    // does not block the Send. kDataBox is a marker, not an index into frame_, and must be handled
    // before the subscript below.
    for (int b : genericSentBoxes(code, writeRegisterOption())) {
        if (b == kDataBox) {
            if (transceiver::isHexText(data())) continue;
            const GenericLayout* layout = genericLayout(code);
            return layout && layout->data == DataBoxMode::SendRecv
                       ? QString::fromLatin1(kSendRecvDataName)
                       : valueCaption_->text();
        }
        if (!transceiver::isHexText(toLatin1(frame_[at(b)]->text()))) return labels_[at(b)]->text();
    }
    return {};
}

// Option 0 is checked at construction and radio buttons in one group exclude each other, so the
// final return is only a fallback.
int GenericPanel::writeRegisterOption() const {
    for (int i = 0; i < 4; ++i) {
        if (optWrite_[at(i)]->isChecked()) return i;
    }
    return 0;
}

// Box 1 carries the length byte; setText works although the box may be read-only to the user.
void GenericPanel::setLengthBox(const QString& text) { frame_[1]->setText(text); }

bool GenericPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == data_ && event->type() == QEvent::KeyPress && !data_->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool printable = !typed.isEmpty() && typed.at(0).unicode() > 31;
        // Keys that add no character, such as Backspace (8) or Enter (13), pass through, and so
        // does typing over a selection, which makes room for itself. With a limit of two and "3F"
        // in the box, another digit beeps and is swallowed by returning true.
        if (printable && !data_->hasSelectedText() && data_->text().size() >= data_->maxLength()) {
            ctx_.ui().beep();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Changes the address in box 2 together with its caption, so the label keeps naming the register
// that will be read.
void GenericPanel::readPresetChosen(int index) {
    const ReadRegisterPreset& preset = readRegisterPresets()[index == 0 ? 0 : 1];
    frame_[2]->setText(QString::fromLatin1(preset.address));
    setCaption(labels_[2], preset.addressCaption);
}

void GenericPanel::applyWritePreset(int index, const QString& savedArcBValue) {
    if (index < 0 || index > 3) return;
    const WriteRegisterPreset& preset = writeRegisterPresets()[at(index)];
    // The preset's four texts go to boxes 1 to 4; box 0 keeps the command code.
    for (int i = 0; i < 4; ++i)
        frame_[at(i + 1)]->setText(QString::fromLatin1(preset.boxes[at(i)]));
    if (preset.dataBox == WriteDataBox::SavedValue) data_->setText(savedArcBValue);
    if (preset.dataBox == WriteDataBox::Fixed) data_->setText(QString::fromLatin1(preset.data));
    // A preset with no data byte hides the box but leaves its text there. A fixed byte is shown
    // locked, and only the saved value can be edited.
    const bool shown = preset.dataBox != WriteDataBox::Unchanged;
    data_->setVisible(shown);
    data_->setReadOnly(preset.dataBox != WriteDataBox::SavedValue);
    valueCaption_->setVisible(shown);
    valueLine_->setVisible(shown);
}

}  // namespace console
