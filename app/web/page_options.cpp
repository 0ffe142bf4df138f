/*
 * Turns the query of the page's address into the options of a run. parsePageQuery splits the text
 * at each & and then at the first =, and only then decodes the halves, so an escaped & or = stays
 * part of its value. A known parameter's value must pass a strict check to be stored; a refused
 * one leaves the field as it was and adds a warning, and of repeated names the last accepted wins.
 * runOptionsFor copies the accepted choices into RunOptions.
 */
#include "app/web/page_options.h"

#include <cstdlib>
#include <limits>

namespace app::web {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Tells decodeQueryComponent that an escape is malformed; real digits give 0 to 15.
  return -1;
}

bool isSceneName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// 1 or 0, as the page's own script reads its switches (trace=1, fullscreen=0): the program
// and the page must agree on what a switch says.
bool parseFlag(const std::string& value, bool* out) {
  if (value == "1") {
    *out = true;
    return true;
  }
  if (value == "0") {
    *out = false;
    return true;
  }
  return false;
}

bool parseSeed(const std::string& value, std::uint32_t* out) {
  // The digit test refuses signs and spaces, which strtoull would accept. Ten digits cannot
  // overflow unsigned long long, so no errno check is needed; 4294967296 also has ten digits and
  // is caught by the comparison below.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long n = std::strtoull(value.c_str(), nullptr, 10);
  if (n > std::numeric_limits<std::uint32_t>::max()) return false;
  *out = static_cast<std::uint32_t>(n);
  return true;
}

// Values are echoed in warnings; keep them short and printable.
std::string shown(const std::string& value) {
  std::string out;
  // A decoded line break turns into ?, so a warning stays on one line.
  for (char c : value.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (value.size() > 40) out += "...";
  return out;
}

}  // namespace

std::string decodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      // %41 gives 4 * 16 + 1 = 65, the letter A; a cut-off %4 at the end fails the length test and
      // is copied as it stands.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

PageOptions parsePageQuery(std::string_view query) {
  PageOptions page;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const std::string key = decodeQueryComponent(pair.substr(0, eq));
    // A bare "trace" has an empty value, which parseFlag refuses, so it brings a warning and does
    // not switch tracing on.
    const std::string value = eq == std::string_view::npos ? std::string() : decodeQueryComponent(pair.substr(eq + 1));
    auto ignore = [&](const char* expected) {
      // The key needs no shortening, as ignore is called only once it has matched a known name.
      page.warnings.push_back("the address's " + key + "=" + shown(value) + " is ignored: " + expected);
    };
    if (key == "trace") {
      if (!parseFlag(value, &page.trace)) ignore("use trace=1 or trace=0");
    } else if (key == "autoplay") {
      if (!parseFlag(value, &page.autoplay)) ignore("use autoplay=1 or autoplay=0");
    } else if (key == "scene") {
      if (isSceneName(value))
        page.scene = value;
      else
        ignore("a scene is named by letters, digits and _ (a scene of the catalogue)");
    } else if (key == "seed") {
      std::uint32_t seed = 0;
      if (parseSeed(value, &seed))
        page.seed = seed;
      else
        ignore("the seed is a whole number from 0 to 4294967295");
    }
  }
  return page;
}

RunOptions runOptionsFor(const PageOptions& page, const std::string& dataFolder) {
  RunOptions run;
  run.frontEnd = FrontEnd::Window;
  run.dataDir = dataFolder;
  run.scene = page.scene;
  run.autoplay = page.autoplay;
  // seed=0 is a choice of its own, hence the optional; without a seed RunOptions keeps its
  // default.
  if (page.seed) run.seed = *page.seed;
  // A page is played until it is closed: no frame budget, not even the runner's default one.
  run.frames = std::numeric_limits<std::uint64_t>::max();
  return run;
}

}  // namespace app::web
