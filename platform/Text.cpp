/*
 * Converts numbers to and from text without depending on the C locale. CStr and Format write
 * numbers through std::to_chars, so the decimal separator is always '.'. Val and CDbl both use
 * scanNumber, which reads an optional sign, ASCII digits, a '.' or the system locale's decimal
 * character, and an optional exponent. Val takes any numeric prefix, while CDbl and IsNumeric need
 * the whole trimmed text to be a number.
 */
#include "platform/Text.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace platform {

QString CStr(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (x == 0.0)
        return QStringLiteral("0");
    // to_chars is locale-independent, unlike printf under a decimal-comma locale.
    char buf[64];
    // General format with precision 7 behaves like printf's %.7g: 1234567.8 gives "1234568", 0.5
    // gives "0.5", and 12345678 switches to exponent form.
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 7);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    return s;
}

QString CStr(float x) { return CStr(double(x)); }
QString CStr(int x) { return QString::number(x); }
QString CStr(long x) { return QString::number(x); }
QString CStr(long long x) { return QString::number(x); }

QString Format(double x, const QString& pattern)
{
    // Splits the pattern at the first '.'. For "0.00#", decimals is 3, minFrac is 2 and minInt is
    // 1, so 3.14159 gives "3.142" and 2.5 gives "2.50".
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPat = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    int decimals = 0;
    for (QChar c : fracPat)
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            ++decimals;
    // Set by the position of the last '0', so a '#' that comes before it counts as well: ".#0"
    // keeps two fraction digits.
    int minFrac = 0; // digits always shown after the point
    for (int i = 0; i < fracPat.size(); ++i)
        if (fracPat[i] == QLatin1Char('0'))
            minFrac = i + 1;
    int minInt = 0;
    for (QChar c : intPat)
        if (c == QLatin1Char('0'))
            ++minInt;

    const double scale = std::pow(10.0, decimals);
    // Rounds the magnitude half away from zero; the sign is added back at the end.
    double r = std::round(std::fabs(x) * scale) / scale;
    // A value that rounds to zero gets no sign: Format(-0.004, "0.00") gives "0.00".
    const bool negative = x < 0 && r != 0.0;

    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    const QString digits = QString::fromLatin1(buf, int(res.ptr - buf));
    QString whole = digits, frac;
    const int p = digits.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        whole = digits.left(p);
        frac = digits.mid(p + 1);
    }
    // Fraction digits beyond minFrac are dropped only while they are zeros: with "#.##", 2.5 is
    // formatted as "2.50" and becomes "2.5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // A pattern with no '0' before the point shows no leading zero: Format(0.5, "#.##") gives
    // ".5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    // Pads to the count of '0's, so Format(7, "000") gives "007".
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    QString out = whole;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    // Covers a zero value with a pattern that forces no digits, such as Format(0, "#.##").
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Trim(const QString& s) { return s.trimmed(); }

namespace {

QChar localeDecimal()
{
    const QString d = QLocale::system().decimalPoint();
    return d.isEmpty() ? QLatin1Char('.') : d.at(0);
}

// Reads a number from the start of s; answers how many characters it used
// (0 when there is none).
int scanNumber(const QString& s, int from, double* value)
{
    // Both '.' and the locale's character count as the decimal point, so "3,5" reads as 3.5 only
    // under a decimal-comma locale.
    const QChar dec = localeDecimal();
    QByteArray txt;
    int i = from;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            txt += '-'; // from_chars takes no '+'
        ++i;
    }
    int digits = 0;
    // QChar::isDigit also accepts non-ASCII digits, which the check below 128 excludes.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        txt += char(s[i++].toLatin1());
        ++digits;
    }
    if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == dec)) {
        int j = i + 1, fd = 0;
        QByteArray frac;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            frac += char(s[j++].toLatin1());
            ++fd;
        }
        // A point is taken when digits stand on at least one side of it: "5." and ".5" are
        // numbers, while a lone "." is not.
        if (fd > 0 || digits > 0) {
            txt += '.';
            txt += frac;
            digits += fd;
            i = j;
        }
    }
    if (digits == 0)
        return 0;
    // The exponent is consumed only when digits follow it: "2e" uses one character, so CDbl("2e")
    // fails.
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QByteArray ex = "e";
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ex += char(s[j++].toLatin1());
        int ed = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            ex += char(s[j++].toLatin1());
            ++ed;
        }
        if (ed > 0) {
            txt += ex;
            i = j;
        }
    }
    // When from_chars reports a result out of range it leaves *value unchanged, and the caller
    // keeps its initial 0.
    std::from_chars(txt.constData(), txt.constData() + txt.size(), *value);
    return i - from;
}

} // namespace

double Val(const QString& s)
{
    // Leading spaces are skipped and any trailing text is ignored: Val("  12abc") gives 12.
    int from = 0;
    while (from < s.size() && s[from].isSpace())
        ++from;
    double v = 0;
    return scanNumber(s, from, &v) > 0 ? v : 0.0;
}

double CDbl(const QString& s, bool* ok)
{
    const QString t = s.trimmed();
    double v = 0;
    const int used = t.isEmpty() ? 0 : scanNumber(t, 0, &v);
    // Every trimmed character must belong to the number: CDbl(" 1.5 ") succeeds, while
    // CDbl("1.5x") returns 0 and reports false.
    const bool good = used > 0 && used == t.size();
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

bool IsNumeric(const QString& s)
{
    bool ok = false;
    CDbl(s, &ok);
    return ok;
}

QString Replace(const QString& source, const QString& find, const QString& with)
{
    // An empty search string would match at index 0, so the source is returned unchanged.
    if (find.isEmpty())
        return source;
    const int at = source.indexOf(find);
    if (at < 0)
        return source;
    QString out = source;
    out.replace(at, find.size(), with);
    return out;
}

} // namespace platform
