#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace widgets {

// The text of a log, kept at about a byte a character: a loop left running for hours
// writes millions of entries, almost all of them dates, hex and command names. Every
// character stays as it was appended, one no byte holds (typed in a script's comment, say)
// too: the few stretches that hold one are kept a second time as they came, beside the
// bytes. Offsets count as in the QString the log is (UTF-16 units).
//
// It also knows its lines, as a view shows them: a line ends at LF, and a CR before that
// LF (or at the very end) is not shown. A "shown" offset counts in that text, the lines
// joined by LF. Only every so many lines' start is written down; the others are found
// from there, so the lines cost next to nothing beside the characters.
class LogText {
  public:
    void append(QStringView entry);
    void clear();

    qsizetype size() const { return bytes_.size(); }
    bool isEmpty() const { return bytes_.isEmpty(); }
    QString mid(qsizetype from, qsizetype length) const;
    QString toString() const { return mid(0, size()); }
    // Every character fits a single byte: bytes() is then the text itself (Latin-1).
    bool isSingleByte() const { return wide_.empty(); }
    const QByteArray& bytes() const { return bytes_; }
    // What the text holds in memory, beside the object itself (capacity counted).
    qsizetype heldBytes() const;

    int lineCount() const { return lines_; }
    // The characters of `line` as shown, without its line end.
    QString line(int line) const;
    // Up to `count` lines from `first` on, found in one pass (what a view paints).
    QStringList lines(int first, int count) const;
    qsizetype lineLength(int line) const;
    qsizetype shownStart(int line) const;
    qsizetype shownSize() const;
    // The line a shown offset falls in (the last for one at or past the end).
    int lineAtShown(qsizetype shown) const;
    // The shown text from `from` to `to`, lines joined by LF.
    QString shownText(qsizetype from, qsizetype to) const;

  private:
    struct Start {
        qsizetype at = 0;     // in the text
        qsizetype shown = 0;  // in the text as shown
    };
    // A stretch whose characters are kept as they came: it holds every character of an
    // entry from its first one beyond a byte to its last.
    struct Wide {
        qsizetype at = 0;    // where it starts in the text
        qsizetype from = 0;  // where its characters start in units_
        qsizetype length = 0;
    };

    Start startOf(int line) const;
    // Where `line` ends in the text, its line end and a CR before it left out.
    qsizetype shownEnd(int line, qsizetype at) const;
    // Past the LF ending the line that starts at `at`, or -1 for the last line.
    qsizetype nextLine(qsizetype at) const;

    QByteArray bytes_;
    std::vector<Wide> wide_;
    QString units_;
    // The start of every kStep-th line.
    std::vector<Start> starts_{Start{}};
    int lines_ = 1;
    Start last_;  // the start of the last line
};

}  // namespace widgets
