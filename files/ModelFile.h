// The model file: the storey count, then the mass texts, then the stiffness texts, one per line.
#pragma once

#include "LineList.h"
#include "analysis/ModelTexts.h"

#include <string>

namespace modeshape {

// Fills `lines` with the model (count, masses of rows 1..n, stiffnesses of rows 1..n) and saves it,
// replacing any existing file. The texts are stored as they are, neither parsed nor reformatted. A count
// outside 2..20 is refused before anything is written, since such a file could not be loaded again.
void SaveModel(const std::string& path, LineList& lines, int storeyCount, const CellText& cellText);

// Loads the file into `lines` and reads the model from it: the storey count (2..20) and the cell texts. Lines
// the file does not have read as "". Throws for a file that cannot be opened, a first line that is not an
// integer, and a storey count outside 2..20; `lines` then holds whatever was loaded.
ModelTexts LoadModel(const std::string& path, LineList& lines);

// The two halves of the above, without the file.
void FillModel(LineList& lines, int storeyCount, const CellText& cellText);
ModelTexts ReadModel(const LineList& lines);

std::string StoreyCountMessage(int storeyCount);

} // namespace modeshape
