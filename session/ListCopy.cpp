/*
 * Builds the clipboard text for a list's copy menu. clipboardText reads headings and cells through
 * Source, and Table::cell answers an empty text for a row outside the table, which the modes treat
 * as nothing to copy.
 */
#include "session/ListCopy.h"

#include "numeric/AppMath.h"

namespace ListCopy {

QString Table::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    return rows_[row].value(column);
}

namespace {

bool is(const QString& mode, const char* text) { return mode.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

} // namespace

std::optional<QString> clipboardText(const Source& list, const QString& mode, qint32 row, qint32 column)
{
    const QString cr = AppMath::endOfLineCharacter();
    const QChar tab = QLatin1Char('\t');
    const int columns = list.columnCount();
    const int rows = list.rowCount();

    // Headings come first, then every row, with a tab between cells and the line end after each
    // row's last cell. Headings h0, h1 and one row a, b give "h0\th1" cr "a\tb" cr; with no
    // columns the text is empty but still returned.
    if (is(mode, "All") || is(mode, "Copy all data")) {
        QString text;
        for (int j = 0; j < columns; ++j)
            text += list.heading(j) + (j == columns - 1 ? cr : QString(tab));
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                text += list.cell(i, j) + (j == columns - 1 ? cr : QString(tab));
        return text;
    }
    if (is(mode, "Copy this cell")) {
        if (row < 0 || column < 0)
            return std::nullopt;
        const QString text = list.cell(row, column);
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    if (is(mode, "Copy this row")) {
        // The clicked cell decides, even when it lies on no column.
        if (row < 0 || list.cell(row, column).isEmpty())
            return std::nullopt;
        QStringList cells;
        for (int j = 0; j < columns; ++j)
            cells << list.cell(row, j);
        // A row is joined with tabs and a column with line ends, neither with a trailing line end.
        return cells.join(tab);
    }
    if (is(mode, "Copy this column")) {
        if (column < 0 || rows == 0)
            return std::nullopt;
        QStringList cells;
        for (int i = 0; i < rows; ++i)
            cells << list.cell(i, column);
        return cells.join(cr);
    }
    // Any other mode, compared without regard to case, copies nothing.
    return std::nullopt;
}

} // namespace ListCopy
