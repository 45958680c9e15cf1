// Run by the shipped tests on a display of their own: a middle click pastes the X11
// selection, and the box must judge that text, not what happens to be on the clipboard.
// Prints one line per case, "<text the box holds> <beeps so far>", for the test to read.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdio>

#include "test_context.hpp"
#include "widgets/hex_entry_box.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        std::puts("no selection on this display");
        return 2;
    }
    testsupport::TestContext tc;
    widgets::HexEntryBox box(*tc.ctx, widgets::HexEntryBox::Kind::Count, nullptr);
    box.resize(200, 30);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) return 3;
    const struct {
        const char* selection;
        const char* clipboard;
    } cases[] = {{"3x", "12"}, {"12", "3x"}};
    for (const auto& c : cases) {
        box.clear();
        clipboard->setText(QLatin1String(c.clipboard), QClipboard::Clipboard);
        clipboard->setText(QLatin1String(c.selection), QClipboard::Selection);
        QCoreApplication::processEvents();
        QTest::mouseClick(&box, Qt::MiddleButton, {}, box.rect().center());
        QCoreApplication::processEvents();
        std::printf("%s %d\n", qPrintable(box.text().isEmpty() ? QStringLiteral("-") : box.text()),
                    tc.ui.beeps());
    }
    return 0;
}
