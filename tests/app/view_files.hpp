#pragma once

// The walk behind the reviewed files that hold a line per fact of every view: every view of
// every window (its write set-ups and page reads among them) on each of the walk's boards,
// then the start-up detection window before and after it found the board, each window's
// lines held against its file, the boards' files merged. A walk that types asks for the
// windows in a main window on the screen, where keys reach them as they reach a user's.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "reviewed_file.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace apptest {

struct ViewFileWalk {
    // Before each board's walk and before the start-up detection window: what the lines of
    // one window remember from its earlier views starts again.
    std::function<void()> start = [] {};
    // Adds the lines of one view of the window named `window` to `out`.
    std::function<void(const QString& window, core::ToolWindow* w, const QString& view, Lines& out)>
        addView;
    // After a board's walk, the lines that end the file of the window named `window`.
    std::function<Lines(const QString& window)> end = [](const QString&) { return Lines{}; };
    // The windows of each board's walk open in a main window shown active.
    bool inMainWindow = false;
};

// Returns how many write set-ups the walk brought up, over every board.
inline int holdEveryViewOfEveryWindow(const ReviewedFiles& files, const ViewFileWalk& walk) {
    Program program;
    std::optional<shell::MainWindow> main;
    if (walk.inMainWindow) {
        main.emplace(*program.tc.ctx);
        EXPECT_TRUE(showActive(*main, QSize(1600, 1000))) << "the main window is not active";
    }
    std::map<QString, std::vector<std::pair<int, Lines>>> windows;
    std::vector<QString> order;
    int setUps = 0;
    for (const Board& board : kBoards) {
        SCOPED_TRACE("library revision " + std::to_string(board.dllRevision));
        useBoard(program, board);
        walk.start();
        forEveryViewOfEveryWindow(
            program,
            [&](const WindowCase& c, core::ToolWindow* w, const QString& view) {
                const QString name = QString::fromStdString(caseName(c));
                auto& boards = windows[name];
                if (boards.empty()) order.push_back(name);
                if (boards.empty() || boards.back().first != board.dllRevision)
                    boards.emplace_back(board.dllRevision, Lines{});
                walk.addView(name, w, view, boards.back().second);
            },
            [&setUps](core::ToolWindow* w, const std::function<void(const QString&)>& show) {
                setUps += forEveryActionView(w, show);
            });
        for (auto& [name, boards] : windows) {
            if (boards.back().first != board.dllRevision) continue;
            const Lines last = walk.end(name);
            boards.back().second.insert(boards.back().second.end(), last.begin(), last.end());
        }
    }

    // The start-up detection window, before and after it has found the board.
    const QString detectionName = QStringLiteral("StartupDetection");
    Program start;
    core::ToolWindow* detection = start.open({core::WindowKind::StartupDetection, {}});
    EXPECT_NE(detection, nullptr);
    if (!detection) return setUps;
    walk.start();
    Lines detectionLines;
    walk.addView(detectionName, detection, QStringLiteral("before the detection"), detectionLines);
    start.tc.timing.advance(2000);
    EXPECT_FALSE(start.tc.values().DetectionPending);
    QCoreApplication::processEvents();
    walk.addView(detectionName, detection, QStringLiteral("after the detection"), detectionLines);
    start.close(core::WindowKind::StartupDetection);
    windows[detectionName].emplace_back(0, detectionLines);
    order.push_back(detectionName);

    for (const QString& window : order) files.hold(window, mergeBoards(windows[window]));

    // A file whose window the walk no longer shows is a window gone or renamed.
    for (const QString& file : files.windows())
        EXPECT_TRUE(windows.count(file)) << file.toStdString() << ".txt has no window";
    return setUps;
}

}  // namespace apptest
