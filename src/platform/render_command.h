// `vemto --render`: runs the case's start-up as the window does, then the steps of --do STEP and
// --script FILE (one step per line, # comments) on the offscreen window, each after the events and
// repaint of the one before, logging on stdout. The steps:
//   size WxH                      the picture's client size
//   command ID                    the command's action (a disabled one stays inert); a command
//                                 without a menu item or key goes to its handler
//   key SEQ                       a key event (Qt portable notation: F3, Ctrl+P, Alt+V)
//   press X Y | release X Y       a left mouse button event at the client point
//   dialog accept CTRL=V ... | dialog cancel | dialog button CTRL
//                                 answers the next modal dialog (controls by number)
//   wait-idle [S]                 until the start-up and every computation have ended
//   wait-status TEXT [S]          until the status text contains TEXT ("timeout" after S s, 60)
//   png|svg|record|print|clipboard|state|menu FILE
//                                 writes the picture, its record, a PDF print, the clipboard copy
//                                 (SVG), the state dump or the menu dump; print and clipboard also
//                                 write their record into FILE.record. The state dump ends with
//                                 the texts of the message boxes shown (`MessageBox "TEXT"`) and
//                                 the PDF files of the Print menu's commands (`PrintFile "FILE"`)
// Logged: `warning "TEXT"` (a message box, answered OK), `dialog ID shown`, `dialog print shown`
// (also `print preview`, `print setup`), `refused ID CTRL`, `timeout`.
// The waits run the interface's events and look again when a worker wakes the window; an idle
// program uses no processor time while a step waits.
// Exit status: the process's own code when a worker or step ends it (its message on stderr first),
// 64 for a script error, else 0.
#pragma once

#include <string>
#include <vector>

namespace vemto {

struct Model;

inline constexpr int kScriptError = 64;

int runRenderCommand(Model& m, const std::vector<std::string>& steps);

// Splits a step into words; "double quoted" words keep their blanks.
std::vector<std::string> splitStep(const std::string& step);

}  // namespace vemto
