#pragma once
// A small two-dimensional table for the generators' working matrices. Every
// cell access is checked: a cell outside the table throws std::out_of_range
// instead of reading or writing past the storage.

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace questions {

template <class T>
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int cols) { resize(rows, cols); }

    // New size; every cell starts at T().
    void resize(int rows, int cols)
    {
        if (rows < 0 || cols < 0)
            throw std::out_of_range("Matrix: negative size");
        rows_ = rows;
        cols_ = cols;
        cells_.assign(std::size_t(rows) * std::size_t(cols), T());
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool holds(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

    T& operator()(int row, int col) { return cells_[index(row, col)]; }
    const T& operator()(int row, int col) const { return cells_[index(row, col)]; }

private:
    std::size_t index(int row, int col) const
    {
        if (!holds(row, col))
            throw std::out_of_range("Matrix: cell outside the table");
        return std::size_t(row) * std::size_t(cols_) + std::size_t(col);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> cells_;
};

} // namespace questions
