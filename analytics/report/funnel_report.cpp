/*
 * Builds an SVG report on how far play sessions got, how the ads did and which events were sent
 * under another name. read() gathers the figures from the game databases and collector stores in a
 * folder and the folders directly inside it. svg() then lays them out from top to bottom, with y
 * as the running position, and changes nothing. writeFunnelReport() runs the two in that order and
 * writes the result. Texts that come from the data pass through xml() before they enter the
 * markup.
 */
#include "analytics/report/funnel_report.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "analytics/event_name_rules.h"
#include "analytics/upload_names.h"
#include "engine/database.h"
#include "engine/read_file.h"
#include "engine/write_file.h"

namespace analytics {

namespace {

namespace fs = std::filesystem;

// The play-through in order; the loading screen between scenes is no step of it.
const std::vector<std::pair<const char*, std::vector<std::string>>> PLAY_ORDER = {
    {"Splash", {"Splash"}},
    {"Main menu", {"MainMenu"}},
    {"Fridge selection", {"Selection"}},
    {"Power check", {"PowerCheck"}},
    {"Emptying", {"Emptying1", "Emptying2", "Emptying3"}},
    {"Exterior cleaning", {"ExteriorCleaning"}},
    {"Interior cleaning", {"InteriorCleaning1", "InteriorCleaning2", "InteriorCleaning3"}},
    {"Repair", {"Repair"}},
    {"Decoration", {"Decoration"}},
    {"Final scene", {"Final"}},
};

// Labels go by position: f is the format's index in FunnelReport::FORMATS and in the ads table, so
// a change in that order must be made here too. There is no range check.
const char* formatLabel(std::size_t f) {
  static const char* labels[] = {"Interstitial", "Small banner", "Medium rectangle", "Rewarded video",
                                 "Rewarded interstitial"};
  return labels[f];
}

// Indexed like the tiers in FunnelReport::TIERS, in the same order.
const char* tierLabel(std::size_t t) {
  static const char* labels[] = {"high eCPM", "medium eCPM", "low eCPM"};
  return labels[t];
}

// "Admob_" + format + "_" + step + "_" + tier + "_Ecpm": the ad step it counts as, if any.
void countAdStep(FunnelReport& r, const std::string& name, int64_t n) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one past the last character so that the end of the name closes the last part, as an
  // underscore would. "A_B" gives "A" and "B"; "A_" gives "A" and an empty part.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '_') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  // Exactly five parts are needed, so a name with one underscore more or less is no ad step, and
  // neither is a format or tier missing from the lists.
  if (parts.size() != 5 || parts[0] != "Admob" || parts[4] != "Ecpm") return;
  const auto f = std::find(FunnelReport::FORMATS.begin(), FunnelReport::FORMATS.end(), parts[1]);
  const auto t = std::find(FunnelReport::TIERS.begin(), FunnelReport::TIERS.end(), parts[3]);
  if (f == FunnelReport::FORMATS.end() || t == FunnelReport::TIERS.end()) return;
  // The positions found in the two lists are the row and column of the table.
  auto& cell = r.ads[f - FunnelReport::FORMATS.begin()][t - FunnelReport::TIERS.begin()];
  const std::string& step = parts[2];
  // The banners' failure is spelt "NoInventory", the full-screen formats' "NoInventery".
  if (step == "LoadRequest")
    cell.requests += n;
  else if (step == "Loaded")
    cell.loads += n;
  else if (step == "Displayed")
    cell.shows += n;
  else if (step == "NoInventery" || step == "NoInventory")
    cell.failures += n;
}

// Lets read() pass over a table the database does not have, leaving its figures at zero, where a
// query on it would fail.
bool hasTable(engine::Database& db, const char* table) {
  auto s = db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
  s.bind(1, std::string_view(table));
  return s.step();
}

// Text for an SVG text node: XML-escaped, valid UTF-8, control characters made visible.
std::string xml(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length. A stray continuation byte, or one from
    // 0xF8 up, gives 0 and so counts as invalid.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Checked before the loop reads further bytes, so a sequence cut off by the end of the text is
    // not read past it.
    bool valid = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    // Keeps the lead byte's payload bits; each continuation byte then adds six. For E2 82 AC: 0x2,
    // then 0x82, then 0x20AC, which is at least 0x800 and so valid for three bytes.
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
    for (int k = 1; valid && k < len; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      valid = (next >> 6) == 0x2;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // XML takes no overlong forms, surrogates, U+FFFE/U+FFFF or anything past U+10FFFF.
    static constexpr uint32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF, for example, decode to 0x2F, below the 0x80 a two-byte form must reach, so
    // they are rejected as overlong.
    if (valid && len > 1)
      valid = cp >= SHORTEST[len] && (cp < 0xD800 || cp > 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF &&
              cp <= 0x10FFFF;
    // Puts U+FFFD in place of one byte and tries again from the next, so a bad lead byte does not
    // swallow good text after it. C0 AF becomes two such marks.
    if (!valid) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (len > 1) {
      out.append(s.substr(i, static_cast<std::size_t>(len)));
      i += static_cast<std::size_t>(len);
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The remaining control characters become readable text: byte 0x07 is written as the four
        // characters \x07.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out;
}

// Rounds to a whole number, so no decimal separator that depends on the locale can appear in the
// markup.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// Collects SVG elements as text, in drawing order: what is added later covers what came before.
// Strings go in exactly as given, so the caller escapes content with xml() first.
class Svg {
 public:
  void text(double x, double y, std::string_view content, std::string_view style,
            std::string_view anchor = "start") {
    out_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + std::string(anchor) +
            "\" style=\"" + std::string(style) + "\">" + std::string(content) + "</text>\n";
  }
  void rect(double x, double y, double w, double h, std::string_view fill, double radius = 3) {
    out_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
            "\" rx=\"" + num(radius) + "\" fill=\"" + std::string(fill) + "\"/>\n";
  }
  void line(double x1, double y1, double x2, double y2, std::string_view stroke) {
    out_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
            "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"1\"/>\n";
  }
  void raw(std::string_view s) { out_ += s; }
  const std::string& str() const { return out_; }

 private:
  std::string out_;
};

constexpr double WIDTH = 1100;
constexpr const char* FONT = "font-family:'DejaVu Sans',Verdana,sans-serif;";
constexpr const char* INK = "#4a3424";
constexpr const char* SOFT_INK = "#8a7262";
constexpr const char* REACHED = "#f0a04b";
constexpr const char* STOPPED = "#c8553d";
constexpr const char* TRACK = "#f1e4d1";

// size is a bare number in text form; the px is added here.
std::string style(const char* size, const char* colour, bool bold = false) {
  return std::string(FONT) + "font-size:" + size + "px;fill:" + colour + ";" +
         (bold ? "font-weight:bold;" : "");
}

}  // namespace

// Starts from an empty report, so a second call does not add to the first. On false, error says
// why and the figures gathered so far may be incomplete.
bool FunnelReport::read(const std::filesystem::path& dataDir, std::string& error) {
  *this = FunnelReport{};
  // Every step gets its place before any data is read, so steps no session reached still show in
  // the report, and an index in PLAY_ORDER is also one in steps.
  for (const auto& [label, scenes] : PLAY_ORDER) steps.push_back({label, scenes, 0, 0});
  std::vector<fs::path> files, collected;
  std::error_code ec;
  std::vector<fs::path> folders = {dataDir};
  // Looks one level down and no further. If the folder cannot be opened the loop has nothing to
  // visit, and the check for empty lists below reports it.
  for (const auto& e : fs::directory_iterator(dataDir, ec))
    if (e.is_directory(ec)) folders.push_back(e.path());
  for (const auto& folder : folders) {
    if (fs::is_regular_file(folder / "coolfix.db", ec)) files.push_back(folder / "coolfix.db");
    if (fs::is_regular_file(folder / COLLECTED, ec)) collected.push_back(folder / COLLECTED);
  }
  // Directory order is unspecified; sorting makes the files be read in the same order on each run.
  std::sort(files.begin(), files.end());
  std::sort(collected.begin(), collected.end());
  if (files.empty() && collected.empty()) {
    error = "no analytics database (coolfix.db) or collector's store (" + std::string(COLLECTED) + ") in " +
            dataDir.string() + " or the folders inside it";
    return false;
  }
  // Keyed by text, so the same text from several files adds up to one entry.
  std::map<std::string, int64_t> renamedCounts;
  // Old stores hold the game's text as the name; uploads made since, the upload name and the text beside it.
  auto count = [&](const std::string& text, int64_t n) {
    // Both kinds of source go through here, so ad steps and renamed texts are counted alike. An
    // empty answer from collectorRefuses() means that the text serves as the upload name as it is.
    countAdStep(*this, text, n);
    if (!collectorRefuses(text).empty()) renamedCounts[text] += n;
  };
  for (const auto& file : files) {
    std::string problem;
    // The callback keeps the database's latest message in problem, which is read on a failed
    // connect and again after the last query.
    auto db =
        engine::Database::connect(file, [&](std::string_view, std::string_view text) { problem = text; });
    if (!db) {
      error = problem;
      return false;
    }
    ++databases;
    // One transaction around all the reads, so scenes, events and totals come from the same state
    // of the file even if another process writes to it meanwhile.
    if (!db->exec("BEGIN", "read the report's data")) {
      error = problem;
      return false;
    }
    if (hasTable(*db, "scenes")) {
      // The steps each session reached, as indices. Being a set, it counts a scene visited twice,
      // or Emptying1 and Emptying2, as one step.
      std::map<std::string, std::set<std::size_t>> reached;
      auto s = db->prepare("SELECT session, name FROM scenes");
      while (s.step()) {
        // Makes the session's entry even when the scene belongs to no step, so such a session
        // still counts in the total.
        auto& mine = reached[s.text(0)];
        const std::string name = s.text(1);
        for (std::size_t i = 0; i < steps.size(); ++i)
          if (std::find(steps[i].scenes.begin(), steps[i].scenes.end(), name) != steps[i].scenes.end())
            mine.insert(i);
      }
      for (const auto& [session, got] : reached) {
        ++sessions;
        for (std::size_t i : got) ++steps[i].reached;
        // The set is ordered, so its last index is the furthest step, whatever the order of the
        // visits. A session with Splash, MainMenu and Emptying2 holds 0, 1 and 4: each of these
        // gains one reached, step 4 gains one stopped, and the skipped steps 2 and 3 gain nothing.
        if (!got.empty()) ++steps[*got.rbegin()].stopped;
      }
    }
    if (hasTable(*db, "events")) {
      // The comparison yields 1 or 0 for each row, so the sum is the number of rows in state 0,
      // which go to waiting.
      auto s = db->prepare("SELECT name, count(*), sum(state = 0) FROM events GROUP BY name");
      while (s.step()) {
        const std::string name = s.text(0);
        const int64_t n = s.int64(1);
        events += n;
        waiting += s.int64(2);
        count(name, n);
      }
      dropped += db->metaInt("analytics.dropped_total");
      refusedByCollector += db->metaInt("analytics.refused_total");
    }
    db->exec("COMMIT", "finish reading the report's data");
    // A query that failed midway merely ends its loop; its message is caught here, so that partial
    // counts are not passed off as a report.
    if (!problem.empty()) {
      error = problem;
      return false;
    }
  }
  for (const auto& file : collected) {
    // The whole store is held in memory, up to MAX_COLLECTED_BYTES; a failed read ends the report
    // with the reader's message.
    auto stored = engine::readFile(file.string(), MAX_COLLECTED_BYTES, error);
    if (!stored) return false;
    ++collectorFiles;
    std::istringstream in(std::move(*stored));
    std::string line;
    while (std::getline(in, line)) {
      // With exceptions off, a line that is not JSON gives a discarded value, which is_object()
      // turns away.
      const auto e = nlohmann::json::parse(line, nullptr, false);
      // A collector killed mid-write leaves a torn last line; the events before it still count.
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
      // Missing params become an empty object. If params is something else, the end iterator
      // stands for "no text", and the event's own name is counted.
      const auto params = e.value("params", nlohmann::json::object());
      const auto text = params.is_object() ? params.find(ORIGINAL_TEXT) : params.end();
      ++events;
      count(
          text != params.end() && text->is_string() ? text->get<std::string>() : e["name"].get<std::string>(),
          1);
    }
  }
  // The upload name is worked out once per distinct text, not once per event.
  for (const auto& [text, n] : renamedCounts) renamed.push_back({text, uploadEvent(text).name, n});
  return true;
}

// Each block moves y down before it draws, so a new block pushes all later ones down and the page
// grows with it.
std::string FunnelReport::svg() const {
  Svg body;
  double y = 56;
  body.text(40, y, "Coolfix: how far players get, and how the ads do", style("26", INK, true));
  y += 30;
  std::string summary = std::to_string(sessions) + (sessions == 1 ? " session" : " sessions") + " from " +
                        std::to_string(databases) + (databases == 1 ? " device folder" : " device folders") +
                        " · " + std::to_string(events) + " events kept, " + std::to_string(waiting) +
                        " not yet sent to the collector";
  if (dropped) summary += ", " + std::to_string(dropped) + " dropped when the queue was full";
  if (refusedByCollector) summary += ", " + std::to_string(refusedByCollector) + " refused by the collector";
  if (collectorFiles)
    summary += " (with " + std::to_string(collectorFiles) +
               (collectorFiles == 1 ? " collector's store)" : " collectors' stores)");
  body.text(40, y, xml(summary), style("15", SOFT_INK));

  y += 52;
  body.text(40, y, "Play funnel", style("20", INK, true));
  body.text(WIDTH - 40, y, "how many sessions reached each scene, and where they stopped",
            style("14", SOFT_INK), "end");
  y += 14;
  const double barX = 250, barMax = 560;
  const double rowH = 36;
  for (const auto& s : steps) {
    y += rowH;
    // The data- attributes carry the exact counts, which the drawn bars show only to the nearest
    // pixel.
    body.raw("<g class=\"step\" data-step=\"" + xml(s.label) + "\" data-scenes=\"");
    for (std::size_t i = 0; i < s.scenes.size(); ++i) body.raw((i ? " " : "") + xml(s.scenes[i]));
    body.raw("\" data-reached=\"" + std::to_string(s.reached) + "\" data-stopped=\"" +
             std::to_string(s.stopped) + "\">\n");
    const bool none = s.reached == 0;
    body.text(barX - 16, y, xml(s.label), style("16", none ? SOFT_INK : INK, !none), "end");
    body.rect(barX, y - 17, barMax, 22, TRACK);
    // The share is of all sessions, not of those that reached the step before. Without sessions it
    // is 0, which avoids dividing by zero.
    const double share = sessions ? static_cast<double>(s.reached) / sessions : 0;
    const double w = barMax * share;
    if (w > 0) body.rect(barX, y - 17, w, 22, REACHED);
    // The darker end of the bar is the part of the sessions that got no further.
    const double stopW = sessions ? barMax * static_cast<double>(s.stopped) / sessions : 0;
    // Drawn over the right end of the reached bar. With 10 sessions, 6 reached and 2 stopped, that
    // bar is 336 wide and this one 112, from x 474 to 586. A stopped session is also a reached
    // one, so it cannot stick out on the left.
    if (stopW > 0) body.rect(barX + w - stopW, y - 17, stopW, 22, STOPPED);
    // Adding 0.5 before the cut rounds to the nearest percent: 2 of 3 sessions give 67%. Without
    // sessions a dash stands in for the figure.
    const std::string pct = sessions ? std::to_string(static_cast<int>(share * 100 + 0.5)) + "%" : "–";
    body.text(barX + barMax + 14, y, std::to_string(s.reached) + " (" + pct + ")",
              style("15", none ? SOFT_INK : INK, !none));
    if (s.stopped)
      body.text(WIDTH - 40, y, "stopped here: " + std::to_string(s.stopped), style("14", STOPPED, true),
                "end");
    body.raw("</g>\n");
  }
  y += 30;
  body.rect(barX, y - 12, 14, 14, REACHED, 2);
  body.text(barX + 22, y, "reached this scene", style("13", SOFT_INK));
  body.rect(barX + 180, y - 12, 14, 14, STOPPED, 2);
  body.text(barX + 202, y, "went no further (the session ended here)", style("13", SOFT_INK));

  y += 56;
  body.text(40, y, "Ads by format and eCPM tier", style("20", INK, true));
  body.text(WIDTH - 40, y, "load requests, loads, shows (displayed) and no-fill failures",
            style("14", SOFT_INK), "end");
  int64_t adTotal = 0;
  std::array<int64_t, 4> colMax{};
  for (const auto& f : ads)
    for (const auto& c : f) {
      const std::array<int64_t, 4> v = {c.requests, c.loads, c.shows, c.failures};
      // Takes each column's largest value, to scale its bars, and in the same pass the grand
      // total, which decides whether there is a table to draw.
      for (std::size_t k = 0; k < 4; ++k) colMax[k] = std::max(colMax[k], v[k]), adTotal += v[k];
    }
  if (adTotal == 0) {
    y += 40;
    body.text(40, y, "No ad steps were recorded in these sessions.", style("15", SOFT_INK));
  } else {
    y += 36;
    const double colX[4] = {430, 595, 760, 925};
    const char* heads[4] = {"Requests", "Loads", "Shows", "Failures"};
    body.text(40, y, "Format", style("14", SOFT_INK, true));
    body.text(250, y, "Tier", style("14", SOFT_INK, true));
    for (int k = 0; k < 4; ++k) body.text(colX[k], y, heads[k], style("14", SOFT_INK, true));
    y += 8;
    body.line(40, y, WIDTH - 40, y, "#e0cdb5");
    for (std::size_t f = 0; f < FORMATS.size(); ++f) {
      for (std::size_t t = 0; t < TIERS.size(); ++t) {
        const auto& c = ads[f][t];
        const std::array<int64_t, 4> v = {c.requests, c.loads, c.shows, c.failures};
        const bool empty = v[0] + v[1] + v[2] + v[3] == 0;
        y += 26;
        body.raw(std::string("<g class=\"ads\" data-format=\"") + FORMATS[f] + "\" data-tier=\"" + TIERS[t] +
                 "\" data-requests=\"" + std::to_string(v[0]) + "\" data-loads=\"" + std::to_string(v[1]) +
                 "\" data-shows=\"" + std::to_string(v[2]) + "\" data-failures=\"" + std::to_string(v[3]) +
                 "\">\n");
        // The format's name stands only beside the first of its tier rows.
        if (t == 0) body.text(40, y, formatLabel(f), style("15", INK, true));
        body.text(250, y, tierLabel(t), style("14", empty ? SOFT_INK : INK));
        for (int k = 0; k < 4; ++k) {
          // Each column has its own scale, its largest value being 90 wide: 60 where the maximum
          // is 200 gives 27. Bars can be compared down a column but not across columns.
          const double w = colMax[k] ? 90.0 * static_cast<double>(v[k]) / static_cast<double>(colMax[k]) : 0;
          if (w > 0) body.rect(colX[k] + 44, y - 12, w, 14, k == 3 ? STOPPED : REACHED, 2);
          body.text(colX[k] + 36, y, std::to_string(v[k]), style("14", v[k] ? INK : SOFT_INK, v[k] != 0),
                    "end");
        }
        body.raw("</g>\n");
      }
      y += 6;
      body.line(40, y, WIDTH - 40, y, "#efe3d2");
    }
  }

  y += 56;
  body.text(40, y, "Events sent under another name", style("20", INK, true));
  y += 24;
  body.text(40, y,
            "The collector takes up to 40 letters, digits or underscores, a letter first; these texts go up "
            "under the name beside them, the text itself with them.",
            style("14", SOFT_INK));
  if (renamed.empty()) {
    y += 36;
    body.text(40, y, "None: every event these sessions sent went under the game's own name.",
              style("15", SOFT_INK));
  }
  // The most frequent texts, so that a flood of odd names leaves the report a page long.
  std::vector<const RenamedEvent*> shown;
  // Pointers into renamed, which stays unchanged here, so the sort moves no strings.
  for (const auto& r : renamed) shown.push_back(&r);
  const std::size_t listed = std::min(shown.size(), MAX_RENAMED_SHOWN);
  // Only the rows to be listed are put in order; the rest stay unsorted, as just their sum is
  // needed.
  std::partial_sort(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(listed), shown.end(),
                    [](const RenamedEvent* a, const RenamedEvent* b) {
                      // Equal counts fall back to the text. Texts are distinct, as they were map
                      // keys, so the order is the same on each run.
                      return a->count != b->count ? a->count > b->count : a->text < b->text;
                    });
  int64_t restEvents = 0;
  // Has to come before the resize, which drops these entries.
  for (std::size_t k = listed; k < shown.size(); ++k) restEvents += shown[k]->count;
  shown.resize(listed);
  for (const RenamedEvent* row : shown) {
    const RenamedEvent& r = *row;
    y += 28;
    body.raw("<g class=\"renamed\" data-name=\"" + xml(r.name) + "\" data-count=\"" +
             std::to_string(r.count) + "\">\n");
    body.text(
        40, y, "\u201c" + xml(r.text) + "\u201d",
        std::string(FONT) + "font-size:15px;fill:" + INK + ";font-family:'DejaVu Sans Mono',monospace;");
    body.text(640, y, std::to_string(r.count) + "×", style("15", INK, true), "end");
    body.text(660, y, xml(r.name), style("14", SOFT_INK));
    body.raw("</g>\n");
  }
  if (renamed.size() > listed) {
    y += 28;
    body.raw("<g class=\"renamed-rest\" data-texts=\"" + std::to_string(renamed.size() - listed) +
             "\" data-count=\"" + std::to_string(restEvents) + "\">\n");
    body.text(40, y,
              "and " + std::to_string(renamed.size() - listed) + " other texts, " +
                  std::to_string(restEvents) + " events in all",
              style("15", SOFT_INK));
    body.raw("</g>\n");
  }
  // Adds the bottom margin; y is now the height of the page.
  y += 50;

  // The header is written last because it needs the final height; this is why the body was
  // collected on its own.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(WIDTH) + "\" height=\"" + num(y) +
         "\" viewBox=\"0 0 " + num(WIDTH) + " " + num(y) + "\">\n";
  // The background comes before the body, or it would cover it.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fdf6ec\"/>\n";
  out += body.str();
  out += "</svg>\n";
  return out;
}

// Gives back an exit code: 0 when the file is written, 3 when reading or writing failed, with the
// reason on stderr.
int writeFunnelReport(const std::filesystem::path& dataDir, const std::filesystem::path& outDir) {
  FunnelReport r;
  std::string error;
  if (!r.read(dataDir, error)) {
    std::cerr << "coolfix: report: " << error << '\n';
    return 3;
  }
  std::error_code ec;
  // The error code is not looked at here; if the folder could not be made, writing the file fails
  // and reports it.
  fs::create_directories(outDir, ec);
  const fs::path file = outDir / "funnel.svg";
  if (!engine::writeFile(file.string(), r.svg(), error)) {
    std::cerr << "coolfix: report: " << error << '\n';
    return 3;
  }
  std::cout << "coolfix: wrote " << file.string() << " (" << r.sessions << " sessions, " << r.events
            << " events)\n";
  return 0;
}

}  // namespace analytics
