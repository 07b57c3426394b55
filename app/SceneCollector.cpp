/*
 * Takes a snapshot of the world as plain draw lists, which the renderer then sorts, culls and
 * uploads without going back to the components. CollectFrame empties the lists and settles the
 * picture size first, since the camera's projection depends on it. The camera comes next, because
 * its position decides which lamps are kept, which meshes hang overhead and how see-through meshes
 * are ordered. Meshes and outlines both go through MakeInstance, but outlines then replace its
 * colour and emission with their own.
 */
#include "app/SceneCollector.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Halo.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"

namespace aisle::app {

namespace {

// Among enabled cameras the highest depth wins, and on a tie the first one found. Returns null
// when there is none, which CollectFrame passes on as a camera that is not valid.
engine::Camera* FindCamera(engine::World& world) {
  if (engine::Camera* main = engine::Camera::main(world)) return main;
  // Scenes without a tagged camera still show something.
  engine::Camera* best = nullptr;
  for (engine::Camera* c : world.FindObjectsOfType<engine::Camera>()) {
    if (c->enabled() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

// Fills out in every case; false only means that the mesh would leave nothing on screen. The
// outline loop relies on this and ignores the result.
bool MakeInstance(const engine::MeshRenderer& r, MeshInstance& out) {
  const engine::Material* material = r.sharedMaterial();
  // The world matrix times a translation by the centre, without the full
  // product: its last column summed in the product's order, to the bit.
  const glm::mat4& m = r.transform().localToWorldMatrix();
  out.model = m;
  // With a vertical scale of 2 and a centre of (0, 1, 0), the mesh moves up by 2 world units: the
  // centre is in local space and scales with the object.
  out.model[3] = m[0] * r.center.x + m[1] * r.center.y + m[2] * r.center.z + m[3];
  // The spare fourth component carries the shadow flag, 1 for a caster; emission's fourth does the
  // same for receiving shadows.
  out.size = glm::vec4(r.size, r.castShadows ? 1.0f : 0.0f);
  if (material) {
    // A material without "_Color" draws white, as an untinted shader would.
    out.color = material->HasProperty(engine::Material::kColor) ? material->color() : glm::vec4(1);
    glm::vec4 emission(0);
    if (material->IsKeywordEnabled(engine::Material::kEmissionKeyword)) {
      emission = material->GetColor(engine::Material::kEmissionColor);
    }
    out.emission = glm::vec4(glm::vec3(emission), r.receiveShadows ? 1.0f : 0.0f);
  } else {
    out.color = glm::vec4(0.8f, 0.8f, 0.8f, 1);
    out.emission = glm::vec4(0, 0, 0, r.receiveShadows ? 1.0f : 0.0f);
  }
  // A fully clear mesh is still kept if it glows.
  return out.color.a > 0.0f || glm::vec3(out.emission) != glm::vec3(0);
}

// A value outside the listed modes falls through the switch and is drawn as All.
OutlineDrawMode ModeOf(engine::OutlineMode mode) {
  switch (mode) {
    case engine::OutlineMode::OutlineAll: return OutlineDrawMode::All;
    case engine::OutlineMode::OutlineVisible: return OutlineDrawMode::Visible;
    case engine::OutlineMode::OutlineHidden: return OutlineDrawMode::Hidden;
    case engine::OutlineMode::OutlineAndSilhouette: return OutlineDrawMode::AllAndSilhouette;
    case engine::OutlineMode::SilhouetteOnly: return OutlineDrawMode::SilhouetteOnly;
  }
  return OutlineDrawMode::All;
}

}  // namespace

// The vectors are emptied rather than replaced, so they keep their storage for the next frame.
void FrameScene::Clear() {
  camera = CameraView();
  hasSun = false;
  pointLights.clear();
  for (auto& list : opaque) list.clear();
  transparent.clear();
  outlines.clear();
  halos.clear();
  rendererCount = 0;
}

void CollectFrame(engine::World& world, glm::ivec2 windowSize, FrameScene& out) {
  out.Clear();
  if (auto* settings = world.GetSystem<engine::RenderSettings>()) {
    out.renderSize = settings->RenderSize(windowSize);
    out.ambient = glm::vec3(settings->ambientColor);
  } else {
    out.renderSize = engine::RenderSettings(world).RenderSize(windowSize);
  }

  if (engine::Camera* camera = FindCamera(world)) {
    out.camera.valid = true;
    out.camera.position = camera->transform().position();
    out.camera.rotation = camera->transform().rotation();
    out.camera.view = camera->ViewMatrix();
    out.camera.projection = camera->ProjectionMatrix(glm::vec2(out.renderSize));
    out.camera.farPlane = camera->farClipPlane;
  }
  const glm::vec3 eye = out.camera.position;

  // Starts below any intensity that gets past the check in the loop, so the first directional
  // light is always taken. With 0.8, 1.2 and 1.2 the second light wins, as a later one must be
  // strictly brighter.
  float sunIntensity = -1;
  for (engine::Light* light : world.FindObjectsOfType<engine::Light>()) {
    if (!light->enabled() || light->intensity <= 0) continue;
    glm::vec3 color = glm::vec3(light->color) * light->intensity;
    if (light->type == engine::LightType::Directional) {
      // The brightest directional light is the sun; scenes rarely have two.
      if (light->intensity > sunIntensity) {
        sunIntensity = light->intensity;
        out.hasSun = true;
        out.sunDirection = glm::normalize(light->transform().forward());
        out.sunColor = color;
        out.sunShadows = true;
      }
    } else if (light->range > 0) {
      // Every light that is not directional ends up here as a point light, with its intensity
      // already multiplied into the colour.
      out.pointLights.push_back({light->transform().position(), light->range, color});
    }
  }
  if (static_cast<int>(out.pointLights.size()) > FrameScene::kMaxPointLights) {
    // The shader takes a fixed number: keep those that matter most here.
    auto weight = [&](const PointLightDraw& l) { return glm::length(l.position - eye) - l.range; };
    // The weight is the distance from the eye to the edge of the lamp's reach, negative when the
    // eye is inside it. A lamp 10 away with range 8 weighs 2 and beats one 5 away with range 1,
    // which weighs 4. The partial sort leaves the kept lamps in no particular order.
    std::nth_element(out.pointLights.begin(), out.pointLights.begin() + FrameScene::kMaxPointLights,
                     out.pointLights.end(),
                     [&](const auto& a, const auto& b) { return weight(a) < weight(b); });
    out.pointLights.resize(FrameScene::kMaxPointLights);
  }

  // Anything wholly above head height (a ceiling, its lamps) casts no sun
  // shadow: the store would otherwise sit in the shade of its own roof.
  const float overhead = out.camera.valid ? eye.y + 1.0f : 1e9f;
  for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->enabled()) continue;
    MeshInstance instance;
    if (!MakeInstance(*r, instance)) continue;
    // Half the height of the upright box around the turned mesh: each axis adds its size times its
    // vertical share. A 2 by 4 by 2 box standing unscaled gives 2; laid on its side, 1.
    float halfHeight = 0.5f * (std::abs(instance.model[0].y) * instance.size.x +
                               std::abs(instance.model[1].y) * instance.size.y +
                               std::abs(instance.model[2].y) * instance.size.z);
    // With the eye at 1.7 the limit is 2.7: a lamp centred at 3 with half height 0.2 has its
    // underside at 2.8 and loses its shadow. Without a camera the limit is so high that ordinary
    // scenes keep all their casters.
    if (instance.model[3].y - halfHeight > overhead) instance.size.w = 0;
    ++out.rendererCount;
    auto shape = static_cast<Shape>(r->shape);
    // Alpha a hair under 1 still counts as opaque: 0.996 goes to the opaque lists, 0.99 is
    // blended.
    if (instance.color.a < 0.995f) {
      glm::vec3 at(instance.model[3]);
      out.transparent.push_back({shape, glm::length(at - eye), instance});
    } else {
      out.opaque[static_cast<size_t>(shape)].push_back(instance);
    }
  }
  // Blending needs the farthest mesh drawn first, and the renderer keeps this order. Distance is
  // measured to the centre, so large meshes that overlap are ordered only roughly.
  std::sort(
      out.transparent.begin(), out.transparent.end(),
      [](const TransparentDraw& a, const TransparentDraw& b) { return a.distance > b.distance; });

  for (engine::Outline* outline : world.FindObjectsOfType<engine::Outline>()) {
    if (!outline->enabled() || outline->width <= 0 || outline->color.a <= 0) continue;
    for (engine::MeshRenderer* r :
         outline->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->enabled()) continue;
      OutlineDraw draw{static_cast<Shape>(r->shape), {}, ModeOf(outline->mode)};
      // The result is ignored on purpose of the outline: a mesh too clear to be drawn itself still
      // gets one. Only its matrix and size survive the next two assignments, where emission's
      // first component becomes the outline's width.
      MakeInstance(*r, draw.instance);
      draw.instance.color = outline->color;
      draw.instance.emission = glm::vec4(outline->width, 0, 0, 0);
      out.outlines.push_back(draw);
    }
  }

  for (engine::Halo* halo : world.FindObjectsOfType<engine::Halo>()) {
    if (!halo->enabled() || halo->size <= 0 || halo->color.a <= 0) continue;
    // The renderer uploads these records as they stand, reading position and size together as one
    // four-float attribute, so the order of the fields matters.
    out.halos.push_back({halo->transform().position(), halo->size, halo->color});
  }
}

}  // namespace aisle::app
