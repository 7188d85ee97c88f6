#pragma once

#include "core/Composer.h"
#include "core/NfoProject.h"
#include "files/Exporters.h"

namespace nfo {

/// A standalone UTF-8 web page of the lines as a text console draws them: the
/// text in a <pre> in the embedded cell font, white on black at `options.Scale`,
/// every address (FindUrls) a link, and the first `options.Title.Rows` rows
/// marked as one picture that a screen reader names by `options.Title.Text`.
std::string EncodeHtml(std::string document, const TExportOptions& options);

/// The title rows of the sheet Compose makes of `project` and `art`, named by
/// the title's name, or "title picture" when the title is a picture.
TTitleMark TitleMarkOf(const TNfoProject& project, const TTitleArt& art);

/// TitleMarkOf with the art read from disk as ComposeSheet reads it, without
/// telling anyone its remarks again. Throws as ReadTitleArt.
TTitleMark ReadTitleMark(const TNfoProject& project);

extern const TExporter HtmlExporter;

} // namespace nfo
