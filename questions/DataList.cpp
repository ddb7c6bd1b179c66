/*
 * Writes and reads the "!"-ended table text. encode emits the column count, all headings, all
 * value counts, then the values column by column; decode reads the same sections in the same order
 * through a FieldReader that walks the text one field at a time. For example, a column "X" holding
 * 1 and 2 encodes as "1!X!2!1!2!". rowCount then measures a decoded table.
 */
#include "questions/DataList.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace DataList {

namespace {

template <class T>
Column numberColumn(const QString& heading, const std::vector<T>& values)
{
    Column c{heading, {}};
    c.values.reserve(qsizetype(values.size()));
    for (T v : values)
        c.values << platform::CStr(v);
    return c;
}

// Reads fields front to back; past the end every field reads empty.
class FieldReader {
public:
    explicit FieldReader(const QString& text)
        : text_(text)
    {
    }
    QString field()
    {
        // Once the reader has passed the last field it keeps returning empty, so a short text
        // yields empty headings and values instead of failing.
        if (pos_ >= text_.size())
            return {};
        const qsizetype bang = text_.indexOf(QLatin1Char('!'), pos_);
        const qsizetype end = bang < 0 ? text_.size() : bang;
        const QString f = text_.mid(pos_, end - pos_);
        pos_ = bang < 0 ? text_.size() : bang + 1;
        return f;
    }
    // Val cut toward zero, clamped to 0..cap.
    int count(int cap)
    {
        const double v = std::trunc(platform::Val(field()));
        // The negated test also sends a NaN from Val to 0.
        if (!(v > 0))
            return 0;
        return v > cap ? cap : int(v);
    }

private:
    // Holds a reference, so the text must outlive the reader; decode keeps both within its own
    // call.
    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

Column numbers(const QString& heading, const std::vector<double>& values) { return numberColumn(heading, values); }
Column numbers(const QString& heading, const std::vector<float>& values) { return numberColumn(heading, values); }

QString encode(const Table& table)
{
    const QChar bang = QLatin1Char('!');
    QString text = platform::CStr(int(table.size())) + bang;
    for (const Column& c : table)
        text += c.heading + bang;
    for (const Column& c : table)
        text += platform::CStr(int(c.values.size())) + bang;
    for (const Column& c : table)
        for (const QString& v : c.values)
            text += v + bang;
    return text;
}

QString oneColumn(const QString& heading, const std::vector<double>& values)
{
    return encode({numbers(heading, values)});
}

QString oneColumn(const QString& heading, const std::vector<float>& values)
{
    return encode({numbers(heading, values)});
}

Table decode(const QString& text)
{
    FieldReader in(text);
    Table table(in.count(kMaxColumns));
    for (Column& c : table)
        c.heading = in.field();
    QList<int> counts;
    // The value cap is one budget shared by all columns: if the first column claims 100000 values,
    // every later column gets 0.
    int budget = kMaxValues;
    for (qsizetype i = 0; i < table.size(); ++i) {
        counts << std::min(in.count(kMaxValues), budget);
        budget -= counts.back();
    }
    for (qsizetype i = 0; i < table.size(); ++i)
        for (int r = 0; r < counts[i]; ++r)
            table[i].values << in.field();
    return table;
}

int rowCount(const Table& table)
{
    int rows = 0;
    // Columns may differ in length; shorter ones simply end early.
    for (const Column& c : table)
        rows = std::max(rows, int(c.values.size()));
    return rows;
}

} // namespace DataList
