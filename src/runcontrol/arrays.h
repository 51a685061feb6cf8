// Containers for the model arrays: one contiguous zero-filled block per array, indexed from a
// chosen lower bound (1-based or with margins), with "not allocated" as a state of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace vemto {

// Reports an index outside its range on stderr and in the run log, then aborts the process: an
// index fault is a program fault, and it may happen inside a parallel region, where nothing may
// be thrown. `dimension` counts from 1 up to `dimensions`.
[[noreturn, gnu::cold, gnu::noinline]] void reportIndexOutOfRange(int dimension, int dimensions, long index,
                                                                   long lo, long hi) noexcept;

// Index checks are compiled in with VEMTO_BOUNDS_CHECK (the CMake option of that name, and every
// Debug build); without it they cost nothing.
#if defined(VEMTO_BOUNDS_CHECK)
#define VEMTO_CHECK_INDEX(dimension, dimensions, i, lo, hi)                                 \
    do {                                                                                    \
        if ((i) < (lo) || (i) > (hi)) [[unlikely]]                                          \
            ::vemto::reportIndexOutOfRange((dimension), (dimensions), (i), (lo), (hi));     \
    } while (false)
#else
#define VEMTO_CHECK_INDEX(dimension, dimensions, i, lo, hi) ((void)0)
#endif

namespace detail {

// The number of elements of the index ranges lo..hi, or 0 when a range is empty or the count or
// its bytes do not fit an address.
template <std::size_t N>
std::size_t elementCount(const std::array<long, N>& lo, const std::array<long, N>& hi, std::size_t elementBytes) {
    std::size_t count = 1;
    for (std::size_t d = 0; d < N; ++d) {
        long extent = 0;
        if (hi[d] < lo[d] || __builtin_sub_overflow(hi[d], lo[d], &extent)) return 0;
        if (__builtin_mul_overflow(count, static_cast<std::size_t>(extent) + 1, &count)) return 0;
    }
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, elementBytes, &bytes) || bytes > static_cast<std::size_t>(PTRDIFF_MAX)) return 0;
    return count;
}

struct FreeBlock {
    void operator()(void* p) const noexcept { std::free(p); }
};

}  // namespace detail

// One index: elements lo..hi. The block comes from calloc: the system hands it out zeroed, so the
// part of a large capacity that a run never touches costs neither time nor resident memory.
template <class T>
class Array1 {
    // All-bits-zero is the zero of every such type on the machines the program runs on.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "Array1 holds plain numbers and records that calloc can zero");

public:
    Array1() = default;
    // Deep copy: the copy has its own block with the same index range and values.
    Array1(const Array1& other) { copyFrom(other); }
    Array1& operator=(const Array1& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    Array1(Array1&& other) noexcept
        : data_(std::move(other.data_)), size_(other.size_), lo_(other.lo_), hi_(other.hi_) {
        other.size_ = 0;
        other.lo_ = 0;
        other.hi_ = -1;
    }
    Array1& operator=(Array1&& other) noexcept {
        if (this != &other) {
            data_ = std::move(other.data_);
            size_ = other.size_;
            lo_ = other.lo_;
            hi_ = other.hi_;
            other.size_ = 0;
            other.lo_ = 0;
            other.hi_ = -1;
        }
        return *this;
    }

    // Makes the array with elements lo..hi, all zero. Returns false when memory ran out or the
    // range does not fit an address; the array is then not allocated.
    bool allocate(long lo, long hi) {
        release();
        const std::size_t n = detail::elementCount<1>({lo}, {hi}, sizeof(T));
        if (n == 0) return false;
        data_.reset(static_cast<T*>(std::calloc(n, sizeof(T))));
        if (!data_) return false;
        size_ = n;
        lo_ = lo;
        hi_ = hi;
        return true;
    }
    void release() {
        data_.reset();
        size_ = 0;
        lo_ = 0;
        hi_ = -1;
    }
    bool allocated() const { return data_ != nullptr; }
    // True when the array is allocated and i lies in its index range.
    bool contains(long i) const { return allocated() && i >= lo_ && i <= hi_; }
    long lo() const { return lo_; }
    long hi() const { return hi_; }
    std::size_t size() const { return size_; }
    std::size_t bytes() const { return size_ * sizeof(T); }

    T& operator[](long i) {
        VEMTO_CHECK_INDEX(1, 1, i, lo_, hi_);
        return data_.get()[i - lo_];
    }
    const T& operator[](long i) const {
        VEMTO_CHECK_INDEX(1, 1, i, lo_, hi_);
        return data_.get()[i - lo_];
    }
    T& operator()(long i) { return (*this)[i]; }
    const T& operator()(long i) const { return (*this)[i]; }

    // Sets every element, the whole block (this touches every page of it).
    void fill(const T& v) { std::fill_n(data_.get(), size_, v); }
    // Base address for callers that need the raw block (extension-library functions).
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }

    // The element at block offset n, for the containers of more indices, which check their own
    // indices.
    T& at(std::size_t n) { return data_.get()[n]; }
    const T& at(std::size_t n) const { return data_.get()[n]; }

private:
    void copyFrom(const Array1& other) {
        release();
        if (!other.allocated()) return;
        T* block = static_cast<T*>(std::malloc(other.bytes()));
        if (!block) throw std::bad_alloc();
        std::memcpy(block, other.data_.get(), other.bytes());
        data_.reset(block);
        size_ = other.size_;
        lo_ = other.lo_;
        hi_ = other.hi_;
    }

    std::unique_ptr<T, detail::FreeBlock> data_;
    std::size_t size_ = 0;
    long lo_ = 0;
    long hi_ = -1;
};

// Two indices: rows lo1..hi1, columns lo2..hi2, one block with row stride.
template <class T>
class Array2 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2) {
        release();
        const std::size_t n = detail::elementCount<2>({lo1, lo2}, {hi1, hi2}, sizeof(T));
        if (n == 0 || !block_.allocate(0, static_cast<long>(n) - 1)) return false;
        lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2; stride_ = hi2 - lo2 + 1;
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

    T& operator()(long i, long j) { return block_.at(offset(i, j)); }
    const T& operator()(long i, long j) const { return block_.at(offset(i, j)); }
    // The row i as a pointer to its first column (column lo2).
    T* row(long i) { return &(*this)(i, lo2_); }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    std::size_t offset(long i, long j) const {
        VEMTO_CHECK_INDEX(1, 2, i, lo1_, hi1_);
        VEMTO_CHECK_INDEX(2, 2, j, lo2_, hi2_);
        return static_cast<std::size_t>((i - lo1_) * stride_ + (j - lo2_));
    }

    Array1<T> block_;
    long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, stride_ = 0;
};

// Three indices, one block.
template <class T>
class Array3 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2, long lo3, long hi3) {
        release();
        const std::size_t n = detail::elementCount<3>({lo1, lo2, lo3}, {hi1, hi2, hi3}, sizeof(T));
        if (n == 0 || !block_.allocate(0, static_cast<long>(n) - 1)) return false;
        lo1_ = lo1; hi1_ = hi1; lo2_ = lo2; hi2_ = hi2; lo3_ = lo3; hi3_ = hi3;
        s2_ = hi3 - lo3 + 1;
        s1_ = (hi2 - lo2 + 1) * s2_;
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

    T& operator()(long i, long j, long k) { return block_.at(offset(i, j, k)); }
    const T& operator()(long i, long j, long k) const { return block_.at(offset(i, j, k)); }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    std::size_t offset(long i, long j, long k) const {
        VEMTO_CHECK_INDEX(1, 3, i, lo1_, hi1_);
        VEMTO_CHECK_INDEX(2, 3, j, lo2_, hi2_);
        VEMTO_CHECK_INDEX(3, 3, k, lo3_, hi3_);
        return static_cast<std::size_t>((i - lo1_) * s1_ + (j - lo2_) * s2_ + (k - lo3_));
    }

    Array1<T> block_;
    long lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, lo3_ = 0, hi3_ = -1, s1_ = 0, s2_ = 0;
};

// Four indices, one block; the innermost rows lie one after another.
template <class T>
class Array4 {
public:
    bool allocate(long lo1, long hi1, long lo2, long hi2, long lo3, long hi3, long lo4, long hi4) {
        release();
        const std::size_t n = detail::elementCount<4>({lo1, lo2, lo3, lo4}, {hi1, hi2, hi3, hi4}, sizeof(T));
        if (n == 0 || !block_.allocate(0, static_cast<long>(n) - 1)) return false;
        lo_ = {lo1, lo2, lo3, lo4};
        hi_ = {hi1, hi2, hi3, hi4};
        s3_ = hi4 - lo4 + 1;
        s2_ = (hi3 - lo3 + 1) * s3_;
        s1_ = (hi2 - lo2 + 1) * s2_;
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

    T& operator()(long i, long j, long k, long l) { return block_.at(offset(i, j, k, l)); }
    const T& operator()(long i, long j, long k, long l) const { return block_.at(offset(i, j, k, l)); }
    void fill(const T& v) { block_.fill(v); }
    T* data() { return block_.data(); }

private:
    std::size_t offset(long i, long j, long k, long l) const {
        VEMTO_CHECK_INDEX(1, 4, i, lo_[0], hi_[0]);
        VEMTO_CHECK_INDEX(2, 4, j, lo_[1], hi_[1]);
        VEMTO_CHECK_INDEX(3, 4, k, lo_[2], hi_[2]);
        VEMTO_CHECK_INDEX(4, 4, l, lo_[3], hi_[3]);
        return static_cast<std::size_t>((i - lo_[0]) * s1_ + (j - lo_[1]) * s2_ + (k - lo_[2]) * s3_ + (l - lo_[3]));
    }

    Array1<T> block_;
    std::array<long, 4> lo_{0, 0, 0, 0};
    std::array<long, 4> hi_{-1, -1, -1, -1};
    long s1_ = 0, s2_ = 0, s3_ = 0;
};

}  // namespace vemto
