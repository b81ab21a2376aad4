// The report document laid out on pages and drawn as a PDF through cairo: a title block on every page,
// the blocks in order from the top, tables continued under their header, figures as vectors, every font
// embedded and every text selectable.
#pragma once

#include "ReportDocument.h"

#include <string>

namespace modeshape {

enum class PaperSize { A4, Letter };

// What the title block of every page says.
struct TitleBlock {
    std::string title; // the building's name
    std::string model; // the model file and its short hash
    std::string units; // the unit system
    std::string date;
    std::string program; // name and version
};

// The PDF file's bytes. Throws an Error when cairo cannot make the document.
std::string RenderPdf(const ReportDocument& document, const TitleBlock& title, PaperSize paper);

} // namespace modeshape
