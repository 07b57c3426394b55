#pragma once
// A material: a name, named colour properties ("_Color", "_EmissionColor")
// and shader keywords ("_EMISSION"). A plain value; renderers share one
// through std::shared_ptr until code asks for its own instance.

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// How the emission of a material takes part in global illumination.
enum class EmissionGI { None, Realtime, Baked, EmissiveIsBlack };

class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";
  static constexpr std::string_view kEmissionKeyword = "_EMISSION";

  Material() = default;
  explicit Material(std::string name, const glm::vec4& color = {1, 1, 1, 1});

  std::string name;
  EmissionGI emissionGI = EmissionGI::None;

  // A property never set reads as transparent black, as engines do.
  bool HasProperty(std::string_view property) const;
  glm::vec4 GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const glm::vec4& value);
  glm::vec4 color() const { return GetColor(kColor); }
  void SetColor(const glm::vec4& value) { SetColor(kColor, value); }
  const std::vector<std::pair<std::string, glm::vec4>>& colors() const { return colors_; }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  // Few properties per material: a flat list beats a map here.
  std::vector<std::pair<std::string, glm::vec4>> colors_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
