// The data-table text both ways: what the writers produce and what every
// reader (exam window, simulator, tests) gets back, damaged text included.

#include "questions/DataList.h"

#include <QtTest>

using DataList::Column;
using DataList::Table;

// Registers Table so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Table)

class TestDataList : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encodeRoundTrips_data();
    void encodeRoundTrips();
    void numbersUseTheNumberTextRule();
    void hugeCountsAreCapped();
};

// As the rows show, the text holds the column count, the headings, one value count per column,
// then each column's values in turn, every field ending in '!'.
void TestDataList::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Table>("table");
    QTest::addColumn<int>("rows");

    // The row count is the length of the longest column, here 3.
    QTest::newRow("two columns of different lengths")
        << "2!X!Y!3!2!1.5!2.5!3.5!10!20!" << Table{{"X", {"1.5", "2.5", "3.5"}}, {"Y", {"10", "20"}}} << 3;
    QTest::newRow("one column, no values") << "1!Data!0!" << Table{{"Data", {}}} << 0;
    // A fractional count is cut down, 2.9 placing two values; a negative one places none.
    QTest::newRow("count 2.9 places two values") << "1!Data!2.9!a!b!c!" << Table{{"Data", {"a", "b"}}} << 2;
    QTest::newRow("count -0.5 places none") << "1!Data!-0.5!a!" << Table{{"Data", {}}} << 0;
    QTest::newRow("count of letters places none") << "2!A!B!abc!1!x!" << Table{{"A", {}}, {"B", {"x"}}} << 1;
    QTest::newRow("empty count places none") << "1!A!!x!" << Table{{"A", {}}} << 0;
    QTest::newRow("fields after the last value are ignored") << "1!Data!1!5!7!" << Table{{"Data", {"5"}}} << 1;
    QTest::newRow("values kept exactly as stored")
        << "1!Data!3! 1.5 !2,5!None!" << Table{{"Data", {" 1.5 ", "2,5", "None"}}} << 3;
    QTest::newRow("empty heading") << "1!!1!4!" << Table{{"", {"4"}}} << 1;
    // Fields that run out read as empty strings, so a count of 3 still yields three values.
    QTest::newRow("missing fields read empty") << "1!Data!3!5!" << Table{{"Data", {"5", "", ""}}} << 3;
    QTest::newRow("no bang at all") << "none" << Table{} << 0;
    QTest::newRow("last field without its bang") << "1!Data!2!5!6" << Table{{"Data", {"5", "6"}}} << 2;
    QTest::newRow("column count 0") << "0!x!" << Table{} << 0;
    QTest::newRow("empty text") << "" << Table{} << 0;
}

void TestDataList::decode()
{
    QFETCH(QString, text);
    QFETCH(Table, table);
    QFETCH(int, rows);
    const Table got = DataList::decode(text);
    QCOMPARE(got.size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        QCOMPARE(got[i].heading, table[i].heading);
        QCOMPARE(got[i].values, table[i].values);
    }
    QCOMPARE(DataList::rowCount(got), rows);
}

void TestDataList::encodeRoundTrips_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QString>("text");
    QTest::newRow("one column") << Table{{"Data", {"1", "2.5"}}} << "1!Data!2!1!2.5!";
    QTest::newRow("project network") << Table{{"Activity", {"A", "B"}}, {"Preceded By", {"None", "A"}},
        {"Optimistic Time", {"1", "2"}}}
                                     << "3!Activity!Preceded By!Optimistic Time!2!2!2!A!B!None!A!1!2!";
    QTest::newRow("ragged") << Table{{"X", {"1"}}, {"Y", {}}} << "2!X!Y!1!0!1!";
    QTest::newRow("no columns") << Table{} << "0!";
}

// Encoding must give the exact text, and decoding that text and encoding again must reproduce it.
void TestDataList::encodeRoundTrips()
{
    QFETCH(Table, table);
    QFETCH(QString, text);
    QCOMPARE(DataList::encode(table), text);
    const Table back = DataList::decode(text);
    QCOMPARE(DataList::encode(back), text);
}

void TestDataList::numbersUseTheNumberTextRule()
{
    // Numbers go through the shared number-text rule: -0 prints as 0, 1/3 as seven significant
    // digits, and 1e-9 in exponent form.
    QCOMPARE(DataList::oneColumn(QStringLiteral("Data"), std::vector<float>{0.95f, 2.46f, -0.0f}),
        QStringLiteral("1!Data!3!0.95!2.46!0!"));
    QCOMPARE(DataList::oneColumn(QStringLiteral("Data"), std::vector<double>{1.0 / 3.0, 1e-9}),
        QStringLiteral("1!Data!2!0.3333333!1e-09!"));
}

void TestDataList::hugeCountsAreCapped()
{
    // A column count far beyond range is capped at kMaxColumns columns.
    const Table t = DataList::decode(QStringLiteral("99999999999!"));
    QCOMPARE(t.size(), DataList::kMaxColumns);
    // Three counts of 1e12 are capped together, so the values across all columns total kMaxValues.
    const Table rows = DataList::decode(QStringLiteral("3!a!b!c!1e12!1e12!1e12!"));
    qsizetype total = 0;
    for (const Column& c : rows)
        total += c.values.size();
    QCOMPARE(total, qsizetype(DataList::kMaxValues));
}

QTEST_GUILESS_MAIN(TestDataList)
#include "tst_datalist.moc"
