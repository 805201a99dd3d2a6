#pragma once

#include <QLabel>

// A plain-text label that wraps like QLabel but also breaks a word longer than its line inside
// the word, so that no part of an answer is ever cut off at the right edge.
class AnswerLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnswerLabel)

public:
    explicit AnswerLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
