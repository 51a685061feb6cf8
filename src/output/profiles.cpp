#include "output/profiles.h"

#include "runcontrol/formatted_reader.h"
#include "runcontrol/model.h"
#include "runcontrol/not_available.h"

namespace vemto {

void WriteInterres(Model& m, int) {
    // Without an "interpol" file there are no profile points: the log says so and nothing is
    // written.
    if (!isReadableFile(m.run.file("interpol"))) {
        logText(m, "Warning: Have not been able to open interpol file\n\n");
        return;
    }
    notAvailable(m, "WriteInterres");
}

}  // namespace vemto
