/*
 * Reads and writes records kept as text, one per line, with slash-separated fields: kind, title,
 * icon, in-use, count, position, rotation and an optional instance. The split and parse functions
 * return views into the caller's text, which must outlive them. BuildRecordLine writes the layout
 * that ParseRecord reads, and nothing is escaped, so a field must not contain a slash or a line
 * break. SameRecord decides whether two parsed records name the same thing.
 */
#include "game/core/RecordLine.h"

#include <charconv>

namespace ShoppingScripts::Helper {

std::vector<std::string_view> SplitRecordLines(std::string_view container) {
  std::vector<std::string_view> lines;
  // Line feeds, then carriage returns within each piece, each found with
  // memchr: every record operation splits the whole container, and a
  // character-by-character scan was most of the cost of a store's first
  // second.
  size_t start = 0;
  while (start < container.size()) {
    size_t feed = container.find('\n', start);
    if (feed == std::string_view::npos) feed = container.size();
    std::string_view piece = container.substr(start, feed - start);
    for (size_t from = 0;;) {
      size_t cr = piece.find('\r', from);
      size_t to = cr == std::string_view::npos ? piece.size() : cr;
      // Empty pieces are dropped: "a\r\n\nb" gives just "a" and "b".
      if (to > from) lines.push_back(piece.substr(from, to - from));
      if (cr == std::string_view::npos) break;
      from = cr + 1;
    }
    start = feed + 1;
  }
  return lines;
}

std::vector<std::string_view> SplitRecordFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t end = line.find('/', start);
    if (end == std::string_view::npos) {
      // The rest is added even when empty, so "a//b" gives three fields, "a/" two, and an empty
      // line one.
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::optional<RecordFields> ParseRecord(std::string_view line) {
  std::string_view* out[7];
  RecordFields r;
  out[0] = &r.kind;
  out[1] = &r.title;
  out[2] = &r.icon;
  out[3] = &r.inUse;
  out[4] = &r.count;
  out[5] = &r.position;
  out[6] = &r.rotation;
  size_t start = 0;
  for (int i = 0; i < 7; ++i) {
    size_t end = line.find('/', start);
    if (end == std::string_view::npos) {
      // Running out of slashes before the seventh field means the record is too short, and it is
      // refused whole.
      if (i < 6) return std::nullopt;
      *out[i] = line.substr(start);
      return r;
    }
    *out[i] = line.substr(start, end - start);
    start = end + 1;
    if (i == 6) {
      // The extra text keeps its leading slash and runs to the end, while the instance stops at
      // the next slash: after the rotation, "/id7/x" gives extra "/id7/x" and instance "id7".
      r.extra = line.substr(end);
      size_t next = line.find('/', start);
      r.instance = line.substr(start, next == std::string_view::npos ? next : next - start);
    }
  }
  return r;
}

std::optional<int> ParseRecordInt(std::string_view text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number in range: "-3" passes, while "12a", " 5", "+5" and an
  // overflowing value give none.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

namespace {

void AppendFixed2(std::string& out, float value) {
  // The largest float needs 39 digits, plus a sign, a point and two decimals, so 64 characters are
  // enough. The output ignores the locale, so the decimal mark is a point.
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) {
    out += "0.00";
    return;
  }
  out.append(buffer, ptr);
}

void AppendInt(std::string& out, int value) {
  char buffer[16];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ptr);
}

}  // namespace

void AppendVectorText(std::string& out, const glm::vec3& v) {
  out += '(';
  AppendFixed2(out, v.x);
  out += ", ";
  AppendFixed2(out, v.y);
  out += ", ";
  AppendFixed2(out, v.z);
  out += ')';
}

std::string VectorText(const glm::vec3& v) {
  std::string out;
  AppendVectorText(out, v);
  return out;
}

std::string BuildRecordLine(std::string_view kind, std::string_view title, std::string_view icon,
                            int inUse, int count, const glm::vec3& position,
                            const glm::vec3& rotation, std::string_view instance) {
  std::string line;
  line.reserve(kind.size() + title.size() + icon.size() + instance.size() + 64);
  line.append(kind);
  line += '/';
  line.append(title);
  line += '/';
  line.append(icon);
  line += '/';
  AppendInt(line, inUse);
  line += '/';
  AppendInt(line, count);
  line += '/';
  AppendVectorText(line, position);
  line += '/';
  AppendVectorText(line, rotation);
  // Without an instance the line ends after the rotation, with no trailing slash.
  if (!instance.empty()) {
    line += '/';
    line.append(instance);
  }
  return line;
}

bool SameRecord(const RecordFields& stored, const RecordFields& id) {
  // One instance is enough to settle it: a record with an instance never matches one without,
  // however alike the other fields are.
  if (!id.instance.empty() || !stored.instance.empty()) return stored.instance == id.instance;
  if (stored.kind != id.kind || stored.title != id.title || stored.icon != id.icon) return false;
  auto storedInUse = ParseRecordInt(stored.inUse);
  auto storedCount = ParseRecordInt(stored.count);
  // Needed because two empty optionals compare equal, and two unreadable numbers would then match.
  if (!storedInUse || !storedCount) return false;
  // Compared as numbers, so "07" equals "7". Position and rotation play no part, so a moved object
  // still matches.
  return storedInUse == ParseRecordInt(id.inUse) && storedCount == ParseRecordInt(id.count);
}

}  // namespace ShoppingScripts::Helper
