// Feeds arbitrary bytes to the first pass of the control reader: every input must end in a
// returned read or an orderly end of the run, never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runcontrol/control_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vemto::Model m;
    m.run.log.create("/dev/null");
    vemto::FormattedReader in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        vemto::readDataSets(m, in);
    } catch (const vemto::ProcessEnd&) {
    }
    return 0;
}
