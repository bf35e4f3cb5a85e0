#pragma once

#include <QValidator>

// Keeps the entry line one line: a line break typed or pasted into it (CR LF, CR or LF)
// becomes one space there and then, so that the line shows what will be sent. Left alone,
// the line edit would hold the breaks and draw each character of them as a space of its own.
class OneLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
