/*
 * Turns content files and plain lists into ShownText entries, each with its place, its text and
 * the codepoints it needs. JSON goes through one flat scan that remembers the last string and the
 * last key instead of building a tree, so strings are checked but the document's structure is not.
 * Both readers then use the same step to expand "{n}" and decode UTF-8. They stop at the first
 * failure, leaving earlier entries in `out`, and `error` must point to a string.
 */
#include "content_texts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fontbake {

namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test must come first: with a longer tail the subtraction would wrap round and compare
  // would throw.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isTextField(const std::string& key) {
  for (const char* name : {"text", "label", "title"})
    if (key == name) return true;
  // Case matters: "levelFormat" and "buttonText" match, "context" does not.
  for (const char* tail : {"Text", "Format", "Label", "Title"})
    if (endsWith(key, tail)) return true;
  return false;
}

// A list of texts shown one by one (a skin's names, say): "names" or a name ending in
// "Names", "Texts", "Labels" or "Titles".
bool isTextListField(const std::string& key) {
  if (key == "names") return true;
  // These plural endings never match isTextField, so a key is either a single text or a list, not
  // both.
  for (const char* tail : {"Names", "Texts", "Labels", "Titles"})
    if (endsWith(key, tail)) return true;
  return false;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    // Below 0x80 a character is its own byte. Longer forms put the high bits in the lead byte and
    // six bits in each following one: 0xE9 becomes C3 A9.
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes UTF-8; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
    // Anything else, such as a continuation byte in the lead's place, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text, before the loop below reads its bytes.
    // The added 1 lets a single-byte character pass as the last one.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// What a text draws: its characters, with each "{n}" replaced by the signs of a number.
bool drawnCodepoints(const std::string& text, std::vector<std::uint32_t>& out) {
  std::string drawn;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "{n}") == 0) {
      // The number is not known here, so every sign it could need is added: "Level {n}" yields 6 +
      // 11 = 17 codepoints, repeats included.
      drawn += "-0123456789";
      i += 3;
    } else {
      drawn += text[i++];
    }
  }
  return decodeUtf8(drawn, out);
}

bool readWhole(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Reads the JSON string that starts at s[i] == '"'; leaves i after the closing quote.
bool readString(const std::string& s, std::size_t& i, std::string& out) {
  out.clear();
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    // A raw line break means the closing quote is missing. Refusing it also keeps scanJson's line
    // count right, since no accepted string spans lines.
    if (c == '\n') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        // i stands on the 'u', so the four hex digits are at i + 1 to i + 4.
        if (i + 4 >= s.size()) return false;
        std::uint32_t cp = 0;
        for (int k = 1; k <= 4; ++k) {
          const char h = s[i + static_cast<std::size_t>(k)];
          const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
          if (v < 0) return false;
          cp = cp * 16 + static_cast<std::uint32_t>(v);
        }
        // Stops on the last digit; the loop's own ++i steps past it.
        i += 4;
        appendUtf8(out, cp);
        break;
      }
      default: return false;
    }
  }
  return false;
}

// Finds the text fields of one JSON document: every string that follows a key's ':' is a
// value of that key; nesting needs no tracking for that.
bool scanJson(const std::string& s, const std::string& name, std::vector<ShownText>& out, std::string* error) {
  std::string lastString, key, listKey;
  bool afterColon = false;
  int listDepth = 0;  // > 0 inside a text list's brackets (1: its own items)
  int line = 1;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"') {
      // Kept before reading, so that messages and `where` name the line the string starts on.
      const int at = line;
      if (!readString(s, i, lastString)) {
        *error = name + ":" + std::to_string(at) + ": a string is not closed or has a bad escape";
        return false;
      }
      // Only depth 1 counts as an item. In "skinNames": ["Red", ["x"], "Blue"] the inner bracket
      // raises the depth to 2, so "x" is passed over and "Blue" is taken again at 1.
      const bool listItem = listDepth == 1;  // an array holds no keys, only items
      if ((afterColon && isTextField(key)) || listItem) {
        const std::string& field = listItem ? listKey : key;
        ShownText t{name + ":" + std::to_string(at) + " (" + field + ")", lastString, {}};
        if (!drawnCodepoints(lastString, t.codepoints)) {
          *error = name + ":" + std::to_string(at) + ": the text of \"" + field + "\" is not valid UTF-8";
          return false;
        }
        out.push_back(std::move(t));
      }
      afterColon = false;
      // readString has already moved i past the closing quote; falling through to ++i would skip a
      // character.
      continue;
    }
    if (c == '\n') ++line;
    if (c == ':') {
      // Only the ':' shows that the string just read was a key.
      key = lastString;
      afterColon = true;
    } else if (c == '[' || c == '{') {
      // Inside a list both kinds of bracket count, so an object's '}' cannot end the list early.
      if (listDepth > 0) {
        ++listDepth;
      } else if (c == '[' && afterColon && isTextListField(key)) {
        listDepth = 1;
        listKey = key;
      }
      afterColon = false;
    } else if (c == ']' || c == '}') {
      if (listDepth > 0) --listDepth;
      afterColon = false;
    } else if (c == ',') {
      // Needed after values that are not strings: in "label": 3, "id": "x" the word "id" would
      // otherwise be taken as the label's text.
      afterColon = false;
    }
    ++i;
  }
  return true;
}

}  // namespace

bool readContentTexts(const std::string& contentDir, std::vector<ShownText>& out, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(contentDir, ec)) {
    *error = "the content folder " + contentDir + " does not exist";
    return false;
  }
  std::vector<fs::path> files;
  // A failed increment sets ec and ends the loop, so the check below catches errors from opening
  // the folder and from walking it.
  for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    *error = "cannot list the content folder " + contentDir + ": " + ec.message();
    return false;
  }
  // The iterator's order is unspecified; sorting also settles which bad file is reported first.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string text;
    // Relative, with forward slashes, so `where` does not depend on the platform or on where the
    // content folder lies.
    const std::string name = fs::relative(file, contentDir).generic_string();
    if (!readWhole(file, text)) {
      *error = "cannot read " + file.string();
      return false;
    }
    if (!scanJson(text, name, out, error)) return false;
  }
  return true;
}

bool readTextList(const std::string& path, std::vector<ShownText>& out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the text list " + path;
    return false;
  }
  const std::string name = fs::path(path).filename().string();
  std::string line;
  // n counts skipped lines too, so it matches the line number in an editor.
  for (int n = 1; std::getline(in, line); ++n) {
    // Done before the empty test, so that a blank line ending in "\r\n" is skipped as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ShownText t{name + ":" + std::to_string(n), line, {}};
    if (!drawnCodepoints(line, t.codepoints)) {
      *error = name + ":" + std::to_string(n) + ": not valid UTF-8";
      return false;
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace fontbake
