#include "runcontrol/model_arrays.h"

#include "runcontrol/model.h"

namespace vemto {

double InitializeArrays(Model& m) {
    (void)m;
    return 0.0;
}

}  // namespace vemto
