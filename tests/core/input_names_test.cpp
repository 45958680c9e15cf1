// A screen reader tells inputs apart by their names alone: several boxes under one caption
// are named each by its part of it, and a box beside a button by what it is to the button,
// not by the button's own caption.
#include "core/input_names.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace {

TEST(InputNames, APartIsNamedAfterItsCaptionWithoutTheSignTheCaptionEndsIn) {
    const struct {
        const char* caption;
        const char* part;
        const char* name;
    } cases[] = {
        {"Mask Value", "byte 7", "Mask Value byte 7"},
        {"SN = ", "bit 3", "SN bit 3"},
        {" ISO14443-B tag (SOLAxx) : ", "slot 0", "ISO14443-B tag (SOLAxx) slot 0"},
        {"password number = ", "1", "password number 1"},
        {"", "count", "count"},
        {"Data in Page", "", "Data in Page"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::partName(QString::fromLatin1(c.caption), QString::fromLatin1(c.part)),
                  QString::fromLatin1(c.name))
            << c.caption;
    }
}

// A frame laid out as the windows lay theirs: a caption over a row of boxes, a button with
// its answer box, a box before its Send, a count box under its check box.
class InputNamesInAFrame : public ::testing::Test {
  protected:
    template <typename W>
    W* at(W* w, int left, int top, int width, int height) {
        w->setGeometry(left, top, width, height);
        return w;
    }

    QWidget frame;
    QLabel* mask = at(new QLabel(QStringLiteral("Mask Value"), &frame), 10, 10, 80, 20);
    std::array<QLineEdit*, 2> bytes{at(new QLineEdit(&frame), 100, 10, 28, 20),
                                    at(new QLineEdit(&frame), 130, 10, 28, 20)};
    QPushButton* echo = at(new QPushButton(QStringLiteral("Echo"), &frame), 10, 60, 80, 24);
    QLineEdit* echoAnswer = at(new QLineEdit(&frame), 100, 62, 100, 20);
    QLineEdit* decoded = at(new QLineEdit(&frame), 210, 62, 100, 20);
    QLineEdit* anyFrame = at(new QLineEdit(&frame), 10, 112, 100, 20);
    QPushButton* send =
        at(new QPushButton(QStringLiteral("Send any frame"), &frame), 120, 110, 100, 24);
    QCheckBox* loop = at(new QCheckBox(QStringLiteral("AUTO LOOP"), &frame), 10, 160, 100, 20);
    QLineEdit* count = at(new QLineEdit(&frame), 10, 185, 60, 20);
};

TEST_F(InputNamesInAFrame, EachInputIsNamedForWhatItIsToTheCaptionThatStandsForIt) {
    core::nameAsPart(bytes[0], QStringLiteral("byte 7"));
    core::nameAsPart(bytes[1], QStringLiteral("byte 6"));
    core::nameAsPart(count, QStringLiteral("count"));
    echoAnswer->setReadOnly(true);
    decoded->setReadOnly(true);
    decoded->setAccessibleName(QStringLiteral("MCU revision"));
    for (QWidget* w : {static_cast<QWidget*>(bytes[0]), static_cast<QWidget*>(bytes[1]),
                       static_cast<QWidget*>(echoAnswer), static_cast<QWidget*>(decoded),
                       static_cast<QWidget*>(anyFrame), static_cast<QWidget*>(count)}) {
        core::nameByCaption(w);
    }
    EXPECT_EQ(bytes[0]->accessibleName(), QStringLiteral("Mask Value byte 7"));
    EXPECT_EQ(bytes[1]->accessibleName(), QStringLiteral("Mask Value byte 6"));
    EXPECT_EQ(echoAnswer->accessibleName(), QStringLiteral("Echo answer"));
    EXPECT_EQ(decoded->accessibleName(), QStringLiteral("MCU revision"));
    EXPECT_EQ(anyFrame->accessibleName(), QStringLiteral("Send any frame value"));
    EXPECT_EQ(count->accessibleName(), QStringLiteral("AUTO LOOP count"));
}

TEST_F(InputNamesInAFrame, APartFollowsItsCaptionAsTheWindowChangesIt) {
    core::nameAsPart(bytes[0], QStringLiteral("byte 7"));
    core::nameByCaption(bytes[0]);
    mask->setText(QStringLiteral("Data in Block"));
    core::nameByCaption(bytes[0]);
    EXPECT_EQ(bytes[0]->accessibleName(), QStringLiteral("Data in Block byte 7"));
}

// On Linux Qt's bridge to the accessibility bus names a list by the entry it shows, whatever
// its accessible name: the list's own name reaches a screen reader only as the label it is
// labelled by, which must say it and never be drawn.
TEST(InputNames, AListIsLabelledByItsNameOnTheBus) {
    // The label that the bus says `list` is labelled by, and whether some such label shows.
    const auto labelOf = [](QComboBox* list) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
        const auto labels = face ? face->relations(QAccessible::Label)
                                 : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
        return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
    };
    QGroupBox frame(QStringLiteral("Protocol"));
    const auto list = [&frame](int top) {
        auto* l = new QComboBox(&frame);
        l->addItems({QStringLiteral(" 00 : 26k "), QStringLiteral(" 01 : 52k ")});
        l->setGeometry(100, top, 100, 20);
        return l;
    };
    QComboBox* captioned = list(20);
    auto* caption = new QLabel(QStringLiteral("Page size :"), &frame);
    caption->setGeometry(10, 20, 80, 20);
    QComboBox* named = list(60);
    named->setAccessibleName(QStringLiteral("R&D rate"));
    QComboBox* buddied = list(100);
    auto* buddy = new QLabel(QStringLiteral("&delay"), &frame);
    buddy->setGeometry(10, 100, 80, 20);
    buddy->setBuddy(buddied);
    frame.show();
    const struct {
        QComboBox* list;
        const char* label;
    } cases[] = {
        {captioned, "Page size :"},
        {named, "R&D rate"},
        {buddied, "delay"},
    };
    for (const auto& c : cases) {
        core::nameByCaption(c.list);
        EXPECT_EQ(labelOf(c.list), QString::fromLatin1(c.label));
    }
    caption->setText(QStringLiteral("Page size in bytes :"));
    core::nameByCaption(captioned);
    EXPECT_EQ(labelOf(captioned), QStringLiteral("Page size in bytes :"));
    // Nothing more shows than the captions the frame draws.
    for (const QLabel* label : frame.findChildren<QLabel*>()) {
        EXPECT_EQ(label->isVisible(), label == caption || label == buddy)
            << label->text().toStdString();
    }
}

}  // namespace
