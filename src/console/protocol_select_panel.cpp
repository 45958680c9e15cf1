/*
 * Builds the Protocol Select widgets and keeps them a mirror of ProtocolSelectModel. A user action
 * goes from a widget's signal to one model call and then to sync(), which writes the model's whole
 * state back into the widgets; no handler changes another widget directly. The handlers listen to
 * signals that Qt raises for user actions, and syncing_ holds back box commits while sync() runs.
 * Text a box finds invalid stays in the widget and out of the model, so refusedBox reads the
 * widgets. Positions are in twips and are converted by the window builder or its px().
 */
#include "console/protocol_select_panel.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <vector>

#include "core/reading_order.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/exchange_row.hpp"
#include "widgets/hex_entry_box.hpp"

namespace console {

namespace {

using transceiver::fromLatin1;
using transceiver::toLatin1;
using widgets::HexEntryBox;
using widgets::WindowBuilder;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A doubled ampersand in a caption stands for one.
QString caption(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1String("&&"), QLatin1String("&"));
}

// Rows of the byte-0 bit column, bit 7 at the top. A row is taller than a list, so the
// lists of neighbouring one-bit fields stand apart.
int bit0Top(int bit) { return 540 + (7 - bit) * 330; }
// The boxes end at 420 + 285 = 705, where each bit's line begins.
constexpr int kBitBoxLeft = 420;
constexpr int kBitBoxWidth = 285;
// Rows are 330 apart and 270 high, which leaves a gap of 60. Bit 0 starts at 2850 and ends at
// 3120, just above the byte box at 3150, so a larger pitch or height needs kByteBoxTop moved as
// well.
constexpr int kBitRowHeight = 270;
// The lines of a field with several bits stop at this x and are joined by a vertical line; one
// horizontal line leads on from there to kFieldLeft.
constexpr int kGatherX = 960;
constexpr int kFieldLeft = 1260;
constexpr int kListHeight = 270;
// The byte boxes under the bit columns.
constexpr int kByteBoxTop = 3150;

// The bytes of the frame, as a refusal and a screen reader name them.
constexpr const char* kFrameBoxNames[] = {"command code",     "length",
                                          "protocol code",    "parameter byte 0",
                                          "parameter byte 1", "parameter byte 2"};

// A bit box is captioned by its bit number only; its column's frame says which byte.
QString bitBoxName(int byteIndex, int bit) {
    return QStringLiteral("byte %1 bit %2").arg(byteIndex).arg(bit);
}

// Rows of the byte-1 bit column.
int bit1Top(int bit) { return 840 + (7 - bit) * 255; }
// The rows of byte 1 are 255 apart, so 240 leaves 15 between two boxes.
constexpr int kBit1RowHeight = 240;

// The middle of a field's rows, in twips from the frame's top.
int fieldCentre(int highBit, int lowBit) {
    // Bits 7 and 6 have their tops at 540 and 870, so the centre is (540 + 870 + 270) / 2 = 840.
    // For a single bit both tops are equal and the result is the middle of its own row.
    return (bit0Top(highBit) + bit0Top(lowBit) + kBitRowHeight) / 2;
}

// Writes the model's text into a box only where it differs, so the box the user is
// typing into keeps its cursor.
void showText(QLineEdit* box, const std::string& text) {
    const QString shown = fromLatin1(text);
    if (box->text() != shown) box->setText(shown);
}

}  // namespace

// The list starts hidden because several protocols' lists lie at the same place; layoutByte0Fields
// or buildByte1 shows the ones that are needed.
QComboBox* ProtocolSelectPanel::buildParamList(QWidget* parent, const char* name, int top,
                                               int width) {
    const WindowBuilder& b = builder_;
    auto* combo = b.place(new QComboBox(parent), QString::fromLatin1(name), kFieldLeft, top, width,
                          kListHeight);
    // The result is used without a null check, so name has to come from paramLists(), as it does
    // in both callers.
    const ParamList* list = findParamList(name);
    // The bits it sets are numbered beside them, so the list is named by what it sets.
    combo->setAccessibleName(QString::fromLatin1(list->setting));
    for (const auto& item : list->items) combo->addItem(fromLatin1(item));
    combo->setCurrentIndex(list->initialItem);
    combo->hide();
    // The handler keeps its own copy of the name, which is also the key under which sync() finds
    // the list.
    const std::string key = name;
    // Qt raises activated for a user's choice only, not for setCurrentIndex, so sync() can set the
    // list without calling the model again.
    connect(combo, &QComboBox::activated, this,
            [this, key](int index) { paramListChosen(key, index); });
    paramLists_[key] = combo;
    return combo;
}

// The frames are built first and sync() comes last, because it touches the widgets of all four
// build steps.
ProtocolSelectPanel::ProtocolSelectPanel(core::AppContext& ctx, const WindowBuilder& b,
                                         QWidget* parent)
    : QGroupBox(parent), ctx_(ctx), builder_(b) {
    b.place(this, QStringLiteral("FraCommandCode02"), 0, 480, 12615, 6615);
    auto* title = b.label(this, QStringLiteral("Label6"),
                          QStringLiteral("command code 02 : Protocol Select"), 240, 240, 6000, 285);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // The protocol choice: reader protocols, then card modes.
    auto* codes =
        b.place(new QGroupBox(this), QStringLiteral("FraProtocolCodeReader"), 240, 600, 2400, 3480);
    b.label(codes, QStringLiteral("lblReaderProtocolCode"), QStringLiteral("Reader protocol code"),
            120, 180);
    b.label(codes, QStringLiteral("lblCardProtocolCode"), QStringLiteral("Card protocol code"), 120,
            2040);
    protocolGroup_ = new QButtonGroup(this);
    for (int o = 0; o < kProtocolOptionCount; ++o) {
        // The first five options are readers, with tops from 480 to 1680. The card modes start
        // again at 2280 under their own caption, so option 5 lands at 2280 and option 7 at 2880.
        const int top = o < 5 ? 480 + 300 * o : 2280 + 300 * (o - 5);
        auto* opt = new QRadioButton(QString::fromLatin1(protocolOptions()[at(o)].caption), codes);
        optProtocol_[at(o)] =
            b.place(opt, WindowBuilder::indexed("OptProtocolCode", o), 240, top, 2040, 270);
        // The button's id is its option index, so protocolChosen can pass it straight to the
        // model.
        protocolGroup_->addButton(opt, o);
    }
    // idClicked follows a click and not setChecked, so marking the chosen button in sync() does
    // not choose the protocol again.
    connect(protocolGroup_, &QButtonGroup::idClicked, this, &ProtocolSelectPanel::protocolChosen);

    buildByte0(b);
    buildByte1(b);
    buildByte12(b);
    buildFrame(b);
    sync();
}

// Common path for a box that has been left. A commit raised while sync() is writing is dropped, so
// the model does not change halfway through being shown. Invalid text returns before sync(), which
// would otherwise overwrite it with the model's value, so the user can still correct it.
void ProtocolSelectPanel::boxLeft(HexEntryBox* box,
                                  const std::function<void(const std::string&)>& apply) {
    if (syncing_ || !box->holdsValidText()) return;
    apply(toLatin1(box->text()));
    sync();
}

void ProtocolSelectPanel::connectBitBox(HexEntryBox* box, int byteIndex, int bit) {
    // textEdited comes from typing or pasting and not from setText, so no syncing_ check is needed
    // here. When the model refuses the text, sync() puts the old bit back into the box.
    connect(box, &QLineEdit::textEdited, this, [this, byteIndex, bit](const QString& text) {
        model_.typeBitBox(byteIndex, bit, toLatin1(text));
        sync();
    });
    // Leaving the box is handled apart from typing because only then does an empty box turn into
    // "0".
    connect(box, &HexEntryBox::committed, this, [this, box, byteIndex, bit] {
        boxLeft(box, [this, byteIndex, bit](const std::string& t) {
            model_.leaveBitBox(byteIndex, bit, t);
        });
    });
}

// Parameter byte 0: the bit column, the lists level with their fields, the byte.
void ProtocolSelectPanel::buildByte0(const WindowBuilder& b) {
    fraByte0_ =
        b.place(new QGroupBox(this), QStringLiteral("FraByte0Config"), 2760, 600, 5400, 3480);
    byte0Title_ = b.label(fraByte0_, QStringLiteral("txtLabelByte0"),
                          QStringLiteral("Protocol byte 0 configuration"), 120, 200, 5100, 285);
    for (int bit = 7; bit >= 0; --bit) {
        b.label(fraByte0_, WindowBuilder::indexed("lblbyte0bit", bit), QString::number(bit), 180,
                bit0Top(bit) + 15);
        auto* box = new HexEntryBox(ctx_, HexEntryBox::Kind::Bit, fraByte0_);
        bits0_[at(bit)] = b.place(box, WindowBuilder::indexed("txtBitsByte0", bit), kBitBoxLeft,
                                  bit0Top(bit), kBitBoxWidth, kBitRowHeight);
        box->setAccessibleName(bitBoxName(0, bit));
        connectBitBox(box, 0, bit);
        // The line runs from the box's right edge at 705 to 960, level with the middle of the row.
        // The pointer is kept because layoutByte0Fields changes its length for each protocol.
        bitLines_[at(bit)] = b.hline(fraByte0_, WindowBuilder::indexed("linebitByte0", bit),
                                     kBitBoxLeft + kBitBoxWidth, bit0Top(bit) + kBitRowHeight / 2,
                                     kGatherX - kBitBoxLeft - kBitBoxWidth);
    }
    // Three pairs are enough for the protocol table: no option has more than three fields wider
    // than one bit, as ISO14443-A has with bits 7-6, 5-4 and 2-0. layoutByte0Fields gives the
    // lines their position and length.
    for (int i = 0; i < 3; ++i) {
        fieldVLines_[at(i)] =
            b.vline(fraByte0_, WindowBuilder::indexed("vlinebitByte0", i), kGatherX, 0, 100);
        fieldHLines_[at(i)] =
            b.hline(fraByte0_, WindowBuilder::indexed("hlinebitByte0", i), kGatherX, 0, 100);
    }
    // Two labels match the largest number of RFU fields in one option; layoutByte0Fields indexes
    // them without a check, so an option with a third would need another label here.
    for (int i = 0; i < 2; ++i) {
        rfuLabels_[at(i)] = b.label(fraByte0_, WindowBuilder::indexed("lblBitsByte0", i),
                                    QStringLiteral("RFU"), kFieldLeft, 0);
    }
    for (const auto& list : paramLists()) {
        if (list.byteIndex != 0) continue;
        // A field at lowBit 6 with width 2 has bit 7 as its highest. Its centre is 840, so the
        // list of height 270 starts at 705.
        const int high = list.lowBit + list.width - 1;
        buildParamList(fraByte0_, list.name, fieldCentre(high, list.lowBit) - kListHeight / 2,
                       3900);
    }
    b.label(fraByte0_, QStringLiteral("Label31"), QStringLiteral("byte 0 = "), 180,
            kByteBoxTop + 45);
    byte0Box_ = b.place(new HexEntryBox(ctx_, HexEntryBox::Kind::Byte, fraByte0_),
                        QStringLiteral("txtByte0Configuration"), 1020, kByteBoxTop, 495, 285);
    // A typed byte goes through boxLeft to the model, which copies it into frame box 3 for sync()
    // to show.
    connect(byte0Box_, &HexEntryBox::committed, this, [this] {
        boxLeft(byte0Box_, [this](const std::string& t) { model_.leaveByte0Box(t); });
    });
}

// FeliCa reader byte 1.
void ProtocolSelectPanel::buildByte1(const WindowBuilder& b) {
    // This frame and the one for optional bytes 1 and 2 share a position; sync() shows at most one
    // of them, according to the protocol's extra bytes.
    fraByte1_ =
        b.place(new QGroupBox(this), QStringLiteral("FraByte1Config"), 8280, 600, 4200, 3480);
    b.label(fraByte1_, QStringLiteral("txtLabelByte1"),
            QStringLiteral("Felica reader byte 1 configuration"), 120, 200, 3960, 285);
    slotCounterCheck_ = b.place(
        new QCheckBox(QStringLiteral("check to send Slot Counter parameter (byte 1)"), fraByte1_),
        QStringLiteral("chkiso18092_SlotCounterByte1"), 120, 480, 3960, 270);
    // clicked is raised by the user and not by setChecked, so sync() can set the tick without
    // changing the frame length again.
    connect(slotCounterCheck_, &QCheckBox::clicked, this, [this](bool ticked) {
        model_.setSlotCounter(ticked);
        sync();
    });
    for (int bit = 7; bit >= 0; --bit) {
        b.label(fraByte1_, WindowBuilder::indexed("lblbyte1bit", bit), QString::number(bit), 180,
                bit1Top(bit) + 10);
        auto* box = new HexEntryBox(ctx_, HexEntryBox::Kind::Bit, fraByte1_);
        bits1_[at(bit)] = b.place(box, WindowBuilder::indexed("txtBitsByte1", bit), kBitBoxLeft,
                                  bit1Top(bit), kBitBoxWidth, kBit1RowHeight);
        box->setAccessibleName(bitBoxName(1, bit));
        connectBitBox(box, 1, bit);
        // Bit 4 is a field of its own, so its line runs straight to the list at kFieldLeft; the
        // other bits stop at kGatherX, where the vertical lines join them.
        b.hline(fraByte1_, WindowBuilder::indexed("linebitByte1", bit), kBitBoxLeft + kBitBoxWidth,
                bit1Top(bit) + kBit1RowHeight / 2,
                (bit == 4 ? kFieldLeft : kGatherX) - kBitBoxLeft - kBitBoxWidth);
    }
    // Bits 7-5 gather to the RFU label, bits 3-0 to the slot counter.
    const int rfuCentre = (bit1Top(7) + bit1Top(5) + kBit1RowHeight) / 2;
    // Bits 3 and 0 have their tops at 1860 and 2625, so the centre is (1860 + 2625 + 240) / 2 =
    // 2362 in whole numbers.
    const int slotCentre = (bit1Top(3) + bit1Top(0) + kBit1RowHeight) / 2;
    // The vertical line spans from the middle of the top row to the middle of the bottom row, so
    // its length is just the difference of the two tops.
    b.vline(fraByte1_, QStringLiteral("vlinebitByte1_0"), kGatherX, bit1Top(7) + kBit1RowHeight / 2,
            bit1Top(5) - bit1Top(7));
    b.hline(fraByte1_, QStringLiteral("hlinebitByte1_0"), kGatherX, rfuCentre,
            kFieldLeft - kGatherX);
    b.vline(fraByte1_, QStringLiteral("vlinebitByte1_1"), kGatherX, bit1Top(3) + kBit1RowHeight / 2,
            bit1Top(0) - bit1Top(3));
    b.hline(fraByte1_, QStringLiteral("hlinebitByte1_1"), kGatherX, slotCentre,
            kFieldLeft - kGatherX);
    b.label(fraByte1_, QStringLiteral("lblBitsByte1"), QStringLiteral("RFU"), kFieldLeft,
            rfuCentre - 120);
    for (const auto& list : paramLists()) {
        if (list.byteIndex != 1) continue;
        // A list wider than one bit is placed at the slot counter's centre whatever its bits are,
        // so a second wide list for byte 1 would need a centre of its own.
        const int centre = list.width == 1 ? bit1Top(list.lowBit) + kBit1RowHeight / 2 : slotCentre;
        QComboBox* combo = buildParamList(fraByte1_, list.name, centre - kListHeight / 2, 2760);
        // buildParamList hides every list, and layoutByte0Fields only deals with those in the byte
        // 0 frame, so the lists of byte 1 are shown once here and then appear and vanish with
        // their frame.
        combo->show();
        if (list.width == 1) continue;
        // The list stands level with the middle of its field, between two of its bits; it
        // is read after the field's last bit, as the lists of byte 0 are.
        std::vector<QWidget*> field;
        // For the slot counter this collects bits 3, 2, 1 and 0, and the list is added after them.
        for (int bit = list.lowBit + list.width - 1; bit >= list.lowBit; --bit)
            field.push_back(bits1_[at(bit)]);
        field.push_back(combo);
        core::readInSequence(fraByte1_, field);
    }
    b.label(fraByte1_, QStringLiteral("Label19"), QStringLiteral("byte 1 = "), 180,
            kByteBoxTop + 45);
    byte1Box_ = b.place(new HexEntryBox(ctx_, HexEntryBox::Kind::Byte, fraByte1_),
                        QStringLiteral("txtByte1Configuration"), 1020, kByteBoxTop, 495, 285);
    // As with byte 0, the model copies the typed byte into the frame, here into box 4.
    connect(byte1Box_, &HexEntryBox::committed, this, [this] {
        boxLeft(byte1Box_, [this](const std::string& t) { model_.leaveByte1Box(t); });
    });
}

// ISO14443 reader optional bytes 1 and 2, in the same place.
void ProtocolSelectPanel::buildByte12(const WindowBuilder& b) {
    fraByte12_ =
        b.place(new QGroupBox(this), QStringLiteral("FraByte12Config"), 8280, 600, 4200, 3480);
    byte12Title_ = b.label(fraByte12_, QStringLiteral("txtLabelByte12"),
                           caption("Protocol byte 1 && 2 configuration"), 120, 200, 3960, 285);
    // Qt shows a doubled ampersand in a check box text as one, so this text keeps both, while the
    // title label above has to go through caption().
    byte12Check_ = b.place(new QCheckBox(QStringLiteral("AFDT optional byte 1 && 2"), fraByte12_),
                           QStringLiteral("OptByte12optional"), 240, 600, 3700, 270);
    // The model adds or takes away two bytes of length, and sync() then shows or hides frame boxes
    // 4 and 5.
    connect(byte12Check_, &QCheckBox::clicked, this, [this](bool ticked) {
        model_.setByte12Optional(ticked);
        sync();
    });
    for (int i = 0; i < 2; ++i) {
        byte12Labels_[at(i)] =
            b.label(fraByte12_, i == 0 ? QStringLiteral("lblByte1") : QStringLiteral("lblByte2"),
                    i == 0 ? QStringLiteral("byte 1 = ") : QStringLiteral("byte 2 = "), 480,
                    1095 + 420 * i);
        auto* box = new HexEntryBox(ctx_, HexEntryBox::Kind::Byte, fraByte12_);
        byte12Boxes_[at(i)] = b.place(box, WindowBuilder::indexed("txtByte12Configuration", i),
                                      1320, 1050 + 420 * i, 495, 300);
        // The index is captured by value, so each box reports its own byte; the model puts byte i
        // into frame box 4 + i.
        connect(box, &HexEntryBox::committed, this, [this, box, i] {
            boxLeft(box, [this, i](const std::string& t) { model_.leaveByte12Box(i, t); });
        });
    }
}

// The frame, its send button and the answer.
void ProtocolSelectPanel::buildFrame(const WindowBuilder& b) {
    // The six boxes stand 600 apart and are 495 wide, in the order in which the bytes are sent.
    // kFrameBoxNames and the model's frame use the same index.
    for (int i = 0; i < 6; ++i) {
        auto* box = new HexEntryBox(ctx_, HexEntryBox::Kind::Byte, this);
        frame_[at(i)] = b.place(box, WindowBuilder::indexed("txtCode02Frame", i), 1680 + 600 * i,
                                4320, 495, 315);
        // Command code, length and protocol code follow from the choices made above, so only the
        // parameter bytes can be typed.
        box->setReadOnly(i < 3);
        // No caption stands by the row: the Send beside it would name every byte alike.
        box->setAccessibleName(QString::fromLatin1(kFrameBoxNames[i]));
        connect(box, &HexEntryBox::committed, this, [this, box, i] {
            boxLeft(box, [this, i](const std::string& t) { model_.leaveFrameBox(i, t); });
        });
    }
    row_ = new widgets::ExchangeRow(b, this,
                                    {"02", "send frame", 5520, 4290, 240, 1320, 4800, 11040, 3});
}

// Looks at the widgets rather than the model, because boxLeft keeps invalid text out of the model.
// Only the boxes counted by the length are checked, so text in a box that will not be sent cannot
// hold up the request. The empty result means that no box was refused.
QString ProtocolSelectPanel::refusedBox() const {
    for (int i = 0; i < model_.sentBoxCount(); ++i) {
        if (!transceiver::isHexText(toLatin1(frame_[at(i)]->text())))
            return QString::fromLatin1(kFrameBoxNames[i]);
    }
    return {};
}

void ProtocolSelectPanel::protocolChosen(int option) {
    model_.chooseProtocol(option);
    sync();
}

// The index is the item's position in the list; the model reads the bits from that item's text.
void ProtocolSelectPanel::paramListChosen(const std::string& name, int index) {
    model_.chooseItem(name, index);
    sync();
}

// Arranges the byte 0 column for one protocol. Everything from the previous protocol is hidden
// first, then the lists and RFU labels of this one are shown and each field's bits are joined to
// its target by lines. With -1, before the first choice, nothing is shown again.
void ProtocolSelectPanel::layoutByte0Fields(int option) {
    const WindowBuilder& b = builder_;
    for (auto& [name, combo] : paramLists_) {
        // The map also holds the lists of byte 1, which must stay visible in their own frame, so
        // the parent decides.
        if (combo->parentWidget() == fraByte0_) combo->hide();
    }
    for (auto* l : rfuLabels_) l->hide();
    for (auto* l : fieldVLines_) l->hide();
    for (auto* l : fieldHLines_) l->hide();
    if (option < 0) return;

    const ProtocolOption& p = protocolOptions()[at(option)];
    struct Field {
        int high;
        int low;
        QWidget* target;
    };
    // Lists and RFU labels are gathered into one form, so the line drawing below need not tell
    // them apart.
    std::vector<Field> fields;
    for (const char* name : p.lists) {
        const ParamList* list = findParamList(name);
        // Indexing with a name that buildByte0 did not create would add a null entry and crash on
        // show(), so the protocol table may name only byte 0 lists from paramLists().
        QComboBox* combo = paramLists_[name];
        combo->show();
        fields.push_back({list->lowBit + list->width - 1, list->lowBit, combo});
    }
    std::size_t rfu = 0;
    for (const RfuField& f : p.rfu) {
        QLabel* label = rfuLabels_[rfu++];
        label->move(b.px(kFieldLeft), b.px(fieldCentre(f.highBit, f.lowBit) - 120));
        label->show();
        fields.push_back({f.highBit, f.lowBit, label});
    }
    std::size_t gathered = 0;
    for (const Field& f : fields) {
        const int centre = fieldCentre(f.high, f.low);
        if (f.high == f.low) {
            // One bit goes straight to its list or label.
            bitLines_[at(f.low)]->resize(b.px(kFieldLeft - kBitBoxLeft - kBitBoxWidth), 1);
            continue;
        }
        // The lines are shortened again each time, since a bit that now belongs to a wider field
        // may have stood alone under the previous protocol and been drawn up to the list.
        for (int bit = f.low; bit <= f.high; ++bit) {
            bitLines_[at(bit)]->resize(b.px(kGatherX - kBitBoxLeft - kBitBoxWidth), 1);
        }
        // A field beyond the number of line pairs goes without its joining lines instead of
        // running past the arrays.
        if (gathered >= fieldVLines_.size()) continue;
        QFrame* v = fieldVLines_[gathered];
        QFrame* h = fieldHLines_[gathered++];
        // For bits 7 and 6 the vertical line starts at 540 + 135 = 675 and is 330 long, and the
        // horizontal one leaves it at the centre, 840. The extra pixel in the height lets it reach
        // the lowest bit's line.
        const int top = bit0Top(f.high) + kBitRowHeight / 2;
        v->setGeometry(b.px(kGatherX), b.px(top), 1, b.px(bit0Top(f.low) - bit0Top(f.high)) + 1);
        h->setGeometry(b.px(kGatherX), b.px(centre), b.px(kFieldLeft - kGatherX), 1);
        v->show();
        h->show();
    }
}

// Writes the complete model state into the widgets, whichever part has changed, so handlers need
// not know what an action affects. It only reads the model and can be repeated without effect on
// it.
void ProtocolSelectPanel::sync() {
    // Set for the whole update, because changing, hiding or disabling a box could make it commit;
    // boxLeft ignores commits until the flag is cleared at the end.
    syncing_ = true;
    const ProtocolSelectModel& m = model_;
    const int option = m.chosenOption();

    row_->setVisible(m.sendVisible());
    // Hidden boxes get their text as well, so a box that becomes visible already shows the right
    // byte.
    for (int i = 0; i < 6; ++i) {
        showText(frame_[at(i)], m.frame(i));
        frame_[at(i)]->setVisible(m.frameVisible(i));
    }
    if (option >= 0) {
        optProtocol_[at(option)]->setChecked(true);
    } else {
        // An exclusive group cannot show no choice unless it lets go for a moment.
        protocolGroup_->setExclusive(false);
        for (auto* o : optProtocol_) o->setChecked(false);
        protocolGroup_->setExclusive(true);
    }

    fraByte0_->setVisible(option >= 0);
    if (option >= 0) {
        byte0Title_->setText(caption(protocolOptions()[at(option)].byte0Title));
    }
    layoutByte0Fields(option);
    for (int bit = 0; bit < 8; ++bit) {
        showText(bits0_[at(bit)], m.bits0()[at(bit)]);
        showText(bits1_[at(bit)], m.bits1()[at(bit)]);
    }
    showText(byte0Box_, m.byte0Text());
    // The model records an entry for every list when it is constructed, so no list is set to -1
    // here.
    for (auto& [name, combo] : paramLists_) combo->setCurrentIndex(m.itemIndex(name));

    // Before the first choice there is no table entry to read, so this counts as having no extra
    // bytes and both right-hand frames stay hidden.
    const ExtraBytes extra = option >= 0 ? protocolOptions()[at(option)].extra : ExtraBytes::None;
    fraByte1_->setVisible(extra == ExtraBytes::FelicaByte1);
    slotCounterCheck_->setChecked(m.slotCounter());
    // Byte 1 is sent only while the slot counter is ticked, so its bits, its byte box and its two
    // lists are enabled and disabled together.
    const bool byte1Enabled = m.slotCounter();
    for (auto* box : bits1_) box->setEnabled(byte1Enabled);
    byte1Box_->setEnabled(byte1Enabled);
    showText(byte1Box_, m.byte1Text());
    // These two names must match the entries in paramLists(); a misspelt one would insert a null
    // pointer into the map and be dereferenced at once.
    paramLists_["cboISO18092reader_SlotCounter"]->setEnabled(byte1Enabled);
    paramLists_["cboISO18092reader_Disregard_SlotCounter"]->setEnabled(byte1Enabled);

    fraByte12_->setVisible(extra == ExtraBytes::Optional12);
    if (extra == ExtraBytes::Optional12) {
        byte12Title_->setText(caption(protocolOptions()[at(option)].extraTitle));
    }
    // The tick and both bytes belong to the model and not to one protocol, so ISO14443-A and
    // ISO14443-B show the same values. The boxes keep their text while they are disabled.
    byte12Check_->setChecked(m.byte12Optional());
    for (int i = 0; i < 2; ++i) {
        showText(byte12Boxes_[at(i)], m.byte12Text(i));
        byte12Boxes_[at(i)]->setEnabled(m.byte12Optional());
        byte12Labels_[at(i)]->setEnabled(m.byte12Optional());
    }
    syncing_ = false;
}

}  // namespace console
