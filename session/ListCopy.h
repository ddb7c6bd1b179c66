#pragma once
// The text a copy from one of the exam window's lists puts on the clipboard:
// cells separated by a Tab, lines by one carriage return. Free of widgets; the
// window hands in its list through Source.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ListCopy {

// What a copy reads of a list. A cell or heading outside the list reads as
// empty text, the column -1 included.
class Source {
public:
    virtual ~Source() = default;
    virtual int columnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual QString heading(int column) const = 0;
    virtual QString cell(int row, int column) const = 0;
};

// A list held as texts; shorter rows end in empty cells.
class Table : public Source {
public:
    Table() = default;
    Table(QStringList headings, QList<QStringList> rows)
        : headings_(std::move(headings))
        , rows_(std::move(rows))
    {
    }
    int columnCount() const override { return int(headings_.size()); }
    int rowCount() const override { return int(rows_.size()); }
    QString heading(int column) const override { return headings_.value(column); }
    QString cell(int row, int column) const override;

private:
    QStringList headings_;
    QList<QStringList> rows_;
};

// The clipboard text of a copy by its mode: "All" or "Copy all data" (the
// heading line and every row, each line ended), "Copy this row", "Copy this
// column", "Copy this cell"; modes compared ignoring letter case. Nothing
// when the mode is none of these or the position copies nothing (a row or
// column of -1 where one is needed, an empty clicked cell, a list without
// rows for a column): the clipboard then keeps what it holds.
std::optional<QString> clipboardText(const Source& list, const QString& mode, qint32 row, qint32 column);

} // namespace ListCopy
