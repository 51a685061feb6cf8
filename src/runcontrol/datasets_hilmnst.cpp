// Data sets H, I, L, M, N, S and T of "control".
#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// T: every printable character after the letter (the blank after T included) up to the first
// character that is not printable, at most 68; capitals in the title never start data sets.
void T(DataSetReader& r) {
    auto& title = r.p.Title;
    title.fill('\0');
    std::size_t n = 1;
    while (n <= 68) {
        const int c = r.get();
        if (c == FormattedReader::kEof) break;
        if (!isPrintable(c)) {
            r.unget();
            break;
        }
        title[n++] = static_cast<char>(c);
    }
    title[n] = ' ';
}

}  // namespace

void registerDataSetsHILMNST(DataSetTable& t) { t.addWithoutNumber('T', T); }

}  // namespace vemto
