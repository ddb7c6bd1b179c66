#pragma once
// Number and text helpers used wherever numbers enter or leave question texts.

#include <QString>

#include <cstdint>

namespace platform {

// Default number-to-text conversion: at most 7 significant digits, '.' as the
// decimal separator, no grouping, trailing zeros dropped, "-0" written as "0".
QString CStr(double x);
QString CStr(float x);
QString CStr(int x);
QString CStr(long x);
QString CStr(long long x);

// Number by a pattern of '#' (digit shown only where the value has one) and
// '0' (digit always shown), optionally with '.' and a leading '-'.
QString Format(double x, const QString& pattern);

QString Trim(const QString& s);

// The number at the start of the text; 0 when it does not begin with one.
double Val(const QString& s);
// The whole text as a number; false in *ok when it is not one.
double CDbl(const QString& s, bool* ok = nullptr);
bool IsNumeric(const QString& s);

// Replaces the first occurrence only.
QString Replace(const QString& source, const QString& find, const QString& with);

} // namespace platform
