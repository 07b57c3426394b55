/*
 * Keeps a material's named colours and enabled keywords, both found by linear search. Setters look
 * for an existing entry before appending, so each name is held once.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

Material::Material(std::string name, const glm::vec4& color) : name(std::move(name)) {
  // Makes kColor present from construction.
  SetColor(kColor, color);
}

bool Material::HasProperty(std::string_view property) const {
  return std::any_of(colors_.begin(), colors_.end(),
                     [&](const auto& c) { return c.first == property; });
}

glm::vec4 Material::GetColor(std::string_view property) const {
  for (const auto& [key, value] : colors_) {
    if (key == property) return value;
  }
  // A missing property reads as transparent black, the same as a stored zero colour; HasProperty
  // tells them apart.
  return glm::vec4(0);
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
  for (auto& [key, current] : colors_) {
    if (key == property) {
      current = value;
      return;
    }
  }
  colors_.emplace_back(std::string(property), value);
}

void Material::EnableKeyword(std::string_view keyword) {
  // Enabling twice adds one entry, so a single DisableKeyword undoes it; there is no counting.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
