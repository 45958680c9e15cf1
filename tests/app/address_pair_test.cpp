// A memory command of a tag window that takes a range of addresses checks both ends alike:
// whichever of the two address boxes holds no address, the set-up of a write refuses it and
// opens no panel. A check made twice on one box lets a wrong end through to the tag.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <set>
#include <string>

#include "every_view.hpp"
#include "sending_buttons.hpp"

namespace {

TEST(AddressPair, EveryWriteSetUpRefusesABadAddressInEitherBoxAlike) {
    apptest::Program program;
    program.tc.ui.allowAnyMessage();
    int refusals = 0;
    program.forEveryWindow([&](core::ToolWindow* w) {
        auto* from = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_0"));
        auto* to = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_1"));
        if (!from || !to) return;
        std::set<std::string> seen;
        for (const apptest::View& view : apptest::viewsOf(w)) {
            view.show(w);
            for (const char* name : apptest::kPanelSetUps) {
                auto* setUp = w->findChild<QAbstractButton*>(QLatin1String(name));
                if (!setUp || !setUp->isVisibleTo(w) || !setUp->isEnabled()) continue;
                if (!seen.insert(name).second) continue;
                bool refused[2] = {false, false};
                for (int bad = 0; bad < 2; ++bad) {
                    SCOPED_TRACE(std::string(name) + (bad == 0 ? " with a bad first address"
                                                               : " with a bad last address"));
                    from->setText(bad == 0 ? QStringLiteral("ZZ") : QStringLiteral("00"));
                    to->setText(bad == 1 ? QStringLiteral("ZZ") : QStringLiteral("00"));
                    const auto before = program.tc.ui.messages().size();
                    setUp->click();
                    auto* cancel =
                        w->findChild<QAbstractButton*>(QStringLiteral("cmdCancelWriteTest"));
                    const bool opened = cancel && cancel->isVisibleTo(w);
                    refused[bad] = !opened;
                    if (opened) {
                        cancel->click();
                    } else {
                        EXPECT_GT(program.tc.ui.messages().size(), before);
                    }
                }
                EXPECT_EQ(refused[0], refused[1]) << name;
                refusals += refused[0] ? 1 : 0;
                from->setText(QStringLiteral("00"));
                to->setText(QStringLiteral("00"));
            }
        }
    });
    EXPECT_GT(refusals, 0) << "no set-up checks its addresses";
}

}  // namespace
