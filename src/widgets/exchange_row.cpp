/*
 * Lays out one exchange as a send button, a request box, an answer box and a stack of explanation
 * lines, and keeps them in step. A click leaves the row as sendClicked; the window makes the
 * exchange and hands the texts back. The expected order is clearForExchange, showRequest,
 * showAnswer, showExplanations. The explanation boxes are made once, in the constructor, and
 * afterwards only filled, shown or hidden.
 */
#include "widgets/exchange_row.hpp"

#include <QLineEdit>
#include <QPushButton>

#include "widgets/window_builder.hpp"

namespace widgets {

namespace {

// Twips, like the layout values they are added to.
constexpr int kRowStep = 360;
constexpr int kExplanationStep = 330;
constexpr int kLabelDrop = 45;

}  // namespace

ExchangeRow::ExchangeRow(const WindowBuilder& b, QWidget* parent, const ExchangeRowLayout& l)
    : QObject(parent) {
    // The id goes into the control names, so two rows in one window need different ids.
    const QString id = QString::fromLatin1(l.id);
    send_ = b.place(new QPushButton(QString::fromLatin1(l.sendCaption), parent),
                    QStringLiteral("cmdSendCommandCode") + id, l.sendLeft, l.sendTop, 1455, 375);
    // Signal to signal: the row forwards the click and does nothing else with it.
    connect(send_, &QPushButton::clicked, this, &ExchangeRow::sendClicked);
    requestLabel_ = b.label(parent, QStringLiteral("lblCommandCode%1Request").arg(id),
                            QStringLiteral("Request : "), l.labelLeft, l.requestTop + kLabelDrop);
    request_ = b.display(parent, QStringLiteral("txtCommandCode%1Request").arg(id), l.boxLeft,
                         l.requestTop, l.boxWidth);
    const int answerTop = l.requestTop + kRowStep;
    answerLabel_ = b.label(parent, QStringLiteral("lblCommandCode%1Answer").arg(id),
                           QStringLiteral("Answer : "), l.labelLeft, answerTop + kLabelDrop);
    answer_ = b.display(parent, QStringLiteral("txtCommandCode%1Answer").arg(id), l.boxLeft,
                        answerTop, l.boxWidth);
    const QString explainName = QStringLiteral("txtCommandCode%1AnswerExplain").arg(id);
    for (int i = 0; i < l.explanationCount; ++i) {
        QLineEdit* e =
            b.display(parent, WindowBuilder::indexed(explainName.toLatin1().constData(), i),
                      l.boxLeft, answerTop + kRowStep + kExplanationStep * i, l.boxWidth);
        // Hidden until showExplanations has a line for it.
        e->hide();
        explanations_.push_back(e);
    }
}

void ExchangeRow::clear() {
    request_->clear();
    answer_->clear();
    for (QLineEdit* e : explanations_) {
        e->hide();
        e->clear();
    }
}

void ExchangeRow::clearForExchange() {
    request_->clear();
    answer_->clear();
    // Emptied but not hidden; showExplanations later hides those that the answer leaves without a
    // line.
    for (QLineEdit* e : explanations_) e->clear();
}

void ExchangeRow::showRequest(const QString& text) { request_->setText(text); }

void ExchangeRow::showAnswer(const QString& text) { answer_->setText(text); }

QString ExchangeRow::answer() const { return answer_->text(); }

void ExchangeRow::showExplanations(const std::vector<std::optional<Explanation>>& lines) {
    // Goes by the boxes, not the lines: lines beyond the last box are dropped, and boxes beyond
    // the last line are hidden.
    for (std::size_t i = 0; i < explanations_.size(); ++i) {
        QLineEdit* e = explanations_[i];
        // The size is tested first because `lines` may be shorter than the boxes. An empty entry
        // hides its own box without moving the later lines up.
        if (i < lines.size() && lines[i]) {
            // Named before it shows: the window names every input it shows again, and
            // keeps a name it gave itself.
            if (e->accessibleName() != lines[i]->holds) e->setAccessibleName(lines[i]->holds);
            e->setText(lines[i]->text);
            e->show();
        } else {
            e->hide();
            e->clear();
        }
    }
}

// Hiding the row leaves explanation lines that are on screen where they are; clear() hides those.
void ExchangeRow::setVisible(bool visible) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{send_, requestLabel_, request_, answerLabel_, answer_}) {
        w->setVisible(visible);
    }
}

}  // namespace widgets
