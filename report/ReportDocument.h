// A report as a sequence of blocks, before it meets a page: headings, paragraphs, tables and figures.
// The sections fill it from the results; PdfReport lays it out on pages and draws it. Sizes are in
// points (1/72 inch).
#pragma once

#include "plot/TextCanvas.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace modeshape {

struct Heading {
    std::string text;
    int level = 1; // 1 a section, 2 a part of one
};

struct Paragraph {
    std::string text; // wrapped to the text width
};

enum class CellAlign { Left, Right };

// Rows under a header; a table taller than what is left of a page continues on the next one under its
// header again, and one wider than the text width is cut into column groups that each repeat the first
// `keyColumns` columns.
struct ReportTable {
    std::vector<std::string> header; // none: a table without a header, such as a list of settings
    std::vector<std::vector<std::string>> rows;
    std::vector<CellAlign> align; // per column; left when missing
    int keyColumns = 1;
    int wrapColumn = -1; // a column of prose that takes the width the others leave and wraps in it
};

// A drawing of `width` x `height` canvas pixels, scaled to fit the text width (never enlarged), with a
// caption under it; kept whole on one page.
struct Figure {
    int width = 0;
    int height = 0;
    std::function<void(TextCanvas&)> draw;
    std::string caption;
};

using ReportBlock = std::variant<Heading, Paragraph, ReportTable, Figure>;

struct ReportDocument {
    std::vector<ReportBlock> blocks;

    template <class Block> void Add(Block block) {
        blocks.emplace_back(std::in_place_type<Block>, std::move(block));
    }
};

} // namespace modeshape
