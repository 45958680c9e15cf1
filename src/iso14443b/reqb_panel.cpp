/*
 * Builds two groups side by side, REQB and WUPB polling on the left and ATTRIB on the right, and
 * passes their clicks on as the panel's own signals. No card exchange happens here: the handler of
 * a signal reads the request through afi(), n() and attribBoxes(), then shows the answer with
 * showAtqb() or showAttrib(). The boxes hold usable defaults from the start, and setPupi() can
 * replace the first ATTRIB field.
 */
#include "iso14443b/reqb_panel.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/input_names.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"

namespace iso14443b {

namespace {

using Kind = widgets::HexEntryBox::Kind;

// Serves both as the label on screen and as the name afi() returns with the text, so the two
// cannot drift apart.
const QString kAfiCaption = QStringLiteral("afi");

}  // namespace

ReqbPanel::ReqbPanel(core::AppContext& ctx, const widgets::WindowBuilder& b, QWidget* parent)
    : QGroupBox(parent) {
    // REQB and WUPB on the left.
    auto* polling =
        b.place(new QGroupBox(this), QStringLiteral("frmREQB_WUPB_answer"), 120, 120, 4680, 3480);
    auto* reqb = b.place(new QPushButton(QStringLiteral("REQB"), polling),
                         QStringLiteral("cmd_ISO14443B_ReqB"), 120, 180, 1095, 375);
    auto* wupb = b.place(new QPushButton(QStringLiteral("WUPB"), polling),
                         QStringLiteral("cmd_ISO14443B_WupB"), 120, 660, 1095, 375);
    b.label(polling, QStringLiteral("lblRegB_afi"), kAfiCaption, 1440, 240, 360);
    afi_ = b.place(new widgets::HexEntryBox(ctx, Kind::Byte, polling),
                   QStringLiteral("txt_iso14443B_reqB_afi"), 1800, 195, 480, 315);
    afi_->setText(QStringLiteral("00"));
    b.label(polling, QStringLiteral("lblRegB_N"), QStringLiteral("N"), 1440, 720, 360);
    // Index 2 is the most significant bit and stands on the left.
    for (int i = 0; i < 3; ++i) {
        auto* box = new widgets::HexEntryBox(ctx, Kind::Bit, polling);
        // Bit 2 is placed at 1800, bit 1 at 2160 and bit 0 at 2520.
        b.place(box, widgets::WindowBuilder::indexed("txt_ISO14443B_ReqB_SN", i),
                1800 + 360 * (2 - i), 675, 300, 315);
        box->setText(QStringLiteral("0"));
        core::nameAsPart(box, QStringLiteral("bit %1").arg(i));
        n_[static_cast<std::size_t>(i)] = box;
    }
    loop_ = b.place(new QCheckBox(QStringLiteral("Loop"), polling),
                    QStringLiteral("chkReqBWupBLoop"), 3120, 420, 960, 315);

    // The order here fixes the index of each label in atqb_, and showAtqb() lists its texts in the
    // same order. A row moved here has to move there too, or a value appears on the wrong line.
    const std::array<std::pair<const char*, const char*>, 6> answerLabels{{
        {"lblReqBanswer", "Answer : "},
        {"lblReqBanswer_FirstByte", "first byte : "},
        {"lblReqBanswer_Pupi", "PUPI : "},
        {"lblReqBanswer_ApplicationData", "application data : "},
        {"lblReqBanswer_ProtocolInfo", "protocol info : "},
        {"lblReqBanswer_Crc", "CRC : "},
    }};
    for (std::size_t i = 0; i < answerLabels.size(); ++i) {
        atqb_[i] = b.label(polling, QLatin1String(answerLabels[i].first),
                           QLatin1String(answerLabels[i].second), 120,
                           1200 + 330 * static_cast<int>(i), 4440);
    }

    // ATTRIB on the right.
    auto* attrib = b.place(new QGroupBox(this), QStringLiteral("Frame3"), 4920, 120, 4080, 3480);
    auto* attribButton = b.place(new QPushButton(QStringLiteral("ATTRIB"), attrib),
                                 QStringLiteral("cmd_ISO14443B_Attrib"), 120, 180, 1095, 375);
    // One ATTRIB field: the object names of its box and label, the caption, and the text the box
    // starts with. The caption has to end in the three characters " : ", because they are cut off
    // to get the field's name.
    struct Row {
        const char* box;
        const char* label;
        const char* caption;
        const char* text;
    };
    // The PUPI has to stay first: row 0 alone gets the wide four-byte box and goes to pupi_, while
    // rows 1 to 4 get one-byte boxes and go to attrib_[0] to attrib_[3].
    const std::array<Row, 5> rows{{
        {"txtAttriBrequest_Pupi", "lblAttriBrequest_Pupi", "Pupi : ", "00000000"},
        {"txtAttriBrequest_autorizedRespTime", "lblAttriBrequest_autorizedRespTime",
         "Autorized response time : ", "00"},
        {"txtAttriBrequest_MaxFrameSize", "lblAttriBrequest_MaxFrameSize",
         "Max frame size : ", "07"},
        {"txtAttriBrequest_ISO14443compliant", "lblAttriBrequest_ISO14443compliant",
         "ISO14443 compliant : ", "01"},
        {"txtAttriBrequest_CID", "lblAttriBrequest_CID", "CID(8bits) card identifier : ", "00"},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are 360 apart and boxes 315 high, which leaves a gap of 45. The last row starts at
        // 2100 and ends at 2415, just above the answer label at 2520.
        const int top = 660 + 360 * static_cast<int>(i);
        b.label(attrib, QLatin1String(rows[i].label), QLatin1String(rows[i].caption), 120, top + 45,
                2640);
        auto* box = new widgets::HexEntryBox(ctx, i == 0 ? Kind::FourByte : Kind::Byte, attrib);
        b.place(box, QLatin1String(rows[i].box), 2760, top, i == 0 ? 1080 : 480, 315);
        box->setText(QLatin1String(rows[i].text));
        // The caption without its " : ".
        attribNames_[i] = QLatin1String(rows[i].caption).chopped(3);
        if (i == 0) {
            pupi_ = box;
        } else {
            attrib_[i - 1] = box;
        }
    }
    // This heading's pointer is not kept, since showAttrib() changes only the two labels below it.
    b.label(attrib, QStringLiteral("lblAttriBanswer"), QStringLiteral("Answer : "), 120, 2520,
            3840);
    attribMbliCid_ = b.label(attrib, QStringLiteral("lblAttriBanswer_MBLI_CID"),
                             QStringLiteral("MBLI(4 bits) CID(4 bits) : "), 120, 2850, 3840);
    attribCrc_ = b.label(attrib, QStringLiteral("lblAttriBanswer_Crc"), QStringLiteral("CRC : "),
                         120, 3180, 3840);

    connect(reqb, &QPushButton::clicked, this, &ReqbPanel::reqbClicked);
    connect(wupb, &QPushButton::clicked, this, &ReqbPanel::wupbClicked);
    connect(attribButton, &QPushButton::clicked, this, &ReqbPanel::attribClicked);
    // QCheckBox emits clicked when the user clicks the box but not on setChecked(), so ticking it
    // from code does not raise loopClicked.
    connect(loop_, &QCheckBox::clicked, this, &ReqbPanel::loopClicked);
}

ReqbPanel::Box ReqbPanel::afi() const { return {kAfiCaption, afi_->text()}; }

// The most significant bit goes first: 1 1 0 from left to right gives 6, and the three boxes cover
// 0 to 7.
int ReqbPanel::n() const { return bitBoxesValue({n_[2]->text(), n_[1]->text(), n_[0]->text()}); }

// Pairs each field's name with its current text, PUPI first and then the four one-byte fields, in
// the order the constructor filled attribNames_. The texts are returned as they stand in the
// boxes, so checking them is left to the caller.
std::array<ReqbPanel::Box, 5> ReqbPanel::attribBoxes() const {
    const std::array<const widgets::HexEntryBox*, 5> boxes{pupi_, attrib_[0], attrib_[1],
                                                           attrib_[2], attrib_[3]};
    std::array<Box, 5> out;
    for (std::size_t i = 0; i < boxes.size(); ++i) out[i] = {attribNames_[i], boxes[i]->text()};
    return out;
}

void ReqbPanel::showAtqb(const AtqbLabels& l) {
    // Pointers avoid copying the strings and are used only during this call, while the caller's
    // labels still exist.
    const std::array<const QString*, 6> texts{&l.answer,          &l.firstByte,    &l.pupi,
                                              &l.applicationData, &l.protocolInfo, &l.crc};
    for (std::size_t i = 0; i < atqb_.size(); ++i) atqb_[i]->setText(*texts[i]);
}

// Fills the ATTRIB request box, which attribBoxes() reads. The PUPI line of the polling answer is
// a separate label that showAtqb() sets.
void ReqbPanel::setPupi(const QString& pupi) { pupi_->setText(pupi); }

void ReqbPanel::showAttrib(const AttribLabels& l) {
    attribMbliCid_->setText(l.mbliCid);
    attribCrc_->setText(l.crc);
}

}  // namespace iso14443b
