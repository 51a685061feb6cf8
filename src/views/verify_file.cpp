/*
 * Reads the 'P' and 'Q' records of the verify file into a VerifyTable and stops at the first
 * malformed record, keeping the ones before it. Any other character is skipped, one per pass.
 */
#include "views/verify_file.h"

#include "runcontrol/formatted_reader.h"

namespace vemto {

VerifyTable ReadVerifyFile(const std::filesystem::path& file, std::string& refusal) {
    VerifyTable t;
    std::string why, unopened;
    auto in = FormattedReader::openText(file, kVerifyFileBytes, why, &unopened);
    // A file that is there but cannot be opened is refused as one that does not read.
    if (why.empty()) why = unopened;
    // refusal stays empty when neither the check nor the open gave a reason.
    refusal = why.empty() ? std::string() : "Error: the file '" + file.filename().string() + "' cannot be read: " + why;
    if (!in) return t;
    // Each pass takes one character before any scan, so the 6000 limit counts record letters and
    // skipped characters together.
    for (int pass = 0; pass < 6000 && static_cast<int>(t.records.size()) < kMaxVerifyRecords; ++pass) {
        const int ch = in->get();
        if (ch == FormattedReader::kEof) break;
        if (ch == 'P') {
            VerifyRecord r;
            r.kind = 'P';
            int n = 0;
            // A point count outside 1..31 ends the reading.
            if (in->scan("%lf %lf %d", &r.x, &r.y, &n) < 3 || n < 1 || n > 31) break;
            r.pointCount = n;
            r.values.resize(3 * static_cast<std::size_t>(n));
            bool whole = true;
            for (int k = 0; k < n && whole; ++k)
                whole = in->scan("%lf %lf %lf", &r.values[3 * k], &r.values[3 * k + 1], &r.values[3 * k + 2]) == 3;
            // A 'P' record that is cut short is dropped whole, never kept in part.
            if (!whole) break;
            t.records.push_back(std::move(r));
        } else if (ch == 'Q') {
            VerifyRecord r;
            r.kind = 'Q';
            r.values.resize(2);
            if (in->scan("%lf %lf %lf %lf\n", &r.x, &r.y, &r.values[0], &r.values[1]) < 4) break;
            t.records.push_back(std::move(r));
        }
    }
    return t;
}

}  // namespace vemto
