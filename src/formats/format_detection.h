// Telling the format of a data file from its content.
#pragma once

#include "matrix/data_file.h"
#include "matrix/matrix_description.h"

namespace qelta {

// NEXUS when the first word after blanks and comments is "#NEXUS" (any case); TNT when the
// first command is xread, after nothing but nstates, mxram or taxname commands and quoted
// comments; else legacy. Leaves the file at its start.
DataFormat detectFormat(DataFile& file);

}  // namespace qelta
