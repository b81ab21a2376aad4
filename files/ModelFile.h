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
// the file does not have read as "" (a short file leaves empty cells). Throws for a file that cannot be
// opened or is refused (ReadModelFileBytes), a first line that is not an integer, a storey count
// outside 2..20, more lines than the count calls for (empty lines at the end aside), and a line longer than
// LineList::kMaxLineLength; `lines` then holds whatever was loaded.
// A NUL byte ends the text, as the window has always read model files, or (for the batch tool, which
// must not calculate a model other than the file holds) is refused, naming its line.
enum class NulByte { EndsText, Refused };
ModelTexts LoadModel(const std::string& path, LineList& lines, NulByte nul = NulByte::EndsText);

// The two halves of the above, without the file. `path`, when given, is named in the messages.
void FillModel(LineList& lines, int storeyCount, const CellText& cellText);
ModelTexts ReadModel(const LineList& lines, const std::string& path = {});

// The bytes of a model file as ReadFileBytes reads them, up to kMaxFileBytes: a larger file is refused as
// more than any model file holds.
std::string ReadModelFileBytes(const std::string& path);

std::string StoreyCountMessage(int storeyCount);
// `lines` is the number of lines after the count, up to the last one that is not empty.
std::string ExtraLinesMessage(int storeyCount, int lines);
// `line` counts from 1, as an editor shows it.
std::string LongLineMessage(int line, std::size_t length, const std::string& path);
std::string NulByteMessage(int line, const std::string& path);

} // namespace modeshape
