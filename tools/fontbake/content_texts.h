// The texts the game shows, read from its content, so the atlas can be checked against them
// (and baked with only the glyphs they use).
//
// A text is a JSON string value of a field named "text", "label" or "title", or ending in
// "Text", "Format" (the game's number formats, where "{n}" stands for a number), "Label" or
// "Title", in any .json file under the content folder; plus the lines of a plain list of the
// texts the program writes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

struct ShownText {
  std::string where;  // "templates/ui/hud.json:29 (levelFormat)" or "program_texts.txt:3"
  std::string text;   // as written, UTF-8
  std::vector<std::uint32_t> codepoints;  // what it draws: a "{n}" counts as the digits and '-'
};

// Appends the texts of every .json file under `contentDir` (sorted by path, so the output is
// the same on every machine). False with the file, line and reason in `error` when a file
// cannot be read, is not valid JSON as far as strings go, or holds invalid UTF-8.
bool readContentTexts(const std::string& contentDir, std::vector<ShownText>& out, std::string* error);

// Appends each non-empty line of a text file that does not start with '#'.
bool readTextList(const std::string& path, std::vector<ShownText>& out, std::string* error);

}  // namespace fontbake
