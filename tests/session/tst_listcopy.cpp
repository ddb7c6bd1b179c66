// The clipboard text of a copy from a list: all, a row, a column or a cell,
// with Tab between cells and one carriage return between lines.

#include "session/ListCopy.h"

#include <QtTest>

using ListCopy::Table;

namespace {

// "<none>" stands for a copy that leaves the clipboard alone.
const QString kNone = QStringLiteral("<none>");

Table xy() { return Table({"X", "Y"}, {{"1.5", "2"}, {"3", "4.25"}}); }

// A data list whose second column is shorter: its last cell is empty.
Table shortColumn() { return Table({"P", "Q"}, {{"1", "5"}, {"2", "6"}, {"3"}}); }

Table sheet() { return Table({"A", "B", "C", "D", "E", "F", "G", "Y"}, {}); }

} // namespace

Q_DECLARE_METATYPE(ListCopy::Table)

class TestListCopy : public QObject {
    Q_OBJECT
private slots:
    void clipboardText_data();
    void clipboardText();
};

void TestListCopy::clipboardText_data()
{
    QTest::addColumn<Table>("list");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // The X/Y list clicked on row 1, column 0 (the cell holding 3).
    QTest::newRow("X/Y: all") << xy() << "Copy all data" << 1 << 0 << "X\tY\r1.5\t2\r3\t4.25\r";
    QTest::newRow("X/Y: the buttons' All") << xy() << "All" << 0 << 0 << "X\tY\r1.5\t2\r3\t4.25\r";
    QTest::newRow("X/Y: row") << xy() << "Copy this row" << 1 << 0 << "3\t4.25";
    QTest::newRow("X/Y: column") << xy() << "Copy this column" << 1 << 0 << "1.5\r3";
    QTest::newRow("X/Y: cell") << xy() << "Copy this cell" << 1 << 0 << "3";
    QTest::newRow("X/Y: mode in another letter case") << xy() << "copy THIS cell" << 1 << 1 << "4.25";

    // Below the last row.
    QTest::newRow("row -1: cell") << xy() << "Copy this cell" << -1 << 1 << kNone;
    QTest::newRow("row -1: row") << xy() << "Copy this row" << -1 << 1 << kNone;
    QTest::newRow("row -1: column") << xy() << "Copy this column" << -1 << 1 << "2\r4.25";
    QTest::newRow("row -1: all") << xy() << "Copy all data" << -1 << 1 << "X\tY\r1.5\t2\r3\t4.25\r";
    // On a row, beside the last column.
    QTest::newRow("column -1: cell") << xy() << "Copy this cell" << 0 << -1 << kNone;
    QTest::newRow("column -1: column") << xy() << "Copy this column" << 0 << -1 << kNone;
    QTest::newRow("column -1: row reads an empty cell") << xy() << "Copy this row" << 0 << -1 << kNone;
    QTest::newRow("column -1: all") << xy() << "Copy all data" << 0 << -1 << "X\tY\r1.5\t2\r3\t4.25\r";

    // An empty clicked cell in a list whose columns differ in length.
    QTest::newRow("empty cell: cell") << shortColumn() << "Copy this cell" << 2 << 1 << kNone;
    QTest::newRow("empty cell: row") << shortColumn() << "Copy this row" << 2 << 1 << kNone;
    QTest::newRow("empty cell: row from its filled cell") << shortColumn() << "Copy this row" << 2 << 0 << "3\t";
    QTest::newRow("short column ends in an empty entry") << shortColumn() << "Copy this column" << 2 << 1 << "5\r6\r";
    QTest::newRow("short column: all shows neighbouring separators")
        << shortColumn() << "All" << 0 << 0 << "P\tQ\r1\t5\r2\t6\r3\t\r";

    // One column.
    const Table one({"V"}, {{"7"}, {"8"}});
    QTest::newRow("one column: row") << one << "Copy this row" << 1 << 0 << "8";
    QTest::newRow("one column: all") << one << "All" << 0 << 0 << "V\r7\r8\r";

    // No rows.
    QTest::newRow("empty sheet: the heading line") << sheet() << "All" << 0 << 0 << "A\tB\tC\tD\tE\tF\tG\tY\r";
    QTest::newRow("empty sheet: column") << sheet() << "Copy this column" << 0 << 0 << kNone;
    QTest::newRow("empty sheet: row") << sheet() << "Copy this row" << 0 << 0 << kNone;

    // Texts go in as they are.
    const Table odd({"a b", "\"q\""}, {{" 12", "1\t2"}, {"x\ry", "-0"}});
    QTest::newRow("cells unchanged") << odd << "All" << 0 << 0 << "a b\t\"q\"\r 12\t1\t2\rx\ry\t-0\r";
    QTest::newRow("a cell with a Tab") << odd << "Copy this cell" << 0 << 1 << "1\t2";

    // Modes that copy nothing.
    QTest::newRow("unknown mode") << xy() << "Delete this row" << 0 << 0 << kNone;
    QTest::newRow("empty mode") << xy() << "" << 0 << 0 << kNone;
    QTest::newRow("mode with a blank") << xy() << "All " << 0 << 0 << kNone;
}

void TestListCopy::clipboardText()
{
    QFETCH(Table, list);
    QFETCH(QString, mode);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    const std::optional<QString> got = ListCopy::clipboardText(list, mode, row, column);
    QCOMPARE(got.value_or(kNone), text);
}

QTEST_GUILESS_MAIN(TestListCopy)
#include "tst_listcopy.moc"
