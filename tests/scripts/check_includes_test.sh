#!/usr/bin/env bash
# Test of scripts/check-includes: the real src/ passes with one short line; a small tree with
# includes that go upward or sideways, between rooms or between the sub-rooms of flow/, and a
# function of flow/steps/ over 60 lines, fails and names each such line, and only those.
# Usage: check_includes_test.sh <repository root>
source "$(dirname "$0")/check_frame.sh" "$1" check-includes

passes_on_real_tree "include order OK"

mkdir -p "$tree"/{runcontrol,grid,flow/surface,flow/terms,flow/steps,flow/drivers,sediment,waterquality,model,program}
printf '#pragma once\n' > "$tree/flow/surface/levels.h"
printf '#pragma once\n' > "$tree/runcontrol/arrays.h"
printf '#pragma once\n' > "$tree/waterquality/components.h"
printf '#pragma once\n' > "$tree/model/model.h"
printf '#pragma once\n' > "$tree/program/initial_run.h"
cat > "$tree/grid/geometry.cpp" <<'SRC'
#include "runcontrol/arrays.h"
#include <vector>
#include "model/model.h"
#include "flow/surface/levels.h"
SRC
cat > "$tree/sediment/morphology.cpp" <<'SRC'
#include "flow/surface/levels.h"
  #  include "waterquality/components.h"
SRC
printf '#include "program/initial_run.h"\n' > "$tree/runcontrol/control_reader.cpp"
printf '#include "levels.h"\n' > "$tree/flow/surface/wet_area.cpp"
# model/ holds the composition of the state only: a state header passes, anything else does not,
# and a second file in model/ is reported whatever it includes.
printf '#include "runcontrol/run_state.h"\n#include "runcontrol/arrays.h"\n' > "$tree/model/model.h"
printf '#include "model/model.h"\n' > "$tree/model/model.cpp"
mkdir -p "$tree/mystery" && printf '\n' > "$tree/mystery/thing.h"
# Inside flow/: state <- terms <- surface <- steps <- drivers. Downward includes pass (a driver
# takes a step, a step the surface, the surface a term, a term the state); a term that takes a
# step, the state that takes a driver, and a file in no known sub-room are reported.
printf '#pragma once\n' > "$tree/flow/flow_state.h"
printf '#pragma once\n#include "flow/flow_state.h"\n' > "$tree/flow/terms/inflow.h"
printf '#pragma once\n#include "flow/surface/levels.h"\n' > "$tree/flow/steps/momentum_step.h"
printf '#pragma once\n' > "$tree/flow/drivers/driver_table.h"
printf '#include "flow/steps/momentum_step.h"\n#include "flow/terms/inflow.h"\n' > "$tree/flow/drivers/time_loop.cpp"
printf '#include "flow/terms/inflow.h"\n' >> "$tree/flow/surface/wet_area.cpp"
printf '#include "flow/terms/inflow.h"\n#include "flow/steps/momentum_step.h"\n' > "$tree/flow/terms/inflow.cpp"
printf '#include "flow/drivers/driver_table.h"\n' > "$tree/flow/iteration_state.h"
mkdir -p "$tree/flow/misc" && printf '\n' > "$tree/flow/misc/helper.h"
# A function of flow/steps/ has a body of at most 60 lines (opening to closing brace): one of 61
# lines is reported, one of 60 (its lambda, comments and braces in strings within) is not, and
# neither is a long function elsewhere or a long table or class.
body() { for ((k = 0; k < $1; ++k)); do echo "    x += $k;  // {"; done; }
{
  echo 'namespace vemto {'
  echo 'namespace {'
  echo 'int fits(int x) {'
  echo '    auto f = [&](int y) { return y + 1; };'
  echo '    const char* s = "}}}";'
  body 55
  echo '    return f(x) + s[0];'
  echo '}'
  echo '}  // namespace'
  echo 'struct Steps {'
  echo '    int tooLong(int x) const'
  echo '    {'
  body 58
  echo '        return x;'
  echo '    }'
  echo '};'
  echo 'const int kTable[] = {'
  body 70 | sed 's/x += \([0-9]*\);.*/\1,/'
  echo '};'
  echo '}  // namespace vemto'
} > "$tree/flow/steps/long_step.cpp"
{ echo 'int longTerm(int x) {'; body 70; echo '    return x;'; echo '}'; } > "$tree/flow/terms/long_term.cpp"

fails_with "$tree"
expect=(
  'src/grid/geometry.cpp:4: #include "flow/surface/levels.h": grid includes the higher room flow'
  'src/sediment/morphology.cpp:2: #include "waterquality/components.h": sediment includes waterquality, a room on its own level'
  'src/runcontrol/control_reader.cpp:1: #include "program/initial_run.h": runcontrol includes the higher room program'
  'src/flow/surface/wet_area.cpp:1: #include "levels.h": not a header of a room of src/ (write the path from src/)'
  'src/model/model.h:2: #include "runcontrol/arrays.h": model/ includes only the state headers it composes'
  'src/model/model.cpp: model/ holds only the composition of the state (model/model.h); what wires or drives belongs to program/'
  'src/flow/terms/inflow.cpp:2: #include "flow/steps/momentum_step.h": flow/terms includes the higher flow/steps'
  'src/flow/iteration_state.h:1: #include "flow/drivers/driver_table.h": flow/ includes the higher flow/drivers'
  'src/flow/misc/helper.h: file in flow/misc, which is not in the order flow <- terms <- surface <- steps <- drivers'
  'src/flow/steps/long_step.cpp:66: function tooLong is 61 lines long; a function of flow/steps/ holds at most 60 (split it into named parts)'
)
grep -q "^src/mystery/thing.h: file in room 'mystery'" <<<"$out" || fail "unknown room not reported:"$'\n'"$out"
expect_reported 11
echo "check-includes test OK"
