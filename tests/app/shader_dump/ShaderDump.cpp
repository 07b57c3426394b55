// Writes every shader stage of the renderer as it is compiled for OpenGL ES
// 3.0 and for OpenGL 3.3 core, so that a reference compiler can check both.
//
// usage: aisle_shader_dump DIR

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Shaders.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: aisle_shader_dump DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Target {
    const char* suffix;
    const char* header;
  };
  // The same headers the window picks at run time.
  const Target targets[] = {
      {"es", "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"},
      {"core", "#version 330 core\n"}};
  std::vector<aisle::app::shaders::ProgramSource> programs(aisle::app::shaders::Programs().begin(),
                                                            aisle::app::shaders::Programs().end());
  // The lit pass's forms the window builds at run time: a fixed lamp count,
  // with and without the sun, and painting flat patches. A copy: the list grows under it.
  const aisle::app::shaders::ProgramSource lit = programs.front();
  programs.push_back({"lit_lamps", "#define LIGHT_COUNT 3", lit.vertex, lit.fragment});
  programs.push_back(
      {"lit_sun_behind", "#define LIGHT_COUNT 3\n#define SUN_BEHIND 1", lit.vertex, lit.fragment});
  programs.push_back(
      {"lit_paint", "#define LIGHT_COUNT 3\n#define PAINT 1", lit.vertex, lit.fragment});
  for (const Target& t : targets) {
    for (const auto& p : programs) {
      for (int stage = 0; stage < 2; ++stage) {
        std::string path = dir + "/" + p.name + "." + t.suffix + (stage ? ".frag" : ".vert");
        std::ofstream out(path);
        out << t.header << p.defines << "\n" << (stage ? p.fragment : p.vertex);
        if (!out) {
          std::fprintf(stderr, "cannot write %s\n", path.c_str());
          return 1;
        }
      }
    }
  }
  return 0;
}
