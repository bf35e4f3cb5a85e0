/*
 * Turns the start of a text into a double, with no locale and no error result. Up to 15 plain
 * digits are summed as an integer; anything else is scanned once from left to right, significant
 * digits going into a fixed buffer while a separate decimal exponent records where the point
 * belongs. Only the final std::from_chars rounds.
 */
#include "leadingnumericvalue.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double LeadingNumericValue(QStringView text)
{
    // The text is nearly always a code of plain digits, whose value is the integer they spell.
    if (!text.isEmpty() && text.size() <= 15) {
        // 15 digits stay below 2^53, so the double is exact; any other character leaves the text
        // to the scan below.
        qint64 value = 0;
        qsizetype i = 0;
        while (i < text.size() && isDigit(text[i]))
            value = value * 10 + (text[i++].unicode() - u'0');
        if (i == text.size())
            return double(value);
    }

    // The digits are gathered into a small buffer and converted once; digits beyond what
    // a double can tell apart only shift the exponent.
    constexpr int maxDigits = 40;
    // The 8 spare chars hold the 'e' and the clamped exponent, at most six characters ("-99999").
    char buf[maxDigits + 8];
    int len = 0;
    int digits = 0;
    long long exponent = 0;
    bool negative = false;
    bool sawDigit = false;

    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };

    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    for (;; ++i) {
        skip();
        if (i >= n || !isDigit(text[i]))
            break;
        sawDigit = true;
        if (digits == 0 && text[i] == u'0')
            continue; // leading zeros say nothing
        if (digits < maxDigits) {
            buf[len++] = char(text[i].unicode());
            ++digits;
        } else {
            // A dropped digit before the point still makes the number ten times larger; one after
            // it changes nothing.
            ++exponent;
        }
    }
    skip();
    if (i < n && text[i] == u'.') {
        for (++i;; ++i) {
            skip();
            if (i >= n || !isDigit(text[i]))
                break;
            sawDigit = true;
            if (digits == 0 && text[i] == u'0') {
                // For "0.05" this zero makes the exponent -1 and the 5 makes it -2, giving 5e-2.
                --exponent;
                continue;
            }
            if (digits < maxDigits) {
                buf[len++] = char(text[i].unicode());
                ++digits;
                --exponent;
            }
        }
    }
    // Zero returns here whatever its sign or exponent, so the buffer below holds at least one
    // digit.
    if (!sawDigit || digits == 0)
        return 0.0;

    skip();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        auto skipFrom = [&](qsizetype k) {
            while (k < n && isSkipped(text[k]))
                ++k;
            return k;
        };
        j = skipFrom(j);
        bool expNegative = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            expNegative = text[j] == u'-';
            j = skipFrom(j + 1);
        }
        long long value = 0;
        bool expDigits = false;
        while (j < n && isDigit(text[j])) {
            expDigits = true;
            // The cap keeps a long run of exponent digits from overflowing.
            value = std::min<long long>(value * 10 + (text[j].unicode() - u'0'), 1'000'000);
            j = skipFrom(j + 1);
        }
        // An e without digits adds nothing: "12e+" reads as 12.
        if (expDigits)
            exponent += expNegative ? -value : value;
    }

    // digits, then "e" and the exponent, converted once and exactly rounded
    char *end = buf + len;
    *end++ = 'e';
    end = std::to_chars(end, buf + sizeof buf, std::clamp<long long>(exponent, -99999, 99999)).ptr;
    double value = 0;
    // from_chars leaves value untouched when out of range, so the exponent's sign tells overflow
    // from underflow.
    if (std::from_chars(buf, end, value).ec == std::errc::result_out_of_range)
        value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}
