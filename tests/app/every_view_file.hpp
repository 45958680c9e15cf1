#pragma once

// The reviewed files over every view of every window: the walk of every view on each of the
// walk's boards, then the start-up detection window before and after it has found the board,
// each view written by the file kind's own `addView`, and each window's lines held against
// its file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "every_view.hpp"
#include "reviewed_file.hpp"
#include "sending_buttons.hpp"

namespace apptest {

// Writes one view of a window into `out`: the lines that window has had so far on the board
// the walk stands on (empty at the window's first view on each board).
using AddView = std::function<void(const QString& windowName, const QWidget* window,
                                   const QString& view, Lines& out)>;

// Holds every window's views against `files`. The number of write set-ups the walk showed.
inline int holdEveryView(const ReviewedFiles& files, const AddView& addView) {
    Program program;
    std::map<QString, std::vector<std::pair<int, Lines>>> windows;
    std::vector<QString> order;
    int setUps = 0;
    for (const Board& board : kBoards) {
        SCOPED_TRACE("library revision " + std::to_string(board.dllRevision));
        useBoard(program, board);
        forEveryViewOfEveryWindow(
            program,
            [&](const WindowCase& c, core::ToolWindow* w, const QString& view) {
                const QString name = QString::fromStdString(caseName(c));
                auto& boards = windows[name];
                if (boards.empty()) order.push_back(name);
                if (boards.empty() || boards.back().first != board.dllRevision)
                    boards.emplace_back(board.dllRevision, Lines{});
                addView(name, w, view, boards.back().second);
            },
            [&setUps](core::ToolWindow* w, const std::function<void(const QString&)>& show) {
                setUps += forEveryWriteSetUp(w, show);
            });
    }

    const QString detectionName = QStringLiteral("StartupDetection");
    Program start;
    core::ToolWindow* detection = start.open({core::WindowKind::StartupDetection, {}});
    EXPECT_NE(detection, nullptr);
    if (!detection) return setUps;
    Lines detectionLines;
    addView(detectionName, detection, QStringLiteral("before the detection"), detectionLines);
    start.tc.timing.advance(2000);
    EXPECT_FALSE(start.tc.values().DetectionPending);
    QCoreApplication::processEvents();
    addView(detectionName, detection, QStringLiteral("after the detection"), detectionLines);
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
