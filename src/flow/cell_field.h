// The per-cell variable that an equation solves for: a per-cell array of its own, or one row of a
// per-cell table (a sediment size of the concentrations, a water-quality component).
#pragma once

#include <cassert>

#include "runcontrol/arrays.h"

namespace vemto {

// Refers to the array (or table row) rather than to its memory, so it stays valid when the
// array is made after the field was pointed at it. Cell c is element c; element 0 belongs to no
// cell.
class CellField {
public:
    CellField() = default;
    CellField(Array1<double>& a) : array_(&a) {}  // NOLINT: an array is a field
    CellField(Array2<double>& table, long row) : table_(&table), row_(row) {}

    bool allocated() const {
        if (array_) return array_->allocated();
        return table_ && table_->contains(row_, table_->lo2());
    }
    // Address of element 0 (cell 0); the cell arrays all start at element 0.
    double* cells() const {
        if (array_) {
            assert(array_->lo() == 0);
            return array_->data();
        }
        if (table_) {
            assert(table_->lo2() == 0);
            return table_->row(row_);
        }
        return nullptr;
    }
    double& operator[](long c) const { return cells()[c]; }

    // True when the field is the array a.
    bool refersTo(const Array1<double>& a) const { return array_ == &a; }
    friend bool operator==(const CellField& f, const Array1<double>* a) { return a && f.refersTo(*a); }
    friend bool operator==(const CellField& a, const CellField& b) {
        return a.array_ == b.array_ && a.table_ == b.table_ && (a.table_ == nullptr || a.row_ == b.row_);
    }

private:
    Array1<double>* array_ = nullptr;
    Array2<double>* table_ = nullptr;
    long row_ = 0;
};

}  // namespace vemto
