// A middle click in an entry box pastes the X11 selection. The box judges that text as it
// judges any paste (refused whole, with the beep, when it holds a character the box
// refuses typed), not the clipboard's text, which is another buffer altogether. Only a
// window system with a selection has this route, so the box is run on a display of the
// test's own.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "virtual_display.hpp"

namespace {

TEST(SelectionPaste, AMiddleClickIsJudgedOnTheSelectionItPastes) {
    shipped::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.failure().toStdString();
    QTemporaryDir runtimeFolder;
    ASSERT_TRUE(runtimeFolder.isValid());
    const QProcessEnvironment environment = display.environmentFor(runtimeFolder.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(TQ_SELECTION_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(20000)) << "the probe did not end";
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    ASSERT_EQ(probe.exitCode(), 0)
        << out.toStdString() << probe.readAllStandardError().toStdString();
    // A count box: "3x" selected is refused with a beep whatever the clipboard holds; "12"
    // selected is taken though the clipboard holds "3x".
    EXPECT_EQ(out.toStdString(), "- 1\n12 1\n");
}

}  // namespace
