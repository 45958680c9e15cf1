#pragma once

// A reviewed file per window that a test holds what the windows show against: what a person
// has read and judged right (the texts of each view, the order Tab takes through it), one
// line per fact, under a "== view" heading per view. A line that only one of the walk's
// boards shows ends in "<- library N only". Setting the file kind's environment variable to
// 1 writes the files from what the windows show instead of comparing; a file so written
// must be read against what each line is to be before it is committed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

using Lines = std::vector<QString>;

// `text` in double quotes, with the quote, the backslash and the control characters a
// caption may hold escaped.
inline QString quoted(const QString& text) {
    QString q;
    q.reserve(text.size() + 2);
    q += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                q += QStringLiteral("\\\"");
                break;
            case '\\':
                q += QStringLiteral("\\\\");
                break;
            case '\n':
                q += QStringLiteral("\\n");
                break;
            case '\r':
                q += QStringLiteral("\\r");
                break;
            case '\t':
                q += QStringLiteral("\\t");
                break;
            default:
                q += c;
        }
    }
    q += QLatin1Char('"');
    return q;
}

// The longest common run of lines of `a` and `b`, as pairs of indexes.
inline std::vector<std::pair<std::size_t, std::size_t>> commonLines(const Lines& a,
                                                                    const Lines& b) {
    std::vector<std::vector<int>> after(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            after[i][j] =
                a[i] == b[j] ? after[i + 1][j + 1] + 1 : std::max(after[i + 1][j], after[i][j + 1]);
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> common;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            common.emplace_back(i++, j++);
        } else if (after[i + 1][j] >= after[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return common;
}

// The walk's boards' lines of one window as one list: lines that only one board shows are
// marked with its library revision.
inline Lines mergeBoards(const std::vector<std::pair<int, Lines>>& boards) {
    Lines merged = boards.front().second;
    for (std::size_t k = 1; k < boards.size(); ++k) {
        const Lines& other = boards[k].second;
        const auto common = commonLines(merged, other);
        auto only = [](const QString& line, int revision) {
            return line + QStringLiteral("  <- library %1 only").arg(revision);
        };
        Lines next;
        std::size_t i = 0;
        std::size_t j = 0;
        auto flush = [&](std::size_t toI, std::size_t toJ) {
            for (; i < toI; ++i) next.push_back(only(merged[i], boards.front().first));
            for (; j < toJ; ++j) next.push_back(only(other[j], boards[k].first));
        };
        for (const auto& [ci, cj] : common) {
            flush(ci, cj);
            next.push_back(merged[i++]);
            ++j;
        }
        flush(merged.size(), other.size());
        merged = std::move(next);
    }
    return merged;
}

// The lines of `expected` and `actual` that differ, with a line of context around each run,
// under the view they belong to, as "-" for the file's and "+" for what the window shows.
inline std::string difference(const Lines& expected, const Lines& actual) {
    const auto common = commonLines(expected, actual);
    std::string out;
    std::size_t i = 0;
    std::size_t j = 0;
    QString view;
    auto viewOf = [&actual](std::size_t upTo) {
        for (std::size_t k = std::min(upTo, actual.size()); k-- > 0;) {
            if (actual[k].startsWith(QLatin1String("== "))) return actual[k];
        }
        return QString();
    };
    auto line = [&out](char mark, const QString& text) {
        out += mark;
        out += ' ';
        out += text.toStdString();
        out += '\n';
    };
    auto flush = [&](std::size_t toI, std::size_t toJ) {
        if (i == toI && j == toJ) return;
        const QString at = viewOf(j + 1);
        if (at != view) {
            view = at;
            out += "in " + view.toStdString() + ":\n";
        }
        out += "at line " + std::to_string(j + 1) + ":\n";
        if (i > 0) line(' ', expected[i - 1]);
        for (; i < toI; ++i) line('-', expected[i]);
        for (; j < toJ; ++j) line('+', actual[j]);
        if (j < actual.size()) line(' ', actual[j]);
    };
    for (const auto& [ci, cj] : common) {
        flush(ci, cj);
        ++i;
        ++j;
    }
    flush(expected.size(), actual.size());
    return out;
}

// A folder of reviewed files, one per window, and the environment variable that has them
// written instead of compared.
struct ReviewedFiles {
    QString folder;
    const char* writeVariable;

    bool writing() const { return qEnvironmentVariableIntValue(writeVariable) == 1; }

    // Compares the window's lines with its file, or writes the file when asked to. A window
    // with no line to hold has no file.
    void hold(const QString& window, const Lines& actual) const {
        SCOPED_TRACE(window.toStdString());
        QFile file(QDir(folder).filePath(window + QStringLiteral(".txt")));
        if (actual.empty() && (writing() || !file.exists())) {
            if (file.exists()) {
                EXPECT_TRUE(file.remove());
            }
            return;
        }
        if (writing()) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (const QString& line : actual) file.write(line.toUtf8() + '\n');
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly))
            << file.fileName().toStdString() << " is missing: " << writeVariable << "=1 writes it";
        Lines expected;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            expected.push_back(line);
        if (!expected.empty() && expected.back().isEmpty()) expected.pop_back();
        EXPECT_TRUE(expected == actual)
            << file.fileName().toStdString() << " (-) and the window (+) differ:\n"
            << difference(expected, actual);
    }

    // The windows that have a file.
    std::vector<QString> windows() const {
        std::vector<QString> names;
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.txt")}))
            names.push_back(file.chopped(4));
        return names;
    }
};

}  // namespace apptest
