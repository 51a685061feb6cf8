// Containers for the model arrays: one contiguous zero-filled block per array, indexed from a
// chosen lower bound (1-based or with margins), with "not allocated" as a state of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace vemto {

#if defined(VEMTO_BOUNDS_CHECK)
#define VEMTO_INDEX_CHECK(cond) assert(cond)
#else
#define VEMTO_INDEX_CHECK(cond) ((void)0)
#endif

// One index: elements lo..hi.
template <class T>
class Array1 {
public:
    Array1() = default;

    // Makes the array with elements lo..hi, all zero. Returns false when memory ran out; the array
    // is then not allocated.
    bool allocate(long lo, long hi) {
        release();
        if (hi < lo) return false;
        try {
            data_.assign(static_cast<std::size_t>(hi - lo + 1), T{});
        } catch (const std::bad_alloc&) {
            release();
            return false;
        } catch (const std::length_error&) {
            release();
            return false;
        }
        lo_ = lo;
        hi_ = hi;
        return true;
    }
    void release() {
        std::vector<T>().swap(data_);
        lo_ = 0;
        hi_ = -1;
    }
    bool allocated() const { return !data_.empty(); }
    // True when the array is allocated and i lies in its index range.
    bool contains(long i) const { return allocated() && i >= lo_ && i <= hi_; }
    long lo() const { return lo_; }
    long hi() const { return hi_; }
    std::size_t size() const { return data_.size(); }
    std::size_t bytes() const { return data_.size() * sizeof(T); }

    T& operator[](long i) {
        VEMTO_INDEX_CHECK(i >= lo_ && i <= hi_);
        return data_[static_cast<std::size_t>(i - lo_)];
    }
    const T& operator[](long i) const {
        VEMTO_INDEX_CHECK(i >= lo_ && i <= hi_);
        return data_[static_cast<std::size_t>(i - lo_)];
    }
    T& operator()(long i) { return (*this)[i]; }
    const T& operator()(long i) const { return (*this)[i]; }

    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
    // Base address for callers that need the raw block (extension-library functions).
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::vector<T> data_;
    long lo_ = 0;
    long hi_ = -1;
};

// Two indices: rows lo1..hi1, columns lo2..hi2, one block with row stride.
template <class T>
class Array2 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2) {
        release();
        if (hi1 < lo1 || hi2 < lo2) return false;
        const long n2 = hi2 - lo2 + 1;
        if (!block_.allocate(0, (hi1 - lo1 + 1) * n2 - 1)) return false;
        lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2; stride_ = n2;
        return true;
    }
    void release() {
        block_.release();
        lo1_ = lo2_ = 0;
        hi1_ = hi2_ = -1;
        stride_ = 0;
    }
    bool allocated() const { return block_.allocated(); }
    // True when the array is allocated and (i, j) lies in its index ranges.
    bool contains(long i, long j) const {
        return allocated() && i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_;
    }
    long lo1() const { return lo1_; }
    long hi1() const { return hi1_; }
    long lo2() const { return lo2_; }
    long hi2() const { return hi2_; }
    std::size_t bytes() const { return block_.bytes(); }

    T& operator()(long i, long j) {
        VEMTO_INDEX_CHECK(i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_);
        return block_[(i - lo1_) * stride_ + (j - lo2_)];
    }
    const T& operator()(long i, long j) const {
        VEMTO_INDEX_CHECK(i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_);
        return block_[(i - lo1_) * stride_ + (j - lo2_)];
    }
    // The row i as a pointer to its first column (column lo2).
    T* row(long i) { return &(*this)(i, lo2_); }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    Array1<T> block_;
    long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, stride_ = 0;
};

// Three indices, one block.
template <class T>
class Array3 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2, long lo3, long hi3) {
        release();
        if (hi1 < lo1 || hi2 < lo2 || hi3 < lo3) return false;
        const long n2 = hi2 - lo2 + 1, n3 = hi3 - lo3 + 1;
        if (!block_.allocate(0, (hi1 - lo1 + 1) * n2 * n3 - 1)) return false;
        lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2; lo3_ = lo3; hi3_ = hi3;
        s2_ = n3;
        s1_ = n2 * n3;
        return true;
    }
    void release() {
        block_.release();
        lo1_ = lo2_ = lo3_ = 0;
        hi1_ = hi2_ = hi3_ = -1;
        s1_ = s2_ = 0;
    }
    bool allocated() const { return block_.allocated(); }
    // True when the array is allocated and (i, j, k) lies in its index ranges.
    bool contains(long i, long j, long k) const {
        return allocated() && i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_ && k >= lo3_ && k <= hi3_;
    }
    long lo1() const { return lo1_; }
    long hi1() const { return hi1_; }
    long lo2() const { return lo2_; }
    long hi2() const { return hi2_; }
    long lo3() const { return lo3_; }
    long hi3() const { return hi3_; }
    std::size_t bytes() const { return block_.bytes(); }

    T& operator()(long i, long j, long k) {
        VEMTO_INDEX_CHECK(i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_ && k >= lo3_ && k <= hi3_);
        return block_[(i - lo1_) * s1_ + (j - lo2_) * s2_ + (k - lo3_)];
    }
    const T& operator()(long i, long j, long k) const {
        VEMTO_INDEX_CHECK(i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_ && k >= lo3_ && k <= hi3_);
        return block_[(i - lo1_) * s1_ + (j - lo2_) * s2_ + (k - lo3_)];
    }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    Array1<T> block_;
    long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, lo3_ = 0, hi3_ = -1, s1_ = 0, s2_ = 0;
};

// Four indices, one block; the innermost rows lie one after another.
template <class T>
class Array4 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2, long lo3, long hi3, long lo4, long hi4) {
        release();
        if (hi1 < lo1 || hi2 < lo2 || hi3 < lo3 || hi4 < lo4) return false;
        const long n2 = hi2 - lo2 + 1, n3 = hi3 - lo3 + 1, n4 = hi4 - lo4 + 1;
        if (!block_.allocate(0, (hi1 - lo1 + 1) * n2 * n3 * n4 - 1)) return false;
        lo_ = {lo1, lo2, lo3, lo4};
        hi_ = {hi1, hi2, hi3, hi4};
        s3_ = n4;
        s2_ = n3 * n4;
        s1_ = n2 * n3 * n4;
        return true;
    }
    void release() {
        block_.release();
        lo_ = {0, 0, 0, 0};
        hi_ = {-1, -1, -1, -1};
        s1_ = s2_ = s3_ = 0;
    }
    bool allocated() const { return block_.allocated(); }
    long lo1() const { return lo_[0]; }
    long hi1() const { return hi_[0]; }
    long lo2() const { return lo_[1]; }
    long hi2() const { return hi_[1]; }
    long lo3() const { return lo_[2]; }
    long hi3() const { return hi_[2]; }
    long lo4() const { return lo_[3]; }
    long hi4() const { return hi_[3]; }
    std::size_t bytes() const { return block_.bytes(); }

    T& operator()(long i, long j, long k, long l) { return block_[offset(i, j, k, l)]; }
    const T& operator()(long i, long j, long k, long l) const { return block_[offset(i, j, k, l)]; }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    long offset(long i, long j, long k, long l) const {
        VEMTO_INDEX_CHECK(i >= lo_[0] && i <= hi_[0] && j >= lo_[1] && j <= hi_[1] && k >= lo_[2] &&
                          k <= hi_[2] && l >= lo_[3] && l <= hi_[3]);
        return (i - lo_[0]) * s1_ + (j - lo_[1]) * s2_ + (k - lo_[2]) * s3_ + (l - lo_[3]);
    }

    Array1<T> block_;
    std::array<long, 4> lo_{0, 0, 0, 0};
    std::array<long, 4> hi_{-1, -1, -1, -1};
    long s1_ = 0, s2_ = 0, s3_ = 0;
};

}  // namespace vemto
