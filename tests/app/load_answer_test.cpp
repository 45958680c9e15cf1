// A product window's load talks to the board before the user can: the echo, the select of
// the protocol and the register writes. While it runs, each answer stands in the window's
// answer box, never in a box a request is typed into, where it would read as a frame the
// user wrote.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <set>

#include "every_window.hpp"

namespace {

using reader::ReaderFunction;

// The boxes of the window being loaded whose name holds `part`, with what they show.
std::vector<std::pair<QString, QString>> boxesNamed(const char* part) {
    std::vector<std::pair<QString, QString>> found;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<QLineEdit*>(w);
        if (box && box->objectName().contains(QLatin1String(part), Qt::CaseInsensitive))
            found.emplace_back(box->objectName(), box->text());
    }
    return found;
}

TEST(LoadAnswers, WhileAWindowLoadsEachAnswerStandsInItsAnswerBoxAndNoRequestBoxHoldsOne) {
    apptest::Program p;
    std::set<core::WindowKind> loaded;
    for (const apptest::WindowCase& c : apptest::everyWindow(p.productsFile())) {
        if (c.product.isEmpty() || !p.builds(c.kind)) continue;
        SCOPED_TRACE(c.product.toStdString());
        // The answer of the call before, as the simulated board gives it: the echo's, then
        // the select's.
        QString before;
        int looked = 0;
        p.watched.before = [&](ReaderFunction f, std::string_view) {
            if (before.isEmpty()) return;
            ++looked;
            for (const auto& [name, text] : boxesNamed("request"))
                EXPECT_NE(text, before) << name.toStdString() << " before call " << int(f);
            int showing = 0;
            for (const auto& [name, text] : boxesNamed("answer")) showing += text == before;
            EXPECT_EQ(showing, 1) << "the answer " << before.toStdString() << " before call "
                                  << int(f);
            before.clear();
        };
        p.watched.watch = [&](ReaderFunction f, std::string_view) {
            if (f == ReaderFunction::Echo) before = QStringLiteral("5500");
            if (f == ReaderFunction::Select) before = QStringLiteral("0000");
        };
        core::ToolWindow* w = p.open(c);
        p.watched.before = nullptr;
        p.watched.watch = nullptr;
        ASSERT_NE(w, nullptr);
        if (looked > 0) loaded.insert(c.kind);
        p.close(c.kind);
    }
    using K = core::WindowKind;
    EXPECT_EQ(loaded, (std::set<K>{K::Iso15693, K::Iso14443A, K::Iso14443B, K::Iso18092}));
}

}  // namespace
