// Telling the format of a data file from its content.
#pragma once

#include "matrix/data_file.h"
#include "matrix/matrix_description.h"

namespace qelta {

// NEXUS when the first word after blanks and comments is "#NEXUS" (any case); TNT when the
// first command is a TNT command (its name or a start of it that TNT takes); else legacy.
// Leaves the file at its start.
DataFormat detectFormat(DataFile& file);

}  // namespace qelta
