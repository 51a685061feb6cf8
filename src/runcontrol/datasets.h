// The entries of the data-set table, one registration function per data-set family, and the
// helpers that the entries of every family share.
#pragma once

#include <string_view>
#include <type_traits>

#include "runcontrol/control_reader.h"

namespace vemto {

// ---------------------------------------------------------------------------------------------
// Shared by the entries of every family

// The entry of a number that selects no data set: the reader passes over the values behind it.
inline void passOver(DataSetReader&) {}

// lo <= v <= hi; integers and reals may be mixed.
template <class V, class L, class H>
constexpr bool within(V v, L lo, H hi) {
    return v >= lo && v <= hi;
}

// The grid-line counts of G 1 in force where the data set stands, as long so that "count + 4"
// cannot overflow for any G 1 value.
inline long linesI(const DataSetReader& r) { return r.p.NoGridLinesI; }
inline long linesJ(const DataSetReader& r) { return r.p.NoGridLinesJ; }
inline long linesK(const DataSetReader& r) { return r.p.NoGridLinesK; }

// Ends the run with exit code 1 and "Error for <letter> <number> in control" followed by `end`
// (no line end unless `end` has one).
[[noreturn]] inline void refuse(DataSetReader& r, std::string_view end = {}) { r.fail(r.errorText(end)); }

// Ends the run with exit code 1 and "Input error for <letter> <number> in control" followed by
// `end`.
[[noreturn]] inline void refuseInput(DataSetReader& r, std::string_view end = {}) {
    r.fail(r.inputErrorText(end));
}

// Scans the values of the format into the targets; when fewer convert, the data set is refused
// with `end` (see refuse).
template <class... P>
void readAll(DataSetReader& r, std::string_view fmt, std::string_view end, P*... targets) {
    if (r.scan(fmt, targets...) != static_cast<int>(sizeof...(P))) refuse(r, end);
}

// The scan format of one integer or one real.
template <class T>
inline constexpr const char* kOneValue = "%lf";
template <>
inline constexpr const char* kOneValue<int> = "%d";

// One integer or real that must convert; refused with `end` otherwise.
template <class T>
void readOne(DataSetReader& r, T& value, std::string_view end) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);
    readAll(r, kOneValue<T>, end, &value);
}

// One integer or real that must convert and must not lie below `min`; either failure refuses the
// data set with `end`.
template <class T>
void readAtLeast(DataSetReader& r, T& value, std::type_identity_t<T> min, std::string_view end) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);
    if (r.scan(kOneValue<T>, &value) != 1 || value < min) refuse(r, end);
}

// One integer or real that must convert and lie in lo..hi; either failure refuses the data set
// with `end`.
template <class T>
void readWithin(DataSetReader& r, T& value, std::type_identity_t<T> lo, std::type_identity_t<T> hi,
                std::string_view end) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);
    if (r.scan(kOneValue<T>, &value) != 1 || !within(value, lo, hi)) refuse(r, end);
}

// One integer or real whose range test applies to the value as it stands after the scan: a value
// that does not convert keeps the value in force, and the reader reports it after the entry unless
// the test refuses the data set first (with `end`).
template <class T>
void scanAtLeast(DataSetReader& r, T& value, std::type_identity_t<T> min, std::string_view end) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);
    r.scan(kOneValue<T>, &value);
    if (value < min) refuse(r, end);
}

template <class T>
void scanWithin(DataSetReader& r, T& value, std::type_identity_t<T> lo, std::type_identity_t<T> hi,
                std::string_view end) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);
    r.scan(kOneValue<T>, &value);
    if (!within(value, lo, hi)) refuse(r, end);
}

// ---------------------------------------------------------------------------------------------
// Entries that data sets of two families share

// F 41 and F 375: field 3 of the grid points as a depth below the bed (0 to 10000); the data set
// read last of F 41, F 42 and F 375 decides how field 3 is read.
void readField3Depth(DataSetReader& r);

// ---------------------------------------------------------------------------------------------
// The families

void registerDataSetsF001(DataSetTable& t);  // F 1 to F 49
void registerDataSetsF050(DataSetTable& t);  // F 50 to F 119
void registerDataSetsF120(DataSetTable& t);  // F 120 to F 199
void registerDataSetsF200(DataSetTable& t);  // F 200 to F 279
void registerDataSetsF280(DataSetTable& t);  // F 280 to F 339
void registerDataSetsF340(DataSetTable& t);  // F 340 to F 396
void registerDataSetsG(DataSetTable& t);
void registerDataSetsKWP(DataSetTable& t);
void registerDataSetsHILMNST(DataSetTable& t);
void registerDataSetsQ(DataSetTable& t);

}  // namespace vemto
