// The measured velocity records of the optional file "verify" ('P' and 'Q' records), read once when
// the view is made and drawn as arrows by the map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "views/view_state.h"

namespace vemto {

// The largest "verify" read: room for the 6000 records the reader may pass over, 4 KiB each (a 'P'
// record of 31 triples of long numbers takes under 4 KiB).
inline constexpr std::uint64_t kVerifyFileBytes = std::uint64_t{6000} * 4096;

// Reads "verify" into the table (empty when the file is missing). A malformed record ends the
// reading silently, keeping the records before it; the reading also ends after 6000 passes (one
// character each) and at kMaxVerifyRecords records. A 'P' record keeps all its triples. A file of
// more than kVerifyFileBytes bytes or with a byte that is not text is refused before it is read
// whole: an empty table, and `refusal` says why ("Error: the file 'verify' cannot be read: ...");
// else `refusal` is empty.
VerifyTable ReadVerifyFile(const std::filesystem::path& file, std::string& refusal);

}  // namespace vemto
