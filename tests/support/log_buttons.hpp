#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <string>

#include "core/single_byte_text.hpp"
#include "test_context.hpp"
#include "widgets/log_view.hpp"

namespace testsupport {

// The log pane of a window: its box and its two buttons.
struct LogPaneNames {
    QString box;
    QString save = QStringLiteral("cmdSaveLog");
    QString clear = QStringLiteral("cmdClearLog");
};

// What a log's box shows: the read-only log views, or the box a user may type into (the
// board tools').
inline QString shownLog(const QWidget* box) {
    if (auto* view = qobject_cast<const widgets::LogView*>(box)) return view->toPlainText();
    auto* typed = qobject_cast<const QTextEdit*>(box);
    EXPECT_NE(typed, nullptr) << "no log box";
    return typed ? typed->toPlainText() : QString();
}

// Save Log writes the window's log (`logText`, not empty) to the chosen file, under the name
// the user meant: the blanks a file dialog leaves after a typed name are no part of it, and
// a name given without a suffix gets the log's. Clear Log empties the log and its box, after
// which Save Log has nothing to save and asks for no file (an unscripted dialog would fail
// the test).
inline void expectSaveAndClearLog(TestContext& tc, QWidget* window,
                                  const std::function<QString()>& logText,
                                  const LogPaneNames& names) {
    const auto button = [window](const QString& name) {
        auto* b = window->findChild<QAbstractButton*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    };
    auto* box = window->findChild<QWidget*>(names.box);
    ASSERT_NE(box, nullptr) << names.box.toStdString();
    const QString log = logText();
    ASSERT_FALSE(log.isEmpty());

    struct Chosen {
        const char* name;  // as the dialog gives it back
        const char* file;  // the file that must hold the log
    };
    for (const Chosen& c :
         {Chosen{"saved-log.txt", "saved-log.txt"},
          Chosen{"saved-blanks.txt  ", "saved-blanks.txt"}, Chosen{"saved-bare", "saved-bare.txt"},
          Chosen{"saved-dot.", "saved-dot.txt"}}) {
        SCOPED_TRACE(std::string("the dialog gives \"") + c.name + "\"");
        const QString chosen = tc.path(QLatin1String(c.name));
        tc.ui.expectSaveDialog(core::FileDialogResult{chosen, QLatin1String(c.name)});
        button(names.save)->click();
        ASSERT_FALSE(tc.ui.busyAtDialogs().empty());
        EXPECT_TRUE(tc.ui.busyAtDialogs().back()) << "the hourglass shows while the file is chosen";
        EXPECT_FALSE(tc.ui.isBusy()) << "and goes once it is written";
        QFile saved(tc.path(QLatin1String(c.file)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "no file " << c.file;
        EXPECT_EQ(saved.readAll(), core::singleByteOrMarkedUtf8(log));
        if (QLatin1String(c.name) != QLatin1String(c.file)) {
            EXPECT_FALSE(QFile::exists(chosen)) << "a file nobody finds again was written";
        }
        EXPECT_EQ(logText(), log) << "saving leaves the log as it was";
    }

    button(names.clear)->click();
    EXPECT_EQ(logText(), QString());
    EXPECT_EQ(shownLog(box), QString());
    button(names.save)->click();
    EXPECT_TRUE(tc.ui.allRepliesUsed());
}

}  // namespace testsupport
