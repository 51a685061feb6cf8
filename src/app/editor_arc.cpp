// The grid editor's circle arc by radius: the dialog and the editor state around the arc of grid/.
#include "app/editor_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/editor_state.h"
#include "grid/circle_arc.h"
#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "views/view_state.h"

namespace vemto {

// Reads the leading number of the text with a scanf-style format; text that does not start with a
// number gives radius 0.
double arcRadiusFromText(const std::string& text) {
    FormattedReader r(text);
    double v = 0.0;
    if (r.scan("%lf", &v) != 1) return 0.0;
    return v;
}

// Stores the fixed-points flag and the radius's magnitude before bending with the signed radius;
// point errors return the editor to kEditorCorner1 with a message, an arc outside the grid gives
// no message, and a bent arc stores the radius actually used.
MouseOutcome circleArcByRadius(Model& m, ViewState& v, double radius, bool fixedPoints) {
    EditorState& e = v.editor;
    e.ArcFixedPoints = fixedPoints ? 1 : 0;
    e.ArcRadius = std::fabs(radius);
    const CircleArc arc = bendGridLineOnArc(m, radius, fixedPoints);
    switch (arc.result) {
    case CircleArc::TooFewPoints:
        e.EditorMode = kEditorCorner1;
        return {true, "At least two NoMovePoints has to be given"};
    case CircleArc::NotOnOneLine:
        e.EditorMode = kEditorCorner1;
        return {true, "The two last NoMovePoints has to be on the same line"};
    case CircleArc::OutsideGrid: return {true, {}};
    case CircleArc::Bent: break;
    }
    e.ArcRadius = arc.radius;
    return {true, arc.listFull ? listFullWarning("NoMove points", ParamsKWP::kNoMoveRoom) : std::string()};
}

// Resets the arc state first, so Cancel (null form) leaves radius 0 and no fixed points; a missing
// field 1050 gives radius 0, and check box 1049 chooses fixed points.
MouseOutcome circleArcCommand(Model& m, ViewState& v, const DialogForm* accepted) {
    v.editor.ArcFixedPoints = 0;
    v.editor.ArcRadius = 0.0;
    if (accepted == nullptr) return {true, {}};
    const DialogField* text = accepted->field(1050);
    return circleArcByRadius(m, v, arcRadiusFromText(text ? text->value : std::string()), accepted->checked(1049));
}

}  // namespace vemto
