// Getting rid of the working definition when it is replaced or the program ends. Only a file the
// program made itself is deleted: while a definition is being restored the working-definition
// path names the user's own definition file, and that file must survive whatever happens.
#pragma once

#include <string>

namespace quorvane::app {

// Whether `path` names a working definition this program made: a "qvl" temporary file (as
// WorkDef_New makes them) in the temporary directory.
bool is_program_working_definition(const std::string& path);

// Deletes the file the working-definition path names when it is one of the program's own; a
// file that is already gone is no failure. The path keeps its text.
void discard_working_definition();

}  // namespace quorvane::app
