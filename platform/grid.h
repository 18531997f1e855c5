#pragma once
// A rectangle of cells stored row by row (row 0 first), for the coverage and line-of-sight grids
// and the cells of the map raster: At(column, row) and Row(row) replace the hand-written
// row * width + column with its casts, and the sizes multiply in size_t so that no product of two
// ints overflows. Indexes are not checked: the callers loop within Columns() and Rows().
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int32_t columns, int32_t rows, T fill = T{}) { Assign(columns, rows, fill); }

    // Every cell set to fill; negative sizes count as 0.
    void Assign(int32_t columns, int32_t rows, T fill) {
        columns_ = columns > 0 ? columns : 0;
        rows_ = rows > 0 ? rows : 0;
        cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), fill);
    }
    void Fill(T value) { std::fill(cells_.begin(), cells_.end(), value); }
    void Swap(Grid& other) noexcept {
        std::swap(columns_, other.columns_);
        std::swap(rows_, other.rows_);
        cells_.swap(other.cells_);
    }

    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    size_t Size() const { return cells_.size(); }
    bool Empty() const { return cells_.empty(); }

    T& At(int32_t column, int32_t row) { return cells_[Index(column, row)]; }
    const T& At(int32_t column, int32_t row) const { return cells_[Index(column, row)]; }
    // The cells of a row, or of a row from a column on.
    T* Row(int32_t row, int32_t column = 0) { return cells_.data() + Index(column, row); }
    const T* Row(int32_t row, int32_t column = 0) const { return cells_.data() + Index(column, row); }
    std::span<T> RowSpan(int32_t row) { return {Row(row), static_cast<size_t>(columns_)}; }
    std::span<const T> RowSpan(int32_t row) const { return {Row(row), static_cast<size_t>(columns_)}; }

    // All cells, row by row (for files that store the grid whole).
    T* Data() { return cells_.data(); }
    const T* Data() const { return cells_.data(); }
    std::vector<T>& Values() { return cells_; }
    const std::vector<T>& Values() const { return cells_; }

    size_t Index(int32_t column, int32_t row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    }

private:
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<T> cells_;
};
