// The console as the run sees it: an 80 x 25 text screen written through one rectangular
// output region at a time, and typed lines read back. The terminal face draws the regions; the
// plain face writes the same text in order for pipes and logs; tests use a scripted console.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace qelta {

// Columns and rows are numbered from 1, bounds inclusive.
struct Region {
  int left;
  int top;
  int right;
  int bottom;
  friend bool operator==(const Region&, const Region&) = default;
};

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// A window of 24 rows also gets the screen: its regions end on row 24.
inline constexpr int kFewestScreenRows = 24;

inline constexpr Region kWholeScreen{1, 1, 80, 25};
inline constexpr Region kPromptArea{1, 14, 80, 25};
inline constexpr Region kAnswerWindow{1, 20, 60, 25};
inline constexpr Region kCounterArea{26, 14, 80, 25};

enum class LineStatus {
  Read,   // a line was typed and ended with Enter
  Ended,  // standard input has ended: no line will ever come
};

class Console {
 public:
  virtual ~Console() = default;

  // Makes the whole screen the output region, clears it and homes the cursor.
  virtual void clearScreen() = 0;
  // Makes `region` the output region, clears it and puts the cursor at its top-left.
  virtual void openRegion(const Region& region) = 0;
  // Writes text at the cursor; it wraps and scrolls inside the region in force.
  virtual void write(std::string_view text) = 0;
  // Moves the cursor to the start of the next line of the region, scrolling it at the bottom.
  virtual void endLine() = 0;
  // Reads one typed line (echoed, ended by Enter) and keeps at most its first `keep`
  // characters in `line`; the rest of the line is read and dropped.
  virtual LineStatus readLine(std::string& line, std::size_t keep) = 0;
  // Reads one typed line as readLine does and tells whether the line held more than `keep`
  // characters. A face that echoes answers itself overrides this so that the echo shows only
  // the part kept.
  virtual LineStatus readLineNotingCut(std::string& line, std::size_t keep, bool& cut) {
    const LineStatus status = readLine(line, keep + 1);
    cut = line.size() > keep;
    if (cut) line.resize(keep);
    return status;
  }
  // Reads one typed line as readLine does, but passes over the blanks and tabs it begins with,
  // however many, and keeps at most `keep` characters of what follows them. A face that reads
  // from a stream overrides this so that a long run of blanks is never held.
  virtual LineStatus readLineAfterBlanks(std::string& line, std::size_t keep) {
    const LineStatus status = readLine(line, std::string::npos);
    line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.size() > keep) line.resize(keep);
    return status;
  }
  // True when a redrawn region replaces what it showed (a real screen). A plain stream only
  // appends, so callers that redraw a region many times show less there.
  virtual bool redrawsInPlace() const = 0;
  // True for the face that draws the screen on a terminal, where the user presses keys rather
  // than feeding lines; some hints are meant for that user only.
  virtual bool isTerminalFace() const { return false; }

  void writeLine(std::string_view text) {
    write(text);
    endLine();
  }
};

}  // namespace qelta
