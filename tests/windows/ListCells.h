#pragma once
// A data list's cells as text, a row per entry, cells joined by '|'.

#include <QStringList>
#include <QTableWidget>

inline QStringList cellsOf(const QTableWidget* list)
{
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << (list->item(r, c) ? list->item(r, c)->text() : QString());
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}
