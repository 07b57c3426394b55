/*
 * Supplies the GLSL text of the renderer's passes and pairs the stages into the programs that
 * Programs() lists. One mesh vertex shader serves three of them: a define turns it from the lit
 * pass into the depth-only shadow pass or the pushed-out outline pass. The lit stage samples a
 * shadow map and the composite stage samples the drawn scene, so the passes that fill those
 * textures have to come before their readers. Stages are joined by name only, so an out variable
 * that a fragment shader reads must keep its name, type and flat qualifier in both strings.
 */
#include "app/Shaders.h"

namespace aisle::app::shaders {

// Defines: SHADOW_PASS (depth only from the sun), OUTLINE_PASS (pushed out
// by a number of pixels, flat colour).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aSize;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aEmission;

uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec2 uViewport;
uniform float uOutlineScale;
uniform float uExtrude;
uniform vec3 uCameraPos;
uniform float uFogDensity;

out vec3 vWorld;
out vec3 vNormal;
out float vFog;
// One value for a whole instance: flat, so the rasteriser neither sets up nor
// interpolates them per triangle and pixel.
flat out vec4 vColor;
flat out vec4 vEmission;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 size = aSize.xyz;
  vec3 local = aPosition * size;
  vec3 normalScale = size;
  if (aCap != 0.0) {
    // Capsules keep round ends: the caps move apart instead of stretching.
    float radius = min(0.5 * min(size.x, size.z), 0.5 * size.y);
    local.y = aPosition.y * 2.0 * radius + aCap * max(0.5 * size.y - radius, 0.0);
    normalScale.y = 2.0 * radius;
  }
  vec4 world = model * vec4(local, 1.0);
#ifdef SHADOW_PASS
  // Renderers that cast no shadow fall outside the light's view.
  gl_Position = aSize.w > 0.5 ? uShadowViewProj * world : vec4(2.0, 2.0, 2.0, 1.0);
#else
  // The inverse transpose of a rotation-and-scale matrix, without inverting:
  // scaling each column back by its squared length.
  mat3 m = mat3(model);
  vec3 columnScale = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = aNormal / max(abs(normalScale), vec3(1e-4));
  vNormal = normalize(m * (n / max(columnScale, vec3(1e-12))));
  vWorld = world.xyz;
  vColor = aColor;
  vEmission = aEmission;
  // Fog by the vertex: across a face of a few metres its curve is a line to
  // well under a step of colour, and its exp leaves every pixel.
  vFog = min(1.0 - exp(-uFogDensity * max(length(uCameraPos - world.xyz) - 12.0, 0.0)), 0.85);
  vec4 clip = uViewProj * world;
#ifdef OUTLINE_PASS
  // Out from the centre by a fixed number of pixels, so convex shapes grow
  // without gaps at their corners.
  vec3 center = (model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  vec3 away = world.xyz - center;
  if (dot(away, away) > 1e-10) {
    vec4 further = uViewProj * vec4(world.xyz + normalize(away) * 0.05, 1.0);
    vec2 d = further.xy / further.w - clip.xy / clip.w;
    if (dot(d, d) > 1e-12 && clip.w > 0.0 && further.w > 0.0) {
      clip.xy += normalize(d) * uExtrude * aEmission.x * uOutlineScale * 2.0 / uViewport * clip.w;
    }
  }
#endif
  gl_Position = clip;
#endif
}
)";

// Adds up ambient, sun and point lights, multiplies them by the instance colour, then adds
// highlight, rim and emission before the fog. The sun's wrapped term reaches zero at ndl = -0.35,
// not at 0. Facing the sun it is 1, giving half of uSunColor when lit and 0.175 of it in full
// shadow. Points outside the shadow map count as lit, as do instances whose vEmission.a is under
// 0.5. A point light falls to zero at its range, where d2 * w is 1. The highlight squares five
// times in all, making a 32nd power.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in float vFog;
flat in vec4 vColor;
flat in vec4 vEmission;

uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uShadowsOn;
uniform vec3 uSkyAmbient;
// The hemisphere's ambient as a line in the normal's height:
// uAmbientMid + n.y * uAmbientSlope.
uniform vec3 uAmbientMid;
uniform vec3 uAmbientSlope;
uniform int uLightCount;
uniform vec4 uLightPos[16];
uniform vec4 uLightColor[16];
uniform sampler2DShadow uShadowMap;
// World to the shadow map's texture space; the sun's projection is
// orthographic, so there is no divide.
uniform mat4 uShadowMatrix;
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;

#ifdef PAINT
// A flat see-through patch lying on a surface (the painted bay on the
// floor): world to its unit box, its colour and cover, and the box's local
// height down to which what lies under it takes its colour. The same light
// falls on both, so this is the patch drawn over the surface, shaded once.
uniform mat4 uPaintToLocal;
uniform vec4 uPaintColor;
uniform float uPaintBelow;
#endif

// The window compiles one program per number of lights it meets: a fixed
// count lets the compiler unroll the loop and read the lights directly,
// which a software renderer feels on every pixel. SUN_BEHIND: the same for
// faces turned from the sun.
#ifndef LIGHT_COUNT
#define LIGHT_COUNT uLightCount
#endif

layout(location = 0) out vec4 fragColor;

float SunVisibility(float ndl) {
  if (uShadowsOn < 0.5 || vEmission.a < 0.5) return 1.0;
  vec3 p = (uShadowMatrix * vec4(vWorld, 1.0)).xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(ndl, 0.0, 1.0);
  float ref = p.z - (0.0008 + 0.002 * slope);
  // Four filtered taps: soft edges at a quarter of a 3x3 kernel's cost.
  vec2 o = 0.5 * uShadowTexel;
  float lit = texture(uShadowMap, vec3(p.x - o.x, p.y - o.y, ref));
  lit += texture(uShadowMap, vec3(p.x + o.x, p.y - o.y, ref));
  lit += texture(uShadowMap, vec3(p.x - o.x, p.y + o.y, ref));
  lit += texture(uShadowMap, vec3(p.x + o.x, p.y + o.y, ref));
  return lit * 0.25;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;

  vec3 toEye = uCameraPos - vWorld;
  vec3 v = toEye * inversesqrt(max(dot(toEye, toEye), 1e-8));

  vec3 light = uAmbientMid + n.y * uAmbientSlope;
#ifndef SUN_BEHIND
  // Soft, wrapped light: a toy-like look rather than hard terminators.
  float ndl = dot(n, uToSun);
  float wrapped = clamp((ndl + 0.35) * (1.0 / 1.35), 0.0, 1.0);
  float visibility = SunVisibility(ndl);
  light += uSunColor * (wrapped * (0.175 + 0.325 * visibility));
#endif

  // uLightPos.w holds 1 / range^2 and uLightColor is pre-scaled, so the
  // loop needs no division or square root. Neither term can pass 1, so
  // only their lower ends are clamped.
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float d2 = dot(d, d);
    float fall = max(1.0 - d2 * uLightPos[i].w, 0.0);
    float diffuse = max(dot(n, d) * inversesqrt(max(d2, 1e-8)) * 0.7 + 0.3, 0.0);
    light += uLightColor[i].rgb * (fall * fall * diffuse);
  }

#ifdef SUN_BEHIND
  // Drawn for faces turned from the sun: it adds neither light nor a
  // highlight there (the highlight's power leaves it below 1e-6).
  float specular = 0.0;
#else
  // Powers by multiplying: pow() is an exp and a log per pixel in software.
  vec3 h = normalize(uToSun + v);
  float s2 = max(dot(n, h), 0.0);
  s2 *= s2;
  s2 *= s2;
  s2 *= s2;
  s2 *= s2;
  float specular = s2 * s2 * 0.12 * visibility;
#endif
  float edge = 1.0 - max(dot(n, v), 0.0);
  float rim = edge * edge * edge * 0.10;

  vec3 shine = uSunColor * specular + uSkyAmbient * rim;
  vec3 color = mix(vColor.rgb * light + shine + vEmission.rgb, uFogColor, vFog);
#ifdef PAINT
  // The patch over what lies under it, both as the 8-bit target would have
  // held them: the light, highlight and fog are the same for both.
  vec3 q = (uPaintToLocal * vec4(vWorld, 1.0)).xyz;
  bool under = max(abs(q.x), abs(q.z)) <= 0.5 && q.y <= 0.5 && q.y >= uPaintBelow;
  vec3 paint = min(mix(uPaintColor.rgb * light + shine, uFogColor, vFog), 1.0);
  color = mix(min(color, 1.0), paint, under ? uPaintColor.a : 0.0);
#endif
  fragColor = vec4(color, vColor.a);
}
)";

// The outline's colour comes straight from the instance, with no light or fog. In that pass the
// vertex stage reads aEmission.x as a factor on the outline's width, so the emission attribute
// carries no glow there. The input must stay flat to match the vertex stage's output.
const char* const kFlatFragment = R"(
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Empty on purpose: the rasteriser writes the depth by itself, and the pass has no colour to give.
// Instances with aSize.w of 0.5 or less never get here, because the vertex stage puts all their
// vertices at x = y = z = 2 with w = 1, outside the clip volume.
const char* const kDepthFragment = R"(
void main() {}
)";

// One triangle that covers the screen; uv from 0 to 1.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Each pixel is carried back to a point on the far plane, and the direction to it from the camera
// picks the colour. The divide by far.w has to come before the camera is subtracted, as the
// inverse projection leaves a homogeneous point. Sky and ground both start from uHorizon at up =
// 0, so no seam shows there. The ground is fully uGround from up = -0.25 down, while halfway up,
// at 0.5, the sky is already about 66% zenith. The power of 300 draws the sun's disc and the power
// of 12 the wide glow round it.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float up = dir.y;
  vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6));
  vec3 ground = mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  vec3 color = up >= 0.0 ? sky : ground;
  float sun = max(dot(dir, uToSun), 0.0);
  color += vec3(1.0, 0.93, 0.8) * (pow(sun, 300.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(color, 1.0);
}
)";

const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 color = texture(uScene, vUv).rgb;
  // A gentle S-curve and vignette give the flat colours some depth.
  // Highlights roll off instead of clipping: sunlit white floors keep their tiles.
  vec3 over = max(color - 0.8, 0.0);
  color = min(color, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
  color = mix(color, color * color * (3.0 - 2.0 * color), 0.25);
  vec2 c = vUv - 0.5;
  float vignette = smoothstep(0.9, 0.35, length(c * vec2(1.2, 1.0)));
  color *= mix(0.8, 1.0, vignette);
  fragColor = vec4(color, 1.0);
}
)";

// Builds a camera-facing square from the vertex number alone: 0 to 3 give the corners (-1,-1),
// (1,-1), (-1,1) and (1,1), which is triangle strip order. Both attributes therefore have to stay
// the same over the four vertices of a halo. aHalo.w is a world-space radius as long as
// uCameraRight and uCameraUp have unit length.
const char* const kHaloVertex = R"(
layout(location = 0) in vec4 aHalo;   // position, radius
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vCorner = corner;
  vColor = aColor;
  vec3 world = aHalo.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * aHalo.w;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The smoothstep takes the glow to exactly zero at r2 = 1, where the exponential alone would still
// leave about 0.018 and show the circle's rim. The fade lives in the colour while alpha stays 1,
// which fits additive blending; blended by alpha, the corners would come out black.
const char* const kHaloFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  float glow = exp(-r2 * 4.0) * (1.0 - smoothstep(0.8, 1.0, r2));
  fragColor = vec4(vColor.rgb * glow * vColor.a, 1.0);
}
)";

// World-space canvases: ImGui geometry already carried into world coordinates.
const char* const kWorldUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  // By the vertex, as the lit meshes the labels lie on.
  vFog = min(1.0 - exp(-uFogDensity * max(length(uCameraPos - aPosition) - 12.0, 0.0)), 0.85);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes only the colour and leaves alpha to the vertex colour and atlas, so a distant label
// keeps its glyph shapes. The vertex stage uses the same fog formula as the meshes: none within 12
// units and 0.85 at most. Change both together, or labels will stand out from the surfaces they
// lie on.
const char* const kWorldUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uAtlas;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uAtlas, vUv);
  fragColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

// The span points into a static array, so callers may keep it, and the strings in it, for the life
// of the program.
std::span<const ProgramSource> Programs() {
  // The order is a contract with the list in the header, so a new program must be added to both in
  // the same place. Unused defines are an empty string, not null. The lit entry sets no defines:
  // the PAINT, LIGHT_COUNT and SUN_BEHIND variants of its fragment shader have to be asked for by
  // whoever compiles it.
  static const ProgramSource kPrograms[] = {
      {"lit", "", kMeshVertex, kLitFragment},
      {"shadow", "#define SHADOW_PASS 1", kMeshVertex, kDepthFragment},
      {"outline", "#define OUTLINE_PASS 1", kMeshVertex, kFlatFragment},
      {"sky", "", kFullscreenVertex, kSkyFragment},
      {"composite", "", kFullscreenVertex, kCompositeFragment},
      {"halo", "", kHaloVertex, kHaloFragment},
      {"world_ui", "", kWorldUiVertex, kWorldUiFragment},
  };
  return kPrograms;
}

}  // namespace aisle::app::shaders
