/*
 * Rewrites line breaks in place and accepts every input.
 */
#include "entry/onelinevalidator.h"

#include "sendqueue.h"

QValidator::State OneLineValidator::validate(QString &input, int &pos) const
{
    if (input.contains(u'\r') || input.contains(u'\n')) {
        // Must come before the rewrite: a CR LF ahead of the caret shrinks to one space.
        pos = int(asOneLine(input.left(pos)).size());
        input = asOneLine(input);
    }
    return Acceptable;
}
