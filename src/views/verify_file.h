// The measured velocity records of the optional file "verify" ('P' and 'Q' records), read once when
// the view is made and drawn as arrows by the map.
#pragma once

#include <filesystem>

#include "views/view_state.h"

namespace vemto {

// Reads "verify" into the table (empty when the file is missing). A malformed record ends the
// reading silently, keeping the records before it; the reading also ends after 6000 passes (one
// character each) and at kMaxVerifyRecords records. A 'P' record keeps all its triples.
VerifyTable ReadVerifyFile(const std::filesystem::path& file);

}  // namespace vemto
