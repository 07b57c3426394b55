#pragma once
// The text form of a placed object's record: one line per box or furniture
// piece in the "GamePlayContainers" container, fields separated by "/":
//
//   kind/title/icon/inUse/count/(x, y, z)/(rx, ry, rz)/instance
//
// The eighth field is the object's own instance text, so that two like boxes
// keep two records. Lines written before it existed have seven fields; they
// are still read and matched field by field. Readers ignore anything after
// the eighth field.

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ShoppingScripts::Helper {

// Views into `line`; valid while the line's text lives.
struct RecordFields {
  std::string_view kind;
  std::string_view title;
  std::string_view icon;
  std::string_view inUse;
  std::string_view count;
  std::string_view position;
  std::string_view rotation;
  std::string_view instance;  // empty on lines written without one
  std::string_view extra;     // from the "/" before field 8 to the end ("" when none)
};

// The container's lines: split at every carriage return and line feed,
// empty pieces dropped.
std::vector<std::string_view> SplitRecordLines(std::string_view container);
// Every "/"-separated field, empty ones kept.
std::vector<std::string_view> SplitRecordFields(std::string_view line);
// A line with at least seven fields; none otherwise.
std::optional<RecordFields> ParseRecord(std::string_view line);

// A whole decimal 32-bit integer with an optional minus sign.
std::optional<int> ParseRecordInt(std::string_view text);

// "(x, y, z)", each with exactly two decimals and a dot.
std::string VectorText(const glm::vec3& v);
void AppendVectorText(std::string& out, const glm::vec3& v);

std::string BuildRecordLine(std::string_view kind, std::string_view title, std::string_view icon,
                            int inUse, int count, const glm::vec3& position,
                            const glm::vec3& rotation, std::string_view instance = {});

// The container again after `edit(line, fields)` has seen each of its lines
// in order (`fields` none for a line of too few fields) and returned the
// text to keep in its place (the line itself to keep it unchanged), or none
// to drop it. The text returned must live until the call returns.
template <class Edit>
std::string EditRecordLines(std::string_view container, Edit&& edit) {
  std::string out;
  out.reserve(container.size() + 16);
  for (std::string_view line : SplitRecordLines(container)) {
    const std::optional<RecordFields> fields = ParseRecord(line);
    if (std::optional<std::string_view> kept = edit(line, fields)) {
      if (!out.empty()) out += '\n';
      out.append(*kept);
    }
  }
  return out;
}

// True when `stored` is the record of the object whose line is `id`: the
// same instance, or, for two lines written without one, the same first five
// fields (in-use mark and count compared as numbers). Never by containment:
// a count of 8 is not a count of 80.
bool SameRecord(const RecordFields& stored, const RecordFields& id);

}  // namespace ShoppingScripts::Helper
